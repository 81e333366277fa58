/*
 * Next turns terminal input into toolkit event codes, looping past reports that have none, and
 * remembers the last left press between calls so that a second one can become a double click.
 */
#include "screen/event_source.h"

#include "platform/dos/clock.h"
#include "screen/screen.h"

namespace toolkit {

bool EventSource::Next(Event* event) {
  for (;;) {
    term::InputEvent in;
    if (!WaitEvent(&in, -1)) return false;
    *event = Event{};
    if (in.kind == term::InputEvent::kKey) {
      event->code = in.key.extended() ? Extended(in.key.scan) : in.key.ch;
      return true;
    }
    const term::MouseReport& m = in.mouse;
    event->col = m.col;
    event->row = m.row;
    if (m.wheel != 0) {
      event->code = m.wheel < 0 ? kPointerUp : kPointerDown;
      return true;
    }
    if (m.button == 0 && m.press && !m.motion) {
      const uint64_t now = dos::GetClock().MonotonicMs();
      // Presses on one cell at 1000, 1300 and 1500 ms give click, double click, click: the pair
      // clears have_press_, so the third has nothing to match.
      const bool twice = have_press_ && m.col == press_col_ && m.row == press_row_ &&
                         now - press_ms_ <= kDoubleClickMs;
      // A third press starts a new pair.
      have_press_ = !twice;
      press_ms_ = now;
      press_col_ = m.col;
      press_row_ = m.row;
      event->code = twice ? kDoubleClick : kLeftClick;
      return true;
    }
    if (m.button == 0 && m.motion) {
      event->code = kLeftDrag;
      return true;
    }
    // Some mouse protocols report a release as button 3 without saying which button it was, so
    // that counts as the left one.
    if (m.release && (m.button == 0 || m.button == 3)) {
      event->code = kLeftRelease;
      return true;
    }
    if (m.button == 2 && m.press && !m.motion) {
      event->code = kRightClick;
      return true;
    }
    // Plain pointer movement and the middle button mean nothing to the toolkit.
  }
}

}  // namespace toolkit
