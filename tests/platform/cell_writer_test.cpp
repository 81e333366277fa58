// The cell writer: the shortest cursor moves, only the cells that changed, the bottom right
// cell.
#include "platform/cell_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/terminal_caps.h"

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

TEST_F(CellWriterTest, AfterTheLastColumnALineEndReachesTheNextRow) {
  Fill(0x1F);
  Draw();
  Put(80, 5, "Y");
  Put(1, 6, "Z");
  EXPECT_EQ(Draw(), "\x1b[5;80HY\r\nZ");
}

TEST_F(CellWriterTest, BottomRightCellKeepsTheScreenStill) {
  struct TestCase {
    const char* name;
    std::string before, after;
    bool ok;
    std::string expected;
  };
  const TestCase cases[] = {
      {"wrap held back", "", "", true, "YZ"},
      {"margin switched off around it", "\x1b[?7l", "\x1b[?7h", true, "Y\x1b[?7lZ\x1b[?7h"},
      {"neither: the cell stays as it is", "", "", false, "Y"},
  };
  for (const TestCase& c : cases) {
    CellCaps caps = TmuxCaps();
    caps.last_cell_before = c.before;
    caps.last_cell_after = c.after;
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
