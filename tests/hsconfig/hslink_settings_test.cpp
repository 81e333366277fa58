/*
 * Writes HSLINK.CFG to a temporary drive, loads it with LoadHslinkSettings and compares what comes
 * out, either as the text PrintedSettings makes of it or as the bytes SaveHslinkSettings writes
 * back. The table cases overwrite the same file, so none sees the lines of the one before. The
 * bounds of a speed are checked directly on ValidSpeed, without a file.
 */
#include "hsconfig/hslink_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_drives.h"

namespace {

// The settings HSLINK.EXE gets from a file holding `text`.
std::string Printed(const TempDrives& drives, const std::string& text) {
  drives.MakeFile("HSLINK.CFG", text);
  return PrintedSettings(LoadHslinkSettings());
}

TEST(HslinkSettingsTest, ReadsEachValueOneWay) {
  struct TestCase {
    std::string file;
    std::string expected;
  };
  // Expected where a file changes nothing: its lines were refused or, as with wait = 0060, give
  // the default value again.
  const std::string defaults = "line=terminal\nspeed=115200\nwait=60\npause=yes\nresume=yes\n";
  // A refused value leaves the one before it standing: pause = maybe after pause = no keeps no.
  // CR, LF and CR LF each end a line, and byte 0x1A ends the text, so the speed behind it stays
  // 115200.
  const TestCase cases[] = {
      {"", defaults},
      {"wait = 08\r\n", "line=terminal\nspeed=115200\nwait=8\npause=yes\nresume=yes\n"},
      {"wait = 0060\r\n", defaults},
      {"wait = 0\r\nwait = 3601\r\nwait = 1e2\r\n", defaults},
      {"speed = 50\r\n", "line=terminal\nspeed=50\nwait=60\npause=yes\nresume=yes\n"},
      {"speed = 49\r\nspeed = 4000001\r\n", defaults},
      {"pause = on\r\n", defaults},
      {"pause = NO\r\n", "line=terminal\nspeed=115200\nwait=60\npause=no\nresume=yes\n"},
      {"pause = Off\rresume = FALSE\r",
       "line=terminal\nspeed=115200\nwait=60\npause=no\nresume=no\n"},
      {"pause = no\rpause = maybe\r",
       "line=terminal\nspeed=115200\nwait=60\npause=no\nresume=yes\n"},
      {"line = /dev/ttyS0\rspeed = 9600\rwait = 20\r",
       "line=/dev/ttyS0\nspeed=9600\nwait=20\npause=yes\nresume=yes\n"},
      {"line = /dev/ttyS0\n\x1aspeed = 9600\n",
       "line=/dev/ttyS0\nspeed=115200\nwait=60\npause=yes\nresume=yes\n"},
      {"  LINE=\t\r\n", defaults},
  };
  TempDrives drives;
  for (const TestCase& c : cases) EXPECT_EQ(Printed(drives, c.file), c.expected) << c.file;
}

TEST(HslinkSettingsTest, ASaveKeepsValuesOwnLinesAndOneHeader) {
  TempDrives drives;
  drives.MakeFile("HSLINK.CFG", "# mine\r\npause = NO\r\nspeed = 50\r\n");
  ASSERT_EQ(SaveHslinkSettings(LoadHslinkSettings()), 0);
  // The second round reads the first one's output; a header kept like the "# mine" line would by
  // then stand there twice.
  ASSERT_EQ(SaveHslinkSettings(LoadHslinkSettings()), 0);
  EXPECT_EQ(drives.Read("HSLINK.CFG"),
            "# HSLINK.EXE settings, written by HSCONFIG.EXE\r\nline = terminal\r\n"
            "speed = 50\r\nwait = 60\r\npause = no\r\nresume = yes\r\n# mine\r\n");
}

TEST(HslinkSettingsTest, SpeedBounds) {
  struct TestCase {
    std::string speed;
    bool valid;
  };
  // Both bounds belong to the range. The value alone does not decide: 00000050 is refused although
  // it amounts to 50.
  const TestCase cases[] = {{"50", true}, {"49", false},   {"4000000", true}, {"4000001", false},
                            {"", false},  {"96x0", false}, {"-50", false},    {"00000050", false}};
  for (const TestCase& c : cases) EXPECT_EQ(ValidSpeed(c.speed), c.valid) << c.speed;
}

// A copy an earlier save left under the old fixed name never blocks a save, and stays.
TEST(HslinkSettingsTest, AStaleCopyNeverBlocksASave) {
  TempDrives drives;
  drives.MakeFile("HSLINK.CFG", "speed = 9600\r\n");
  drives.MakeFile("HSLINK.$$$", "mine");
  ASSERT_EQ(SaveHslinkSettings(LoadHslinkSettings()), 0);
  EXPECT_NE(drives.Read("HSLINK.CFG").find("speed = 9600\r\n"), std::string::npos);
  EXPECT_EQ(drives.Read("HSLINK.$$$"), "mine");
}

}  // namespace
