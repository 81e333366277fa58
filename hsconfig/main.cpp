// HSCONFIG.EXE: edits HSLINK.CFG, the settings of the ZMODEM sender HSLINK.EXE.
#include "hsconfig/hsconfig_form.h"
#include "platform/dos.h"
#include "screen/screen.h"

namespace {

constexpr char kUsage[] =
    "Usage: HSCONFIG.EXE\n"
    "Edits HSLINK.CFG in the current folder: the line HSLINK.EXE sends over (the terminal, or\n"
    "a serial device or pty), its speed, how long to wait for the receiver and whether to wait\n"
    "for a key after the transfer.\n";

}  // namespace

int main(int argc, char** argv) {
  dos::HandleInfoOption(argc, argv, kUsage);
  StartProgram(argc, argv);
  const int code = RunHsconfigForm();
  EndScreen();
  return code;
}
