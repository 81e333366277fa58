// The bytes that bring a terminal from what it shows to the 80 x 25 cells wanted: only the
// cells that differ, each reached by the shortest move (or by sending the cells in between
// again), with the fewest attribute changes. Pure: the terminal's capabilities come in
// formatted, and the writer keeps its own copy of what the terminal shows.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/term/ncurses_style.h"
#include "platform/term/terminal.h"

namespace term {

// Cursor moves, formatted for 0-based rows and columns and for counts; a missing capability
// is a null function or an empty string.
struct MoveCaps {
  std::function<std::string(int row, int col)> cup;
  std::function<std::string(int col)> hpa;
  std::function<std::string(int row)> vpa;
  std::function<std::string(int n)> cuf, cub;
  std::string cr = "\r", home;
  std::string cud1, cuf1, cub1;  // one row down, one column right or left
};

struct CellCaps {
  ColourDepth depth = ColourDepth::k16;
  StyleCaps style;
  MoveCaps move;
  std::string glyph[256];  // the bytes that show each code page 437 character
  // Many terminals wrap as soon as the last column is written, whatever their description
  // says, so the writer never counts on the wrap being held back: after the last column the
  // cursor is placed anew. Writing the bottom right cell would scroll them: where the
  // terminal wraps, that cell is written one column early and the cell before it is then
  // inserted in front of it (`insert_before`, its glyph, `insert_after`: insert-character,
  // or insert mode on and off); `last_cell_ok` false where it can be done neither way and
  // the cell is left out.
  std::string insert_before, insert_after;
  bool last_cell_ok = true;
};

class CellWriter {
 public:
  CellWriter();
  explicit CellWriter(CellCaps caps);
  const CellCaps& caps() const { return caps_; }
  void SetCaps(CellCaps caps);

  // The terminal was cleared (blanks in its default colours, cursor home) or, `cleared`
  // false, shows what is not known: every cell is sent again.
  void Forget(bool cleared);

  // The cell wanted at (col, row), 1-based; off the screen it is dropped.
  void Put(int col, int row, Cell cell);
  // `count` cells from (col, row) on along the row.
  void Put(int col, int row, const Cell* cells, int count);
  // Appends the bytes that make the terminal show the cells wanted. Only the cells put since
  // the last Draw (all of them after Forget) are looked at. (cursor_col, cursor_row) is where
  // the cursor is put next (0: hidden): that cell shows its colours whole, and its row goes
  // last so that the cursor is near.
  void Draw(std::string& out, int cursor_col = 0, int cursor_row = 0);
  // Appends the bytes that put the terminal's cursor at (col, row).
  void MoveCursor(int col, int row, std::string& out);

  // The shortest way from the terminal's cursor to (col, row); empty when it is there.
  std::string MoveTo(int col, int row) const;

 private:
  // A way to move the cursor: up to three capability strings sent one after the other, kept
  // by pointer so that weighing the ways copies nothing.
  struct Move {
    const std::string* parts[3] = {nullptr, nullptr, nullptr};
    int count = 0;
    size_t size = 0;
    Move& Then(const std::string& s);
  };
  // A character's bytes kept beside the others, so that a screen's worth of them sits in a few
  // cache lines; a longer one (size 0) is taken from the capabilities.
  struct Glyph {
    char bytes[7];
    uint8_t size = 0;
  };
  // A cell as the terminal shows it, in one number: its character (a blank for character 0 and
  // invisible cells) and, from bit 8, the number of its style in styles_.
  using Key = uint32_t;
  static constexpr Key kUnknown = 0xFFFFFFFF;  // what the terminal shows there is not known

  // Numbers the styles the attribute bytes show in, and makes the tables below.
  void MakeLooks();
  int StyleNumber(const CellStyle& style);
  Key Wanted(Cell cell) const;
  // A blank shows its background only (underline and reverse show on it too).
  bool IsBlank(Key c) const { return (c & 0xFF) == ' ' && plain_[c >> 8]; }
  // Two blanks that differ in their foreground only look the same.
  bool BlanksAlike(Key a, Key b) const {
    return IsBlank(a) && IsBlank(b) && blank_class_[a >> 8] == blank_class_[b >> 8];
  }
  bool LooksSame(Key a, Key b) const { return a == b || BlanksAlike(a, b); }
  static Key KeyOf(uint8_t ch, int style) { return ch | static_cast<Key>(style) << 8; }
  void DrawRow(std::string& out, int row);
  // The shortest move from the terminal's cursor to (col, row); false when there is none.
  bool BestMove(int col, int row, Move* best) const;
  bool MoveFrom(int from_col, int from_row, int col, int row, Move* best) const;
  bool Shows(int i, Key want) const;
  std::string Gap(int col, int row) const;
  // A move capability formatted for `n`, formatted once for each n and kept.
  const std::string& Formatted(int which, int n, int n2 = 0) const;
  // Appends the bytes that change the terminal's attributes to style `to`, made once for each
  // change.
  void ChangeStyleTo(std::string& out, int to);
  // Sends cell `c` at (col, row); `next`: the next non-blank cell this Draw sends on the row.
  void DrawCell(std::string& out, int col, int row, Key c, const Key* next);
  void DrawLastCellInserting(std::string& out, Key c);
  void AppendGlyph(std::string& out, uint8_t ch) const;

  CellCaps caps_;
  Glyph glyphs_[256];
  std::vector<CellStyle> styles_;  // number 0 is the default look
  // Per style number: neither underline nor reverse; the number of the style with the
  // foreground left out.
  std::vector<uint8_t> plain_;
  std::vector<int> blank_class_;
  // Per attribute byte: its style number; whether nothing of it shows.
  int attr_style_[256];
  bool invisible_[256];
  std::vector<Cell> wanted_;
  // Per row, the columns put since the last Draw: lo > hi when none.
  int changed_lo_[kRows], changed_hi_[kRows];
  int exact_ = -1;  // the cell under the cursor in this Draw
  // What the terminal shows (the colours a blank was sent in).
  std::vector<Key> shown_;
  // DrawRow's work for one row: the cells wanted, which to send.
  Key row_want_[kCols];
  bool row_send_[kCols] = {};
  int style_ = -1;  // the number of the terminal's attributes; -1 when not known
  // The terminal's cursor; both 0 when not known (after the last column, whether the terminal
  // wrapped or held the wrap back).
  int at_col_ = 0, at_row_ = 0;
  // The formatted moves kept by Formatted, per capability; known_ false where not yet made.
  mutable std::vector<std::string> formatted_[5];
  mutable std::vector<bool> formatted_known_[5];
  struct StyleChange {
    int from;  // -1: from attributes not known
    int to;
    std::string bytes;
  };
  std::vector<StyleChange> style_changes_;  // a screen uses a handful of styles
};

}  // namespace term
