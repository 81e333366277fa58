// The two sounds, Delay, and the time of day as the menu clock shows it.
#include <cstdint>
#include <cstdio>

#include "screen/screen.h"
#include "screen/screen_state.h"

using namespace screen_internal;

// A pause is no reason to keep a program that was told to end: it ends as at the menu.
void Delay(int ms) {
  Refresh();
  if (!S().clock) return;
  const uint64_t until = S().clock->MonotonicMs() + uint64_t(ms > 0 ? ms : 0);
  for (;;) {
    EndIfTerminalGone();
    const uint64_t now = S().clock->MonotonicMs();
    if (now >= until) return;
    S().clock->Sleep(int(until - now));
  }
}

// The terminal has one bell; the tones' lengths stay as pauses (800 Hz 150 ms + 600 Hz 100 ms).
void Beep() {
  if (S().backend) S().backend->Bell();
  Delay(250);
}

// 500 Hz for 50 ms.
void ErrorClick() {
  if (S().backend) S().backend->Bell();
  Delay(50);
}

std::string TimeText(const dos::TimeOfDay& t) {
  // Hours 1 to 11 are followed by a.m.; 13-23 are the hour minus 12 (one leading blank when a
  // single digit) and 12 the noon hour, followed by p.m.; the hour 0 is written as 24 a.m.
  int hour = t.hour;
  const char* half = " a.m.";
  if (hour == 0) {
    hour = 24;
  } else if (hour >= 12) {
    half = " p.m.";
    if (hour > 12) hour -= 12;
  }
  char text[32];
  if (t.hour > 12) {
    std::snprintf(text, sizeof text, "%2d:%02d:%02d%s", hour, t.minute, t.second, half);
  } else {
    std::snprintf(text, sizeof text, "%d:%02d:%02d%s", hour, t.minute, t.second, half);
  }
  return text;
}

std::string TimeText() {
  return TimeText(S().clock ? S().clock->Now() : dos::TimeOfDay());
}
