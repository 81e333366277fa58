#include <string>

#include "screen/key_codes.h"
#include "tests/shell/shell_fixture.h"

using namespace shell;

namespace {

using MenuTest = ShellTest;

TEST_F(MenuTest, MainMenuMatchesItsLayoutCellByCell) {
  DrawMainMenu();
  ExpectScreen(Golden("main_menu.dump"));
}

TEST_F(MenuTest, ClockAboveTheHotKeyBox) {
  struct TestCase {
    int hour, minute, second;
    std::string expected;
  };
  const TestCase cases[] = {
      {13, 5, 0, "  1:05:00 p.m. "},
      {0, 10, 0, " 24:10:00 a.m. "},
      {9, 5, 7, " 9:05:07 a.m. "},
  };
  for (const TestCase& c : cases) {
    DrawMainMenu();
    clock.SetTime(c.hour, c.minute, c.second);
    ShowClock();
    Refresh();
    EXPECT_EQ(backend.TextAt(55, 3, c.expected.size()), c.expected) << c.hour;
    EXPECT_EQ(backend.At(55, 3).attr, 0x4F);
    EXPECT_EQ(backend.At(55 + c.expected.size() - 1, 3).attr, 0x4F);
  }
}

TEST_F(MenuTest, ClockStandsStillOnceQuitting) {
  DrawMainMenu();
  Refresh();
  const std::string before = backend.Dump();
  QuitRequested = true;
  ShowClock();
  Refresh();
  EXPECT_EQ(backend.Dump(), before);
}

// What a key did: the parameter string the interpreter got, "shell", "quit", "screen taken"
// (a command that reads keys on screens of its own) or "".
std::string Outcome(const dos::FakeRunner& runner) {
  if (runner.shells > 0) return "shell";
  if (!runner.tails.empty()) return runner.tails.back();
  if (QuitRequested) return "quit";
  if (MenuStale) return "screen taken";
  return "";
}

TEST_F(MenuTest, HotKeys) {
  struct TestCase {
    int key;
    std::string expected;
  };
  const TestCase cases[] = {
      {'t', "/C ZORPIK.EXE Send.lst"},
      {'T', "/C ZORPIK.EXE Send.lst"},
      {'c', " /C HSCONFIG.EXE"},
      {'C', " /C HSCONFIG.EXE"},
      {'e', "/C C:\\Q.EXE Send.lst"},
      {'E', "/C C:\\Q.EXE Send.lst"},
      {'k', "erased"},
      {'K', "erased"},
      {'a', "screen taken"},
      {'A', "screen taken"},
      {'h', "screen taken"},
      {'H', "screen taken"},
      {keycode::kF4, "/C HSLINK.EXE @Send.lst"},
      {keycode::kPgUp, "/C HSLINK.EXE @Send.lst"},
      {keycode::kPgDn, "/C HSLINK.EXE @Send.lst"},
      {keycode::kF2, "shell"},
      {keycode::kEsc, "quit"},
      {'x', ""},
      {'X', ""},
      {'q', ""},
      {keycode::kEnter, ""},
      {keycode::Extended(scan::kF1), ""},
      {keycode::kPointerUp, ""},
      {keycode::kPointerDown, ""},
      {keycode::kPointerLeft, ""},
      {keycode::kPointerRight, ""},
      {keycode::kRightButton, ""},
      {keycode::kLeftButton, ""},
  };
  MakeProgram("Q.EXE");
  // A command that waits for keys of its own is stopped at its first wait.
  WhenIdle([] { throw InputExhausted(); });
  for (const TestCase& c : cases) {
    runner_ = dos::FakeRunner();
    QuitRequested = false;
    MenuStale = false;
    MakeFile("Send.lst", "C:\\UP\\GAME.ZIP\r\n");
    DrawMainMenu();
    Refresh();
    const std::string menu = backend.Dump();
    int key = c.key;
    try {
      DispatchKey(key);
    } catch (const InputExhausted&) {
    }
    Refresh();
    const bool erased = !std::filesystem::exists(root_ / "Send.lst");
    EXPECT_EQ(erased ? "erased" : Outcome(runner_), c.expected) << "key " << c.key;
    const bool runs = c.expected == "shell" || c.expected.find("/C ") != std::string::npos;
    EXPECT_EQ(runner_.commands.size() + runner_.shells, runs ? 1u : 0u) << "key " << c.key;
    if (c.expected.empty()) {
      EXPECT_EQ(backend.Dump(), menu) << "key " << c.key;
    }
  }
}

TEST_F(MenuTest, AnyKeyPutsThePointerOnTheTagLine) {
  Restart(true);
  MouseColumnRange(1, 80);
  MouseMoveTo(30, 20);
  int key = 'x';
  DispatchKey(key);
  int button = 0, col = 0, row = 0;
  MouseState(&button, &col, &row);
  EXPECT_EQ(col, 10);
  EXPECT_EQ(row, 5);
}

TEST_F(MenuTest, PointerHomeIsTheTagLetter) {
  Restart(true);
  PutPointerHome();
  int button = 0, col = 0, row = 0;
  MouseState(&button, &col, &row);
  // Moved to (9,5), then held inside columns 10-56.
  EXPECT_EQ(col, 10);
  EXPECT_EQ(row, 5);
}

class HotCellTest : public ShellTest {
 protected:
  // Runs MouseIdle over the scripted reports; the loop ends once the input is used up. The
  // children take the terminal and give it back, as real ones do.
  void Idle(const std::vector<std::string>& reports) {
    Restart(true);
    runner_ = dos::FakeRunner();
    runner_.on_run = [](const dos::Command&) {
      SuspendScreen();
      ResumeScreen();
      return 0;
    };
    QuitRequested = false;
    stopped_ = false;
    DrawMainMenu();
    PutPointerHome();
    for (const std::string& r : reports) Keys(r);
    WhenIdle([this] {
      if (QuitRequested) return;
      QuitRequested = true;
      stopped_ = true;
    });
    MouseIdle();
    if (stopped_) QuitRequested = false;
  }

  bool stopped_ = false;
};

TEST_F(HotCellTest, LeftButtonOnAHotCell) {
  struct TestCase {
    std::vector<std::string> reports;
    std::string expected;
  };
  const TestCase cases[] = {
      {{MouseReport(0, 10, 5, true)}, "/C ZORPIK.EXE Send.lst"},
      {{MouseReport(0, 11, 5, true)}, ""},
      {{MouseReport(0, 10, 6, true)}, ""},
      {{MouseReport(0, 9, 4, true)}, ""},
      {{MouseReport(2, 10, 5, true)}, ""},                                // right button
      {{MouseReport(0, 10, 5, true) + MouseReport(2, 10, 5, true)}, ""},  // both buttons
      {{MouseReport(0, 56, 10, true)}, "/C HSLINK.EXE @Send.lst"},
      {{MouseReport(0, 54, 18, true)}, " /C HSCONFIG.EXE"},
      {{MouseReport(0, 56, 8, true)}, "shell"},
      {{MouseReport(0, 56, 6, true)}, "quit"},
      // Beside columns 10-56 the pointer stays on the range's edge, and a click does nothing.
      {{MouseReport(0, 3, 5, true)}, ""},
      {{MouseReport(0, 3, 11, true)}, ""},
      {{MouseReport(0, 76, 6, true)}, ""},
      {{MouseReport(0, 75, 10, true)}, ""},
  };
  for (const TestCase& c : cases) {
    Idle(c.reports);
    EXPECT_EQ(Outcome(runner_), c.expected) << c.reports[0];
  }
}

TEST_F(HotCellTest, ButtonHeldThroughAChildStartsItOnce) {
  // The release is lost while the tagger has the terminal; taking the terminal back forgets
  // the button.
  Idle({MouseReport(0, 10, 5, true), "", "", ""});
  EXPECT_EQ(runner_.commands.size(), 1u);
}

TEST_F(HotCellTest, ClickAfterTheReleaseStartsAgain) {
  Idle({MouseReport(0, 10, 5, true), "", MouseReport(0, 10, 5, false), "",
        MouseReport(0, 10, 5, true)});
  EXPECT_EQ(runner_.commands.size(), 2u);
}

TEST_F(HotCellTest, CursorWaitsBottomLeft) {
  Idle({""});
  Refresh();
  EXPECT_EQ(backend.cursor_col(), 1);
  EXPECT_EQ(backend.cursor_row(), 25);
}

// A command that took the menu over (here Add, started from the keyboard) gets the clicks
// itself: a left click accepts its field instead of running the Kill cell underneath, and
// the cursor stands in the field.
TEST_F(HotCellTest, ACommandThatTookTheMenuOverGetsTheClicks) {
  Restart(true);
  MakeFile("Send.lst", "C:\\OLD.ZIP\r\n");
  SetKeyHook(DispatchKey);
  SetIdleHook(MouseIdle);
  DrawMainMenu();
  PutPointerHome();
  int step = 0, col = 0, row = 0;
  std::string message;
  WhenIdle([&] {
    if (step == 0) {
      col = backend.cursor_col();
      row = backend.cursor_row();
      Click(10, 11);
      ++step;
    } else if (message.empty() && Text(15).find("Exist") != std::string::npos) {
      message = Text(15);
      Keys("x");
    }
  });
  Keys("a");
  GetKey();
  EXPECT_EQ(col, 32);
  EXPECT_EQ(row, 15);
  EXPECT_NE(message.find("does not Exist!"), std::string::npos) << message;
  EXPECT_EQ(ReadFile("Send.lst"), "C:\\OLD.ZIP\r\n");
  EXPECT_TRUE(MenuStale);
}

TEST_F(MenuTest, HandOverDetachesTheKeysUntilTheMenuIsRestored) {
  HandOverScreen();
  EXPECT_TRUE(MenuStale);
  Keys("t");
  GetKey();
  EXPECT_TRUE(runner_.commands.empty());
  RestoreMenu();
  EXPECT_FALSE(MenuStale);
  ExpectScreen(Golden("main_menu.dump"));
  Keys("t");
  GetKey();
  EXPECT_EQ(runner_.commands.size(), 1u);
}

}  // namespace
