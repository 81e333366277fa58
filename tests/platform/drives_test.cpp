/*
 * Checks how DOS paths become host paths and back, and how the current drive and directory move.
 * The fixture builds a small C: and D: tree in temporary folders. The dos:: functions keep the
 * current directory between calls, so a ChangeDir at the top of a test sets the base for its
 * relative paths. Several tests walk a table of cases, and in ChangeDirRules each row starts from
 * where the row before it ended. The name, extension and upper-case helpers are tested on plain
 * strings without the fixture.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/dos/dos.h"
#include "tests/support/temp_drives.h"

namespace {

class DrivesTest : public ::testing::Test {
 protected:
  DrivesTest() : drives_(true) {
    // Paths without a drive letter land on C:. The mixed spellings let the tests tell a name found
    // on disk from a copy of the typed one.
    drives_.MakeFile("UP\\GAME.ZIP", "PK");
    drives_.MakeFile("UP\\game.txt");
    drives_.MakeFile("UP\\nano");
    drives_.MakeFile("BBS\\Zorvan.cfg");
    drives_.MakeDir("D:\\LISTS");
  }
  TempDrives drives_;
};

TEST_F(DrivesTest, ResolvesPaths) {
  // Relative rows such as GAME.ZIP count from this directory. Going up from the root stays at the
  // root, so C:..\..\.. ends at C: itself.
  dos::ChangeDir("C:\\UP");
  // Existing folders and files take their spelling from disk, while a missing last name is
  // accepted and kept as typed: D:lists\out.lst gives LISTS/out.lst. A missing folder, or a file
  // used as one, gives 3 (path not found), and an unmapped drive gives 15.
  struct TestCase {
    std::string dos;
    int error;
    std::string host;  // relative to the drive folders, "" when an error
  } cases[] = {
      {"C:\\UP\\GAME.ZIP", 0, "C:UP/GAME.ZIP"},
      {"c:\\up\\game.zip", 0, "C:UP/GAME.ZIP"},
      {"C:/up/GAME.TXT", 0, "C:UP/game.txt"},
      {"GAME.ZIP", 0, "C:UP/GAME.ZIP"},
      {"..\\BBS\\ZORVAN.CFG", 0, "C:BBS/Zorvan.cfg"},
      {"\\..\\..\\BBS\\.\\ZORVAN.CFG", 0, "C:BBS/Zorvan.cfg"},
      {"C:..\\..\\..", 0, "C:"},
      {"NANO.", 0, "C:UP/nano"},
      {"NEW.TXT", 0, "C:UP/NEW.TXT"},
      {"C:\\UP\\New.Txt", 0, "C:UP/New.Txt"},
      {"D:lists\\out.lst", 0, "D:LISTS/out.lst"},
      {"C:\\NONE\\GAME.ZIP", 3, ""},
      {"C:\\UP\\GAME.ZIP\\X", 3, ""},
      {"Q:\\UP", 15, ""},
      {"1:\\UP", 15, ""},
      {"C:\\" + std::string(300, 'A'), 3, ""},
  };
  for (const TestCase& c : cases) {
    std::string host;
    EXPECT_EQ(dos::ResolvePath(c.dos, &host), c.error) << c.dos;
    if (c.error == 0) {
      EXPECT_EQ(host, drives_.Host(c.host)) << c.dos;
    }
  }
}

TEST_F(DrivesTest, ExactNameWinsThenFirstInByteOrder) {
  drives_.MakeFile("CASE\\Read.me");
  drives_.MakeFile("CASE\\read.ME");
  drives_.MakeFile("CASE\\READ.ME");
  std::string host;
  ASSERT_EQ(dos::ResolvePath("C:\\CASE\\read.ME", &host), 0);
  EXPECT_EQ(host, drives_.Host("CASE\\read.ME"));
  ASSERT_EQ(dos::ResolvePath("C:\\CASE\\Read.Me", &host), 0);
  EXPECT_EQ(host, drives_.Host("CASE\\READ.ME"));
}

TEST_F(DrivesTest, ChangeDirRules) {
  // The order of the rows matters. Each drive remembers its own directory, so after D:\LISTS a
  // bare C: returns to C:\BBS. A failing row must leave everything as it was.
  struct TestCase {
    std::string path;
    int error;
    std::string current;  // CurrentDir afterwards
  } cases[] = {
      {"", 0, "C:\\"},
      {"up", 0, "C:\\UP"},
      {"..", 0, "C:\\"},
      {"..", 0, "C:\\"},
      {"C:\\BBS\\", 0, "C:\\BBS"},
      {"D:\\LISTS", 0, "D:\\LISTS"},
      {"C:", 0, "C:\\BBS"},
      {"D:", 0, "D:\\LISTS"},
      {"C:\\NONE", 3, "D:\\LISTS"},
      {"C:\\UP\\GAME.ZIP", 3, "D:\\LISTS"},
      {"E:\\", 15, "D:\\LISTS"},
      {"E:", 15, "D:\\LISTS"},
      {"\\", 0, "D:\\"},
  };
  for (const TestCase& c : cases) {
    EXPECT_EQ(dos::ChangeDir(c.path), c.error) << c.path;
    EXPECT_EQ(dos::CurrentDir(), c.current) << c.path;
  }
  EXPECT_EQ(dos::CurrentDrive(), 'D');
  EXPECT_EQ(dos::CurrentDirOf('C'), "C:\\BBS");
  EXPECT_EQ(dos::CurrentDirOf('E'), "");
}

TEST_F(DrivesTest, BadDirectoriesLeaveTheCurrentOneAlone) {
  drives_.MakeDir("My Files\\caf\xC3\xA9");
  // A link to itself can never be resolved, so LOOP exists as a name but not as a directory.
  ASSERT_EQ(symlink(drives_.Host("LOOP").c_str(), drives_.Host("LOOP").c_str()), 0);
  dos::ChangeDir("C:\\UP");
  // The explicit length 8 keeps the NUL inside the last path. Without it the string would end at
  // C:\UP, a valid directory, and the call would succeed.
  struct TestCase {
    std::string path;
    int error;
  } cases[] = {
      {"C:\\" + std::string(300, 'A'), 3},
      {"C:\\UP\\" + std::string(250, 'A'), 3},  // the DOS form would pass 255 characters
      {"C:\\LOOP", 3},
      {"C:\\LOOP\\X", 3},
      {"C:\\...", 3},
      {std::string("C:\\UP\0\\X", 8), 3},
  };
  for (const TestCase& c : cases) {
    EXPECT_EQ(dos::ChangeDir(c.path), c.error) << c.path;
    EXPECT_EQ(dos::CurrentDir(), "C:\\UP") << c.path;
  }
  EXPECT_EQ(dos::ChangeDir("C:\\MY FILES\\CAF\x82"), 0);
  EXPECT_EQ(dos::CurrentDir(), "C:\\MY FILES\\CAF\x82");
}

TEST_F(DrivesTest, CurrentDriveDirectoryIsTheProcessWorkingFolder) {
  ASSERT_EQ(dos::ChangeDir("C:\\up"), 0);
  char cwd[4096];
  ASSERT_TRUE(getcwd(cwd, sizeof cwd));
  EXPECT_EQ(std::string(cwd), drives_.Host("C:UP"));
  ASSERT_EQ(dos::ChangeDir("D:\\LISTS"), 0);
  ASSERT_TRUE(getcwd(cwd, sizeof cwd));
  EXPECT_EQ(std::string(cwd), drives_.Host("D:LISTS"));
}

TEST_F(DrivesTest, MountExpressesWorkingFolderOnLongestDrive) {
  std::string error;
  // The UP folder lies within both C: and E:. E: wins because its folder path is longer, so the
  // working folder is shown as the root of E:.
  const std::string map = "C=" + drives_.Host("C:") + ";E=" + drives_.Host("C:UP");
  ASSERT_TRUE(dos::MountDrives(map, drives_.Host("C:UP"), &error)) << error;
  EXPECT_EQ(dos::CurrentDir(), "E:\\");
  ASSERT_TRUE(dos::MountDrives("C=" + drives_.Host("C:"), drives_.Host("C:BBS"), &error));
  EXPECT_EQ(dos::CurrentDir(), "C:\\BBS");
  // BBS lies outside the only mapped folder, so no drive can express it.
  EXPECT_FALSE(dos::MountDrives("C=" + drives_.Host("C:UP"), drives_.Host("C:BBS"), &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(dos::CurrentDir(), "C:\\BBS");  // a failed mount changes nothing
  EXPECT_FALSE(dos::MountDrives("C:/", "/", &error));
}

TEST_F(DrivesTest, FullPath) {
  dos::ChangeDir("C:\\BBS");
  struct TestCase {
    std::string path, full;
  } cases[] = {
      {"q.exe", "C:\\BBS\\Q.EXE"},
      {"c:\\qedit\\q.exe", "C:\\QEDIT\\Q.EXE"},
      {"..\\..\\tools\\.\\vi.", "C:\\TOOLS\\VI."},
      {"\\", "C:\\"},
      {"D:out.lst", "D:\\OUT.LST"},
      {"C:", "C:\\BBS"},
      {std::string(100, 'x'), ("C:\\BBS\\" + std::string(72, 'X'))},
  };
  for (const TestCase& c : cases) EXPECT_EQ(dos::FullPath(c.path), c.full) << c.path;
}

TEST_F(DrivesTest, HostToDos) {
  EXPECT_EQ(dos::HostToDos(drives_.Host("C:UP")), "C:\\UP");
  EXPECT_EQ(dos::HostToDos(drives_.Host("C:UP") + "/../bbs/"), "C:\\BBS");
  EXPECT_EQ(dos::HostToDos(drives_.Host("D:")), "D:\\");
  EXPECT_EQ(dos::HostToDos("/"), "");
}

TEST(NameParts, NameAndExtension) {
  // The extension follows the last dot of the name part, so the dot in DIR.X does not count. It is
  // cut to three characters: html gives htm.
  struct TestCase {
    std::string path, name, ext;
  } cases[] = {
      {"C:\\TOOLS\\Q.EXE", "Q.EXE", "EXE"},
      {"C:\\TOOLS\\vi", "vi", ""},
      {"A:game.zip", "game.zip", "zip"},
      {"x.tar.gz", "x.tar.gz", "gz"},
      {"READ.html", "READ.html", "htm"},
      {"C:\\DIR.X\\NAME", "NAME", ""},
      {"NANO.", "NANO.", ""},
  };
  for (const TestCase& c : cases) {
    EXPECT_EQ(dos::NamePart(c.path), c.name) << c.path;
    EXPECT_EQ(dos::ExtensionPart(c.path), c.ext) << c.path;
  }
  EXPECT_EQ(dos::UpCase("c:\\bbs\\ä-z"), "C:\\BBS\\ä-Z");
}

}  // namespace
