#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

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
