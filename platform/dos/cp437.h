// Code page 437: the glyph of every byte as Unicode, the reverse for typed text, ASCII
// stand-ins, and UTF-8 conversions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dos {

// Code page 437 to Unicode, one entry per byte (0x00-0x1F are the glyphs, as the screen shows
// them), and the reverse for typed characters (0 when there is none).
extern const char32_t kCp437ToUnicode[256];
uint8_t UnicodeToCp437(char32_t c);
// The byte 128-255 that shows c, without look-alikes; 0 when none does.
uint8_t UnicodeToHighCp437(char32_t c);
// An ASCII stand-in for a non-UTF-8 locale ('+', '-', '|' for frames).
char Cp437ToAscii(uint8_t c);
// Converts UTF-8 text to code page 437 bytes ('?' for characters it lacks).
std::string Utf8ToCp437(std::string_view utf8);
std::string Cp437ToUtf8(std::string_view cp437);

// One step of UTF-8 decoding at the start of `bytes`: a code point and its length, an invalid
// run of `length` bytes to skip, or an incomplete character that needs more bytes.
struct Utf8Step {
  enum Status { kIncomplete, kOk, kInvalid } status = kIncomplete;
  size_t length = 0;
  char32_t code = 0;
};
Utf8Step DecodeUtf8(std::string_view bytes);

}  // namespace dos
