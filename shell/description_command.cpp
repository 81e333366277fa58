// F and S: walk the send list, look for each archive's description, show it or have a new
// one written and put into the archive by ID.BAT.
#include <string>
#include <vector>

#include "config/config.h"
#include "platform/dos/dos.h"
#include "screen/screen.h"
#include "shell/description_pass.h"
#include "shell/shell.h"

namespace shell {

DescriptionPass pass;

namespace {

// Case variants of one name that a search can find (file_id.diz beside FILE_ID.DIZ).
constexpr int kMostVariants = 8;

std::string InWorkDir(const std::string& name) {
  return pass.WorkDir + "\\" + name;
}

// Entered, or made when nothing of that name is there; errors are ignored.
void MakeWorkDir() {
  if (dos::ChangeDir(pass.WorkDir) == dos::kOk) {
    dos::ChangeDir(StartDir);
  } else if (!dos::Exists(pass.WorkDir)) {
    dos::MakeDir(pass.WorkDir);
  }
}

// Erases what the last entry's extractor left; the name of what cannot be erased, or empty.
std::string EmptyWorkDir() {
  for (const std::string& name : {kExtractedDiz, kExtractedSdi}) {
    const std::string path = InWorkDir(name);
    bool there = dos::Exists(path);
    for (int i = 0; i < kMostVariants && there; ++i) {
      if (dos::Erase(path) != dos::kOk) return path;
      there = dos::Exists(path);
    }
    if (there) return path;
  }
  return "";
}

// A description file of 10 bytes or less holds no description.
bool DescriptionCreated(const std::string& file) {
  int32_t size = 0;
  return dos::GetFileSize(file, &size) == dos::kOk && size > 10;
}

// The contains screen when the extractor left `extracted`; else the add screen and, on Yes,
// the new description written by `write` (false: nothing written) and handed to ID.BAT. Only
// a file written here, for this entry, is ever handed on or erased.
void Describe(const std::string& extracted, const std::string& phrase, bool (*write)()) {
  const std::string path = InWorkDir(extracted);
  if (dos::Exists(path)) {
    if (AskViewDescription(pass.Entry + phrase)) ViewDescription(path);
    return;
  }
  if (!AskAddDescription()) return;
  bool written = false;
  if (!dos::Exists(pass.EntryPath)) {
    ReportMissingEntry();
  } else {
    written = write();
  }
  if (written && DescriptionCreated(pass.DescFileName) && !dos::Exists(path)) {
    AddToArchive(pass.DescFileName);
    return;
  }
  // Too short to be a description: left there, it would stand in the next entry's way.
  if (written) dos::Erase(pass.DescFileName);
  ReportNotCreated();
}

// Kind 1, for an archive whose extractor was found and run.
void DescribeWithDiz() {
  Describe(kExtractedDiz, " contains FILE_ID.DIZ.", [] { return EditDizDescription(pass.Entry); });
}

// Kind 0, for every entry.
void DescribeWithSdi() {
  Describe(kExtractedSdi, " contains DESC.SDI description.", WriteOneLineDescription);
}

// A relative entry lies in the start directory; the extractors run elsewhere, so they and
// ID.BAT are handed the full path.
std::string FullEntryPath(const std::string& entry) {
  const bool drive = entry.size() >= 2 && entry[1] == ':';
  const std::string rest = drive ? entry.substr(2) : entry;
  if (!rest.empty() && (rest[0] == '\\' || rest[0] == '/'))
    return (drive ? entry.substr(0, 2) : StartDir.substr(0, 2)) + rest;
  const std::string dir = drive ? dos::CurrentDirOf(entry[0]) : StartDir;
  if (dir.empty()) return entry;  // no such drive: nothing to find there either
  return dir + (dir.back() == '\\' ? "" : "\\") + rest;
}

// A description file already in the start directory is the user's: the pass would write
// its own under that name and hand it on, so it does not start. True when one is there.
bool UsersDescriptionThere() {
  std::vector<dos::SearchRec> found;
  if (dos::FindFiles(pass.DescFileName, dos::kAnyFile, &found) != dos::kOk || found.empty())
    return false;
  ReportUsersDescription(StartDir + (StartDir.back() == '\\' ? "" : "\\") + found[0].name);
  return true;
}

// The program search for an extractor, from the start directory: the PATH is searched once a
// run for each, while the program found is still there.
std::string FindExtractor(const std::string& name) {
  for (const auto& [known, found] : pass.FoundExtractors) {
    uint8_t attr = 0;
    if (known == name && dos::GetFileAttr(found, &attr) == dos::kOk && !(attr & dos::kDirectory))
      return found;
  }
  std::erase_if(pass.FoundExtractors, [&](const auto& known) { return known.first == name; });
  std::string found = dos::FindProgram(name);
  if (!found.empty()) pass.FoundExtractors.emplace_back(name, found);
  return found;
}

}  // namespace

void DescribeEntry(dos::TextFile& list) {
  const std::string stale = EmptyWorkDir();
  pass.Entry = list.ReadLine();
  pass.EntryExt = EntryExtension(pass.Entry);
  pass.EntryPath = FullEntryPath(pass.Entry);
  if (!stale.empty()) {
    // A stale description there would make every archive look described.
    ReportEraseFailure(stale);
    return;
  }
  if (pass.Entry.size() < 2 || pass.EntryExt == "DOZ") return;
  const ArchiveRow* row = FindArchiveRow(pass.EntryExt);
  const std::string extractor = row ? FindExtractor(row->extractor) : std::string();
  const bool looked_into = !extractor.empty() && dos::Exists(pass.EntryPath);
  if (looked_into) ExtractDescriptions(*row, extractor);
  if (pass.DescKind == 1) {
    if (looked_into) DescribeWithDiz();
  } else {
    DescribeWithSdi();
  }
}

void DescriptionCommand(int kind) {
  HandOverScreen();
  if (MousePresent()) MouseHide();
  pass.DescKind = kind;
  pass.FoundExtractors.clear();
  pass.DescFileName = kind == 1 ? "FILE_ID.DIZ" : "DESC.SDI";
  pass.WorkDir = StartDir + (StartDir.size() > 3 ? "\\" : "") + "ZORVCOMP";
  dos::TextFile list;
  if (list.OpenRead(SendListName) != dos::kOk) {
    ReportNothingTagged();
    return;
  }
  RunTitle = "Adding " + pass.DescFileName;
  MakeWorkDir();
  int32_t size = 0;
  if (dos::GetFileSize(SendListName, &size) != dos::kOk) size = 0;
  if (size == 1) return;
  if (size < 1) {
    ReportNothingTagged();
    return;
  }
  if (UsersDescriptionThere()) return;
  while (!list.Eof()) {
    EndIfTerminalGone();  // TERM or a hang-up ends a long pass between two entries
    DescribeEntry(list);
  }
}

}  // namespace shell
