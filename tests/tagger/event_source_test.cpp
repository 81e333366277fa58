/*
 * Sends key bytes and mouse reports through the in-memory terminal and checks the event codes that
 * toolkit::EventSource makes of them. Input is queued first and then pulled one event at a time,
 * so an event left unread would be taken by the next check.
 */
#include "screen/event_source.h"

#include "tests/support/screen_fixture.h"

class EventSourceTest : public ScreenTest {
 protected:
  int NextCode() {
    toolkit::Event e;
    EXPECT_TRUE(events.Next(&e));
    return e.code;
  }
  toolkit::EventSource events;
};

TEST_F(EventSourceTest, KeysAreCharactersOrExtendedCodes) {
  struct TestCase {
    std::string bytes;
    int code;
  } cases[] = {
      {"a", 'a'},          {key::kEnter, 13},  {" ", 32},         {key::kF10, 324},
      {key::kAltT, 276},   {key::kAltU, 278},  {key::kF5, 319},   {"\x1b[15;5~", 354},
      {"\x1b[15;3~", 364}, {key::kUp, 328},    {key::kDown, 336}, {key::kPgDn, 337},
      {"\x1b[5;5~", 388},  {"\x1b[6;5~", 374}, {key::kHome, 327}, {key::kEnd, 335},
  };
  for (const TestCase& c : cases) {
    Keys(c.bytes);
    EXPECT_EQ(NextCode(), c.code) << testing::PrintToString(c.bytes);
  }
}

TEST_F(EventSourceTest, ASecondPressOnTheSameCellSoonIsADoubleClick) {
  struct TestCase {
    const char* what;
    int col, row;
    int after_ms;
    int code;
  } cases[] = {
      {"first press", 20, 10, 0, 513},
      {"same cell, soon", 20, 10, 300, 523},
      {"a third press starts anew", 20, 10, 100, 513},
      {"same cell, too late", 20, 10, 401, 513},
      {"another cell", 21, 10, 100, 513},
  };
  // The rows are one running sequence. The press after 300 ms pairs with the first and gives 523,
  // the third finds that pair complete and gives 513, and the next, 401 ms later, is too late to
  // pair.
  for (const TestCase& c : cases) {
    clock.Advance(c.after_ms);
    Press(c.col, c.row);
    toolkit::Event e;
    ASSERT_TRUE(events.Next(&e));
    EXPECT_EQ(e.code, c.code) << c.what;
    EXPECT_EQ(e.col, c.col) << c.what;
    Release(c.col, c.row);
    EXPECT_EQ(NextCode(), toolkit::kLeftRelease) << c.what;
  }
}

TEST_F(EventSourceTest, WheelAndDragHaveCodesPlainMovementNone) {
  Move(30, 12);
  Wheel(30, 12, -1);
  // Getting 584 first proves that the Move before it queued no event.
  EXPECT_EQ(NextCode(), 584);
  Wheel(30, 12, +1);
  EXPECT_EQ(NextCode(), 592);
  Keys(MouseReport(32, 31, 12, true));
  EXPECT_EQ(NextCode(), toolkit::kLeftDrag);
}
