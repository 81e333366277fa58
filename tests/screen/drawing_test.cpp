/*
 * Checks the drawing calls by comparing what reaches a recording terminal backend with the
 * expected code page 437 characters and colour attributes. Drawing changes the screen's cells, and
 * Refresh passes the differences on to the backend, so tests that read the backend directly
 * refresh first. Attributes hold the background in the high four bits and the foreground in the
 * low four: 15 on 1 is 0x1F. Timing is measured on the fixture's clock, which the sounds and typed
 * text move forward by exact amounts.
 */
#include <functional>
#include <string>
#include <vector>

#include "tests/support/screen_fixture.h"

namespace {

using DrawingTest = ScreenTest;

TEST_F(DrawingTest, FillBoxFrameStyles) {
  struct TestCase {
    int style;
    std::string
        corners_lines;  // top-left, top-right, bottom-left, bottom-right, horizontal, vertical
  };
  // Styles 0 to 4 pick a fixed set of frame characters. The other numbers listed are drawn as the
  // character with that number: 178 is 0xB2, and 5 is 0x05.
  const TestCase cases[] = {
      {0, "      "},
      {1, "\xDA\xBF\xC0\xD9\xC4\xB3"},
      {2, "\xC9\xBB\xC8\xBC\xCD\xBA"},
      {3, "\xD6\xB7\xD3\xBD\xC4\xBA"},
      {4, "\xD5\xB8\xD4\xBE\xCD\xB3"},
      {178, "\xB2\xB2\xB2\xB2\xB2\xB2"},
      {5, "\x05\x05\x05\x05\x05\x05"},
  };
  for (const TestCase& c : cases) {
    Restart(false);
    // The x background shows up anything drawn outside the box, which blanks would hide.
    for (int row = 1; row <= 8; ++row) WriteAt(1, row, 7, 0, std::string(80, 'x'));
    FillBox(3, 2, 10, 6, 15, 1, c.style);
    Refresh();
    const std::string& f = c.corners_lines;
    // The box covers columns 3 to 10, so its edges are 8 cells long. The middle slice starts at
    // column 2 and takes 10 cells to include the untouched x on either side.
    std::string top = backend.TextAt(3, 2, 8), middle = backend.TextAt(2, 4, 10),
                bottom = backend.TextAt(3, 6, 8);
    EXPECT_EQ(top, f.substr(0, 1) + std::string(6, f[4]) + f.substr(1, 1)) << c.style;
    EXPECT_EQ(middle, "x" + f.substr(5, 1) + std::string(6, ' ') + f.substr(5, 1) + "x") << c.style;
    EXPECT_EQ(bottom, f.substr(2, 1) + std::string(6, f[4]) + f.substr(3, 1)) << c.style;
    EXPECT_EQ(backend.At(3, 2).attr, 0x1F) << c.style;
    EXPECT_EQ(backend.At(5, 4).attr, 0x1F) << c.style;
    EXPECT_EQ(backend.At(11, 4).attr, 0x07) << c.style;
  }
}

TEST_F(DrawingTest, WholeScreenSingleFrame) {
  FillBox(1, 1, 80, 25, 15, 1, 1);
  EXPECT_EQ(Text(1), "\xDA" + std::string(78, '\xC4') + "\xBF");
  for (int row = 2; row <= 24; ++row) EXPECT_EQ(Text(row), "\xB3" + std::string(78, ' ') + "\xB3");
  EXPECT_EQ(Text(25), "\xC0" + std::string(78, '\xC4') + "\xD9");
}

TEST_F(DrawingTest, DrawBoxLeavesTheInsideAlone) {
  WriteAt(5, 3, 7, 0, "inside");
  DrawBox(2, 2, 20, 4, 15, 1, 2);
  // The slice is columns 2 to 20: the frame, two blanks, the text from column 5, nine blanks and
  // the frame again.
  EXPECT_EQ(Text(3).substr(1, 19), "\xBA  inside         \xBA");
  EXPECT_EQ(backend.At(5, 3).attr, 0x07);
}

TEST_F(DrawingTest, FillRectStopsAtTheLastColumn) {
  // The right edge, 90, lies beyond the screen, so only columns 78 to 80 are filled.
  FillRect(78, 2, 90, 2, 0, 4);
  EXPECT_EQ(CellAt(77, 2).attr, 0x07);
  EXPECT_EQ(CellAt(78, 2).attr, 0x40);
  EXPECT_EQ(CellAt(80, 2).attr, 0x40);
  EXPECT_EQ(CellAt(1, 3).attr, 0x07);  // nothing runs on into the next row
}

TEST_F(DrawingTest, WriteCenterStartsAtFortyLessHalfTheLength) {
  struct TestCase {
    std::string text;
    int column;
  };
  // The column is 40 less the length halved and rounded down, so 10 and 11 characters both start
  // at 35. An empty text writes nothing.
  const TestCase cases[] = {{"0123456789", 35}, {"0123456789A", 35}, {"ab", 39}, {"", 40}};
  for (const TestCase& c : cases) {
    ClearRow(10, 7, 0);
    WriteCenter(10, 14, 1, c.text);
    std::string row = Text(10);
    EXPECT_EQ(row.substr(c.column - 1, c.text.size()), c.text) << c.text;
    EXPECT_EQ(row.find_first_not_of(' '), c.text.empty() ? std::string::npos : c.column - 1u)
        << c.text;
  }
}

TEST_F(DrawingTest, WriteTypedGrowsFromTheRightWithItsPauses) {
  struct FrameRecorder : term::MemoryBackend {
    std::vector<std::string> frames;
    // Each flush records the three cells as the terminal would show them at that moment, so the
    // list gives the order of the animation.
    void Flush() override { frames.push_back(TextAt(30, 12, 3)); }
  } recorder;
  InitScreen(&recorder, &clock);
  uint64_t start = clock.MonotonicMs();
  WriteTyped(30, 12, 15, 4, "abc");
  // The growing tail of the text is written at the fixed start column each time. Three steps take
  // 150 ms, which is 50 ms a character.
  EXPECT_EQ(recorder.frames, (std::vector<std::string>{"c  ", "bc ", "abc"}));
  EXPECT_EQ(recorder.At(30, 12).attr, 0x4F);
  EXPECT_EQ(clock.MonotonicMs() - start, 150u);
  EXPECT_EQ(recorder.bells(), 0);
  // The recorder is a local object, so the screen has to be put back on the fixture's backend
  // before it is destroyed.
  InitScreen(&backend, &clock);
}

TEST_F(DrawingTest, SoundsRingOnceAndKeepTheirLength) {
  uint64_t start = clock.MonotonicMs();
  Beep();
  EXPECT_EQ(backend.bells(), 1);
  EXPECT_EQ(clock.MonotonicMs() - start, 250u);
  ErrorClick();
  EXPECT_EQ(backend.bells(), 2);
  // The total includes the 250 ms of Beep, which leaves 50 ms for the click.
  EXPECT_EQ(clock.MonotonicMs() - start, 300u);
}

TEST_F(DrawingTest, OnlyChangedCellsAreSent) {
  Refresh();
  int written = backend.cells_written(), flushes = backend.flushes();
  WriteAt(5, 5, 7, 0, "abc");
  Refresh();
  EXPECT_EQ(backend.cells_written() - written, 3);
  WriteAt(5, 5, 7, 0, "abd");  // one cell differs
  Refresh();
  EXPECT_EQ(backend.cells_written() - written, 4);
  int flushes_after = backend.flushes();
  WriteAt(5, 5, 7, 0, "abd");
  Refresh();
  EXPECT_EQ(backend.cells_written() - written, 4);
  EXPECT_EQ(backend.flushes(), flushes_after);  // nothing changed, nothing sent
  EXPECT_GT(flushes_after, flushes);
  Repaint();
  Refresh();
  // Repaint makes the next refresh send all 2000 cells, even those that have not changed.
  EXPECT_EQ(backend.cells_written() - written, 4 + 80 * 25);
}

TEST_F(DrawingTest, ARefreshLooksOnlyAtTheCellsChangedSinceTheLast) {
  Restart(true);
  FillBox(1, 1, 80, 25, 15, 1, 1);
  Refresh();
  SavedScreen saved;
  ASSERT_TRUE(SaveScreen(&saved));
  // The cases build on each other: the pointer must be shown before it moves, and the saved screen
  // can be given back only once, as it is moved from.
  struct TestCase {
    const char* what;
    std::function<void()> change;
    int looked_at;
  } cases[] = {
      {"nothing", [] {}, 0},
      {"the same text again", [] { WriteAt(2, 2, 15, 1, "   "); }, 0},
      {"one cell", [] { WriteAt(5, 5, 7, 0, "a"); }, 1},
      {"a field's row", [] { WriteAt(32, 15, 0, 7, std::string(43, 'x')); }, 43},
      {"two rows, a span each",
       [] {
         // The gap between two changes in one row is looked at too: columns 3 to 9 make 7 cells,
         // and the single cell in row 4 makes 8.
         WriteAt(3, 3, 7, 0, "a");
         WriteAt(9, 3, 7, 0, "b");
         WriteAt(4, 4, 7, 0, "c");
       },
       8},
      {"the pointer shown", [] { MouseShow(); }, 1},
      {"the pointer moved", [] { MouseMoveTo(10, 10); }, 2},
      {"a restored screen", [&] { RestoreScreen(std::move(saved)); }, 80 * 25},
  };
  for (const TestCase& c : cases) {
    c.change();
    Refresh();
    EXPECT_EQ(RefreshedCells(), c.looked_at) << c.what;
  }
  Repaint();
  Refresh();
  EXPECT_EQ(RefreshedCells(), 80 * 25);
}

TEST_F(DrawingTest, CursorIsSentWithTheCells) {
  GotoXY(12, 7);
  SetCursorShape(term::CursorShape::kHalfBlock);
  Refresh();
  EXPECT_EQ(backend.cursor_col(), 12);
  EXPECT_EQ(backend.cursor_row(), 7);
  EXPECT_EQ(backend.cursor_shape(), term::CursorShape::kHalfBlock);
}

TEST_F(DrawingTest, SaveAndRestoreTheWholeScreen) {
  FillBox(1, 1, 80, 25, 15, 1, 2);
  WriteAt(3, 3, 14, 0, "saved");
  std::string before = Dump();
  SavedScreen saved;
  ASSERT_TRUE(SaveScreen(&saved));
  SetTextAttr(0x07);
  ClearScreen();
  WriteAt(3, 3, 7, 0, "other");
  // Without a real change here, a restore that did nothing would pass.
  ASSERT_NE(Dump(), before);
  RestoreScreen(std::move(saved));
  ExpectScreen(before);
}

TEST_F(DrawingTest, TextRunsAndScrollsInsideTheWindow) {
  for (int row = 1; row <= 25; ++row) WriteAt(1, row, 7, 0, std::string(80, '.'));
  SetTextWindow(11, 5, 20, 7);
  SetTextAttr(0x1E);
  ClearScreen();
  EXPECT_EQ(WhereX(), 11);
  EXPECT_EQ(WhereY(), 5);
  WriteLine("one");
  WriteLine("two");
  // The ten digits fill the bottom row and the wrap scrolls the window, pushing "one" out. "two"
  // moves to row 5, the digits to row 6, and "abc" lands on row 7.
  WriteText("0123456789abc");  // wraps after column 20 and scrolls
  WriteText("\rX");            // CR goes back to the window's left edge
  WriteText("Y\bZ");           // BS steps back without erasing
  WriteText("\a");             // BEL rings
  Refresh();
  EXPECT_EQ(Text(4), std::string(80, '.'));
  EXPECT_EQ(Text(5).substr(8, 14), "..two       ..");
  EXPECT_EQ(Text(6).substr(8, 14), "..0123456789..");
  // X replaces a, Y replaces b and Z then replaces Y, which leaves c and puts the cursor on column
  // 13.
  EXPECT_EQ(Text(7).substr(8, 14), "..XZc       ..");
  EXPECT_EQ(Text(8), std::string(80, '.'));
  EXPECT_EQ(backend.At(14, 7).attr, 0x1E);
  EXPECT_EQ(backend.bells(), 1);
  EXPECT_EQ(WhereX(), 13);
  EXPECT_EQ(WhereY(), 7);
}

TEST_F(DrawingTest, LineFeedKeepsTheColumn) {
  SetTextWindow(1, 1, 80, 25);
  GotoXY(5, 3);
  // The line feed moves down from column 7 without going back to the left, so "cd" starts there.
  WriteText("ab\ncd");
  EXPECT_EQ(Text(3).substr(4, 2), "ab");
  EXPECT_EQ(Text(4).substr(6, 2), "cd");
}

TEST_F(DrawingTest, TimeTextForms) {
  struct TestCase {
    int hour, minute, second;
    std::string expected;
  };
  // Midnight is written as 24 and noon as 12 p.m. Afternoon hours lose 12 and are padded to two
  // places, so 13 gives " 1", while morning hours are not padded.
  const TestCase cases[] = {
      {0, 10, 0, "24:10:00 a.m."},   {0, 0, 0, "24:00:00 a.m."},    {1, 2, 3, "1:02:03 a.m."},
      {9, 5, 7, "9:05:07 a.m."},     {11, 59, 59, "11:59:59 a.m."}, {12, 30, 0, "12:30:00 p.m."},
      {13, 5, 0, " 1:05:00 p.m."},   {21, 0, 9, " 9:00:09 p.m."},   {22, 10, 0, "10:10:00 p.m."},
      {23, 59, 59, "11:59:59 p.m."},
  };
  for (const TestCase& c : cases) {
    EXPECT_EQ(TimeText(dos::TimeOfDay{c.hour, c.minute, c.second, 0}), c.expected) << c.hour;
  }
  clock.SetTime(13, 5, 0, 50);
  EXPECT_EQ(TimeText(), " 1:05:00 p.m.");
}

}  // namespace
