/*
 * Pushes scripted mouse reports and keys into the in-memory terminal and checks what comes out:
 * key codes from GetKey, buttons and position from MouseState, and the pointer drawn over the
 * cells. Reports wait in the queue until GetKey or KeyWaiting takes them in, so a test calls one
 * of these before it looks for their effect in MouseState. What is drawn is read back from the
 * backend after Refresh.
 */
#include <string>

#include "tests/support/screen_fixture.h"

namespace {

class MouseTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Restart(true);
  }
};

TEST_F(MouseTest, PointerMovedFromTheParkingCell) {
  struct TestCase {
    int col, row;
    int code;  // 'z' when the move is not reported
  };
  // The limits differ by side of (40,13): one cell up or left already gives 128 or 130, while down
  // and right take three cells, so row 15 and column 42 still give nothing and row 16 and column
  // 43 give 129 and 131. At (38,14) the columns to the left count and the single row down does
  // not.
  const TestCase cases[] = {
      {40, 12, 128}, {40, 14, 'z'}, {40, 15, 'z'}, {40, 16, 129}, {40, 11, 128},
      {39, 13, 130}, {41, 13, 'z'}, {42, 13, 'z'}, {43, 13, 131}, {38, 14, 130},
  };
  for (const TestCase& c : cases) {
    Restart(true);
    // The terminal pointer rests on (40,13) when GetKey parks the pointer there, then moves.
    Move(40, 13);
    Move(c.col, c.row);
    Keys("z");
    EXPECT_EQ(GetKey(), c.code) << c.col << "," << c.row;
    EXPECT_TRUE(LastKeyExtended() || c.code == 'z');
    if (c.code != 'z') {
      EXPECT_EQ(GetKey(), 'z');  // parked again: no more motion
    }
  }
}

// Only the distance counts, not the place: the terminal pointer goes from (70,20) to (72,21), so
// the pointer set to (10,5) ends at 10+2 and 5+1. The first KeyWaiting makes (70,20) the known
// starting point before MouseMoveTo.
TEST_F(MouseTest, PointerMovesByTheDistanceTheTerminalPointerMoved) {
  Move(70, 20);
  KeyWaiting();  // takes in what arrived
  MouseMoveTo(10, 5);
  Move(72, 21);
  KeyWaiting();
  int button, col, row;
  MouseState(&button, &col, &row);
  EXPECT_EQ(button, 0);
  EXPECT_EQ(col, 12);
  EXPECT_EQ(row, 6);
}

TEST_F(MouseTest, ClickReturnsTheButtonOnceEvenWhenHeld) {
  Press(20, 10);
  // The pauses keep the release apart from the press, so the button stays down for a while and
  // could wrongly give a second 133.
  Pause();
  Pause();
  Release(20, 10);
  Keys("x");
  uint64_t start = clock.MonotonicMs();
  EXPECT_EQ(GetKey(), 133);
  EXPECT_TRUE(LastKeyExtended());
  EXPECT_GE(clock.MonotonicMs() - start, 200u);
  EXPECT_EQ(GetKey(), 'x');
}

TEST_F(MouseTest, ButtonsAndTheirCodes) {
  struct TestCase {
    std::string reports;
    int code;
  };
  const TestCase cases[] = {
      {MouseReport(0, 40, 13, true) + MouseReport(0, 40, 13, false), 133},
      {MouseReport(2, 40, 13, true) + MouseReport(2, 40, 13, false), 132},
      {MouseReport(0, 40, 13, true) + MouseReport(2, 40, 13, true), 'z'},  // both: nothing
      {MouseReport(1, 40, 13, true), 'z'},                                 // middle: nothing
      {MouseReport(64, 40, 13, true), 'z'},                                // wheel: nothing
  };
  for (const TestCase& c : cases) {
    Restart(true);
    Keys(c.reports);
    Keys("z");
    EXPECT_EQ(GetKey(), c.code) << testing::PrintToString(c.reports);
    if (c.code != 'z') {
      EXPECT_EQ(GetKey(), 'z');
    }
  }
}

TEST_F(MouseTest, PressWhileTheOtherButtonIsHeldIsBothButtons) {
  struct TestCase {
    int held, pressed;
    int held_code;
  };
  const TestCase cases[] = {{0, 2, 133}, {2, 0, 132}};
  for (const TestCase& c : cases) {
    Restart(true);
    Press(40, 13, c.held);
    EXPECT_EQ(GetKey(), c.held_code) << c.held;
    // The first button was never released, so this press makes it both buttons and gives no code
    // of its own.
    Press(40, 13, c.pressed);
    Keys("z");
    EXPECT_EQ(GetKey(), 'z') << c.held;
  }
}

TEST_F(MouseTest, PressesPiledUpDuringTheButtonPauseAreDropped) {
  Click(20, 10);
  // A second whole click, queued before GetKey has returned the first. It must be dropped, but the
  // x behind it must survive.
  backend.Push(MouseReport(0, 20, 10, true) + MouseReport(0, 20, 10, false));
  Keys("x");
  EXPECT_EQ(GetKey(), 133);
  EXPECT_EQ(GetKey(), 'x');
}

TEST_F(MouseTest, StateSeesAQuickClickOnce) {
  Click(10, 5);
  KeyWaiting();
  int button, col, row;
  MouseState(&button, &col, &row);
  // The release has been pushed too, yet the first read still reports the press, so a short click
  // is not lost; the second read gives 0.
  EXPECT_EQ(button, 1);
  EXPECT_EQ(col, 10);
  EXPECT_EQ(row, 5);
  MouseState(&button, &col, &row);
  EXPECT_EQ(button, 0);
  Keys(MouseReport(0, 11, 6, true) + MouseReport(2, 11, 6, true));
  KeyWaiting();  // the pause after the click
  KeyWaiting();
  MouseState(&button, &col, &row);
  EXPECT_EQ(button, 3);
  MouseState(&button, &col, &row);
  EXPECT_EQ(button, 3);  // still held
}

// An X10 report names no button on release: it lets go of every button held.
TEST_F(MouseTest, X10ReleaseLetsGoOfTheButtons) {
  auto x10 = [](int code, int col, int row) {
    // Each of the three bytes is 32 above its value: button 0 at (10,5) goes out as 32, 42, 37. A
    // release has code 3, sent as 35.
    return std::string("\x1b[M") + char(32 + code) + char(32 + col) + char(32 + row);
  };
  int button = 0, col = 0, row = 0;
  Keys(x10(0, 10, 5));
  KeyWaiting();
  MouseState(&button, &col, &row);
  EXPECT_EQ(button, 1);
  MouseState(&button, &col, &row);
  EXPECT_EQ(button, 1) << "held";
  Keys(x10(2, 10, 5));
  KeyWaiting();
  MouseState(&button, &col, &row);
  EXPECT_EQ(button, 3) << "both held";
  Keys(x10(3, 12, 6));
  KeyWaiting();
  MouseState(&button, &col, &row);
  EXPECT_EQ(button, 0) << "released";
  EXPECT_EQ(col, 12);
  EXPECT_EQ(row, 6);
}

TEST_F(MouseTest, ColumnRangeHoldsThePointerRowsAreFree) {
  MouseColumnRange(10, 56);
  struct TestCase {
    std::string report;
    int col, row;
  };
  const TestCase cases[] = {
      {MouseReport(0, 5, 5, true), 10, 5},
      {MouseReport(0, 70, 25, true), 56, 25},
      {MouseReport(0, 11, 1, true), 11, 1},
  };
  for (const TestCase& c : cases) {
    Keys(c.report);
    KeyWaiting();
    int button, col, row;
    MouseState(&button, &col, &row);
    EXPECT_EQ(col, c.col) << testing::PrintToString(c.report);
    EXPECT_EQ(row, c.row) << testing::PrintToString(c.report);
  }
  MouseMoveTo(3, 12);
  int button, col, row;
  MouseState(&button, &col, &row);
  EXPECT_EQ(col, 10);
}

// The pointer is held in the range, but a press made beside it is no click.
TEST_F(MouseTest, PressBesideTheColumnRangeIsNoClick) {
  struct TestCase {
    int col, row, button, pointer_col;
  };
  // Both ends belong to the range: presses at 10 and 56 are clicks, those at 9 and 57 are not. The
  // pointer still goes to the nearest end and takes the row of the press.
  const TestCase cases[] = {
      {3, 11, 0, 10}, {9, 5, 0, 10},  {57, 6, 0, 56},  {76, 10, 0, 56},
      {10, 5, 1, 10}, {56, 6, 1, 56}, {30, 20, 1, 30},
  };
  for (const TestCase& c : cases) {
    Restart(true);
    MouseColumnRange(10, 56);
    Press(c.col, c.row);
    KeyWaiting();
    int button, col, row;
    MouseState(&button, &col, &row);
    EXPECT_EQ(button, c.button) << c.col << "," << c.row;
    EXPECT_EQ(col, c.pointer_col) << c.col << "," << c.row;
    EXPECT_EQ(row, c.row) << c.col << "," << c.row;
    Release(c.col, c.row);
    KeyWaiting();
    MouseState(&button, &col, &row);
    EXPECT_EQ(button, 0) << c.col << "," << c.row;
  }
}

TEST_F(MouseTest, PointerIsDrawnOverTheCellsNotIntoThem) {
  WriteAt(10, 5, 15, 1, "A");
  MouseMoveTo(10, 5);
  Refresh();
  EXPECT_EQ(backend.At(10, 5), (term::Cell{'A', 0x1F}));  // the driver starts hidden
  MouseShow();
  Refresh();
  // Default text pointer: screen mask 77FF, cursor mask 7700.
  EXPECT_EQ(backend.At(10, 5), (term::Cell{'A', (0x1F & 0x77) ^ 0x77}));
  MouseTextPointer(0x7700, 0x0008);
  Refresh();
  // Mask 7700 turns attribute 1F into 17 and clears the character; 0008 then puts character 8
  // there and leaves the attribute alone.
  EXPECT_EQ(backend.At(10, 5), (term::Cell{8, 0x17}));
  EXPECT_EQ(CellAt(10, 5), (term::Cell{'A', 0x1F}));
  SavedScreen saved;
  // Saved while the pointer lies on the cell: if its image were saved too, RestoreScreen would
  // bring it back where the pointer no longer is.
  ASSERT_TRUE(SaveScreen(&saved));
  MouseMoveTo(11, 5);
  Refresh();
  EXPECT_EQ(backend.At(10, 5), (term::Cell{'A', 0x1F}));
  RestoreScreen(std::move(saved));
  EXPECT_EQ(CellAt(10, 5), (term::Cell{'A', 0x1F}));
}

TEST_F(MouseTest, ShowAndHideCountLikeTheDosDriver) {
  WriteAt(10, 5, 7, 0, "A");
  MouseMoveTo(10, 5);
  auto shown = [&] {
    Refresh();
    return backend.At(10, 5) != term::Cell{'A', 0x07};
  };
  MouseShow();
  EXPECT_TRUE(shown());
  MouseShow();  // no higher than visible
  MouseHide();
  EXPECT_FALSE(shown());
  // This is the second hide in a row, so it takes two shows to bring the pointer back: the first
  // leaves it hidden.
  MouseHide();
  MouseShow();
  EXPECT_FALSE(shown());
  MouseShow();
  EXPECT_TRUE(shown());
}

TEST_F(MouseTest, NoMouseNoEvents) {
  Restart(false);
  Click(10, 5);
  Keys("z");
  MouseShow();
  EXPECT_EQ(GetKey(), 'z');
  int button, col, row;
  MouseState(&button, &col, &row);
  EXPECT_EQ(button, 0);
  EXPECT_FALSE(MousePresent());
}

}  // namespace
