// The outside programs the shell starts: HS/Link, its configurator, the tagger, the editor
// and the interactive command interpreter; and the title header of the description pass.
#include <string>

#include "config/config.h"
#include "platform/dos/dos.h"
#include "platform/dos/process.h"
#include "screen/screen.h"
#include "shell/shell.h"

namespace shell {

std::string RunTitle;
bool ReturnToMenu = false;

namespace {

const std::string kVersion = kVersionText;

void PointerHomeUnlessQuitting() {
  if (!QuitRequested && MousePresent()) PutPointerHome();
}

// The tagger, the configurator and the editor report trouble in what they write: when one
// fails, that stays readable until a key is pressed.
dos::Command Reporting(dos::Command command) {
  command.show_failure = true;
  return command;
}

}  // namespace

void RunOutsideProgram(const dos::Command& command) {
  ClearScreen();
  if (MousePresent()) MouseHide();
  if (!ReturnToMenu) {
    DrawBox(1, 1, 80, 2, 15, 1, 4);
    WriteCenter(1, 15, 4, "  " + kVersion + ": " + RunTitle + "  ");
    GotoXY(1, 5);
  }
  dos::GetRunner().Run(command);
  if (!ReturnToMenu) {
    Beep();
    QuitRequested = true;
  } else {
    DrawMainMenu();
  }
  PointerHomeUnlessQuitting();
}

void StartTransfer() {
  RunTitle = "HS/Link";
  dos::Command command =
      dos::MakeCommand(config.UseFossil ? "FHSLINK.EXE" : "HSLINK.EXE", {"@" + SendListName});
  command.cut_at_255 = true;
  RunOutsideProgram(command);
}

void StartHsConfig() {
  ReturnToMenu = true;
  dos::Command command = Reporting(dos::MakeCommand("HSCONFIG.EXE"));
  command.lead = " /C ";
  RunOutsideProgram(command);
  ReturnToMenu = false;
  ClearScreen();
  DrawMainMenu();
  if (MousePresent()) PutPointerHome();
}

void StartTagger() {
  ClearScreen();
  WriteCenter(12, 4, 0, "Loading file tagger...");
  dos::GetRunner().Run(Reporting(dos::MakeCommand("ZORPIK.EXE", {SendListName})));
  DrawMainMenu();
  if (MousePresent()) PutPointerHome();
}

void ShowMissingEditor() {
  FillBox(1, 1, 80, 25, 15, 1, 1);
  FillBox(7, 12, 74, 18, 14, 0, 1);
  WriteAt(12, 14, 14, 0, "The Editor you named in your configuration does not exist.");
  WriteAt(12, 15, 14, 0, "Configure ZORVAN correctly for this feature to work...");
  WriteCenter(23, 15, 4, " Press any key to continue... ");
}

void EditFile(const std::string& file_name) {
  ClearScreen();
  if (MousePresent()) MouseHide();
  // Searched the way the interpreter looks for a program: the name itself, then PATH.
  const std::string editor = dos::FindProgram(config.EditorPath);
  if (editor.empty()) {
    ShowMissingEditor();
    GetKey();
  } else {
    WriteCenter(12, 4, 0, " Loading " + config.EditorPath + "...");
    dos::GetRunner().Run(Reporting(dos::MakeCommand(editor, {file_name})));
  }
  DrawMainMenu();
  if (MousePresent()) PutPointerHome();
}

void RunDosShell() {
  const int col = WhereX();
  const int row = WhereY();
  SavedScreen saved;
  if (!SaveScreen(&saved)) return;
  SetTextWindow(1, 1, 80, 25);
  if (MousePresent()) MouseHide();
  ClearScreen();
  WriteLine("Type EXIT to return to Zorvan");
  dos::GetRunner().RunInteractiveShell();
  RestoreScreen(std::move(saved));
  GotoXY(col, row);
  WriteAt(56, 8, 14, 0, "F2  = Shell");
  if (MousePresent()) MouseShow();
}

void ShowTitleHeader() {
  ClearScreen();
  FillBox(1, 1, 80, 5, 15, 1, 2);
  WriteCenter(2, 14, 1, " " + kVersion + " ");
  WriteCenter(4, 14, 1, RunTitle);
  GotoXY(1, 6);
}

}  // namespace shell
