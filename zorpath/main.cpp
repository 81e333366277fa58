// zorpath: prints the host path of each DOS path given, under the drive map, the current
// directory and the name rules the other programs use, so that scripts standing under DOS
// names (ID.BAT, HSLINK.EXE, ...) find the same files Zorvan names.
#include <cstdio>
#include <string>

#include "platform/dos.h"

namespace {

constexpr char kUsage[] =
    "Usage: zorpath [--] DOSPATH...\n"
    "Prints the host path of each DOS path (C:\\UP\\GAME.ZIP) on a line of its own, under the\n"
    "drive map of ZORVAN_DRIVES (unset: C=/) and the current folder; each name is matched\n"
    "without regard to letter case. A name that does not exist keeps its letters as given.\n"
    "Exit status 1 when a path does not resolve (no such drive or folder).\n";

const char* Reason(int error) {
  switch (error) {
    case dos::kInvalidDrive:
      return "no such drive in the drive map";
    case dos::kPathNotFound:
      return "path not found";
    default:
      return "cannot be resolved";
  }
}

}  // namespace

int main(int argc, char** argv) {
  dos::HandleInfoOption(argc, argv, kUsage);
  std::string error;
  if (!dos::StartUp(1, argv, &error)) {
    std::fprintf(stderr, "zorpath: %s\n", error.c_str());
    return 1;
  }
  int first = 1;
  if (first < argc && std::string(argv[first]) == "--") ++first;
  if (first >= argc) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  int status = 0;
  for (int i = first; i < argc; ++i) {
    const std::string dos_path = argv[i];
    std::string host;
    const int err = dos_path.empty() ? int(dos::kPathNotFound) : dos::ResolvePath(dos_path, &host);
    if (err != dos::kOk) {
      std::fprintf(stderr, "zorpath: %s: %s\n", dos_path.c_str(), Reason(err));
      status = 1;
      continue;
    }
    std::printf("%s\n", host.c_str());
  }
  return status;
}
