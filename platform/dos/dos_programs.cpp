// Where the programs under DOS names live, and the PATH that finds them after the user's own.
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/dos_internal.h"

#ifndef ZV_VERSION
#define ZV_VERSION "1.02"
#endif

namespace dos {

namespace {

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string ProgramFolder() {
  char buf[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  std::string exe(buf, size_t(n));
  const size_t slash = exe.rfind('/');
  return slash == std::string::npos ? "" : exe.substr(0, slash);
}

// Maps `folder` on the last free drive letter, for this program and, through ZORVAN_DRIVES, for
// its children (zorpath and the programs under DOS names resolve their paths by that map).
void MapOnFreeDrive(const std::string& folder) {
  // The map's syntax cannot hold a folder with a ';'.
  if (folder.find(';') != std::string::npos) return;
  for (char letter = 'Z'; letter >= 'A'; --letter) {
    internal::Drive& drive = internal::DriveOf(letter);
    if (drive.mapped) continue;
    drive = internal::Drive{};
    drive.mapped = true;
    drive.root = folder;
    const char* map = getenv("ZORVAN_DRIVES");
    const std::string old = map && *map ? map : "C=/";
    setenv("ZORVAN_DRIVES", (old + ";" + letter + "=" + folder).c_str(), 1);
    return;
  }
}

}  // namespace

std::string DosProgramsFolder() {
  const std::string here = ProgramFolder();
  if (here.empty()) return "";
  for (const char* below : {"/dos", "/../lib/zorvan/dos"}) {
    const std::string folder = here + below;
    char real[PATH_MAX];
    if (IsFolder(folder) && realpath(folder.c_str(), real)) return real;
  }
  return "";
}

void AddDosProgramsToPath() {
  const std::string folder = DosProgramsFolder();
  if (folder.empty()) return;
  if (HostToDos(folder).empty()) MapOnFreeDrive(folder);
  const char* old = getenv("PATH");
  const std::string path = old ? old : "";
  if ((":" + path + ":").find(":" + folder + ":") != std::string::npos) return;
  setenv("PATH", (path.empty() ? folder : path + ":" + folder).c_str(), 1);
}

void HandleInfoOption(int argc, char** argv, const char* usage) {
  if (argc != 2) return;
  const char* name = strrchr(argv[0], '/');
  name = name ? name + 1 : argv[0];
  if (strcmp(argv[1], "--help") == 0) {
    printf("%s", usage);
  } else if (strcmp(argv[1], "--version") == 0) {
    printf("%s %s\n", name, ZV_VERSION);
  } else {
    return;
  }
  fflush(stdout);
  exit(0);
}

}  // namespace dos
