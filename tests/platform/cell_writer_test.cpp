// The cell writer: the shortest cursor moves, only the cells that changed, the bottom right
// cell.
#include "platform/term/cell_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/terminal_caps.h"
#include "tests/support/wrapping_terminal.h"

namespace term {
namespace {

class CellWriterTest : public ::testing::Test {
 protected:
  // The bytes of one Draw.
  std::string Draw() {
    std::string out;
    writer_.Draw(out);
    return out;
  }
  void Put(int col, int row, const std::string& text, uint8_t attr = 0x1F) {
    for (size_t i = 0; i < text.size(); ++i)
      writer_.Put(col + static_cast<int>(i), row, Cell{static_cast<uint8_t>(text[i]), attr});
  }
  void Fill(uint8_t attr) {
    for (int row = 1; row <= kRows; ++row) Put(1, row, std::string(kCols, ' '), attr);
  }

  CellWriter writer_{TmuxCaps()};
};

TEST_F(CellWriterTest, MovesTheShortestWay) {
  struct TestCase {
    const char* name;
    int from_col, from_row;  // 0: not known
    int to_col, to_row;
    std::string expected;
  };
  const TestCase cases[] = {
      {"already there", 7, 3, 7, 3, ""},
      {"not known", 0, 0, 7, 3, "\x1b[3;7H"},
      {"home", 40, 12, 1, 1, "\x1b[H"},
      {"start of the row", 40, 12, 1, 12, "\r"},
      {"right on the row", 10, 12, 13, 12, "\x1b[3C"},
      {"left on the row", 20, 12, 18, 12, "\x1b[2D"},
      {"far on the row", 70, 12, 5, 12, "\x1b[5G"},
      {"same column", 30, 3, 30, 20, "\x1b[20d"},
      {"first column of another row", 30, 3, 1, 20, "\r\x1b[20d"},
      {"first column of the next row", 30, 3, 1, 4, "\r\n"},
      {"down from the first column", 1, 3, 1, 4, "\n"},
      {"one right", 30, 3, 31, 3, "\x1b[C"},
      {"one left", 30, 3, 29, 3, "\b"},
      {"elsewhere", 30, 3, 31, 20, "\x1b[20;31H"},
  };
  for (const TestCase& c : cases) {
    writer_.Forget(c.from_col != 0);
    std::string ignored;
    if (c.from_col != 0) writer_.MoveCursor(c.from_col, c.from_row, ignored);
    EXPECT_EQ(writer_.MoveTo(c.to_col, c.to_row), c.expected) << c.name;
  }
}

TEST_F(CellWriterTest, SendsOnlyTheCellsThatChanged) {
  Fill(0x1F);
  EXPECT_GE(Draw().size(), size_t{kCols * kRows}) << "first draw: every cell";
  EXPECT_EQ(Draw(), "") << "nothing changed";

  Put(10, 5, "AB");
  Put(15, 5, "C");  // three unchanged cells between: sent again, cheaper than a move
  Put(70, 5, "D");
  Put(5, 6, "E", 0x4E);
  EXPECT_EQ(Draw(), "\x1b[5;10HAB   C\x1b[70GD\x1b[6;5H\x1b[93;41mE");
}

TEST_F(CellWriterTest, BlanksKeepTheForegroundTheyDoNotShow) {
  Fill(0x1F);
  Draw();
  Put(10, 5, "A", 0x1E);
  Put(11, 5, " ", 0x1F);  // white on blue, drawn in the yellow it follows
  Put(12, 5, "B", 0x1F);
  Put(20, 5, " ", 0x4F);  // white on red, drawn in the yellow of the next cell
  Put(21, 5, "C", 0x4E);
  EXPECT_EQ(Draw(), "\x1b[5;10H\x1b[93mA \x1b[97mB\x1b[7C\x1b[93;41m C");
  Put(11, 5, " ", 0x1E);
  EXPECT_EQ(Draw(), "") << "a blank that only changes its foreground looks the same";
}

// Without colours, cells of different attributes and characters can look the same: an
// invisible cell and character 0 are blanks; blanks show bold, underline and reverse.
TEST(MonochromeCellWriterTest, CellsThatLookTheSameAreNotSent) {
  struct TestCase {
    const char* name;
    std::vector<Cell> cells;  // row 3 from column 1, on a cleared terminal
    std::string expected;
  };
  const TestCase cases[] = {
      {"invisible and character 0", {{'X', 0x00}, {0, 0x07}, {' ', 0x07}}, ""},
      {"bright blank", {{' ', 0x0F}}, "\x1b[3d\x1b[m\x0f\x1b[1m "},
      {"underlined blank", {{' ', 0x01}, {'A', 0x01}}, "\x1b[3d\x1b[m\x0f\x1b[4m A"},
      {"reverse blanks",
       {{' ', 0x70}, {' ', 0x7F}, {'B', 0x07}},
       "\x1b[3d\x1b[m\x0f\x1b[7m \x1b[m\x0f\x1b[1m \x1b[m\x0f"
       "B"},
      // The invisible cell shows as the blank that is there already: sent again as the way on.
      {"invisible between letters",
       {{'C', 0x07}, {'X', 0x00}, {'D', 0x70}},
       "\x1b[3d\x1b[m\x0f"
       "C \x1b[7mD"},
  };
  CellCaps caps = TmuxCaps();
  caps.depth = ColourDepth::kNone;
  for (const TestCase& c : cases) {
    CellWriter writer(caps);
    writer.Forget(true);
    for (size_t k = 0; k < c.cells.size(); ++k) writer.Put(1 + static_cast<int>(k), 3, c.cells[k]);
    std::string out;
    writer.Draw(out);
    EXPECT_EQ(out, c.expected) << c.name;
  }
}

TEST_F(CellWriterTest, TheCellUnderTheCursorKeepsItsColoursWhole) {
  Fill(0x1F);
  Draw();
  Put(10, 5, "A", 0x1E);
  Put(11, 5, " ", 0x4F);
  std::string out;
  writer_.Draw(out, 11, 5);  // terminals draw the cursor in the cell's foreground
  EXPECT_EQ(out, "\x1b[5;10H\x1b[93mA\x1b[97;41m ");

  Put(12, 5, " ", 0x14);  // red on blue
  Put(13, 5, "B", 0x1E);
  EXPECT_EQ(Draw(), "\x1b[C\x1b[93;44mB") << "the blank looks the same already";
  out.clear();
  writer_.Draw(out, 12, 5);  // the cursor comes to it: sent again in red
  EXPECT_EQ(out, "\x1b[2D\x1b[31m ");
}

// Whether the terminal holds the wrap back (tmux says so) or not (ansi), and whatever it
// really does, the cell after the last column is reached by an absolute move, never by a line
// end.
TEST(LastColumnTest, TheNextCellIsReachedByAnAbsoluteMove) {
  struct TestCase {
    const char* name;
    CellCaps caps;
    int col;  // of "Z" on row 6, after "Y" in column 80 of row 5
    std::string expected;
  };
  const TestCase cases[] = {
      {"tmux, first column", TmuxCaps(), 1, "Y\r\x1b[6dZ"},
      {"tmux, further on", TmuxCaps(), 5, "Y\x1b[6;5HZ"},
      {"ansi, first column", AnsiCaps(), 1, "Y\r\x1b[6dZ"},
      {"ansi, further on", AnsiCaps(), 5, "Y\x1b[6;5HZ"},
  };
  for (const TestCase& c : cases) {
    CellWriter writer(c.caps);
    writer.Forget(true);
    std::string out;
    writer.Draw(out);
    writer.Put(80, 5, Cell{'Y', 0x07});
    writer.Put(c.col, 6, Cell{'Z', 0x07});
    out.clear();
    writer.Draw(out);
    ASSERT_NE(out.find('Y'), std::string::npos) << c.name;
    EXPECT_EQ(out.substr(out.find('Y')), c.expected) << c.name;
    WrappingTerminal terminal;
    terminal.Feed(out);
    EXPECT_EQ(terminal.At(c.col, 6).glyph, "Z") << c.name;
    EXPECT_EQ(terminal.At(1, 6).glyph, c.col == 1 ? "Z" : " ") << c.name;
  }
}

// Every cell of a full screen, the bottom right one too, lands where it belongs on a terminal
// that wraps at once, and the screen never scrolls; so do the changes drawn after it.
TEST(LastColumnTest, AFullScreenLandsCellForCellOnATerminalThatWrapsAtOnce) {
  for (const CellCaps& caps : {TmuxCaps(), AnsiCaps()}) {
    CellWriter writer(caps);
    writer.Forget(true);
    WrappingTerminal terminal;
    std::vector<Cell> cells(kCols * kRows);
    for (int pass = 0; pass < 3; ++pass) {
      for (int row = 1; row <= kRows; ++row) {
        for (int col = 1; col <= kCols; ++col) {
          // Every pass changes the last two columns and a diagonal; the first fills the rest.
          if (pass > 0 && col < kCols - 1 && col != row + pass) continue;
          const Cell cell{static_cast<uint8_t>(0xB0 + (row + col + pass) % 40),
                          static_cast<uint8_t>((row * 7 + col + pass) % 128)};
          cells[(row - 1) * kCols + col - 1] = cell;
          writer.Put(col, row, cell);
        }
      }
      std::string out;
      writer.Draw(out, 10, 12);
      writer.MoveCursor(10, 12, out);
      terminal.Feed(out);
      EXPECT_EQ(terminal.Mismatch(caps, cells), "") << "pass " << pass;
      EXPECT_EQ(terminal.scrolls(), 0) << "pass " << pass;
      EXPECT_EQ(terminal.col() * 100 + terminal.row(), 1012) << "pass " << pass;
    }
  }
}

// The bottom right cell goes in one column early and is pushed into place by inserting the
// cell before it, as ncurses does it.
TEST_F(CellWriterTest, BottomRightCellKeepsTheScreenStill) {
  struct TestCase {
    const char* name;
    std::string before, after;
    bool ok;
    std::string expected;
  };
  const TestCase cases[] = {
      {"insert-character", "\x1b[1@", "", true, "Y\bZ\b\x1b[1@Y"},
      {"insert mode", "\x1b[4h", "\x1b[4l", true, "Y\bZ\b\x1b[4hY\x1b[4l"},
      {"no wrap at all: written in place", "", "", true, "YZ"},
      {"neither: the cell stays as it is", "", "", false, "Y"},
  };
  for (const TestCase& c : cases) {
    CellCaps caps = TmuxCaps();
    caps.insert_before = c.before;
    caps.insert_after = c.after;
    caps.last_cell_ok = c.ok;
    writer_ = CellWriter(caps);
    Fill(0x1F);
    std::string first = Draw();
    writer_.MoveCursor(79, 25, first);
    Put(79, 25, "YZ");
    EXPECT_EQ(Draw(), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace term
