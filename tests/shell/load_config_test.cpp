/*
 * Feeds configuration files to the shell's reader and checks the four settings it leaves in the
 * shared config, then checks how both readers choose the send list's name from the program's
 * parameters. Each case writes its file or sets its parameters first, because the loaders report
 * through globals that keep their values between calls.
 */
#include <string>
#include <vector>

#include "tests/shell/shell_fixture.h"

using namespace shell;

namespace {

using LoadConfigTest = BbsTest;

TEST_F(LoadConfigTest, ShellReaderFollowsTheTextFileRules) {
  struct TestCase {
    const char* name;
    std::string bytes;
    bool use_fossil;
    std::string editor;
    int tagger_mode;
    std::string send_dir;
  };
  // At 300 characters the line passes the 255 limit; the 3 read after it shows that the surplus is
  // dropped and not taken as the next line.
  const std::string long_line(300, 'E');
  // The number skips blank lines: in "N, E, empty, 3, D" the mode is 3 and D is still the
  // directory.
  const TestCase cases[] = {
      {"typical", "N\r\nC:\\QEDIT\\Q.EXE\r\n2\r\nC:\\BBS\\UPLOAD\r\n", false, "C:\\QEDIT\\Q.EXE", 2,
       "C:\\BBS\\UPLOAD"},
      {"empty file", "", false, "", 0, ""},
      {"lower-case y is false", "y\r\nE\r\n1\r\nD\r\n", false, "E", 1, "D"},
      {"Yes is true", "Yes\r\nE\r\n1\r\nD\r\n", true, "E", 1, "D"},
      {"number then text", "N\r\nE\r\n2 text\r\nD\r\n", false, "E", 2, "D"},
      {"no number", "N\r\nE\r\nx\r\nD\r\n", false, "E", 0, "D"},
      {"negative number", "N\r\nE\r\n-5\r\nD\r\n", false, "E", -5, "D"},
      {"empty third line takes line 4", "N\r\nE\r\n\r\n3\r\nD\r\n", false, "E", 3, "D"},
      {"lone LF and CR", "Y\nE\r2\nD", true, "E", 2, "D"},
      {"Ctrl-Z ends the file", "N\r\nE\r\n2\x1a\r\nD\r\n", false, "E", 2, ""},
      {"missing lines", "Y\r\nC:\\Q.EXE\r\n", true, "C:\\Q.EXE", 0, ""},
      {"long line cut to 255", "N\r\n" + long_line + "\r\n3\r\nD\r\n", false,
       long_line.substr(0, 255), 3, "D"},
      {"binary", std::string("\x7f\x00\xfe\r\n\xff\x00Z\n\x01\x02", 11), false,
       std::string("\xff\x00Z", 3), 0, ""},
      {"1 MB single line", std::string(1 << 20, 'Y'), true, "", 0, ""},
  };
  for (const TestCase& c : cases) {
    MakeFile("BBS/ZORVAN.CFG", c.bytes);
    // The "old" values and mode 1 show that a missing line empties its field or zeroes it.
    // UseFossil must start false, since loading does not clear it.
    config = Config{.UseFossil = false, .EditorPath = "old", .TaggerMode = 1, .SendDir = "old"};
    LoadConfig();
    EXPECT_EQ(config.UseFossil, c.use_fossil) << c.name;
    EXPECT_EQ(config.EditorPath, c.editor) << c.name;
    EXPECT_EQ(config.TaggerMode, c.tagger_mode) << c.name;
    EXPECT_EQ(config.SendDir, c.send_dir) << c.name;
  }
}

// An N leaves a flag that is already true as it was, so a reload cannot switch it off.
TEST_F(LoadConfigTest, ShellReaderKeepsAFossilFlagOnlyAnotherYCanSet) {
  MakeFile("BBS/ZORVAN.CFG", "N\r\nE\r\n1\r\nD\r\n");
  config.UseFossil = true;
  LoadConfig();
  EXPECT_TRUE(config.UseFossil);
}

TEST_F(LoadConfigTest, SendListNameComesFromTheFirstArgument) {
  struct TestCase {
    std::vector<std::string> params;
    std::string shell_name;
    std::string tagger_name;
  };
  const std::string long_name = "C:\\" + std::string(300, 'L');
  const TestCase cases[] = {
      {{}, "Send.lst", "Send.Lst"},
      {{""}, "Send.lst", "Send.Lst"},
      {{"C:\\UP\\MY.LST", "extra"}, "C:\\UP\\MY.LST", "C:\\UP\\MY.LST"},
      {{long_name}, long_name.substr(0, 255), long_name.substr(0, 255)},
  };
  MakeFile("BBS/ZORVAN.CFG", "N\r\nE\r\n1\r\nD\r\n");
  for (const TestCase& c : cases) {
    dos::SetParams(c.params);
    LoadConfig();
    // Checked before LoadTaggerConfig, which overwrites the same global and spells the default
    // name differently.
    EXPECT_EQ(SendListName, c.shell_name) << c.shell_name;
    EXPECT_TRUE(LoadTaggerConfig());
    EXPECT_EQ(SendListName, c.tagger_name) << c.tagger_name;
  }
}

}  // namespace
