// The FILE_ID.DIZ editor: the page around the multi-line field, and the file it saves.
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "screen/fields.h"
#include "screen/key_codes.h"
#include "screen/multi_line_field.h"
#include "screen/screen.h"
#include "shell/shell.h"

namespace shell {

std::vector<std::string> DizLines(10);

namespace {

constexpr int kDizLineCount = 10;
constexpr int kDizLineLength = 45;
// " The Zorvan DIZ editor. v1.02 " and the code page 437 sharp s (E1 hex).
const std::string kCaption = " The Zorvan DIZ editor. v1.02 \xE1 ";

// A save that failed: the reason under the question, until a key is pressed.
void ShowSaveFailure(const std::string& message) {
  Beep();
  WriteCenter(21, 4, 15, " " + message + " ");
  WriteCenter(23, 14, 2, " Press any key to continue... ");
  GetKey();
}

// SaveDizDescription, telling whether the file was created before anything failed.
int WriteDizFile(bool* created) {
  dos::TextFile file;
  *created = false;
  // Never over a file that is there: it is not this description.
  if (int err = file.CreateNew(DizSaveName)) return err;
  *created = true;
  int err = dos::kOk;
  for (int i = 0; i < kDizLineCount && i < static_cast<int>(DizLines.size()) && !err; ++i) {
    err = file.WriteLine(DizLines[i]);
    if (DizLines[i].empty()) break;  // the lines up to and including the first empty one
  }
  const int close_err = file.Close();
  return err ? err : close_err;
}

}  // namespace

void ClearDizLines() {
  DizLines.assign(kDizLineCount, "");
}

int SaveDizDescription() {
  bool created;
  return WriteDizFile(&created);
}

bool EditDizDescription(const std::string& entry) {
  ClearScreen();
  const std::string upper = dos::UpCase(entry);
  std::string title = " Writing Description for " + upper + " ";
  if (title.size() >= 76) title = FitText(upper, 79);  // centred from column 1 on
  FillBox(1, 1, 80, 25, 14, 7, 0);
  WriteCenter(17, 14, 2, title);
  WriteCenter(3, 15, 2, "Press F10 to save.");
  for (int row = 7; row <= 14; ++row) WriteAt(63, row, 7, 0, "  ");
  WriteAt(19, 15, 7, 0, std::string(46, ' '));
  ClearDizLines();
  EditMultiLine(17, 5, 62, 14, kCaption, DizLines, kDizLineLength, keycode::kF10);
  GotoXY(1, 20);
  WriteAt(29, 19, 14, 2, " Add FILE_ID.DIZ?");
  bool add = true;
  ReadYesNo(46, 19, "", 0, add);
  bool saved = false;
  if (add) {
    bool created;
    if (WriteDizFile(&created) != dos::kOk) {
      // A half-written description must not go into the archive.
      ShowSaveFailure((created ? "Cannot write to " : "Can not create ") + DizSaveName + ".");
      if (created) dos::Erase(DizSaveName);
    } else {
      saved = true;
    }
  }
  ClearScreen();
  return saved;
}

}  // namespace shell
