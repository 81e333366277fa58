/*
 * Checks reading, writing and appending of text files under DOS paths, byte for byte against the
 * host file. Tables of contents cover line ends, the \x1A end mark and number parsing, and others
 * the error code each way of opening gives. Tests that need a process limit set it in a forked
 * child, which hands its error code back as its exit status. Written text may wait in a buffer, so
 * a failed write can show up as late as Close, and the tests check that result as well.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "tests/support/temp_drives.h"

namespace {

class TextFileTest : public ::testing::Test {
 protected:
  // Reads the file as the configuration reader does: a string, a number, a string.
  std::string ReadStringNumberString(const std::string& content) {
    drives_.MakeFile("IN.TXT", content);
    dos::TextFile file;
    EXPECT_EQ(file.OpenRead("C:\\IN.TXT"), 0);
    const std::string first = file.ReadLine();
    // The number reader must use up the rest of its line, or the next ReadLine would return what
    // is left: "2 and more" gives 2, then C:\BBS.
    const int number = file.ReadNumberLine();
    const std::string last = file.ReadLine();
    return first + "|" + std::to_string(number) + "|" + last;
  }
  TempDrives drives_;
};

TEST_F(TextFileTest, LineEndsAndEndOfFile) {
  // CR, LF and CR LF each end one line, but LF CR ends two, so "a\n\rb" has an empty line in the
  // middle. The first \x1A ends the file wherever it stands. A line of 300 characters is cut to
  // 255 and the other 45 are dropped, not returned as the next line. Reads past the end give empty
  // strings, which fill the lists up to five.
  struct TestCase {
    std::string content;
    std::vector<std::string> lines;  // the first five lines read
  } cases[] = {
      {"a\r\nb\r\n", {"a", "b", "", "", ""}},
      {"a\rb\nc\r\n\r\nd", {"a", "b", "c", "", "d"}},
      {"a\n\rb", {"a", "", "b", "", ""}},
      {"a\r\nb\x1A"
       "c\r\nd",
       {"a", "b", "", "", ""}},
      {"\x1A"
       "a",
       {"", "", "", "", ""}},
      {"", {"", "", "", "", ""}},
      {std::string(300, 'x') + "\r\nnext", {std::string(255, 'x'), "next", "", "", ""}},
  };
  for (const TestCase& c : cases) {
    drives_.MakeFile("IN.TXT", c.content);
    dos::TextFile file;
    ASSERT_EQ(file.OpenRead("C:\\in.txt"), 0);
    for (size_t i = 0; i < c.lines.size(); ++i)
      EXPECT_EQ(file.ReadLine(), c.lines[i]) << "line " << i + 1 << " of " << c.content;
    EXPECT_TRUE(file.Eof()) << c.content;
    EXPECT_EQ(file.Close(), 0);
  }
}

TEST_F(TextFileTest, NumberReadingRules) {
  // Blanks and empty lines before the number are skipped, and reading stops at the first character
  // that does not belong to it. The result is a signed 16-bit value: $FFFF gives -1, while 99999
  // is out of range and gives 0, as does text without digits.
  struct TestCase {
    std::string content, result;
  } cases[] = {
      {"N\r\n2\r\nC:\\BBS\r\n", "N|2|C:\\BBS"},
      {"N\r\n2 and more\r\nC:\\BBS\r\n", "N|2|C:\\BBS"},
      {"N\r\n  -3\r\nX\r\n", "N|-3|X"},
      {"N\r\n+7x\r\nX\r\n", "N|7|X"},
      {"N\r\n$1F\r\nX\r\n", "N|31|X"},
      {"N\r\n$FFFF\r\nX\r\n", "N|-1|X"},
      {"N\r\nx\r\nX\r\n", "N|0|X"},
      {"N\r\n-\r\nX\r\n", "N|0|X"},
      {"N\r\n\r\n3\r\nX\r\n", "N|3|X"},  // an empty line: the number comes from the next one
      {"N\n\t\n 3\nX", "N|3|X"},
      {"N\r\n99999\r\nX\r\n", "N|0|X"},
      {"N\r\n32767\r\nX", "N|32767|X"},
      {"N\r\n-32768\r\nX", "N|-32768|X"},
      {"N\r\n", "N|0|"},
      {"", "|0|"},
      {"N\r\n4\x1A"
       "5\r\nX",
       "N|4|"},
  };
  for (const TestCase& c : cases)
    EXPECT_EQ(ReadStringNumberString(c.content), c.result) << c.content;
}

TEST_F(TextFileTest, WritesCrLfAndCreatesAnew) {
  drives_.MakeFile("OUT.TXT", "old content that is longer");
  dos::TextFile file;
  ASSERT_EQ(file.Create("C:\\OUT.TXT"), 0);
  EXPECT_EQ(file.WriteLine("Y"), 0);
  EXPECT_EQ(file.Write("C:\\Q.EXE"), 0);
  // Write adds no line end, so this empty line only finishes the one begun above: the file has two
  // lines, not three.
  EXPECT_EQ(file.WriteLine(""), 0);
  EXPECT_EQ(file.Close(), 0);
  EXPECT_EQ(drives_.Read("OUT.TXT"), "Y\r\nC:\\Q.EXE\r\n");
  // A new name keeps its letters as typed.
  ASSERT_EQ(file.Create("C:\\Send.lst"), 0);
  EXPECT_EQ(file.Close(), 0);
  EXPECT_EQ(drives_.Read("Send.lst"), "");
  EXPECT_EQ(file.Close(), dos::kFileNotOpen);
}

TEST_F(TextFileTest, AppendGoesOverOneEndMarkAtTheVeryEnd) {
  // Only a \x1A that is the last byte is dropped. Of two, the first stays, and as the text then
  // ends in neither CR nor LF, a line end goes in before B. A single CR or LF already counts as a
  // line end.
  struct TestCase {
    std::string before, after;
  } cases[] = {
      {"A\r\n\x1A", "A\r\nB\r\n"},
      {"A\r\n", "A\r\nB\r\n"},
      {"A\x1A\r\n", "A\x1A\r\nB\r\n"},
      {"A\r\n\x1A\x1A", "A\r\n\x1A\r\nB\r\n"},
      {"", "B\r\n"},
      // A last line without its line end is ended first.
      {"A", "A\r\nB\r\n"},
      {"A\x1A", "A\r\nB\r\n"},
      {"A\r", "A\rB\r\n"},
      {"A\n", "A\nB\r\n"},
  };
  for (const TestCase& c : cases) {
    drives_.MakeFile("SEND.LST", c.before);
    dos::TextFile file;
    ASSERT_EQ(file.Append("C:\\send.lst"), 0);
    EXPECT_EQ(file.WriteLine("B"), 0);
    EXPECT_EQ(file.Close(), 0);
    EXPECT_EQ(drives_.Read("SEND.LST"), c.after) << c.before;
  }
  // Nothing written: the file stays as it was.
  for (const char* before : {"A\r\n\x1A", "A"}) {
    drives_.MakeFile("SEND.LST", before);
    dos::TextFile file;
    ASSERT_EQ(file.Append("C:\\SEND.LST"), 0);
    EXPECT_EQ(file.Close(), 0);
    EXPECT_EQ(drives_.Read("SEND.LST"), before);
  }
}

// An append that cannot be written (here: the file-size limit) leaves exactly the old lines,
// whether it fails in the middle of the lines or when the file is closed.
TEST_F(TextFileTest, FailedAppendLeavesTheOldLines) {
  struct TestCase {
    std::string before;
    int lines;  // of 40 characters each
  } cases[] = {
      {"C:\\OLD\\X.ZIP\r\n", 1},
      {"C:\\OLD\\X.ZIP\r\n\x1A", 1},
      {"C:\\OLD\\X.ZIP", 1},
      {"C:\\OLD\\X.ZIP\r\n", 5000},  // past the write buffer
  };
  for (const TestCase& c : cases) {
    drives_.MakeFile("SEND.LST", c.before);
    // The hard limit is lowered as well, and an ordinary process cannot raise that again, so the
    // test process must not set it on itself.
    const pid_t pid = fork();
    if (pid == 0) {
      // By default this signal kills the process; ignored, it lets the write fail with an error
      // that can be reported.
      signal(SIGXFSZ, SIG_IGN);
      // The old text with its line end is 14 bytes, so even one new line of 40 makes 54 and goes
      // over the limit.
      const rlimit limit{40, 40};
      setrlimit(RLIMIT_FSIZE, &limit);
      dos::TextFile file;
      if (file.Append("C:\\SEND.LST") != 0) _exit(1);
      int err = 0;
      for (int i = 0; i < c.lines && !err; ++i) err = file.WriteLine(std::string(38, 'N'));
      const int close_err = file.Close();
      // The first error counts: a single line may fail only in Close, while 5000 lines fail during
      // the loop.
      _exit(err ? err : close_err);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << c.before;
    EXPECT_EQ(WEXITSTATUS(status), dos::kWriteFault) << c.before;
    EXPECT_EQ(drives_.Read("SEND.LST"), c.before) << c.lines << " lines after " << c.before;
  }
}

TEST_F(TextFileTest, Errors) {
  drives_.MakeDir("DIR");
  dos::TextFile file;
  struct TestCase {
    const char* path;
    int read, create, append;
  } cases[] = {
      {"C:\\MISSING.TXT", 2, 0, 2},
      {"C:\\NONE\\X.TXT", 3, 3, 3},
      {"C:\\DIR", 5, 5, 5},
      {"Q:\\X.TXT", 15, 15, 15},
  };
  for (const TestCase& c : cases) {
    // Reading and appending come before Create, which makes MISSING.TXT: afterwards they would
    // find it and not return 2.
    EXPECT_EQ(file.OpenRead(c.path), c.read) << c.path;
    file.Close();
    EXPECT_EQ(file.Append(c.path), c.append) << c.path;
    file.Close();
    EXPECT_EQ(file.Create(c.path), c.create) << c.path;
    file.Close();
  }
  EXPECT_EQ(file.Write("x"), dos::kFileNotOpen);
  ASSERT_EQ(file.OpenRead("C:\\MISSING.TXT"), 0);  // made by Create above
  EXPECT_EQ(file.Write("x"), dos::kNotOpenForOutput);
}

TEST_F(TextFileTest, TooManyOpenFiles) {
  drives_.MakeFile("IN.TXT", "x");
  const pid_t pid = fork();
  if (pid == 0) {
    // The vector keeps each file open, so 16 descriptors, standard streams included, run out
    // before the 32 files are through. An exit code of 0 would mean that no open failed.
    const rlimit limit{16, 16};
    setrlimit(RLIMIT_NOFILE, &limit);
    std::vector<dos::TextFile> files(32);
    for (dos::TextFile& file : files) {
      const int err = file.OpenRead("C:\\IN.TXT");
      if (err) _exit(err);
    }
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), dos::kTooManyOpenFiles);
}

TEST_F(TextFileTest, DiskFullIsReportedAsWriteFault) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  std::string error;
  // /dev/full can be opened but refuses each write for lack of space; mapping /dev as a drive
  // makes it reachable by a DOS path.
  ASSERT_TRUE(dos::MountDrives(drives_.DriveMap() + ";F=/dev", drives_.Host("C:"), &error));
  dos::TextFile file;
  ASSERT_EQ(file.Create("F:\\FULL"), 0);
  file.WriteLine("data");  // buffered
  EXPECT_EQ(file.Close(), dos::kWriteFault);
}

}  // namespace
