// DOS directory search: wildcard match, attribute bits, packed times, sorted results.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos.h"
#include "platform/dos_internal.h"

namespace dos {
namespace internal {

uint8_t Attributes(std::string_view name, const struct stat& st, bool writable) {
  uint8_t attr = S_ISDIR(st.st_mode) ? kDirectory : S_ISREG(st.st_mode) ? kArchive : kSystem;
  if (!name.empty() && name[0] == '.' && name != "." && name != "..") attr |= kHidden;
  // Read-only is a file's bit: a folder the user may not write is still listed and entered.
  if (!writable && !S_ISDIR(st.st_mode)) attr |= kReadOnly;
  return attr;
}

uint32_t PackTime(time_t mtime) {
  struct tm tm {};
  if (!localtime_r(&mtime, &tm) || tm.tm_year < 80) return 0x00210000;  // 1 Jan 1980 0:00
  if (tm.tm_year > 207) return 0xFF9FBF7D;                              // 31 Dec 2107 23:59:58
  const uint32_t date = uint32_t((tm.tm_year - 80) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
  const uint32_t time = uint32_t(tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec / 2);
  return date << 16 | time;
}

int32_t DosSize(const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return 0;
  return st.st_size > INT32_MAX ? INT32_MAX : int32_t(st.st_size);
}

}  // namespace internal

using namespace internal;

namespace {

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// "?" one character, "*" any run, letters without regard to case.
bool Glob(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || Lower(pattern[p]) == Lower(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// Write permission as access(W_OK) decides it, from the mode bits already at hand.
class WriteCheck {
 public:
  WriteCheck(int dir_fd, dev_t dir_dev) : uid_(getuid()), gid_(getgid()), dir_dev_(dir_dev) {
    struct statvfs vfs;
    read_only_fs_ = fstatvfs(dir_fd, &vfs) == 0 && (vfs.f_flag & ST_RDONLY);
    const int n = getgroups(0, nullptr);
    if (n > 0) {
      groups_.resize(size_t(n));
      groups_.resize(size_t(std::max(0, getgroups(n, groups_.data()))));
    }
  }

  bool Writable(const struct stat& st) const {
    if (read_only_fs_ && st.st_dev == dir_dev_) return false;
    if (uid_ == 0) return true;
    if (st.st_uid == uid_) return st.st_mode & S_IWUSR;
    if (st.st_gid == gid_ || std::find(groups_.begin(), groups_.end(), st.st_gid) != groups_.end())
      return st.st_mode & S_IWGRP;
    return st.st_mode & S_IWOTH;
  }

 private:
  uid_t uid_;
  gid_t gid_;
  dev_t dir_dev_;
  bool read_only_fs_ = false;
  std::vector<gid_t> groups_;
};

// One match; its host name and its DOS form live in the search's name pool.
struct Match {
  uint32_t name_off;
  uint16_t name_len;
  uint8_t attr;
  uint8_t rank;  // "." 0, ".." 1, every other name 2
  uint32_t dos_off;
  uint16_t dos_len;
  bool twin;  // another entry has the same upper-case form
  uint32_t time;
  int32_t size;
};

// Counts the upper-case forms of a folder's names by their hashes, to find the names that
// share one.
class FormCounts {
 public:
  explicit FormCounts(size_t expected) : slots_(Capacity(expected)) {}
  void Add(uint64_t hash) {
    Slot& s = Find(hash);
    s.hash = hash | 1;
    if (s.count < 2) ++s.count;
    if (++used_ * 2 > slots_.size()) Grow();
  }
  bool Shared(uint64_t hash) { return Find(hash).count > 1; }

 private:
  struct Slot {
    uint64_t hash = 0;  // 0: empty; stored with its lowest bit set
    uint8_t count = 0;
  };
  static size_t Capacity(size_t n) {
    size_t c = 64;
    while (c < n * 2) c *= 2;
    return c;
  }
  Slot& Find(uint64_t hash) {
    hash |= 1;
    size_t i = hash & (slots_.size() - 1);
    while (slots_[i].hash != 0 && slots_[i].hash != hash) i = (i + 1) & (slots_.size() - 1);
    return slots_[i];
  }
  void Grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    for (const Slot& s : old)
      if (s.hash != 0) Find(s.hash) = s;
  }
  std::vector<Slot> slots_;
  size_t used_ = 0;
};

}  // namespace

bool WildMatch(std::string_view pattern, std::string_view name) {
  if (pattern.empty()) return false;
  if (Glob(pattern, name)) return true;
  // "X.*" also matches X without extension, so "*.*" is every name.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*")
    return Glob(pattern.substr(0, pattern.size() - 2), name);
  // A trailing dot means "no extension": "*." matches the names without a dot.
  if (pattern.back() == '.' && pattern.find_first_not_of('.') != std::string_view::npos)
    return name.find('.') == std::string_view::npos &&
           Glob(pattern.substr(0, pattern.size() - 1), name);
  return false;
}

int ForEachFile(const std::string& pattern, uint8_t attrs,
                const std::function<void(const SearchRec&)>& each) {
  if (pattern.size() > kMaxPath || pattern.find('\0') != std::string::npos) return kPathNotFound;
  const size_t cut = pattern.find_last_of("\\/:");
  const std::string dir = cut == std::string::npos ? "" : pattern.substr(0, cut + 1);
  const std::string_view mask = std::string_view(pattern).substr(dir.size());
  Resolved where;
  if (int err = Resolve(dir, &where)) return err;
  const bool at_root = where.parts.empty();

  const int fd = open(where.host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return MapErrno(errno, kPathNotFound);
  struct stat dir_st;
  if (fstat(fd, &dir_st) != 0) {
    close(fd);
    return kPathNotFound;
  }
  DIR* d = fdopendir(fd);
  if (!d) {
    close(fd);
    return MapErrno(errno, kPathNotFound);
  }
  // A search for the volume label alone finds nothing: there is none.
  const bool label_only = attrs == kVolumeLabel;
  const WriteCheck write_check(fd, dir_st.st_dev);

  std::string pool;
  std::vector<Match> matches;
  FormCounts forms(256);
  while (!label_only && !mask.empty()) {
    errno = 0;
    const dirent* e = readdir(d);
    if (!e) break;
    const std::string_view name = e->d_name;
    const bool dot = name == "." || name == "..";
    if (dot && (at_root || !(attrs & kDirectory))) continue;
    // Names are matched in their DOS form.
    const size_t dos_off = pool.size();
    AppendDosName(name, &pool);
    const std::string_view dos = std::string_view(pool).substr(dos_off);
    if (!WildMatch(mask, dos)) {
      pool.resize(dos_off);
      continue;
    }
    // Every name that matches counts for the twins, listed or not.
    if (!dot) forms.Add(FoldedHash(dos));
    struct stat st;
    // A broken link, a loop or an entry gone since readdir is skipped.
    if ((!dot && name[0] == '.' && !(attrs & kHidden)) || fstatat(fd, e->d_name, &st, 0) != 0) {
      pool.resize(dos_off);
      continue;
    }
    const uint8_t attr = dot ? kDirectory : Attributes(name, st, write_check.Writable(st));
    if (attr & (kHidden | kSystem | kDirectory) & ~attrs) {
      pool.resize(dos_off);
      continue;
    }
    const uint16_t dos_len = uint16_t(dos.size());
    const uint32_t name_off = uint32_t(pool.size());
    pool.append(name);
    matches.push_back(Match{name_off, uint16_t(name.size()), attr,
                            uint8_t(name == "." ? 0
                                    : dot       ? 1
                                                : 2),
                            uint32_t(dos_off), dos_len, false, PackTime(st.st_mtime), DosSize(st)});
  }
  closedir(d);
  if (matches.empty()) return kNoMoreFiles;
  for (Match& m : matches)
    m.twin = m.rank == 2 && forms.Shared(FoldedHash({pool.data() + m.dos_off, m.dos_len}));

  const char* names = pool.data();
  std::sort(matches.begin(), matches.end(), [names](const Match& a, const Match& b) {
    if (a.rank != b.rank) return a.rank < b.rank;
    return std::string_view(names + a.name_off, a.name_len) <
           std::string_view(names + b.name_off, b.name_len);
  });
  SearchRec rec;
  for (const Match& m : matches) {
    rec.name.assign(names + m.dos_off, m.dos_len);
    if (!m.twin)
      for (char& c : rec.name) c = Upper(c);
    rec.attr = m.attr;
    rec.time = m.time;
    rec.size = m.size;
    each(rec);
  }
  return kOk;
}

int FindFiles(const std::string& pattern, uint8_t attrs, std::vector<SearchRec>* out) {
  out->clear();
  return ForEachFile(pattern, attrs, [out](const SearchRec& rec) { out->push_back(rec); });
}

}  // namespace dos
