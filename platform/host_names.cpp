// Host names in their DOS form: UTF-8 names whose every character has a code page 437 form
// are seen in that form, any other name keeps its raw bytes.
#include <array>
#include <string>
#include <string_view>

#include "platform/dos_internal.h"
#include "platform/input.h"

namespace dos::internal {
namespace {

// The upper half of code page 437 by Unicode character; 0 where it has none. Sorted pairs
// would do as well; 128 entries are searched in a blink.
uint8_t HighCp437(char32_t c) {
  for (int b = 0x80; b <= 0xFF; ++b)
    if (term::kCp437ToUnicode[b] == c) return static_cast<uint8_t>(b);
  return 0;
}

bool Ascii(std::string_view s) {
  for (char c : s)
    if (static_cast<uint8_t>(c) >= 0x80) return false;
  return true;
}

}  // namespace

void AppendDosName(std::string_view host, std::string* out) {
  if (Ascii(host)) {
    out->append(host);
    return;
  }
  const size_t start = out->size();
  std::string_view rest = host;
  while (!rest.empty()) {
    const term::Utf8Step step = term::DecodeUtf8(rest);
    const uint8_t b = step.status != term::Utf8Step::kOk ? 0
                      : step.code < 0x80                 ? static_cast<uint8_t>(step.code)
                                                         : HighCp437(step.code);
    if (b == 0) {  // not UTF-8, or a character code page 437 lacks: the raw bytes
      out->resize(start);
      out->append(host);
      return;
    }
    out->push_back(static_cast<char>(b));
    rest.remove_prefix(step.length);
  }
}

std::string DosName(std::string_view host) {
  std::string out;
  AppendDosName(host, &out);
  return out;
}

std::string HostSpelling(std::string_view dos_name) {
  return Ascii(dos_name) ? std::string(dos_name) : term::Cp437ToUtf8(dos_name);
}

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

uint64_t FoldedHash(std::string_view s) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a over the upper-cased bytes
  for (char c : s) h = (h ^ uint8_t(Upper(c))) * 1099511628211ull;
  return h;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

std::string ReportedName(std::string_view dos_name, bool twin) {
  std::string out(dos_name);
  if (!twin)
    for (char& c : out) c = Upper(c);
  return out;
}

}  // namespace dos::internal
