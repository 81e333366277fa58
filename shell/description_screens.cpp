// The screens of the description pass: its questions, the viewer, and its reports.
#include <string>

#include "platform/dos/dos.h"
#include "screen/fields.h"
#include "screen/key_codes.h"
#include "screen/screen.h"
#include "shell/description_pass.h"
#include "shell/shell.h"

namespace shell {

namespace {

// Draws full-screen or framed messages from text mode coordinates and blocks on the keyboard where
// an answer or a key is needed. The questions return the user's choice, the one-line screen also
// creates the description file, and the reports only display. The global pass supplies the entry,
// its path and the description file name, so these must be set before the screens that show them
// are called. Long names are shortened before drawing, because rows and frames have fixed widths.
constexpr int kViewerFirstRow = 8, kViewerEndRow = 19;  // rows 8-18: 11 lines at most
// 11 lines of 255 characters and their line ends; a bigger file is not read further.
constexpr size_t kViewerReadLimit = 11 * 257;

// A centred text of at most 77 characters stays inside a frame around the screen.
constexpr size_t kInsideFrame = 77;

// An entry fitted into `room` characters beside `other` characters of text.
std::string EntryBeside(const std::string& entry, size_t other, size_t room = kInsideFrame) {
  // The test keeps the unsigned subtraction from wrapping to a huge width when the other text
  // already fills the room. With 27 characters beside it, an entry gets 77 - 27 = 50 cells; a
  // 60-character entry then shows its first 24 characters, three dots and its last 23.
  return FitText(entry, other < room ? room - other : 0);
}

}  // namespace

bool AskViewDescription(const std::string& text) {
  FillBox(1, 1, 80, 25, 15, 1, 1);
  WriteCenter(12, 15, 4, FitText(text, kInsideFrame));
  WriteCenter(14, 14, 2, "Do you wish to view this description?");
  bool view = false;
  // The prompt is empty because the question is already on row 14; the answer field starts just
  // after its last character.
  ReadYesNo(59, 14, "", 0, view);
  return view;
}

bool AskAddDescription() {
  const std::string writing = " Writing Description for ";
  const std::string add = " Add " + pass.DescFileName + " to ";
  const std::string upper = dos::UpCase(pass.Entry);
  FillBox(1, 1, 80, 25, 15, 1, 1);
  // The 2 counts the closing "! ", so the whole line, not just the entry, stays within the frame.
  // The next line counts its own "? " the same way.
  WriteCenter(12, 15, 4, writing + EntryBeside(upper, writing.size() + 2) + "! ");
  WriteCenter(13, 14, 2, add + EntryBeside(upper, add.size() + 2) + "? ");
  bool yes = false;
  ReadYesNo(25, 18, "Please answer [Y]es or [N]o?:", 0, yes);
  return yes;
}

bool WriteOneLineDescription() {
  FillBox(1, 1, 80, 25, 15, 1, 1);
  WriteCenter(12, 14, 2, "Please enter your description on the line provided below.");
  std::string line;
  int escaped = 0;
  do {
    // An escaped input is asked for again, so this screen cannot be cancelled; an empty line is
    // not rejected here.
    ReadLine(10, 13, 60, 14, 2, line, escaped);
  } while (escaped);
  dos::TextFile file;
  if (file.CreateNew(pass.DescFileName) != dos::kOk) {  // never over a file that is there
    WriteCenter(15, 4, 15, "Can not create " + pass.DescFileName + ".");
    return false;
  }
  const int err = file.WriteLine(line);
  // Close runs even after a failed write, and its own error counts too. The file is therefore
  // closed before it is erased, and success is reported only when both steps worked.
  if (const int close_err = file.Close(); err || close_err) {
    WriteCenter(16, 4, 15, "Cannot write to " + pass.DescFileName + ".");
    dos::Erase(pass.DescFileName);  // a half-written description must not go into the archive
    return false;
  }
  return true;
}

void ViewDescription(const std::string& path) {
  FillBox(15, 7, 67, 20, 15, 4, 0);
  // These two columns and the row below form the shadow, shifted two cells right and one down from
  // the box.
  for (int row = 8; row <= 20; ++row) WriteAt(68, row, 7, 0, "  ");
  WriteAt(17, 21, 7, 0, std::string(53, ' '));
  dos::TextFile file;
  if (file.OpenRead(path) != dos::kOk) {
    FillBox(1, 1, 80, 25, 15, 1, 1);
    WriteCenter(12, 15, 4, FitText("Unable to load file: " + path + ".", kInsideFrame));
    return;
  }
  file.LimitRead(kViewerReadLimit);
  int row = kViewerFirstRow;
  do {
    // The body runs before the end-of-file test, so at least one row is written even for an empty
    // file.
    WriteAt(17, row++, 15, 4, file.ReadLine());
  } while (row < kViewerEndRow && !file.Eof());
  file.Close();
  WriteCenter(22, 14, 2, "Press ESC to exit");
  while (GetKey() != keycode::kEsc) {
  }
}

void ReportMissingEntry() {
  const std::string tail = " does not exist! ";
  // The text stays on its row: it is typed from column 12 on.
  WriteTyped(12, 12, 15, 4, EntryBeside(pass.Entry, tail.size(), 69) + tail);
  WriteAt(12, 14, 15, 4, " Press any key to continue...  ");
  GotoXY(41, 14);
  GetKey();
}

void ReportNotCreated() {
  ClearScreen();
  FillBox(2, 10, 78, 18, 15, 4, 1);
  WriteTyped(3, 12, 15, 4, "You did not create " + pass.DescFileName + " to add to ");
  WriteTyped(3, 13, 15, 4, FitText(pass.Entry, 75));  // inside the frame
  WriteAt(3, 14, 15, 4, " Press any key to continue...  ");
  // When the archive itself is missing, that message is drawn over row 12 and waits for its own
  // key, so the user presses two keys before this returns.
  if (!dos::Exists(pass.EntryPath)) ReportMissingEntry();
  GotoXY(41, 14);
  GetKey();
}

namespace {

struct HelpItem {
  enum Op { kFillBox, kWriteCenter, kWriteAt } op;
  int x1, y1, x2, y2;  // WriteAt: (x1,y1); WriteCenter: row y1
  int fg, bg, style;
  std::string text;
  // Points into pass and is read when the screen is drawn, so the static table shows the current
  // entry although it is built before any entry is handled.
  const std::string* value = nullptr;  // written instead of the text
  size_t room = 0;                     // the value fitted into this many cells
};

// The file shown is pass.DescFileName: the only file the pass hands to ID.BAT.
const HelpItem kIdBatHelp[] = {
    {HelpItem::kFillBox, 1, 1, 80, 25, 7, 4, 2, ""},
    {HelpItem::kWriteCenter, 0, 4, 0, 0, 15, 4, 0, "ID.BAT failed. Consult documention."},
    {HelpItem::kFillBox, 10, 6, 70, 21, 14, 2, 1, ""},
    {HelpItem::kWriteAt, 15, 8, 0, 0, 14, 2, 0, "The ID.BAT is a batch file which operates with 3"},
    {HelpItem::kWriteAt, 15, 9, 0, 0, 14, 2, 0, "parameters that are passed to it from ZORVAN:"},
    {HelpItem::kWriteAt, 15, 11, 0, 0, 14, 2, 0, "1. The path and file name.  In this case:"},
    {HelpItem::kWriteAt, 18, 12, 0, 0, 7, 4, 0, "", &pass.EntryPath, 52},
    {HelpItem::kWriteAt, 15, 13, 0, 0, 14, 2, 0,
     "2. The file that is being added to the compressed file."},
    {HelpItem::kWriteAt, 18, 14, 0, 0, 14, 2, 0, "In this case: "},
    {HelpItem::kWriteAt, 31, 14, 0, 0, 7, 4, 0, "", &pass.DescFileName, 39},
    {HelpItem::kWriteAt, 15, 15, 0, 0, 14, 2, 0,
     "3. The compressed file extension. In this case : "},
    {HelpItem::kWriteAt, 64, 15, 0, 0, 7, 4, 0, "", &pass.EntryExt, 6},
    {HelpItem::kWriteCenter, 0, 19, 0, 0, 7, 0, 0, "Press any key to continue..."},
};

}  // namespace

void ShowIdBatHelp() {
  // Table order is drawing order: boxes must come before the text inside them, or they would cover
  // it. Each value's room ends at column 69, one short of the inner frame's right edge at 70.
  for (const HelpItem& item : kIdBatHelp) {
    const std::string text = item.value ? FitText(*item.value, item.room) : item.text;
    switch (item.op) {
      case HelpItem::kFillBox:
        FillBox(item.x1, item.y1, item.x2, item.y2, item.fg, item.bg, item.style);
        break;
      case HelpItem::kWriteCenter:
        WriteCenter(item.y1, item.fg, item.bg, text);
        break;
      case HelpItem::kWriteAt:
        WriteAt(item.x1, item.y1, item.fg, item.bg, text);
        break;
    }
  }
  GetKey();
}

void ReportEraseFailure(const std::string& file) {
  ClearScreen();
  FillBox(1, 1, 80, 25, 15, 4, 1);
  // The whole message is fitted, so a long path loses its middle while the wording and the file
  // name's end stay visible.
  WriteCenter(12, 15, 4, FitText("Failed to erase " + file, kInsideFrame));
  GetKey();
}

void ReportDescriptionKept(const std::string& path) {
  ClearScreen();
  FillBox(2, 10, 78, 18, 15, 4, 1);
  WriteAt(3, 12, 15, 4, FitText("Your description is kept in " + path + ".", 75));
  WriteAt(3, 14, 15, 4, " Press any key to continue...  ");
  GotoXY(41, 14);
  GetKey();
}

void ReportUsersDescription(const std::string& path) {
  ClearScreen();
  FillBox(2, 10, 78, 18, 15, 4, 1);
  // Matches the main menu, where F starts the pass with kind 1 and S with kind 0.
  const std::string key = pass.DescKind == 1 ? "F" : "S";
  WriteAt(3, 12, 15, 4, FitText(path + " was already there; it is left as it is.", 75));
  WriteAt(3, 13, 15, 4, "Zorvan writes its own " + pass.DescFileName + " there for each archive:");
  WriteAt(3, 14, 15, 4, "move or rename yours, then press " + key + " again.");
  WriteAt(3, 16, 15, 4, " Press any key to continue...  ");
  GotoXY(41, 16);
  GetKey();
}

}  // namespace shell
