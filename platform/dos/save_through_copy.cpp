// Rewriting a file the user owns: the new text is written whole into a new file beside it and
// renamed over the old one, so a kill, a full disk or a power cut leaves the old file or the
// new one, never a part of either.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/dos_internal.h"

namespace dos {

using namespace internal;

namespace {

constexpr size_t kNameMax = 255;  // bytes in one host name
constexpr int kTries = 100;
constexpr size_t kMarkLength = 6;
constexpr char kMarkLetters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Random letters that make the new file's name one no other file has.
std::string UniqueMark() {
  uint8_t bytes[kMarkLength];
  if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != ssize_t(sizeof bytes)) {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    uint64_t seed = uint64_t(ts.tv_nsec) ^ (uint64_t(getpid()) << 32) ^ uint64_t(ts.tv_sec);
    for (uint8_t& b : bytes) {
      seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
      b = uint8_t(seed >> 56);
    }
  }
  std::string mark;
  for (uint8_t b : bytes) mark += kMarkLetters[b % (sizeof kMarkLetters - 1)];
  return mark;
}

// "SEND.LST" gives "SEND.LST.K3J9QZ.$$$": whoever finds one left by a kill sees whose it was.
std::string NewFileName(const std::string& leaf) {
  const std::string tail = "." + UniqueMark() + ".$$$";
  std::string head = leaf.substr(0, kNameMax - tail.size());
  // Never half of a UTF-8 character.
  if (head.size() < leaf.size()) {
    while (!head.empty() && (uint8_t(head.back()) & 0xC0) == 0x80) head.pop_back();
    if (!head.empty() && uint8_t(head.back()) >= 0xC0) head.pop_back();
  }
  return head + tail;
}

// The host file `name` stands for: a link is followed to the file it points at, which is the
// one replaced, so the link stays a link. 5 for anything but a file.
int TargetOf(const std::string& name, std::string* host, struct stat* old, bool* exists) {
  Resolved where;
  if (int err = Resolve(name, &where)) return err;
  if (where.parts.empty()) return kAccessDenied;  // a drive's root
  *host = where.host;
  *exists = lstat(host->c_str(), old) == 0;
  if (*exists && S_ISLNK(old->st_mode)) {
    char* real = realpath(host->c_str(), nullptr);
    if (real == nullptr) return kAccessDenied;  // a link to nowhere
    *host = real;
    free(real);
    if (lstat(host->c_str(), old) != 0) return MapErrno(errno, kFileNotFound);
  }
  if (*exists && !S_ISREG(old->st_mode)) return kAccessDenied;
  return kOk;
}

// Creates the new file in `dir` exclusively (never through a link, never a file that is there).
int CreateBeside(const std::string& dir, const std::string& leaf, mode_t mode, std::string* path,
                 int* fd) {
  for (int i = 0; i < kTries; ++i) {
    *path = dir + "/" + NewFileName(leaf);
    *fd = open(path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (*fd >= 0) return kOk;
    if (errno != EEXIST) return MapErrno(errno, kPathNotFound);
  }
  return kAccessDenied;
}

// The new file takes the old one's mode and owner; a new name gets the usual mode.
int KeepModeAndOwner(int fd, const struct stat& old) {
  if (fchmod(fd, old.st_mode & 07777) != 0) return kAccessDenied;
  struct stat now;
  if (fstat(fd, &now) != 0) return kAccessDenied;
  if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
      fchown(fd, old.st_uid, old.st_gid) != 0)
    return kAccessDenied;
  return kOk;
}

// Puts the written file in the place of `host`: over the old file, or under a name that no
// other file has taken meanwhile.
int PutInPlace(const std::string& from, const std::string& host, bool exists) {
  if (exists) return rename(from.c_str(), host.c_str()) == 0 ? kOk : MapErrno(errno, kPathNotFound);
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, host.c_str(), RENAME_NOREPLACE) == 0) return kOk;
  if (errno == EEXIST) return kAccessDenied;
  if (errno != EINVAL && errno != ENOSYS) return MapErrno(errno, kPathNotFound);
  // File systems without RENAME_NOREPLACE: check, then rename.
  struct stat st;
  if (lstat(host.c_str(), &st) == 0) return kAccessDenied;
  return rename(from.c_str(), host.c_str()) == 0 ? kOk : MapErrno(errno, kPathNotFound);
}

void SyncFolder(const std::string& dir) {
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

int SaveThroughCopy(const std::string& name, const std::function<int(TextFile&)>& write,
                    bool* made) {
  if (made) *made = false;
  std::string host;
  struct stat old {};
  bool exists = false;
  if (int err = TargetOf(name, &host, &old, &exists)) return err;
  const size_t slash = host.rfind('/');
  const std::string dir = slash == 0 ? "/" : host.substr(0, slash);
  std::string temp;
  int fd = -1;
  if (int err =
          CreateBeside(dir, host.substr(slash + 1), exists ? old.st_mode & 0777 : 0666, &temp, &fd))
    return err;
  if (made) *made = true;
  // The text file writes through its own descriptor; this one stays for what follows.
  TextFile file;
  file.Adopt(dup(fd));
  int err = write(file);
  if (file.IsOpen()) {
    const int close_err = file.Close();
    if (!err) err = close_err;
  }
  if (!err && exists) err = KeepModeAndOwner(fd, old);
  if (!err && fsync(fd) != 0) err = MapErrno(errno, kWriteFault);
  close(fd);
  if (!err) err = PutInPlace(temp, host, exists);
  if (err) {
    unlink(temp.c_str());
    return err;
  }
  SyncFolder(dir);
  return kOk;
}

}  // namespace dos
