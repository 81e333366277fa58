#include <string>
#include <vector>

#include "tests/shell/shell_fixture.h"

using namespace shell;

namespace {

const char* kCfg = "0\r\nC:\\Q.EXE\r\n1\r\nC:\\\r\n";

class StartUpTest : public ShellTest {
 protected:
  // Stand-ins in C:\BIN for the named programs.
  void Install(const std::vector<std::string>& programs) {
    // The folder bin is the whole PATH of these tests, so a program left out here is missing
    // unless it lies in the current directory.
    for (const std::string& p : programs) MakeProgram("bin/" + p);
  }
};

TEST_F(StartUpTest, OneScreenPerMissingProgram) {
  struct TestCase {
    const char* name;
    bool use_fossil;
    bool config_file;
    std::vector<std::string> installed;
    std::vector<std::string> named;
    bool fossil_line;
  };
  // With `use_fossil` set, FHSLINK.EXE is required in place of HSLINK.EXE: the fourth case lacks
  // the plain program and still passes. The last two FHSLINK.EXE screens differ only in the
  // configuration file, without which the extra line for it is not drawn.
  const TestCase cases[] = {
      {.name = "all there",
       .use_fossil = false,
       .config_file = true,
       .installed = {"HSLINK.EXE", "HSCONFIG.EXE", "ZORPIK.EXE"},
       .named = {},
       .fossil_line = false},
      {.name = "two missing",
       .use_fossil = false,
       .config_file = true,
       .installed = {"HSLINK.EXE"},
       .named = {"HSCONFIG.EXE", "ZORPIK.EXE"},
       .fossil_line = false},
      {.name = "fossil missing",
       .use_fossil = true,
       .config_file = true,
       .installed = {"HSLINK.EXE", "HSCONFIG.EXE", "ZORPIK.EXE"},
       .named = {"FHSLINK.EXE"},
       .fossil_line = true},
      {.name = "fossil there, plain missing",
       .use_fossil = true,
       .config_file = true,
       .installed = {"FHSLINK.EXE", "HSCONFIG.EXE", "ZORPIK.EXE"},
       .named = {},
       .fossil_line = false},
      {.name = "fossil without a file",
       .use_fossil = true,
       .config_file = false,
       .installed = {"HSCONFIG.EXE", "ZORPIK.EXE"},
       .named = {"FHSLINK.EXE"},
       .fossil_line = false},
  };
  for (const TestCase& c : cases) {
    // Emptied and made again for each case, as programs installed for the case before would
    // otherwise be found.
    std::filesystem::remove_all(root_ / "bin");
    std::filesystem::create_directory(root_ / "bin");
    std::filesystem::remove(root_ / "ZORVAN.CFG");
    Install(c.installed);
    if (c.config_file) MakeFile("ZORVAN.CFG", "");
    config.UseFossil = c.use_fossil;
    QuitRequested = false;
    Restart(false);

    std::vector<std::string> named;
    std::vector<bool> fossil_lines;
    // Notes the program named on each screen as its key is read. "Cannot find: " is 13 characters
    // long, so in "Cannot find: ZORPIK.EXE!" the name starts at index 13 and the mark at 23 gives
    // a length of 10.
    SetKeyHook([&](int&) {
      const std::string line = backend.TextAt(30, 12, 40);
      named.push_back(line.substr(13, line.find('!') - 13));
      fossil_lines.push_back(backend.TextAt(3, 4, 13) == " FHSLINK.EXE ");
    });
    // One key per expected screen. A screen that fails to appear leaves its key unread, which the
    // InputLeft check below catches.
    for (size_t i = 0; i < c.named.size(); ++i) Keys("x");
    const int bells = backend.bells();
    CheckRequiredPrograms();

    EXPECT_EQ(named, c.named) << c.name;
    EXPECT_EQ(QuitRequested, !c.named.empty()) << c.name;
    EXPECT_EQ(backend.bells() - bells, static_cast<int>(c.named.size())) << c.name;
    EXPECT_FALSE(backend.InputLeft()) << c.name;
    for (bool shown : fossil_lines) EXPECT_EQ(shown, c.fossil_line) << c.name;
  }
}

TEST_F(StartUpTest, MissingProgramScreen) {
  // Only ZORPIK.EXE is left out, so a single screen comes up and one key is enough.
  Install({"HSLINK.EXE", "HSCONFIG.EXE"});
  Keys("x");
  SetKeyHook([&](int&) {
    struct Line {
      int col, row;
      std::string text;
      uint8_t attr;
    };
    const Line lines[] = {
        {3, 5, " HSLINK.EXE  : Needed for file Transfers.            Distribution: HSLINK. ", 0x0E},
        {3, 6, " HSCONFIG.EXE: Needed to Configure HS/Link.          Distribution: HSLINK. ", 0x0E},
        {3, 7, " ZORPIK.EXE  : Needed for tagging files with ZORVAN. Distribution: ZORVAN. ", 0x0E},
        {30, 12, "Cannot find: ZORPIK.EXE!", 0x4F},
        {30, 13, "This must be placed in  your", 0x4F},
        {30, 14, "path or current subdirectory.", 0x4F},
        {30, 15, "Consult your documentation.", 0x4F},
        {30, 17, "press any key to continue...", 0x07},
    };
    // The text is compared in full, the color only at its first cell.
    for (const Line& l : lines) {
      EXPECT_EQ(backend.TextAt(l.col, l.row, l.text.size()), l.text);
      EXPECT_EQ(backend.At(l.col, l.row).attr, l.attr) << l.text;
    }
    EXPECT_EQ(backend.TextAt(3, 4, 13), std::string(13, ' '));  // no FOSSIL line
    EXPECT_EQ(backend.At(1, 1).ch, 0xD6);                       // style 3 frame
    EXPECT_EQ(backend.At(40, 20).attr, 0x4F);
  });
  CheckRequiredPrograms();
}

// Adds what a run needs to reach the menu: the three programs, without which it stops at a
// missing-program screen, and a configuration file in C:\, without which the configuration dialog
// opens first. Tests take one of these away, or start elsewhere, to get the other paths.
class ShellRunTest : public StartUpTest {
 protected:
  void SetUp() override {
    StartUpTest::SetUp();
    Install({"HSLINK.EXE", "HSCONFIG.EXE", "ZORPIK.EXE"});
    MakeFile("ZORVAN.CFG", kCfg);
    dos::SetParams({});
  }
};

TEST_F(ShellRunTest, EscClearsTheScreenAndEnds) {
  Keys("\x1b");
  EXPECT_EQ(ShellMain(), 0);
  Refresh();
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(backend.Text(row), std::string(80, ' ')) << row;
  EXPECT_EQ(backend.cursor_col(), 1);
  EXPECT_EQ(backend.cursor_row(), 25);
}

TEST_F(ShellRunTest, ServesTheMenuWithItsClock) {
  clock.SetTime(9, 5, 7);
  bool seen = false;
  WhenIdle([&] {
    // The hook can run again before the shell has ended; the flag keeps it to one check and one
    // Esc.
    if (seen) return;
    seen = true;
    Refresh();
    // An hour below ten is padded with a blank, which keeps the clock 14 cells wide.
    EXPECT_EQ(backend.TextAt(55, 3, 14), " 9:05:07 a.m. ");
    EXPECT_EQ(backend.TextAt(9, 5, 27), "[T] Tag files for Uploading");
    Keys("\x1b");
  });
  EXPECT_EQ(ShellMain(), 0);
  EXPECT_EQ(StartDir, "C:\\");
}

TEST_F(ShellRunTest, DefaultsFromTheStartDirectory) {
  std::filesystem::create_directory(root_ / "bbs");
  std::string error;
  ASSERT_TRUE(dos::MountDrives("C=" + root_.string(), (root_ / "bbs").string(), &error));
  // Without a configuration file the dialog runs at once: it starts from the defaults.
  Config seen;
  WhenIdle([&] {
    seen = config;
    // Nothing is typed into the dialog; the exception leaves it and ShellMain at once, after the
    // settings have been copied.
    throw InputExhausted();
  });
  EXPECT_THROW(ShellMain(), InputExhausted);
  EXPECT_EQ(StartDir, "C:\\BBS");
  EXPECT_EQ(seen.EditorPath, "C:\\BBS\\Q.EXE");
  EXPECT_EQ(seen.SendDir, "C:\\BBS");
  EXPECT_EQ(seen.TaggerMode, 1);
  EXPECT_FALSE(seen.UseFossil);
  EXPECT_EQ(SendListName, "Send.lst");
}

TEST_F(ShellRunTest, FailedCheckEndsWithoutServingTheMenu) {
  std::filesystem::remove(root_ / "bin" / "ZORPIK.EXE");
  Keys("x");  // the missing-program screen's key
  EXPECT_EQ(ShellMain(), 0);
  // The one key was used by the missing-program screen, and the run ended without asking for
  // another.
  EXPECT_FALSE(backend.InputLeft());
  EXPECT_TRUE(runner_.commands.empty());
}

TEST_F(ShellRunTest, ListNameFromTheCommandLineReachesTheChildren) {
  dos::SetParams({"D:\\LISTS\\UP.LST"});
  Keys("t");
  // No Esc follows: the run has to end by itself after HSLINK.EXE has been started.
  Keys("\x1b[6~");  // PgDn
  ShellMain();
  // Must hold before the two tails are indexed. Both children get the list name unchanged,
  // HSLINK.EXE with "@" in front.
  ASSERT_EQ(runner_.tails.size(), 2u);
  EXPECT_EQ(runner_.tails[0], "/C ZORPIK.EXE D:\\LISTS\\UP.LST");
  EXPECT_EQ(runner_.tails[1], "/C HSLINK.EXE @D:\\LISTS\\UP.LST");
}

TEST_F(ShellRunTest, MenuComesBackAfterACommandThatTookTheScreen) {
  Keys("a");   // Add: its own screen, keys detached
  Keys("\r");  // an empty name
  Keys("x");   // dismisses " does not Exist!"
  bool first = true;
  // Runs once the three keys above are used up, so Add is over and the menu is waiting. The tail
  // checked at the end proves that "t" reached the menu.
  WhenIdle([&] {
    if (!first) return;
    first = false;
    EXPECT_FALSE(MenuStale);
    EXPECT_EQ(Text(5).substr(8, 27), "[T] Tag files for Uploading");
    Keys("t");  // the menu's keys work again
    Keys("\x1b");
  });
  EXPECT_EQ(ShellMain(), 0);
  EXPECT_EQ(runner_.tails, std::vector<std::string>{"/C ZORPIK.EXE Send.lst"});
}

}  // namespace
