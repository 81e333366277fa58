// The cell buffer, drawing, refresh, start and end of the screen layer.
#include "screen/screen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/dos/dos.h"
#include "screen/screen_state.h"

namespace screen_internal {

// The one State of the layer, built on the first call, so no order of static initialisation
// matters; every caller gets the same object by reference.
State& S() {
  static State state;
  return state;
}

// Widens each row's range to all its columns. Refresh still drops cells equal to what was last
// sent, unless shown_valid is false.
void TouchAll(State& s) {
  s.changed_lo.fill(0);
  s.changed_hi.fill(term::kCols - 1);
}

}  // namespace screen_internal

using namespace screen_internal;

namespace {

struct FrameChars {
  uint8_t top_left, top_right, bottom_left, bottom_right, horizontal, vertical;
};

// Frame styles 0-4; 5 and above use the style number itself.
constexpr FrameChars kFrames[] = {
    {' ', ' ', ' ', ' ', ' ', ' '},       {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3},
    {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA}, {0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xBA},
    {0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3},
};

// A style outside 0 to 4 is cut to its low byte and used for all six parts: 219 gives DB hex
// everywhere.
FrameChars FrameOf(int style) {
  if (style >= 0 && style < 5) return kFrames[style];
  uint8_t c = static_cast<uint8_t>(style);
  return {c, c, c, c, c, c};
}

// Keeps the real terminal alive, as State holds only a plain pointer to it.
std::unique_ptr<term::Backend> owned_backend;

}  // namespace

// The backend must not be null, as it is asked for colour and mouse at once. Assigning a fresh
// State also clears shown_valid and cursor_sent, so the first Refresh sends every cell and the
// cursor.
void InitScreen(term::Backend* backend, dos::Clock* clock) {
  State& s = S();
  s = State();
  TouchAll(s);
  s.backend = backend;
  s.clock = clock;
  s.colour = backend->HasColour();
  ResetInput();
  ResetMouse(backend->HasMouse());
  SetIdleHook(DoNothingIdle);
  SetKeyHook(DoNothingKey);
}

void StartScreen() {
  std::string error;
  owned_backend = term::OpenTerminal(&error);
  if (!owned_backend) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(1);
  }
  InitScreen(owned_backend.get(), &dos::GetClock());
  // Set only after InitScreen, since EndScreen finds the backend through State.
  dos::SetRestoreHook(EndScreen);
}

void StartProgram(int argc, char** argv) {
  std::string error;
  if (!dos::StartUp(argc, argv, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(1);
  }
  StartScreen();
}

// The backend pointer stays set, so a second call reaches Shutdown again.
void EndScreen() {
  if (S().backend) S().backend->Shutdown();
}

term::Backend* ScreenBackend() {
  return S().backend;
}

bool ColourDisplay() {
  return S().colour;
}

term::Cell CellAt(int col, int row) {
  if (!OnScreen(col, row)) return term::Cell();
  return S().cells[Index(col, row)];
}

// Goes through SetCell, so writing an equal cell does not widen the row's changed range.
void PutCell(int col, int row, term::Cell cell) {
  if (OnScreen(col, row)) SetCell(S(), Index(col, row), cell);
}

void Refresh() {
  State& s = S();
  if (!s.backend) return;
  int pcol = 0, prow = 0;
  uint16_t screen_mask = 0, cursor_mask = 0;
  const bool pointer = PointerOverlay(&pcol, &prow, &screen_mask, &cursor_mask);
  // The pointer is never stored in cells, so drawing does not mark its move. Both its old and its
  // new cell are touched here, and a change of masks alone redraws the cell it stands on.
  if (pointer != s.pointer_drawn || pcol != s.pointer_col || prow != s.pointer_row ||
      screen_mask != s.pointer_screen_mask || cursor_mask != s.pointer_cursor_mask) {
    // The pointer leaves one cell and lands on another.
    if (s.pointer_drawn) Touch(s, Index(s.pointer_col, s.pointer_row));
    if (pointer) Touch(s, Index(pcol, prow));
    s.pointer_drawn = pointer;
    s.pointer_col = pcol;
    s.pointer_row = prow;
    s.pointer_screen_mask = screen_mask;
    s.pointer_cursor_mask = cursor_mask;
  }
  if (!s.shown_valid) TouchAll(s);
  bool sent = false;
  s.refreshed_cells = 0;
  // Only the cells changed since the last refresh are looked at.
  for (int row = 1; row <= term::kRows; ++row) {
    // One span covers a row: changes at 0-based columns 3 and 70 make 68 cells to look at, and the
    // comparison with shown weeds out the equal ones.
    const int lo = s.changed_lo[row - 1], hi = s.changed_hi[row - 1];
    if (lo > hi) continue;
    s.refreshed_cells += hi - lo + 1;
    // An empty range is lo 80 and hi -1, so the next touched column becomes both ends.
    s.changed_lo[row - 1] = term::kCols;
    s.changed_hi[row - 1] = -1;
    // The cells that changed go to the backend in runs along the row.
    term::Cell* run = s.run.data();
    int run_col = 0, run_count = 0;
    // The range is 0-based and the screen 1-based: lo 4 and hi 6 visit columns 5 to 7.
    for (int col = lo + 1; col <= hi + 1; ++col) {
      const int i = Index(col, row);
      term::Cell cell = s.cells[i];
      if (pointer && col == pcol && row == prow) {
        // The DOS text pointer: (cell AND screen mask) XOR cursor mask on attr * 256 + char.
        uint16_t word = static_cast<uint16_t>(cell.attr << 8 | cell.ch);
        // Attribute 1F hex with character 41 hex is 1F41; masks 77FF and 7700 give 1741, then
        // 6041: the same character in attribute 60.
        word = static_cast<uint16_t>((word & screen_mask) ^ cursor_mask);
        cell = {static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>(word >> 8)};
      }
      // An equal cell ends the run, as WriteCells takes neighbouring cells only. Shown includes
      // the pointer, so the cell it left differs and gets its own look back.
      if (s.shown_valid && s.shown[i] == cell) {
        if (run_count > 0) s.backend->WriteCells(run_col, row, run, run_count);
        run_count = 0;
        continue;
      }
      if (run_count == 0) run_col = col;
      run[run_count++] = cell;
      s.shown[i] = cell;
      sent = true;
    }
    // A run that reaches the end of the range met no equal cell to send it.
    if (run_count > 0) s.backend->WriteCells(run_col, row, run, run_count);
  }
  s.shown_valid = true;
  if (!s.cursor_sent || s.sent_col != s.cursor_col || s.sent_row != s.cursor_row ||
      s.sent_shape != s.shape) {
    s.backend->PlaceCursor(s.cursor_col, s.cursor_row, s.shape);
    s.cursor_sent = true;
    s.sent_col = s.cursor_col;
    s.sent_row = s.cursor_row;
    s.sent_shape = s.shape;
    sent = true;
  }
  // With nothing sent there is no flush, so a refresh before each wait costs no output when the
  // screen stands still.
  if (sent) s.backend->Flush();
}

int RefreshedCells() {
  return S().refreshed_cells;
}

// The cursor needs its own flag because Refresh compares it apart from the cells.
void Repaint() {
  S().shown_valid = false;
  S().cursor_sent = false;
}

// Edges stop short of the corners, and the inside keeps its contents.
void DrawBox(int x1, int y1, int x2, int y2, int fg, int bg, int style) {
  FrameChars f = FrameOf(style);
  uint8_t attr = MakeAttr(fg, bg);
  for (int x = x1 + 1; x < x2; ++x) {
    PutCell(x, y1, {f.horizontal, attr});
    PutCell(x, y2, {f.horizontal, attr});
  }
  for (int y = y1 + 1; y < y2; ++y) {
    PutCell(x1, y, {f.vertical, attr});
    PutCell(x2, y, {f.vertical, attr});
  }
  PutCell(x1, y1, {f.top_left, attr});
  PutCell(x2, y1, {f.top_right, attr});
  PutCell(x1, y2, {f.bottom_left, attr});
  PutCell(x2, y2, {f.bottom_right, attr});
}

// A box only two columns or rows across has no inside, and FillRect's loops then do not run.
void FillBox(int x1, int y1, int x2, int y2, int fg, int bg, int style) {
  DrawBox(x1, y1, x2, y2, fg, bg, style);
  FillRect(x1 + 1, y1 + 1, x2 - 1, y2 - 1, fg, bg);
}

void FillRect(int x1, int y1, int x2, int y2, int fg, int bg) {
  if (x2 > term::kCols) x2 = term::kCols;
  uint8_t attr = MakeAttr(fg, bg);
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) PutCell(x, y, {' ', attr});
  }
}

void ClearRow(int row, int fg, int bg) {
  FillRect(1, row, term::kCols, row, fg, bg);
}

// Changes cells directly and widens the row's range once at the end, instead of touching it per
// character.
void WriteAttrAt(int col, int row, uint8_t attr, std::string_view text) {
  if (row < 1 || row > term::kRows) return;
  State& s = S();
  // Cells off the screen are dropped.
  const int first = std::max(col, 1);
  // Summed in 64 bits so a long text cannot overflow. Ten characters at column 78 end before 81;
  // five at column -2 show only their last two, in columns 1 and 2.
  const int end =
      static_cast<int>(std::min<int64_t>(int64_t{col} + int64_t(text.size()), term::kCols + 1));
  int lo = term::kCols, hi = -1;  // the columns (0-based) that change
  for (int c = first; c < end; ++c) {
    term::Cell& cell = s.cells[Index(c, row)];
    const term::Cell want{static_cast<uint8_t>(text[c - col]), attr};
    if (cell == want) continue;
    cell = want;
    lo = std::min(lo, c - 1);
    hi = std::max(hi, c - 1);
  }
  if (lo > hi) return;
  // Merged with the range already there, or earlier changes not yet refreshed would be missed.
  s.changed_lo[row - 1] = std::min<int8_t>(s.changed_lo[row - 1], static_cast<int8_t>(lo));
  s.changed_hi[row - 1] = std::max<int8_t>(s.changed_hi[row - 1], static_cast<int8_t>(hi));
}

void WriteAt(int col, int row, int fg, int bg, const std::string& text) {
  WriteAttrAt(col, row, MakeAttr(fg, bg), text);
}

// The halving rounds down, so texts of 10 and 11 characters both start at column 35.
void WriteCenter(int row, int fg, int bg, const std::string& text) {
  WriteAt(40 - static_cast<int>(text.size()) / 2, row, fg, bg, text);
}

void WriteTyped(int col, int row, int fg, int bg, const std::string& text) {
  // The text grows out of the column to the right, its last character first; each step is
  // a 20 ms click and a 30 ms pause.
  for (size_t k = 1; k <= text.size(); ++k) {
    // "abc" is written as "c", "bc", "abc" from the same column, each over the last. Delay
    // refreshes first, which makes each step visible.
    WriteAt(col, row, fg, bg, text.substr(text.size() - k));
    Delay(20);
    Delay(30);
  }
}
