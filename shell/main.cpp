#include <cstdio>
#include <string>

#include "platform/dos.h"
#include "screen/screen.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
  std::string error;
  if (!dos::StartUp(argc, argv, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  StartScreen();
  const int code = ShellMain();
  EndScreen();
  return code;
}
