#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/process.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_drives.h"

namespace {

class ProgramSearchTest : public ::testing::Test {
 protected:
  ProgramSearchTest()
      : drives_(true),
        path_("PATH", drives_.Host("C:BIN") + ":/nowhere/on/no/drive:" + drives_.Host("D:TOOLS") +
                          "::relative") {
    drives_.MakeFile("BIN\\zorpik", "#!/bin/sh\n", 0755);
    drives_.MakeFile("BIN\\id", "#!/bin/sh\n", 0755);
    drives_.MakeFile("BIN\\hsconfig", "not executable", 0644);
    drives_.MakeFile("BIN\\NOTES", "not executable either", 0644);
    drives_.MakeFile("BIN\\Q.EXE", "an editor", 0644);
    drives_.MakeFile("D:TOOLS\\HSLINK.EXE", "", 0644);
    drives_.MakeFile("D:TOOLS\\zorpik", "#!/bin/sh\n", 0755);
    drives_.MakeFile("D:TOOLS\\id.bat", "", 0644);
    drives_.MakeDir("BBS\\ARJ.EXE");  // a directory is no program
    drives_.ChangeDir("C:\\BBS");
  }
  TempDrives drives_;
  ScopedEnv path_;
};

TEST_F(ProgramSearchTest, PathInDosForm) {
  EXPECT_EQ(dos::GetEnv("PATH"), "C:\\BIN;D:\\TOOLS;C:\\BBS\\relative");
  EXPECT_EQ(dos::GetEnv("path"), "C:\\BIN;D:\\TOOLS;C:\\BBS\\relative");
  ScopedEnv comspec("ComSpec", "C:\\COMMAND.COM");
  EXPECT_EQ(dos::GetEnv("COMSPEC"), "C:\\COMMAND.COM");
  EXPECT_EQ(dos::GetEnv("ZV_SURELY_UNSET"), "");
}

TEST_F(ProgramSearchTest, ExactSpellingPathWinsOverAnotherCase) {
  // "Path" first in the environment, then "PATH": the exact spelling is the one searched.
  ScopedEnv path("PATH", nullptr);
  ScopedEnv other("Path", drives_.Host("D:TOOLS"));
  setenv("PATH", drives_.Host("C:BIN").c_str(), 1);
  EXPECT_EQ(dos::GetEnv("PATH"), "C:\\BIN");
  EXPECT_EQ(dos::FindProgram("ZORPIK.EXE"), "C:\\BIN\\ZORPIK");
}

// A relative PATH folder lies on the current drive, below the current directory.
TEST_F(ProgramSearchTest, RelativePathFoldersFromTheCurrentDirectory) {
  struct TestCase {
    std::string cwd, path, dos_path;
  } cases[] = {
      {"C:\\BBS", "tools", "C:\\BBS\\tools"},
      {"C:\\BBS", "./tools//x/", "C:\\BBS\\tools\\x"},
      {"C:\\BBS", "../bin:.", "C:\\bin;C:\\BBS"},
      {"C:\\BBS", "../../../up", "C:\\up"},
      {"C:\\", "tools", "C:\\tools"},
      {"D:\\TOOLS", "..:caf\xc3\xa9", "D:\\;D:\\TOOLS\\caf\x82"},
  };
  for (const TestCase& c : cases) {
    drives_.ChangeDir(c.cwd);
    ScopedEnv path("PATH", c.path);
    EXPECT_EQ(dos::GetEnv("PATH"), c.dos_path) << c.cwd << " " << c.path;
  }
  drives_.MakeFile("BBS\\tools\\edit", "#!/bin/sh\n", 0755);
  drives_.MakeFile("D:edit", "#!/bin/sh\n", 0755);
  ScopedEnv path("PATH", "tools:/usr/bin");
  drives_.ChangeDir("C:\\BBS");
  EXPECT_EQ(dos::FindProgram("EDIT.EXE"), "C:\\BBS\\TOOLS\\EDIT");
  drives_.ChangeDir("D:\\TOOLS");
  ScopedEnv up("PATH", "..");
  EXPECT_EQ(dos::FindProgram("EDIT.EXE"), "D:\\EDIT");
}

// A host name with small letters and a code page 437 letter is found in its DOS form, which
// resolves to the same file again.
TEST_F(ProgramSearchTest, FoundPathOfANonAsciiNameResolvesAgain) {
  drives_.MakeFile("BIN\\caf\xc3\xa9.exe", "#!/bin/sh\n", 0755);
  drives_.MakeFile(
      "BIN\\\xc3\xa9"
      "dit",
      "#!/bin/sh\n", 0755);
  struct TestCase {
    std::string name, found, host;
  } cases[] = {
      {"CAF\x82.EXE", "C:\\BIN\\CAF\x82.EXE", "BIN\\caf\xc3\xa9.exe"},
      {"caf\x82.exe", "C:\\BIN\\CAF\x82.EXE", "BIN\\caf\xc3\xa9.exe"},
      {"\x82"
       "DIT.EXE",
       "C:\\BIN\\\x82"
       "DIT",
       "BIN\\\xc3\xa9"
       "dit"},
  };
  for (const TestCase& c : cases) {
    const std::string found = dos::FindProgram(c.name);
    EXPECT_EQ(found, c.found) << c.name;
    std::string host;
    EXPECT_EQ(dos::ResolvePath(found, &host), dos::kOk) << c.name;
    EXPECT_EQ(host, drives_.Host(c.host)) << c.name;
  }
}

// The shipped programs' folder goes on the end of the PATH: a user's own program of the same
// name earlier on the PATH is the one that runs.
TEST_F(ProgramSearchTest, UsersOwnProgramRunsBeforeTheShippedOne) {
  const std::string shipped = dos::DosProgramsFolder();
  if (shipped.empty() || access((shipped + "/PKUNZIP.EXE").c_str(), X_OK) != 0)
    GTEST_SKIP() << "no PKUNZIP.EXE among DOS-named programs beside the test";
  std::string error;
  ASSERT_TRUE(dos::MountDrives(drives_.DriveMap() + ";E=" + shipped, drives_.Host("C:BBS"), &error))
      << error;
  drives_.MakeFile("BIN\\PKUNZIP.EXE", "#!/bin/sh\n: > ran\n", 0755);
  ScopedEnv path("PATH", drives_.Host("C:BIN"));
  dos::AddDosProgramsToPath();
  dos::AddDosProgramsToPath();  // once only
  EXPECT_EQ(dos::GetEnv("PATH"), "C:\\BIN;E:\\");
  EXPECT_EQ(dos::FindProgram("PKUNZIP.EXE"), "C:\\BIN\\PKUNZIP.EXE");
  dos::SystemRunner runner;
  EXPECT_EQ(runner.Run(dos::MakeCommand("PKUNZIP.EXE", {"-v", "A.ZIP"})), 0);
  EXPECT_EQ(access(drives_.Host("BBS\\ran").c_str(), F_OK), 0);
  ASSERT_EQ(unlink(drives_.Host("BIN\\PKUNZIP.EXE").c_str()), 0);
  EXPECT_EQ(dos::FindProgram("PKUNZIP.EXE"), "E:\\PKUNZIP.EXE");
}

// With a drive map that does not hold the shipped programs' folder, it is mapped on the last
// free letter, for the program and for its children.
TEST_F(ProgramSearchTest, ShippedFolderOnNoDriveGetsTheLastFreeLetter) {
  const std::string shipped = dos::DosProgramsFolder();
  if (shipped.empty()) GTEST_SKIP() << "no folder of DOS-named programs beside the test";
  struct TestCase {
    std::string map;  // after the test's own drives
    std::string drive;
  };
  // The letters taken map a folder of the test's own, never a parent of the shipped folder.
  const TestCase cases[] = {{"", "Z"}, {";Z=@", "Y"}, {";Y=@;Z=@", "X"}};
  for (const TestCase& c : cases) {
    std::string map = drives_.DriveMap() + c.map;
    for (size_t at; (at = map.find('@')) != std::string::npos;)
      map.replace(at, 1, drives_.Host("D:\\"));
    std::string error;
    ASSERT_TRUE(dos::MountDrives(map, drives_.Host("C:BBS"), &error)) << error;
    ScopedEnv drives("ZORVAN_DRIVES", map);
    ScopedEnv path("PATH", drives_.Host("C:BIN"));
    dos::AddDosProgramsToPath();
    EXPECT_EQ(dos::GetEnv("PATH"), "C:\\BIN;" + c.drive + ":\\") << c.map;
    EXPECT_EQ(dos::FindProgram("ARJ.EXE"), c.drive + ":\\ARJ.EXE") << c.map;
    EXPECT_EQ(std::string(getenv("ZORVAN_DRIVES")), map + ";" + c.drive + "=" + shipped) << c.map;
  }
}

TEST_F(ProgramSearchTest, FindsProgramsByTheHostRule) {
  struct TestCase {
    std::string name, found;
  } cases[] = {
      {"ZORPIK.EXE", "C:\\BIN\\ZORPIK"},
      {"zorpik.com", "C:\\BIN\\ZORPIK"},
      {"HSLINK.EXE", "D:\\TOOLS\\HSLINK.EXE"},
      {"HSCONFIG.EXE", ""},  // not executable
      {"NOTES.EXE", ""},     // spelled so, but not executable
      {"ID.BAT", "D:\\TOOLS\\ID.BAT"},
      {"q.exe", "C:\\BIN\\Q.EXE"},
      {"ARJ.EXE", ""},
      {"ZORPIK", "C:\\BIN\\ZORPIK"},
      {"D:\\TOOLS\\ZORPIK.EXE", "D:\\TOOLS\\ZORPIK"},
      {"C:\\BBS\\ZORPIK.EXE", ""},  // a name with a directory is looked for only there
      {"D:\\TOOLS\\Q.EXE", ""},
      {"Q:\\Q.EXE", ""},
      {"*.EXE", ""},
      {"", ""},
  };
  for (const TestCase& c : cases) EXPECT_EQ(dos::FindProgram(c.name), c.found) << c.name;
  // One search for all the names answers each as a search of its own does.
  std::vector<std::string> names, found;
  for (const TestCase& c : cases) {
    names.push_back(c.name);
    found.push_back(c.found);
  }
  EXPECT_EQ(dos::FindPrograms(names), found);
  // Whether each is found, seen without reading a folder where the exact spelling is there.
  std::vector<bool> there;
  for (const std::string& f : found) there.push_back(!f.empty());
  EXPECT_EQ(dos::ProgramsFound(names), there);
}

TEST_F(ProgramSearchTest, InAFolderTheExactSpellingThenTheFirstInByteOrder) {
  drives_.MakeDir("BIN\\HSLINK.EXE");  // spelled exactly so: a directory, so not here
  drives_.MakeFile("BIN\\hslink.exe", "#!/bin/sh\n", 0755);
  drives_.MakeFile("BIN\\Arj", "not executable", 0644);  // "Arj" comes before "arj"
  drives_.MakeFile("BIN\\arj", "#!/bin/sh\n", 0755);
  drives_.MakeFile("BIN\\Zip", "#!/bin/sh\n", 0755);
  drives_.MakeFile("BIN\\zip", "not executable", 0644);
  EXPECT_EQ(dos::FindPrograms({"HSLINK.EXE", "ARJ.EXE", "ZIP.EXE"}),
            (std::vector<std::string>{"D:\\TOOLS\\HSLINK.EXE", "", "C:\\BIN\\ZIP"}));
  EXPECT_EQ(dos::ProgramsFound({"HSLINK.EXE", "ARJ.EXE", "ZIP.EXE"}),
            (std::vector<bool>{true, false, true}));
}

TEST_F(ProgramSearchTest, BatchNameNeverFindsAnExecutableWithoutExtension) {
  ScopedEnv path("PATH", drives_.Host("C:BIN"));
  EXPECT_EQ(dos::FindProgram("ID.BAT"), "");
}

TEST_F(ProgramSearchTest, CurrentDirectoryComesFirst) {
  drives_.MakeFile("BBS\\ZORPIK.EXE");
  EXPECT_EQ(dos::FindProgram("ZORPIK.EXE"), "C:\\BBS\\ZORPIK.EXE");
  drives_.ChangeDir("D:\\");
  EXPECT_EQ(dos::FindProgram("ZORPIK.EXE"), "C:\\BIN\\ZORPIK");
}

TEST_F(ProgramSearchTest, ExactNameAnywhereBeforeAnExtensionlessProgram) {
  drives_.MakeFile("BIN\\arj", "#!/bin/sh\n", 0755);
  drives_.MakeFile("BBS\\hslink", "#!/bin/sh\n", 0755);
  drives_.MakeFile("D:TOOLS\\ARJ.EXE", "#!/bin/sh\n", 0755);
  EXPECT_EQ(dos::FindProgram("ARJ.EXE"), "D:\\TOOLS\\ARJ.EXE");
  EXPECT_EQ(dos::FindProgram("HSLINK.EXE"), "D:\\TOOLS\\HSLINK.EXE");
  // The user's own DOS name earlier in the search still wins.
  drives_.MakeFile("BIN\\Hslink.Exe", "#!/bin/sh\n", 0755);
  EXPECT_EQ(dos::FindProgram("HSLINK.EXE"), "C:\\BIN\\HSLINK.EXE");
}

// A folder is read once for a search, then answered from a kept table: each search still
// sees the folder as it is then.
TEST_F(ProgramSearchTest, FollowsAFolderThatChangesBetweenSearches) {
  const std::string path = drives_.Host("C:BIN\\hslink.exe");
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(dos::FindProgram("HSLINK.EXE"), "D:\\TOOLS\\HSLINK.EXE") << round;
    drives_.MakeFile("BIN\\hslink.exe", "#!/bin/sh\n", 0755);
    EXPECT_EQ(dos::FindProgram("HSLINK.EXE"), "C:\\BIN\\HSLINK.EXE") << round;
    ASSERT_EQ(unlink(path.c_str()), 0);
  }
  EXPECT_EQ(dos::FindProgram("HSLINK.EXE"), "D:\\TOOLS\\HSLINK.EXE");
}

TEST_F(ProgramSearchTest, ResultLongerThan79CountsAsNotFound) {
  // "C:\BIN\" + the folder + "\HSLINK.EXE": 79 characters still count, 80 do not.
  struct TestCase {
    size_t folder;
    std::string found;
  } cases[] = {
      {70, "D:\\TOOLS\\HSLINK.EXE"},
      {62, "D:\\TOOLS\\HSLINK.EXE"},
      {61, "C:\\BIN\\" + std::string(61, 'D') + "\\HSLINK.EXE"},
  };
  for (const TestCase& c : cases) {
    const std::string deep = "BIN\\" + std::string(c.folder, 'd');
    drives_.MakeFile(deep + "\\HSLINK.EXE");
    ScopedEnv path("PATH", drives_.Host("C:" + deep) + ":" + drives_.Host("D:TOOLS"));
    const std::string found = dos::FindProgram("HSLINK.EXE");
    EXPECT_EQ(found, c.found) << c.folder;
    EXPECT_LE(found.size(), 79u);
  }
  // Only there, too long: not found, even spelled exactly so.
  ScopedEnv path("PATH", drives_.Host("C:BIN\\" + std::string(70, 'd')));
  EXPECT_EQ(dos::FindProgram("HSLINK.EXE"), "");
  EXPECT_EQ(dos::ProgramsFound({"HSLINK.EXE"}), std::vector<bool>{false});
}

TEST(Params, CountAndStrings) {
  dos::SetParams({"Send.lst", "second"});
  EXPECT_EQ(dos::ParamCount(), 2);
  EXPECT_EQ(dos::ParamStr(1), "Send.lst");
  EXPECT_EQ(dos::ParamStr(2), "second");
  EXPECT_EQ(dos::ParamStr(3), "");
  EXPECT_EQ(dos::ParamStr(0), "");
  dos::SetParams({});
  EXPECT_EQ(dos::ParamCount(), 0);
}

TEST(StartUp, ReadsTheDriveMapAndTheWorkingFolder) {
  TempDrives drives(true);
  drives.MakeDir("D:LISTS");
  ASSERT_EQ(chdir(drives.Host("D:LISTS").c_str()), 0);
  char prog[] = "zorpik", arg[] = "D:\\LISTS\\OUT.LST";
  char* argv[] = {prog, arg, nullptr};
  std::string error;
  {
    ScopedEnv map("ZORVAN_DRIVES", drives.DriveMap());
    ASSERT_TRUE(dos::StartUp(2, argv, &error)) << error;
    EXPECT_EQ(dos::CurrentDir(), "D:\\LISTS");
    EXPECT_EQ(dos::ParamStr(1), "D:\\LISTS\\OUT.LST");
  }
  {
    ScopedEnv map("ZORVAN_DRIVES", "C=" + drives.Host("C:"));
    EXPECT_FALSE(dos::StartUp(1, argv, &error));
    EXPECT_NE(error.find("lies on no drive"), std::string::npos) << error;
  }
  ScopedEnv map("ZORVAN_DRIVES", nullptr);
  ASSERT_TRUE(dos::StartUp(1, argv, &error)) << error;
  EXPECT_EQ(dos::CurrentDir(), dos::HostToDos(drives.Host("D:LISTS")));
  EXPECT_EQ(dos::CurrentDir().substr(0, 3), "C:\\");
}

}  // namespace
