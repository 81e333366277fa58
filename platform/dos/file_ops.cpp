// Single-file operations on DOS paths: make directory, erase, attributes, size, rename,
// existence.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/dos_internal.h"

namespace dos {

using namespace internal;

namespace {

// The host entry a DOS path names, followed through links.
int StatPath(const std::string& path, Resolved* where, struct stat* st) {
  if (int err = Resolve(path, where)) return err;
  if (stat(where->host.c_str(), st) != 0) return MapErrno(errno, kFileNotFound);
  return kOk;
}

bool EndsInSeparator(const std::string& path) {
  return !path.empty() && (IsSeparator(path.back()) || path.back() == ':');
}

}  // namespace

int MakeDir(const std::string& path) {
  Resolved where;
  if (int err = Resolve(path, &where)) return err;
  if (where.parts.empty()) return kAccessDenied;  // the root exists already
  if (mkdir(where.host.c_str(), 0777) != 0) return MapErrno(errno, kPathNotFound);
  return kOk;
}

int Erase(const std::string& path) {
  Resolved where;
  struct stat st;
  if (int err = StatPath(path, &where, &st)) {
    // A dangling link is still a name that can be erased.
    if (err != kFileNotFound || lstat(where.host.c_str(), &st) != 0) return err;
  } else if (S_ISDIR(st.st_mode)) {
    return kAccessDenied;
  } else if (access(where.host.c_str(), W_OK) != 0) {
    return kAccessDenied;  // DOS refuses to erase a read-only file
  }
  if (unlink(where.host.c_str()) != 0) return MapErrno(errno, kFileNotFound);
  return kOk;
}

int GetFileAttr(const std::string& path, uint8_t* attr) {
  Resolved where;
  struct stat st;
  if (int err = StatPath(path, &where, &st)) return err;
  const std::string name = where.parts.empty() ? "" : where.parts.back();
  *attr = Attributes(name, st, access(where.host.c_str(), W_OK) == 0);
  return kOk;
}

int GetFileSize(const std::string& path, int32_t* size) {
  Resolved where;
  struct stat st;
  if (int err = StatPath(path, &where, &st)) return err;
  if (S_ISDIR(st.st_mode)) return kAccessDenied;
  *size = DosSize(st);
  return kOk;
}

int RenameFile(const std::string& from, const std::string& to) {
  Resolved source, target;
  struct stat from_st, to_st;
  if (int err = Resolve(from, &source)) return err;
  if (lstat(source.host.c_str(), &from_st) != 0) return MapErrno(errno, kFileNotFound);
  if (int err = Resolve(to, &target)) return err;
  if (source.drive != target.drive) return kNotSameDevice;
  if (target.parts.empty()) return kAccessDenied;
  std::string host_to = target.host;
  if (lstat(host_to.c_str(), &to_st) == 0) {
    // The same entry under another letter case: rename to the name as typed.
    const bool same = to_st.st_ino == from_st.st_ino && to_st.st_dev == from_st.st_dev;
    if (!same) return kAccessDenied;  // DOS never renames over an existing name
    const size_t slash = host_to.rfind('/');
    host_to = host_to.substr(0, slash + 1) + NamePart(to);
  }
  if (renameat2(AT_FDCWD, source.host.c_str(), AT_FDCWD, host_to.c_str(), RENAME_NOREPLACE) == 0)
    return kOk;
  if (errno == EINVAL || errno == ENOSYS) {
    // File systems without RENAME_NOREPLACE: check, then rename.
    if (lstat(host_to.c_str(), &to_st) == 0 && host_to != source.host) return kAccessDenied;
    if (rename(source.host.c_str(), host_to.c_str()) == 0) return kOk;
  }
  return MapErrno(errno, kPathNotFound);
}

bool Exists(const std::string& name) {
  if (name.empty()) return false;
  if (!EndsInSeparator(name)) return ForEachFile(name, kAnyFile, [](const SearchRec&) {}) == kOk;
  // "C:\" or "C:\BBS\": a directory named by its trailing separator.
  Resolved where;
  struct stat st;
  return StatPath(name, &where, &st) == kOk && S_ISDIR(st.st_mode);
}

}  // namespace dos
