// A model of a terminal that wraps as soon as its last column is written, as minicom's VT102
// does whatever TERM says: an 80 x 25 grid, the cursor, the wrap, scrolling at the bottom,
// insert mode and insert-character, and the ECMA-48 moves and attributes the cell writer
// sends. Tests feed it the bytes a program sends and compare what it shows with the cells.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/term/cell_writer.h"
#include "platform/term/ncurses_style.h"
#include "platform/term/terminal.h"

class WrappingTerminal {
 public:
  struct Shown {
    std::string glyph = " ";  // one character, UTF-8
    term::CellStyle style;
  };

  WrappingTerminal() { Clear(); }
  void Clear();  // blanks in the default colours, cursor home
  void Feed(std::string_view bytes);

  const Shown& At(int col, int row) const { return cells_[(row - 1) * term::kCols + col - 1]; }
  int col() const { return col_; }
  int row() const { return row_; }
  int scrolls() const { return scrolls_; }

  // The first cell (row by row) that does not look as `wanted` (80 x 25 cells, code page 437)
  // looks under `caps`, described; empty when every cell does. A blank's foreground does not
  // show.
  std::string Mismatch(const term::CellCaps& caps, const std::vector<term::Cell>& wanted) const;

 private:
  void Put(const std::string& glyph);
  void LineFeed();
  void Control(char final, const std::vector<int>& params, bool private_mode, bool spaced);
  void Sgr(const std::vector<int>& params);
  void InsertBlanks(int n);

  std::vector<Shown> cells_;
  int col_ = 1, row_ = 1;
  term::CellStyle style_;
  bool insert_ = false, wrap_ = true;
  int scrolls_ = 0;
};

// The in-memory backend that also sends every Flush through a cell writer with `caps` to a
// WrappingTerminal and fails the test when that terminal then shows anything else than the
// cells, or has its cursor elsewhere. The screen tests of both programs run on it.
class WrappingBackend : public term::MemoryBackend {
 public:
  explicit WrappingBackend(term::CellCaps caps);
  void Flush() override;
  void Resume(const std::string& notice) override;
  const WrappingTerminal& terminal() const { return terminal_; }

 private:
  term::CellCaps caps_;
  term::CellWriter writer_;
  WrappingTerminal terminal_;
  bool colour_ = true;
};
