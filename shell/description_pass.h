// The state of one run of the F/S description pass and the steps and screens it is made of.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/dos/dos.h"

namespace shell {

// One run of the pass: DescriptionCommand fills it, ResetShellState clears it.
struct DescriptionPass {
  int DescKind = 1;          // 1 FILE_ID.DIZ, 0 DESC.SDI
  std::string DescFileName;  // "FILE_ID.DIZ" or "DESC.SDI", in the current directory
  std::string WorkDir;       // StartDir + "\ZORVCOMP"
  std::string Entry;         // the send-list line being handled
  std::string EntryExt;      // its extension, letter case as stored
  std::string EntryPath;     // Entry as a full path: what the extractor and ID.BAT are handed
  // The extractors the program search found in this run, by name; each is looked for again
  // only when the file found has gone.
  std::vector<std::pair<std::string, std::string>> FoundExtractors;
};
extern DescriptionPass pass;

// The two names an extractor leaves in the work directory.
inline const std::string kExtractedDiz = "File_ID.DIZ";
inline const std::string kExtractedSdi = "Desc.Sdi";

// The steps for the next line of the send list.
void DescribeEntry(dos::TextFile& list);

// How an archive's description files are put into the work directory.
struct ArchiveRow {
  const char* ext;        // EntryExt, matched exactly
  const char* extractor;  // program name
  enum Run { kToWorkDir, kInWorkDir, kNothing } run;
};
// The row for `ext`, or null.
const ArchiveRow* FindArchiveRow(const std::string& ext);
// Runs the row's extractor on EntryPath; its result is not looked at. `found` is the
// extractor as the program search from the start directory found it.
void ExtractDescriptions(const ArchiveRow& row, const std::string& found);

// ID.BAT puts `file` into Entry's archive; then the file is erased. When ID.BAT is missing or
// fails, the file is kept in the work directory under a name of its own, and the user is
// told where.
void AddToArchive(const std::string& file);

// Screens of the pass.
bool AskViewDescription(const std::string& text);  // the contains screen; true on Yes
bool AskAddDescription();                          // the add screen; true on Yes
bool WriteOneLineDescription();                    // the one-line screen; false: not written
void ViewDescription(const std::string& path);
void ReportMissingEntry();
void ReportNotCreated();
void ShowIdBatHelp();
void ReportEraseFailure(const std::string& file);
// Where a description that did not go into its archive is kept (`path`), until a key.
void ReportDescriptionKept(const std::string& path);
// A description file of the user's (`path`) is in the start directory: the pass does not start.
void ReportUsersDescription(const std::string& path);

}  // namespace shell
