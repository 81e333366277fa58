// HSCONFIG.EXE: edits HSLINK.CFG, the settings of the ZMODEM sender HSLINK.EXE.
#include <cstdio>
#include <cstring>
#include <string>

#include "hsconfig/hsconfig_form.h"
#include "hsconfig/hslink_settings.h"
#include "platform/dos/dos.h"
#include "screen/screen.h"

namespace {

constexpr char kUsage[] =
    "Usage: HSCONFIG.EXE\n"
    "Edits HSLINK.CFG in the current folder: the line HSLINK.EXE sends over (the terminal, or\n"
    "a serial device or pty), its speed, how long to wait for the receiver and whether to wait\n"
    "for a key after the transfer, and whether a file cut off goes on where it stopped.\n"
    "  --print  print the settings as HSLINK.EXE uses them, one key=value a line\n";

// --print: the one reader of HSLINK.CFG, for HSLINK.EXE.
int PrintSettings(int argc, char** argv) {
  std::string error;
  // The error goes to stderr, so stdout carries settings lines only.
  if (!dos::StartUp(argc, argv, &error)) {
    std::fprintf(stderr, "HSCONFIG.EXE: %s\n", error.c_str());
    return 1;
  }
  // A missing HSLINK.CFG still prints all five settings, from the defaults.
  std::fputs(PrintedSettings(LoadHslinkSettings()).c_str(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  dos::HandleInfoOption(argc, argv, kUsage);
  // Counts only as the sole argument; with another beside it, control goes on to the form. It
  // returns before StartProgram, so this path needs no EndScreen.
  if (argc == 2 && std::strcmp(argv[1], "--print") == 0) return PrintSettings(argc, argv);
  StartProgram(argc, argv);
  // Kept while EndScreen runs, then handed on as the exit code: 1 when saving failed.
  const int code = RunHsconfigForm();
  EndScreen();
  return code;
}
