// A test fixture for code that draws through the screen layer: an in-memory terminal, a fake
// clock (installed as the programs' clock too), input scripted as the bytes tmux sends, and
// screen dumps.
//
//   class MyTest : public ScreenTest {};
//   TEST_F(MyTest, X) {
//     Keys("abc" + key::kEnter);   // one arrival of bytes
//     Click(10, 5);                // left press and release, then a pause
//     ... code under test calls GetKey() ...
//     EXPECT_EQ(Text(3).substr(0, 5), "Hello");
//   }
//
// While the code waits, the fake clock runs on by each wait's timeout. When the script is
// used up, the WhenIdle callback runs (it may push more input); after kIdleLimit waits
// without input the wait throws InputExhausted, so a test never hangs: EXPECT_THROW(...,
// InputExhausted) shows that code is still waiting.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "platform/dos/clock.h"
#include "platform/term/terminal.h"
#include "screen/screen.h"
#include "tests/support/terminal_caps.h"
#include "tests/support/wrapping_terminal.h"

// Keys as tmux sends them.
namespace key {
inline const std::string kEnter = "\r", kEsc = "\x1b", kTab = "\t", kBackspace = "\x7f";
inline const std::string kUp = "\x1b[A", kDown = "\x1b[B", kRight = "\x1b[C", kLeft = "\x1b[D";
inline const std::string kHome = "\x1b[1~", kEnd = "\x1b[4~", kIns = "\x1b[2~", kDel = "\x1b[3~";
inline const std::string kPgUp = "\x1b[5~", kPgDn = "\x1b[6~", kShiftTab = "\x1b[Z";
inline const std::string kF1 = "\x1bOP", kF2 = "\x1bOQ", kF3 = "\x1bOR", kF4 = "\x1bOS";
inline const std::string kF5 = "\x1b[15~", kF10 = "\x1b[21~", kF11 = "\x1b[23~", kF12 = "\x1b[24~";
inline const std::string kCtrlF1 = "\x1b[1;5P", kAltF10 = "\x1b[21;3~";
inline const std::string kAltD =
                             "\x1b"
                             "d",
                         kAltT = "\x1bt", kAltU = "\x1bu";
}  // namespace key

struct InputExhausted : std::runtime_error {
  InputExhausted() : std::runtime_error("the test's input ran out while the code waited") {}
};

class ScreenTest : public ::testing::Test {
 public:
  // One SGR mouse report: code 0-2 a button, 35 motion, 64/65 the wheel; press 'M' or 'm'.
  static std::string MouseReport(int code, int col, int row, bool press);

 protected:
  static constexpr int kIdleLimit = 1000;

  void SetUp() override;
  void TearDown() override;

  // Starts the screen layer again with or without a mouse or colours.
  void Restart(bool mouse, bool colour = true);

  // Input. Each call is one arrival; a chunk ending in a lone ESC gets a pause after it, so
  // that it is the ESC key.
  void Keys(const std::string& bytes);
  void Pause();  // a wait that ends with nothing, as when its timeout runs out
  // SGR mouse reports; button 0 left, 1 middle, 2 right.
  void Press(int col, int row, int button = 0);
  void Release(int col, int row, int button = 0);
  void Move(int col, int row);                   // motion with no button held
  void Click(int col, int row, int button = 0);  // press and release together, then a pause
  void Wheel(int col, int row, int direction);   // -1 up, +1 down

  void WhenIdle(std::function<void()> f) { when_idle_ = std::move(f); }

  // The screen as the terminal shows it (a Refresh is done first).
  std::string Dump();
  std::string Text(int row);  // code page 437 bytes
  // Compares with a dump in MemoryBackend::Dump form; a failure lists the differing rows.
  void ExpectScreen(const std::string& expected);

  // Every screen also goes, as tmux-256color's bytes, to a terminal that wraps at once, which
  // must show it cell for cell.
  WrappingBackend backend{TmuxCaps()};
  dos::FakeClock clock;

 private:
  std::function<void()> when_idle_;
  int idle_waits_ = 0;
};
