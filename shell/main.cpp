#include "platform/dos/dos.h"
#include "screen/screen.h"
#include "shell/shell.h"

namespace {

constexpr char kUsage[] =
    "Usage: zorvan [SENDLIST]\n"
    "The menu shell of Zorvan: builds the send list (by default Send.lst in the current\n"
    "folder), writes descriptions into the archives and starts the transfer with HSLINK.EXE.\n"
    "Reads ZORVAN.CFG in the current folder. See zorvan(1).\n";

}  // namespace

int main(int argc, char** argv) {
  dos::HandleInfoOption(argc, argv, kUsage);
  StartProgram(argc, argv);
  // The programs under DOS names are found after the user's own, by the shell and its children.
  dos::AddDosProgramsToPath();
  const int code = shell::ShellMain();
  EndScreen();
  return code;
}
