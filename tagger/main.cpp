#include <cstdio>

#include "screen/screen.h"
#include "tagger/tagger_main.h"

int main(int argc, char** argv) {
  StartProgram(argc, argv);
  const int code = tagger::TaggerMain();
  EndScreen();
  // The program's screen goes away when it ends: leave the message on the normal one.
  if (tagger::ConfigMissing) std::printf("%s\n", tagger::MissingConfigText().c_str());
  return code;
}
