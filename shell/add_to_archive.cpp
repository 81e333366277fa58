// ID.BAT puts a new description into the archive it was written for.
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/process.h"
#include "shell/description_pass.h"
#include "shell/shell.h"

namespace shell {

namespace {

// Tries for a name of its own in the work directory before the file stays where it is.
constexpr int kMostKeepTries = 100;

// A name in the work directory for the description of the entry: the archive's name part
// with .DIZ or .SDI, then with ~1, ~2, ... before the extension. Never one of the names
// an extractor leaves there, which the next entry erases.
std::string KeepName(int attempt) {
  std::string base = BaseName(pass.Entry);
  base.erase(0, base.rfind('/') + 1);  // "/" separates folders too
  if (base.empty()) base = BaseName(pass.DescFileName);
  if (attempt > 0) base += "~" + std::to_string(attempt);
  return base + (pass.DescKind == 1 ? ".DIZ" : ".SDI");
}

bool SameName(const std::string& a, const std::string& b) {
  return dos::UpCase(a) == dos::UpCase(b);
}

// The typed description did not go into the archive: it is moved out of the way (never
// over another file) so that no later entry takes it, and the user is told where it is.
void KeepDescription(const std::string& file) {
  if (!dos::Exists(file)) return;  // ID.BAT took it away
  std::string kept = StartDir + (StartDir.back() == '\\' ? "" : "\\") + file;
  for (int attempt = 0; attempt < kMostKeepTries; ++attempt) {
    const std::string name = KeepName(attempt);
    if (SameName(name, kExtractedDiz) || SameName(name, kExtractedSdi)) continue;
    const std::string path = pass.WorkDir + "\\" + name;
    const int err = dos::RenameFile(file, path);
    if (err == dos::kOk) {
      kept = path;
      break;
    }
    if (err != dos::kAccessDenied) break;  // no work directory, or another drive
  }
  ReportDescriptionKept(kept);
}

}  // namespace

void AddToArchive(const std::string& file) {
  ShowTitleHeader();
  // ID.BAT counts as failed when it cannot be found or started or exits with a non-zero
  // status.
  if (dos::FindProgram("ID.BAT").empty() ||
      dos::GetRunner().Run(dos::MakeCommand("ID.BAT", {pass.EntryPath, file, pass.EntryExt})) !=
          0) {
    ShowIdBatHelp();
    KeepDescription(file);
    return;
  }
  // A batch file that moved the description into the archive has left nothing to erase.
  const int err = dos::Erase(file);
  if (err != dos::kOk && err != dos::kFileNotFound) ReportEraseFailure(file);
}

}  // namespace shell
