// Internals shared by the DOS services files: the drive table and the host-to-DOS helpers.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dos::internal {

struct Drive {
  bool mapped = false;
  std::string root;              // host folder, no trailing "/" except for "/" itself
  std::vector<std::string> cwd;  // host names below the root
};

Drive& DriveOf(char letter);  // 'A'..'Z', any case; a dummy unmapped drive otherwise
char& CurrentLetter();

// Splits off a leading "X:"; returns the drive letter (upper case) or the current one.
char SplitDrive(std::string_view path, std::string_view* rest);
bool IsSeparator(char c);

// Resolved form of a DOS path: the drive, the host names below its root and the host path.
struct Resolved {
  char drive = 0;
  std::vector<std::string> parts;
  std::string host;
};
int Resolve(std::string_view dos_path, Resolved* out);

std::string JoinHost(const std::string& root, const std::vector<std::string>& parts);
std::string DosForm(char drive, const std::vector<std::string>& parts);

// DOS error number of an errno value; `missing` is the number for ENOENT (2 for a file, 3 for
// a directory).
int MapErrno(int err, int missing);

// Attribute bits of a host entry with the given name (hidden: starts with ".").
uint8_t Attributes(std::string_view name, const struct stat& st, bool writable);
uint32_t PackTime(time_t mtime);
int32_t DosSize(const struct stat& st);

// The entry of host folder `dir` whose name equals `name` without regard to case (the first
// in byte order when several do).
bool FindIgnoringCase(const std::string& dir, std::string_view name, std::string* found);

// The longest path a DOS name may have here.
constexpr size_t kMaxPath = 255;

}  // namespace dos::internal
