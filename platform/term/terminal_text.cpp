// Code page 437 text in the terminal's own character set, for the screen and for lines the
// programs leave on the normal screen when they end.
#include <langinfo.h>

#include <climits>
#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>

#include "platform/term/input.h"

namespace term {

bool LocaleIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr &&
         (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

std::string GlyphOf(uint8_t b, bool utf8) {
  const auto u = static_cast<wchar_t>(dos::kCp437ToUnicode[b]);
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  const size_t n = utf8 && wcwidth(u) == 1 ? std::wcrtomb(bytes, u, &state) : size_t(-1);
  return n != size_t(-1) ? std::string(bytes, n) : std::string(1, dos::Cp437ToAscii(b));
}

std::string Cp437ForTerminal(std::string_view cp437) {
  const bool utf8 = LocaleIsUtf8();
  std::string out;
  out.reserve(cp437.size());
  for (char ch : cp437) {
    const auto b = static_cast<uint8_t>(ch);
    // Plain ASCII and the line's own control characters pass as they are.
    if (b < 128) {
      out.push_back(ch);
    } else {
      out += GlyphOf(b, utf8);
    }
  }
  return out;
}

}  // namespace term
