#include "tagger/dir_entries.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/dos/dos.h"

namespace {

constexpr uint16_t kDirectoryAttr = dos::kDirectory;
// The file pass drops the directory and volume-label bits.
constexpr uint16_t kFilePassMask = 39;

// 1 Jan 1980 0:00, the earliest time a DOS directory search reports.
constexpr uint32_t kNoTime = 0x00210000;
// The fields of an entry that no search found: ".." kept, the placeholder of an empty list.
constexpr uint8_t kNoAttributes = 0;
constexpr uint32_t kZeroTime = 0;  // the placeholder's: no date at all
constexpr int32_t kNoSize = 0;
constexpr uint8_t kNoStatus = 0;          // neither tagged nor a directory
constexpr uint8_t kCurrentDirectory = 0;  // the source of the entries read there

constexpr const char* kMonthNames[12] = {"Jan ", "Feb ", "Mar ", "Apr ", "May ", "Jun ",
                                         "Jul ", "Aug ", "Sep ", "Oct ", "Nov ", "Dec "};

std::vector<std::string> Words(const std::string& mask) {
  std::vector<std::string> words;
  size_t pos = 0;
  while (pos < mask.size()) {
    if (mask[pos] == ' ') {
      ++pos;
      continue;
    }
    const size_t end = std::min(mask.find(' ', pos), mask.size());
    words.push_back(mask.substr(pos, end - pos));
    pos = end;
  }
  return words;
}

bool HasDirectoryPart(std::string_view pattern) {
  return pattern.find_first_of(":\\/") != std::string_view::npos;
}

std::string WithBackslash(std::string dir) {
  if (dir.empty() || (dir.back() != '\\' && dir.back() != ':')) dir += '\\';
  return dir;
}

// Everything up to and including the last "\" or ":".
std::string DirectoryPart(const std::string& path) {
  const size_t cut = path.find_last_of(":\\");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// The sort's key of an entry, built once so that the walks compare small records in one
// array. The name keys hold the first characters of the part sorted on and then of the other
// part, 11 in all (an 8.3 name whole), padded with zeros: as names hold no zero bytes, the
// keys compare as the parts do. A part longer than its room is marked, and where key bytes
// tie such entries are compared whole. The other keys hold their number, biased so that it
// compares as a signed one.
struct OrderKey {
  uint64_t first;   // key bytes 0-7, big-endian
  uint32_t second;  // key bytes 8-10, then the marks
  uint32_t pos;     // the entry's place before the sort
};
constexpr uint32_t kLongPrimary = 1;
constexpr uint32_t kLongSecondary = 2;

OrderKey NumberKey(int32_t value, size_t pos) {
  const uint64_t biased = static_cast<uint32_t>(value) ^ 0x80000000u;
  return {biased << 32, 0, static_cast<uint32_t>(pos)};
}

// A name's part before the first "." and the part after it.
struct NameParts {
  std::string_view stem, ext;
};
NameParts PartsOf(const char* names, const DirEntry& e) {
  const size_t skip = std::min<size_t>(e.stem_len + 1, e.name_len);
  return {{names + e.name_off, e.stem_len}, {names + e.name_off + skip, e.name_len - skip}};
}

// The 8 bytes at `at` as one big-endian number, of which the first `n` are kept.
uint64_t Top(const char* at, size_t n) {
  uint64_t v;
  std::memcpy(&v, at, sizeof v);
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  return n >= sizeof v ? v : v & ~(~uint64_t(0) >> (8 * n));
}

// The room of the primary part in the name key and in the extension key (an 8.3 name's),
// and the bits of the first word below the extension key's primary part.
constexpr size_t kStemRoom = 8;
constexpr size_t kExtRoom = 3;
constexpr int kShiftExtension = 64 - 8 * kExtRoom;
// The name keys read whole words: the name pool must go on this far past a name.
constexpr size_t kKeyReach = 16;

// The name key (stem first) or the extension key of an entry.
OrderKey PartsKey(const char* names, const DirEntry& e, bool stem_first, size_t pos) {
  const NameParts p = PartsOf(names, e);
  const size_t stem = p.stem.size(), ext = p.ext.size();
  const size_t ext_in = std::min(ext, kExtRoom);
  uint64_t first;
  uint32_t second;
  uint32_t marks;
  if (stem_first) {
    first = Top(p.stem.data(), stem);
    second = static_cast<uint32_t>(Top(p.ext.data(), ext_in) >> 32);
    marks = (stem > kStemRoom ? kLongPrimary : 0) | (ext > kExtRoom ? kLongSecondary : 0);
  } else {
    // The extension's 3 characters, then the stem's first 5 and its next 3.
    constexpr size_t kFirstStem = 8 - kExtRoom;
    first = Top(p.ext.data(), ext_in) | Top(p.stem.data(), std::min(stem, kFirstStem)) >> 24;
    second = static_cast<uint32_t>(
        Top(p.stem.data() + kFirstStem, std::max(stem, kFirstStem) - kFirstStem) >> 32);
    second &= 0xFFFFFF00u;
    marks = (ext > kExtRoom ? kLongPrimary : 0) | (stem > kStemRoom ? kLongSecondary : 0);
  }
  return {first, second | marks, static_cast<uint32_t>(pos)};
}

// Compares two keys whose primary bytes tie, with the entries they stand for.
struct TieBreak {
  const char* names;
  const DirEntry* entries;
  bool stem_first;

  // Without marks the key bytes are the parts.
  bool Above(const OrderKey& a, const OrderKey& b) const {
    const uint32_t marks = (a.second | b.second) & 0xFF;
    if (marks != 0) return Marked(a, b, marks);
    return a.first != b.first ? a.first > b.first : a.second > b.second;
  }
  [[gnu::noinline]] bool Marked(const OrderKey& a, const OrderKey& b, uint32_t marks) const {
    if (marks & kLongPrimary) return Whole(a, b);
    if (a.first != b.first) return a.first > b.first;
    if ((a.second >> 8) != (b.second >> 8)) return a.second > b.second;
    if (marks & kLongSecondary) return Whole(a, b);
    return false;
  }
  bool Whole(const OrderKey& a, const OrderKey& b) const {
    const NameParts pa = PartsOf(names, entries[a.pos]), pb = PartsOf(names, entries[b.pos]);
    const int c = stem_first ? pa.stem.compare(pb.stem) : pa.ext.compare(pb.ext);
    if (c != 0) return c > 0;
    return (stem_first ? pa.ext.compare(pb.ext) : pa.stem.compare(pb.stem)) > 0;
  }
};

// One bit per pair of a walk (the pair of entries a and a + gap is bit a): the pairs that
// exchanged.
class PairBits {
 public:
  explicit PairBits(size_t pairs) : words_(pairs / 64 + 1, 0) {}
  void Clear() { std::fill(words_.begin(), words_.end(), 0); }
  void Set(size_t a) { words_[a / 64] |= uint64_t(1) << (a % 64); }
  // Calls each(a) for every bit a set from `from` on, in rising order.
  template <typename Each>
  void ForEachFrom(size_t from, Each each) const {
    for (size_t w = from / 64; w < words_.size(); ++w) {
      uint64_t bits = words_[w];
      if (w == from / 64) bits &= ~uint64_t(0) << (from % 64);
      for (; bits != 0; bits &= bits - 1) each(w * 64 + std::countr_zero(bits));
    }
  }

 private:
  std::vector<uint64_t> words_;
};

// Halving gaps; a walk is repeated with the same gap as long as it exchanges. Key bytes that
// differ within the first 8 - kShift / 8 decide at once.
//
// The pairs a, a + gap, a + 2 gap ... of a walk bubble the largest entry of their chain to
// its end. After a walk, pair a is therefore out of order in the next one only when pair
// a + gap exchanged in the last (else the entry at a + gap was the largest so far). A repeated
// walk compares just those pairs, in the same order: those it passes over would not
// exchange, so the exchanges are the whole walks' ones.
template <int kShift, bool kDescending>
void ShellSort(OrderKey* k, size_t count, const TieBreak& tie) {
  PairBits last(count), now(count);
  auto walk_pair = [&](size_t a, size_t gap) {
    // Greater(A, B): A's key above B's ascending, B's above A's descending.
    const OrderKey& x = kDescending ? k[a + gap] : k[a];
    const OrderKey& y = kDescending ? k[a] : k[a + gap];
    if ((x.first ^ y.first) >> kShift ? x.first > y.first : tie.Above(x, y)) {
      std::swap(k[a], k[a + gap]);
      now.Set(a);
      return true;
    }
    return false;
  };
  for (size_t gap = count / 2; gap > 0; gap /= 2) {
    now.Clear();
    bool exchanged = false;
    for (size_t a = 0; a + gap < count; ++a) exchanged |= walk_pair(a, gap);
    while (exchanged) {
      std::swap(last, now);
      now.Clear();
      exchanged = false;
      last.ForEachFrom(gap, [&](size_t p) { exchanged |= walk_pair(p - gap, gap); });
    }
  }
}

}  // namespace

EntryList EntryList::EmptyLike() const {
  EntryList list;
  list.mask_ = mask_;
  list.attributes_ = attributes_;
  list.sort_key_ = sort_key_;
  list.sort_order_ = sort_order_;
  return list;
}

void EntryList::SetMask(const std::string& mask) {
  mask_ = mask.empty() ? "*.*" : mask;
}

std::string_view EntryList::NameView(int32_t i) const {
  const DirEntry& e = At(i);
  return std::string_view(names_).substr(e.name_off, e.name_len);
}

std::string EntryList::EntryPath(int32_t i) const {
  const uint8_t source = At(i).source;
  return (source < dirs_.size() ? dirs_[source] : std::string()) + EntryName(i);
}

void EntryList::TagAll(bool on) {
  for (DirEntry& e : entries_) e.status = on ? (e.status | kTagged) : (e.status & ~kTagged);
}

bool EntryList::Keep(std::vector<DirEntry>& into, std::string_view name, uint8_t attr,
                     uint32_t time, int32_t size, uint8_t status, uint8_t source) {
  // An entry that finds no memory is left out; the search goes on.
  try {
    DirEntry e;
    e.name_off = static_cast<uint32_t>(names_.size());
    e.name_len = static_cast<uint16_t>(std::min<size_t>(name.size(), UINT16_MAX));
    e.stem_len = static_cast<uint16_t>(std::min<size_t>(name.find('.'), e.name_len));
    e.time = time;
    e.size = size;
    e.index = static_cast<uint32_t>(into.size() + 1);
    e.attr = attr;
    e.status = status;
    e.source = source;
    names_.append(name.substr(0, e.name_len));
    into.push_back(e);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

uint32_t EntryList::AdoptNames(dos::SearchList& found) {
  // The first search's names are taken over whole: a large folder's are not copied.
  if (names_.empty()) {
    names_ = std::move(found.names);
    return 0;
  }
  const auto base = static_cast<uint32_t>(names_.size());
  try {
    names_.append(found.names);
  } catch (const std::bad_alloc&) {
    found.items.clear();  // no memory for the names: the entries are left out
  }
  return base;
}

template <typename Accept>
void EntryList::TakeItems(const dos::SearchList& found, uint32_t base, uint8_t status,
                          uint8_t source, Accept accept) {
  // An entry that finds no memory is left out; the search goes on.
  try {
    entries_.reserve(entries_.size() + found.items.size());
  } catch (const std::bad_alloc&) {
  }
  for (const dos::SearchList::Item& item : found.items) {
    const std::string_view name =
        std::string_view(names_).substr(base + item.name_off, item.name_len);
    if (!accept(item.attr, name)) continue;
    DirEntry e;
    e.name_off = base + item.name_off;
    e.name_len = item.name_len;
    e.stem_len = static_cast<uint16_t>(std::min<size_t>(name.find('.'), e.name_len));
    e.time = item.time;
    e.size = item.size;
    e.index = static_cast<uint32_t>(entries_.size() + 1);
    e.attr = item.attr;
    e.status = status;
    e.source = source;
    try {
      entries_.push_back(e);
    } catch (const std::bad_alloc&) {
    }
  }
}

std::vector<uint8_t> EntryList::AddSources(const std::vector<std::string>& words) {
  // Source 0 is the current directory; a word with its own drive or directory adds its own.
  dirs_.push_back(WithBackslash(dos::CurrentDir()));
  std::vector<uint8_t> word_source(words.size(), kCurrentDirectory);
  for (size_t w = 0; w < words.size(); ++w) {
    if (!HasDirectoryPart(words[w]) || dirs_.size() > UINT8_MAX) continue;
    dirs_.push_back(DirectoryPart(dos::FullPath(words[w])));
    word_source[w] = static_cast<uint8_t>(dirs_.size() - 1);
  }
  return word_source;
}

int EntryList::Search(const std::vector<std::string>& words,
                      const std::vector<uint8_t>& word_source) {
  // Only the searches in the current directory report their trouble: a word with its own
  // directory that does not exist simply finds nothing.
  int error = 0;
  auto note = [&error](int rc) {
    if (rc != dos::kOk && rc != dos::kNoMoreFiles && error == 0) error = rc;
  };
  auto plain_directory = [](uint8_t attr, std::string_view name) {
    return attr == kDirectoryAttr && name != ".";
  };
  auto not_dot = [](uint8_t, std::string_view name) { return name != "."; };
  auto directory_pass = [&] {
    dos::SearchList found;
    note(dos::ListFiles("*.*", kDirectoryAttr, &found));
    const uint32_t base = AdoptNames(found);
    TakeItems(found, base, kDirectoryStatus, kCurrentDirectory, plain_directory);
  };
  auto file_pass = [&](uint16_t attrs) {
    for (size_t w = 0; w < words.size(); ++w) {
      dos::SearchList found;
      const int rc = dos::ListFiles(words[w], static_cast<uint8_t>(attrs), &found);
      if (word_source[w] == kCurrentDirectory) note(rc);
      const uint32_t base = AdoptNames(found);
      TakeItems(found, base, kNoStatus, word_source[w], not_dot);
    }
  };

  if ((attributes_ & kDirectoryAttr) == 0) {
    file_pass(attributes_);
  } else if (attributes_ == kDirectoryAttr) {
    directory_pass();
  } else if (words.size() == 1 && !HasDirectoryPart(words[0])) {
    // One pattern in the current directory: a single search serves the directory pass and
    // the file pass. The directories found go first, as the two passes would list them.
    const uint16_t file_attrs = attributes_ & kFilePassMask;
    const std::string& word = words[0];
    const bool every_name = word == "*.*";
    dos::SearchList found;
    note(dos::ListFiles("*.*", static_cast<uint8_t>(kDirectoryAttr | file_attrs), &found));
    const uint32_t base = AdoptNames(found);
    TakeItems(found, base, kDirectoryStatus, kCurrentDirectory, plain_directory);
    TakeItems(found, base, kNoStatus, kCurrentDirectory, [&](uint8_t attr, std::string_view name) {
      return !(attr & kDirectoryAttr) && name != "." && (every_name || dos::WildMatch(word, name));
    });
  } else {
    directory_pass();
    file_pass(attributes_ & kFilePassMask);
  }
  return error;
}

void EntryList::KeepWayUp() {
  // Outside a drive's root ".." is always there, so a folder that cannot be read is no dead
  // end.
  const bool at_root = dirs_[0].size() <= 3;
  if (!(attributes_ & kDirectoryAttr) || at_root || (!entries_.empty() && NameView(1) == ".."))
    return;
  std::vector<DirEntry> up;
  if (!Keep(up, "..", kDirectoryAttr, kNoTime, kNoSize, kDirectoryStatus, kCurrentDirectory))
    return;
  try {
    entries_.insert(entries_.begin(), up.begin(), up.end());
  } catch (const std::bad_alloc&) {
  }
  for (size_t k = 0; k < entries_.size(); ++k) entries_[k].index = static_cast<uint32_t>(k + 1);
}

int EntryList::ReadEntries() {
  entries_.clear();
  names_.clear();
  dirs_.clear();
  placeholder_ = false;
  const std::vector<std::string> words = Words(mask_);
  const std::vector<uint8_t> word_source = AddSources(words);
  const int error = Search(words, word_source);
  if (error != 0) KeepWayUp();
  if (entries_.empty()) {
    Keep(entries_, kNoFilesName, kNoAttributes, kZeroTime, kNoSize, kNoStatus, kCurrentDirectory);
    placeholder_ = true;
  }
  sorted_ = sort_key_ == kSortNatural && sort_order_ == kAscending;
  return error;
}

void EntryList::Sort(int key, int order) {
  if (key == sort_key_ && order == sort_order_ && sorted_) return;
  if (entries_.size() < 2) {
    sorted_ = true;
    return;
  }
  if (key < kSortNatural || key > kSortTime) return;
  sort_key_ = key;
  sort_order_ = order;
  const size_t count = entries_.size();
  DirEntry* e = entries_.data();
  const bool by_name = key == kSortName || key == kSortExtension;
  const size_t pool_size = names_.size();
  if (by_name) names_.append(kKeyReach, '\0');
  const char* names = names_.data();
  std::vector<OrderKey> keys(count);
  for (size_t i = 0; i < count; ++i) {
    if (by_name) {
      keys[i] = PartsKey(names, e[i], key == kSortName, i);
    } else {
      keys[i] = NumberKey(key == kSortNatural ? static_cast<int32_t>(e[i].index)
                          : key == kSortSize  ? e[i].size
                                              : static_cast<int32_t>(e[i].time),
                          i);
    }
  }
  names_.resize(pool_size);
  const TieBreak tie{names, e, key == kSortName};
  OrderKey* k = keys.data();
  const bool descending = sort_order_ == kDescending;
  if (key == kSortExtension && descending)
    ShellSort<kShiftExtension, true>(k, count, tie);
  else if (key == kSortExtension)
    ShellSort<kShiftExtension, false>(k, count, tie);
  else if (descending)
    ShellSort<0, true>(k, count, tie);
  else
    ShellSort<0, false>(k, count, tie);

  // The entries to their new places, one cycle of the permutation at a time: place j takes
  // the entry that was at keys[j].pos.
  for (size_t i = 0; i < count; ++i) {
    if (k[i].pos == i) continue;
    const DirEntry held = e[i];
    size_t j = i;
    for (;;) {
      const size_t from = k[j].pos;
      k[j].pos = static_cast<uint32_t>(j);
      if (from == i) {
        e[j] = held;
        break;
      }
      e[j] = e[from];
      j = from;
    }
  }
  sorted_ = true;
}

std::string EntryList::FormatEntry(int32_t i, int width) const {
  if (IsPlaceholder(i)) return "No matching files found";
  const DirEntry& e = At(i);
  return ::FormatEntry(NameView(i), e.attr, e.time, e.size, width);
}

std::string FormatEntry(std::string_view name, uint8_t attr, uint32_t time, int32_t size,
                        int width) {
  // The name takes 12 characters, a longer one as many as the line has room for.
  constexpr int kNameWidth = 12;
  const int field = std::max(
      kNameWidth, std::min(static_cast<int>(name.size()), width - (kDetailsWidth - kNameWidth)));
  std::string out;
  out.reserve(field + kDetailsWidth - kNameWidth);
  out.append(name.substr(0, field));
  if (static_cast<int>(name.size()) > field) out.back() = kCutMark;
  out.resize(field, ' ');
  char number[16];
  size_t digits = 5;
  if (attr & dos::kDirectory) {
    std::memcpy(number, "<DIR>", digits);
  } else {
    digits = static_cast<size_t>(std::to_chars(number, number + sizeof number, size).ptr - number);
  }
  digits = std::min<size_t>(digits, 8);  // a longer number keeps its first 8 digits
  out.append(8 - digits, ' ');
  out.append(number, digits);
  out += ' ';
  const unsigned date = time >> 16;
  const unsigned month = (date >> 5) & 0x0F;
  if (month >= 1 && month <= 12) out += kMonthNames[month - 1];
  const unsigned hour = (time >> 11) & 0x1F;
  const unsigned minute = (time >> 5) & 0x3F;
  // Hours 13-23 are shown as 1-11, hours 0-12 as they are.
  const bool pm = hour >= 13 && hour <= 23;
  const unsigned day = date & 0x1F, year = (date >> 9) + 1980, shown_hour = pm ? hour - 12 : hour;
  // "DD,YYYY HH:MMx ": every field below 100 but the year, which has four digits.
  const char text[] = {static_cast<char>('0' + day / 10),
                       static_cast<char>('0' + day % 10),
                       ',',
                       static_cast<char>('0' + year / 1000),
                       static_cast<char>('0' + year / 100 % 10),
                       static_cast<char>('0' + year / 10 % 10),
                       static_cast<char>('0' + year % 10),
                       ' ',
                       shown_hour < 10 ? ' ' : static_cast<char>('0' + shown_hour / 10),
                       static_cast<char>('0' + shown_hour % 10),
                       ':',
                       static_cast<char>('0' + minute / 10),
                       static_cast<char>('0' + minute % 10),
                       pm ? 'p' : 'a',
                       ' ',
                       (attr & dos::kReadOnly) ? 'R' : ' ',
                       (attr & dos::kHidden) ? 'H' : ' ',
                       (attr & dos::kSystem) ? 'S' : ' ',
                       (attr & dos::kArchive) ? 'A' : ' '};
  out.append(text, sizeof text);
  return out;
}
