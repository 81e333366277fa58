// Names printed by the extractors: valid UTF-8 kept, control, C1 and invalid bytes escaped.
#include "extract/escaped_text.h"

#include <gtest/gtest.h>

namespace extract {
namespace {

struct TestCase {
  std::string input;
  std::string expected;
};

TEST(EscapedTextTest, OnlyGlyphsReachTheTerminal) {
  const TestCase cases[] = {
      {"C:\\UP\\GAME.ZIP", "C:\\UP\\GAME.ZIP"},
      {"caf\xc3\xa9.zip", "caf\xc3\xa9.zip"},              // UTF-8 as it is
      {"\x1b]0;PWNED\x07.zip", "\\x1b]0;PWNED\\x07.zip"},  // OSC: ESC and BEL
      {"a\x7f"
       "b",
       "a\\x7fb"},  // DEL
      {"\xc2\x9b"
       "2J",
       "\\xc2\\x9b2J"},  // C1 CSI, both of its bytes
      {"\x9b"
       "2J",
       "\\x9b2J"},  // a raw C1 byte is no UTF-8
      {"\xff\xfe", "\\xff\\xfe"},
      {"\xc3", "\\xc3"},                    // cut sequence
      {"\xc0\xaf", "\\xc0\\xaf"},           // overlong "/"
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},  // a surrogate
      {"\xe2\x82\xac", "\xe2\x82\xac"},     // the euro sign
      {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
  };
  for (const TestCase& c : cases) EXPECT_EQ(c.expected, EscapedText(c.input)) << c.input;
}

}  // namespace
}  // namespace extract
