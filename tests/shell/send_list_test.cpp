/*
 * Drives the add, erase, edit and nothing-tagged functions of the send list against the in-memory
 * terminal and a temporary drive. These functions run to their end within one call, so keys are
 * queued beforehand or sent from a WhenIdle hook, which also checks screens while the function
 * still waits for a key. The erase test has no key to wait for and looks at the screen from a
 * clock's Sleep instead. After the call the tests compare the list file's bytes and shared shell
 * state such as QuitRequested and MenuStale.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/shell/shell_fixture.h"
#include "tests/support/as_nobody.h"
#include "tests/support/file_size_limit.h"

using namespace shell;

namespace {

class SendListTest : public BbsTest {
 protected:
  // GAME.ZIP lies both in C:\UP and in the start directory C:\BBS, so it can be typed with or
  // without a path. OTHER.ZIP gives C:\UP\*.ZIP a second match, though the pattern still makes
  // just one line in the list.
  void SetUp() override {
    BbsTest::SetUp();
    MakeFile("UP/GAME.ZIP", "zip");
    MakeFile("UP/OTHER.ZIP", "zip");
    MakeFile("BBS/GAME.ZIP", "zip");
  }

  // Types `typed` into Add's field; returns row 15 of the message screen, empty when Add
  // asked for no key after the field.
  std::string Add(const std::string& typed) {
    // Stays empty unless the hook runs, which takes a wait for a key after the typed text and
    // Enter are used up. The hook then supplies that key itself, so a message screen cannot stall
    // the call.
    std::string message;
    WhenIdle([&] {
      // Each row is 80 characters, so the bar lands at index 80 and row 18 starts at index 81;
      // callers split the result there.
      message = Text(15) + "|" + Text(18);
      Keys("x");
    });
    Keys(typed + key::kEnter);
    AddToSendList();
    // The hook refers to the local `message` and must be gone before this function returns.
    WhenIdle(nullptr);
    return message;
  }

  // Strips blanks at both ends; a row of blanks gives an empty string, as there is no first
  // character to count from.
  static std::string Trim(const std::string& row) {
    const size_t first = row.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return row.substr(first, row.find_last_not_of(' ') - first + 1);
  }
};

TEST_F(SendListTest, AddAppendsTheUpperCasedNameOfWhatExists) {
  struct TestCase {
    std::string typed;
    std::optional<std::string> list_before;
    std::optional<std::string> list_after;  // nullopt: no list file
    std::string message;                    // row 15 of the message screen
  };
  // Besides plain appending, the cases fix these rules: a name already listed is added again, a
  // final 0x1A is dropped before the new line, and a last line without CR LF gets one first. A
  // pattern is stored as typed, in upper case, if something matches it. A refused name neither
  // changes the list nor creates it.
  const TestCase cases[] = {
      {"c:\\up\\game.zip", "OLD\r\n", "OLD\r\nC:\\UP\\GAME.ZIP\r\n", ""},
      {"c:\\up\\game.zip", std::nullopt, "C:\\UP\\GAME.ZIP\r\n", ""},
      {"game.zip", std::nullopt, "GAME.ZIP\r\n", ""},
      {"c:\\up", "OLD\r\n", "OLD\r\nC:\\UP\r\n", ""},
      {"c:\\up\\*.zip", "OLD\r\n", "OLD\r\nC:\\UP\\*.ZIP\r\n", ""},
      {"C:\\UP\\GAME.ZIP", "C:\\UP\\GAME.ZIP\r\n", "C:\\UP\\GAME.ZIP\r\nC:\\UP\\GAME.ZIP\r\n", ""},
      {"c:\\up\\game.zip", "OLD\r\n\x1a", "OLD\r\nC:\\UP\\GAME.ZIP\r\n", ""},
      {"c:\\up\\game.zip", "C:\\OLD\\X.ZIP", "C:\\OLD\\X.ZIP\r\nC:\\UP\\GAME.ZIP\r\n", ""},
      {"c:\\up\\*.arj", "OLD\r\n", "OLD\r\n", "C:\\UP\\*.ARJ does not Exist!"},
      {"c:\\up\\nope.zip", std::nullopt, std::nullopt, "C:\\UP\\NOPE.ZIP does not Exist!"},
      {"", "OLD\r\n", "OLD\r\n", "does not Exist!"},
  };
  for (const TestCase& c : cases) {
    std::filesystem::remove(Host("BBS/Send.lst"));
    if (c.list_before) MakeFile("BBS/Send.lst", *c.list_before);
    // Both flags start at the opposite of what is expected, so the checks at the end of the loop
    // pass only if the call sets them.
    QuitRequested = true;
    MenuStale = false;
    const int bells = backend.bells();
    const std::string screen = Add(c.typed);
    if (c.list_after)
      EXPECT_EQ(ReadFile("BBS/Send.lst"), *c.list_after) << c.typed;
    else
      EXPECT_FALSE(HostExists("BBS/Send.lst")) << c.typed;
    if (c.message.empty()) {
      EXPECT_EQ(screen, "") << c.typed;
      EXPECT_EQ(backend.bells(), bells) << c.typed;
    } else {
      // An empty name leaves just " does not Exist!" on the row; Trim takes off its leading blank,
      // hence the expected text without one.
      EXPECT_EQ(Trim(screen.substr(0, 80)), c.message) << c.typed;
      EXPECT_EQ(Trim(screen.substr(81)), "Press any key to continue...") << c.typed;
      EXPECT_EQ(backend.bells(), bells + 1) << c.typed;
    }
    EXPECT_FALSE(QuitRequested) << c.typed;
    EXPECT_TRUE(MenuStale) << c.typed;
  }
}

TEST_F(SendListTest, AddAsksOnAFramedScreen) {
  WhenIdle([&] {
    // The field, 43 cells from column 32, covers the prompt's tail.
    EXPECT_EQ(Text(15).substr(4, 27 + 43), "Enter Path and File to Add " + std::string(43, '\xFA'));
    EXPECT_EQ(backend.At(5, 15).attr, 0x1E);
    EXPECT_EQ(backend.At(32, 15).attr, 0x07);
    EXPECT_EQ(backend.At(3, 13).attr, 0x1F);
    EXPECT_EQ(backend.At(77, 17).attr, 0x1F);
    EXPECT_EQ(backend.At(3, 18).attr, 0x07) << "the box ends on row 17";
    // Seven of the 50 letters must be dropped by the field; the "x" after Enter answers the
    // message that the file does not exist.
    Keys(std::string(50, 'a') + key::kEnter + "x");
  });
  AddToSendList();
  EXPECT_NE(Text(15).find(std::string(43, 'A') + " does not Exist!"), std::string::npos)
      << "the field holds 43 characters";
}

TEST_F(SendListTest, AddThatCannotWriteSaysSoAndKeepsTheList) {
  struct TestCase {
    const char* name;
    std::string list_name;
    bool disk_full;
    const char* shown;  // the list's name in the message: its full DOS path
  };
  // The directory case needs no size limit, because C:\UP cannot be opened as a file to write.
  // BBS/Send.lst is not the list there, but it must stay as it was too.
  const TestCase cases[] = {
      {"disk full", "Send.lst", true, "C:\\BBS\\SEND.LST"},
      {"list is a directory", "C:\\UP", false, "C:\\UP"},
      {"named with slashes, as a host path", "/bbs/Send.lst", true, "C:\\BBS\\SEND.LST"},
  };
  for (const TestCase& c : cases) {
    SendListName = c.list_name;
    const std::string before = "C:\\UP\\OTHER.ZIP\r\nOLD\r\n";
    MakeFile("BBS/Send.lst", before);
    std::string screen;
    // The limit lasts only for this block. It has to be lifted before the next round, whose
    // MakeFile writes to the drive again.
    if (c.disk_full) {
      // Writing past the list's present size fails as on a full disk.
      const FileSizeLimit full(std::filesystem::file_size(Host("BBS/Send.lst")));
      screen = Add("c:\\up\\game.zip");
    } else {
      screen = Add("c:\\up\\game.zip");
    }
    EXPECT_NE(screen.find(std::string("Cannot write to ") + c.shown + "!"), std::string::npos)
        << c.name << ": " << screen;
    EXPECT_EQ(ReadFile("BBS/Send.lst"), before) << c.name;
    EXPECT_FALSE(QuitRequested) << c.name;
  }
}

// A list the user may write but not read is never emptied: Add appends to what exists or
// says it cannot, and never creates the list anew. Run as user nobody when the tests run as
// root, who reads every file.
TEST_F(SendListTest, AListThatCannotBeReadIsNeverEmptied) {
  const std::string before = "C:\\UP\\OTHER.ZIP\r\n";
  MakeFile("BBS/Send.lst", before);
  const std::string list = Host("BBS/Send.lst");
  // Mode 0200 leaves the owner the right to write and takes away the right to read.
  ASSERT_EQ(chmod(list.c_str(), 0200), 0);
  const bool root = geteuid() == 0;
  if (root) {
    // The owner's bits count only for the owner, so the list is given to nobody. The folder is as
    // well, so that creating a new list there would be possible and the test can tell whether Add
    // tried it.
    ASSERT_EQ(chown(list.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chown(Host("BBS").c_str(), 65534, 65534), 0);
  }
  // Add runs in a forked child: its changes to memory are lost to this process, and only the file
  // on the drive can be checked afterwards. A code of 99 or -1 means that the body did not run to
  // its end as nobody.
  const int code = AsNobody([&] {
    Add("c:\\up\\game.zip");
    return 0;
  });
  ASSERT_EQ(code, 0);
  ASSERT_EQ(chmod(list.c_str(), 0600), 0);  // readable again, for the check
  const std::string after = ReadFile("BBS/Send.lst");
  EXPECT_TRUE(after == before || after == before + "C:\\UP\\GAME.ZIP\r\n") << after;
}

// A clock that notes what the screen shows whenever the program waits on it.
class SnapshotClock : public dos::FakeClock {
 public:
  void Sleep(int ms) override {
    // Called before the fake clock moves on, while the message is still on the screen.
    if (on_sleep) on_sleep(ms);
    FakeClock::Sleep(ms);
  }
  std::function<void(int)> on_sleep;
};

TEST_F(SendListTest, KillErasesAndSaysSoForOneSecond) {
  struct TestCase {
    std::string list_name;
    bool exists;
    std::string message;
  };
  const TestCase cases[] = {
      {"Send.lst", true, "Erased SEND.LST!"},
      {"Send.lst", false, "SEND.LST does not exist."},
      {"c:\\up\\my.lst", true, "Erased C:\\UP\\MY.LST!"},
  };
  SnapshotClock snapshot;
  dos::SetClock(&snapshot);
  // The dos clock and the screen's clock are both replaced, so the wait is seen whichever of them
  // it goes through.
  InitScreen(&backend, &snapshot);
  for (const TestCase& c : cases) {
    SendListName = c.list_name;
    // The second case relies on the first having erased BBS/Send.lst.
    if (c.exists) MakeFile(c.list_name == "Send.lst" ? "BBS/Send.lst" : "UP/MY.LST", "X\r\n");
    std::string row12, attrs;
    int slept = 0;
    // Attributes are appended at each call, not replaced, so a second Sleep would make `attrs`
    // twice as long as the message and fail the check. The wait must therefore be a single Sleep
    // of 1000 ms. Index 8 of the row is column 9.
    snapshot.on_sleep = [&](int ms) {
      slept += ms;
      row12 = Text(12).substr(8, c.message.size());
      for (int i = 0; i < static_cast<int>(c.message.size()); ++i)
        attrs += static_cast<char>(backend.At(9 + i, 12).attr);
    };
    KillSendList();
    EXPECT_EQ(row12, c.message) << c.list_name;
    EXPECT_EQ(attrs, std::string(c.message.size(), '\x4F')) << c.list_name;
    EXPECT_EQ(slept, 1000) << c.list_name;
    EXPECT_FALSE(HostExists("BBS/Send.lst")) << c.list_name;
    EXPECT_FALSE(HostExists("UP/MY.LST")) << c.list_name;
    EXPECT_NE(Text(5).find("[T] Tag files for Uploading"), std::string::npos) << "menu back";
  }
  dos::SetClock(&clock);
}

TEST_F(SendListTest, NothingTaggedScreen) {
  const std::string blank18(18, ' '), blank23(23, ' ');
  int bells = backend.bells();
  WhenIdle([&] {
    // A row adds up to 80: 18 blanks, a frame of 39 in columns 19 to 57, and 23 blanks. Between
    // the frame's sides stand 37 cells, the two blanks in `left` and 35 of text and padding.
    const std::string left = blank18 + "\xBA  ", right = "\xBA" + blank23;
    EXPECT_EQ(Text(11), left + "  You have not tagged any files!  " + " " + right);
    EXPECT_EQ(Text(13), left + "  Press any key to continue..." + "     " + right);
    EXPECT_EQ(Text(8), blank18 + "\xC9" + std::string(37, '\xCD') + "\xBB" + blank23);
    EXPECT_EQ(Text(14), blank18 + "\xC8" + std::string(37, '\xCD') + "\xBC" + blank23);
    for (int col = 19; col <= 57; ++col) EXPECT_EQ(backend.At(col, 11).attr, 0x4F) << col;
    // The key prompt starts in column 24 and is 28 characters long, so the cursor rests right
    // behind it, in column 52.
    EXPECT_EQ(backend.cursor_col(), 52);
    EXPECT_EQ(backend.cursor_row(), 13);
    EXPECT_EQ(backend.bells() - bells, 2);
    Keys("x");
  });
  ReportNothingTagged();
  EXPECT_TRUE(NothingTagged);
  EXPECT_NE(Text(5).find("[T] Tag files for Uploading"), std::string::npos);
}

TEST_F(SendListTest, EditOpensTheListInTheEditor) {
  MakeFile("BBS/Q.EXE", "#!/bin/sh\n");
  std::filesystem::permissions(Host("BBS/Q.EXE"), std::filesystem::perms::owner_all);
  config.EditorPath = "C:\\BBS\\Q.EXE";
  // The editor appears in the tail by its full DOS path, while the list keeps its own spelling and
  // gets no folder.
  EditSendList();
  EXPECT_EQ(runner_.tails, std::vector<std::string>{"/C C:\\BBS\\Q.EXE Send.lst"});
}

}  // namespace
