// The archivers that unpack an archive's description files into the work directory.
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/process.h"
#include "shell/description_pass.h"
#include "shell/shell.h"

namespace shell {

namespace {

// Looked up by the entry's extension, matched exactly (letter case too).
const ArchiveRow kArchiveTable[] = {
    {"ARJ", "ARJ.EXE", ArchiveRow::kInWorkDir},   {"ZIP", "PKUNZIP.EXE", ArchiveRow::kToWorkDir},
    {"PAK", "PAK.EXE", ArchiveRow::kInWorkDir},   {"ARC", "PAK.EXE", ArchiveRow::kInWorkDir},
    {"LZH", "LHARC.EXE", ArchiveRow::kInWorkDir}, {"ZOO", "ZOO.EXE", ArchiveRow::kInWorkDir},
    {"EXE", "XTRACT.BAT", ArchiveRow::kNothing},
};

// The host paths of the DOS paths handed to an extractor, as resolved here: the extractor
// need not read every folder on their way again.
std::vector<std::pair<std::string, std::string>> Resolved(const std::vector<std::string>& paths) {
  std::vector<std::pair<std::string, std::string>> resolved;
  for (const std::string& path : paths) {
    std::string host;
    if (dos::ResolvePath(path, &host) == dos::kOk) resolved.emplace_back(path, host);
  }
  return resolved;
}

}  // namespace

const ArchiveRow* FindArchiveRow(const std::string& ext) {
  for (const ArchiveRow& row : kArchiveTable) {
    if (ext == row.ext) return &row;
  }
  return nullptr;
}

void ExtractDescriptions(const ArchiveRow& row, const std::string& found) {
  dos::Command command;
  command.program = row.extractor;
  command.output_to_nul = true;
  switch (row.run) {
    case ArchiveRow::kNothing:
      return;
    case ArchiveRow::kToWorkDir:
      // "/C PKUNZIP.EXE <entry> File_ID.DIZ DESC.SDI <work dir> >NUL"
      command.args = {{pass.EntryPath}, {"File_ID.DIZ"}, {"DESC.SDI"}, {pass.WorkDir}};
      command.found = found;  // run from where it was looked for
      command.resolved = Resolved({pass.EntryPath, pass.WorkDir});
      dos::GetRunner().Run(command);
      return;
    case ArchiveRow::kInWorkDir:
      // "/C ARJ.EXE e <entry> FILE_ID.DIZ  DESC.SDI >NUL", two blanks between the names.
      command.args = {{"e"}, {pass.EntryPath}, {"FILE_ID.DIZ"}, {"DESC.SDI", "  "}};
      command.resolved = Resolved({pass.EntryPath});
      // Unpacked anywhere else, the files could land on the user's own; so no work
      // directory, no run. Run from there, the program is looked for there first.
      if (dos::ChangeDir(pass.WorkDir) != dos::kOk) return;
      dos::GetRunner().Run(command);
      dos::ChangeDir(StartDir);
      return;
  }
}

}  // namespace shell
