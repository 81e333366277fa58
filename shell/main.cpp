#include "screen/screen.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
  StartProgram(argc, argv);
  const int code = ShellMain();
  EndScreen();
  return code;
}
