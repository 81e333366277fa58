// Text written at the cursor inside the text window, as on a DOS console.
#include <algorithm>

#include "screen/screen.h"
#include "screen/screen_state.h"

using namespace screen_internal;

namespace {

// Copies from the top row down, so each source row is still unchanged when it is read. A one-row
// window skips the copy and is only blanked.
void ScrollWindowUp() {
  State& s = S();
  for (int row = s.win_y1; row < s.win_y2; ++row) {
    for (int col = s.win_x1; col <= s.win_x2; ++col) {
      SetCell(s, Index(col, row), s.cells[Index(col, row + 1)]);
    }
  }
  for (int col = s.win_x1; col <= s.win_x2; ++col) {
    SetCell(s, Index(col, s.win_y2), {' ', s.text_attr});
  }
}

// Keeps the column; on the window's bottom row the text moves up instead and the cursor stays.
void LineFeed() {
  State& s = S();
  if (s.cursor_row < s.win_y2) {
    ++s.cursor_row;
  } else {
    ScrollWindowUp();
  }
}

}  // namespace

void ClearScreen() {
  State& s = S();
  for (int row = s.win_y1; row <= s.win_y2; ++row) {
    for (int col = s.win_x1; col <= s.win_x2; ++col)
      SetCell(s, Index(col, row), {' ', s.text_attr});
  }
  s.cursor_col = s.win_x1;
  s.cursor_row = s.win_y1;
}

void SetTextWindow(int x1, int y1, int x2, int y2) {
  x1 = std::clamp(x1, 1, term::kCols);
  x2 = std::clamp(x2, 1, term::kCols);
  y1 = std::clamp(y1, 1, term::kRows);
  y2 = std::clamp(y2, 1, term::kRows);
  // Clamping comes first, so only reversed corners are refused: columns 90 to 100 become the
  // one-column window 80 to 80.
  if (x1 > x2 || y1 > y2) return;  // a window that is no window is refused, as on DOS
  State& s = S();
  s.win_x1 = x1;
  s.win_y1 = y1;
  s.win_x2 = x2;
  s.win_y2 = y2;
  s.cursor_col = x1;
  s.cursor_row = y1;
}

void SetTextAttr(uint8_t attr) {
  S().text_attr = attr;
}
uint8_t TextAttr() {
  return S().text_attr;
}

// Takes screen coordinates, not window ones, so the cursor may stand outside the window until
// WriteText pulls it back in.
void GotoXY(int col, int row) {
  if (!OnScreen(col, row)) return;
  S().cursor_col = col;
  S().cursor_row = row;
}

int WhereX() {
  return S().cursor_col;
}
int WhereY() {
  return S().cursor_row;
}

void SetCursorShape(term::CursorShape shape) {
  S().shape = shape;
}
term::CursorShape CursorShapeNow() {
  return S().shape;
}

void WriteText(const std::string& text) {
  State& s = S();
  s.cursor_col = std::clamp(s.cursor_col, s.win_x1, s.win_x2);
  s.cursor_row = std::clamp(s.cursor_row, s.win_y1, s.win_y2);
  for (char c : text) {
    switch (static_cast<uint8_t>(c)) {
      case 13:
        s.cursor_col = s.win_x1;
        break;
      case 10:
        LineFeed();
        break;
      case 8:
        // Moves back without erasing, and never to the row above.
        if (s.cursor_col > s.win_x1) --s.cursor_col;
        break;
      case 7:
        if (s.backend) s.backend->Bell();
        break;
      default:
        SetCell(s, Index(s.cursor_col, s.cursor_row), {static_cast<uint8_t>(c), s.text_attr});
        // The wrap comes as soon as the last column is filled, so a character in the bottom right
        // corner scrolls at once, and 80 characters plus CR LF in a full-width window advance two
        // rows.
        if (++s.cursor_col > s.win_x2) {
          s.cursor_col = s.win_x1;
          LineFeed();
        }
    }
  }
}

void WriteLine(const std::string& text) {
  WriteText(text + "\r\n");
}
