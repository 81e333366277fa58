// How a DOS attribute byte looks on a terminal with 16, 8 or no colours, and the fewest
// attribute bytes that take the terminal from one look to another.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace term {

enum class ColourDepth { kNone, k8, k16 };

// Terminal colours in ANSI order (0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta,
// 6 cyan, 7 white; 8-15 their bright forms); -1 where no colour is used.
struct CellStyle {
  int8_t fg = -1;
  int8_t bg = -1;
  bool bold = false;
  bool reverse = false;
  bool underline = false;
  bool invisible = false;  // monochrome black on black: nothing shows
  // Six bytes without padding, compared whole: the cell writer compares styles for every cell.
  bool operator==(const CellStyle& other) const {
    return std::memcmp(this, &other, sizeof *this) == 0;
  }
};
static_assert(sizeof(CellStyle) == 6);

CellStyle StyleOf(uint8_t attr, ColourDepth depth);

// A cell as the terminal shows it: character 0 shows as a blank, and so does a monochrome
// invisible cell, whatever its character.
struct ShownCell {
  uint8_t ch = ' ';  // code page 437; 0 and invisible cells are ' '
  CellStyle style;
  bool operator==(const ShownCell&) const = default;
};

ShownCell ShownCellOf(uint8_t ch, uint8_t attr, ColourDepth depth);

// The terminal's attribute strings: sgr0 turns everything off; setaf/setab hold the 16
// colours already formatted; an empty string is a missing capability.
struct StyleCaps {
  std::string sgr0, op, bold, reverse, underline;
  std::string setaf[16], setab[16];
};

// The bytes that change the terminal's attributes from `now` (nullopt: not known) to
// `want`; `now` becomes what the terminal then has. Adjacent ECMA-48 attribute sequences are sent
// as one ("ESC [37;44m").
std::string ChangeStyle(const StyleCaps& caps, std::optional<CellStyle>& now,
                        const CellStyle& want);

}  // namespace term
