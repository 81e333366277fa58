// Internals shared by the DOS services files: the drive table and the host-to-DOS helpers.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dos::internal {

struct Drive {
  bool mapped = false;
  std::string root;              // host folder, no trailing "/" except for "/" itself
  std::vector<std::string> cwd;  // host names below the root
  // The DOS form of cwd as last worked out, and the cwd it was worked out for.
  std::string cwd_form;
  std::vector<std::string> cwd_form_of;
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
// Resolves the DOS path text `rest` on from a resolved folder (one whose path text ended with a
// separator or a drive), as Resolve resolves the folder's path followed by `rest`.
int ResolveIn(const Resolved& folder, std::string_view rest, Resolved* out);

std::string JoinHost(const std::string& root, const std::vector<std::string>& parts);
// The DOS path of host names below a drive's root. With `twins`, a name whose upper-case form
// another entry of its folder has keeps its spelling (that reads the folders on the way).
std::string DosForm(char drive, const std::vector<std::string>& parts, bool twins = false);

// DOS error number of an errno value; `missing` is the number for ENOENT (2 for a file, 3 for
// a directory).
int MapErrno(int err, int missing);

// Attribute bits of a host entry with the given name (hidden: starts with ".").
uint8_t Attributes(std::string_view name, const struct stat& st, bool writable);
uint32_t PackTime(time_t mtime);
int32_t DosSize(const struct stat& st);

// Host names in DOS form: a UTF-8 name whose every character has a code page 437 form is
// that form; any other name keeps its raw bytes. Letter case is kept.
std::string DosName(std::string_view host);
void AppendDosName(std::string_view host, std::string* out);
// The host spelling of a DOS name: its characters above 127 as UTF-8.
std::string HostSpelling(std::string_view dos_name);
// a-z to A-Z
inline char Upper(char c) {
  return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}
// A-Z to a-z
inline char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}
bool SameIgnoringCase(std::string_view a, std::string_view b);
uint64_t FoldedHash(std::string_view s);  // the same for names equal without regard to case

// A host folder's names read once, with their DOS forms, for looking names up in.
struct FolderTable;
struct FolderTableDeleter {
  void operator()(FolderTable* t) const;
};
using FolderTablePtr = std::unique_ptr<FolderTable, FolderTableDeleter>;
// Null when the folder cannot be read.
FolderTablePtr ReadFolderTable(const std::string& dir);
// As FindIgnoringCase below, in that table; *type (when asked) is the entry's d_type.
bool FindIgnoringCase(const FolderTable& t, std::string_view name, std::string* found,
                      uint8_t* type);
// The entry of host folder `dir` whose DOS form equals the DOS name `name` without regard to
// case: one spelled exactly so first, else the first in byte order.
bool FindIgnoringCase(const std::string& dir, std::string_view name, std::string* found);
// MatchEntry for a name of ASCII characters: the entry spelled exactly so, else as
// FindIgnoringCase finds it. A kept table of the folder that is still valid
// answers without a look at the name itself.
bool FindAsciiName(const std::string& dir, std::string_view name, std::string* found);
// The same with the folder's stat at hand.
bool FindAsciiName(const std::string& dir, const struct stat& st, std::string_view name,
                   std::string* found);
// FindAsciiName for each of `names` (ASCII, none empty or ending in "."), from one reading of
// host folder `dir` (`st` its stat): (*found)[i] is the entry found for names[i], "" where
// there is none. False when the folder cannot be read.
bool FindAsciiNames(const std::string& dir, const struct stat& st,
                    const std::vector<std::string>& names, std::vector<std::string>* found);
// True when another entry of host folder `dir` has the upper-case DOS form of `host_name`.
bool HasCaseTwin(const std::string& dir, std::string_view host_name);
// The name a search or a directory reports: upper-cased, or as the host spells it when
// another entry of its folder has the same upper-case form.
std::string ReportedName(std::string_view dos_name, bool twin);

// The longest path a DOS name may have here.
constexpr size_t kMaxPath = 255;

}  // namespace dos::internal
