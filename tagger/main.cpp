#include <cstdio>
#include <string>

#include "platform/dos.h"
#include "screen/screen.h"
#include "tagger/tagger_main.h"

int main(int argc, char** argv) {
  std::string error;
  if (!dos::StartUp(argc, argv, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  StartScreen();
  const int code = tagger::TaggerMain();
  EndScreen();
  // The program's screen goes away when it ends: leave the message on the normal one.
  if (tagger::ConfigMissing) std::printf("%s\n", tagger::MissingConfigText().c_str());
  return code;
}
