#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/shell/shell_fixture.h"
#include "tests/support/as_nobody.h"
#include "tests/support/file_size_limit.h"

namespace {

const std::string kPlaceholder = "File description goes here.\r\n";

class DozTest : public BbsTest {
 protected:
  void SetUp() override {
    BbsTest::SetUp();
    StartDir = "C:\\BBS";
    MakeProgram("bin/Q.EXE");
    config.EditorPath = "C:\\BIN\\Q.EXE";
    clock.SetTime(9, 7, 3, 45);
  }

  std::vector<std::string> FilesIn(const std::string& rel) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(Host(rel)))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(DozTest, ListHeadedByTheDozFileWhichHoldsItsEntries) {
  MakeFile("BBS/Send.lst", "C:\\UP\\A.ZIP\r\nC:\\UP\\B.ARJ\r\n");
  const int bells = backend.bells();
  DozCommand();
  EXPECT_EQ(ReadFile("BBS/Send.lst"), "C:\\BBS\\97345.DOZ\r\nC:\\UP\\A.ZIP\r\nC:\\UP\\B.ARJ\r\n");
  EXPECT_EQ(ReadFile("BBS/97345.DOZ"),
            "{FI A.ZIP\r\n" + kPlaceholder + "{FI B.ARJ\r\n" + kPlaceholder);
  EXPECT_EQ(runner_.tails, std::vector<std::string>{"/C C:\\BIN\\Q.EXE C:\\BBS\\97345.DOZ"});
  EXPECT_EQ(backend.bells() - bells, 1);  // the closing beep
  EXPECT_GE(clock.slept_ms(), 200u);      // 100 ms per entry
  EXPECT_EQ(FilesIn("BBS"), (std::vector<std::string>{"97345.DOZ", "Send.lst"}));  // no temp.$$$
  EXPECT_EQ(Text(3).substr(13, 25), "   File List Management  ");  // the menu is back

  // A second run: one DOZ entry, the first file erased.
  clock.SetTime(9, 8, 0, 0);
  DozCommand();
  EXPECT_EQ(ReadFile("BBS/Send.lst"), "C:\\BBS\\9800.DOZ\r\nC:\\UP\\A.ZIP\r\nC:\\UP\\B.ARJ\r\n");
  EXPECT_EQ(FilesIn("BBS"), (std::vector<std::string>{"9800.DOZ", "Send.lst"}));
}

TEST_F(DozTest, NamesAndEntries) {
  const std::string long_line = "C:\\UP\\" + std::string(290, 'x') + " ;&|<>\"'\xE9.ZIP";
  struct TestCase {
    const char* name;
    std::string start_dir;
    dos::TimeOfDay time;
    std::string list;
    std::string list_after;  // after the DOZ line
    std::string doz;
  };
  const TestCase cases[] = {
      {"root start directory",
       "C:\\",
       {9, 7, 3, 45},
       "C:\\UP\\A.ZIP\r\n",
       "C:\\UP\\A.ZIP\r\n",
       "{FI A.ZIP\r\n" + kPlaceholder},
      {"eight digits",
       "C:\\BBS",
       {14, 25, 59, 99},
       "A.ZIP\r\n",
       "A.ZIP\r\n",
       "{FI A.ZIP\r\n" + kPlaceholder},
      {"empty and one-character lines stay, give no entry",
       "C:\\BBS",
       {9, 7, 3, 45},
       "\r\nX\r\nC:\\UP\\A.ZIP\r\n",
       "\r\nX\r\nC:\\UP\\A.ZIP\r\n",
       "{FI A.ZIP\r\n" + kPlaceholder},
      {"an empty list gives one empty line", "C:\\BBS", {9, 7, 3, 45}, "", "\r\n", ""},
      {"name parts",
       "C:\\BBS",
       {9, 7, 3, 45},
       "C:\\UP\\README\r\nC:\\UP\\GAME.\r\nC:\\UP\\LONGFILENAME.ZIP\r\nc:\\up\\game.zip\r\n",
       "C:\\UP\\README\r\nC:\\UP\\GAME.\r\nC:\\UP\\LONGFILENAME.ZIP\r\nc:\\up\\game.zip\r\n",
       "{FI README.\r\n" + kPlaceholder + "{FI GAME..\r\n" + kPlaceholder + "{FI LONGFILE.ZIP\r\n" +
           kPlaceholder + "{FI game.zip\r\n" + kPlaceholder},
      {"a long line with odd characters is kept whole; its entry is read as 255 characters",
       "C:\\BBS",
       {9, 7, 3, 45},
       long_line + "\r\n",
       long_line + "\r\n",
       "{FI " + std::string(8, 'x') + ".\r\n" + kPlaceholder},
      {"a last line without its line end",
       "C:\\BBS",
       {9, 7, 3, 45},
       "A.ZIP\r\nB.ZIP",
       "A.ZIP\r\nB.ZIP\r\n",
       "{FI A.ZIP\r\n" + kPlaceholder + "{FI B.ZIP\r\n" + kPlaceholder},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    StartDir = c.start_dir;
    clock.SetTime(c.time.hour, c.time.minute, c.time.second, c.time.hundredths);
    MakeFile("BBS/Send.lst", c.list);
    DozCommand();
    std::string digits = std::to_string(c.time.hour) + std::to_string(c.time.minute) +
                         std::to_string(c.time.second) + std::to_string(c.time.hundredths);
    const std::string doz_name =
        c.start_dir + (c.start_dir.size() < 4 ? "" : "\\") + digits + ".DOZ";
    EXPECT_EQ(ReadFile("BBS/Send.lst"), doz_name + "\r\n" + c.list_after);
    const std::string doz_host = (c.start_dir == "C:\\" ? "" : "BBS/") + digits + ".DOZ";
    EXPECT_EQ(ReadFile(doz_host), c.doz);
    std::filesystem::remove(Host(doz_host));
  }
}

TEST_F(DozTest, WithoutAListNothingIsMade) {
  Keys("x");
  DozCommand();
  EXPECT_TRUE(NothingTagged);
  EXPECT_FALSE(HostExists("BBS/Send.lst"));
  EXPECT_FALSE(HostExists("BBS/97345.DOZ"));
  EXPECT_TRUE(runner_.tails.empty());
}

TEST_F(DozTest, MissingEditorScreenAfterTheFileIsWritten) {
  MakeFile("BBS/Send.lst", "C:\\UP\\A.ZIP\r\n");
  config.EditorPath = "C:\\NOWHERE\\Q.EXE";
  std::string seen;
  WhenIdle([&] {
    seen = Text(14).substr(11, 58) + "|" + Text(23).substr(24, 30);
    WhenIdle(nullptr);
    Keys("x");
  });
  DozCommand();
  EXPECT_EQ(seen,
            "The Editor you named in your configuration does not exist.| Press any key "
            "to continue... ");
  EXPECT_EQ(ReadFile("BBS/97345.DOZ"), "{FI A.ZIP\r\n" + kPlaceholder);
  EXPECT_TRUE(runner_.tails.empty());
}

TEST_F(DozTest, DozFileThatCannotBeOpenedIsSaidAtTheCursor) {
  MakeFile("BBS/Send.lst", "C:\\UP\\A.ZIP\r\n");
  drives_.MakeDir("BBS/97345.DOZ");  // a folder of that name: neither created nor opened
  const int bells = backend.bells();
  std::string seen;
  runner_.on_run = [&](const dos::Command&) {
    seen = Text(1);
    return 0;
  };
  DozCommand();
  EXPECT_EQ(seen.substr(0, 29), "Can not open C:\\BBS\\97345.DOZ");
  EXPECT_EQ(backend.bells() - bells, 1);
  EXPECT_EQ(runner_.tails, std::vector<std::string>{"/C C:\\BIN\\Q.EXE C:\\BBS\\97345.DOZ"});
}

// The rebuild is done as a user who may not write the folder (nobody when run as root), or
// with the disk full: the list keeps every line, no temp.$$$ is left, and a message names the
// file.
TEST_F(DozTest, ListThatCannotBeRebuiltKeepsEveryLine) {
  const std::string before = "C:\\UP\\A.ZIP\r\nC:\\BBS\\1234.DOZ\r\nC:\\UP\\B.ARJ\r\n";
  struct TestCase {
    const char* name;
    bool read_only_folder;
  };
  for (const TestCase c : {TestCase{"disk full", false}, TestCase{"read-only folder", true}}) {
    SCOPED_TRACE(c.name);
    MakeFile("BBS/Send.lst", before);
    MakeFile("BBS/1234.DOZ", "{FI A.ZIP\r\nMy own words.\r\n");
    std::string message;
    WhenIdle([&] {
      if (message.empty()) message = Text(15);
      Keys("x");
    });
    if (c.read_only_folder) {
      chmod(Host("BBS").c_str(), 0555);
      const int code = AsNobody([&] {
        DozCommand();
        return message.find("Cannot write to TEMP.$$$!") != std::string::npos ? 0 : 1;
      });
      chmod(Host("BBS").c_str(), 0755);
      EXPECT_EQ(code, 0) << "message not shown";
    } else {
      {
        const FileSizeLimit full(before.size());
        DozCommand();
      }
      EXPECT_NE(message.find("Cannot write to TEMP.$$$!"), std::string::npos) << message;
    }
    WhenIdle(nullptr);
    EXPECT_EQ(ReadFile("BBS/Send.lst"), before);
    EXPECT_EQ(ReadFile("BBS/1234.DOZ"), "{FI A.ZIP\r\nMy own words.\r\n");
    EXPECT_FALSE(HostExists("BBS/temp.$$$"));
    EXPECT_TRUE(runner_.tails.empty());
  }
}

}  // namespace
