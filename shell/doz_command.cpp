// O: an RBBS-style DOZ description file for the send list, named after the time of day, put
// at the head of the list and opened in the editor.
#include <cstdint>
#include <string>
#include <vector>

#include "config/config.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/process.h"
#include "screen/screen.h"
#include "shell/shell.h"

std::string DozFileName;

namespace {

const std::string kTempName = "temp.$$$";
const std::string kPlaceholder = "File description goes here.";
constexpr int kPausePerEntryMs = 100;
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

// Copies every line of the temporary file into the send list, whole; `*emptied` tells
// whether the list was touched before something failed.
int CopyTempToList(bool* emptied) {
  dos::TextFile in, out;
  *emptied = false;
  if (int err = in.OpenRead(kTempName)) return err;
  if (int err = out.Create(SendListName)) return err;
  *emptied = true;
  int err = dos::kOk;
  while (!err && !in.Eof()) err = out.WriteLine(in.ReadLine(SIZE_MAX));
  if (!err) err = in.LastError();
  const int close_err = out.Close();
  return err ? err : close_err;
}

// The DOZ file's line for a send-list entry: "{FI " and its name, a dot, its extension.
std::string DozEntryLine(const std::string& entry) {
  return "{FI " + BaseName(entry).substr(0, 8) + "." + EntryExtension(entry);
}

// PrependDozName on the send list open for reading. The new list is complete in temp.$$$
// before the old one is replaced; when a step fails the list (or temp.$$$ holding all its
// lines) stays, and false is returned after a message.
bool PrependDozName(dos::TextFile& list) {
  DozFileName = MakeDozFileName(dos::GetClock().Now());
  dos::TextFile temp;
  if (temp.Create(kTempName) != dos::kOk) {
    list.Close();
    ShowFailure(CannotWrite(kTempName), kListKept);
    return false;
  }
  int err = temp.WriteLine(DozFileName);
  std::vector<std::string> earlier_doz;
  do {
    // Lines are copied whole: a cut line would name another file.
    std::string line = list.ReadLine(SIZE_MAX);
    if (EntryExtension(line) == "DOZ") {
      earlier_doz.push_back(line);
    } else if (!err) {
      err = temp.WriteLine(line);
    }
  } while (!list.Eof());
  const int read_err = list.LastError();
  list.Close();
  if (const int close_err = temp.Close(); !err) err = close_err;
  if (err || read_err) {
    dos::Erase(kTempName);
    ShowFailure(err ? CannotWrite(kTempName) : " Cannot read " + dos::UpCase(SendListName) + "! ",
                kListKept);
    return false;
  }
  bool emptied = false;
  if (CopyTempToList(&emptied) != dos::kOk) {
    if (!emptied) dos::Erase(kTempName);
    ShowFailure(CannotWrite(SendListName),
                emptied ? " All its lines are kept in TEMP.$$$. " : kListKept);
    return false;
  }
  dos::Erase("Temp.$$$");
  // The earlier DOZ files go only once the new list no longer names them.
  for (const std::string& doz : earlier_doz) dos::Erase(doz);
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
