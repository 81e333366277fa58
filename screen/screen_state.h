// State shared by the screen layer's own files; nothing outside screen/ includes this.
#pragma once

#include <array>
#include <cstdint>

#include "platform/dos/clock.h"
#include "platform/term/input.h"
#include "platform/term/terminal.h"

namespace screen_internal {

constexpr int kCells = term::kCols * term::kRows;

struct State {
  term::Backend* backend = nullptr;
  dos::Clock* clock = nullptr;
  std::array<term::Cell, kCells> cells;  // what the program drew
  std::array<term::Cell, kCells> shown;  // what the backend was last sent (pointer included)
  bool shown_valid = false;
  // Per row, the columns (0-based) changed since the last refresh: lo > hi when none.
  std::array<int8_t, term::kRows> changed_lo, changed_hi;
  int refreshed_cells = 0;
  std::array<term::Cell, term::kCols> run;  // Refresh's run of changed cells along a row
  // The pointer as the last refresh drew it.
  bool pointer_drawn = false;
  int pointer_col = 0, pointer_row = 0;
  uint16_t pointer_screen_mask = 0, pointer_cursor_mask = 0;
  int cursor_col = 1, cursor_row = 1;
  term::CursorShape shape = term::CursorShape::kUnderline;
  bool cursor_sent = false;
  int sent_col = 0, sent_row = 0;
  term::CursorShape sent_shape = term::CursorShape::kHidden;
  bool colour = true;
  uint8_t text_attr = 0x07;
  int win_x1 = 1, win_y1 = 1, win_x2 = term::kCols, win_y2 = term::kRows;
};

State& S();

inline int Index(int col, int row) {
  return (row - 1) * term::kCols + (col - 1);
}
inline bool OnScreen(int col, int row) {
  return col >= 1 && col <= term::kCols && row >= 1 && row <= term::kRows;
}

// Notes a cell as changed, so that the next refresh looks at it.
inline void Touch(State& s, int i) {
  const int row = i / term::kCols;
  const auto col = static_cast<int8_t>(i % term::kCols);
  if (col < s.changed_lo[row]) s.changed_lo[row] = col;
  if (col > s.changed_hi[row]) s.changed_hi[row] = col;
}
inline void SetCell(State& s, int i, term::Cell cell) {
  if (s.cells[i] == cell) return;
  s.cells[i] = cell;
  Touch(s, i);
}
// Every cell counts as changed (a new screen, a restored one).
void TouchAll(State& s);

// keyboard.cpp
void ResetInput();
// Waits at most `timeout_ms` (negative: no limit, 0: no wait) for input, bounded by the
// lone-ESC deadline, and decodes what came. A terminal that has gone ends the program.
void Pump(int timeout_ms);
// Before a child gets the terminal, with a mouse: takes in what the terminal sent and was not
// read yet, so that no mouse report reaches the child as typed text. The reports are dropped;
// keys typed ahead among them stay queued for after the child, as no byte can be given back
// to the terminal.
void DrainBeforeChild();

// mouse.cpp
void ResetMouse(bool present);
void MouseReportArrived(const term::MouseReport& report);
// Where the visible pointer stands and how it is drawn; false when it is not shown.
bool PointerOverlay(int* col, int* row, uint16_t* screen_mask, uint16_t* cursor_mask);
// GetKey's look at the mouse: 133, 132, 128-131 or 0.
int MouseEventCode();
// Forgets presses not yet seen (after a child program had the terminal).
void ForgetMousePresses();

}  // namespace screen_internal
