// Attribute bytes as terminal looks, and the attribute bytes sent between two looks.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/term/ncurses_style.h"
#include "tests/support/terminal_caps.h"

namespace term {
namespace {

TEST(StyleOf, MapsDosColoursForEachDepth) {
  struct TestCase {
    uint8_t attr;
    ColourDepth depth;
    CellStyle expected;
  };
  // The low four bits of an attribute are the foreground and the high four the background. DOS and
  // terminals swap red with blue and yellow with cyan, so 0x4E, colour 14 on 4, becomes 11 on 1.
  // Without colour both numbers are -1 and only looks such as bold, reverse and underline remain.
  const TestCase cases[] = {
      {0x1F, ColourDepth::k16, {15, 4}},      // bright white on blue
      {0x4E, ColourDepth::k16, {11, 1}},      // yellow on red
      {0xC3, ColourDepth::k16, {6, 9}},       // bit 7: bright background
      {0x1F, ColourDepth::k8, {7, 4, true}},  // bright through bold
      {0x70, ColourDepth::kNone, {-1, -1, false, true}},
      {0x01, ColourDepth::kNone, {-1, -1, false, false, true}},
      {0x09, ColourDepth::kNone, {-1, -1, true, false, true}},
      {0x00, ColourDepth::kNone, {-1, -1, false, false, false, true}},
      {0x08, ColourDepth::kNone, {}},  // dark grey stays readable
      {0x07, ColourDepth::kNone, {}},
  };
  for (const TestCase& t : cases) {
    EXPECT_EQ(StyleOf(t.attr, t.depth), t.expected) << "attr " << int(t.attr);
  }
}

TEST(ShownCellOf, BlanksThatLookAlikeCompareEqual) {
  EXPECT_EQ(ShownCellOf(0, 0x1F, ColourDepth::k16), ShownCellOf(' ', 0x1F, ColourDepth::k16));
  // A letter that is invisible on a monochrome screen must equal a plain blank, so the two count
  // as the same cell.
  EXPECT_EQ(ShownCellOf('A', 0x00, ColourDepth::kNone), ShownCellOf(' ', 0x07, ColourDepth::kNone));
  EXPECT_NE(ShownCellOf('A', 0x08, ColourDepth::k16), ShownCellOf(' ', 0x07, ColourDepth::k16));
}

TEST(ChangeStyle, SendsOnlyWhatChangesInOneSequence) {
  struct TestCase {
    const char* name;
    std::optional<CellStyle> now;
    CellStyle want;
    std::string expected;
  };
  // Once bold or underline is to go, everything is reset and the wanted colours are sent again.
  // That is why the "bold off" row sends 44 although the background stays 4. A look that is not
  // known starts with the same reset.
  const TestCase cases[] = {
      {"same look", CellStyle{7, 4}, {7, 4}, ""},
      {"both colours", CellStyle{15, 1}, {7, 4}, "\x1b[37;44m"},
      {"foreground only", CellStyle{15, 1}, {11, 1}, "\x1b[93m"},
      {"background only", CellStyle{15, 1}, {15, 12}, "\x1b[104m"},
      {"not known", std::nullopt, {7, 4}, "\x1b[m\x0f\x1b[37;44m"},
      {"bold on", CellStyle{7, 4}, {7, 4, true}, "\x1b[1m"},
      {"bold off resets", CellStyle{7, 4, true}, {3, 4}, "\x1b[m\x0f\x1b[33;44m"},
      {"monochrome reverse", CellStyle{}, {-1, -1, true, true}, "\x1b[1;7m"},
      {"monochrome underline off", CellStyle{-1, -1, false, false, true}, {}, "\x1b[m\x0f"},
      {"colour to none", CellStyle{7, 4}, {}, "\x1b[m\x0f"},
  };
  const StyleCaps caps = TmuxCaps().style;
  for (const TestCase& t : cases) {
    std::optional<CellStyle> now = t.now;
    EXPECT_EQ(ChangeStyle(caps, now, t.want), t.expected) << t.name;
    // ChangeStyle also updates now, so the next call sends only the differences from this look.
    EXPECT_EQ(now, t.want) << t.name;
  }
}

TEST(ChangeStyle, KeepsOtherTerminalsStringsApart) {
  StyleCaps caps;
  caps.sgr0 = "\x1b[0m";
  caps.setaf[2] = "\x1b[38;5;2m";
  // This string does not have the ESC [ ... m form, so its number cannot be merged with the
  // foreground's, and both strings must go out unchanged, one after the other.
  caps.setab[1] = "\x1b]odd\x07";
  std::optional<CellStyle> now = CellStyle{0, 0};
  EXPECT_EQ(ChangeStyle(caps, now, {2, 1}), "\x1b[38;5;2m\x1b]odd\x07");
}

}  // namespace
}  // namespace term
