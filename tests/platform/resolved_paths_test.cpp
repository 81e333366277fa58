#include "platform/dos/resolved_paths.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "tests/support/temp_drives.h"

namespace {

// A path the parent resolved is taken only for the DOS path it was handed for, when the file
// is there and its DOS form is that path: anything else is resolved as usual.
TEST(ResolvedPaths, TakenOnlyForWhatTheyName) {
  TempDrives drives;
  drives.MakeFile("UP\\game.zip", "PK");
  drives.MakeFile("UP\\GAME.ZIP", "PK");
  drives.MakeFile("UP\\OTHER.ZIP", "PK");
  const std::string game = drives.Host("UP\\game.zip");
  struct TestCase {
    const char* name;
    dos::ResolvedPaths handed;
    std::string asked;
    std::string host;  // "" when it is not taken
  };
  const TestCase cases[] = {
      {"the twin the parent found", {{"C:\\UP\\GAME.ZIP", game}}, "C:\\UP\\GAME.ZIP", game},
      {"one of several",
       {{"C:\\UP", drives.Host("UP")}, {"C:\\UP\\GAME.ZIP", game}},
       "C:\\UP\\GAME.ZIP",
       game},
      {"asked in other letters", {{"C:\\UP\\GAME.ZIP", game}}, "C:\\UP\\Game.zip", ""},
      {"another file",
       {{"C:\\UP\\GAME.ZIP", drives.Host("UP\\OTHER.ZIP")}},
       "C:\\UP\\GAME.ZIP",
       ""},
      {"gone", {{"C:\\UP\\GONE.ZIP", drives.Host("UP\\GONE.ZIP")}}, "C:\\UP\\GONE.ZIP", ""},
      {"not absolute", {{"C:\\UP\\GAME.ZIP", "UP/game.zip"}}, "C:\\UP\\GAME.ZIP", ""},
      {"nothing handed", {}, "C:\\UP\\GAME.ZIP", ""},
  };
  for (const TestCase& c : cases) {
    setenv(dos::kResolvedPathsVar, dos::EncodeResolvedPaths(c.handed).c_str(), 1);
    std::string host;
    EXPECT_EQ(dos::ResolvedByParent(c.asked, &host), !c.host.empty()) << c.name;
    EXPECT_EQ(host, c.host) << c.name;
  }
  // A value cut short or not of this form is no help, and no harm.
  for (const char* value : {"C:\\UP\\GAME.ZIP", "C:\\UP\\GAME.ZIP\x1f", "\x1e\x1f\x1e", ""}) {
    setenv(dos::kResolvedPathsVar, value, 1);
    std::string host;
    EXPECT_FALSE(dos::ResolvedByParent("C:\\UP\\GAME.ZIP", &host)) << value;
  }
  unsetenv(dos::kResolvedPathsVar);
}

// A pair whose texts hold a separator is left out, the others are kept.
TEST(ResolvedPaths, PairsHoldingSeparatorsAreLeftOut) {
  EXPECT_EQ(dos::EncodeResolvedPaths({{"C:\\A\x1e", "/a"}, {"C:\\B", "/b\x1f"}, {"C:\\C", "/c"}}),
            "C:\\C\x1f/c\x1e");
}

}  // namespace
