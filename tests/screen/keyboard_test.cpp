/*
 * Checks how bytes from the terminal become key codes, and how waiting for a key works with the
 * hooks, the screen and the clock. Keys queues one arrival of bytes, and GetKey decodes it, passes
 * the code through the key hook and returns it, with LastKeyExtended telling special keys from
 * characters. Where the program itself ends, the test runs that part in a child process.
 */
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "platform/dos/dos.h"
#include "tests/support/screen_fixture.h"

namespace {

using KeyboardTest = ScreenTest;

TEST_F(KeyboardTest, KeysBecomeShellCodes) {
  struct TestCase {
    std::string bytes;
    int code;
    bool extended;
  };
  // The character C8 and the Up key both give 200, so the code alone does not tell them apart;
  // only the extended flag does.
  const TestCase cases[] = {
      {"a", 'a', false},           {key::kEnter, 13, false},     {key::kBackspace, 8, false},
      {key::kEsc, 27, false},      {"\xE2\x95\x9A", 200, false},  // U+255A, code page 437 C8
      {key::kUp, 200, true},       {key::kF11, 139, true},       {key::kF12, 140, true},
      {key::kF2, 188, true},       {key::kF4, 190, true},        {key::kF10, 196, true},
      {key::kAltT, 148, true},     {key::kAltU, 150, true},      {key::kAltD, 160, true},
      {key::kShiftTab, 143, true}, {key::kPgUp, 201, true},      {key::kPgDn, 209, true},
      {key::kDel, 211, true},      {key::kCtrlF1, 222, true},    {key::kAltF10, 241, true},
      {"\x1b[1;2P", 212, true},  // Shift-F1
  };
  for (const TestCase& c : cases) {
    Keys(c.bytes);
    EXPECT_EQ(GetKey(), c.code) << testing::PrintToString(c.bytes);
    EXPECT_EQ(LastKeyExtended(), c.extended) << testing::PrintToString(c.bytes);
  }
}

TEST_F(KeyboardTest, ExtendedKeysOutsideTheRangesAreDropped) {
  const std::string dropped[] = {"\x1b[1;5A" /* Ctrl-Up, scan 8D */, "\x1b[E" /* keypad 5, 4C */};
  for (const std::string& bytes : dropped) {
    Keys(bytes);
    Keys("z");
    // GetKey does not return for a dropped key but goes on to the next one, so the z comes out
    // first.
    EXPECT_EQ(GetKey(), 'z') << testing::PrintToString(bytes);
  }
}

TEST_F(KeyboardTest, CodeOfEveryScanCode) {
  // Spot checks at the edges of the ranges; 0 is dropped.
  struct TestCase {
    int scan, code;
  };
  // Codes are 128 plus the scan code up to 0x7F, so 0x3B (59) gives 187. From 0x80 to 0x8C they
  // are the scan code plus 6, so 0x80 (128) gives 134.
  const TestCase cases[] = {
      {0x0E, 0},   {0x0F, 143}, {0x19, 153}, {0x1A, 0},   {0x1D, 0},   {0x1E, 158},
      {0x26, 166}, {0x27, 0},   {0x2B, 0},   {0x2C, 172}, {0x32, 178}, {0x33, 0},
      {0x3A, 0},   {0x3B, 187}, {0x44, 196}, {0x45, 0},   {0x46, 0},   {0x47, 199},
      {0x49, 201}, {0x4A, 0},   {0x4B, 203}, {0x4C, 0},   {0x4D, 205}, {0x4E, 0},
      {0x4F, 207}, {0x7F, 255}, {0x80, 134}, {0x8C, 146}, {0x8D, 0},   {0xA5, 0},
  };
  for (const TestCase& c : cases) {
    // A character of 0 marks the event as a special key, known by its scan code alone.
    EXPECT_EQ(KeyCodeOf(term::KeyEvent{0, static_cast<uint8_t>(c.scan)}), c.code) << c.scan;
  }
}

TEST_F(KeyboardTest, LoneEscapeIsEscapeEvenWithMoreInputBehindIt) {
  Keys(key::kEsc);
  Keys("x");
  Keys("\x1bx");  // together: Alt-X
  EXPECT_EQ(GetKey(), 27);
  EXPECT_EQ(GetKey(), 'x');
  // X has scan code 0x2D, so Alt-X is 128 + 45 = 173.
  EXPECT_EQ(GetKey(), 128 + 0x2D);
}

TEST_F(KeyboardTest, KeyHookMayChangeTheCode) {
  SetKeyHook([](int& code) {
    if (code == 'a') code = 'b';
  });
  Keys("ac");
  EXPECT_EQ(GetKey(), 'b');
  EXPECT_EQ(GetKey(), 'c');
}

TEST_F(KeyboardTest, IdleHookRunsWhileWaitingWithoutSpinning) {
  int calls = 0;
  SetIdleHook([&] {
    // The key is queued from inside the hook, so the wait must look for input again after each
    // call.
    if (++calls == 3) Keys("k");
  });
  uint64_t start = clock.MonotonicMs();
  EXPECT_EQ(GetKey(), 'k');
  EXPECT_EQ(calls, 3);
  // Each idle pass slept until the next whole second of the clock.
  EXPECT_GE(clock.MonotonicMs() - start, 2000u);
}

TEST_F(KeyboardTest, ReadKeyDirectUsesNoHooks) {
  int idle = 0, keys = 0;
  SetIdleHook([&] { ++idle; });
  SetKeyHook([&](int&) { ++keys; });
  Keys(key::kF11);
  Keys("q");
  // Special keys get the same codes as from GetKey; only the hooks are left out.
  EXPECT_EQ(ReadKeyDirect(), 139);
  EXPECT_EQ(ReadKeyDirect(), 'q');
  EXPECT_EQ(idle + keys, 0);
}

// Keys that arrived with the terminal's going away are not acted on: the program ends with
// them still queued.
TEST_F(KeyboardTest, NoQueuedKeyIsHandedOutOnceTheTerminalHasGone) {
  // mkstemp writes the real name over the X's, so this must be an array that can be changed.
  char path[] = "/tmp/zv-keys.XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  // The child's variables are lost when it exits, so it reports each key through the file, which
  // both processes have open.
  EXPECT_EXIT(
      {
        Keys("a");
        Keys("bc");
        backend.PushGone();
        for (;;) {
          const char key = char(GetKey());
          // Leaving the loop ends the statement without an exit, which makes the test fail.
          if (write(fd, &key, 1) != 1) break;
        }
      },
      testing::ExitedWithCode(1), "");
  char keys[8] = {};
  // Reads from offset 0 explicitly, because the child's write has moved the file position both
  // share. One byte less than the array is asked for, so the text stays terminated.
  EXPECT_EQ(pread(fd, keys, sizeof keys - 1, 0), 1);
  EXPECT_STREQ(keys, "a");
  close(fd);
  unlink(path);
}

TEST_F(KeyboardTest, KeyWaitingDoesNotTakeTheKey) {
  EXPECT_FALSE(KeyWaiting());
  Keys("m");
  EXPECT_TRUE(KeyWaiting());
  EXPECT_TRUE(KeyWaiting());
  EXPECT_EQ(GetKey(), 'm');
  EXPECT_FALSE(KeyWaiting());
}

TEST_F(KeyboardTest, WaitingDrawsFirst) {
  WriteAt(1, 1, 7, 0, "drawn");
  Keys("a");
  GetKey();
  // There is no Refresh here: GetKey itself sends the pending cells before it takes the key.
  EXPECT_EQ(backend.TextAt(1, 1, 5), "drawn");
}

TEST_F(KeyboardTest, WaitsUntilInputComes) {
  EXPECT_THROW(GetKey(), InputExhausted);
}

TEST_F(KeyboardTest, WaitEventGivesKeysAndMouseReportsInOrder) {
  Restart(true);
  Keys("a");
  Wheel(5, 6, -1);
  term::InputEvent event;
  ASSERT_TRUE(WaitEvent(&event, -1));
  EXPECT_EQ(event.kind, term::InputEvent::kKey);
  EXPECT_EQ(event.key.ch, 'a');
  ASSERT_TRUE(WaitEvent(&event, -1));
  EXPECT_EQ(event.kind, term::InputEvent::kMouse);
  EXPECT_EQ(event.mouse.wheel, -1);
  uint64_t start = clock.MonotonicMs();
  // With nothing queued, the wait gives up after its limit of 300 ms and returns false.
  EXPECT_FALSE(WaitEvent(&event, 300));
  EXPECT_EQ(clock.MonotonicMs() - start, 300u);
}

TEST_F(KeyboardTest, GoneTerminalEndsTheProgram) {
  backend.PushGone();
  // GetKey does not return here but ends the process with code 1, so it has to run in a child.
  EXPECT_EXIT(GetKey(), testing::ExitedWithCode(1), "");
}

}  // namespace
