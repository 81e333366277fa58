// The floor for starting up: a bare ncursesw program that draws the same first screen as
// zorvan (from a screen dump: 25 rows of text, then 25 rows of attributes in hex) and waits
// for one key.
//
//   bare_menu DUMP
#include <curses.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bare_menu DUMP\n");
    return 2;
  }
  std::setlocale(LC_ALL, "");
  std::ifstream in(argv[1]);
  std::vector<std::string> rows;
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  if (rows.size() < 50) {
    std::fprintf(stderr, "bare_menu: %s is no screen dump\n", argv[1]);
    return 2;
  }
  initscr();
  raw();
  noecho();
  start_color();
  // DOS colour order to the terminal's.
  static const short kColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
  for (int row = 0; row < 25; ++row) {
    std::wstring text(rows[row].size(), L' ');
    text.resize(std::mbstowcs(text.data(), rows[row].c_str(), text.size()));
    for (int col = 0; col < 80 && col < static_cast<int>(text.size()); ++col) {
      const int attr = std::stoi(rows[25 + row].substr(col * 2, 2), nullptr, 16);
      const int fg = attr & 15, bg = (attr >> 4) & 7;
      const short pair = static_cast<short>(1 + fg * 8 + bg);
      init_pair(pair, static_cast<short>(kColour[fg & 7] + (fg & 8 ? 8 : 0)), kColour[bg]);
      const wchar_t ch[2] = {text[col], L'\0'};
      cchar_t cell;
      setcchar(&cell, ch, A_NORMAL, pair, nullptr);
      mvadd_wch(row, col, &cell);
    }
  }
  refresh();
  getch();
  endwin();
  return 0;
}
