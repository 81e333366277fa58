// The start-up check that the transfer program, the configurator and the tagger can be found.
#include <algorithm>
#include <string>
#include <vector>

#include "config/config.h"
#include "platform/dos/dos.h"
#include "screen/screen.h"
#include "shell/shell.h"

namespace shell {

namespace {

struct NeedLine {
  int row;
  const char* text;  // 75 characters each
};

// Kept apart from kNeedLines because ReportMissing draws it only under a condition; its row lies
// just above theirs, so leaving it out shifts nothing.
const NeedLine kFossilLine = {
    4, " FHSLINK.EXE : Needed for file Transfers.            Distribution: HSLINK. "};
const NeedLine kNeedLines[] = {
    {5, " HSLINK.EXE  : Needed for file Transfers.            Distribution: HSLINK. "},
    {6, " HSCONFIG.EXE: Needed to Configure HS/Link.          Distribution: HSLINK. "},
    {7, " ZORPIK.EXE  : Needed for tagging files with ZORVAN. Distribution: ZORVAN. "},
};

void ReportMissing(const std::string& program) {
  Beep();
  FillBox(1, 1, 80, 25, 15, 4, 3);
  if (dos::Exists(ConfigFileName) && config.UseFossil)
    WriteAt(3, kFossilLine.row, 14, 0, kFossilLine.text);
  for (const NeedLine& line : kNeedLines) WriteAt(3, line.row, 14, 0, line.text);
  WriteAt(30, 12, 15, 4, "Cannot find: " + program + "!");
  WriteAt(30, 13, 15, 4, "This must be placed in  your");
  WriteAt(30, 14, 15, 4, "path or current subdirectory.");
  WriteAt(30, 15, 15, 4, "Consult your documentation.");
  WriteAt(30, 17, 7, 0, "press any key to continue...");
  // ShellMain tests this flag only after CheckRequiredPrograms returns, so the remaining programs
  // are still looked for and the menu is drawn once before the shell ends.
  QuitRequested = true;
  GetKey();
}

}  // namespace

void CheckRequiredPrograms() {
  // Reads UseFossil, so LoadConfig must have run first; the setting changes only which transfer
  // program is required.
  const std::vector<std::string> required = {config.UseFossil ? "FHSLINK.EXE" : "HSLINK.EXE",
                                             "HSCONFIG.EXE", "ZORPIK.EXE"};
  // Looked for together; after a report, which waits for a key, the rest are looked for anew.
  size_t next = 0;
  while (next < required.size()) {
    const std::vector<std::string> rest(required.begin() + long(next), required.end());
    const std::vector<bool> found = dos::ProgramsFound(rest);
    // Index within rest of the first program not found, or found.size() when none is missing.
    const size_t missing = size_t(std::find(found.begin(), found.end(), false) - found.begin());
    if (missing == found.size()) return;
    ReportMissing(rest[missing]);
    // Steps past the reported program so that it is not reported twice: with only HSCONFIG.EXE
    // missing, missing is 1, next becomes 2, and the last round looks for ZORPIK.EXE alone.
    next += missing + 1;
  }
}

}  // namespace shell
