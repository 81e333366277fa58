// The send list commands: Add, Edit and Kill, and the notice for a list with nothing tagged.
#include <string>

#include "config/config.h"
#include "platform/dos/dos.h"
#include "screen/fields.h"
#include "screen/screen.h"
#include "shell/shell.h"

namespace shell {

bool NothingTagged = false;

namespace {

// Appends one line to the list; the lines already there are never touched. A list that
// cannot be opened for reading is created, unless something of that name is there; one made
// here goes again when the line cannot be written.
int AppendLine(const std::string& line) {
  dos::TextFile file;
  int err;
  bool created = false;
  if (file.OpenRead(SendListName) == dos::kOk) {
    file.Close();
    err = file.Append(SendListName);
  } else if (dos::Exists(SendListName)) {
    err = file.Append(SendListName);
  } else {
    err = file.Create(SendListName);
    created = true;
  }
  if (err) return err;
  err = file.WriteLine(line);
  const int close_err = file.Close();
  if (!err) err = close_err;
  if (err && created) dos::Erase(SendListName);
  return err;
}

// Text for a centred message row inside the frame (3,13)-(77,20).
std::string FitInBox(std::string text) {
  constexpr size_t kInside = 73;
  if (text.size() > kInside) text.resize(kInside);
  return text;
}

void ShowAddMessage(const std::string& text) {
  Beep();
  FillBox(3, 13, 77, 20, 15, 1, 0);
  WriteCenter(15, 14, 4, FitInBox(text));
  WriteCenter(18, 14, 1, "Press any key to continue...");
  GetKey();
}

void ShowWriteFailure() {
  Beep();
  FillBox(3, 13, 77, 20, 15, 1, 2);
  WriteCenter(15, 14, 4, FitInBox(" Cannot write to " + dos::FullPath(SendListName) + "! "));
  WriteCenter(18, 14, 1, "Press any key to continue...");
  GetKey();
}

}  // namespace

void AddToSendList() {
  HandOverScreen();
  if (MousePresent()) MouseHide();
  ClearScreen();
  std::string name;
  FillBox(3, 13, 77, 17, 15, 1, 0);
  WriteAt(5, 15, 14, 1, "Enter Path and File to Add ====>  ");
  int escaped = 0;
  do {
    ReadLine(32, 15, 43, 7, 0, name, escaped);
  } while (escaped);
  // The field takes only characters 32-255, so the line cannot hold a line end.
  if (!name.empty() && dos::Exists(name)) {
    if (AppendLine(dos::UpCase(name)) != dos::kOk) ShowWriteFailure();
  } else {
    ShowAddMessage(dos::UpCase(name) + " does not Exist!");
  }
  QuitRequested = false;
}

void EditSendList() {
  EditFile(SendListName);
}

void KillSendList() {
  const std::string name = dos::UpCase(SendListName);
  const std::string message =
      dos::Erase(SendListName) != dos::kOk ? name + " does not exist." : "Erased " + name + "!";
  WriteAt(9, 12, 15, 4, message);
  Delay(1000);
  DrawMainMenu();
  if (MousePresent()) PutPointerHome();
}

void ReportNothingTagged() {
  if (MousePresent()) MouseHide();
  ClearScreen();
  Beep();
  FillBox(19, 8, 57, 14, 15, 4, 2);
  WriteAt(22, 11, 15, 4, "  You have not tagged any files!  ");
  WriteAt(22, 13, 15, 4, "  Press any key to continue...");
  GotoXY(52, 13);
  Beep();
  GetKey();
  NothingTagged = true;
  DrawMainMenu();
  if (MousePresent()) PutPointerHome();
}

}  // namespace shell
