// A DOS mouse driver played over the terminal's mouse reports: a pointer cell moved by the
// distance the terminal pointer moved, buttons, the show counter and the text pointer.
#include <algorithm>

#include "screen/key_codes.h"
#include "screen/screen.h"
#include "screen/screen_state.h"

namespace {

constexpr int kLeft = 1, kRight = 2;  // button bits
constexpr int kParkCol = 40, kParkRow = 13;

struct Driver {
  bool present = false;
  int col = kParkCol, row = kParkRow;  // the pointer's cell, 1-based
  bool have_terminal_pos = false;
  int terminal_col = 0, terminal_row = 0;
  int first_col = 1, last_col = term::kCols;
  int show_count = -1;  // the DOS driver starts hidden; visible at 0
  uint16_t screen_mask = 0x77FF, cursor_mask = 0x7700;
  int down = 0;            // buttons held now
  int unseen_presses = 0;  // buttons pressed since the last look
};

Driver driver;

void Clamp() {
  driver.col = std::clamp(driver.col, driver.first_col, driver.last_col);
  driver.row = std::clamp(driver.row, 1, term::kRows);
}

int ButtonBit(int button) {
  return button == 0 ? kLeft : button == 2 ? kRight : 0;
}

}  // namespace

namespace screen_internal {

void ResetMouse(bool present) {
  driver = Driver();
  driver.present = present;
}

void MouseReportArrived(const term::MouseReport& report) {
  if (!driver.present) return;
  bool moved = !driver.have_terminal_pos || report.col != driver.terminal_col ||
               report.row != driver.terminal_row;
  if (report.press || (report.release && moved)) {
    // A click means the cell it was made on; a release where the terminal pointer has not
    // moved since leaves the pointer where it is (GetKey may have parked it meanwhile).
    driver.col = report.col;
    driver.row = report.row;
  } else if (driver.have_terminal_pos) {
    driver.col += report.col - driver.terminal_col;
    driver.row += report.row - driver.terminal_row;
  }
  driver.have_terminal_pos = true;
  driver.terminal_col = report.col;
  driver.terminal_row = report.row;
  Clamp();
  if (report.wheel != 0) return;
  int bit = ButtonBit(report.button);
  // The range only holds where the pointer is drawn: a press made beside it is no click, as
  // the DOS pointer could never be there.
  const bool beside = report.col < driver.first_col || report.col > driver.last_col;
  if (report.press && !beside) {
    driver.down |= bit;
    driver.unseen_presses |= bit;
  } else if (report.release) {
    // A release without a button number (X10 style) lets go of every button.
    driver.down &= bit ? ~bit : 0;
  }
}

bool PointerOverlay(int* col, int* row, uint16_t* screen_mask, uint16_t* cursor_mask) {
  if (!driver.present || driver.show_count < 0) return false;
  *col = driver.col;
  *row = driver.row;
  *screen_mask = driver.screen_mask;
  *cursor_mask = driver.cursor_mask;
  return true;
}

int MouseEventCode() {
  if (!driver.present) return 0;
  int presses = driver.unseen_presses;
  driver.unseen_presses = 0;
  // The left button alone down gives 133, the right button alone 132. A press is reported once; a
  // press while the other button is held is both buttons down, which reports nothing.
  const int state = driver.down | presses;
  int button = 0;
  if (state == kLeft && (presses & kLeft)) button = kLeft;
  if (state == kRight && (presses & kRight)) button = kRight;
  if (button != 0) {
    Delay(200);
    Pump(0);
    // Presses of that button that piled up meanwhile are dropped.
    driver.unseen_presses &= ~button;
    return button == kLeft ? keycode::kLeftButton : keycode::kRightButton;
  }
  // The driver's zero-based cell is compared with the one-based parking numbers, so one
  // cell up or left, or three down or right, is reported.
  int dy = (driver.row - 1) - kParkRow;
  int dx = (driver.col - 1) - kParkCol;
  if (dy > 1) return keycode::kPointerDown;
  if (dy < -1) return keycode::kPointerUp;
  if (dx > 1) return keycode::kPointerRight;
  if (dx < -1) return keycode::kPointerLeft;
  return 0;
}

void ForgetMousePresses() {
  driver.unseen_presses = 0;
  driver.down = 0;
  driver.have_terminal_pos = false;
}

}  // namespace screen_internal

bool MousePresent() {
  return driver.present;
}

void MouseShow() {
  if (driver.present && driver.show_count < 0) ++driver.show_count;
}

void MouseHide() {
  if (driver.present) --driver.show_count;
}

void MouseState(int* button, int* col, int* row) {
  *button = 0;
  *col = driver.col;
  *row = driver.row;
  if (!driver.present) return;
  *button = driver.down | driver.unseen_presses;
  driver.unseen_presses = 0;
}

void MouseMoveTo(int col, int row) {
  if (!driver.present) return;
  driver.col = col;
  driver.row = row;
  Clamp();
}

void MouseColumnRange(int first, int last) {
  if (!driver.present) return;
  if (first > last) std::swap(first, last);
  driver.first_col = std::clamp(first, 1, term::kCols);
  driver.last_col = std::clamp(last, 1, term::kCols);
  Clamp();
}

void MouseTextPointer(uint16_t screen_mask, uint16_t cursor_mask) {
  if (!driver.present) return;
  driver.screen_mask = screen_mask;
  driver.cursor_mask = cursor_mask;
}
