/* The floor for starting up: a plain C ncursesw program that draws the same first screen as
 * zorvan (from a screen dump: 25 rows of text, then 25 rows of attributes in hex) and waits
 * for one key. Each colour pair is set once, when it is first used.
 *
 *   bare_menu DUMP
 */
#define _XOPEN_SOURCE_EXTENDED 1
#include <curses.h>
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

enum { kRows = 25, kCols = 80, kLine = 1024 };

static int Hex(char c) {
  return c >= 'a' ? c - 'a' + 10 : c >= 'A' ? c - 'A' + 10 : c - '0';
}

int main(int argc, char** argv) {
  static char text[kRows][kLine], attrs[kRows][kLine];
  static const short kColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
  char set[129] = {0};
  FILE* in;
  int row, col;
  if (argc != 2) {
    fprintf(stderr, "usage: bare_menu DUMP\n");
    return 2;
  }
  setlocale(LC_ALL, "");
  in = fopen(argv[1], "r");
  for (row = 0; in && row < 2 * kRows; ++row) {
    if (!fgets(row < kRows ? text[row] : attrs[row - kRows], kLine, in)) break;
  }
  if (in) fclose(in);
  if (row < 2 * kRows) {
    fprintf(stderr, "bare_menu: %s is no screen dump\n", argv[1]);
    return 2;
  }
  initscr();
  raw();
  noecho();
  start_color();
  for (row = 0; row < kRows; ++row) {
    wchar_t wide[kCols + 2];
    const size_t n = mbstowcs(wide, text[row], kCols + 1);
    for (col = 0; col < kCols && col < (int)n && wide[col] != L'\n'; ++col) {
      const int attr = Hex(attrs[row][col * 2]) * 16 + Hex(attrs[row][col * 2 + 1]);
      const int fg = attr & 15, bg = (attr >> 4) & 7;
      const short pair = (short)(1 + fg * 8 + bg);
      const wchar_t ch[2] = {wide[col], L'\0'};
      cchar_t cell;
      if (!set[pair]) {
        init_pair(pair, (short)(kColour[fg & 7] + (fg & 8 ? 8 : 0)), kColour[bg]);
        set[pair] = 1;
      }
      setcchar(&cell, ch, A_NORMAL, pair, NULL);
      mvadd_wch(row, col, &cell);
    }
  }
  refresh();
  getch();
  endwin();
  return 0;
}
