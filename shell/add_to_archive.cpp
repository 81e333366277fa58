// ID.BAT puts a new description into the archive it was written for.
#include <string>

#include "platform/dos.h"
#include "platform/process.h"
#include "shell/description_pass.h"
#include "shell/shell.h"

void AddToArchive(const std::string& file) {
  ShowTitleHeader();
  if (dos::FindProgram("ID.BAT").empty()) {
    ShowIdBatHelp();
    return;
  }
  // "ID.BAT counts as failed when it cannot be started or exits with a non-zero status."
  if (dos::GetRunner().Run(dos::MakeCommand("ID.BAT", {pass.Entry, file, pass.EntryExt})) != 0) {
    ShowIdBatHelp();
  }
  // A batch file that moved the description into the archive has left nothing to erase.
  const int err = dos::Erase(file);
  if (err != dos::kOk && err != dos::kFileNotFound) ReportEraseFailure(file);
}
