// The menu shell: its global state and the entry points of its commands.
#pragma once

#include <string>
#include <vector>

#include "platform/dos/process.h"

namespace shell {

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
// The screen telling that the configured editor does not exist; the caller waits for the key.
void ShowMissingEditor();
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

// ---- Description utilities ---------------------------------------------------------------
extern std::vector<std::string> DizLines;  // 10 lines of at most 45 characters
// The FILE_ID.DIZ page for a send-list entry; saves the text as DizSaveName on Yes, never
// over a file of that name. True when it saved the text; false on No or when it could not
// (nothing usable is left then).
bool EditDizDescription(const std::string& entry);
void ClearDizLines();
// Writes DizLines up to and including the first empty one, at most 10, into a new file
// DizSaveName; a DOS error (5 when anything of that name is there).
int SaveDizDescription();
// F and S: 1 FILE_ID.DIZ, 0 DESC.SDI.
void DescriptionCommand(int kind);
extern std::string DozFileName;  // C:\BBS\97345.DOZ
// O: a DOZ description file at the head of the send list, opened in the editor.
void DozCommand();

// The name part of a path without its extension, and the extension: the characters after
// the last dot of the name part, at most 3; "." when the name ends in a bare dot, empty
// when it has no dot.
std::string BaseName(const std::string& path);
std::string EntryExtension(const std::string& path);
// `text` cut to `width` characters, its middle given up for "...", so that the start and
// the end of a long path both stay readable.
std::string FitText(const std::string& text, size_t width);

}  // namespace shell
