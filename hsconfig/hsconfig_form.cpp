// The full-screen form of HSCONFIG.EXE: the line, its speed, the wait for the receiver and
// the pause after the transfer, resuming a file cut off, then the question whether to save them.
#include "hsconfig/hsconfig_form.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "hsconfig/hslink_settings.h"
#include "platform/dos/dos.h"
#include "screen/fields.h"
#include "screen/screen.h"

namespace {

constexpr int kLabelColumn = 5;
constexpr int kFieldColumn = 44;
constexpr int kLineWidth = 34;
constexpr int kSpeedWidth = 8;
constexpr int kWaitWidth = 5;
constexpr int kTextFg = 14, kTextBg = 2;  // the line and speed fields
constexpr char kWaitPrompt[] = "Seconds to wait for the receiver ====> ";

struct Label {
  int row;
  const char* text;
  int fg, bg;
};

const Label kLabels[] = {
    {3, " Settings of HSLINK.EXE and FHSLINK.EXE, kept in HSLINK.CFG ", 15, 4},
    {6, "Line: terminal, or a device ==>", 14, 1},
    {7, " Example: terminal   or   /dev/ttyS0 ", 15, 4},
    {8, " terminal: a ZMODEM terminal program on your side receives ", 7, 1},
    {10, "Speed in bits per second =====>", 14, 1},
    {11, " Example: 115200 (a device only) ", 15, 4},
};

void DrawForm() {
  FillBox(1, 1, 80, 25, 15, 1, 1);
  WriteCenter(1, 15, 4, "Configuring HS/Link");
  for (const Label& label : kLabels) {
    if (label.row == 3)
      WriteCenter(label.row, label.fg, label.bg, label.text);
    else
      WriteAt(kLabelColumn, label.row, label.fg, label.bg, label.text);
  }
}

// " Cannot write C:\BBS\HSLINK.CFG (error 5) ", a long path cut at its start to fit the box.
std::string CannotWrite(std::string path, int err) {
  constexpr size_t kInside = 59;
  const std::string head = " Cannot write ", tail = " (error " + std::to_string(err) + ") ";
  const size_t room = kInside - head.size() - tail.size();
  if (path.size() > room) path = "..." + path.substr(path.size() - (room - 3));
  return head + path + tail;
}

void ReadText(int col, int row, int width, std::string& text) {
  int escaped = 0;
  do {
    ReadLine(col, row, width, kTextFg, kTextBg, text, escaped);
  } while (escaped);
}

// A field left shows its value on blank cells: the fill of empty cells is for editing only.
void ShowLeftField(int col, int row, int width, int fg, int bg, const std::string& text) {
  WriteAt(col, row, fg, bg, std::string(width, ' '));
  WriteAt(col, row, fg, bg, text.substr(0, width));
}

}  // namespace

int RunHsconfigForm() {
  HslinkSettings settings = LoadHslinkSettings();
  ClearScreen();
  DrawForm();
  WriteAt(kFieldColumn, 6, kTextFg, kTextBg, settings.line.substr(0, kLineWidth));
  ReadText(kFieldColumn, 6, kLineWidth, settings.line);
  if (settings.line.empty()) settings.line = "terminal";
  ShowLeftField(kFieldColumn, 6, kLineWidth, kTextFg, kTextBg, settings.line);

  // Letters click as they are typed; a speed out of range is refused here.
  for (;;) {
    ReadDigits(kFieldColumn, 10, kSpeedWidth, kTextFg, kTextBg, settings.speed);
    if (ValidSpeed(settings.speed)) break;
    ErrorClick();
    WriteAt(kFieldColumn, 12, 15, 4, " 50 to 4000000, digits only ");
  }
  WriteAt(kFieldColumn, 12, 15, 1, std::string(28, ' '));
  ShowLeftField(kFieldColumn, 10, kSpeedWidth, kTextFg, kTextBg, settings.speed);

  int16_t wait = int16_t(settings.wait);
  ReadNumber(kLabelColumn, 14, kWaitWidth, kWaitPrompt, 0, wait, 1, 3600);
  settings.wait = wait;
  ShowLeftField(kLabelColumn + int(std::strlen(kWaitPrompt)), 14, kWaitWidth, kPromptFieldFg,
                kPromptFieldBg, std::to_string(wait));
  ReadYesNo(kLabelColumn, 16, "Wait for a key after the transfer? ", 0, settings.pause);
  ReadYesNo(kLabelColumn, 18, "Go on with a file the receiver holds in part? ", 0, settings.resume);

  bool save = true;
  ReadYesNo(kLabelColumn, 20, "Save these settings? ", 0, save);
  if (!save) return 0;
  if (int err = SaveHslinkSettings(settings)) {
    FillBox(10, 10, 70, 14, 15, 4, 1);
    WriteCenter(11, 15, 4, CannotWrite(dos::FullPath(kSettingsFileName), err));
    WriteCenter(12, 15, 4, " The old settings are kept. ");
    WriteCenter(13, 15, 4, " Press any key to continue... ");
    GetKey();
    return 1;
  }
  return 0;
}
