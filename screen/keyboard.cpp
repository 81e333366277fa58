// The input pump, the key wait GetKey with its hooks, and the raw event source.
#include <cstdlib>
#include <deque>

#include "platform/dos/dos.h"
#include "screen/key_codes.h"
#include "screen/screen.h"
#include "screen/screen_state.h"

using namespace screen_internal;

namespace {

term::InputDecoder decoder;
std::deque<term::InputEvent> events;
IdleHookProc idle_hook = DoNothingIdle;
KeyHookProc key_hook = DoNothingKey;
bool last_key_extended = false;
// The terminal was seen there after the last key went out, so the next may go without looking
// again: a poll per key is most of a key's cost.
bool looked = false;

struct ScanRange {
  uint8_t first, last;
  int offset;  // code = scan + offset
};

// Extended keys that GetKey passes on; every other extended key is dropped.
constexpr int kBase = keycode::kExtendedBase;
constexpr ScanRange kScanRanges[] = {
    {0x0F, 0x19, kBase}, {0x1E, 0x26, kBase}, {0x2C, 0x32, kBase},
    {0x3B, 0x44, kBase}, {0x47, 0x49, kBase}, {0x4B, 0x4B, kBase},
    {0x4D, 0x4D, kBase}, {0x4F, 0x7F, kBase}, {0x80, 0x8C, 6},  // F11 139
};

// Shell code of an extended key, 0 when GetKey drops it.
int ExtendedCode(uint8_t scan) {
  for (const ScanRange& r : kScanRanges) {
    if (scan >= r.first && scan <= r.last) return scan + r.offset;
  }
  return 0;
}

void DropLeadingMouseReports() {
  while (!events.empty() && events.front().kind == term::InputEvent::kMouse) events.pop_front();
}

bool KeyQueued() {
  DropLeadingMouseReports();
  return !events.empty();
}

// Never go on with a terminal that has gone: give it back and end, whatever is still queued.
void EndIfGone(bool gone) {
  if (!gone && (S().backend == nullptr || !S().backend->Gone())) return;
  dos::RestoreTerminal();
  EndScreen();
  std::exit(1);
}

// Before a key goes out: the terminal must have been seen there since the last one went out.
void EndIfGoneBeforeHandingOut() {
  if (!looked) EndIfGone(false);
  looked = false;
}

term::KeyEvent TakeKey() {
  EndIfGoneBeforeHandingOut();
  term::KeyEvent key = events.front().key;
  events.pop_front();
  return key;
}

int MsToNextSecond() {
  dos::TimeOfDay t = S().clock->Now();
  return (100 - t.hundredths) * 10;
}

}  // namespace

namespace screen_internal {

void ResetInput() {
  decoder = term::InputDecoder();
  events.clear();
  looked = false;
  last_key_extended = false;
}

void Pump(int timeout_ms) {
  State& s = S();
  int esc_ms = decoder.MsUntilDeadline(s.clock->MonotonicMs());
  if (esc_ms >= 0 && (timeout_ms < 0 || esc_ms < timeout_ms)) timeout_ms = esc_ms;
  term::Input in = s.backend->WaitInput(timeout_ms);
  EndIfGone(in.gone);
  looked = !in.resized;
  uint64_t now = s.clock->MonotonicMs();
  if (!in.bytes.empty()) decoder.Feed(in.bytes, now);
  decoder.Tick(now);
  term::InputEvent event;
  while (decoder.Next(&event)) {
    if (event.kind == term::InputEvent::kMouse) MouseReportArrived(event.mouse);
    events.push_back(event);
  }
}

void DrainBeforeChild() {
  term::Backend* backend = S().backend;
  if (!backend->HasMouse()) return;
  decoder.FeedBeforeHandOver(backend->DrainInput(0), false);
  // Something unfinished may be a report whose rest is still on its way: it gets the time a
  // lone ESC gets.
  const bool unfinished = decoder.MsUntilDeadline(S().clock->MonotonicMs()) >= 0;
  decoder.FeedBeforeHandOver(unfinished ? backend->DrainInput(term::kEscDelayMs) : "", true);
  term::InputEvent event;
  while (decoder.Next(&event)) events.push_back(event);
}

}  // namespace screen_internal

void EndIfTerminalGone() {
  EndIfGone(false);
}

int KeyCodeOf(term::KeyEvent key) {
  return key.extended() ? ExtendedCode(key.scan) : key.ch;
}

void SetIdleHook(IdleHookProc hook) {
  idle_hook = hook ? std::move(hook) : DoNothingIdle;
}
void SetKeyHook(KeyHookProc hook) {
  key_hook = hook ? std::move(hook) : DoNothingKey;
}
void DoNothingIdle() {}
void DoNothingKey(int&) {}

bool LastKeyExtended() {
  return last_key_extended;
}

bool KeyWaiting() {
  if (KeyQueued()) {
    if (!looked) EndIfGone(false);
    return true;
  }
  // The wait looks at the terminal.
  Pump(0);
  return KeyQueued();
}

void IdleWait() {
  Refresh();
  if (KeyQueued()) return;
  Pump(MsToNextSecond());
}

int GetKey() {
  Refresh();
  if (MousePresent()) MouseMoveTo(40, 13);
  int code = 0;
  for (;;) {
    // The hook may replace itself (or detach) while it runs: call a copy.
    IdleHookProc hook = idle_hook;
    hook();
    if (int mouse = MouseEventCode()) {
      code = mouse;
      last_key_extended = true;
      break;
    }
    if (KeyWaiting()) {
      term::KeyEvent key = TakeKey();
      code = KeyCodeOf(key);
      if (code == 0) continue;  // an extended key outside the ranges
      last_key_extended = key.extended();
      break;
    }
    IdleWait();
  }
  KeyHookProc hook = key_hook;
  hook(code);
  return code;
}

int ReadKeyDirect() {
  Refresh();
  while (!KeyWaiting()) IdleWait();
  term::KeyEvent key = TakeKey();
  last_key_extended = key.extended();
  if (!key.extended()) return key.ch;
  int code = ExtendedCode(key.scan);
  return code != 0 ? code : keycode::Extended(key.scan);
}

bool WaitEvent(term::InputEvent* event, int timeout_ms) {
  // Keys already queued (typed ahead, pasted) are handled before the screen is brought up to
  // date: it is drawn once they are done, before any wait.
  if (events.empty()) Refresh();
  State& s = S();
  uint64_t end = s.clock->MonotonicMs() + (timeout_ms > 0 ? timeout_ms : 0);
  for (;;) {
    if (!events.empty()) {
      EndIfGoneBeforeHandingOut();
      *event = events.front();
      events.pop_front();
      return true;
    }
    int left = -1;
    if (timeout_ms >= 0) {
      uint64_t now = s.clock->MonotonicMs();
      if (now >= end && timeout_ms > 0) return false;
      left = static_cast<int>(end - now);
    }
    Pump(left);
    if (timeout_ms == 0 && events.empty()) return false;
  }
}
