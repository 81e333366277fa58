// Turns terminal bytes into DOS key events and mouse reports. Time is an argument, so the
// lone-ESC delay is tested without sleeping.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "platform/dos/cp437.h"

namespace term {

// A BIOS keystroke: ordinary keys have ch != 0 (code page 437) and their scan code; extended
// keys have ch == 0 and the scan code (F1 = 0x3B, Up = 0x48, Alt-T = 0x14, F11 = 0x85).
struct KeyEvent {
  uint8_t ch = 0;
  uint8_t scan = 0;
  bool extended() const { return ch == 0; }
};

// One xterm SGR mouse report, 1-based cell.
struct MouseReport {
  int col = 1;
  int row = 1;
  int button = 3;  // 0 left, 1 middle, 2 right, 3 none (motion without a button)
  bool press = false;
  bool release = false;
  bool motion = false;
  int wheel = 0;  // -1 up, +1 down
};

struct InputEvent {
  enum Kind { kKey, kMouse } kind = kKey;
  KeyEvent key;
  MouseReport mouse;
};

// Lone ESC becomes an ESC key after this many milliseconds without a following byte.
constexpr int kEscDelayMs = 50;

class InputDecoder {
 public:
  // Adds bytes that arrived at `now_ms`.
  void Feed(std::string_view bytes, uint64_t now_ms);
  // Lets time pass: a pending lone ESC older than kEscDelayMs becomes an ESC key.
  void Tick(uint64_t now_ms);
  // Adds input taken in just before a child gets the terminal: what the terminal sent before
  // its mouse reports were turned off and was not read yet. It follows the bytes fed before
  // without a gap (a report cut in two by a read is whole again). The mouse reports in it are
  // dropped, for no one would get them but the child; its keys stay. With `last` nothing
  // more follows: what is still unfinished is decoded as it stands.
  void FeedBeforeHandOver(std::string_view queued, bool last);
  // The next decoded event, if any.
  bool Next(InputEvent* event);
  bool HasEvent() const { return !events_.empty(); }
  // Milliseconds from `now_ms` until a pending ESC resolves; -1 when none is pending.
  int MsUntilDeadline(uint64_t now_ms) const;

 private:
  void Decode(bool flush_escape);

  std::string pending_;
  uint64_t pending_since_ = 0;
  bool skipping_ = false;  // inside an overlong control sequence, until its final byte
  std::deque<InputEvent> events_;
};

// The terminal sequence table (data): escape sequence -> DOS key. Exposed for tests.
struct KeySequence {
  const char* bytes;
  KeyEvent key;
};
const KeySequence* KeySequences(size_t* count);

// The key of one byte below 0x80 typed on its own: control keys (Enter, Tab, Backspace as
// 0x08 or 0x7F, ESC, Ctrl-letters) and printable ASCII with the scan code of its US key.
KeyEvent KeyOfByte(uint8_t byte);
// Scan code of the US key that types the ASCII character `ch`; 0 when there is none.
uint8_t ScanCodeOf(uint8_t ch);
// Scan code of Alt with the key that types `ch` (Alt-T 0x14, Alt-1 0x78); 0 when none.
uint8_t AltScanCodeOf(uint8_t ch);

// Whether the locale's character set is UTF-8.
bool LocaleIsUtf8();
// What shows code page 437 byte b on a terminal of the locale: its UTF-8 form when `utf8` and
// it takes one column, an ASCII stand-in otherwise.
std::string GlyphOf(uint8_t b, bool utf8);
// Code page 437 text for a line left on the normal screen: bytes above 127 as the terminal
// shows them, the rest as they are.
std::string Cp437ForTerminal(std::string_view cp437);

}  // namespace term
