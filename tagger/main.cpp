#include <cstdio>
#include <string>

#include "platform/dos/dos.h"
#include "platform/term/input.h"
#include "screen/screen.h"
#include "tagger/tagger_main.h"

namespace {

constexpr char kUsage[] =
    "Usage: zorpik [SENDLIST]\n"
    "The file tagger of Zorvan: tag files with Space, press F10, and their full DOS paths are\n"
    "appended to the send list (by default Send.Lst in the current folder). Reads ZORVAN.CFG\n"
    "in the current folder. See zorpik(1).\n";

}  // namespace

int main(int argc, char** argv) {
  dos::HandleInfoOption(argc, argv, kUsage);
  StartProgram(argc, argv);
  const int code = tagger::TaggerMain();
  EndScreen();
  // The program's screen goes away when it ends: leave the message on the normal one.
  if (tagger::ConfigMissing)
    std::printf("%s\n", term::Cp437ForTerminal(tagger::MissingConfigText()).c_str());
  // A blank line first: the shell that started the tagger may put its cursor back on the
  // line the tagger's screen started on.
  if (!tagger::NotWritten.empty()) std::printf("\n");
  for (const std::string& line : tagger::NotWritten)
    std::printf("%s\n", term::Cp437ForTerminal(line).c_str());
  return code;
}
