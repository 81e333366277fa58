#include <string>

#include "platform/term/terminal.h"
#include "tests/support/screen_fixture.h"

namespace {

TEST(MemoryBackendTest, DumpShowsTextAsUtf8ThenAttributesInHex) {
  term::MemoryBackend backend;
  backend.WriteCell(1, 1, {0xC9, 0x1F});
  backend.WriteCell(2, 1, {'A', 0x4E});
  backend.WriteCell(80, 25, {0xE1, 0x70});
  std::string dump = backend.Dump();
  std::string first_text =
      "\xE2\x95\x94"
      "A" +
      std::string(78, ' ') + "\n";
  std::string last_text = std::string(79, ' ') + "\xC3\x9F\n";
  std::string first_attrs = "1F4E";
  for (int i = 3; i <= 80; ++i) first_attrs += "07";
  first_attrs += "\n";
  EXPECT_EQ(dump.substr(0, first_text.size()), first_text);
  size_t attrs = 0;
  for (int i = 0; i < 25; ++i) attrs = dump.find('\n', attrs) + 1;
  EXPECT_EQ(dump.substr(attrs - last_text.size(), last_text.size()), last_text);
  EXPECT_EQ(dump.substr(attrs, first_attrs.size()), first_attrs);
  EXPECT_EQ(dump.substr(dump.size() - 5), "0770\n");
  EXPECT_EQ(dump.size() - attrs, 25u * 161);
}

TEST(MemoryBackendTest, ScriptedInputPausesIdleAndGone) {
  term::MemoryBackend backend;
  int idle = 0, waited = 0;
  backend.OnIdle([&] { ++idle; });
  backend.OnTimeout([&](int ms) { waited += ms; });
  backend.Push("ab");
  backend.Push("");
  EXPECT_EQ(backend.WaitInput(100).bytes, "ab");
  EXPECT_EQ(waited, 0);
  EXPECT_EQ(backend.WaitInput(100).bytes, "");  // the pause lets the timeout run out
  EXPECT_EQ(waited, 100);
  EXPECT_EQ(idle, 0);
  term::Input in = backend.WaitInput(30);
  EXPECT_FALSE(in.gone);
  EXPECT_EQ(idle, 1);
  EXPECT_EQ(waited, 130);
  backend.OnIdle([&] { backend.Push("late"); });
  EXPECT_EQ(backend.WaitInput(10).bytes, "late");
  backend.OnIdle(nullptr);
  backend.PushGone();
  EXPECT_TRUE(backend.WaitInput(10).gone);
}

using HandOverTest = ScreenTest;

TEST_F(HandOverTest, ChildGetsTheTerminalAndTheScreenComesBack) {
  WriteAt(1, 5, 7, 0, "drawn before");
  GotoXY(1, 5);
  SuspendScreen();
  EXPECT_EQ(backend.suspends(), 1);
  EXPECT_EQ(backend.Text(5).substr(0, 12), "drawn before");
  int written = backend.cells_written();
  ResumeScreen();
  EXPECT_EQ(backend.resumes(), 1);
  EXPECT_EQ(backend.cells_written() - written, 80 * 25);  // every cell sent again
}

// A click's release still queued when the child takes the terminal, cut in two by the last
// read, its rest on its way or there already: the child gets none of it, and the key typed
// after it waits for the menu.
TEST_F(HandOverTest, QueuedMouseReportsReachNoChild) {
  for (bool rest_later : {false, true}) {
    Restart(true);
    Keys("\x1b[<0;5");
    EXPECT_FALSE(KeyWaiting());
    if (rest_later) Pause();
    Keys("6;8m\x1b[<35;57;8Mq");
    SuspendScreen();
    EXPECT_FALSE(backend.InputLeft()) << "rest later " << rest_later;
    ResumeScreen();
    EXPECT_EQ(ReadKeyDirect(), 'q') << "rest later " << rest_later;
  }
}

}  // namespace
