// The main menu: its layout, the clock, the hot keys and the mouse hot cells.
#include <string>

#include "screen/key_codes.h"
#include "screen/screen.h"
#include "shell/shell.h"

namespace shell {

namespace {

struct MenuItem {
  enum Op { kFillBox, kWriteCenter, kWriteAt } op;
  int x1, y1, x2, y2;  // WriteAt: (x1,y1); WriteCenter: row y1
  int fg, bg;
  int style;
  std::string text;
};

// Drawn in this order; the section headings overwrite the top line of their box.
const MenuItem kMainMenu[] = {
    {MenuItem::kFillBox, 1, 1, 80, 25, 15, 1, 1, ""},
    {MenuItem::kWriteCenter, 0, 1, 0, 0, 15, 4, 0, std::string(" ") + kVersionText + " "},
    {MenuItem::kFillBox, 7, 3, 45, 13, 7, 1, 1, ""},
    {MenuItem::kWriteAt, 14, 3, 0, 0, 7, 4, 0, "   File List Management  "},
    {MenuItem::kWriteAt, 9, 5, 0, 0, 15, 1, 0, "[T] Tag files for Uploading"},
    {MenuItem::kWriteAt, 9, 7, 0, 0, 15, 1, 0, "[A] Add file to Tagged file List"},
    {MenuItem::kWriteAt, 9, 9, 0, 0, 15, 1, 0, "[E] Edit File List"},
    {MenuItem::kWriteAt, 9, 11, 0, 0, 15, 1, 0, "[K] Kill File List "},
    {MenuItem::kFillBox, 7, 15, 45, 23, 7, 1, 1, ""},
    {MenuItem::kWriteAt, 12, 15, 0, 0, 7, 4, 0, " File Description Utilities  "},
    {MenuItem::kWriteAt, 9, 17, 0, 0, 15, 1, 0, "[F] Description - FILE_ID.DIZ"},
    {MenuItem::kWriteAt, 9, 19, 0, 0, 15, 1, 0, "[S] Description - DESC.SDI"},
    {MenuItem::kWriteAt, 9, 21, 0, 0, 15, 1, 0, "[O] RBBS style DOZ Descriptions"},
    {MenuItem::kFillBox, 54, 4, 71, 12, 14, 0, 2, ""},
    {MenuItem::kWriteAt, 55, 4, 0, 0, 14, 0, 0, " Online Hot/Key "},
    {MenuItem::kWriteAt, 56, 6, 0, 0, 14, 0, 0, "ESC = Exit"},
    {MenuItem::kWriteAt, 56, 8, 0, 0, 14, 0, 0, "F2  = Shell"},
    {MenuItem::kWriteAt, 56, 10, 0, 0, 14, 0, 0, "F4  = HS/Link"},
    {MenuItem::kFillBox, 51, 15, 75, 23, 7, 1, 1, ""},
    {MenuItem::kWriteAt, 55, 15, 0, 0, 7, 4, 0, " Configuration  "},
    {MenuItem::kWriteAt, 53, 18, 0, 0, 15, 1, 0, "[C] Configure HS/Link"},
    {MenuItem::kWriteAt, 53, 20, 0, 0, 15, 1, 0, "[H] Configure Zorvan"},
};

void Quit() {
  QuitRequested = true;
}
void AddFileDescriptions() {
  DescriptionCommand(1);
}
void AddSdiDescriptions() {
  DescriptionCommand(0);
}

using MenuCommand = void (*)();

struct HotKey {
  int code;
  MenuCommand command;
};

// Letters in either case.
const HotKey kHotKeys[] = {
    {'T', StartTagger},
    {'t', StartTagger},
    {'A', AddToSendList},
    {'a', AddToSendList},
    {'E', EditSendList},
    {'e', EditSendList},
    {'K', KillSendList},
    {'k', KillSendList},
    {'F', AddFileDescriptions},
    {'f', AddFileDescriptions},
    {'S', AddSdiDescriptions},
    {'s', AddSdiDescriptions},
    {'O', DozCommand},
    {'o', DozCommand},
    {'C', StartHsConfig},
    {'c', StartHsConfig},
    {'H', RunConfigDialog},
    {'h', RunConfigDialog},
    {keycode::kEsc, Quit},
    {keycode::kF2, RunDosShell},
    {keycode::kF4, StartTransfer},
    {keycode::kPgUp, StartTransfer},
    {keycode::kPgDn, StartTransfer},
};

struct HotCell {
  int col, row;
  MenuCommand command;
};

// The letter inside the brackets, or the first letter of a hot-key line.
const HotCell kHotCells[] = {
    {10, 5, StartTagger},          {10, 7, AddToSendList},
    {10, 9, EditSendList},         {10, 11, KillSendList},
    {10, 17, AddFileDescriptions}, {10, 19, AddSdiDescriptions},
    {10, 21, DozCommand},          {56, 6, Quit},
    {56, 8, RunDosShell},          {56, 10, StartTransfer},
    {54, 18, StartHsConfig},       {54, 20, RunConfigDialog},
};

constexpr int kLeftButton = 1;  // MouseState's button bit
constexpr int kFirstColumn = 10;
constexpr int kLastColumn = 56;

}  // namespace

void DrawMainMenu() {
  ClearScreen();
  for (const MenuItem& item : kMainMenu) {
    switch (item.op) {
      case MenuItem::kFillBox:
        FillBox(item.x1, item.y1, item.x2, item.y2, item.fg, item.bg, item.style);
        break;
      case MenuItem::kWriteCenter:
        WriteCenter(item.y1, item.fg, item.bg, item.text);
        break;
      case MenuItem::kWriteAt:
        WriteAt(item.x1, item.y1, item.fg, item.bg, item.text);
        break;
    }
  }
}

void PutPointerHome() {
  if (!MousePresent()) return;
  MouseShow();
  MouseMoveTo(9, 5);
  MouseColumnRange(kFirstColumn, kLastColumn);
}

void RestoreMenu() {
  SetKeyHook(DispatchKey);
  MenuStale = false;
  DrawMainMenu();
  if (MousePresent()) PutPointerHome();
}

void HandOverScreen() {
  SetKeyHook(DoNothingKey);
  MenuStale = true;
}

void ShowClock() {
  if (QuitRequested) return;
  WriteAt(55, 3, 15, 4, " " + TimeText() + " ");
}

void DispatchKey(int& key) {
  for (const HotKey& hot : kHotKeys) {
    if (hot.code == key) {
      hot.command();
      break;
    }
  }
  if (MousePresent()) MouseMoveTo(10, 5);
}

void MouseIdle() {
  // A command that took the menu over reads its own keys and clicks: no hot cell acts
  // beneath its screen, and the cursor stays where the command put it.
  if (MenuStale) return;
  // Screen mask 7700 hex, cursor mask 0008 hex: character 8 in the cell's colours.
  MouseTextPointer(0x7700, 0x0008);
  MouseColumnRange(kFirstColumn, kLastColumn);
  for (;;) {
    ShowClock();
    KeyWaiting();  // takes in what arrived, so the mouse state is that of this moment
    int button = 0, col = 0, row = 0;
    MouseState(&button, &col, &row);
    GotoXY(1, 25);
    if (button == kLeftButton) {
      for (const HotCell& cell : kHotCells) {
        if (cell.col == col && cell.row == row) {
          cell.command();
          break;
        }
      }
    }
    if (MenuStale || QuitRequested || KeyWaiting()) break;
    IdleWait();
  }
}

}  // namespace shell
