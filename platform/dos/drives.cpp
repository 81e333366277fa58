// Drive map, current drive and directories, DOS path resolution and the name helpers.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_internal.h"

namespace dos {
namespace internal {
namespace {

std::array<Drive, 26> drives;
char current_letter = 'C';

// Splits a host path into its names, resolving "." and ".." on the text.
std::vector<std::string> HostParts(std::string_view path) {
  std::vector<std::string> parts;
  size_t i = 0;
  while (i < path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    std::string_view part = path.substr(i, j - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.emplace_back(part);
    }
    i = j + 1;
  }
  return parts;
}

std::string AbsoluteHost(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char buf[PATH_MAX];
  if (!getcwd(buf, sizeof buf)) return "/" + path;
  return std::string(buf) + "/" + path;
}

std::string Canonical(const std::string& path) {
  char buf[PATH_MAX];
  if (realpath(path.c_str(), buf)) return buf;
  return JoinHost("/", HostParts(path));
}

// The drive whose root is the longest prefix of `parts` (host names from "/"), or 0.
char DriveHolding(const std::vector<std::string>& parts, size_t* depth) {
  char best = 0;
  size_t best_len = 0;
  for (int i = 0; i < 26; ++i) {
    if (!drives[i].mapped) continue;
    std::vector<std::string> root = HostParts(drives[i].root);
    if (root.size() > parts.size() || (best && root.size() <= best_len)) continue;
    bool prefix = true;
    for (size_t k = 0; k < root.size() && prefix; ++k) prefix = root[k] == parts[k];
    if (prefix) {
      best = char('A' + i);
      best_len = root.size();
    }
  }
  *depth = best_len;
  return best;
}

// Finds `name` among the entries of `dir`: the name spelled exactly so (as given, or with its
// code page 437 characters in UTF-8) first, else the entry whose DOS form equals it without
// regard to case.
// `dir_st` is the folder's stat when the caller has it at hand, else null.
bool MatchEntry(const std::string& dir, const struct stat* dir_st, const std::string& name,
                std::string* found) {
  if (std::all_of(name.begin(), name.end(), [](char c) { return (unsigned char)c < 0x80; }))
    return dir_st ? FindAsciiName(dir, *dir_st, name, found) : FindAsciiName(dir, name, found);
  struct stat st;
  if (fstatat(AT_FDCWD, JoinHost(dir, {name}).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    *found = name;
    return true;
  }
  const std::string spelled = HostSpelling(name);
  if (spelled != name &&
      fstatat(AT_FDCWD, JoinHost(dir, {spelled}).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    *found = spelled;
    return true;
  }
  return FindIgnoringCase(dir, name, found);
}

}  // namespace

Drive& DriveOf(char letter) {
  static Drive none;
  letter = Upper(letter);
  if (letter < 'A' || letter > 'Z') {
    none = Drive{};
    return none;
  }
  return drives[letter - 'A'];
}

char& CurrentLetter() {
  return current_letter;
}

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

char SplitDrive(std::string_view path, std::string_view* rest) {
  if (path.size() >= 2 && path[1] == ':') {
    *rest = path.substr(2);
    return Upper(path[0]);
  }
  *rest = path;
  return current_letter;
}

std::string JoinHost(const std::string& root, const std::vector<std::string>& parts) {
  std::string host = root;
  for (const std::string& part : parts) {
    if (host.empty() || host.back() != '/') host += '/';
    host += part;
  }
  return host.empty() ? "/" : host;
}

std::string DosForm(char drive, const std::vector<std::string>& parts, bool twins) {
  std::string dos{Upper(drive), ':', '\\'};
  std::string host = DriveOf(drive).root;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) dos += '\\';
    const std::string name = DosName(parts[i]);
    // Only a name with small letters can differ from its upper-case twin.
    const bool small = name.find_first_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos;
    dos += ReportedName(name, twins && small && HasCaseTwin(host, parts[i]));
    host = JoinHost(host, {parts[i]});
  }
  return dos;
}

namespace {

// Walks the DOS path text `rest` on from the folder `host` of `out`, as Resolve does.
int Walk(const Drive& drive, std::string_view rest, std::string host, Resolved* out) {
  // The stat of `host` once a step has taken it, so the next step need not take it again.
  struct stat host_st;
  bool host_known = false;
  size_t i = 0;
  while (i < rest.size()) {
    size_t j = i;
    while (j < rest.size() && !IsSeparator(rest[j])) ++j;
    std::string part(rest.substr(i, j - i));
    const bool last = j >= rest.size();
    i = j + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // ".." never climbs above the drive's root.
      if (!out->parts.empty()) out->parts.pop_back();
      host = JoinHost(drive.root, out->parts);
      host_known = false;
      continue;
    }
    // A trailing dot means no extension: NANO. is nano.
    if (part.find_first_not_of('.') == std::string::npos) return kPathNotFound;
    while (part.back() == '.') part.pop_back();
    std::string found;
    if (MatchEntry(host, host_known ? &host_st : nullptr, part, &found)) {
      part = found;
    } else if (!last) {
      return kPathNotFound;
    }
    out->parts.push_back(part);
    host = JoinHost(host, {part});
    host_known = false;
    if (!last) {
      if (stat(host.c_str(), &host_st) != 0 || !S_ISDIR(host_st.st_mode)) return kPathNotFound;
      host_known = true;
    }
  }
  out->host = host;
  return kOk;
}

}  // namespace

int Resolve(std::string_view dos_path, Resolved* out) {
  if (dos_path.size() > kMaxPath || dos_path.find('\0') != std::string_view::npos)
    return kPathNotFound;
  std::string_view rest;
  const char letter = SplitDrive(dos_path, &rest);
  const Drive& drive = DriveOf(letter);
  if (!drive.mapped) return kInvalidDrive;
  out->drive = letter;
  out->parts.clear();
  if (rest.empty() || !IsSeparator(rest[0])) out->parts = drive.cwd;
  // The host folder of the parts matched so far.
  return Walk(drive, rest, JoinHost(drive.root, out->parts), out);
}

int ResolveIn(const Resolved& folder, std::string_view rest, Resolved* out) {
  *out = folder;
  return Walk(DriveOf(folder.drive), rest, folder.host, out);
}

}  // namespace internal

using namespace internal;

bool MountDrives(const std::string& map, const std::string& host_cwd, std::string* error) {
  std::array<Drive, 26> mapped{};
  size_t i = 0;
  while (i <= map.size()) {
    size_t j = map.find(';', i);
    if (j == std::string::npos) j = map.size();
    std::string entry = map.substr(i, j - i);
    i = j + 1;
    if (entry.empty()) continue;
    const char letter = Upper(entry[0]);
    if (entry.size() < 3 || letter < 'A' || letter > 'Z' || entry[1] != '=') {
      if (error) *error = "bad entry \"" + entry + "\" in the drive map (use C=/folder)";
      return false;
    }
    Drive& drive = mapped[letter - 'A'];
    drive.mapped = true;
    drive.root = Canonical(AbsoluteHost(entry.substr(2)));
  }
  std::vector<std::string> cwd = HostParts(Canonical(AbsoluteHost(host_cwd)));

  const std::array<Drive, 26> old = drives;
  drives = mapped;
  size_t depth = 0;
  const char letter = DriveHolding(cwd, &depth);
  if (!letter || chdir(JoinHost("/", cwd).c_str()) != 0) {
    drives = old;
    if (error) *error = "the working folder " + host_cwd + " lies on no drive of the drive map";
    return false;
  }
  drives[letter - 'A'].cwd.assign(cwd.begin() + depth, cwd.end());
  current_letter = letter;
  return true;
}

bool StartUp(int argc, char** argv, std::string* error) {
  // Past a file-size limit a write fails (error 101) instead of killing the program.
  signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> params;
  for (int i = 1; i < argc; ++i) params.emplace_back(argv[i]);
  SetParams(params);
  const char* map = getenv("ZORVAN_DRIVES");
  char buf[PATH_MAX];
  if (!getcwd(buf, sizeof buf)) {
    if (error) *error = std::string("cannot read the working folder: ") + strerror(errno);
    return false;
  }
  return MountDrives(map && *map ? map : "C=/", buf, error);
}

char CurrentDrive() {
  return current_letter;
}

std::string CurrentDir() {
  return CurrentDirOf(current_letter);
}

std::string CurrentDirOf(char letter) {
  Drive& drive = DriveOf(letter);
  if (!drive.mapped) return "";
  if (drive.cwd_form.empty() || drive.cwd_form_of != drive.cwd) {
    drive.cwd_form = DosForm(Upper(letter), drive.cwd, true);
    drive.cwd_form_of = drive.cwd;
  }
  return drive.cwd_form;
}

int ChangeDir(const std::string& path) {
  if (path.empty()) return kOk;
  std::string_view rest;
  const char letter = SplitDrive(path, &rest);
  Drive& drive = DriveOf(letter);
  if (!drive.mapped) return kInvalidDrive;
  Resolved target;
  if (rest.empty()) {
    // A name of only a drive letter and colon selects the drive.
    target.parts = drive.cwd;
    target.host = JoinHost(drive.root, drive.cwd);
  } else if (int err = Resolve(path, &target)) {
    return err;
  }
  if (DosForm(letter, target.parts).size() > kMaxPath) return kPathNotFound;
  struct stat st;
  if (stat(target.host.c_str(), &st) != 0) return MapErrno(errno, kPathNotFound);
  if (!S_ISDIR(st.st_mode)) return kPathNotFound;
  if (chdir(target.host.c_str()) != 0) return MapErrno(errno, kPathNotFound);
  drive.cwd = std::move(target.parts);
  current_letter = letter;
  return kOk;
}

int ResolvePath(const std::string& dos_path, std::string* host_path) {
  Resolved resolved;
  if (int err = Resolve(dos_path, &resolved)) return err;
  *host_path = std::move(resolved.host);
  return kOk;
}

std::string FullPath(const std::string& dos_path) {
  std::string_view rest;
  const char letter = SplitDrive(dos_path, &rest);
  // The current directory's names as the drive reports them, then the typed ones upper-cased.
  std::vector<std::string> parts;
  const std::string cwd = CurrentDirOf(letter);
  if ((rest.empty() || !IsSeparator(rest[0])) && cwd.size() > 3) {
    for (size_t i = 3; i <= cwd.size();) {
      const size_t j = std::min(cwd.find('\\', i), cwd.size());
      parts.push_back(cwd.substr(i, j - i));
      i = j + 1;
    }
  }
  size_t i = 0;
  while (i < rest.size()) {
    size_t j = i;
    while (j < rest.size() && !IsSeparator(rest[j])) ++j;
    std::string part(rest.substr(i, j - i));
    i = j + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(UpCase(part));
  }
  std::string full{Upper(letter), ':', '\\'};
  for (size_t k = 0; k < parts.size(); ++k) full += (k ? "\\" : "") + parts[k];
  if (full.size() > 79) full.resize(79);
  return full;
}

std::string HostToDos(const std::string& host_path) {
  if (host_path.empty()) return "";
  const std::string absolute = AbsoluteHost(host_path);
  // The path as written, else with its links resolved (only when needed: that costs calls).
  for (int resolved = 0; resolved < 2; ++resolved) {
    const std::string form = resolved ? Canonical(absolute) : JoinHost("/", HostParts(absolute));
    std::vector<std::string> parts = HostParts(form);
    size_t depth = 0;
    if (char letter = DriveHolding(parts, &depth))
      return DosForm(letter, std::vector<std::string>(parts.begin() + depth, parts.end()));
  }
  return "";
}

std::string UpCase(std::string text) {
  for (char& c : text) c = Upper(c);
  return text;
}

std::string NamePart(const std::string& path) {
  const size_t cut = path.find_last_of("\\/:");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string ExtensionPart(const std::string& path) {
  const std::string name = NamePart(path);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? "" : name.substr(dot + 1, 3);
}

}  // namespace dos
