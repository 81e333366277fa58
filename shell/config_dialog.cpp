// The shell's two-page configuration dialog: editor, send directory, FOSSIL flag and tagger
// option; it saves ZORVAN.CFG and offers HS/Link's configurator.
#include <string>

#include "config/config.h"
#include "platform/dos/dos.h"
#include "screen/fields.h"
#include "screen/screen.h"
#include "shell/shell.h"

namespace shell {

namespace {

constexpr int kFieldWidth = 38;
constexpr int kOptionColumn = 8;
// Option lines that carry SendDir end at column 79, inside the frame.
constexpr size_t kOptionRoom = 79 - kOptionColumn + 1;

struct OptionLine {
  int row;
  const char* text;
  bool with_send_dir;
};

const OptionLine kTaggerOptions[] = {
    {5, "1. When displaying files for tagging the tagger will not ", false},
    {6, "   prompt you for a sudirectory or files to display.", false},
    {7, "   It will go directly to the default subdirectory ", true},
    {8, "   and display all files [*.*]", false},
    {10, "2. The tagger will go to the default subdirectory ", true},
    {11, "   and prompt you for file specifications", false},
    {13, "3. The file tagger will prompt for both the subdirectory and ", false},
    {14, "   for file specifications.", false},
};

void DrawFrame() {
  FillBox(1, 1, 80, 25, 15, 1, 1);
  WriteCenter(1, 15, 4, "Configuring Zorvan");
}

// A text field that is asked again for as long as it ends with Escape.
void ReadText(int col, int row, std::string& text) {
  int escaped = 0;
  do {
    ReadLine(col, row, kFieldWidth, 14, 2, text, escaped);
  } while (escaped);
}

void WarnEditorMissing() {
  Beep();
  WriteCenter(5, 15, 4, " Can not find  " + config.EditorPath + "! ");
  WriteCenter(6, 15, 4, " You may not be able to use some editing features of ZORVAN!");
  WriteAt(7, 17, 14, 0, " Press any key to conginue...");
  GetKey();
}

void RunPageOne() {
  ClearScreen();
  DrawFrame();
  WriteAt(8, 11, 14, 1, "Path and Name of Text Editor ==>  ");
  WriteAt(8, 12, 15, 4, " Example: C:\\QEDIT\\Q.EXE  ");
  ReadText(41, 11, config.EditorPath);
  // Found means any directory entry of that name, a directory too; PATH is not searched.
  if (config.EditorPath.empty() || !dos::Exists(config.EditorPath)) WarnEditorMissing();
  WriteAt(8, 18, 14, 1, "Path to files for sending =====>  ");
  WriteAt(8, 19, 15, 4, " Example: C:\\BBS ");
  ReadText(41, 18, config.SendDir);
  WriteAt(8, 21, 14, 1, "Are you using a fossil driver? ");
  ReadYesNo(39, 21, "", 0, config.UseFossil);
}

void RunPageTwo() {
  DrawFrame();
  WriteCenter(3, 15, 4, "  Tagger Options  ");
  for (const OptionLine& line : kTaggerOptions) {
    std::string text = line.text;
    if (line.with_send_dir) text += config.SendDir;
    if (text.size() > kOptionRoom) text.resize(kOptionRoom);
    WriteAt(kOptionColumn, line.row, 14, 1, text);
  }
  WriteAt(8, 16, 15, 4, " Select 1 2, or 3 ==> ");
  ReadNumber(29, 16, 1, " ", 1, config.TaggerMode, 1, 3);
}

// The old file stays when the new one cannot be written; the user is told which file.
void ReportSaveFailure() {
  // Centred at column 40 - length div 2, so 73 characters keep clear of the frame.
  constexpr size_t kInside = 73;
  std::string line = " Cannot write " + dos::FullPath(ConfigFileName) + "! ";
  if (line.size() > kInside) line.resize(kInside);
  SavedScreen saved;
  const bool have_saved = SaveScreen(&saved);
  Beep();
  FillBox(3, 18, 78, 23, 15, 4, 2);
  WriteCenter(19, 15, 4, line);
  WriteCenter(20, 15, 4, " The old configuration file is kept. ");
  WriteCenter(22, 14, 4, " Press any key to continue... ");
  GetKey();
  if (have_saved) RestoreScreen(std::move(saved));
}

}  // namespace

void RunConfigDialog() {
  HandOverScreen();
  if (MousePresent()) MouseHide();
  RunPageOne();
  RunPageTwo();
  if (SaveConfig() != dos::kOk) ReportSaveFailure();
  bool configure = true;
  ReadYesNo(20, 20, "Would you like to configure HSLINK now? ", 1, configure);
  if (configure) StartHsConfig();
}

}  // namespace shell
