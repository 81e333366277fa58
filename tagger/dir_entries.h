// The tagger's entry list: the entries of a directory that match a mask, their tags, the
// sort on five keys and the details line of one entry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"
#include "screen/screen.h"

// One listed entry. Names live in the list's name pool, so a record stays small at
// 100,000 entries.
struct DirEntry {
  uint32_t name_off = 0;
  uint16_t name_len = 0;
  uint16_t stem_len = 0;  // characters before the first "."
  uint32_t time = 0;      // packed DOS date (high word) and time
  int32_t size = 0;
  uint32_t index = 0;  // place in reading order, from 1
  uint8_t attr = 0;
  uint8_t status = 0;  // kTagged, kDirectoryStatus
  uint8_t source = 0;  // which directory it was found in (see EntryList::EntryPath)
};

constexpr uint8_t kTagged = 0x01;
constexpr uint8_t kDirectoryStatus = 0x02;

enum SortKey { kSortNatural = 0, kSortName = 1, kSortExtension = 2, kSortSize = 3, kSortTime = 4 };
constexpr int kDescending = 0;
constexpr int kAscending = 1;

// The details line of an 8.3 name.
constexpr int kDetailsWidth = 44;

// The name shown for an empty listing.
inline constexpr const char* kNoFilesName = "No Files";

class EntryList {
 public:
  // Blank-separated patterns; empty means "*.*".
  void SetMask(const std::string& mask);
  const std::string& Mask() const { return mask_; }
  void SetAttributes(uint16_t attributes) { attributes_ = attributes; }
  uint16_t Attributes() const { return attributes_; }

  // A list without entries that has this list's mask, attributes and last sort.
  EntryList EmptyLike() const;

  // Drops every entry and reads them again from the current directory. Returns the first
  // DOS error of the searches in the current directory other than "no more files"
  // (0 when all went well).
  int ReadEntries();
  void Sort(int key, int order);
  bool Sorted() const { return sorted_; }

  int32_t EntryCount() const { return static_cast<int32_t>(entries_.size()); }
  // Entries count from 1.
  bool IsTagged(int32_t i) const { return (At(i).status & kTagged) != 0; }
  std::string EntryName(int32_t i) const { return std::string(NameView(i)); }
  std::string_view NameView(int32_t i) const;
  const DirEntry& At(int32_t i) const { return entries_[i - 1]; }
  bool IsPlaceholder(int32_t i) const { return placeholder_ && i == 1; }
  // The entry's full DOS path: the directory it was read from, then its name.
  std::string EntryPath(int32_t i) const;

  void ToggleTag(int32_t i) { entries_[i - 1].status ^= kTagged; }
  void TagAll(bool on);

  // The details line of entry i; a name longer than 12 characters takes what `width` leaves.
  std::string FormatEntry(int32_t i, int width = kDetailsWidth) const;

 private:
  // Takes over the names of a search (the first one's whole); returns where they start.
  uint32_t AdoptNames(dos::SearchList& found);
  // Appends the entries of a search that `accept` (attr, name) takes, in its order.
  template <typename Accept>
  void TakeItems(const dos::SearchList& found, uint32_t base, uint8_t status, uint8_t source,
                 Accept accept);
  bool Keep(std::vector<DirEntry>& into, std::string_view name, uint8_t attr, uint32_t time,
            int32_t size, uint8_t status, uint8_t source);
  // ReadEntries' steps. The folders the entries come from (the current one first); gives
  // the source of each word of the mask.
  std::vector<uint8_t> AddSources(const std::vector<std::string>& words);
  // The directory and file passes over the words; the first error in the current directory.
  int Search(const std::vector<std::string>& words, const std::vector<uint8_t>& word_source);
  // Puts ".." first when the directories were asked for outside a drive's root and it is
  // not listed.
  void KeepWayUp();

  std::vector<DirEntry> entries_;
  std::string names_;              // every entry's name, one after the other
  std::vector<std::string> dirs_;  // directories the entries came from, each ending in "\"
  std::string mask_ = "*.*";
  uint16_t attributes_ = 33;
  int sort_key_ = kSortNatural;
  int sort_order_ = kAscending;
  bool sorted_ = true;
  bool placeholder_ = false;
};

// The details line from an entry's fields: name, size or "<DIR>", date, time, attributes.
std::string FormatEntry(std::string_view name, uint8_t attr, uint32_t time, int32_t size,
                        int width = kDetailsWidth);
