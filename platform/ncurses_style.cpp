// DOS attribute bytes as terminal styles.
#include "platform/ncurses_style.h"

namespace term {

namespace {

// DOS colour order (blue first) to ANSI order (red first).
constexpr int kDosToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

CellStyle StyleOf(uint8_t attr, ColourDepth depth) {
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x0F;  // bit 7 is a bright background, never a blink
  CellStyle s;
  switch (depth) {
    case ColourDepth::k16:
      s.fg = kDosToAnsi[fg & 7] + (fg & 8);
      s.bg = kDosToAnsi[bg & 7] + (bg & 8);
      break;
    case ColourDepth::k8:
      s.fg = kDosToAnsi[fg & 7];
      s.bg = kDosToAnsi[bg & 7];
      s.bold = (fg & 8) != 0;
      break;
    case ColourDepth::kNone: {
      // The monochrome adapter: "70 inverse, 01 underline, bit 3 intensity, 00 invisible".
      const int f = fg & 7;
      const int b = bg & 7;
      s.bold = (fg & 8) != 0;
      if (b != 0 && f == 0) {
        s.reverse = true;
      } else if (b == 0 && f == 0) {
        s.invisible = true;
        s.bold = false;
      } else if (b == 0 && f == 1) {
        s.underline = true;
      }
      break;
    }
  }
  return s;
}

}  // namespace term
