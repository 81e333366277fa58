// What the first full menu costs on a tmux terminal.
#include <string>

#include "tests/shell/shell_fixture.h"
#include "tests/support/terminal_caps.h"

using namespace shell;

namespace {

using MenuBytesTest = ShellTest;

TEST_F(MenuBytesTest, FirstFullMenuSendsUnder3410Bytes) {
  DrawMainMenu();
  Refresh();
  // The terminal's set-up strings, the clock and the pointer add about 170 bytes at start-up:
  // the whole stays under 3.5 KB, with the cursor placed anew after every last column.
  EXPECT_LT(SentBytes().Next(backend).size(), 3410u);
}

}  // namespace
