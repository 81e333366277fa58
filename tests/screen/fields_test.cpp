/*
 * Runs the four field entry points, for text, digits, yes/no and numbers, on queued keys and
 * checks the value, the clicks and the cells on the screen. A field call returns only when it is
 * finished, so a look at it half-way has to come from the WhenIdle callback, which runs once the
 * queued keys are used up. The callback notes what is shown and queues the keys that end the
 * field. If nothing is queued by then, the wait throws InputExhausted. Callbacks refer to local
 * variables, so they are cleared with WhenIdle(nullptr) before those go.
 */
#include "screen/fields.h"

#include <optional>
#include <string>
#include <vector>

#include "tests/support/screen_fixture.h"

namespace {

using FieldsTest = ScreenTest;

// Chooses which entry point RunField calls, and with it how the initial and expected strings are
// read.
enum class Entry { kLine, kDigits, kYesNo, kNumber };

// One editing session, from the initial value through the keys to the value left. Most cases set
// only the fields that matter to them and rely on the defaults for the rest.
struct FieldCase {
  const char* name;
  Entry entry;
  std::string initial;  // the text, "Y"/"N", or the stored number
  int width;
  std::vector<std::string> keys;
  std::string expected;  // the value afterwards, same form
  // Counts the bells rung during the case. A refused key rings once, but a character refused
  // because the field is full in insert mode rings none, so silence is checked as well.
  int clicks = 0;
  // A number message: its text (trimmed), looked at when the keys above are used up; then
  // `later` is typed.
  std::string message = "";
  // The first of these keys only dismisses the message and is not typed into the field; the ones
  // after it edit the text again.
  std::vector<std::string> later = {};
  // The limits reach only ReadNumber, and the row also decides where its message is looked for.
  int row = 12, min = 1, max = 3;
};

// Strips blanks at both ends. For "  ab " the first other character is at 2 and the last at 3, so
// two characters are kept. A text of blanks alone has neither and gives an empty string.
std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// It is longer than the 38 cells of the fields it is used in, so cutting shows. It starts with "1"
// because one case types that same character over it and must count as unchanged. This and the
// next constants have to stand before the table, whose initializers copy them.
const std::string kFifty = "12345678901234567890123456789012345678901234567890";
// A click is a press report followed by its release, both at the same cell.
const std::string kRightClick =
    ScreenTest::MouseReport(2, 40, 13, true) + ScreenTest::MouseReport(2, 40, 13, false);
const std::string kLeftClick =
    ScreenTest::MouseReport(0, 40, 13, true) + ScreenTest::MouseReport(0, 40, 13, false);
// Motion of the terminal pointer along row 13. GetKey parks the pointer on (40,13) and reports
// a move one cell left or three right of it; an empty arrival after each move lets it park.
std::string PointerTo(int col) {
  // The last argument stays true for motion, since no release is being reported. In the pointer
  // case the moves to 39, 38 and 37 are three steps left and the jump back to 40 is one step
  // right. The cursor therefore goes from 4 to 1 and then to 2, where X replaces the c of "abcd".
  return ScreenTest::MouseReport(35, col, 13, true);
}
// The 1 and 3 are the default limits of FieldCase; a case with other limits that expects this
// message must spell out its own.
const std::string kRangeMessage =
    "Error value must be in the range 1 to 3 - press any key to resume";
const std::string kInvalid = "Invalid number - press any key to resume";

// For digits, x, the minus and the blank click while 0 is appended to 96; the plus typed at the
// start clicks too, making 4. In the case of the text last accepted, Enter on 9 brings the
// message. After that is dismissed, 1 is typed, but the right button goes back to the 9 and not to
// the stored 2, so the message comes again and has to be dismissed a second time. With a maximum
// of 0 the range ends at 32767, and with both limits 9 it starts at -32768.
const FieldCase kCases[] = {
    {.name = "a longer text left unchanged stays whole",
     .entry = Entry::kLine,
     .initial = kFifty,
     .width = 38,
     .keys = {key::kEnter},
     .expected = kFifty},
    {.name = "a longer text typed over with the same character stays whole",
     .entry = Entry::kLine,
     .initial = kFifty,
     .width = 38,
     .keys = {key::kHome, "1", key::kEnter},
     .expected = kFifty},
    {.name = "a longer text changed is cut to the field",
     .entry = Entry::kLine,
     .initial = kFifty,
     .width = 38,
     .keys = {key::kHome, "X", kLeftClick},
     .expected = "X" + kFifty.substr(1, 37)},
    {.name = "a longer text emptied is empty",
     .entry = Entry::kLine,
     .initial = kFifty,
     .width = 38,
     .keys = {key::kAltD, key::kEnter},
     .expected = ""},
    {.name = "right button keeps the whole text",
     .entry = Entry::kLine,
     .initial = kFifty,
     .width = 38,
     .keys = {"x", kRightClick},
     .expected = kFifty},
    {.name = "left button accepts",
     .entry = Entry::kLine,
     .initial = "ab",
     .width = 10,
     .keys = {"c", kLeftClick},
     .expected = "abc"},
    {.name = "overwrite on a full field replaces the last",
     .entry = Entry::kLine,
     .initial = "abc",
     .width = 3,
     .keys = {"xy", key::kEnter},
     .expected = "aby"},
    {.name = "insert on a full field refused silently",
     .entry = Entry::kLine,
     .initial = "abc",
     .width = 3,
     .keys = {key::kIns, "x", key::kEnter},
     .expected = "abc"},
    {.name = "insert in the middle",
     .entry = Entry::kLine,
     .initial = "abcd",
     .width = 10,
     .keys = {key::kHome, key::kIns, "X", key::kEnd, "Y", key::kEnter},
     .expected = "XabcdY"},
    {.name = "overwrite in the middle",
     .entry = Entry::kLine,
     .initial = "abcd",
     .width = 10,
     .keys = {key::kLeft, key::kLeft, "X", key::kEnter},
     .expected = "abXd"},
    {.name = "ESC does nothing",
     .entry = Entry::kLine,
     .initial = "abc",
     .width = 5,
     .keys = {key::kEsc, "z", key::kEnter},
     .expected = "abcz"},
    {.name = "other control keys do nothing",
     .entry = Entry::kLine,
     .initial = "ab",
     .width = 5,
     .keys = {"\t\x01", key::kEnter},
     .expected = "ab"},
    {.name = "Alt-D empties",
     .entry = Entry::kLine,
     .initial = "abc",
     .width = 5,
     .keys = {key::kAltD, key::kEnter},
     .expected = ""},
    {.name = "Del under the cursor",
     .entry = Entry::kLine,
     .initial = "abcd",
     .width = 10,
     .keys = {key::kHome, key::kRight, key::kDel, key::kEnter},
     .expected = "acd"},
    {.name = "Backspace before the cursor",
     .entry = Entry::kLine,
     .initial = "abcd",
     .width = 10,
     .keys = {key::kLeft, key::kLeft, key::kBackspace, key::kEnter},
     .expected = "acd"},
    {.name = "Backspace at the first cell",
     .entry = Entry::kLine,
     .initial = "ab",
     .width = 10,
     .keys = {key::kHome, key::kBackspace, key::kEnter},
     .expected = "ab"},
    {.name = "Right stops at the end of the text",
     .entry = Entry::kLine,
     .initial = "ab",
     .width = 10,
     .keys = {key::kHome, key::kRight, key::kRight, key::kRight, "X", key::kEnter},
     .expected = "abX"},
    {.name = "pointer moved left and right moves the cursor",
     .entry = Entry::kLine,
     .initial = "abcd",
     .width = 10,
     .keys = {PointerTo(40), PointerTo(39), "", PointerTo(38), "", PointerTo(37), "", PointerTo(40),
              "", "X", key::kEnter},
     .expected = "abXd"},
    {.name = "character 200 is typed, Up clicks",
     .entry = Entry::kLine,
     .initial = "a",
     .width = 10,
     .keys = {"\xE2\x95\x9A", key::kUp, key::kEnter},
     .expected = "a\xC8",
     .clicks = 1},
    {.name = "an unbound extended key clicks",
     .entry = Entry::kLine,
     .initial = "a",
     .width = 10,
     .keys = {key::kF1, key::kEnter},
     .expected = "a",
     .clicks = 1},
    {.name = "digits: any other character clicks, a sign too",
     .entry = Entry::kDigits,
     .initial = "96",
     .width = 8,
     .keys = {"x-0 ", key::kHome, "+", key::kEnter},
     .expected = "960",
     .clicks = 4},
    {.name = "yes/no: n ends the field",
     .entry = Entry::kYesNo,
     .initial = "Y",
     .width = 1,
     .keys = {"n"},
     .expected = "N"},
    {.name = "yes/no: Y ends the field",
     .entry = Entry::kYesNo,
     .initial = "N",
     .width = 1,
     .keys = {"Y"},
     .expected = "Y"},
    {.name = "yes/no: x clicks",
     .entry = Entry::kYesNo,
     .initial = "Y",
     .width = 1,
     .keys = {"x", key::kEnter},
     .expected = "Y",
     .clicks = 1},
    {.name = "yes/no: Enter takes what is shown",
     .entry = Entry::kYesNo,
     .initial = "N",
     .width = 1,
     .keys = {key::kEnter},
     .expected = "N"},
    {.name = "yes/no: Ins does nothing",
     .entry = Entry::kYesNo,
     .initial = "N",
     .width = 1,
     .keys = {key::kIns, "y"},
     .expected = "Y"},
    {.name = "yes/no: right button keeps the answer",
     .entry = Entry::kYesNo,
     .initial = "N",
     .width = 1,
     .keys = {key::kAltD, kRightClick},
     .expected = "N"},
    {.name = "number in range",
     .entry = Entry::kNumber,
     .initial = "2",
     .width = 3,
     .keys = {key::kAltD, "3", key::kEnter},
     .expected = "3"},
    {.name = "stored 0 opens showing the minimum",
     .entry = Entry::kNumber,
     .initial = "0",
     .width = 3,
     .keys = {key::kEnter},
     .expected = "1"},
    {.name = "number above the range",
     .entry = Entry::kNumber,
     .initial = "1",
     .width = 3,
     .keys = {key::kAltD, "4", key::kEnter},
     .expected = "2",
     .message = kRangeMessage,
     .later = {" ", key::kAltD, "2", key::kEnter}},
    {.name = "minus alone is no number",
     .entry = Entry::kNumber,
     .initial = "1",
     .width = 3,
     .keys = {key::kAltD, "-", key::kEnter},
     .expected = "2",
     .message = kInvalid,
     .later = {"x", key::kAltD, "2", key::kEnter}},
    {.name = "sign only in the first cell",
     .entry = Entry::kNumber,
     .initial = "1",
     .width = 3,
     .keys = {"-", key::kHome, key::kIns, "+", key::kEnter},
     .expected = "1",
     .clicks = 1},
    {.name = "letters click",
     .entry = Entry::kNumber,
     .initial = "1",
     .width = 3,
     .keys = {"a", key::kEnter},
     .expected = "1",
     .clicks = 1},
    {.name = "right button keeps the number",
     .entry = Entry::kNumber,
     .initial = "2",
     .width = 3,
     .keys = {key::kAltD, "3", kRightClick},
     .expected = "2"},
    {.name = "right button checks the text last accepted",
     .entry = Entry::kNumber,
     .initial = "2",
     .width = 3,
     .keys = {key::kAltD, "9", key::kEnter},
     .expected = "2",
     .message = kRangeMessage,
     .later = {"x", "1", kRightClick, "x", key::kAltD, "2", key::kEnter}},
    {.name = "message above a field on row 25",
     .entry = Entry::kNumber,
     .initial = "1",
     .width = 3,
     .keys = {key::kAltD, "7", key::kEnter},
     .expected = "1",
     .message = kRangeMessage,
     .later = {"x", key::kAltD, "1", key::kEnter},
     .row = 25},
    {.name = "maximum 0 means 32767",
     .entry = Entry::kNumber,
     .initial = "5",
     .width = 6,
     .keys = {key::kAltD, "32767", key::kEnter},
     .expected = "32767",
     .max = 0},
    {.name = "minimum not below the maximum means -32768",
     .entry = Entry::kNumber,
     .initial = "5",
     .width = 6,
     .keys = {key::kAltD, "-32768", key::kEnter},
     .expected = "-32768",
     .min = 9,
     .max = 9},
    {.name = "too big for any range",
     .entry = Entry::kNumber,
     .initial = "5",
     .width = 6,
     .keys = {key::kAltD, "99999", key::kEnter},
     .expected = "5",
     .message = "Error value must be in the range 1 to 32767 - press any key to resume",
     .later = {"x", key::kAltD, "5", key::kEnter},
     .max = 0},
};

// Runs the entry point on the case's initial value; returns the value afterwards.
std::string RunField(const FieldCase& c) {
  switch (c.entry) {
    case Entry::kLine: {
      std::string text = c.initial;
      // Starts at a value ReadLine is not expected to leave, so the check for 0 shows that it was
      // really set.
      int escaped = 7;
      ReadLine(5, c.row, c.width, 15, 1, text, escaped);
      EXPECT_EQ(escaped, 0);
      return text;
    }
    case Entry::kDigits: {
      std::string text = c.initial;
      ReadDigits(5, c.row, c.width, 15, 1, text);
      return text;
    }
    case Entry::kYesNo: {
      // The answer is passed in and out as a bool, so the case strings are turned into one here
      // and back again below. The case's width is not used, since this entry point takes none.
      bool answer = c.initial == "Y";
      ReadYesNo(5, c.row, "Sure? ", 0, answer);
      return answer ? "Y" : "N";
    }
    case Entry::kNumber: {
      // ReadNumber works on a 16-bit variable, so the initial string has to be a number within
      // -32768 to 32767.
      int16_t number = static_cast<int16_t>(std::stoi(c.initial));
      ReadNumber(5, c.row, c.width, "Mode: ", 0, number, c.min, c.max);
      return std::to_string(number);
    }
  }
  // Reached by none of the four entries, which all return above. It gives the function a value on
  // the path the compiler cannot rule out.
  return "";
}

TEST_F(FieldsTest, EditingKeys) {
  for (const FieldCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Restart(true);
    // Only the difference from here on is compared, so bells from earlier cases do not count.
    const int bells_before = backend.bells();
    // Each string is queued as an arrival of its own. That matters for the ESC case: ESC and z
    // arriving together would be read as one Alt key.
    for (const std::string& k : c.keys) Keys(k);
    // Empty until the first look, which tells "not looked yet" from a row that was blank.
    std::optional<std::string> message;
    // The message stands on the row below the field, except on row 25, the last one, where it goes
    // above to row 24.
    int message_row = c.row == 25 ? 24 : c.row + 1;
    WhenIdle([&] {
      // A second idle call queues nothing more, so a field that still waits ends in InputExhausted
      // instead of going on for ever.
      if (message) return;
      message = Trim(Text(message_row));
      for (const std::string& k : c.later) Keys(k);
    });
    std::string result;
    // Catching the exception here reports the stuck case and lets the remaining ones run. The
    // result then stays empty.
    try {
      result = RunField(c);
    } catch (const InputExhausted&) {
      ADD_FAILURE() << "the field still waited for keys";
    }
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(backend.bells() - bells_before, c.clicks);
    // A case that expects no message passes either when the callback never ran or when it found
    // the row blank.
    EXPECT_EQ(message.value_or(""), c.message);
    EXPECT_EQ(Trim(Text(message_row)), "");  // the message row is back as it was
    EXPECT_FALSE(backend.InputLeft());       // every key was used, none more
    // The callback refers to this pass's message and row, which end with the loop body.
    WhenIdle(nullptr);
  }
}

TEST_F(FieldsTest, FieldLooksAndCursor) {
  // Home puts the cursor on the first cell, so the two letters overwrite x and y and leave the
  // cursor on column 12.
  Keys(key::kHome + "ab");
  std::string seen;
  term::CursorShape shape_overwrite{}, shape_insert{};
  int cursor_col = 0;
  WhenIdle([&] {
    if (!seen.empty()) return;
    seen = Text(12).substr(9, 6);
    cursor_col = backend.cursor_col();
    shape_overwrite = backend.cursor_shape();
    Keys(key::kIns);
    // The second callback replaces the first, so it runs after Ins has been handled and sees the
    // insert cursor. It then removes itself and queues the Enter that lets ReadLine return.
    WhenIdle([&] {
      shape_insert = backend.cursor_shape();
      WhenIdle(nullptr);
      Keys(key::kEnter);
    });
  });
  std::string text = "xyz";
  int escaped;
  // A shape the field does not use itself, so the last check can tell that ReadLine put the old
  // one back.
  SetCursorShape(term::CursorShape::kHidden);
  ReadLine(10, 12, 6, 14, 1, text, escaped);
  EXPECT_EQ(seen, "abz\xFA\xFA\xFA");  // "ab" over "xy", the rest fill characters
  EXPECT_EQ(backend.At(15, 12).attr, 0x1E);
  EXPECT_EQ(cursor_col, 12);
  EXPECT_EQ(shape_overwrite, term::CursorShape::kUnderline);
  EXPECT_EQ(shape_insert, term::CursorShape::kHalfBlock);
  EXPECT_EQ(text, "abz");
  EXPECT_EQ(CursorShapeNow(), term::CursorShape::kHidden);
}

// The cell after a field that shows the start of a longer text marks that it goes on, until
// the text is changed; then the cell is as it was.
TEST_F(FieldsTest, MarkBesideAFieldWhoseTextGoesOn) {
  struct TestCase {
    std::string initial;
    std::vector<std::string> keys;
    uint8_t beside;  // the character after the field, at the end
  };
  // The field takes columns 10 to 15 and the mark goes on column 16. In the third case x replaces
  // the a and the a is then typed back, so the text equals the original again and the mark
  // returns. Six characters just fit and need no mark.
  const TestCase cases[] = {
      {"abcdefgh", {key::kEnter}, 0xAF},
      {"abcdefgh", {key::kEnd, key::kBackspace, key::kEnter}, '|'},
      {"abcdefgh", {key::kHome, "x", key::kLeft, "a", key::kEnter}, 0xAF},
      {"abcdef", {key::kEnter}, '|'},
  };
  for (const TestCase& c : cases) {
    Restart(false);
    // A known character and colour in the cell beside the field make it visible whether that cell
    // is put back.
    WriteAt(16, 12, 15, 1, "|");
    uint8_t seen = 0, attr = 0;
    WhenIdle([&] {
      if (seen) return;
      seen = backend.At(16, 12).ch;
      attr = backend.At(16, 12).attr;
      for (const std::string& k : c.keys) Keys(k);
    });
    std::string text = c.initial;
    int escaped;
    ReadLine(10, 12, 6, 14, 2, text, escaped);
    // The cell is put back as the field ends, so it has to be sent before the backend is read.
    Refresh();
    const bool goes_on = c.initial.size() > 6;
    EXPECT_EQ(seen, goes_on ? 0xAF : '|') << c.initial;
    // The mark takes the field's own colours, 14 on 2, while the untouched cell keeps 15 on 1.
    EXPECT_EQ(attr, goes_on ? 0x2E : 0x1F) << c.initial;
    EXPECT_EQ(backend.At(16, 12).ch, c.beside) << testing::PrintToString(c.keys);
    WhenIdle(nullptr);
  }
  // A field that ends on the last column has no cell after it.
  Restart(false);
  Keys(key::kEnter);
  std::string text = "abcdefgh";
  int escaped;
  // Six cells from column 75 end exactly on column 80, in the last row.
  ReadLine(75, 25, 6, 14, 2, text, escaped);
  EXPECT_EQ(text, "abcdefgh");
  EXPECT_EQ(Text(25).substr(74), "abcdef");
}

// The field is drawn where it changes only: after each edit its cells must be what a whole
// drawing of the text gives.
TEST_F(FieldsTest, CellsFollowEveryEdit) {
  struct TestCase {
    std::string keys;
    std::string shown;  // the field's six cells, 0xFA the fill character
  };
  // Typing starts after "xyz" at the fourth cell. In the last case a, b and c fill the field, and
  // d, e, f and g each replace its last cell, leaving "xyzabg".
  const TestCase cases[] = {
      {"ab", "xyzab\xFA"},
      {"q" + key::kBackspace, "xyz\xFA\xFA\xFA"},
      {key::kBackspace + key::kBackspace, "x\xFA\xFA\xFA\xFA\xFA"},
      {key::kHome + key::kDel, "yz\xFA\xFA\xFA\xFA"},
      {key::kHome + key::kIns + "ab", "abxyz\xFA"},
      {key::kAltD + "q", "q\xFA\xFA\xFA\xFA\xFA"},
      {"x" + key::kBackspace + "x" + key::kBackspace, "xyz\xFA\xFA\xFA"},
      {"abcdefg", "xyzabg"},  // the last cell overwritten
  };
  for (const TestCase& c : cases) {
    Restart(true);
    std::string seen;
    Keys(c.keys);
    WhenIdle([&] {
      if (!seen.empty()) return;
      // Looked at before Enter is queued, so these are the cells as the edits left them and not a
      // drawing made on the way out.
      seen = Text(12).substr(9, 6);
      Keys(key::kEnter);
    });
    std::string text = "xyz";
    int escaped;
    ReadLine(10, 12, 6, 14, 1, text, escaped);
    EXPECT_EQ(seen, c.shown) << c.keys;
    WhenIdle(nullptr);
  }
}

TEST_F(FieldsTest, CursorOnTheLastCellOfAFullField) {
  Keys(key::kEnd);
  int cursor_col = 0;
  WhenIdle([&] {
    cursor_col = WhereX();
    WhenIdle(nullptr);
    Keys(key::kEnter);
  });
  std::string text = "abcd";
  int escaped;
  ReadLine(10, 12, 4, 14, 1, text, escaped);
  // Four characters from column 10 would put the cursor on 14, outside the field, so it stays on
  // the last cell, 13.
  EXPECT_EQ(cursor_col, 13);
}

TEST_F(FieldsTest, PromptLayouts) {
  struct TestCase {
    int style;
    std::vector<std::string> rows;  // rows 11-13 from column 10
  };
  // With a frame the given column holds its left edge, and prompt and field move one cell right.
  // The frame is 11 cells wide: 6 for the prompt, 3 for the field and 2 edges. The blank at the
  // end of each string checks that nothing is drawn beyond it.
  const TestCase cases[] = {
      {0, {"          ", "Mode: 1\xFA\xFA ", "          "}},
      {2,
       {"\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB ", "\xBAMode: 1\xFA\xFA\xBA ",
        "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC "}},
  };
  for (const TestCase& c : cases) {
    Restart(false);
    std::vector<std::string> rows;
    WhenIdle([&] {
      for (int r = 11; r <= 13; ++r) rows.push_back(Text(r).substr(9, c.rows[0].size()));
      WhenIdle(nullptr);
      Keys(key::kEnter);
    });
    int16_t number = 1;
    ReadNumber(10, 12, 3, "Mode: ", c.style, number, 1, 3);
    EXPECT_EQ(rows, c.rows) << c.style;
    // Six cells of prompt from column 10 put the field on 16, or on 17 inside a frame.
    int field = c.style ? 17 : 16;
    EXPECT_EQ(backend.At(field, 12).attr, 0x70) << c.style;
    EXPECT_EQ(backend.At(field - 1, 12).attr, 0x0F) << c.style;
    // The top left corner belongs to the frame when there is one and otherwise must keep the
    // screen's normal colour.
    EXPECT_EQ(backend.At(10, 11).attr, c.style ? 0x0F : 0x07) << c.style;
  }
}

TEST_F(FieldsTest, NumberMessageColours) {
  struct TestCase {
    bool colour;
    uint8_t attr;
  };
  for (const TestCase& c : {TestCase{true, 0x0C}, TestCase{false, 0x0F}}) {
    Restart(false, c.colour);
    WriteAt(1, 13, 14, 1, "under the message");
    // Enter on an emptied field is no valid number, so this brings up the message.
    Keys(key::kAltD + key::kEnter);
    uint8_t left = 0, middle = 0;
    WhenIdle([&] {
      Refresh();
      left = backend.At(1, 13).attr;
      middle = backend.At(40, 13).attr;
      WhenIdle(nullptr);
      // The x only dismisses the message; the 2 goes into the field, which is still empty.
      Keys("x2" + key::kEnter);
    });
    int16_t number = 2;
    ReadNumber(5, 12, 3, "N: ", 0, number, 1, 3);
    EXPECT_EQ(left, c.attr);
    EXPECT_EQ(middle, c.attr);
    EXPECT_EQ(Text(13).substr(0, 17), "under the message");  // the row restored
    // The row gets back its colours, 14 on 1, as well as its text.
    EXPECT_EQ(backend.At(1, 13).attr, 0x1E);
  }
}

TEST_F(FieldsTest, KeysPassTheHooks) {
  int idle = 0;
  SetIdleHook([&] { ++idle; });
  // The hook changes the code before the field sees it, so a w is entered though q was typed.
  SetKeyHook([](int& code) {
    if (code == 'q') code = 'w';
  });
  Keys("q" + key::kEnter);
  std::string text;
  int escaped;
  ReadLine(1, 1, 5, 7, 0, text, escaped);
  EXPECT_EQ(text, "w");
  // The idle hook runs at least twice even though both keys were queued beforehand.
  EXPECT_GE(idle, 2);
}

}  // namespace
