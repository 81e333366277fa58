/*
 * Runs the whole tagger on a temporary drive C: and an in-memory terminal, and checks what the
 * user sees and which lines reach the send list. A test usually writes a configuration for mode 1,
 * 2 or 3, supplies the keys, runs TaggerMain and reads the list back from the host folder. Files
 * outlive a run within one test, so loops remove the list between cases, while the tests about old
 * lines depend on its staying.
 */
#include "tagger/tagger_main.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "screen/screen.h"
#include "tests/support/as_nobody.h"
#include "tests/tagger/tagger_fixture.h"

using namespace tagger;

class TaggerMainTest : public TaggerTest {
 protected:
  void SetUp() override {
    // The base class comes first: it mounts the drive that MakeFilesDir writes to.
    TaggerTest::SetUp();
    MakeFilesDir();
  }

  // The mode is the third line and the send directory the fourth. `at` is a host folder below the
  // drive's root, for a start directory other than C:\BBS.
  void WriteConfig(int mode, const std::string& send_dir, const std::string& at = "BBS") {
    MakeFile(at + "/ZORVAN.CFG",
             "N\r\nQ.EXE\r\n" + std::to_string(mode) + "\r\n" + send_dir + "\r\n");
  }

  // Runs the tagger; `first` sees the screen at the first wait and gives the keys for the
  // rest of the run.
  void RunTagger(std::function<std::string()> first) {
    // The callback runs at every wait. The flag keeps `first` to the first one, so its checks see
    // the opening screen and its keys are queued once.
    bool started = false;
    WhenIdle([&] {
      if (!started) Keys(first());
      started = true;
    });
    EXPECT_EQ(TaggerMain(), 0);
    // Wherever the run moved to, it must end in the directory it started from. A test with another
    // start directory has to call TaggerMain itself.
    EXPECT_EQ(dos::CurrentDir(), "C:\\BBS");
  }
  void RunTagger(const std::string& keys) {
    RunTagger([keys] { return keys; });
  }

  // Columns count from 1 and the row's string from 0, hence col - 1. Blanks at either end of
  // `text` are compared too.
  void ExpectText(int col, int row, const std::string& text) {
    EXPECT_EQ(Text(row).substr(col - 1, text.size()), text)
        << "at column " << col << ", row " << row;
  }

  std::string SendList() { return ReadFile("BBS/Send.Lst"); }
};

TEST_F(TaggerMainTest, ModeOneListsSendDirAndWritesTheTaggedFiles) {
  WriteConfig(1, "C:\\FILES");
  // "..", A.EXE, B.ZIP, GAMES, UTIL: tag A.EXE and UTIL.
  RunTagger([this] {
    EXPECT_NE(Text(5).find(" Zorvan v1.02\xE1 - Directory Lister "), std::string::npos);
    ExpectText(13, 3, " Alt-T = Tag All  Alt-U = Remove Tags  F5 = Full Screen. ");
    EXPECT_EQ(backend.At(14, 3).attr, 15);  // key names white on black
    EXPECT_EQ(backend.At(13, 3).attr, 4);   // the rest red on black
    ExpectText(18, 23, " Press SPACE to select.  F10 Save and Exit. ");
    ExpectText(28, 24, " ESC  Exit without saving ");
    return key::kDown + " " + key::kDown + key::kDown + " " + key::kF10;
  });
  // A space tags a row and moves down one, so after A.EXE the cursor is on B.ZIP and two Downs
  // reach UTIL. UTIL is tagged as well, but a directory gets no line.
  EXPECT_EQ(SendList(), "C:\\FILES\\A.EXE\r\n");
}

TEST_F(TaggerMainTest, ModeTwoAsksForTheSpecification) {
  WriteConfig(2, "C:\\FILES");
  RunTagger([this] {
    ExpectText(13, 8, "ENTER for default: *.* or *.EXE, *.ZIP, RBBS*.ARJ etc...    ");
    EXPECT_EQ(backend.At(13, 8).attr, 2);
    ExpectText(10, 10, " File Search Specifications : ");
    EXPECT_EQ(backend.At(10, 10).attr, 0x5F);
    // The prompt's 30 characters fill columns 10 to 39; input starts at 41, after one more column.
    EXPECT_EQ(backend.cursor_col(), 41);
    // Backspace edits the line; Alt-T tags "..", the folders and B.ZIP.
    return "*.ZIPX" + key::kBackspace + key::kEnter + key::kAltT + key::kF10;
  });
  // The backspace turns *.ZIPX into *.ZIP. A.EXE is therefore not in the list, and tagging
  // everything writes B.ZIP alone.
  EXPECT_EQ(SendList(), "C:\\FILES\\B.ZIP\r\n");
}

TEST_F(TaggerMainTest, ModeThreeAsksForTheDirectory) {
  WriteConfig(3, "C:\\FILES");
  struct TestCase {
    std::string typed;
    std::string expected;
  } cases[] = {
      {"C:\\FILES", "C:\\FILES\\A.EXE\r\nC:\\FILES\\B.ZIP\r\n"},
      {"..\\FILES\\GAMES", ""},
      // Fewer than two characters mean the start directory.
      {"x", "C:\\BBS\\SEND.LST\r\nC:\\BBS\\ZORVAN.CFG\r\n"},
      {"\\", "C:\\BBS\\SEND.LST\r\nC:\\BBS\\ZORVAN.CFG\r\n"},
      {"", "C:\\BBS\\SEND.LST\r\nC:\\BBS\\ZORVAN.CFG\r\n"},
  };
  for (const TestCase& c : cases) {
    // Without this, one case's lines would still be there in the next. The list nevertheless
    // appears in the expected lines for C:\BBS, because the tagger creates it before it reads the
    // directory.
    std::filesystem::remove(Host("BBS/Send.Lst"));
    RunTagger([&] {
      ExpectText(6, 6, "Press ENTER for current directory.");
      EXPECT_EQ(backend.At(12, 6).attr, 2);
      EXPECT_EQ(backend.At(6, 6).attr, 7);  // normal 0 keeps the screen's attribute
      ExpectText(6, 7, "Or enter subdirectory only. Example: C:\\BBS");
      ExpectText(6, 9, " Display which subdirectory? ");
      EXPECT_EQ(backend.At(6, 9).attr, 0x4F);
      ExpectText(6, 10, ": ");
      EXPECT_EQ(backend.cursor_col(), 7);
      // Mode 3 asks for the file specification too.
      return c.typed + key::kEnter + key::kEnter + key::kAltT + key::kF10;
    });
    EXPECT_EQ(SendList(), c.expected) << "typed " << c.typed;
  }
}

TEST_F(TaggerMainTest, ATypedDirectoryThatDoesNotExistIsAskedAgain) {
  WriteConfig(3, "");
  size_t taken = 0;
  // Each step waits for its own text, so the third can only send its keys if the question is put
  // again after NOPE. Its second Enter answers the file specification prompt that mode 3 adds.
  Script({{"Press ENTER for current directory.", "NOPE" + key::kEnter},
          {"Press any key...", "q"},
          {"Press ENTER for current directory.", "C:\\FILES" + key::kEnter + key::kEnter},
          {"Directory Lister", key::kDown + " " + key::kF10}},
         &taken);
  EXPECT_EQ(TaggerMain(), 0);
  EXPECT_EQ(taken, 4u);
  EXPECT_EQ(SendList(), "C:\\FILES\\A.EXE\r\n");
}

TEST_F(TaggerMainTest, TheBadDirectoryScreen) {
  size_t taken = 0;
  Script({{"Press any key...", "q"}}, &taken);
  ReportBadDirectory();
  // One step taken shows that the screen waited for a key before it returned.
  EXPECT_EQ(taken, 1u);
  ExpectText(27, 14, "Subdirectory does not exist");
  EXPECT_EQ(backend.At(27, 14).attr, 0x4F);
  ExpectText(32, 15, "Press any key...");
  EXPECT_EQ(backend.At(32, 15).attr, 0x04);
  EXPECT_EQ(backend.cursor_col(), 49);
  EXPECT_EQ(backend.cursor_row(), 15);
  EXPECT_EQ(backend.bells(), 2);
  EXPECT_FALSE(DirAccepted);
}

TEST_F(TaggerMainTest, AMissingSendDirFallsBackToTheStartDirectory) {
  // ChooseDirectory is called directly, with no configuration file read, so the test sets the
  // state it works from by hand.
  StartDir = "C:\\BBS";
  config.TaggerMode = 1;
  config.SendDir = "C:\\GONE";
  int step = 0;
  WhenIdle([&] {
    if (++step == 1) {
      ExpectText(27, 14, "Subdirectory does not exist");
      Keys(" ");
    }
  });
  ChooseDirectory();
  const std::string notice = "Changing default Subdir to: \"C:\\BBS\"! ";
  // The notice is centred on column 40: its 38 characters start at column 40 - 19 = 21, which is
  // index 20 of the row's string.
  EXPECT_EQ(Text(15).substr(40 - notice.size() / 2 - 1, notice.size()), notice);
  EXPECT_EQ(backend.At(40 - notice.size() / 2, 15).attr, 0x05);
  // Two bells belong to the bad directory screen, as the test above counts them; the fallback adds
  // the third.
  EXPECT_EQ(backend.bells(), 3);
  EXPECT_EQ(ChosenDir, "C:\\BBS");
  EXPECT_FALSE(DirAccepted);
  EXPECT_EQ(dos::CurrentDir(), "C:\\BBS");

  // In mode 2 the file specification prompt follows.
  WriteConfig(2, "C:\\GONE");
  size_t taken = 0;
  Script({{"Press any key...", " "}, {" File Search Specifications : ", key::kEnter + key::kEsc}},
         &taken);
  EXPECT_EQ(TaggerMain(), 0);
  // The second step needs the specification prompt on the screen, so a count of 2 shows that the
  // run went on after the fallback. Enter takes the default there and Esc leaves the list.
  EXPECT_EQ(taken, 2u);
}

TEST_F(TaggerMainTest, WithoutConfigurationOnlyTheMessageIsShown) {
  EXPECT_EQ(TaggerMain(), 0);
  EXPECT_TRUE(ConfigMissing);
  const std::string message = " Cannot find configuration file \"ZORVAN.CFG\"! ";
  EXPECT_EQ(MissingConfigText(), message);
  const int col = 40 - static_cast<int>(message.size()) / 2;
  EXPECT_EQ(Text(15).substr(col - 1, message.size()), message);
  EXPECT_EQ(backend.At(col, 15).attr, 0x05);
  // The run ends before the send list is created, unlike leaving with Esc, which keeps an empty
  // one.
  EXPECT_FALSE(HostExists("BBS/Send.Lst"));
}

TEST_F(TaggerMainTest, ASendListThatCannotBeCreatedIsARuntimeError) {
  WriteConfig(1, "C:\\FILES");
  dos::SetParams({"C:\\NOPE\\OUT.LST"});
  // EXPECT_EXIT matches only standard error, so the child sends its standard output to this file.
  // The redirection happens in the child process and leaves the test's own output alone.
  const std::string out = Host("stdout.txt").string();
  EXPECT_EXIT(
      {
        const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, STDOUT_FILENO);
        TaggerMain();
      },
      testing::ExitedWithCode(3), "");
  // C:\NOPE does not exist, so the list cannot be created there. The same error number, 3, is the
  // exit status and, as 003, part of the message.
  EXPECT_NE(ReadFile("stdout.txt").find("Runtime error: 003"), std::string::npos);
}

// The picks that cannot be written end the tagger with the runtime error; the list keeps its
// old lines, and a last line without its line end is not joined to a new one.
TEST_F(TaggerMainTest, F10ThatCannotWriteIsARuntimeErrorAndKeepsTheList) {
  WriteConfig(1, "C:\\FILES");
  const std::string before = "C:\\OLD\\X.ZIP";
  MakeFile("BBS/Send.Lst", before);
  const std::string out = Host("stdout.txt").string();
  // The old list has 12 bytes, so the limit is 20. The first pick alone would need 30: 2 to end
  // the old line, 14 for C:\FILES\A.EXE and 2 for its own line end.
  const rlim_t size = std::filesystem::file_size(Host("BBS/Send.Lst")) + 8;
  const rlimit full{size, size};
  // A write past the limit raises SIGXFSZ, which ends a process by default. The child ignores it,
  // so the write fails with an error that the tagger can report. Limit and signal setting stay in
  // the child, and the run further down can write normally.
  EXPECT_EXIT(
      {
        Keys(key::kAltT + key::kF10);
        const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, STDOUT_FILENO);
        signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &full);
        TaggerMain();
      },
      testing::ExitedWithCode(101), "");
  // The limit holds for stdout.txt too. The 18 characters looked for must lie within its first 20
  // bytes, so the message has to come at the very start of the output.
  EXPECT_NE(ReadFile("stdout.txt").find("Runtime error: 101"), std::string::npos);
  EXPECT_EQ(SendList(), before);
  RunTagger(key::kDown + " " + key::kF10);
  EXPECT_EQ(SendList(), before + "\r\nC:\\FILES\\A.EXE\r\n");
}

// A list the user may write but not read is never emptied (run as user nobody when the tests
// run as root, who reads every file).
TEST_F(TaggerMainTest, ASendListThatCannotBeReadIsNeverEmptied) {
  WriteConfig(1, "C:\\FILES");
  const std::string before = "C:\\OLD\\X.ZIP\r\n";
  MakeFile("BBS/Send.Lst", before);
  const std::string list = Host("BBS/Send.Lst");
  ASSERT_EQ(chmod(list.c_str(), 0200), 0);
  const bool root = geteuid() == 0;
  // Mode 0200 lets the owner alone write. The list must belong to the user the tagger will run as,
  // or it could not be opened for writing either.
  if (root) {
    ASSERT_EQ(chown(list.c_str(), 65534, 65534), 0);
  }
  const int code = AsNobody([&] {
    const int out = open("/dev/null", O_WRONLY);
    dup2(out, STDOUT_FILENO);
    Keys(key::kAltT + key::kF10);
    return TaggerMain();
  });
  // The contents mean something only if the tagger ran as the lesser user, so that is settled
  // first.
  ASSERT_GE(code, 0);
  EXPECT_NE(code, kCannotBecomeNobody);
  ASSERT_EQ(chmod(list.c_str(), 0600), 0);  // readable again, for the check
  const std::string after = ReadFile("BBS/Send.Lst");
  // Only the start is compared: the run may refuse or append, as long as the old line stays in
  // front.
  EXPECT_EQ(after.substr(0, before.size()), before) << "exit code " << code;
}

TEST_F(TaggerMainTest, TheSendListIsFoundAsTheArgumentOrInTheStartDirectory) {
  struct TestCase {
    std::string start;  // host folder below the drive's root
    std::string argument;
    std::string list;  // host file expected
  } cases[] = {
      {"BBS", "", "BBS/Send.Lst"}, {"", "", "Send.Lst"},
      {"U", "", "U/Send.Lst"},  // C:\U has 4 characters: C:\U\Send.Lst
      {"UP", "", "UP/Send.Lst"},   {"BBS", "C:\\LISTS\\OUT.LST", "LISTS/OUT.LST"},
  };
  MakeDir("LISTS");
  MakeDir("U");
  MakeDir("UP");
  for (const TestCase& c : cases) {
    std::string error;
    // Mounts the same root again, with the case's folder as the current directory in place of
    // C:\BBS.
    ASSERT_TRUE(dos::MountDrives("C=" + root_.string(), (root_ / c.start).string(), &error));
    dos::SetParams(c.argument.empty() ? std::vector<std::string>{} : std::vector{c.argument});
    // The configuration is read from the start directory, so it moves along. "." stands for the
    // root, since an empty folder would make the path begin with a slash.
    WriteConfig(1, "C:\\FILES", c.start.empty() ? "." : c.start);
    Keys(key::kDown + " " + key::kF10);
    EXPECT_EQ(TaggerMain(), 0);
    EXPECT_EQ(ReadFile(c.list), "C:\\FILES\\A.EXE\r\n") << c.list;
    std::filesystem::remove(Host(c.list));
  }
}

TEST_F(TaggerMainTest, EscWritesNothingButLeavesTheList) {
  WriteConfig(1, "C:\\FILES");
  RunTagger(key::kAltT + key::kEsc);
  // The list is created before the user chooses anything, so Esc leaves an empty file where there
  // was none.
  EXPECT_TRUE(HostExists("BBS/Send.Lst"));
  EXPECT_EQ(SendList(), "");
  MakeFile("BBS/Send.Lst", "C:\\OLD.ZIP\r\n");
  RunTagger(key::kAltT + key::kEsc);
  EXPECT_EQ(SendList(), "C:\\OLD.ZIP\r\n");
  // F10 appends: the line from before the run stays first.
  RunTagger(key::kDown + " " + key::kF10);
  EXPECT_EQ(SendList(), "C:\\OLD.ZIP\r\nC:\\FILES\\A.EXE\r\n");
}

TEST_F(TaggerMainTest, TagsInASubdirectoryAreWrittenWithItsPath) {
  WriteConfig(1, "C:\\FILES");
  MakeFile("FILES/GAMES/DOOM.ZIP");
  MakeFile("FILES/GAMES/QUAKE.ZIP");
  // Tag A.EXE, enter GAMES (its tags start afresh), tag both files there.
  RunTagger(key::kDown + " " + key::kDown + key::kEnter + key::kDown + "  " + key::kF10);
  // A.EXE was tagged before GAMES was entered and gets no line. In GAMES one Down leaves "..", and
  // the two spaces tag DOOM.ZIP and then QUAKE.ZIP.
  EXPECT_EQ(SendList(), "C:\\FILES\\GAMES\\DOOM.ZIP\r\nC:\\FILES\\GAMES\\QUAKE.ZIP\r\n");
}

TEST_F(TaggerMainTest, TaggedDirectoriesAndVanishedFilesAreNeverWritten) {
  WriteConfig(1, "C:\\FILES");
  MakeFile("FILES/C.ARJ");
  RunTagger([this] {
    // This runs at the first wait, when the directory has been read: C.ARJ is still listed and
    // tagged, but gone by the time F10 writes.
    std::filesystem::remove(Host("FILES/C.ARJ"));
    return key::kAltT + key::kF10;
  });
  EXPECT_EQ(SendList(), "C:\\FILES\\A.EXE\r\nC:\\FILES\\B.ZIP\r\n");
}

TEST_F(TaggerMainTest, TwinsAndCodePage437NamesAreEachWrittenAsTheirOwnFile) {
  WriteConfig(1, "C:\\N");
  MakeFile("N/upper.zip", "1");
  MakeFile("N/UPPER.ZIP", "22");
  MakeFile("N/caf\xC3\xA9.zip", "333");
  MakeDir("N/Sub");
  RunTagger(key::kAltT + key::kF10);
  // The UTF-8 é becomes byte 82 of code page 437 and keeps its case, while the plain letters are
  // raised. upper.zip keeps its small letters, because in capitals it would name its twin.
  EXPECT_EQ(SendList(), "C:\\N\\CAF\x82.ZIP\r\nC:\\N\\UPPER.ZIP\r\nC:\\N\\upper.zip\r\n");
  struct TestCase {
    const char* line;
    int32_t size;
  } cases[] = {{"C:\\N\\CAF\x82.ZIP", 3}, {"C:\\N\\UPPER.ZIP", 2}, {"C:\\N\\upper.zip", 1}};
  // The sizes 1, 2 and 3 tell the files apart: each line, looked up again, must lead to the file
  // it was made from.
  for (const TestCase& c : cases) {
    int32_t size = 0;
    EXPECT_EQ(dos::GetFileSize(c.line, &size), 0) << c.line;
    EXPECT_EQ(size, c.size) << c.line;
  }
}

TEST_F(TaggerMainTest, ANameWithALineBreakIsNeverWritten) {
  WriteConfig(1, "C:\\FILES");
  MakeFile("FILES/BAD\nNAME.ZIP");
  MakeFile("FILES/my file.zip");
  RunTagger(key::kAltT + key::kF10);
  // A blank does not keep a name out. A line break does, as it would split one entry into two
  // lines.
  EXPECT_EQ(SendList(), "C:\\FILES\\A.EXE\r\nC:\\FILES\\B.ZIP\r\nC:\\FILES\\MY FILE.ZIP\r\n");
}

// A tagged file whose line could not name it again is left out and reported with its reason.
TEST_F(TaggerMainTest, TaggedNamesThatCannotBeListedAreReported) {
  WriteConfig(1, "C:\\FILES");
  const std::string long_name(250, 'L');
  struct TestCase {
    std::string host_name;
    std::string report;
  } cases[] = {
      {"BAD\nNAME.ZIP", "not written: name holds a line break: \"C:\\FILES\\BAD?NAME.ZIP\""},
      {"CR\rNAME.ZIP", "not written: name holds a line break: \"C:\\FILES\\CR?NAME.ZIP\""},
      {"BACK\\SLASH.ZIP", "not written: name holds a backslash: \"C:\\FILES\\BACK\\SLASH.ZIP\""},
      {"DOT.", "not written: name ends in a dot: \"C:\\FILES\\DOT.\""},
      {long_name, "not written: path longer than 255 characters: \"C:\\FILES\\" + long_name + "\""},
  };
  for (const TestCase& c : cases) {
    const std::filesystem::path host = std::filesystem::path(Host("FILES")) / c.host_name;
    std::ofstream(host) << "x";
    std::filesystem::remove(Host("BBS/Send.Lst"));
    RunTagger(key::kAltT + key::kF10);
    EXPECT_EQ(SendList(), "C:\\FILES\\A.EXE\r\nC:\\FILES\\B.ZIP\r\n") << c.report;
    // The report of this run must stand alone, so reports may not pile up from one run to the
    // next.
    EXPECT_EQ(NotWritten, std::vector<std::string>{c.report});
    std::filesystem::remove(host);
  }
}

// A line holds a path of at most 255 characters: one of 255 is written, one of 256 refused.
TEST_F(TaggerMainTest, ATaggedPathOf255IsWrittenOf256Refused) {
  WriteConfig(1, "C:\\FILES");
  const std::string dir = "C:\\FILES\\";
  struct TestCase {
    size_t path_length;
    bool written;
  } cases[] = {{255, true}, {256, false}};
  for (const TestCase& c : cases) {
    // The directory takes 9 characters, which leaves names of 246 and 247. N sorts after A.EXE and
    // B.ZIP, so its line comes last.
    const std::string name(c.path_length - dir.size(), 'N');
    const std::filesystem::path host = std::filesystem::path(Host("FILES")) / name;
    std::ofstream(host) << "x";
    std::filesystem::remove(Host("BBS/Send.Lst"));
    RunTagger(key::kAltT + key::kF10);
    const std::string others = "C:\\FILES\\A.EXE\r\nC:\\FILES\\B.ZIP\r\n";
    EXPECT_EQ(SendList(), c.written ? others + dir + name + "\r\n" : others) << c.path_length;
    EXPECT_EQ(NotWritten.size(), c.written ? 0u : 1u) << c.path_length;
    std::filesystem::remove(host);
  }
}

TEST_F(TaggerMainTest, ASpecificationWithADirectoryWritesPathsThere) {
  WriteConfig(2, "C:\\FILES");
  MakeFile("UP/GAME.ZIP");
  MakeFile("UP/NOTE.TXT");
  RunTagger("C:\\UP\\*.ZIP" + key::kEnter + key::kAltT + key::kF10);
  // The directory typed with the pattern takes the place of C:\FILES, both for the search and in
  // the written path.
  EXPECT_EQ(SendList(), "C:\\UP\\GAME.ZIP\r\n");
}

TEST_F(TaggerMainTest, ALongTypedSpecificationIsCutAt255) {
  WriteConfig(2, "C:\\FILES");
  RunTagger("*.ZIP" + std::string(300, ' ') + "*.EXE" + key::kEnter + key::kAltT + key::kF10);
  // Of the 310 characters typed, 255 are kept: the 5 of *.ZIP and 250 blanks. *.EXE is cut off,
  // and the trailing blanks do not stop B.ZIP from matching.
  EXPECT_EQ(FileSpec, "*.ZIP" + std::string(250, ' '));
  EXPECT_EQ(SendList(), "C:\\FILES\\B.ZIP\r\n");
}
