// The menu shell: its global state and the entry points of its commands.
#pragma once

#include <string>

#include "platform/process.h"

// ---- Shell state --------------------------------------------------------------------------
extern std::string StartDir;  // "C:\BBS"; a root "C:\"
extern bool QuitRequested;
extern bool MenuStale;
extern std::string DizSaveName;  // "FILE_ID.DIZ"

// ---- Start-up, menu and dispatch ----------------------------------------------------------
int ShellMain();
// Every global of the shell as a run starts: StartDir := `start_dir`, the configuration's
// defaults (taken from it), the file names, and the flags cleared. Start-up and the tests'
// fixture both call it; a new global belongs here.
void ResetShellState(const std::string& start_dir);
void DrawMainMenu();
void RestoreMenu();
void PutPointerHome();  // show, move to (9,5), columns 10-56
void DispatchKey(int& key);
void MouseIdle();
void ShowClock();
void CheckRequiredPrograms();
// Start of the hand-over protocol: KeyHook := do nothing, MenuStale := true.
void HandOverScreen();

// ---- Outside programs ---------------------------------------------------------------------
extern std::string RunTitle;
extern bool ReturnToMenu;
// Clears the screen, draws the transfer's title bar unless ReturnToMenu, runs the command;
// then beeps and ends the shell, or redraws the menu.
void RunOutsideProgram(const dos::Command& command);
void StartTransfer();
void StartHsConfig();
void StartTagger();
void EditFile(const std::string& file_name);
void RunDosShell();
void ShowTitleHeader();

// ---- Send list ----------------------------------------------------------------------------
extern bool NothingTagged;
void AddToSendList();
void EditSendList();
void KillSendList();
void ReportNothingTagged();

// ---- Configuration ------------------------------------------------------------------------
// The shell's reader: SendListName from the first argument (else "Send.lst"), then the four
// lines of ZORVAN.CFG; when the file cannot be opened the configuration dialog runs instead.
void LoadConfig();
void RunConfigDialog();

// ---- Description commands (built later; until then they do nothing visible) ---------------
void AddDescriptions(int flag);  // 1 FILE_ID.DIZ, 0 DESC.SDI
void MakeDozDescriptions();
