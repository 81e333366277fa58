/*
 * Starts each outside program through its shell command against a fake runner, and checks the
 * command tail, the screen the child finds and the state left afterwards. The on_run and on_shell
 * callbacks stand in for the child, so checks inside them see the screen as it is while the
 * program runs. The runner keeps its records and callbacks until it is replaced, which is why the
 * tests that loop over several starts assign a new one.
 */
#include <string>

#include "tests/shell/shell_fixture.h"

using namespace shell;

namespace {

using OutsideTest = ShellTest;

TEST_F(OutsideTest, CommandTails) {
  // Exactly 255 characters. The transfer's 15-character prefix makes 270, so its recorded tail
  // loses the last 15, while the tagger's tail keeps all 14 + 255 = 269.
  const std::string long_name = "C:\\" + std::string(252, 'L');
  struct TestCase {
    bool use_fossil;
    std::string list;
    std::string transfer;
    std::string tagger;
  };
  const TestCase cases[] = {
      {false, "Send.lst", "/C HSLINK.EXE @Send.lst", "/C ZORPIK.EXE Send.lst"},
      {true, "Send.lst", "/C FHSLINK.EXE @Send.lst", "/C ZORPIK.EXE Send.lst"},
      {false, "D:\\LISTS\\UP.LST", "/C HSLINK.EXE @D:\\LISTS\\UP.LST",
       "/C ZORPIK.EXE D:\\LISTS\\UP.LST"},
      {false, long_name, ("/C HSLINK.EXE @" + long_name).substr(0, 255),
       "/C ZORPIK.EXE " + long_name},
  };
  for (const TestCase& c : cases) {
    // A new runner for each case keeps the tagger at index 0 and the transfer at index 1.
    runner_ = dos::FakeRunner();
    config.UseFossil = c.use_fossil;
    SendListName = c.list;
    StartTagger();
    StartTransfer();
    // Must be an ASSERT, as the lines below index into the vector.
    ASSERT_EQ(runner_.tails.size(), 2u);
    EXPECT_EQ(runner_.tails[0], c.tagger) << c.list;
    EXPECT_EQ(runner_.tails[1], c.transfer) << c.list;
    // The child gets the list's name whole, as one argument.
    ASSERT_EQ(runner_.commands[1].args.size(), 1u);
    EXPECT_EQ(runner_.commands[1].args[0].text, "@" + c.list);
  }
}

TEST_F(OutsideTest, TransferRunsUnderItsTitleBarThenEnds) {
  DrawMainMenu();
  // Runs in the middle of StartTransfer: the title bar is up and the cursor below it, but the bell
  // has not rung yet. It rings once after the child returns.
  runner_.on_run = [&](const dos::Command&) {
    Refresh();
    const std::string title = "  Zorvan v1.02\xE1: HS/Link  ";
    EXPECT_EQ(backend.TextAt(27, 1, title.size()), title);
    EXPECT_EQ(backend.At(27, 1).attr, 0x4F);
    EXPECT_EQ(backend.At(1, 1).ch, 0xD5);  // style 4
    EXPECT_EQ(backend.At(1, 1).attr, 0x1F);
    EXPECT_EQ(backend.At(80, 2).ch, 0xBE);
    EXPECT_EQ(backend.Text(3), std::string(80, ' '));
    EXPECT_EQ(WhereX(), 1);
    EXPECT_EQ(WhereY(), 5);
    EXPECT_EQ(backend.bells(), 0);
    return 0;
  };
  StartTransfer();
  EXPECT_EQ(runner_.tails, std::vector<std::string>{"/C HSLINK.EXE @Send.lst"});
  EXPECT_EQ(backend.bells(), 1);
  EXPECT_TRUE(QuitRequested);
  Refresh();
  // With QuitRequested set the menu is not drawn again, unlike after the other programs.
  EXPECT_NE(Dump(), Golden("main_menu.dump"));
}

TEST_F(OutsideTest, ConfiguratorComesBackToTheMenu) {
  runner_.on_run = [&](const dos::Command&) {
    Refresh();
    // The flag is up just while the child runs; it is down again once StartHsConfig returns.
    EXPECT_TRUE(ReturnToMenu);
    EXPECT_EQ(backend.Text(1), std::string(80, ' '));  // no title bar
    return 0;
  };
  StartHsConfig();
  EXPECT_EQ(runner_.tails, std::vector<std::string>{" /C HSCONFIG.EXE"});
  EXPECT_FALSE(ReturnToMenu);
  EXPECT_FALSE(QuitRequested);
  EXPECT_EQ(backend.bells(), 0);
  ExpectScreen(Golden("main_menu.dump"));
}

TEST_F(OutsideTest, TaggerLoadingNoticeThenMenu) {
  runner_.on_run = [&](const dos::Command&) {
    Refresh();
    EXPECT_EQ(backend.TextAt(29, 12, 22), "Loading file tagger...");
    EXPECT_EQ(backend.At(29, 12).attr, 0x04);
    return 0;
  };
  StartTagger();
  EXPECT_EQ(runner_.tails.size(), 1u);
  ExpectScreen(Golden("main_menu.dump"));
}

TEST_F(OutsideTest, EditorFoundOnThePath) {
  MakeProgram("bin/Q.EXE");
  // A bare name is looked up on the path: the command gets the full C:\BIN\Q.EXE, while the notice
  // shows the short name.
  config.EditorPath = "Q.EXE";
  runner_.on_run = [&](const dos::Command&) {
    Refresh();
    EXPECT_EQ(backend.TextAt(32, 12, 17), " Loading Q.EXE...");
    EXPECT_EQ(backend.At(32, 12).attr, 0x04);
    return 0;
  };
  EditFile("Send.lst");
  EXPECT_EQ(runner_.tails, std::vector<std::string>{"/C C:\\BIN\\Q.EXE Send.lst"});
  ExpectScreen(Golden("main_menu.dump"));
}

TEST_F(OutsideTest, MissingEditorScreenThenMenu) {
  MakeProgram("bin/Q.EXE");
  // A full path with no file, a bare name not found on the path, and a directory, which exists
  // here because Q.EXE was made inside it.
  const char* editors[] = {"C:\\NOWHERE\\Q.EXE", "NOPE.EXE", "C:\\BIN"};
  for (const char* editor : editors) {
    config.EditorPath = editor;
    // Queued before EditFile, so the wait for a key finds one and returns.
    Keys("x");
    int keys = 0;
    // The hook is called while the message is still up, so the screen is checked here; by the time
    // EditFile returns the menu has replaced it.
    SetKeyHook([&](int&) {
      ++keys;
      EXPECT_EQ(backend.TextAt(12, 14, 58),
                "The Editor you named in your configuration does not exist.");
      EXPECT_EQ(backend.TextAt(12, 15, 54),
                "Configure ZORVAN correctly for this feature to work...");
      EXPECT_EQ(backend.At(12, 14).attr, 0x0E);
      EXPECT_EQ(backend.TextAt(25, 23, 30), " Press any key to continue... ");
      EXPECT_EQ(backend.At(25, 23).attr, 0x4F);
      EXPECT_EQ(backend.At(7, 12).ch, 0xDA);
      EXPECT_EQ(backend.At(1, 1).attr, 0x1F);
    });
    EditFile("Send.lst");
    // The hook refers to this pass's local counter, so it must be taken out before the counter
    // goes out of scope.
    SetKeyHook(DoNothingKey);
    EXPECT_EQ(keys, 1) << editor;
    EXPECT_TRUE(runner_.commands.empty()) << editor;
    ExpectScreen(Golden("main_menu.dump"));
  }
}

TEST_F(OutsideTest, DosShellGivesBackTheExactScreen) {
  DrawMainMenu();
  ShowClock();
  GotoXY(1, 25);
  Refresh();
  const std::string before = backend.Dump();
  runner_.on_shell = [&] {
    Refresh();
    EXPECT_EQ(backend.TextAt(1, 1, 29), "Type EXIT to return to Zorvan");
    EXPECT_EQ(WhereY(), 2);
    // Spoils the screen, the cursor and the time, so that the comparison below fails if the saved
    // screen is not put back whole or the clock is redrawn with 14:00.
    WriteAt(1, 10, 15, 4, "what the child left");
    clock.SetTime(14, 0, 0);
    return 0;
  };
  RunDosShell();
  Refresh();
  EXPECT_EQ(runner_.shells, 1);
  EXPECT_EQ(backend.Dump(), before);
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 25);
}

TEST_F(OutsideTest, TitleHeader) {
  RunTitle = "Adding C:\\UP\\GAME.ZIP";
  ShowTitleHeader();
  Refresh();
  EXPECT_EQ(backend.At(1, 1).ch, 0xC9);
  EXPECT_EQ(backend.At(80, 5).ch, 0xBC);
  EXPECT_EQ(backend.At(40, 3).attr, 0x1F);
  EXPECT_EQ(backend.TextAt(33, 2, 15), " Zorvan v1.02\xE1 ");
  EXPECT_EQ(backend.At(33, 2).attr, 0x1E);
  // Centred on 80 columns with the odd cell on the right: 21 characters from column 30 end at 50,
  // leaving 29 before and 30 after.
  EXPECT_EQ(backend.TextAt(30, 4, 21), "Adding C:\\UP\\GAME.ZIP");
  EXPECT_EQ(backend.At(30, 4).attr, 0x1E);
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 6);
}

// The tagger, the configurator and the editor (on the send list and on the DOZ file) ask the
// runner to keep a failure readable; the transfer, whose end ends the shell, does not.
using FailureTest = BbsTest;

TEST_F(FailureTest, ChildrenWhoseFailureStaysReadable) {
  // The editor must exist, or EditFile shows its message screen and starts no command.
  MakeProgram("bin/Q.EXE");
  MakeFile("BBS/Send.lst", "C:\\UP\\GAME.ZIP\r\n");
  config.EditorPath = "C:\\BIN\\Q.EXE";
  struct TestCase {
    const char* what;
    void (*start)();
    bool show_failure;
  };
  // The transfer comes last: it leaves QuitRequested set, and the loop does not clear it.
  const TestCase cases[] = {
      {"tagger", StartTagger, true},
      {"configurator", StartHsConfig, true},
      {"editor", [] { EditFile("Send.lst"); }, true},
      {"DOZ editor", DozCommand, true},
      {"transfer", StartTransfer, false},
  };
  for (const TestCase& c : cases) {
    runner_ = dos::FakeRunner();
    c.start();
    // Stops the test before back() is called on an empty vector.
    ASSERT_FALSE(runner_.commands.empty()) << c.what;
    EXPECT_EQ(runner_.commands.back().show_failure, c.show_failure) << c.what;
  }
}

}  // namespace
