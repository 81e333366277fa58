#include "config/config.h"
#include "platform/dos/dos.h"
#include "platform/dos/process.h"
#include "screen/screen.h"
#include "shell/description_pass.h"
#include "shell/shell.h"

namespace shell {

std::string StartDir;
bool QuitRequested = false;
bool MenuStale = false;
std::string DizSaveName = "FILE_ID.DIZ";

namespace {

// The default editor: the start directory and "Q.EXE" joined by one backslash.
std::string DefaultEditor(const std::string& dir) {
  if (!dir.empty() && dir.back() == '\\') return dir + "Q.EXE";
  return dir + "\\Q.EXE";
}

// Children hand the terminal over and back through the screen layer; the interpreter's own
// messages go on the screen at the cursor.
void InstallChildScreen() {
  dos::SetChildScreen({.suspend = [] { SuspendScreen(); },
                       .resume = [](const std::string& notice) { ResumeScreen(notice); },
                       .say = [](const std::string& text) { WriteLine(text); }});
}

}  // namespace

void ResetShellState(const std::string& start_dir) {
  StartDir = start_dir;
  config.UseFossil = false;
  config.EditorPath = DefaultEditor(StartDir);
  config.TaggerMode = 1;
  config.SendDir = StartDir;
  ConfigFileName = "ZORVAN.CFG";
  SendListName = "Send.lst";
  DizSaveName = "FILE_ID.DIZ";
  QuitRequested = false;
  MenuStale = false;
  ReturnToMenu = false;
  RunTitle.clear();
  NothingTagged = false;
  ClearDizLines();
  DozFileName.clear();
  pass = DescriptionPass{};
}

int ShellMain() {
  InstallChildScreen();
  ResetShellState(dos::CurrentDir());
  LoadConfig();
  CheckRequiredPrograms();

  DrawMainMenu();
  if (MousePresent()) PutPointerHome();

  SetKeyHook(DispatchKey);
  if (MousePresent())
    SetIdleHook(MouseIdle);
  else
    SetIdleHook(ShowClock);

  while (!QuitRequested) {
    if (MenuStale) RestoreMenu();
    GetKey();
  }

  if (MousePresent()) MouseHide();
  ClearScreen();
  GotoXY(1, 25);
  Refresh();
  return 0;
}

}  // namespace shell
