/*
 * Interprets terminal output on a small grid and checks the result against the cells a program
 * drew. Feed splits the bytes into characters, control codes and escape sequences; Control and Sgr
 * act on the sequences, and Put writes a character and wraps at once. WrappingBackend::Flush
 * closes the loop: it gives the cells to the writer, feeds the writer's bytes to the terminal and
 * lets Mismatch compare the two. The writer's idea of the terminal and the terminal itself must
 * stay in step, so where one is reset the other is too.
 */
#include "tests/support/wrapping_terminal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using term::kCols;
using term::kRows;

// The current style, the insert and wrap modes and the scroll count are kept.
void WrappingTerminal::Clear() {
  cells_.assign(kCols * kRows, Shown{});
  col_ = row_ = 1;
}

// The column stays as it is. On the bottom row the cursor stays too: the top row is dropped and a
// blank one added below.
void WrappingTerminal::LineFeed() {
  if (row_ < kRows) {
    ++row_;
    return;
  }
  cells_.erase(cells_.begin(), cells_.begin() + kCols);
  cells_.resize(kCols * kRows, Shown{});
  ++scrolls_;
}

// A character at the cursor; the cursor goes on, and past the last column at once to the
// start of the next row (scrolling at the bottom), unless autowrap is off.
void WrappingTerminal::Put(const std::string& glyph) {
  if (insert_) InsertBlanks(1);
  // Columns and rows count from 1: column 80 of row 25 is index 24 * 80 + 79 = 1999.
  Shown& cell = cells_[(row_ - 1) * kCols + col_ - 1];
  cell.glyph = glyph;
  cell.style = style_;
  if (col_ < kCols) {
    // With autowrap off the cursor stays in the last column, and the next character overwrites
    // that cell. With it on, a character at the bottom right scrolls the whole screen.
    ++col_;
  } else if (wrap_) {
    col_ = 1;
    LineFeed();
  }
}

void WrappingTerminal::InsertBlanks(int n) {
  auto begin = cells_.begin() + (row_ - 1) * kCols;
  auto at = begin + col_ - 1, end = begin + kCols;
  // At most the cells from the cursor to the end of the row can be pushed out: in column 79 that
  // is 2. A larger n would put end - n before the cursor.
  n = std::min(n, static_cast<int>(end - at));
  // Source and target overlap and the cells move right, so the copy has to start at the end.
  std::move_backward(at, end - n, end);
  std::fill(at, at + n, Shown{});
}

void WrappingTerminal::Sgr(const std::vector<int>& params) {
  // A sequence without parameters, ESC [ m, means 0: back to the default style.
  std::vector<int> p = params.empty() ? std::vector<int>{0} : params;
  for (size_t i = 0; i < p.size(); ++i) {
    const int v = p[i];
    if (v == 0) style_ = term::CellStyle{};
    if (v == 1) style_.bold = true;
    if (v == 4) style_.underline = true;
    if (v == 7) style_.reverse = true;
    if (v == 22) style_.bold = false;
    if (v == 24) style_.underline = false;
    if (v == 27) style_.reverse = false;
    if (v >= 30 && v <= 37) style_.fg = static_cast<int8_t>(v - 30);
    // The bright colours follow the first eight: 91 becomes 9.
    if (v >= 90 && v <= 97) style_.fg = static_cast<int8_t>(v - 90 + 8);
    if (v == 39) style_.fg = -1;
    if (v >= 40 && v <= 47) style_.bg = static_cast<int8_t>(v - 40);
    if (v >= 100 && v <= 107) style_.bg = static_cast<int8_t>(v - 100 + 8);
    if (v == 49) style_.bg = -1;
    // 38;5;n and 48;5;n name a colour by its number. The two extra parameters are skipped, or the
    // 1 in 38;5;1 would also turn on bold.
    if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
      (v == 38 ? style_.fg : style_.bg) = static_cast<int8_t>(p[i + 2]);
      i += 2;
    }
  }
}

void WrappingTerminal::Control(char final, const std::vector<int>& params, bool private_mode,
                               bool spaced) {
  // A missing parameter and a 0 both give the fallback, so ESC [ H goes to row 1, column 1.
  auto arg = [&](size_t i, int fallback) {
    return i < params.size() && params[i] > 0 ? params[i] : fallback;
  };
  auto clamp = [](int v, int hi) { return std::max(1, std::min(v, hi)); };
  if (spaced) return;  // cursor style
  if (private_mode) {
    // Autowrap is the one private mode followed; the others change nothing the grid records.
    if (arg(0, 0) == 7 && (final == 'h' || final == 'l')) wrap_ = final == 'h';
    return;
  }
  switch (final) {
    case 'H':
    case 'f':
      row_ = clamp(arg(0, 1), kRows);
      col_ = clamp(arg(1, 1), kCols);
      break;
    case 'd':
      row_ = clamp(arg(0, 1), kRows);
      break;
    case 'G':
      col_ = clamp(arg(0, 1), kCols);
      break;
    case 'C':
      col_ = clamp(col_ + arg(0, 1), kCols);
      break;
    case 'D':
      col_ = clamp(col_ - arg(0, 1), kCols);
      break;
    case 'A':
      row_ = clamp(row_ - arg(0, 1), kRows);
      break;
    case 'B':
      row_ = clamp(row_ + arg(0, 1), kRows);
      break;
    case '@':
      InsertBlanks(arg(0, 1));
      break;
    case 'm':
      Sgr(params);
      break;
    case 'J':
      // Only the erase of the whole screen is modelled; it leaves the cursor in place.
      if (arg(0, 0) == 2) std::fill(cells_.begin(), cells_.end(), Shown{});
      break;
    case 'K':
      // Clears from the cursor to the end of the row, whatever the parameter says.
      std::fill(cells_.begin() + (row_ - 1) * kCols + col_ - 1, cells_.begin() + row_ * kCols,
                Shown{});
      break;
    case 'h':
    case 'l':
      // Mode 4 is insert mode, which Put looks at before each character.
      if (arg(0, 0) == 4) insert_ = final == 'h';
      break;
    case 'r':
      // The scroll margins are not kept, only the move to the top left that setting them brings.
      col_ = row_ = 1;
      break;
    default:
      break;
  }
}

void WrappingTerminal::Feed(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b == 0x1B && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      // Parsing state lives only in this call, so a sequence must arrive whole. In ESC [ 5 ; 10 H
      // the ";" stores 5, the H ends the loop and the 10 is stored after it.
      std::vector<int> params;
      bool private_mode = false, spaced = false, number = false;
      int value = 0;
      size_t j = i + 2;
      for (; j < bytes.size(); ++j) {
        const char c = bytes[j];
        if (c == '?') {
          private_mode = true;
        } else if (c >= '0' && c <= '9') {
          value = value * 10 + (c - '0');
          number = true;
        } else if (c == ';') {
          // An empty parameter keeps its place as 0: ESC [ ; 5 H still has 5 as the column.
          params.push_back(number ? value : 0);
          value = 0;
          number = false;
        } else if (c == ' ') {
          spaced = true;
        } else {
          break;
        }
      }
      if (number) params.push_back(value);
      // Without a final byte the sequence is dropped, and i then lies past the end, which stops
      // the outer loop.
      if (j < bytes.size()) Control(bytes[j], params, private_mode, spaced);
      i = j + 1;
    } else if (b == 0x1B) {
      // ESC ( B and the like pick a character set: two bytes after the ESC.
      const bool charset = i + 1 < bytes.size() && (bytes[i + 1] == '(' || bytes[i + 1] == ')');
      i += charset ? 3 : 2;
    } else if (b == '\r') {
      col_ = 1;
      ++i;
    } else if (b == '\n') {
      LineFeed();
      ++i;
    } else if (b == '\b') {
      col_ = std::max(1, col_ - 1);
      ++i;
    } else if (b < 0x20 || b == 0x7F) {
      ++i;  // BEL, SI, SO: nothing shows
    } else {
      // The first byte of a UTF-8 character tells its length: 0x41 gives 1, 0xC3 gives 2, 0xE2
      // gives 3 and 0xF0 gives 4.
      const size_t n = b < 0x80 ? 1 : (b >= 0xF0 ? 4 : (b >= 0xE0 ? 3 : 2));
      Put(std::string(bytes.substr(i, n)));
      i += n;
    }
  }
}

std::string WrappingTerminal::Mismatch(const term::CellCaps& caps,
                                       const std::vector<term::Cell>& wanted) const {
  for (int row = 1; row <= kRows; ++row) {
    for (int col = 1; col <= kCols; ++col) {
      const term::Cell c = wanted[(row - 1) * kCols + col - 1];
      const term::ShownCell want = term::ShownCellOf(c.ch, c.attr, caps.depth);
      const Shown& have = At(col, row);
      term::CellStyle want_style = want.style, have_style = have.style;
      // A blank without underline or reverse shows no foreground, so both sides get the same one;
      // the background still counts.
      if (want.ch == ' ' && !want_style.underline && !want_style.reverse)
        want_style.fg = have_style.fg = -1;
      if (have.glyph == caps.glyph[want.ch] && have_style == want_style) continue;
      return "(" + std::to_string(col) + "," + std::to_string(row) + ") shows \"" + have.glyph +
             "\" fg " + std::to_string(have.style.fg) + " bg " + std::to_string(have.style.bg) +
             " instead of \"" + caps.glyph[want.ch] + "\" fg " + std::to_string(want.style.fg) +
             " bg " + std::to_string(want.style.bg) + " (" + std::to_string(scrolls_) + " scrolls)";
    }
  }
  return {};
}

// caps_ is declared before writer_, so it already holds the moved value when the writer is built
// from it.
WrappingBackend::WrappingBackend(term::CellCaps caps) : caps_(std::move(caps)), writer_(caps_) {
  writer_.Forget(true);
}

void WrappingBackend::Flush() {
  MemoryBackend::Flush();
  if (HasColour() != colour_) {
    // Started again without colours: a terminal of that kind, cleared.
    colour_ = HasColour();
    // Only a copy loses its colours; caps_ keeps the full depth for a later start with colours.
    term::CellCaps caps = caps_;
    if (!colour_) caps.depth = term::ColourDepth::kNone;
    writer_.SetCaps(caps);
    writer_.Forget(true);
    terminal_.Clear();
  }
  // The same copy of the cells goes to the writer and to the comparison.
  std::vector<term::Cell> cells;
  cells.reserve(kCols * kRows);
  for (int row = 1; row <= kRows; ++row)
    for (int col = 1; col <= kCols; ++col) cells.push_back(At(col, row));
  for (int row = 1; row <= kRows; ++row) writer_.Put(1, row, &cells[(row - 1) * kCols], kCols);
  const bool shown = cursor_shape() != term::CursorShape::kHidden;
  // The terminal cannot hold a cursor outside the grid, so the wanted position is brought inside
  // before it is sent and compared.
  const int col = std::max(1, std::min(cursor_col(), kCols));
  const int row = std::max(1, std::min(cursor_row(), kRows));
  std::string out;
  if (shown) {
    writer_.Draw(out, col, row);
    writer_.MoveCursor(col, row, out);
  } else {
    writer_.Draw(out);
  }
  terminal_.Feed(out);
  // Compares under the writer's present capabilities, which have no colours after a start without
  // them.
  const std::string bad = terminal_.Mismatch(writer_.caps(), cells);
  if (!bad.empty()) ADD_FAILURE() << "the terminal that wraps at once: " << bad;
  if (shown && (terminal_.col() != col || terminal_.row() != row))
    ADD_FAILURE() << "the terminal that wraps at once has its cursor at (" << terminal_.col() << ","
                  << terminal_.row() << "), not (" << col << "," << row << ")";
}

void WrappingBackend::Resume(const std::string& notice) {
  MemoryBackend::Resume(notice);
  // The terminal is cleared and every cell sent again, as on a real one.
  terminal_.Clear();
  writer_.Forget(true);
}
