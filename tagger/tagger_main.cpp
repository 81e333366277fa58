/*
 * Runs one tagging session, from the configuration to the send list. TaggerMain notes the starting
 * directory, loads the configuration, opens the send list for appending, settles directory and
 * file specification, and hands over to RunTagList, which writes the tagged files' paths. The
 * steps share their results through the namespace's variables, so their order matters.
 * ConfigMissing and NotWritten outlive the session for the caller to report.
 */
#include "tagger/tagger_main.h"

#include <map>
#include <memory>
#include <string>

#include "config/config.h"
#include "screen/event_source.h"
#include "screen/screen.h"
#include "tagger/dir_tag_list.h"

namespace tagger {

std::string StartDir;
std::string SendListPath;
dos::TextFile SendList;
std::string ChosenDir;
// ReportBadDirectory clears it, and AskDirectory asks again until it stays true.
bool DirAccepted = true;
std::string FileSpec = "*.*";
bool ConfigMissing = false;
std::vector<std::string> NotWritten;

namespace {

constexpr size_t kMaxLine = 255;

// A typed directory or specification of fewer than 2 characters means the default.
constexpr size_t kShortest = 2;

void WriteOrStop(int rc) {
  if (rc != dos::kOk) dos::RuntimeError(rc);
}

// Why a tagged file cannot be one line of the send list that names it again, or null.
const char* CannotBeListed(const std::string& name, const std::string& path) {
  if (path.find_first_of("\r\n") != std::string::npos) return "name holds a line break";
  // A "\" would be read as a directory, a trailing dot as "no extension".
  if (name.find('\\') != std::string::npos) return "name holds a backslash";
  if (!name.empty() && name.back() == '.') return "name ends in a dot";
  // A path of exactly 255 characters still passes.
  if (path.size() > kMaxLine) return "path longer than 255 characters";
  return nullptr;
}

// The path with its control characters shown as "?", fit for one line of the terminal.
std::string Printable(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < ' ' || c == 127) c = '?';
  return text;
}

}  // namespace

std::string MissingConfigText() {
  return " Cannot find configuration file \"" + ConfigFileName + "\"! ";
}

// Each "~" switches between the two attributes and takes no cell: "Press ~ENTER~" from column 6
// puts ENTER in columns 12 to 16. An attribute of 0 keeps the colour already in the cell, and text
// past the right edge is dropped.
void WriteHighlighted(int col, int row, uint8_t highlight, uint8_t normal,
                      const std::string& text) {
  bool high = false;
  for (char ch : text) {
    if (ch == '~') {
      high = !high;
      continue;
    }
    if (col > term::kCols) break;
    const uint8_t attr = high ? highlight : normal;
    term::Cell cell = CellAt(col, row);
    cell.ch = static_cast<uint8_t>(ch);
    if (attr != 0) cell.attr = attr;
    PutCell(col, row, cell);
    ++col;
  }
}

// Ends at Enter, or when no more events come, and then returns what was typed so far.
std::string ReadConsoleLine() {
  std::string line;
  toolkit::EventSource events;
  toolkit::Event e;
  while (events.Next(&e)) {
    if (e.code == toolkit::kEnter) break;
    if (e.code == toolkit::kBackspace || e.code == toolkit::kDelete) {
      if (line.empty()) continue;
      line.pop_back();
      int x = WhereX(), y = WhereY();
      // From the first column, erasing goes back to the end of the row above, for a line that has
      // wrapped.
      if (x > 1) {
        --x;
      } else if (y > 1) {
        x = term::kCols;
        --y;
      }
      WriteAttrAt(x, y, TextAttr(), " ");
      GotoXY(x, y);
      continue;
    }
    // Codes above 255 cannot be stored as one character, and a full line ignores further typing
    // but still takes Backspace and Enter.
    if (e.code < ' ' || e.code > 255 || line.size() >= kMaxLine) continue;
    line += static_cast<char>(e.code);
    WriteText(std::string(1, static_cast<char>(e.code)));
  }
  return line;
}

void OpenSendList() {
  const std::string argument = dos::ParamStr(1);
  if (!argument.empty()) {
    SendListPath = argument;
  } else if (StartDir.size() >= 4) {
    SendListPath = StartDir + "\\" + SendListName;
  } else {
    SendListPath = StartDir + SendListName;  // a root already ends in "\"
  }
  int rc = SendList.Append(SendListPath);
  // Only a list that does not exist yet is created: any other failure must not empty it.
  if (rc == dos::kFileNotFound) {
    dos::TextFile created;
    WriteOrStop(created.Create(SendListPath));
    // The new file is closed again, so that the list is opened by Append in both cases.
    WriteOrStop(created.Close());
    rc = SendList.Append(SendListPath);
  }
  WriteOrStop(rc);
}

void ReportBadDirectory() {
  ClearScreen();
  Beep();
  WriteCenter(14, 15, 4, "Subdirectory does not exist");
  Beep();
  WriteCenter(15, 4, 0, "Press any key...");
  GotoXY(49, 15);
  ReadKeyDirect();
  DirAccepted = false;
}

void AskDirectory() {
  do {
    DirAccepted = true;
    ClearScreen();
    WriteHighlighted(6, 6, 2, 0, "Press ~ENTER~ for current directory.");
    WriteHighlighted(6, 7, 2, 0, "Or enter ~subdirectory~ only. Example: " + StartDir);
    WriteAt(6, 9, 15, 4, " Display which subdirectory? ");
    WriteAt(6, 10, 14, 0, ": ");
    GotoXY(7, 10);
    ChosenDir = ReadConsoleLine();
    // Enter alone gives an empty line and so the starting directory.
    if (ChosenDir.size() < kShortest) ChosenDir = StartDir;
    if (dos::ChangeDir(ChosenDir) != dos::kOk) ReportBadDirectory();
  } while (!DirAccepted);
}

void ChooseDirectory() {
  // From mode 3 up the directory is asked for; below that the configured one is tried once, with
  // the starting directory as the fallback.
  if (config.TaggerMode >= 3) {
    AskDirectory();
    return;
  }
  ChosenDir = config.SendDir;
  if (dos::ChangeDir(ChosenDir) == dos::kOk) return;
  ReportBadDirectory();
  Beep();
  WriteCenter(15, 5, 0, "Changing default Subdir to: \"" + StartDir + "\"! ");
  ChosenDir = StartDir;
}

void AskFileSpec() {
  ClearScreen();
  WriteHighlighted(13, 8, 2, 0,
                   "~ENTER~ for default: ~*.*~ or ~*.EXE~, ~*.ZIP~, ~RBBS*.ARJ~ etc...");
  WriteAt(10, 10, 15, 5, " File Search Specifications : ");
  GotoXY(41, 10);
  FileSpec = ReadConsoleLine();
}

void RunTagList() {
  FillBox(1, 1, 80, 25, 15, 1, 1);
  WriteHighlighted(13, 3, 15, 4, " ~Alt-T~ = Tag All  ~Alt-U~ = Remove Tags  ~F5~ = Full Screen. ");
  WriteHighlighted(18, 23, 15, 4, " Press ~SPACE~ to select.  ~F10~ Save and Exit. ");
  WriteHighlighted(28, 24, 15, 4, " ~ESC~  Exit without saving ");
  const std::string mask = FileSpec.size() >= kShortest ? FileSpec : "*.*";

  DirTagList list;
  list.Init();
  list.SetTagging(true);
  list.ReadDirectory(mask, kListAttributes);
  list.Sort(kSortName, kAscending);
  // Replaces the title that ReadDirectory has set, so it has to come after it.
  list.SetTitle(std::string(kVersionText) + " - Directory Lister");
  list.Go();

  // Every other way out saves, including the 0 that Enter on a file leaves.
  if (list.LastKey() != toolkit::kEsc) {
    const int32_t n = list.EntryCount();
    ClearScreen();
    // Each folder the entries came from is read once; its entries are looked up in it.
    std::map<std::string, std::unique_ptr<dos::Folder>> folders;
    for (int32_t i = 1; i <= n; ++i) {
      if (!list.IsTagged(i) || list.IsPlaceholder(i)) continue;
      const std::string name = list.EntryName(i);
      if (name == "..") continue;  // only files go into the list
      const std::string path = list.EntryPath(i);
      if (const char* reason = CannotBeListed(name, path)) {
        NotWritten.push_back(std::string("not written: ") + reason + ": \"" + Printable(path) +
                             "\"");
        continue;
      }
      const size_t cut = path.find_last_of(":\\");
      // "C:\DOS\A.TXT" splits into "C:\DOS\" and "A.TXT". Without a separator, npos + 1 wraps to
      // 0, so the directory is empty and the whole path is the name.
      const std::string dir = path.substr(0, cut + 1);
      // The reference points into the map, so a folder opened here is found again by later entries
      // of the same directory.
      std::unique_ptr<dos::Folder>& folder = folders[dir];
      if (!folder) {
        folder = std::make_unique<dos::Folder>();
        folder->Open(dir);
      }
      bool plain = false;
      // The file may have gone since the directory was read; it is then reported, not listed.
      if (folder->PlainDirectory(std::string_view(path).substr(cut + 1), &plain) != dos::kOk) {
        NotWritten.push_back("not written: no longer there: \"" + Printable(path) + "\"");
        continue;
      }
      // A tagged directory is passed over without a message.
      if (plain) continue;
      WriteOrStop(SendList.WriteLine(path));
    }
  }
  list.Done();
  // The list was opened before the tagging began, so it is closed after ESC too.
  WriteOrStop(SendList.Close());
  dos::ChangeDir(StartDir);
  ClearScreen();
}

int TaggerMain() {
  DirAccepted = true;
  ConfigMissing = false;
  NotWritten.clear();
  SetTextAttr(CellAt(WhereX(), WhereY()).attr);
  ClearScreen();
  // Taken before anything changes the directory: the send list's default path and the fallback
  // directory come from it, and RunTagList returns to it.
  StartDir = dos::CurrentDir();
  ConfigMissing = !LoadTaggerConfig();
  if (!ConfigMissing) OpenSendList();
  if (!ConfigMissing) ChooseDirectory();
  // Mode 2 asks for the specification only, mode 3 and above for the directory as well, and mode 1
  // or less for neither.
  if (!ConfigMissing && config.TaggerMode > 1) {
    AskFileSpec();
  } else {
    FileSpec = "*.*";
  }
  if (!ConfigMissing) RunTagList();
  SetCursorShape(term::CursorShape::kUnderline);
  if (ConfigMissing) WriteCenter(15, 5, 0, MissingConfigText());
  return 0;
}

}  // namespace tagger
