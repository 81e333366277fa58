// The tagger's run: configuration, the send list, the directory and the file specification
// as TaggerMode says, the tag list, and the tagged files appended to the send list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos/dos.h"

namespace tagger {

// ---- Global state -------------------------------------------------------------------------
extern std::string StartDir;      // "C:\BBS"; a root "C:\"
extern std::string SendListPath;  // where the send list is opened
extern dos::TextFile SendList;    // open for appending while the run lasts
extern std::string ChosenDir;
extern bool DirAccepted;
extern std::string FileSpec;
extern bool ConfigMissing;
// The tagged files that could not be written, one line each with the reason, for the
// terminal's normal screen after the end.
extern std::vector<std::string> NotWritten;

// Attributes of the list's search: all but hidden.
constexpr uint16_t kListAttributes =
    dos::kReadOnly | dos::kSystem | dos::kVolumeLabel | dos::kDirectory | dos::kArchive;

// ---- The run ------------------------------------------------------------------------------
// The whole run; the exit code.
int TaggerMain();
// Opens SendList for appending, creating the file when needed; a failure is a runtime error.
void OpenSendList();
void ChooseDirectory();
void AskDirectory();
void ReportBadDirectory();
void AskFileSpec();
void RunTagList();

// " Cannot find configuration file "ZORVAN.CFG"! "
std::string MissingConfigText();

// ---- Console helpers ----------------------------------------------------------------------
// One line typed at the cursor with echo and Backspace, ended by Enter; at most 255
// characters.
std::string ReadConsoleLine();
// Writes `text` from (col, row); each "~" switches between the normal attribute (at the
// start) and the highlight attribute. An attribute of 0 keeps the screen's attributes.
void WriteHighlighted(int col, int row, uint8_t highlight, uint8_t normal, const std::string& text);

}  // namespace tagger
