// DOS directory search: wildcard match, attribute bits, packed times, sorted results.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_internal.h"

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
  // `room` is memory to use for the table, so that pages already touched serve again.
  FormCounts(size_t n, std::vector<uint64_t> room) : slots_(std::move(room)) {
    slots_.assign(Slots(n), 0);
  }
  // The table's size for n forms.
  static size_t Slots(size_t n) {
    size_t size = 64;
    while (size < n * 2) size *= 2;
    return size;
  }
  void Add(uint64_t hash) {
    uint64_t& s = Find(hash);
    s = s == 0 ? Key(hash) : s | 2;
  }
  bool Shared(uint64_t hash) { return Find(hash) & 2; }
  // Asks for the slot where the search for `hash` starts to be fetched into the cache.
  void Prefetch(uint64_t hash) const { __builtin_prefetch(&slots_[Home(hash)]); }

 private:
  static uint64_t Key(uint64_t hash) { return (hash & ~uint64_t(3)) | 1; }
  size_t Home(uint64_t hash) const { return (hash >> 2) & (slots_.size() - 1); }
  uint64_t& Find(uint64_t hash) {
    const uint64_t key = Key(hash);
    size_t i = Home(hash);
    while (slots_[i] != 0 && (slots_[i] | 2) != (key | 2)) i = (i + 1) & (slots_.size() - 1);
    return slots_[i];
  }
  std::vector<uint64_t> slots_;
};

// Calls use(i, hash) for every i in [begin, end) that hash_of(i, &hash) picks, some picks
// after its hash was worked out: the table is far larger than the cache, and the slot each
// call needs is fetched meanwhile.
template <typename HashOf, typename Use>
void WithPrefetch(const FormCounts& forms, size_t begin, size_t end, HashOf hash_of, Use use) {
  constexpr size_t kAhead = 16;
  std::pair<size_t, uint64_t> queue[kAhead];
  size_t queued = 0, done = 0;
  for (size_t i = begin; i < end; ++i) {
    uint64_t hash;
    if (!hash_of(i, &hash)) continue;
    forms.Prefetch(hash);
    if (queued - done == kAhead) {
      const auto& [at, h] = queue[done++ % kAhead];
      use(at, h);
    }
    queue[queued++ % kAhead] = {i, hash};
  }
  while (done < queued) {
    const auto& [at, h] = queue[done++ % kAhead];
    use(at, h);
  }
}

bool HasSmallLetter(std::string_view s) {
  bool small = false;  // no early way out: names mix their cases unforeseeably
  for (char c : s) small |= static_cast<unsigned char>(c - 'a') < 26;
  return small;
}

// A name's first 8 bytes as one big-endian number, zeros past its end: two such numbers
// compare as the names' first 8 bytes do. `at` may be read 8 bytes on.
uint64_t Head(const char* at, size_t len) {
  uint64_t v;
  std::memcpy(&v, at, sizeof v);
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  return len >= sizeof v ? v : v & ~(~uint64_t(0) >> (8 * len));
}

// Heads with the places of their items.
struct HeadOrder {
  uint64_t* heads;
  uint32_t* order;
};

// Sorts the n `order` entries on their `heads`, least significant byte first; each pass keeps
// the order of equal bytes, so the whole is stable. A byte that every head shares takes no
// pass. Both arrays have room for 2n entries, the second n for moving them; returns which
// half holds the result.
HeadOrder RadixSort(HeadOrder from, size_t n) {
  constexpr int kBytes = sizeof(uint64_t);
  std::vector<uint32_t> counts(kBytes * 256, 0);
  for (size_t i = 0; i < n; ++i)
    for (int b = 0; b < kBytes; ++b) ++counts[b * 256 + ((from.heads[i] >> (8 * b)) & 0xFF)];
  HeadOrder to{from.heads + n, from.order + n};
  for (int b = 0; b < kBytes; ++b) {
    uint32_t* count = counts.data() + b * 256;
    if (count[(from.heads[0] >> (8 * b)) & 0xFF] == n) continue;
    uint32_t at = 0;
    for (int d = 0; d < 256; ++d) at += std::exchange(count[d], at);
    for (size_t i = 0; i < n; ++i) {
      const uint64_t h = from.heads[i];
      const uint32_t place = count[(h >> (8 * b)) & 0xFF]++;
      to.heads[place] = h;
      to.order[place] = from.order[i];
    }
    std::swap(from, to);
  }
  return from;
}

// Puts `items` in the byte order of their names, "." and ".." first; returns how many of
// those two there are. Each name's first 8 bytes are sorted on as one number and names that
// share them are compared whole. `words` is scratch room, left for the caller to use again.
size_t PutInHostOrder(std::string& pool, std::vector<SearchList::Item>* items,
                      std::vector<uint64_t>* words) {
  const size_t n = items->size();
  const size_t pool_size = pool.size();
  pool.append(sizeof(uint64_t), '\0');  // so that a name's first 8 bytes can always be read
  const char* names = pool.data();
  words->resize(2 * n);
  std::vector<uint32_t> places(2 * n);
  size_t dots = 0;
  for (size_t i = 0; i < n; ++i) {
    const SearchList::Item& m = (*items)[i];
    const std::string_view name(names + m.name_off, m.name_len);
    const bool dot = name == "." || name == "..";
    dots += dot;
    (*words)[i] = dot ? name.size() - 1 : Head(name.data(), name.size());  // no name starts with 0
    places[i] = uint32_t(i);
  }
  const HeadOrder sorted = RadixSort({words->data(), places.data()}, n);
  uint32_t* order = sorted.order;
  auto name_of = [&](uint32_t i) {
    return std::string_view(names + (*items)[i].name_off, (*items)[i].name_len);
  };
  for (size_t i = 0; i < n;) {
    size_t end = i + 1;
    while (end < n && sorted.heads[end] == sorted.heads[i]) ++end;
    if (end - i > 1)
      std::sort(order + i, order + end,
                [&](uint32_t a, uint32_t b) { return name_of(a) < name_of(b); });
    i = end;
  }
  pool.resize(pool_size);

  // The items to their places, one cycle of the permutation at a time: place j takes the
  // item that was at order[j].
  SearchList::Item* m = items->data();
  for (size_t i = 0; i < n; ++i) {
    if (order[i] == i) continue;
    const SearchList::Item held = m[i];
    size_t j = i;
    for (;;) {
      const size_t from = order[j];
      order[j] = uint32_t(j);
      if (from == i) {
        m[j] = held;
        break;
      }
      m[j] = m[from];
      j = from;
    }
  }
  return dots;
}

// What reading a folder found besides the entries listed.
struct FolderRead {
  std::vector<uint64_t> unlisted;  // upper-case forms of the names that match but are not listed
  bool any_high = false;           // a name with bytes above 127 read
};

// Reads the entries of the folder `where` whose DOS names match `mask` and whose attributes
// `attrs` allows into `out`, unsorted and under their host names.
int ReadMatches(const Resolved& where, std::string_view mask, uint8_t attrs, SearchList* out,
                FolderRead* read) {
  const bool at_root = where.parts.empty();
  DIR* d = opendir(where.host.c_str());
  if (!d) return MapErrno(errno, kPathNotFound);
  const int fd = dirfd(d);
  struct stat dir_st;
  if (fstat(fd, &dir_st) != 0) {
    closedir(d);
    return kPathNotFound;
  }
  // A search for the volume label alone finds nothing: there is none.
  const bool label_only = attrs == kVolumeLabel;
  // Made at the first entry that needs it: a search that matches nothing asks no more.
  std::optional<WriteCheck> write_check;

  // The folder's size hints at its number of entries (about 16 bytes or more each), so the
  // lists are not grown by doubling while it is read.
  const size_t hint = std::min<size_t>(size_t(dir_st.st_size) / 16, size_t(1) << 20);
  std::string& pool = out->names;
  std::vector<SearchList::Item>& items = out->items;
  pool.reserve(hint * 10);
  items.reserve(hint);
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
    read->any_high |= dos.data() != name.data();
    if (!every_name && !WildMatch(mask, dos)) continue;
    struct stat st;
    uint8_t attr = kDirectory;
    // A broken link, a loop or an entry gone since readdir is skipped.
    bool listed =
        (dot || name[0] != '.' || (attrs & kHidden)) && fstatat(fd, e->d_name, &st, 0) == 0;
    if (listed && !dot) {
      if (!write_check) write_check.emplace(fd, dir_st.st_dev);
      attr = Attributes(name, st, write_check->Writable(st));
      listed = !(attr & (kHidden | kSystem | kDirectory) & ~attrs);
    }
    if (!listed) {
      if (!dot) read->unlisted.push_back(FoldedHash(dos));
      continue;
    }
    items.push_back(
        {uint32_t(pool.size()), uint16_t(name.size()), attr, PackTime(st.st_mtime), DosSize(st)});
    pool.append(name);
  }
  closedir(d);
  return kOk;
}

// Puts the entries of `out` in the byte order of their host names, "." and ".." first, then
// turns each name into its DOS form in place (it is never longer); returns how many of "."
// and ".." lead. `words` is the sort's scratch room, left for the caller.
size_t SortIntoDosNames(SearchList* out, bool any_high, std::vector<uint64_t>* words) {
  std::string& pool = out->names;
  const size_t dots = PutInHostOrder(pool, &out->items, words);
  if (!any_high) return dots;
  std::string scratch;
  for (SearchList::Item& m : out->items) {
    char* at = pool.data() + m.name_off;
    const std::string_view dos = DosView({at, m.name_len}, &scratch);
    if (dos.data() != at) std::copy(dos.begin(), dos.end(), at);
    m.name_len = uint16_t(dos.size());
  }
  return dots;
}

// Case twins: from the upper-case forms of every name that matched, listed (after the `dots`
// leading entries) or `unlisted`, each listed name with small letters whose form no other
// name shares is upper-cased in place. `words` is room for the table of forms.
void UpCaseUnsharedNames(SearchList* out, size_t dots, std::vector<uint64_t> unlisted,
                         std::vector<uint64_t> words) {
  std::string& pool = out->names;
  std::vector<SearchList::Item>& items = out->items;
  auto name_at = [&](size_t i) {
    return std::string_view(pool.data() + items[i].name_off, items[i].name_len);
  };
  FormCounts forms(items.size() + unlisted.size(), std::move(words));
  auto add = [&forms](size_t, uint64_t hash) { forms.Add(hash); };
  WithPrefetch(
      forms, 0, unlisted.size(),
      [&](size_t i, uint64_t* hash) {
        *hash = unlisted[i];
        return true;
      },
      add);
  std::vector<uint64_t>().swap(unlisted);
  WithPrefetch(
      forms, dots, items.size(),
      [&](size_t i, uint64_t* hash) {
        *hash = FoldedHash(name_at(i));
        return true;
      },
      add);
  WithPrefetch(
      forms, dots, items.size(),
      [&](size_t i, uint64_t* hash) {
        if (!HasSmallLetter(name_at(i))) return false;
        *hash = FoldedHash(name_at(i));
        return true;
      },
      [&](size_t i, uint64_t hash) {
        if (forms.Shared(hash)) return;
        char* at = pool.data() + items[i].name_off;
        for (size_t k = 0; k < items[i].name_len; ++k) at[k] = Upper(at[k]);
      });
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
  FolderRead read;
  if (int err = ReadMatches(where, mask, attrs, out, &read)) return err;
  if (out->items.empty()) return kNoMoreFiles;
  // The sort's scratch room serves the twin table afterwards.
  std::vector<uint64_t> words;
  words.reserve(
      std::max(2 * out->items.size(), FormCounts::Slots(out->items.size() + read.unlisted.size())));
  const size_t dots = SortIntoDosNames(out, read.any_high, &words);
  UpCaseUnsharedNames(out, dots, std::move(read.unlisted), std::move(words));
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
