// How a DOS attribute byte looks on a terminal with 16, 8 or no colours.
#pragma once

#include <cstdint>

namespace term {

enum class ColourDepth { kNone, k8, k16 };

// Terminal colours in ANSI order (0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta,
// 6 cyan, 7 white; 8-15 their bright forms); -1 where no colour is used.
struct CellStyle {
  int fg = -1;
  int bg = -1;
  bool bold = false;
  bool reverse = false;
  bool underline = false;
  bool invisible = false;  // monochrome black on black: nothing shows
  bool operator==(const CellStyle&) const = default;
};

CellStyle StyleOf(uint8_t attr, ColourDepth depth);

}  // namespace term
