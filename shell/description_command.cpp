// F and S: walk the send list, look for each archive's description, show it or have a new
// one written and put into the archive by ID.BAT.
#include <string>

#include "config/config.h"
#include "platform/dos.h"
#include "screen/screen.h"
#include "shell/description_pass.h"
#include "shell/shell.h"

DescriptionPass pass;

namespace {

// The two names an extractor leaves in the work directory.
const std::string kExtractedDiz = "File_ID.DIZ";
const std::string kExtractedSdi = "Desc.Sdi";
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
    for (int i = 0; i < kMostVariants && dos::Exists(path); ++i) {
      if (dos::Erase(path) != dos::kOk) return path;
    }
    if (dos::Exists(path)) return path;
  }
  return "";
}

// "A description file counts as created when it exists and is larger than 10 bytes".
bool DescriptionCreated(const std::string& file) {
  int32_t size = 0;
  return dos::GetFileSize(file, &size) == dos::kOk && size > 10;
}

// The contains screen when the extractor left `extracted`; else the add screen and, on Yes,
// the new description written by `write` (false: not written) and handed to ID.BAT.
void Describe(const std::string& extracted, const std::string& phrase, bool (*write)()) {
  const std::string path = InWorkDir(extracted);
  if (dos::Exists(path)) {
    if (AskViewDescription(pass.Entry + phrase)) ViewDescription(path);
    return;
  }
  if (!AskAddDescription()) return;
  bool written = true;
  if (!dos::Exists(pass.Entry)) {
    ReportMissingEntry();
  } else {
    written = write();
  }
  if (written && DescriptionCreated(pass.DescFileName) && !dos::Exists(path)) {
    AddToArchive(pass.DescFileName);
  } else {
    ReportNotCreated();
  }
}

// Kind 1, for an archive whose extractor was found and run.
void DescribeWithDiz() {
  Describe(kExtractedDiz, " contains FILE_ID.DIZ.", [] { return EditDizDescription(pass.Entry); });
}

// Kind 0, for every entry.
void DescribeWithSdi() {
  Describe(kExtractedSdi, " contains DESC.SDI description.", WriteOneLineDescription);
}

}  // namespace

void DescribeEntry(dos::TextFile& list) {
  const std::string stale = EmptyWorkDir();
  pass.Entry = list.ReadLine();
  pass.EntryExt = EntryExtension(pass.Entry);
  if (!stale.empty()) {
    // A stale description there would make every archive look described.
    ReportEraseFailure(stale);
    return;
  }
  if (pass.Entry.size() < 2 || pass.EntryExt == "DOZ") return;
  const ArchiveRow* row = FindArchiveRow(pass.EntryExt);
  const bool looked_into =
      row && !dos::FindProgram(row->extractor).empty() && dos::Exists(pass.Entry);
  if (looked_into) ExtractDescriptions(*row);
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
  while (!list.Eof()) DescribeEntry(list);
}
