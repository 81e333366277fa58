#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_internal.h"
#include "tests/support/temp_drives.h"

namespace {

// Names found without regard to case must follow the folder when it changes.
TEST(NameLookup, FollowsTheFolderWhenItChanges) {
  TempDrives drives;
  drives.MakeFile("UP\\game.zip", "PK");
  std::string host;
  ASSERT_EQ(dos::ResolvePath("C:\\UP\\GAME.ZIP", &host), 0);
  EXPECT_EQ(host, drives.Host("UP\\game.zip"));

  ASSERT_EQ(std::remove(drives.Host("UP\\game.zip").c_str()), 0);
  drives.MakeFile("UP\\Game.Zip", "PK");
  ASSERT_EQ(dos::ResolvePath("C:\\UP\\GAME.ZIP", &host), 0);
  EXPECT_EQ(host, drives.Host("UP\\Game.Zip"));

  ASSERT_EQ(std::remove(drives.Host("UP\\Game.Zip").c_str()), 0);
  uint8_t attr = 0;
  EXPECT_EQ(dos::GetFileAttr("C:\\UP\\GAME.ZIP", &attr), dos::kFileNotFound);
}

// A large folder answers alike whichever way it is looked into: by trying the spellings of
// the first name asked for, by one reading for the next, from a kept table after that.
TEST(NameLookup, LargeFolderAnswersAlikeEveryWay) {
  struct TestCase {
    std::string dos;
    std::vector<std::string> entries;
    std::string found;  // the host name, or the DOS name when none matches
  };
  const TestCase cases[] = {
      {"GAME.ZIP", {"game.zip"}, "game.zip"},
      {"GAME.ZIP", {"game.zip", "Game.Zip", "GAME.zip"}, "GAME.zip"},
      {"GAME.ZIP", {"game.zip", "GAME.ZIP"}, "GAME.ZIP"},
      {"A1-B.TXT", {"a1-b.txt", "A1-b.txt"}, "A1-b.txt"},
      {"NONE.ZIP", {"game.zip"}, "NONE.ZIP"},
      {"LONGERNAMES.TXT", {"longernames.txt", "LongerNames.txt"}, "LongerNames.txt"},
  };
  TempDrives drives;
  int folder = 0;
  for (const TestCase& c : cases) {
    // way 0: the first name asked for; 1: after another; 2: after two others.
    for (int way = 0; way < 3; ++way) {
      const std::string dir = "BIG" + std::to_string(folder++);
      for (int i = 0; i < 400; ++i) drives.MakeFile(dir + "\\filler" + std::to_string(i) + ".dat");
      for (const std::string& name : c.entries) drives.MakeFile(dir + "\\" + name);
      struct stat st;
      ASSERT_EQ(stat(drives.Host(dir).c_str(), &st), 0);
      ASSERT_GT(st.st_size, 4096) << "the folder must be larger than one block";
      std::string host;
      const std::string others[] = {"C:\\" + dir + "\\OTHER.TXT", "C:\\" + dir + "\\FILLER7.DAT"};
      for (int i = 0; i < way; ++i) dos::ResolvePath(others[i], &host);
      ASSERT_EQ(dos::ResolvePath("C:\\" + dir + "\\" + c.dos, &host), 0);
      EXPECT_EQ(host, drives.Host(dir) + "/" + c.found) << c.dos << " way " << way;
    }
  }
}

// Names that differ only in the letter case of a-z hash alike; any other difference, however
// close in the character table, does not.
TEST(NameLookup, FoldedHashFoldsLettersOnly) {
  struct TestCase {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"game.zip", "GAME.ZIP", true},
      {"Longer.Name.With.Parts", "LONGER.NAME.WITH.PARTS", true},
      {"az09_{~", "AZ09_{~", true},
      {"x[", "x{", false},
      {"x@", "x`", false},
      {"x^", "x~", false},
      {"x\xc1", "x\xe1", false},
      {"abcdefgh", "abcdefgh.", false},
      {"abcdefghi", "abcdefghj", false},
  };
  for (const TestCase& c : cases)
    EXPECT_EQ(dos::internal::FoldedHash(c.a) == dos::internal::FoldedHash(c.b), c.same)
        << c.a << " vs " << c.b;
}

}  // namespace
