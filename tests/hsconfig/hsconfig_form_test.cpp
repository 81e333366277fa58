#include "hsconfig/hsconfig_form.h"

#include <string>

#include "tests/support/screen_fixture.h"
#include "tests/support/temp_drives.h"

namespace {

class HsconfigFormTest : public ScreenTest {
 protected:
  // Runs the form with `keys`; false when it still waited after them.
  bool RunForm(const std::string& keys) {
    Keys(keys);
    try {
      EXPECT_EQ(RunHsconfigForm(), 0);
    } catch (const InputExhausted&) {
      return false;
    }
    return true;
  }

  TempDrives drives;
};

// The keys after the speed field: the wait kept, no pause, no resuming, save.
const std::string kRestSaved = key::kEnter + "nny";

// The speed field takes digits only: anything else clicks as it is typed, so Backspace works
// on what the field shows. A speed out of range clicks on acceptance and is asked again.
TEST_F(HsconfigFormTest, SpeedFieldTakesDigitsOnly) {
  struct TestCase {
    std::string keys;  // typed in the speed field, which opens on 115200
    std::string speed;
    int clicks;
  };
  const TestCase cases[] = {
      {"to" + key::kBackspace + key::kBackspace + key::kEnter, "1152", 2},
      {key::kAltD + "9x6-0+0 " + key::kEnter, "9600", 4},
      {key::kAltD + "40" + key::kEnter + key::kAltD + "57600" + key::kEnter, "57600", 1},
      {key::kEnter, "115200", 0},
  };
  for (const TestCase& c : cases) {
    drives.MakeFile("HSLINK.CFG", "speed = 115200\r\n");
    const int bells_before = backend.bells();
    EXPECT_TRUE(RunForm(key::kEnter + c.keys + kRestSaved))
        << testing::PrintToString(c.keys) << ": the form still waited";
    EXPECT_NE(drives.Read("HSLINK.CFG").find("\r\nspeed = " + c.speed + "\r\n"), std::string::npos)
        << testing::PrintToString(c.keys) << "\n"
        << drives.Read("HSLINK.CFG");
    EXPECT_EQ(backend.bells() - bells_before, c.clicks) << testing::PrintToString(c.keys);
  }
}

// A field left shows its value on blank cells, as the line field does: the fill of empty
// cells belongs to the field being edited.
TEST_F(HsconfigFormTest, FieldsLeftShowNoFill) {
  struct TestCase {
    int row, width;
    std::string shown;
    uint8_t attr;
  };
  const TestCase cases[] = {
      {6, 34, "terminal" + std::string(26, ' '), 0x2E},
      {10, 8, "9600    ", 0x2E},
      {14, 5, "20   ", 0x70},
  };
  bool looked = false;
  WhenIdle([&] {
    if (looked || Text(20).find("Save these settings?") == std::string::npos) return;
    looked = true;
    for (const TestCase& c : cases) {
      EXPECT_EQ(Text(c.row).substr(43, c.width), c.shown) << "row " << c.row;
      for (int col = 44; col < 44 + c.width; ++col)
        EXPECT_EQ(backend.At(col, c.row).attr, c.attr) << "row " << c.row << " column " << col;
    }
    Keys("n");
  });
  EXPECT_TRUE(RunForm(key::kEnter + key::kAltD + "9600" + key::kEnter + key::kAltD + "20" +
                      key::kEnter + "nn"));
  EXPECT_TRUE(looked);
}

}  // namespace
