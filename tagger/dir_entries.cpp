#include "tagger/dir_entries.h"

#include <algorithm>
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

int CompareBytes(const char* a, size_t an, const char* b, size_t bn) {
  const int c = std::memcmp(a, b, std::min(an, bn));
  if (c != 0) return c;
  return an < bn ? -1 : (an > bn ? 1 : 0);
}

// The name and extension parts of an entry, compared in place in the name pool.
struct Parts {
  const char* names;
  int Stem(const DirEntry& a, const DirEntry& b) const {
    return CompareBytes(names + a.name_off, a.stem_len, names + b.name_off, b.stem_len);
  }
  int Ext(const DirEntry& a, const DirEntry& b) const {
    const size_t askip = std::min<size_t>(a.stem_len + 1, a.name_len);
    const size_t bskip = std::min<size_t>(b.stem_len + 1, b.name_len);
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
  auto keep_directory = [this](const dos::SearchRec& r) {
    if (r.attr == kDirectoryAttr && r.name != ".")
      Keep(entries_, r.name, r.attr, r.time, r.size, kDirectoryStatus, 0);
  };
  auto file_pass = [&](uint16_t attrs) {
    for (size_t w = 0; w < words.size(); ++w) {
      const uint8_t source = word_source[w];
      const int rc =
          dos::ForEachFile(words[w], static_cast<uint8_t>(attrs), [&](const dos::SearchRec& r) {
            if (r.name != ".") Keep(entries_, r.name, r.attr, r.time, r.size, 0, source);
          });
      if (source == 0) note(rc);
    }
  };

  if ((attributes_ & kDirectoryAttr) == 0) {
    file_pass(attributes_);
  } else if (attributes_ == kDirectoryAttr) {
    note(dos::ForEachFile("*.*", kDirectoryAttr, keep_directory));
  } else if (words.size() == 1 && !HasDirectoryPart(words[0])) {
    // One pattern in the current directory: a single search serves the directory pass and
    // the file pass. The directories found go first, as the two passes would list them.
    const uint16_t file_attrs = attributes_ & kFilePassMask;
    const std::string& word = words[0];
    const bool every_name = word == "*.*";
    std::vector<DirEntry> directories;
    note(dos::ForEachFile(
        "*.*", static_cast<uint8_t>(kDirectoryAttr | file_attrs), [&](const dos::SearchRec& r) {
          if (r.attr & kDirectoryAttr) {
            if (r.attr == kDirectoryAttr && r.name != ".")
              Keep(directories, r.name, r.attr, r.time, r.size, kDirectoryStatus, 0);
          } else if (r.name != "." && (every_name || dos::WildMatch(word, r.name))) {
            Keep(entries_, r.name, r.attr, r.time, r.size, 0, 0);
          }
        }));
    try {
      entries_.insert(entries_.begin(), directories.begin(), directories.end());
    } catch (const std::bad_alloc&) {
    }
    for (size_t k = 0; k < entries_.size(); ++k) entries_[k].index = static_cast<uint32_t>(k + 1);
  } else {
    note(dos::ForEachFile("*.*", kDirectoryAttr, keep_directory));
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

template <typename Greater>
void EntryList::ShellSort(Greater greater) {
  // Halving gaps; a walk is repeated with the same gap as long as it exchanges.
  const size_t count = entries_.size();
  DirEntry* e = entries_.data();
  for (size_t gap = count / 2; gap > 0; gap /= 2) {
    bool exchanged;
    do {
      exchanged = false;
      for (size_t a = 0, b = gap; b < count; ++a, ++b) {
        if (greater(e[a], e[b])) {
          std::swap(e[a], e[b]);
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
  const Parts p{names_.data()};
  // Greater(A, B): A's key above B's ascending, B's above A's descending.
  auto by = [this](auto above) {
    if (sort_order_ == kDescending)
      ShellSort([&](const DirEntry& a, const DirEntry& b) { return above(b, a); });
    else
      ShellSort(above);
  };
  switch (key) {
    case kSortNatural:
      by([](const DirEntry& a, const DirEntry& b) {
        return static_cast<int32_t>(a.index) > static_cast<int32_t>(b.index);
      });
      break;
    case kSortName:
      by([p](const DirEntry& a, const DirEntry& b) {
        const int c = p.Stem(a, b);
        return c != 0 ? c > 0 : p.Ext(a, b) > 0;
      });
      break;
    case kSortExtension:
      by([p](const DirEntry& a, const DirEntry& b) {
        const int c = p.Ext(a, b);
        return c != 0 ? c > 0 : p.Stem(a, b) > 0;
      });
      break;
    case kSortSize:
      by([](const DirEntry& a, const DirEntry& b) { return a.size > b.size; });
      break;
    case kSortTime:
      by([](const DirEntry& a, const DirEntry& b) {
        return static_cast<int32_t>(a.time) > static_cast<int32_t>(b.time);
      });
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
  std::string out(name.substr(0, field));
  if (static_cast<int>(name.size()) > field) out.back() = kCutMark;
  out.resize(field, ' ');
  std::string number = (attr & dos::kDirectory) ? "<DIR>" : std::to_string(size);
  if (number.size() > 8) number.resize(8);  // a longer number keeps its first 8 digits
  out.append(8 - number.size(), ' ');
  out += number;
  out += ' ';
  const unsigned date = time >> 16;
  const unsigned month = (date >> 5) & 0x0F;
  if (month >= 1 && month <= 12) out += kMonthNames[month - 1];
  const unsigned hour = (time >> 11) & 0x1F;
  const unsigned minute = (time >> 5) & 0x3F;
  // "hours 13-23 shown as 1-11, hours 0-12 shown as they are"
  const bool pm = hour >= 13 && hour <= 23;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02u,%u %2u:%02u%c ", date & 0x1F, (date >> 9) + 1980,
                pm ? hour - 12 : hour, minute, pm ? 'p' : 'a');
  out += buf;
  out += (attr & dos::kReadOnly) ? 'R' : ' ';
  out += (attr & dos::kHidden) ? 'H' : ' ';
  out += (attr & dos::kSystem) ? 'S' : ' ';
  out += (attr & dos::kArchive) ? 'A' : ' ';
  return out;
}
