#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "tests/config/config_fixture.h"
#include "tests/support/as_nobody.h"
#include "tests/support/file_size_limit.h"

namespace {

using ConfigFileTest = ConfigTest;

TEST_F(ConfigFileTest, TaggerReaderTakesOnlyModeAndDirectory) {
  MakeFile("BBS/zorvan.cfg", "Y\r\nC:\\Q.EXE\r\n3\r\nC:\\BBS\\UPLOAD\r\n");
  config = Config{.UseFossil = false, .EditorPath = "mine", .TaggerMode = 1, .SendDir = ""};
  ConfigFileName.clear();
  EXPECT_TRUE(LoadTaggerConfig());
  EXPECT_EQ(ConfigFileName, "ZORVAN.CFG");
  EXPECT_FALSE(config.UseFossil);
  EXPECT_EQ(config.EditorPath, "mine");
  EXPECT_EQ(config.TaggerMode, 3);
  EXPECT_EQ(config.SendDir, "C:\\BBS\\UPLOAD");
}

TEST_F(ConfigFileTest, TaggerReaderReportsAMissingFile) {
  MakeFile("ZORVAN.CFG", "N\r\nE\r\n2\r\nD\r\n");  // another directory's file is not seen
  config.TaggerMode = 1;
  EXPECT_FALSE(LoadTaggerConfig());
  EXPECT_EQ(config.TaggerMode, 1);
}

TEST_F(ConfigFileTest, SavedEditorPathExpandsOnlyWhatExists) {
  struct TestCase {
    std::string editor;
    std::string expected;
  };
  MakeFile("QEDIT/Q.EXE");
  MakeFile("BBS/Q.EXE");
  const TestCase cases[] = {
      {"c:\\qedit\\q.exe", "C:\\QEDIT\\Q.EXE"},
      {"q.exe", "C:\\BBS\\Q.EXE"},
      {"..\\qedit\\q.exe", "C:\\QEDIT\\Q.EXE"},
      {"c:\\qedit", "C:\\QEDIT"},  // a directory counts as found
      {"vi.exe", "vi.exe"},
      {"C:\\TOOLS\\Q.EXE", "Q.EXE"},
      {"C:\\TOOLS\\VI", "VI."},
      {"c:nano.", "nano."},
      {"", ""},
  };
  for (const TestCase& c : cases) EXPECT_EQ(SavedEditorPath(c.editor), c.expected) << c.editor;

  std::filesystem::remove(Host("BBS/Q.EXE"));
  EXPECT_EQ(SavedEditorPath("q.exe"), "q.exe");
}

TEST_F(ConfigFileTest, SaveWritesFourLinesAndChangesNothingInMemory) {
  MakeFile("QEDIT/Q.EXE");
  MakeFile("BBS/ZORVAN.CFG", "Y\r\nold\r\n3\r\nold\r\nold\r\n");
  config = Config{.UseFossil = false,
                  .EditorPath = "c:\\qedit\\q.exe",
                  .TaggerMode = 2,
                  .SendDir = "c:\\bbs\\upload"};
  EXPECT_EQ(SaveConfig(), dos::kOk);
  EXPECT_EQ(ReadFile("BBS/ZORVAN.CFG"), "N\r\nC:\\QEDIT\\Q.EXE\r\n2\r\nC:\\BBS\\UPLOAD\r\n");
  EXPECT_EQ(config.EditorPath, "c:\\qedit\\q.exe");
  EXPECT_EQ(config.SendDir, "c:\\bbs\\upload");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Host("BBS")), {}), 1)
      << "only ZORVAN.CFG is left in C:\\BBS";

  config.UseFossil = true;
  config.TaggerMode = -7;
  EXPECT_EQ(SaveConfig(), dos::kOk);
  EXPECT_EQ(ReadFile("BBS/ZORVAN.CFG"), "Y\r\nC:\\QEDIT\\Q.EXE\r\n-7\r\nC:\\BBS\\UPLOAD\r\n");
}

TEST_F(ConfigFileTest, SaveReplacesAFileOfAnyLetterCase) {
  MakeFile("BBS/zorvan.cfg", "Y\r\n");
  config = Config{.UseFossil = false, .EditorPath = "", .TaggerMode = 1, .SendDir = "d"};
  EXPECT_EQ(SaveConfig(), dos::kOk);
  EXPECT_EQ(ReadFile("BBS/zorvan.cfg"), "N\r\n\r\n1\r\nD\r\n");
  EXPECT_FALSE(HostExists("BBS/ZORVAN.CFG"));
}

TEST_F(ConfigFileTest, SaveThatCannotWriteKeepsTheOldFile) {
  const std::string old = "Y\r\nC:\\Q.EXE\r\n3\r\nC:\\OLD\r\n";
  struct TestCase {
    const char* name;
    const char* blocker;  // a directory in the way
  };
  const TestCase cases[] = {
      {"new copy cannot replace the old name", nullptr},
  };
  for (const TestCase& c : cases) {
    std::filesystem::remove_all(Host("BBS"));
    if (c.blocker) {
      MakeFile("BBS/ZORVAN.CFG", old);
      std::filesystem::create_directories(Host(c.blocker));
    } else {
      std::filesystem::create_directories(Host("BBS/ZORVAN.CFG/inside"));
    }
    config = Config{.UseFossil = false, .EditorPath = "x", .TaggerMode = 1, .SendDir = "y"};
    EXPECT_NE(SaveConfig(), dos::kOk) << c.name;
    if (c.blocker) {
      EXPECT_EQ(ReadFile("BBS/ZORVAN.CFG"), old) << c.name;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Host("BBS")), {}), 1)
        << c.name << ": a copy left beside the file";
  }
}

// Runs `save` as the user nobody (uid 65534) when the tests run as root; returns its result.
int SaveAsNobody() {
  return AsNobody(SaveConfig);
}

// The new copy has a name of its own: whatever an older run left as ZORVAN.$$$ is neither
// followed nor reused nor erased, and the save goes through. Where no copy can be made beside
// the file, it is rewritten in place.
TEST_F(ConfigFileTest, StaleCopyNeverMattersAndNoCopyRewritesInPlace) {
  const std::string saved = "N\r\nx.\r\n1\r\nY\r\n";
  struct TestCase {
    const char* name;
    std::function<void()> arrange;
    std::string other_file, other_before;  // a file that must stay as it was
  };
  const TestCase cases[] = {
      {"ZORVAN.$$$ is a folder",
       [this] { std::filesystem::create_directories(Host("BBS/ZORVAN.$$$")); }, "", ""},
      {"ZORVAN.$$$ links to another file",
       [this] {
         MakeFile("VICTIM.TXT", "precious\r\n");
         std::filesystem::create_symlink(Host("VICTIM.TXT"), Host("BBS/ZORVAN.$$$"));
       },
       "VICTIM.TXT", "precious\r\n"},
      {"ZORVAN.$$$ is there already", [this] { MakeFile("BBS/ZORVAN.$$$", "mine\r\n"); },
       "BBS/ZORVAN.$$$", "mine\r\n"},
  };
  for (const TestCase& c : cases) {
    std::filesystem::remove_all(Host("BBS"));
    MakeFile("BBS/ZORVAN.CFG", "Y\r\nold\r\n3\r\nold\r\n");
    c.arrange();
    config = Config{.UseFossil = false, .EditorPath = "x", .TaggerMode = 1, .SendDir = "y"};
    EXPECT_EQ(SaveConfig(), dos::kOk) << c.name;
    EXPECT_EQ(ReadFile("BBS/ZORVAN.CFG"), saved) << c.name;
    if (!c.other_file.empty()) {
      EXPECT_EQ(ReadFile(c.other_file), c.other_before) << c.name;
    }
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(Host("BBS/ZORVAN.$$$"))))
        << c.name << ": not ours to erase";
  }

  // A folder the user may not write, with a ZORVAN.CFG the user may.
  std::filesystem::remove_all(Host("BBS"));
  MakeFile("BBS/ZORVAN.CFG", "Y\r\nold\r\n3\r\nold\r\n");
  if (geteuid() == 0) {
    ASSERT_EQ(chown(Host("BBS/ZORVAN.CFG").c_str(), 65534, 65534), 0);
  }
  std::filesystem::permissions(Host("BBS"), std::filesystem::perms(0555));
  EXPECT_EQ(SaveAsNobody(), dos::kOk);
  std::filesystem::permissions(Host("BBS"), std::filesystem::perms(0755));
  EXPECT_EQ(ReadFile("BBS/ZORVAN.CFG"), saved);
}

// Rewritten in place (a folder the user may not write), a file whose new text cannot be
// written whole gets its old bytes back.
TEST_F(ConfigFileTest, RewriteInPlaceThatFailsKeepsTheOldFile) {
  const std::string old = "Y\r\nold\r\n3\r\nold";  // no line end after the last line
  MakeFile("BBS/ZORVAN.CFG", old);
  if (geteuid() == 0) {
    ASSERT_EQ(chown(Host("BBS/ZORVAN.CFG").c_str(), 65534, 65534), 0);
  }
  std::filesystem::permissions(Host("BBS"), std::filesystem::perms(0555));
  config = Config{
      .UseFossil = false, .EditorPath = std::string(60, 'E'), .TaggerMode = 1, .SendDir = "y"};
  // Room for the old text, not for the new one.
  const int err = AsNobody([] {
    const FileSizeLimit limit(40);
    return SaveConfig();
  });
  std::filesystem::permissions(Host("BBS"), std::filesystem::perms(0755));
  EXPECT_EQ(err, dos::kWriteFault);
  EXPECT_EQ(ReadFile("BBS/ZORVAN.CFG"), old);
}

// With a stale copy name in the way, a save that meets a full disk or is killed halfway keeps
// the old file byte for byte, and no copy of this save is left beside it after a full disk.
TEST_F(ConfigFileTest, StaleCopyNameFullDiskOrKillKeepsTheOldFile) {
  const std::string old = "Y\r\nold\r\n3\r\nold\r\n";
  config = Config{
      .UseFossil = false, .EditorPath = std::string(60, 'E'), .TaggerMode = 1, .SendDir = "y"};
  for (const bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "killed" : "disk full");
    std::filesystem::remove_all(Host("BBS"));
    MakeFile("BBS/ZORVAN.CFG", old);
    MakeFile("BBS/ZORVAN.$$$", "stale");
    if (killed) {
      // Writing past the limit kills the process, as a kill at that moment would.
      const pid_t pid = fork();
      if (pid == 0) {
        const rlimit no_core{0, 0}, room{40, 40};
        setrlimit(RLIMIT_CORE, &no_core);
        setrlimit(RLIMIT_FSIZE, &room);
        _exit(SaveConfig());
      }
      int status = 0;
      waitpid(pid, &status, 0);
      EXPECT_TRUE(WIFSIGNALED(status)) << status;
    } else {
      const FileSizeLimit limit(40);
      EXPECT_EQ(SaveConfig(), dos::kWriteFault);
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Host("BBS")), {}), 2);
    }
    EXPECT_EQ(ReadFile("BBS/ZORVAN.CFG"), old);
    EXPECT_EQ(ReadFile("BBS/ZORVAN.$$$"), "stale");
  }
}

// The saved file keeps the mode and the owner of the old one.
TEST_F(ConfigFileTest, SaveKeepsModeAndOwner) {
  MakeFile("BBS/ZORVAN.CFG", "Y\r\nold\r\n3\r\nold\r\n");
  const std::string host = Host("BBS/ZORVAN.CFG");
  ASSERT_EQ(chmod(host.c_str(), 0600), 0);
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(host.c_str(), 65534, 65534), 0);
  }
  config = Config{.UseFossil = true, .EditorPath = "x", .TaggerMode = 2, .SendDir = "y"};
  EXPECT_EQ(SaveConfig(), dos::kOk);
  EXPECT_EQ(ReadFile("BBS/ZORVAN.CFG"), "Y\r\nx.\r\n2\r\nY\r\n");
  struct stat st {};
  ASSERT_EQ(stat(host.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  if (root) {
    EXPECT_EQ(st.st_uid, 65534u);
  }
}

TEST_F(ConfigFileTest, SaveKeepsAFileTheUserMayNotWrite) {
  const std::string old = "Y\r\nC:\\Q.EXE\r\n3\r\nC:\\OLD\r\n";
  MakeFile("BBS/ZORVAN.CFG", old);
  std::filesystem::permissions(Host("BBS/ZORVAN.CFG"), std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::group_read |
                                                           std::filesystem::perms::others_read);
  config = Config{.UseFossil = false, .EditorPath = "x", .TaggerMode = 1, .SendDir = "y"};
  // Root may write any file: save as a user who owns the folder but not the right to write.
  if (geteuid() == 0) {
    ASSERT_EQ(chown(Host("BBS").c_str(), 65534, 65534), 0);
  }
  EXPECT_EQ(SaveAsNobody(), dos::kAccessDenied);
  EXPECT_EQ(ReadFile("BBS/ZORVAN.CFG"), old);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Host("BBS")), {}), 1);
}

}  // namespace
