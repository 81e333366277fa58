// The floor for a move in the tag list: a bare ncursesw program that shows a column of names
// in a window titled "Directory Lister" with a details line, and moves a highlight bar with
// Down and Up, rewriting the details line, as the list does; ESC ends it.
#include <curses.h>

#include <clocale>
#include <cstdio>

namespace {

constexpr int kTop = 6, kRows = 13, kLeft = 11, kWidth = 15;

void Slot(int i, bool lit) {
  char text[32];
  std::snprintf(text, sizeof text, "  F%07d.ZIP ", i + 1);
  attrset(COLOR_PAIR(lit ? 2 : 1));
  mvaddnstr(kTop + i, kLeft, text, kWidth);
}

void Details(int i) {
  char text[64];
  std::snprintf(text, sizeof text, "F%07d.ZIP %7d Dec 20,2026 10:09a    A", i + 1, 1000 + i);
  attrset(COLOR_PAIR(3));
  mvaddstr(kTop + kRows, 19, text);
}

}  // namespace

int main() {
  std::setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  keypad(stdscr, TRUE);
  set_escdelay(25);
  start_color();
  init_pair(1, COLOR_WHITE + 8, COLOR_BLUE);
  init_pair(2, COLOR_WHITE + 8, COLOR_RED);
  init_pair(3, COLOR_YELLOW + 8, COLOR_RED);
  bkgd(COLOR_PAIR(1));
  mvaddstr(4, 22, " Zorvan v1.02 - Directory Lister ");
  for (int i = 0; i < kRows; ++i) Slot(i, i == 0);
  Details(0);
  move(kTop, kLeft);
  refresh();
  int cur = 0;
  for (int key; (key = getch()) != 27;) {
    const int next = key == KEY_DOWN ? cur + 1 : key == KEY_UP ? cur - 1 : cur;
    if (next < 0 || next >= kRows || next == cur) continue;
    Slot(cur, false);
    Slot(next, true);
    cur = next;
    Details(cur);
    move(kTop + cur, kLeft);
    refresh();
  }
  endwin();
  return 0;
}
