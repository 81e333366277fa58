// The bytes that bring a terminal from what it shows to the 80 x 25 cells wanted: only the
// cells that differ, each reached by the shortest move (or by sending the cells in between
// again), with the fewest attribute changes. Pure: the terminal's capabilities come in
// formatted, and the writer keeps its own copy of what the terminal shows.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ncurses_style.h"
#include "platform/terminal.h"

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
  // Writing the bottom right cell must not scroll the screen: the bytes around it (margin
  // off and on again), or `last_cell_ok` false where that cell cannot be written at all.
  std::string last_cell_before, last_cell_after;
  bool last_cell_ok = true;
  // A cell written in the last column leaves the cursor on its row (the wrap is held back,
  // or there is none); otherwise where the cursor went is not known.
  bool last_column_keeps_row = false;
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
  // How an attribute byte shows (made once for each byte when the capabilities come in).
  struct Look {
    CellStyle style;
    bool invisible = false;
  };

  void MakeLooks();
  ShownCell Wanted(Cell cell) const;
  void DrawRow(std::string& out, int row);
  // The shortest move from the terminal's cursor to (col, row); false when there is none.
  bool BestMove(int col, int row, Move* best) const;
  bool MoveFrom(int from_col, int from_row, int col, int row, Move* best) const;
  bool Shows(int i, const ShownCell& want) const;
  std::string Gap(int col, int row) const;
  // A move capability formatted for `n`, formatted once for each n and kept.
  const std::string& Formatted(int which, int n, int n2 = 0) const;
  // Appends the bytes that change the terminal's attributes to `to`, made once for each change.
  void ChangeStyleTo(std::string& out, const CellStyle& to);
  void DrawCell(std::string& out, int col, int row, const ShownCell& c, const ShownCell* next);

  CellCaps caps_;
  Look looks_[256];
  std::vector<Cell> wanted_;
  // Per row, the columns put since the last Draw: lo > hi when none.
  int changed_lo_[kRows], changed_hi_[kRows];
  int exact_ = -1;  // the cell under the cursor in this Draw
  // What the terminal shows (the colours a blank was sent in); shown_known_ false where it is
  // not known.
  std::vector<ShownCell> shown_;
  std::vector<uint8_t> shown_known_;
  // DrawRow's work for one row: the cells wanted, which to send, the next one sent.
  ShownCell row_want_[kCols];
  bool row_send_[kCols];
  const ShownCell* row_next_[kCols];
  std::optional<CellStyle> style_;  // the terminal's attributes, when known
  // The terminal's cursor; 0 when not known (a known row with an unknown column: after the
  // last column).
  int at_col_ = 0, at_row_ = 0;
  // The formatted moves kept by Formatted, per capability; known_ false where not yet made.
  mutable std::vector<std::string> formatted_[5];
  mutable std::vector<bool> formatted_known_[5];
  struct StyleChange {
    std::optional<CellStyle> from;
    CellStyle to;
    std::string bytes;
  };
  std::vector<StyleChange> style_changes_;  // a screen uses a handful of styles
};

}  // namespace term
