// The configuration record, the tagger's reader and the writer shared by both programs.
#include <cstdint>
#include <string>

#include "config/config.h"
#include "platform/dos/dos.h"

Config config;
std::string ConfigFileName = "ZORVAN.CFG";
std::string SendListName = "Send.lst";

namespace {

constexpr size_t kMaxString = 255;

// Writes the four lines of `config` into the file, which the caller has opened.
int WriteConfigLines(dos::TextFile& file) {
  int err = file.WriteLine(config.UseFossil ? "Y" : "N");
  if (!err) err = file.WriteLine(SavedEditorPath(config.EditorPath));
  if (!err) err = file.WriteLine(std::to_string(config.TaggerMode));
  if (!err) err = file.WriteLine(dos::UpCase(config.SendDir));
  const int close_err = file.Close();
  return err ? err : close_err;
}

}  // namespace

void SetSendListName(const char* fallback) {
  std::string name = dos::ParamStr(1);
  if (name.size() > kMaxString) name.resize(kMaxString);
  SendListName = name.empty() ? fallback : name;
}

bool LoadTaggerConfig() {
  SetSendListName("Send.Lst");
  ConfigFileName = "ZORVAN.CFG";
  dos::TextFile file;
  if (file.OpenRead(ConfigFileName) != dos::kOk) return false;
  file.ReadLine();  // UseFossil: not the tagger's business
  file.ReadLine();  // EditorPath: neither
  config.TaggerMode = file.ReadNumberLine();
  config.SendDir = file.ReadLine();
  file.Close();
  return true;
}

std::string SavedEditorPath(const std::string& editor_path) {
  if (editor_path.empty()) return "";
  const std::string full = dos::FullPath(editor_path);
  if (dos::Exists(full)) return full;
  // Not found: only "name.ext" as typed, so the launcher looks it up on the PATH. A name
  // without extension keeps a trailing dot (VI.).
  std::string name = dos::NamePart(editor_path);
  if (name.find('.') == std::string::npos) name += '.';
  return name;
}

int SaveConfig() {
  // The new copy replaces the file by a rename, which would pass over a read-only file; DOS
  // refuses to re-create one.
  uint8_t attr = 0;
  const bool exists = dos::GetFileAttr(ConfigFileName, &attr) == dos::kOk;
  if (exists && (attr & dos::kReadOnly)) return dos::kAccessDenied;
  // A new copy beside the file replaces it whole; where no such copy can be made or take the
  // old file's place, the file is rewritten in place.
  bool made = false;
  const int err = dos::SaveThroughCopy(ConfigFileName, WriteConfigLines, &made);
  if (!err) return dos::kOk;
  // A copy that could not be written (a full disk) leaves the old file as it is.
  if (made && (!exists || err == dos::kWriteFault)) return err;
  return dos::RewriteInPlace(ConfigFileName, WriteConfigLines);
}
