// The shell's reader of the configuration file.
#include <string>

#include "config/config.h"
#include "platform/dos/dos.h"
#include "shell/shell.h"

namespace shell {

void LoadConfig() {
  SetSendListName("Send.lst");
  dos::TextFile file;
  if (file.OpenRead(ConfigFileName) != dos::kOk) {
    RunConfigDialog();  // it creates the file
    return;
  }
  // "Y" in upper case only means true; anything else leaves the flag as it was.
  const std::string fossil = file.ReadLine();
  if (!fossil.empty() && fossil[0] == 'Y') config.UseFossil = true;
  config.EditorPath = file.ReadLine();
  config.TaggerMode = file.ReadNumberLine();  // no range check here: the dialog does that
  config.SendDir = file.ReadLine();
  file.Close();
}

}  // namespace shell
