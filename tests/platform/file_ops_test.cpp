/*
 * Runs directory creation, rename, erase, attribute, size and search calls against a temporary
 * drive tree and checks the DOS error codes they return. Tests set up files through drives_, call
 * the dos:: functions with DOS paths, and in part look at the host folder for what really
 * happened. The rename and erase tables are sequences: earlier rows create or remove what later
 * rows name.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/dos/dos.h"
#include "tests/support/temp_drives.h"

namespace {

class FileOpsTest : public ::testing::Test {
 protected:
  FileOpsTest() : drives_(true) {
    // The contents fix the sizes expected below: PK\3\4 is four bytes and .profile is one.
    drives_.MakeFile("UP\\GAME.ZIP", "PK\3\4");
    drives_.MakeFile("UP\\.profile", "x");
    drives_.MakeDir("UP\\UTIL");
  }
  bool HostExists(const std::string& path) {
    struct stat st;
    // lstat goes past the dos:: lookup, so here the case of a name counts on a case-sensitive
    // host. That is what tells new.txt from NEW.TXT after the renames.
    return lstat(drives_.Host(path).c_str(), &st) == 0;
  }
  TempDrives drives_;
};

TEST_F(FileOpsTest, MakeDir) {
  struct TestCase {
    const char* path;
    int error;
  } cases[] = {
      {"C:\\ZORVCOMP", 0},  {"C:\\zorvcomp", 5}, {"C:\\UP\\GAME.ZIP", 5},
      {"C:\\NONE\\SUB", 3}, {"C:\\", 5},         {"Q:\\NEW", 15},
  };
  for (const TestCase& c : cases) EXPECT_EQ(dos::MakeDir(c.path), c.error) << c.path;
  EXPECT_TRUE(HostExists("ZORVCOMP"));
}

TEST_F(FileOpsTest, EraseAndRename) {
  drives_.MakeFile("UP\\OLD.TXT");
  drives_.MakeFile("UP\\TAKEN.TXT");
  // The first row makes the NEW.TXT that later rows start from. A taken target gives 5 and another
  // drive gives 17, but the last row may change only the case, because the name it finds there is
  // the file itself.
  struct TestCase {
    const char* from;
    const char* to;
    int error;
  } renames[] = {
      {"C:\\UP\\old.txt", "C:\\UP\\NEW.TXT", 0}, {"C:\\UP\\NEW.TXT", "C:\\UP\\taken.txt", 5},
      {"C:\\UP\\MISSING", "C:\\UP\\X", 2},       {"C:\\UP\\NEW.TXT", "D:\\NEW.TXT", 17},
      {"C:\\UP\\NEW.TXT", "C:\\NONE\\X.TXT", 3}, {"C:\\UP\\NEW.TXT", "C:\\UP\\new.txt", 0},
  };
  for (const TestCase& c : renames)
    EXPECT_EQ(dos::RenameFile(c.from, c.to), c.error) << c.from << " -> " << c.to;
  EXPECT_TRUE(HostExists("UP\\new.txt"));
  EXPECT_FALSE(HostExists("UP\\NEW.TXT"));
  EXPECT_TRUE(HostExists("UP\\TAKEN.TXT"));

  struct EraseCase {
    const char* path;
    int error;
  } erases[] = {
      {"C:\\UP\\NEW.TXT", 0}, {"C:\\UP\\NEW.TXT", 2}, {"C:\\UP\\UTIL", 5},
      {"C:\\NONE\\X", 3},     {"Q:\\X", 15},
  };
  for (const EraseCase& c : erases) EXPECT_EQ(dos::Erase(c.path), c.error) << c.path;
  EXPECT_FALSE(HostExists("UP\\new.txt"));
}

TEST_F(FileOpsTest, AttributesAndSize) {
  ASSERT_EQ(mkfifo(drives_.Host("UP\\PIPE").c_str(), 0644), 0);
  struct TestCase {
    const char* path;
    int error;
    uint8_t attr;
    int size_error;
    int32_t size;
  } cases[] = {
      {"C:\\UP\\game.zip", 0, dos::kArchive, 0, 4},
      {"C:\\UP\\.PROFILE", 0, dos::kArchive | dos::kHidden, 0, 1},
      {"C:\\UP\\UTIL", 0, dos::kDirectory, 5, 0},
      {"C:\\UP\\PIPE", 0, dos::kSystem, 0, 0},
      {"C:\\UP\\MISSING", 2, 0, 2, 0},
      {"C:\\NONE\\X", 3, 0, 3, 0},
  };
  for (const TestCase& c : cases) {
    // No row expects either start value, so an output left unwritten on success shows up.
    uint8_t attr = 0xFF;
    int32_t size = -1;
    EXPECT_EQ(dos::GetFileAttr(c.path, &attr), c.error) << c.path;
    if (!c.error) {
      EXPECT_EQ(attr, c.attr) << c.path;
    }
    EXPECT_EQ(dos::GetFileSize(c.path, &size), c.size_error) << c.path;
    if (!c.size_error) {
      EXPECT_EQ(size, c.size) << c.path;
    }
  }
}

TEST_F(FileOpsTest, SizeAbove2GiBIsCapped) {
  drives_.MakeFile("BIG.BIN");
  // 3 << 30 is 3221225472 bytes, too much for a signed 32-bit size, so both calls must report
  // 2147483647.
  ASSERT_EQ(truncate(drives_.Host("BIG.BIN").c_str(), 3LL << 30), 0);
  int32_t size = 0;
  ASSERT_EQ(dos::GetFileSize("C:\\BIG.BIN", &size), 0);
  EXPECT_EQ(size, 2147483647);
  std::vector<dos::SearchRec> found;
  ASSERT_EQ(dos::FindFiles("C:\\BIG.BIN", 0, &found), 0);
  EXPECT_EQ(found[0].size, 2147483647);
}

TEST_F(FileOpsTest, NamesWithBlanksAndHighBytes) {
  drives_.MakeFile("UP\\caf\xC3\xA9 menu.txt", "x");
  drives_.ChangeDir("C:\\UP");
  std::vector<dos::SearchRec> found;
  ASSERT_EQ(dos::FindFiles("CAF*", 0, &found), 0);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, "CAF\x82 MENU.TXT");
  int32_t size = 0;
  // The name a search returns must lead back to the same host file, although its é is two bytes on
  // disk and one byte here.
  EXPECT_EQ(dos::GetFileSize(found[0].name, &size), 0);
  EXPECT_EQ(size, 1);
  EXPECT_EQ(dos::Erase("C:\\UP\\caf\x82 MENU.TXT"), 0);
}

}  // namespace
