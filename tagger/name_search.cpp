/*
 * Turns typed characters into a jump to an entry. Key keeps the accepted prefix and the time of
 * the last search key between calls, and FirstWithPrefix scans the entries in list order for each
 * attempt.
 */
#include "tagger/name_search.h"

#include "screen/event_source.h"

namespace {

// Keys further apart than this start a new search.
constexpr uint64_t kSearchPauseMs = 1000;

// The characters besides letters and digits that start or extend a search.
constexpr std::string_view kSearchPunctuation = "._-~!#$%&'()@^{}";

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool StartsWith(std::string_view name, std::string_view prefix) {
  if (name.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (Upper(name[i]) != Upper(prefix[i])) return false;
  return true;
}

}  // namespace

bool IsSearchKey(int code) {
  if (code <= ' ' || code >= 127) return false;
  const char c = static_cast<char>(code);
  return (c >= '0' && c <= '9') || (Upper(c) >= 'A' && Upper(c) <= 'Z') ||
         kSearchPunctuation.find(c) != std::string_view::npos;
}

int32_t FirstWithPrefix(const EntryList& entries, std::string_view prefix) {
  const int32_t count = entries.EntryCount();
  // Placeholder entries are passed over, so a search cannot land on one.
  for (int32_t i = 1; i <= count; ++i)
    if (!entries.IsPlaceholder(i) && StartsWith(entries.NameView(i), prefix)) return i;
  return 0;
}

NameSearch::Result NameSearch::Key(int code, uint64_t now_ms, const EntryList& entries,
                                   int32_t* entry) {
  // A gap of exactly 1000 ms still continues the search. Backspace edits the prefix only while it
  // is going; later it is an ordinary key.
  const bool going = !prefix_.empty() && now_ms - last_ms_ <= kSearchPauseMs;
  if (code == toolkit::kBackspace && going) {
    last_ms_ = now_ms;
    prefix_.pop_back();
    if (prefix_.empty()) return kEmptied;
    *entry = FirstWithPrefix(entries, prefix_);
    return *entry != 0 ? kGoTo : kNoMatch;
  }
  if (!IsSearchKey(code)) {
    // Code 0 leaves the prefix alone, while any other code outside the search ends it.
    if (code != 0) prefix_.clear();
    return kNotSearch;
  }
  if (!going) prefix_.clear();
  last_ms_ = now_ms;
  // The longer prefix is tried first and kept only on a match: after "RE", an "X" that finds
  // nothing leaves "RE", and a following "A" tries "REA". The rejected key still renews the time.
  const std::string longer = prefix_ + static_cast<char>(code);
  const int32_t found = FirstWithPrefix(entries, longer);
  if (found == 0) return kNoMatch;
  prefix_ = longer;
  *entry = found;
  return kGoTo;
}
