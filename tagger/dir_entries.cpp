#include "tagger/dir_entries.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/dos.h"

namespace {

constexpr uint16_t kDirectoryAttr = dos::kDirectory;
// The file pass drops the directory and volume-label bits.
constexpr uint16_t kFilePassMask = 39;

// 1 Jan 1980 0:00, the earliest time a DOS directory search reports.
constexpr uint32_t kNoTime = 0x00210000;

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

// Character code by character code; a prefix is the smaller. Inline: the sort makes millions
// of these on names of a few characters.
inline int CompareBytes(const char* a, size_t an, const char* b, size_t bn) {
  const size_t n = an < bn ? an : bn;
  for (size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return an < bn ? -1 : (an > bn ? 1 : 0);
}

// The first 8 characters of a name part, big-endian and padded with zeros: two such numbers
// compare as the characters do (names hold no zero bytes).
uint64_t PackPart(const char* s, size_t n) {
  uint64_t k = 0;
  for (size_t i = 0; i < 8; ++i) k = k << 8 | (i < n ? static_cast<unsigned char>(s[i]) : 0);
  return k;
}

constexpr size_t kPacked = 8;

// The name and extension parts of an entry, compared in place in the name pool.
struct Parts {
  const char* names;
  static size_t ExtSkip(const DirEntry& a) { return std::min<size_t>(a.stem_len + 1, a.name_len); }
  NameKey Key(const DirEntry& a) const {
    const size_t skip = ExtSkip(a);
    return {PackPart(names + a.name_off, a.stem_len),
            PackPart(names + a.name_off + skip, a.name_len - skip)};
  }
  int Stem(const DirEntry& a, const NameKey& ka, const DirEntry& b, const NameKey& kb) const {
    if (ka.stem != kb.stem) return ka.stem < kb.stem ? -1 : 1;
    if (a.stem_len <= kPacked && b.stem_len <= kPacked) return 0;
    return CompareBytes(names + a.name_off, a.stem_len, names + b.name_off, b.stem_len);
  }
  int Ext(const DirEntry& a, const NameKey& ka, const DirEntry& b, const NameKey& kb) const {
    if (ka.ext != kb.ext) return ka.ext < kb.ext ? -1 : 1;
    const size_t askip = ExtSkip(a), bskip = ExtSkip(b);
    if (a.name_len - askip <= kPacked && b.name_len - bskip <= kPacked) return 0;
    return CompareBytes(names + a.name_off + askip, a.name_len - askip, names + b.name_off + bskip,
                        b.name_len - bskip);
  }
};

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

int EntryList::ReadEntries() {
  entries_.clear();
  names_.clear();
  dirs_.clear();
  placeholder_ = false;
  const std::vector<std::string> words = Words(mask_);
  // Source 0 is the current directory; a word with its own drive or directory adds its own.
  dirs_.push_back(WithBackslash(dos::CurrentDir()));
  std::vector<uint8_t> word_source(words.size(), 0);
  for (size_t w = 0; w < words.size(); ++w) {
    if (!HasDirectoryPart(words[w]) || dirs_.size() > UINT8_MAX) continue;
    dirs_.push_back(DirectoryPart(dos::FullPath(words[w])));
    word_source[w] = static_cast<uint8_t>(dirs_.size() - 1);
  }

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
    TakeItems(found, base, kDirectoryStatus, 0, plain_directory);
  };
  auto file_pass = [&](uint16_t attrs) {
    for (size_t w = 0; w < words.size(); ++w) {
      dos::SearchList found;
      const int rc = dos::ListFiles(words[w], static_cast<uint8_t>(attrs), &found);
      if (word_source[w] == 0) note(rc);
      const uint32_t base = AdoptNames(found);
      TakeItems(found, base, 0, word_source[w], not_dot);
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
    TakeItems(found, base, kDirectoryStatus, 0, plain_directory);
    TakeItems(found, base, 0, 0, [&](uint8_t attr, std::string_view name) {
      return !(attr & kDirectoryAttr) && name != "." && (every_name || dos::WildMatch(word, name));
    });
  } else {
    directory_pass();
    file_pass(attributes_ & kFilePassMask);
  }

  // Outside a drive's root ".." is always there, so a folder that cannot be read is no dead
  // end.
  const bool at_root = dirs_[0].size() <= 3;
  if (error != 0 && (attributes_ & kDirectoryAttr) && !at_root &&
      (entries_.empty() || NameView(1) != "..")) {
    std::vector<DirEntry> up;
    if (Keep(up, "..", kDirectoryAttr, kNoTime, 0, kDirectoryStatus, 0)) {
      try {
        entries_.insert(entries_.begin(), up.begin(), up.end());
      } catch (const std::bad_alloc&) {
      }
      for (size_t k = 0; k < entries_.size(); ++k) entries_[k].index = static_cast<uint32_t>(k + 1);
    }
  }
  if (entries_.empty()) {
    Keep(entries_, kNoFilesName, 0, 0, 0, 0, 0);
    placeholder_ = true;
  }
  sorted_ = sort_key_ == kSortNatural && sort_order_ == kAscending;
  return error;
}

template <typename Greater, typename Exchange>
void EntryList::ShellSort(Greater greater, Exchange exchange) {
  // Halving gaps; a walk is repeated with the same gap as long as it exchanges.
  const size_t count = entries_.size();
  for (size_t gap = count / 2; gap > 0; gap /= 2) {
    bool exchanged;
    do {
      exchanged = false;
      for (size_t a = 0, b = gap; b < count; ++a, ++b) {
        if (greater(a, b)) {
          exchange(a, b);
          exchanged = true;
        }
      }
    } while (exchanged);
  }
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
  DirEntry* e = entries_.data();
  // Greater(A, B): A's key above B's ascending, B's above A's descending.
  auto by = [&](auto above, auto exchange) {
    if (sort_order_ == kDescending)
      ShellSort([&](size_t a, size_t b) { return above(b, a); }, exchange);
    else
      ShellSort(above, exchange);
  };
  auto swap_entries = [e](size_t a, size_t b) { std::swap(e[a], e[b]); };
  switch (key) {
    case kSortNatural:
      by(
          [e](size_t a, size_t b) {
            return static_cast<int32_t>(e[a].index) > static_cast<int32_t>(e[b].index);
          },
          swap_entries);
      break;
    case kSortName:
    case kSortExtension: {
      // The first 8 characters of both parts as numbers that compare as the characters do;
      // longer parts are compared whole where those tie.
      const Parts p{names_.data()};
      std::vector<NameKey> keys(entries_.size());
      for (size_t i = 0; i < keys.size(); ++i) keys[i] = p.Key(e[i]);
      auto exchange = [e, &keys](size_t a, size_t b) {
        std::swap(e[a], e[b]);
        std::swap(keys[a], keys[b]);
      };
      if (key == kSortName) {
        by(
            [&](size_t a, size_t b) {
              const int c = p.Stem(e[a], keys[a], e[b], keys[b]);
              return c != 0 ? c > 0 : p.Ext(e[a], keys[a], e[b], keys[b]) > 0;
            },
            exchange);
      } else {
        by(
            [&](size_t a, size_t b) {
              const int c = p.Ext(e[a], keys[a], e[b], keys[b]);
              return c != 0 ? c > 0 : p.Stem(e[a], keys[a], e[b], keys[b]) > 0;
            },
            exchange);
      }
      break;
    }
    case kSortSize:
      by([e](size_t a, size_t b) { return e[a].size > e[b].size; }, swap_entries);
      break;
    case kSortTime:
      by(
          [e](size_t a, size_t b) {
            return static_cast<int32_t>(e[a].time) > static_cast<int32_t>(e[b].time);
          },
          swap_entries);
      break;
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
  // "hours 13-23 shown as 1-11, hours 0-12 shown as they are"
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
