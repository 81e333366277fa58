// Host names in their DOS form: UTF-8 names whose every character has a code page 437 form
// are seen in that form, any other name keeps its raw bytes.
#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/dos/cp437.h"
#include "platform/dos/dos_internal.h"

namespace dos::internal {
namespace {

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
    const Utf8Step step = DecodeUtf8(rest);
    const uint8_t b = step.status != Utf8Step::kOk ? 0
                      : step.code < 0x80           ? static_cast<uint8_t>(step.code)
                                                   : UnicodeToHighCp437(step.code);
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
  return Ascii(dos_name) ? std::string(dos_name) : Cp437ToUtf8(dos_name);
}

namespace {

// The 8 bytes with a-z made A-Z, all at once: a byte's bit 5 goes where it lies in a-z.
uint64_t UpperWord(uint64_t x) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full, kHigh = 0x8080808080808080ull;
  const uint64_t t = x & kLow7;
  const uint64_t from_a = t + 0x1F1F1F1F1F1F1F1Full;  // high bit set from 'a' (0x61) up
  const uint64_t past_z = t + 0x0505050505050505ull;  // high bit set from 0x7B up
  return x ^ ((from_a & ~past_z & ~x & kHigh) >> 2);
}

}  // namespace

uint64_t FoldedHash(std::string_view s) {
  // Eight upper-cased bytes at a time, mixed by multiplying; the length goes in first.
  constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
  uint64_t h = s.size() * kMul;
  size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    h = (h ^ UpperWord(w)) * kMul;
    h ^= h >> 29;
  }
  if (i < s.size()) {
    uint64_t w = 0;
    std::memcpy(&w, s.data() + i, s.size() - i);
    h = (h ^ UpperWord(w)) * kMul;
    h ^= h >> 29;
  }
  return h ^ (h >> 32);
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
