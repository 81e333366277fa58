#include <poll.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "tests/shell/shell_fixture.h"
#include "tests/support/as_nobody.h"
#include "tests/support/file_size_limit.h"

using namespace shell;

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

// A file that already has the DOZ name of this moment, the user's own or one the list names,
// is never written over or erased: the next free hundredth names the new one.
TEST_F(DozTest, ANameAlreadyTakenIsNeverWrittenOver) {
  MakeFile("BBS/97345.DOZ", "mine\r\n");
  MakeFile("BBS/97346.DOZ", "also mine\r\n");
  MakeFile("BBS/Send.lst", "C:\\BBS\\97345.DOZ\r\nC:\\UP\\A.ZIP\r\n");
  DozCommand();
  EXPECT_EQ(ReadFile("BBS/Send.lst"), "C:\\BBS\\97347.DOZ\r\nC:\\UP\\A.ZIP\r\n");
  EXPECT_EQ(ReadFile("BBS/97347.DOZ"), "{FI A.ZIP\r\n" + kPlaceholder);
  EXPECT_EQ(ReadFile("BBS/97346.DOZ"), "also mine\r\n");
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
       "C:\\UP\\README\r\nC:\\UP\\GAME.\r\nc:\\up\\game.zip\r\n",
       "C:\\UP\\README\r\nC:\\UP\\GAME.\r\nc:\\up\\game.zip\r\n",
       "{FI README.\r\n" + kPlaceholder + "{FI GAME..\r\n" + kPlaceholder + "{FI game.zip\r\n" +
           kPlaceholder},
      // A name cut to 8.3 could be another file's.
      {"whole name parts",
       "C:\\BBS",
       {9, 7, 3, 45},
       "C:\\UP\\A.B.ZIP\r\nC:\\UP\\VERYLONGNAME.TAR.GZ\r\nC:\\UP\\ARCHIVE.ZIPX\r\n",
       "C:\\UP\\A.B.ZIP\r\nC:\\UP\\VERYLONGNAME.TAR.GZ\r\nC:\\UP\\ARCHIVE.ZIPX\r\n",
       "{FI A.B.ZIP\r\n" + kPlaceholder + "{FI VERYLONGNAME.TAR.GZ\r\n" + kPlaceholder +
           "{FI ARCHIVE.ZIPX\r\n" + kPlaceholder},
      {"a long line with odd characters is kept whole; its entry is read as 255 characters",
       "C:\\BBS",
       {9, 7, 3, 45},
       long_line + "\r\n",
       long_line + "\r\n",
       "{FI " + std::string(255 - 6, 'x') + ".\r\n" + kPlaceholder},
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
// with the disk full, twice: the list keeps every line byte for byte, nothing is left beside
// it, no DOZ file is erased, and the message says the list is kept and where it is.
TEST_F(DozTest, ListThatCannotBeRebuiltKeepsEveryLine) {
  std::string long_list;
  for (int i = 0; i < 5000; ++i) long_list += "C:\\UP\\FILE" + std::to_string(i) + ".ZIP\r\n";
  const std::string short_list = "C:\\UP\\A.ZIP\r\nC:\\BBS\\1234.DOZ\r\nC:\\UP\\B.ARJ";
  struct TestCase {
    const char* name;
    std::string before;
    size_t room;  // bytes a file may have; 0: a folder the user may not write
  };
  const TestCase cases[] = {
      {"disk full", short_list, short_list.size()},
      {"disk full halfway through a long list", long_list + short_list, long_list.size() / 2},
      {"read-only folder", short_list, 0},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    MakeFile("BBS/Send.lst", c.before);
    MakeFile("BBS/1234.DOZ", "{FI A.ZIP\r\nMy own words.\r\n");
    std::vector<std::string> messages;
    WhenIdle([&] {
      messages.push_back(Text(15) + "|" + Text(16));
      Keys("x");
    });
    // The second run must see the list as whole as the first did.
    auto two_runs = [&] {
      DozCommand();
      DozCommand();
      int shown = 0;
      for (const std::string& m : messages)
        shown += m.find(" Cannot write to C:\\BBS\\SEND.LST! ") != std::string::npos &&
                 m.find(" The send list is kept as it was. ") != std::string::npos;
      return shown == 2 ? 0 : 1;
    };
    if (c.room == 0) {
      chmod(Host("BBS").c_str(), 0555);
      const int code = AsNobody(two_runs);
      chmod(Host("BBS").c_str(), 0755);
      EXPECT_EQ(code, 0) << "message not shown twice";
    } else {
      int code;
      {
        const FileSizeLimit full(c.room);
        code = two_runs();
      }
      EXPECT_EQ(code, 0) << "message not shown twice: " << (messages.empty() ? "" : messages[0]);
    }
    WhenIdle(nullptr);
    EXPECT_EQ(ReadFile("BBS/Send.lst"), c.before);
    EXPECT_EQ(ReadFile("BBS/1234.DOZ"), "{FI A.ZIP\r\nMy own words.\r\n");
    EXPECT_EQ(FilesIn("BBS"), (std::vector<std::string>{"1234.DOZ", "Send.lst"}));
    EXPECT_TRUE(runner_.tails.empty());
  }
}

// Only the DOZ files this command makes (in the start folder, named after a time of day) are
// erased; every DOZ entry leaves the list.
TEST_F(DozTest, OnlyItsOwnDozFilesAreErased) {
  struct TestCase {
    std::string entry;
    std::string file;  // below the drive's root
    bool erased;
  };
  const TestCase cases[] = {
      {"C:\\BBS\\9800.DOZ", "BBS/9800.DOZ", true},
      {"c:\\bbs\\14255999.DOZ", "BBS/14255999.DOZ", true},
      {"C:\\DOCS\\MINE.DOZ", "DOCS/MINE.DOZ", false},
      {"C:\\BBS\\MINE.DOZ", "BBS/MINE.DOZ", false},
      {"C:\\BBS\\123.DOZ", "BBS/123.DOZ", false},          // too few digits for a time
      {"C:\\BBS\\09800.DOZ", "BBS/09800.DOZ", false},      // a leading zero
      {"C:\\BBS\\2460000.DOZ", "BBS/2460000.DOZ", false},  // no hour 24, no minute 60
      {"C:\\BBS\\SUB\\9800.DOZ", "BBS/SUB/9800.DOZ", false},
      {"9800.DOZ", "BBS/9800.DOZ", false},  // the same file, but not as this command names it
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.entry);
    MakeFile(c.file, "{FI A.ZIP\r\nMy own words.\r\n");
    MakeFile("BBS/Send.lst", "C:\\UP\\A.ZIP\r\n" + c.entry + "\r\nC:\\UP\\B.ARJ\r\n");
    clock.SetTime(9, 7, 3, 45);
    DozCommand();
    EXPECT_EQ(ReadFile("BBS/Send.lst"), "C:\\BBS\\97345.DOZ\r\nC:\\UP\\A.ZIP\r\nC:\\UP\\B.ARJ\r\n");
    EXPECT_EQ(HostExists(c.file), !c.erased);
    std::filesystem::remove(Host(c.file));
    std::filesystem::remove(Host("BBS/97345.DOZ"));
  }
}

// The list is replaced whole wherever it lies, with its mode and owner; nothing of that name
// or of any other beside it is used, and a list named TEMP.$$$ is a list like any other.
TEST_F(DozTest, ListIsReplacedWhereItLies) {
  struct TestCase {
    std::string list_name;
    std::string host;  // below the drive's root
  };
  const TestCase cases[] = {
      {"Send.lst", "BBS/Send.lst"},
      {"temp.$$$", "BBS/temp.$$$"},
      {"C:\\LISTS\\UP.LST", "LISTS/UP.LST"},
  };
  const bool root = geteuid() == 0;
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.list_name);
    std::filesystem::remove_all(Host("BBS"));
    std::filesystem::remove_all(Host("LISTS"));
    MakeFile(c.host, "C:\\UP\\A.ZIP\r\n");
    MakeFile("BBS/TEMP.$$$.BAK", "mine");
    ASSERT_EQ(chmod(Host(c.host).c_str(), 0600), 0);
    if (root) {
      ASSERT_EQ(chown(Host(c.host).c_str(), 65534, 65534), 0);
    }
    SendListName = c.list_name;
    clock.SetTime(9, 7, 3, 45);
    DozCommand();
    EXPECT_EQ(ReadFile(c.host), "C:\\BBS\\97345.DOZ\r\nC:\\UP\\A.ZIP\r\n");
    struct stat st {};
    ASSERT_EQ(stat(Host(c.host).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    if (root) {
      EXPECT_EQ(st.st_uid, 65534u);
    }
    EXPECT_EQ(ReadFile("BBS/TEMP.$$$.BAK"), "mine");
    const std::string folder = c.host.substr(0, c.host.rfind('/'));
    EXPECT_EQ(FilesIn(folder).size(), folder == "BBS" ? 3u : 1u) << "a copy left beside the list";
  }
}

// The program killed at any moment of the rebuild: the list is the old one or the new one,
// byte for byte, and the next O goes on from it. A file-size limit without its signal ignored
// kills at a chosen byte; SIGKILL at a moment of the clock's choosing.
TEST_F(DozTest, KilledAnywhereTheListIsOldOrNew) {
  std::string old;
  for (int i = 0; i < 100000; ++i) old += "C:\\UP\\FILE" + std::to_string(i) + ".ZIP\r\n";
  const std::string fresh = "C:\\BBS\\97345.DOZ\r\n" + old;
  auto Which = [&](const std::string& list) {
    if (list == old) return std::string("old");
    if (list == fresh) return std::string("new");
    return "other (" + std::to_string(list.size()) + " bytes)";
  };
  // Runs O in a child that `stop` ends; the child's exit status.
  auto killed_run = [&](const std::function<void(pid_t)>& stop, rlim_t room,
                        bool make_list = true) {
    if (make_list) MakeFile("BBS/Send.lst", old);
    std::filesystem::remove(Host("BBS/97345.DOZ"));  // a killed run's, which takes the name
    const pid_t pid = fork();
    if (pid == 0) {
      const rlimit no_core{0, 0};
      setrlimit(RLIMIT_CORE, &no_core);
      if (room) {
        const rlimit limit{room, room};
        setrlimit(RLIMIT_FSIZE, &limit);
      }
      DozCommand();
      _exit(0);
    }
    stop(pid);
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
  };
  const rlim_t rooms[] = {1, 65536, 65537, old.size() / 2, fresh.size() - 1, fresh.size()};
  for (const rlim_t room : rooms) {
    SCOPED_TRACE("killed at byte " + std::to_string(room));
    const int status = killed_run([](pid_t) {}, room);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    EXPECT_EQ(Which(ReadFile("BBS/Send.lst")), room < fresh.size() ? "old" : "new");
  }
  // Killed the moment the list itself is written to, which a rewrite in place would do.
  {
    SCOPED_TRACE("killed when the list is written to");
    MakeFile("BBS/Send.lst", old);
    const int watch = inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, Host("BBS/Send.lst").c_str(), IN_MODIFY), 0);
    killed_run(
        [watch](pid_t pid) {
          for (int i = 0; i < 200; ++i) {
            pollfd p = {watch, POLLIN, 0};
            if (poll(&p, 1, 10) == 1) {
              kill(pid, SIGKILL);
              return;
            }
            siginfo_t info{};
            if (waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                info.si_pid == pid)
              return;  // ended without touching the list
          }
        },
        0, /*make_list=*/false);
    close(watch);
    EXPECT_EQ(Which(ReadFile("BBS/Send.lst")), "new");
  }
  for (int ms = 0; ms < 40; ms += 4) {
    SCOPED_TRACE("SIGKILL after " + std::to_string(ms) + " ms");
    killed_run(
        [ms](pid_t pid) {
          usleep(useconds_t(ms) * 1000);
          kill(pid, SIGKILL);
        },
        0);
    EXPECT_NE(Which(ReadFile("BBS/Send.lst")).substr(0, 5), "other");
  }
  clock.SetTime(9, 7, 3, 45);
  std::filesystem::remove(Host("BBS/97345.DOZ"));
  DozCommand();
  EXPECT_EQ(Which(ReadFile("BBS/Send.lst")), "new");
}

}  // namespace
