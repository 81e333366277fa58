// The configuration record and the file ZORVAN.CFG: four DOS text lines (fossil flag, editor,
// tagger mode, send directory), read by both programs and written by the shell. The shell's
// reader and dialog are the shell's own (shell/shell.h).
#pragma once

#include <cstdint>
#include <string>

struct Config {
  bool UseFossil = false;
  std::string EditorPath;
  int16_t TaggerMode = 1;
  std::string SendDir;
};

// Global state of each program.
extern Config config;
extern std::string ConfigFileName;  // "ZORVAN.CFG", relative to the current directory
extern std::string SendListName;

// SendListName := the first command-line argument cut to 255 characters, `fallback` when
// there is none.
void SetSendListName(const char* fallback);

// The tagger's reader: SendListName from the first argument (else "Send.Lst"); TaggerMode
// and SendDir from lines 3 and 4. Returns false (ConfigMissing) when the file cannot be
// opened.
bool LoadTaggerConfig();

// The shell's writer: the four lines from `config`, the editor expanded when it exists.
// Replaces the file whole or not at all; returns a DOS error (0 when written).
int SaveConfig();

// The text of line 2 as SaveConfig writes it.
std::string SavedEditorPath(const std::string& editor_path);
