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
#include <cstring>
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
  // Local time is worked out once per quarter of an hour: offsets from UTC and their changes
  // fall on quarter hours, and the files of a folder often share one.
  constexpr time_t kQuarter = 15 * 60;
  static time_t cached_quarter = -1;
  static struct tm cached {};
  static bool cached_ok = false;
  const time_t quarter = mtime - ((mtime % kQuarter) + kQuarter) % kQuarter;
  if (quarter != cached_quarter) {
    cached_quarter = quarter;
    cached_ok = localtime_r(&quarter, &cached) != nullptr;
  }
  struct tm tm = cached;
  const int into = static_cast<int>(mtime - quarter);
  tm.tm_min += into / 60;
  tm.tm_sec += into % 60;
  if (!cached_ok || tm.tm_year < 80) return 0x00210000;  // 1 Jan 1980 0:00
  if (tm.tm_year > 207) return 0xFF9FBF7D;               // 31 Dec 2107 23:59:58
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

// The DOS form of a host name: the name itself when it is ASCII, else converted into
// `scratch`.
std::string_view DosView(std::string_view host, std::string* scratch) {
  for (char c : host) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      scratch->clear();
      AppendDosName(host, scratch);
      return *scratch;
    }
  }
  return host;
}

// Counts the upper-case forms of a folder's names by their hashes, to find the names that
// share one: open addressing, the hash stored with bit 0 set, bit 1 once seen twice.
class FormCounts {
 public:
  explicit FormCounts(size_t n) {
    size_t size = 64;
    while (size < n * 2) size *= 2;
    slots_.assign(size, 0);
  }
  void Add(uint64_t hash) {
    uint64_t& s = Find(hash);
    s = s == 0 ? Key(hash) : s | 2;
  }
  bool Shared(uint64_t hash) { return Find(hash) & 2; }

 private:
  static uint64_t Key(uint64_t hash) { return (hash & ~uint64_t(3)) | 1; }
  uint64_t& Find(uint64_t hash) {
    const uint64_t key = Key(hash);
    size_t i = (hash >> 2) & (slots_.size() - 1);
    while (slots_[i] != 0 && (slots_[i] | 2) != (key | 2)) i = (i + 1) & (slots_.size() - 1);
    return slots_[i];
  }
  std::vector<uint64_t> slots_;
};

bool HasSmallLetter(std::string_view s) {
  for (char c : s)
    if (c >= 'a' && c <= 'z') return true;
  return false;
}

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

int ListFiles(const std::string& pattern, uint8_t attrs, SearchList* out) {
  out->names.clear();
  out->items.clear();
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

  // The folder's size hints at its number of entries (about 16 bytes or more each), so the
  // lists are not grown by doubling while it is read.
  const size_t hint = std::min<size_t>(size_t(dir_st.st_size) / 16, size_t(1) << 20);
  std::string& pool = out->names;
  std::vector<SearchList::Item>& items = out->items;
  pool.reserve(hint * 10);
  items.reserve(hint);
  std::vector<uint64_t> unlisted;  // upper-case forms of the names that match but are not listed
  const bool every_name = mask == "*.*" || mask == "*";
  std::string scratch;
  while (!label_only && !mask.empty()) {
    errno = 0;
    const dirent* e = readdir(d);
    if (!e) break;
    const std::string_view name = e->d_name;
    const bool dot = name == "." || name == "..";
    if (dot && (at_root || !(attrs & kDirectory))) continue;
    // Names are matched in their DOS form.
    const std::string_view dos = DosView(name, &scratch);
    if (!every_name && !WildMatch(mask, dos)) continue;
    struct stat st;
    uint8_t attr = kDirectory;
    // A broken link, a loop or an entry gone since readdir is skipped.
    bool listed =
        (dot || name[0] != '.' || (attrs & kHidden)) && fstatat(fd, e->d_name, &st, 0) == 0;
    if (listed && !dot) {
      attr = Attributes(name, st, write_check.Writable(st));
      listed = !(attr & (kHidden | kSystem | kDirectory) & ~attrs);
    }
    if (!listed) {
      if (!dot) unlisted.push_back(FoldedHash(dos));
      continue;
    }
    items.push_back(
        {uint32_t(pool.size()), uint16_t(name.size()), attr, PackTime(st.st_mtime), DosSize(st)});
    pool.append(name);
  }
  closedir(d);
  if (items.empty()) return kNoMoreFiles;

  // "." and ".." first, then the host names in byte order. The first 8 bytes of two names are
  // compared as one number (the pool is padded so that they can always be read).
  const size_t pool_size = pool.size();
  pool.append(sizeof(uint64_t), '\0');
  const char* names = pool.data();
  auto rank = [names](const SearchList::Item& m) {
    if (m.name_len > 2 || names[m.name_off] != '.') return 2;
    return m.name_len == 1 ? 0 : names[m.name_off + 1] == '.' ? 1 : 2;
  };
  auto head = [names](const SearchList::Item& m) {
    uint64_t v;
    std::memcpy(&v, names + m.name_off, sizeof v);
    v = __builtin_bswap64(v);
    return m.name_len >= sizeof v ? v : v & ~(~uint64_t(0) >> (8 * m.name_len));
  };
  std::sort(items.begin(), items.end(), [&](const SearchList::Item& a, const SearchList::Item& b) {
    const int ra = rank(a), rb = rank(b);
    if (ra != rb) return ra < rb;
    const uint64_t ha = head(a), hb = head(b);
    if (ha != hb) return ha < hb;
    return std::string_view(names + a.name_off, a.name_len) <
           std::string_view(names + b.name_off, b.name_len);
  });
  pool.resize(pool_size);

  // Case twins: the upper-case forms of every name that matched, listed or not.
  FormCounts forms(items.size() + unlisted.size());
  for (const uint64_t h : unlisted) forms.Add(h);
  std::vector<uint64_t>().swap(unlisted);
  for (const SearchList::Item& m : items)
    if (rank(m) == 2) forms.Add(FoldedHash(DosView({names + m.name_off, m.name_len}, &scratch)));

  // Each host name becomes its reported name in place: the DOS form is never longer.
  for (SearchList::Item& m : items) {
    char* at = pool.data() + m.name_off;
    const std::string_view dos = DosView({at, m.name_len}, &scratch);
    const bool twin = rank(m) == 2 && HasSmallLetter(dos) && forms.Shared(FoldedHash(dos));
    if (dos.data() != at) std::copy(dos.begin(), dos.end(), at);
    m.name_len = uint16_t(dos.size());
    if (!twin)
      for (size_t i = 0; i < dos.size(); ++i) at[i] = Upper(at[i]);
  }
  return kOk;
}

int ForEachFile(const std::string& pattern, uint8_t attrs,
                const std::function<void(const SearchRec&)>& each) {
  SearchList list;
  if (int err = ListFiles(pattern, attrs, &list)) return err;
  SearchRec rec;
  for (const SearchList::Item& item : list.items) {
    rec.name = list.Name(item);
    rec.attr = item.attr;
    rec.time = item.time;
    rec.size = item.size;
    each(rec);
  }
  return kOk;
}

int FindFiles(const std::string& pattern, uint8_t attrs, std::vector<SearchRec>* out) {
  out->clear();
  return ForEachFile(pattern, attrs, [out](const SearchRec& rec) { out->push_back(rec); });
}

}  // namespace dos
