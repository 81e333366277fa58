// The toolkit's event source for the list window: keys as their character code or 256 plus
// the scan code, mouse buttons and the wheel as codes from 512 on, window events from 600 on.
#pragma once

#include <cstdint>

#include "screen/key_codes.h"

namespace toolkit {

// Mouse codes.
constexpr int kLeftClick = 513;
constexpr int kRightClick = 514;
constexpr int kLeftRelease = 515;  // the left button let go
constexpr int kLeftDrag = 516;     // the pointer moved with the left button held
constexpr int kDoubleClick = 523;
// The pointer-movement codes; the wheel sends "moved up" and "moved down".
constexpr int kPointerUp = 584;
constexpr int kPointerRight = 587;
constexpr int kPointerLeft = 589;
constexpr int kPointerDown = 592;

// Window events.
constexpr int kCloseBox = 600;
constexpr int kWindowMoved = 601;
constexpr int kWindowResized = 602;  // zoomed or resized
constexpr int kVBarUp = 610;
constexpr int kVBarDown = 611;
constexpr int kHBarLeft = 612;
constexpr int kHBarRight = 613;
constexpr int kVBarJump = 614;
constexpr int kHBarJump = 615;

// Keys the list and the window use: ordinary keys their character, extended keys 256 + scan.
constexpr int kExtendedBase = 256;
constexpr int Extended(uint8_t scan_code) {
  return kExtendedBase + scan_code;
}

constexpr int kBackspace = keycode::kBackspace;
constexpr int kDelete = keycode::kDelete;
constexpr int kEnter = keycode::kEnter;
constexpr int kEsc = keycode::kEsc;
constexpr int kSpace = keycode::kSpace;
constexpr int kAltT = Extended(scan::kAltT);
constexpr int kAltU = Extended(scan::kAltU);
constexpr int kF5 = Extended(scan::kF5);
constexpr int kF10 = Extended(scan::kF10);
constexpr int kHome = Extended(scan::kHome);
constexpr int kUp = Extended(scan::kUp);
constexpr int kPgUp = Extended(scan::kPgUp);
constexpr int kLeft = Extended(scan::kLeft);
constexpr int kRight = Extended(scan::kRight);
constexpr int kEnd = Extended(scan::kEnd);
constexpr int kDown = Extended(scan::kDown);
constexpr int kPgDn = Extended(scan::kPgDn);
constexpr int kCtrlF5 = Extended(scan::kCtrlF5);
constexpr int kAltF5 = Extended(scan::kAltF5);
constexpr int kCtrlPgDn = Extended(scan::kCtrlPgDn);
constexpr int kCtrlPgUp = Extended(scan::kCtrlPgUp);

struct Event {
  int code = 0;  // 0: nothing for the list
  int col = 0;   // mouse events: the pointer's cell
  int row = 0;
  int place = 0;   // bar clicks (614, 615): the click's place along the bar, from 1
  int length = 0;  // and the bar's length
};

// A second left press on the same cell within this time is a double click.
constexpr uint64_t kDoubleClickMs = 400;

class EventSource {
 public:
  // Waits for the next key or mouse event the toolkit reports. False when the terminal has
  // gone.
  bool Next(Event* event);

 private:
  bool have_press_ = false;
  uint64_t press_ms_ = 0;
  int press_col_ = 0;
  int press_row_ = 0;
};

}  // namespace toolkit
