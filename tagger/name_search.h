// Type to jump in the tag list: letters, digits and the punctuation of DOS names, typed within
// about a second of each other, form a prefix, and the list goes to the first entry in its
// order whose name starts with it, letter case aside.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tagger/dir_entries.h"

class NameSearch {
 public:
  // What one key did.
  enum Result {
    kNotSearch,  // not a search key: the search has ended, the key acts as usual
    kGoTo,       // the prefix grew or shrank: go to the entry found
    kNoMatch,    // nothing starts with the longer prefix: it is not taken
    kEmptied,    // Backspace took the prefix's last character
  };

  // Feeds the key `code` (the toolkit's codes), typed at `now_ms`; on kGoTo `*entry` is the
  // entry to highlight.
  Result Key(int code, uint64_t now_ms, const EntryList& entries, int32_t* entry);
  const std::string& Prefix() const { return prefix_; }

 private:
  std::string prefix_;
  uint64_t last_ms_ = 0;
};

// Whether the key code is one that starts or extends a search.
bool IsSearchKey(int code);

// The first entry whose name starts with `prefix` without regard to case; 0 for none.
int32_t FirstWithPrefix(const EntryList& entries, std::string_view prefix);
