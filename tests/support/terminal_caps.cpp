/*
 * Fills in by hand the capability tables a cell writer needs, so that tests do not depend on the
 * terminfo installed on the machine. AnsiCaps starts from TmuxCaps and replaces what differs.
 * SentBytes keeps one writer for its whole life, so each Next builds on the screen the previous
 * one left.
 */
#include "tests/support/terminal_caps.h"

#include <string>

#include "platform/term/input.h"

namespace {

std::string Csi(int n, char final) {
  return "\x1b[" + std::to_string(n) + final;
}

}  // namespace

term::CellCaps TmuxCaps() {
  term::CellCaps caps;
  caps.depth = term::ColourDepth::k16;
  term::StyleCaps& style = caps.style;
  style.sgr0 = "\x1b[m\x0f";
  style.op = "\x1b[39;49m";
  style.bold = "\x1b[1m";
  style.reverse = "\x1b[7m";
  style.underline = "\x1b[4m";
  for (int c = 0; c < 16; ++c) {
    // Colours 0-7 use 30-37 and 8-15 use 90-97, so colour 9 gives 91; backgrounds lie 10 higher.
    style.setaf[c] = Csi(c < 8 ? 30 + c : 90 + c - 8, 'm');
    style.setab[c] = Csi(c < 8 ? 40 + c : 100 + c - 8, 'm');
  }
  term::MoveCaps& move = caps.move;
  // The writer counts from 0 and the terminal from 1: row 4, column 9 becomes ESC [ 5 ; 10 H.
  move.cup = [](int row, int col) {
    return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
  };
  move.hpa = [](int col) { return Csi(col + 1, 'G'); };
  move.vpa = [](int row) { return Csi(row + 1, 'd'); };
  move.cuf = [](int n) { return Csi(n, 'C'); };
  move.cub = [](int n) { return Csi(n, 'D'); };
  move.cr = "\r";
  move.home = "\x1b[H";
  move.cud1 = "\n";
  move.cuf1 = "\x1b[C";
  move.cub1 = "\b";
  for (int b = 0; b < 256; ++b) caps.glyph[b] = dos::Cp437ToUtf8(std::string(1, char(b)));
  // Byte 0 is drawn as a blank, whatever the conversion gave for it.
  caps.glyph[0] = " ";
  caps.insert_before = "\x1b[1@";  // am: the bottom right cell goes in by insert-character
  return caps;
}

term::CellCaps AnsiCaps() {
  term::CellCaps caps = TmuxCaps();
  caps.depth = term::ColourDepth::k8;
  term::StyleCaps& style = caps.style;
  style.sgr0 = "\x1b[0;10m";
  for (int c = 0; c < 16; ++c) {
    // Clears the entries for 8-15 that TmuxCaps filled in, as this terminal has eight colours.
    style.setaf[c] = c < 8 ? Csi(30 + c, 'm') : "";
    style.setab[c] = c < 8 ? Csi(40 + c, 'm') : "";
  }
  caps.move.cud1 = "\x1b[B";
  caps.move.cub1 = "\x1b[D";
  caps.insert_before = "\x1b[1@";
  return caps;
}

SentBytes::SentBytes() : writer_(TmuxCaps()) {
  writer_.Forget(true);
}

std::string SentBytes::Next(const term::MemoryBackend& backend) {
  for (int row = 1; row <= term::kRows; ++row)
    for (int col = 1; col <= term::kCols; ++col) writer_.Put(col, row, backend.At(col, row));
  std::string out;
  const bool shown = backend.cursor_shape() != term::CursorShape::kHidden;
  if (shown)
    writer_.Draw(out, backend.cursor_col(), backend.cursor_row());
  else
    writer_.Draw(out);
  // Drawing leaves the cursor behind the last cell written, so the move comes after it. A hidden
  // cursor is left where it is.
  if (shown) writer_.MoveCursor(backend.cursor_col(), backend.cursor_row(), out);
  return out;
}
