// O: an RBBS-style DOZ description file for the send list, named after the time of day, put
// at the head of the list and opened in the editor.
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "config/config.h"
#include "platform/dos/clock.h"
#include "platform/dos/dos.h"
#include "platform/dos/process.h"
#include "screen/screen.h"
#include "shell/shell.h"

namespace shell {

std::string DozFileName;

namespace {

const std::string kPlaceholder = "File description goes here.";
constexpr int kPausePerEntryMs = 100;
constexpr int kNextHundredthMs = 10;
const std::string kListKept = " The send list is kept as it was. ";

// StartDir, then a backslash unless StartDir is shorter than 4 characters, then the hour,
// the minute, the second and the hundredths of the time, without leading zeros.
std::string MakeDozFileName(const dos::TimeOfDay& t) {
  return StartDir + (StartDir.size() < 4 ? "" : "\\") + std::to_string(t.hour) +
         std::to_string(t.minute) + std::to_string(t.second) + std::to_string(t.hundredths) +
         ".DOZ";
}

// A framed message naming the file; the key is read straight from the keyboard, as the
// command leaves the menu's key dispatch attached.
void ShowFailure(const std::string& what, const std::string& kept) {
  Beep();
  FillBox(3, 13, 77, 20, 15, 1, 2);
  WriteCenter(15, 14, 4, FitText(what, 73));
  WriteCenter(16, 14, 4, kept);
  WriteCenter(18, 14, 1, "Press any key to continue...");
  ReadKeyDirect();
}

std::string CannotWrite(const std::string& file) {
  return " Cannot write to " + dos::UpCase(file) + "! ";
}

bool IsFile(const std::string& path) {
  uint8_t attr = 0;
  return dos::GetFileAttr(path, &attr) == dos::kOk && !(attr & dos::kDirectory);
}

// A DOZ name no file has yet: the next hundredth is waited for while the name is taken, so a
// file already there (the user's, or one the list still names) is never written over.
std::string FreeDozFileName() {
  std::string name = MakeDozFileName(dos::GetClock().Now());
  while (IsFile(name)) {
    Delay(kNextHundredthMs);
    name = MakeDozFileName(dos::GetClock().Now());
  }
  return name;
}

// The DOZ file's line for a send-list entry: "{FI " and its whole name part; a name without
// an extension or ending in a bare dot gets one dot more ("README.", "GAME..").
std::string DozEntryLine(const std::string& entry) {
  const std::string name = dos::NamePart(entry);
  const bool dot = name.find('.') == std::string::npos || name.back() == '.';
  return "{FI " + name + (dot ? "." : "");
}

// Whether `digits` are the hour, minute, second and hundredths that MakeDozFileName writes:
// each a number without leading zeros, in its range.
bool IsTimeOfDay(std::string_view digits, size_t part = 0) {
  constexpr int kLargest[] = {23, 59, 59, 99};
  if (part == std::size(kLargest)) return digits.empty();
  for (size_t n = 1; n <= 2 && n <= digits.size(); ++n) {
    const std::string_view number = digits.substr(0, n);
    if (n == 2 && number[0] == '0') break;
    if (number.find_first_not_of("0123456789") != std::string_view::npos) break;
    if (std::stoi(std::string(number)) <= kLargest[part] && IsTimeOfDay(digits.substr(n), part + 1))
      return true;
  }
  return false;
}

// Whether a DOZ entry names a file this command makes: in StartDir, named after a time of day.
bool IsMadeHere(const std::string& entry) {
  const std::string folder = dos::UpCase(StartDir + (StartDir.size() < 4 ? "" : "\\"));
  const std::string name = dos::UpCase(entry);
  const std::string ext = ".DOZ";
  if (name.size() < folder.size() + ext.size() || name.compare(0, folder.size(), folder) != 0)
    return false;
  if (name.compare(name.size() - ext.size(), ext.size(), ext) != 0) return false;
  return IsTimeOfDay(
      std::string_view(name).substr(folder.size(), name.size() - folder.size() - ext.size()));
}

// PrependDozName on the send list open for reading. The new list is written whole beside the
// old one and takes its place in one rename, so the list on disk is always the old one or
// the new one; when that fails, false is returned after a message.
bool PrependDozName(dos::TextFile& list) {
  DozFileName = FreeDozFileName();
  std::vector<std::string> earlier_doz;
  int read_err = dos::kOk;
  const int err = dos::SaveThroughCopy(SendListName, [&](dos::TextFile& out) {
    int err = out.WriteLine(DozFileName);
    do {
      // Lines are copied whole: a cut line would name another file.
      std::string line = list.ReadLine(SIZE_MAX);
      if (EntryExtension(line) == "DOZ") {
        earlier_doz.push_back(std::move(line));
      } else if (!err) {
        err = out.WriteLine(line);
      }
    } while (!err && !list.Eof());
    read_err = list.LastError();
    return err ? err : read_err;
  });
  list.Close();
  if (err) {
    const std::string list_name = dos::FullPath(SendListName);
    ShowFailure(read_err ? " Cannot read " + dos::UpCase(list_name) + "! " : CannotWrite(list_name),
                kListKept);
    return false;
  }
  // The DOZ files of earlier runs go once the new list no longer names them; the user's own
  // are only left off the list.
  for (const std::string& doz : earlier_doz)
    if (IsMadeHere(doz)) dos::Erase(doz);
  return true;
}

void WriteDozEntries(dos::TextFile& list) {
  dos::TextFile doz;
  int err = doz.Append(DozFileName);
  while (!list.Eof()) {
    const std::string line = list.ReadLine();
    if (line.size() < 2) continue;
    if (!err) err = doz.WriteLine(DozEntryLine(line));
    if (!err) err = doz.WriteLine(kPlaceholder);
    Delay(kPausePerEntryMs);
  }
  if (const int close_err = doz.Close(); !err) err = close_err;
  list.Close();
  Beep();
  if (err) ShowFailure(CannotWrite(DozFileName), " Its entries are not all there. ");
}

void WriteDozFile() {
  dos::TextFile list;
  if (list.OpenRead(SendListName) != dos::kOk) {
    ReportNothingTagged();
    return;
  }
  DozFileName = list.ReadLine();
  dos::TextFile doz;
  if (doz.Create(DozFileName) != dos::kOk) Beep();
  doz.Close();
  if (doz.OpenRead(DozFileName) != dos::kOk) {
    WriteLine("Can not open " + DozFileName);
    return;
  }
  doz.Close();
  WriteDozEntries(list);
}

void OpenDozInEditor() {
  if (dos::FindProgram(config.EditorPath).empty() && !IsFile(config.EditorPath)) {
    ShowMissingEditor();
    ReadKeyDirect();
    return;
  }
  WriteCenter(12, 4, 0, " Loading " + config.EditorPath + "...");
  dos::Command command = dos::MakeCommand(config.EditorPath, {DozFileName});
  command.show_failure = true;  // what a failing editor says stays readable
  dos::GetRunner().Run(command);
}

}  // namespace

void DozCommand() {
  ClearScreen();
  dos::TextFile list;
  if (list.OpenRead(SendListName) != dos::kOk) {
    ReportNothingTagged();
  } else if (PrependDozName(list)) {
    WriteDozFile();
    OpenDozInEditor();
  }
  DrawMainMenu();
}

}  // namespace shell
