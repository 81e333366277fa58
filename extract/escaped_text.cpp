/*
 * Copies text piece by piece, keeping printable UTF-8 and escaping the rest byte by byte.
 * Utf8Length measures and decodes the sequence at each position, and IsControl picks out valid
 * characters that must still be escaped. EscapedText moves on by at least one byte each time, so
 * malformed input cannot stall it.
 */
#include "extract/escaped_text.h"

#include <cstdint>
#include <cstdio>

namespace extract {

namespace {

// The length of the valid UTF-8 sequence at `text[at]` and its code point; 0 when invalid.
size_t Utf8Length(std::string_view text, size_t at, uint32_t* code) {
  const auto byte = [&](size_t i) { return uint8_t(text[i]); };
  const uint8_t lead = byte(at);
  size_t length = lead < 0x80                   ? 1
                  : lead >= 0xC2 && lead < 0xE0 ? 2
                  : lead >= 0xE0 && lead < 0xF0 ? 3
                  : lead >= 0xF0 && lead < 0xF5 ? 4
                                                : 0;
  if (length == 0 || at + length > text.size()) return 0;
  // Keeps the lead byte's payload bits: for length 3 the mask is 0x0F, so E2 gives 2.
  uint32_t value = length == 1 ? lead : lead & (0x3F >> (length - 1));
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(at + i) & 0x3F);
  }
  // The smallest code point each length may carry; E0 80 80 decodes to 0, below 0x800, and is
  // refused as overlong.
  const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < least[length] || value > 0x10FFFF || (value >= 0xD800 && value < 0xE000)) return 0;
  *code = value;
  return length;
}

bool IsControl(uint32_t code) {
  return code < 0x20 || (code >= 0x7F && code < 0xA0);
}

}  // namespace

std::string EscapedText(std::string_view text) {
  std::string out;
  for (size_t at = 0; at < text.size();) {
    uint32_t code = 0;
    const size_t length = Utf8Length(text, at, &code);
    if (length > 0 && !IsControl(code)) {
      out.append(text.substr(at, length));
      at += length;
      continue;
    }
    // An invalid byte alone, or every byte of a control character, escaped.
    for (size_t i = 0; i < (length > 0 ? length : 1); ++i) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", unsigned(uint8_t(text[at + i])));
      out += hex;
    }
    at += length > 0 ? length : 1;
  }
  return out;
}

}  // namespace extract
