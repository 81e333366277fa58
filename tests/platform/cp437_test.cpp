/*
 * Checks the conversions between code page 437 bytes, Unicode, UTF-8 and plain ASCII: first on
 * chosen glyphs, then over the byte range, then on whole strings. The last test also depends on
 * the process's locale, which it switches for each case and puts back at the end.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "platform/term/input.h"

namespace term {
namespace {

// One byte, the character it shows as, and the ASCII character that replaces it where only ASCII
// can be shown.
struct GlyphCase {
  uint8_t byte;
  char32_t unicode;
  char ascii;
};

TEST(Cp437, KnownGlyphs) {
  const GlyphCase cases[] = {
      {0x00, U' ', ' '}, {0x01, U'☺', 'o'}, {0x03, U'♥', '*'},      {0x10, U'►', '>'},
      {0x1F, U'▼', 'v'}, {'A', U'A', 'A'},  {'\\', U'\\', '\\'},    {0x7F, U'⌂', '^'},
      {0x82, U'é', 'e'}, {0x9E, U'₧', 'P'}, {0xB0, U'░', '#'},      {0xB3, U'│', '|'},
      {0xBA, U'║', '|'}, {0xC4, U'─', '-'}, {0xCD, U'═', '-'},      {0xC9, U'╔', '+'},
      {0xDA, U'┌', '+'}, {0xD9, U'┘', '+'}, {0xDB, U'█', '#'},      {0xE1, U'ß', 'B'},
      {0xFA, U'·', '.'}, {0xFE, U'■', '*'}, {0xFF, U'\u00A0', ' '},
  };
  for (const GlyphCase& c : cases) {
    EXPECT_EQ(dos::kCp437ToUnicode[c.byte], c.unicode) << "byte " << int(c.byte);
    EXPECT_EQ(dos::Cp437ToAscii(c.byte), c.ascii) << "byte " << int(c.byte);
  }
}

TEST(Cp437, EveryByteRoundTrips) {
  // Starts at 1: byte 0 shows as a blank, and a blank converts back to 0x20, so 0 cannot make the
  // round trip.
  for (int b = 1; b < 256; ++b) {
    EXPECT_EQ(dos::UnicodeToCp437(dos::kCp437ToUnicode[b]), b) << "byte " << b;
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(dos::Utf8ToCp437(dos::Cp437ToUtf8(one)), one) << "byte " << b;
  }
}

TEST(Cp437, AsciiStandInsArePrintable) {
  for (int b = 0; b < 256; ++b) {
    const char c = dos::Cp437ToAscii(static_cast<uint8_t>(b));
    EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "byte " << b;
  }
}

struct TextCase {
  std::string utf8;
  std::string cp437;
};

TEST(Cp437, Utf8Text) {
  // One ? replaces one character, not one byte: the four bytes of the last case give a single ?.
  // An invalid byte costs only itself, so the b after 0xFF survives.
  const TextCase cases[] = {
      {"GAME.ZIP", "GAME.ZIP"},
      {"caf\xc3\xa9", "caf\x82"},
      {"\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97", "\xc9\xcd\xbb"},
      {"\xce\xb2", "\xe1"},  // beta typed for sharp s
      {"\xe2\x82\xac"
       "5",
       "?5"},  // no euro sign
      {"a\xff"
       "b",
       "a?b"},                    // invalid byte
      {"a\xc3", "a?"},            // cut short
      {"\xf0\x9f\x98\x80", "?"},  // outside the plane
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(dos::Utf8ToCp437(c.utf8), c.cp437) << "input " << c.utf8;
  }
  EXPECT_EQ(dos::Cp437ToUtf8("\xc9\xcd\xbb"), "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97");
}

// A line left on the normal screen shows a name as the list showed it, whatever the locale.
TEST(Cp437, TextForTheTerminal) {
  struct TestCase {
    const char* locale;
    const char* cp437;
    const char* shown;
  };
  // The same byte comes out by locale: 0x82 is the two bytes C3 A9 under C.UTF-8 and a plain e
  // under C.
  const TestCase cases[] = {
      {"C.UTF-8", "not written: \"C:\\N\\CAF\x82.\"", "not written: \"C:\\N\\CAF\xc3\xa9.\""},
      {"C.UTF-8", "\xe1\xb3?", "\xc3\x9f\xe2\x94\x82?"},
      {"C", "not written: \"C:\\N\\CAF\x82.\"", "not written: \"C:\\N\\CAFe.\""},
      {"C", "\xe1\xb3?", "B|?"},
  };
  // Copied into a string, because a later setlocale call may overwrite the text the returned
  // pointer leads to.
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  for (const TestCase& c : cases) {
    ASSERT_NE(std::setlocale(LC_CTYPE, c.locale), nullptr) << c.locale;
    EXPECT_EQ(Cp437ForTerminal(c.cp437), c.shown) << c.locale << " " << c.cp437;
  }
  // The locale belongs to the whole process, so tests run after this one would otherwise inherit
  // the last case's.
  std::setlocale(LC_CTYPE, before.c_str());
}

}  // namespace
}  // namespace term
