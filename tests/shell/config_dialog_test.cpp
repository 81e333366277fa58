/*
 * Runs the configuration dialog on scripted keys and checks the settings in memory, the four lines
 * written to ZORVAN.CFG and the messages shown on the way. Each test presets config, which fills
 * the fields. The keys then go through the editor path, with a warning if it is not found, the
 * send directory, the FOSSIL question, the tagger option and, after the file is saved, the
 * question about HSLINK. Tests that only need the outcome queue all keys at once; those that must
 * look at the screen midway use RunDialog, whose steps run when the dialog waits for input.
 */
#include <optional>
#include <string>
#include <vector>

#include "tests/shell/shell_fixture.h"
#include "tests/support/file_size_limit.h"

using namespace shell;

namespace {

class ConfigDialogTest : public BbsTest {
 protected:
  // The attribute bytes of a row, one per column.
  std::string Attrs(int row) {
    // Brings the backend up to date first, since the attributes are read from there. Column 1 ends
    // up at index 0, so an index found in Text(row) fits this string too.
    Refresh();
    std::string attrs;
    for (int col = 1; col <= term::kCols; ++col)
      attrs += static_cast<char>(backend.At(col, row).attr);
    return attrs;
  }

  // Runs the dialog; `steps` are called one after the other whenever the dialog waits with no
  // input left, and each pushes the keys for the next stretch.
  void RunDialog(const std::string& first_keys, std::vector<std::function<void()>> steps) {
    size_t next = 0;
    WhenIdle([&] {
      // One step runs per wait, so a step must push enough keys to take the dialog to the next
      // place a test wants to see.
      if (next < steps.size()) steps[next++]();
    });
    Keys(first_keys);
    RunConfigDialog();
    EXPECT_EQ(next, steps.size()) << "the dialog ended before every step ran";
    // The hook refers to next and steps, which end with this function, so it must not stay set.
    WhenIdle(nullptr);
  }

  // Enter on both text fields, N for the FOSSIL question; with the editor's warning and the
  // key that ends it.
  const std::string kPageOne = key::kEnter + key::kEnter + "N";
  // The x answers the warning, which comes between the two text fields. Without it the second
  // Enter would end the warning, and N would be typed into the send directory.
  const std::string kPageOneWarned = key::kEnter + "x" + key::kEnter + "N";
};

TEST_F(ConfigDialogTest, AcceptingEveryFieldRewritesTheFile) {
  struct TestCase {
    const char* name;
    std::string last_key;
    std::vector<std::string> tails;
  };
  const TestCase cases[] = {
      {"No", "N", {}},
      {"Enter keeps the preset Yes", key::kEnter, {" /C HSCONFIG.EXE"}},
      {"lower-case y", "y", {" /C HSCONFIG.EXE"}},
  };
  MakeFile("QEDIT/Q.EXE");
  // The order is FOSSIL, editor, tagger option, send directory. The paths are in capitals only in
  // the file: config keeps the lower-case text, as the checks below show.
  const std::string expected = "N\r\nC:\\QEDIT\\Q.EXE\r\n2\r\nC:\\BBS\\UPLOAD\r\n";
  for (const TestCase& c : cases) {
    MakeFile("BBS/ZORVAN.CFG", "old\r\n");
    runner_.tails.clear();
    std::string file_at_run;
    runner_.on_run = [&](const dos::Command&) {
      file_at_run = ReadFile("BBS/ZORVAN.CFG");
      return 0;
    };
    int hooked_keys = 0;
    // Stands for a hook the menu has set. The count must stay 0, so the dialog has to take its
    // keys without passing them through this hook.
    SetKeyHook([&](int&) { ++hooked_keys; });
    MenuStale = false;
    config = Config{.UseFossil = false,
                    .EditorPath = "c:\\qedit\\q.exe",
                    .TaggerMode = 2,
                    .SendDir = "c:\\bbs\\upload"};
    Keys(kPageOne + key::kEnter + c.last_key);
    RunConfigDialog();
    EXPECT_EQ(ReadFile("BBS/ZORVAN.CFG"), expected) << c.name;
    EXPECT_EQ(config.EditorPath, "c:\\qedit\\q.exe") << c.name;
    EXPECT_EQ(config.SendDir, "c:\\bbs\\upload") << c.name;
    EXPECT_EQ(runner_.tails, c.tails) << c.name;
    if (!c.tails.empty()) {
      EXPECT_EQ(file_at_run, expected) << "saved before the question";
    }
    EXPECT_EQ(hooked_keys, 0) << c.name << ": the menu's key hook must be detached";
    EXPECT_TRUE(MenuStale) << c.name;
  }
}

TEST_F(ConfigDialogTest, EditorThatCannotBeFoundIsWarnedAboutAndSavedBare) {
  struct TestCase {
    std::string editor;
    bool warned;
    std::string saved;
  };
  MakeFile("QEDIT/Q.EXE");
  MakeFile("bin/Q.EXE");
  // An editor that is not found loses its directory but is saved all the same: C:\TOOLS\VI becomes
  // VI. with a dot, as it has no extension, and q.exe keeps its small letters. A match on the PATH
  // does not count as found. A path that exists is saved whole in capitals, and a directory such
  // as c:\qedit is accepted as well.
  const TestCase cases[] = {
      {"C:\\TOOLS\\VI", true, "VI."},
      {"q.exe", true, "q.exe"},  // only on the PATH
      {"c:\\qedit", false, "C:\\QEDIT"},
      {"C:\\QEDIT\\Q.EXE", false, "C:\\QEDIT\\Q.EXE"},
  };
  for (const TestCase& c : cases) {
    config = Config{.UseFossil = true, .EditorPath = c.editor, .TaggerMode = 1, .SendDir = "D"};
    const int bells_before = backend.bells();
    std::string row5, row6, row17, attrs5, attrs17;
    int bells = 0;
    RunDialog(key::kEnter, {[&] {
                row5 = Text(5);
                row6 = Text(6);
                row17 = Text(17);
                attrs5 = Attrs(5);
                attrs17 = Attrs(17);
                bells = backend.bells() - bells_before;
                // Sent only when the warning is waiting; otherwise the x would be typed into the
                // send directory, which is the next field.
                if (c.warned) Keys("x");
                // Enter leaves the send directory, Y answers FOSSIL, Enter keeps the tagger option
                // and N declines HSLINK.
                Keys(key::kEnter + "Y" + key::kEnter + "N");
              }});
    const std::string warning = " Can not find  " + c.editor + "! ";
    const size_t at = row5.find(warning);
    if (c.warned) {
      ASSERT_NE(at, std::string::npos) << c.editor << ": " << row5;
      EXPECT_EQ(attrs5[at], 0x4F) << c.editor;
      EXPECT_NE(row6.find(" You may not be able to use some editing features of ZORVAN!"),
                std::string::npos)
          << c.editor;
      EXPECT_EQ(row17.substr(6, 29), " Press any key to conginue...") << c.editor;
      EXPECT_EQ(attrs17[6], 0x0E) << c.editor;
      EXPECT_EQ(bells, 1) << c.editor;
    } else {
      EXPECT_EQ(row5.find("Can not find"), std::string::npos) << c.editor;
      EXPECT_EQ(bells, 0) << c.editor;
    }
    EXPECT_EQ(ReadFile("BBS/ZORVAN.CFG"), "Y\r\n" + c.saved + "\r\n1\r\nD\r\n") << c.editor;
  }
}

TEST_F(ConfigDialogTest, TaggerOptionOutsideTheRangeIsRefused) {
  struct TestCase {
    std::string typed;
    std::string message;
  };
  const TestCase cases[] = {
      {"4", "Error value must be in the range 1 to 3 - press any key to resume"},
      {"-", "Invalid number - press any key to resume"},
  };
  for (const TestCase& c : cases) {
    config = Config{.UseFossil = false, .EditorPath = "", .TaggerMode = 1, .SendDir = "D"};
    std::string row17_before, attrs17_before, row17, attrs17;
    // Three waits are needed: at the tagger option to keep a copy of row 17 and type the bad
    // value, at the error message that takes over that row, and back at the option, where the row
    // must be as before and 3 is accepted.
    RunDialog(kPageOneWarned, {[&] {
                                 row17_before = Text(17);
                                 attrs17_before = Attrs(17);
                                 Keys(c.typed + key::kEnter);
                               },
                               [&] {
                                 row17 = Text(17);
                                 attrs17 = Attrs(17);
                                 Keys("x");
                               },
                               [&] {
                                 EXPECT_EQ(Text(17), row17_before)
                                     << c.typed << ": row 17 restored";
                                 EXPECT_EQ(Attrs(17), attrs17_before) << c.typed;
                                 Keys("3" + key::kEnter + "N");
                               }});
    const size_t at = row17.find(c.message);
    ASSERT_NE(at, std::string::npos) << c.typed << ": " << row17;
    // First and last non-blank characters are those of the message, so the old text of the row
    // must have been cleared, not just partly covered.
    EXPECT_EQ(row17.find_first_not_of(' '), at) << c.typed << ": nothing else on the row";
    EXPECT_EQ(row17.find_last_not_of(' '), at + c.message.size() - 1) << c.typed;
    EXPECT_EQ(attrs17, std::string(80, '\x0C')) << c.typed;
    EXPECT_EQ(config.TaggerMode, 3) << c.typed;
    EXPECT_EQ(ReadFile("BBS/ZORVAN.CFG"), "N\r\n\r\n3\r\nD\r\n") << c.typed;
  }
}

// Values longer than their 38-cell fields show their start, marked as going on, and are
// saved whole when the user leaves them as they are.
TEST_F(ConfigDialogTest, LongValuesLeftUnchangedAreSavedWhole) {
  const std::string folder = std::string(40, 'e');
  MakeFile(folder + "/Q.EXE");
  // The file exists under this path, so no warning comes up and a single Enter leads to the send
  // directory field.
  const std::string editor = "c:\\" + folder + "\\q.exe";  // 49 characters
  const std::string send_dir = "c:\\some\\deeper\\folder\\" + std::string(36, 'd');  // 60
  config = Config{.UseFossil = false, .EditorPath = editor, .TaggerMode = 2, .SendDir = send_dir};
  RunDialog(key::kEnter, {[&] {
              // The 40 characters from column 41 are the 38 cells of the field, the mark AF for
              // text that goes on, and the frame's edge B3 in column 80.
              EXPECT_EQ(Text(18).substr(40, 40), send_dir.substr(0, 38) + "\xAF\xB3");
              EXPECT_EQ(Text(11).substr(40, 40), editor.substr(0, 38) + "\xAF\xB3");
              Keys(key::kEnter + "N" + key::kEnter + "N");
            }});
  EXPECT_EQ(config.EditorPath, editor);
  EXPECT_EQ(config.SendDir, send_dir);
  EXPECT_EQ(ReadFile("BBS/ZORVAN.CFG"),
            "N\r\n" + dos::UpCase(editor) + "\r\n2\r\n" + dos::UpCase(send_dir) + "\r\n");
}

TEST_F(ConfigDialogTest, OptionLinesShowTheSendDirectoryInsideTheFrame) {
  struct TestCase {
    std::string send_dir;
    std::string row7;
    std::string row10;
  };
  const std::string long_dir = "c:\\bbs\\" + std::string(31, 'u');  // the field's 38
  // The text starts in column 8 and has 72 cells before the frame in column 80. In row 7 the words
  // take 51, so c:\bbs makes 57 and leaves 15 blanks, while the 38 characters of long_dir would
  // make 89 and are cut at 72.
  const TestCase cases[] = {
      {"c:\\bbs", "   It will go directly to the default subdirectory c:\\bbs",
       "2. The tagger will go to the default subdirectory c:\\bbs"},
      {long_dir, ("   It will go directly to the default subdirectory " + long_dir).substr(0, 72),
       ("2. The tagger will go to the default subdirectory " + long_dir).substr(0, 72)},
  };
  for (const TestCase& c : cases) {
    config = Config{.UseFossil = false, .EditorPath = "", .TaggerMode = 2, .SendDir = c.send_dir};
    RunDialog(kPageOneWarned, {[&] {
                const std::string row7 = Text(7), row10 = Text(10);
                EXPECT_EQ(row7.substr(7, c.row7.size()), c.row7) << c.send_dir;
                EXPECT_EQ(row10.substr(7, c.row10.size()), c.row10) << c.send_dir;
                EXPECT_EQ(row7.substr(7 + c.row7.size()),
                          std::string(72 - c.row7.size(), ' ') + "\xB3");
                EXPECT_EQ(row10[79], '\xB3') << c.send_dir;
                EXPECT_NE(Text(3).find("  Tagger Options  "), std::string::npos);
                Keys(key::kEnter + "N");
              }});
  }
}

TEST_F(ConfigDialogTest, FileThatCannotBeWrittenIsNamedAndKept) {
  struct TestCase {
    std::string dir;      // the current directory, below C:\BBS
    std::string message;  // the start of row 19's text
  };
  const std::string deep(70, 'L');
  // The second path is too long for the frame, whose edges are at indexes 2 and 77. The expected
  // part has 73 characters, 21 up to the last backslash and 52 of the directory name, and fits
  // between them.
  const TestCase cases[] = {
      {"", " Cannot write C:\\BBS\\ZORVAN.CFG! "},
      {deep, " Cannot write C:\\BBS\\" + deep.substr(0, 52)},
  };
  const std::string old = "Y\r\nC:\\Q.EXE\r\n3\r\nC:\\OLD\r\n";
  for (const TestCase& c : cases) {
    const std::string dir = c.dir.empty() ? "BBS" : "BBS/" + c.dir;
    drives_.ChangeDir("C:\\" + dir);
    // Must be written before the size limit is set, which would stop this file from being written
    // too.
    MakeFile(dir + "/ZORVAN.CFG", old);
    config = Config{.UseFossil = false, .EditorPath = "", .TaggerMode = 1, .SendDir = "D"};
    std::string row19;
    // No byte can be written, as on a full disk.
    std::optional<FileSizeLimit> full(std::in_place, 0);
    RunDialog(kPageOneWarned + key::kEnter,
              {[&] {
                 row19 = Text(19);
                 Keys("x");
               },
               [&] {
                 // A failed save does not end the dialog: once the message is answered, it goes on
                 // to the HSLINK question.
                 EXPECT_EQ(Dump().find("Cannot write"), std::string::npos) << "message gone";
                 EXPECT_NE(Text(20).find("Would you like to configure HSLINK now? "),
                           std::string::npos);
                 Keys("N");
               }});
    // Lifts the limit, so that the next case can write its own old file.
    full.reset();
    EXPECT_NE(row19.find(c.message), std::string::npos) << row19;
    EXPECT_EQ(row19.substr(2, 1), "\xBA") << "the frame's left edge stays: " << row19;
    EXPECT_EQ(row19.substr(77, 1), "\xBA") << row19;
    EXPECT_EQ(ReadFile(dir + "/ZORVAN.CFG"), old);
    EXPECT_EQ(config.SendDir, "D");
  }
}

TEST_F(ConfigDialogTest, FirstStartWithoutAFileRunsTheDialogAndCreatesIt) {
  config = Config{
      .UseFossil = false, .EditorPath = "C:\\BBS\\Q.EXE", .TaggerMode = 1, .SendDir = "C:\\BBS"};
  // No file was made, so LoadConfig has to open the dialog itself, filled from the config above.
  // C:\BBS\Q.EXE does not exist either, hence the keys with the warning and the bare Q.EXE in the
  // new file.
  Keys(kPageOneWarned + key::kEnter + "N");
  LoadConfig();
  EXPECT_EQ(ReadFile("BBS/ZORVAN.CFG"), "N\r\nQ.EXE\r\n1\r\nC:\\BBS\r\n");
  EXPECT_EQ(SendListName, "Send.lst");
  EXPECT_TRUE(MenuStale);
}

}  // namespace
