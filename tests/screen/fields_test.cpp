#include "screen/fields.h"

#include <optional>
#include <string>
#include <vector>

#include "tests/support/screen_fixture.h"

namespace {

using FieldsTest = ScreenTest;

enum class Entry { kLine, kYesNo, kNumber };

struct FieldCase {
  const char* name;
  Entry entry;
  std::string initial;  // the text, "Y"/"N", or the stored number
  int width;
  std::vector<std::string> keys;
  std::string expected;  // the value afterwards, same form
  int clicks = 0;
  // A number message: its text (trimmed), looked at when the keys above are used up; then
  // `later` is typed.
  std::string message = "";
  std::vector<std::string> later = {};
  int row = 12, min = 1, max = 3;
};

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

const std::string kFifty = "12345678901234567890123456789012345678901234567890";
const std::string kRightClick =
    ScreenTest::MouseReport(2, 40, 13, true) + ScreenTest::MouseReport(2, 40, 13, false);
const std::string kLeftClick =
    ScreenTest::MouseReport(0, 40, 13, true) + ScreenTest::MouseReport(0, 40, 13, false);
// Motion of the terminal pointer along row 13. GetKey parks the pointer on (40,13) and reports
// a move one cell left or three right of it; an empty arrival after each move lets it park.
std::string PointerTo(int col) {
  return ScreenTest::MouseReport(35, col, 13, true);
}
const std::string kRangeMessage =
    "Error value must be in the range 1 to 3 - press any key to resume";
const std::string kInvalid = "Invalid number - press any key to resume";

const FieldCase kCases[] = {
    {"width cuts the text", Entry::kLine, kFifty, 38, {key::kEnter}, kFifty.substr(0, 38)},
    {"right button keeps the whole text", Entry::kLine, kFifty, 38, {"x", kRightClick}, kFifty},
    {"left button accepts", Entry::kLine, "ab", 10, {"c", kLeftClick}, "abc"},
    {"overwrite on a full field replaces the last",
     Entry::kLine,
     "abc",
     3,
     {"xy", key::kEnter},
     "aby"},
    {"insert on a full field refused silently",
     Entry::kLine,
     "abc",
     3,
     {key::kIns, "x", key::kEnter},
     "abc"},
    {"insert in the middle",
     Entry::kLine,
     "abcd",
     10,
     {key::kHome, key::kIns, "X", key::kEnd, "Y", key::kEnter},
     "XabcdY"},
    {"overwrite in the middle",
     Entry::kLine,
     "abcd",
     10,
     {key::kLeft, key::kLeft, "X", key::kEnter},
     "abXd"},
    {"ESC does nothing", Entry::kLine, "abc", 5, {key::kEsc, "z", key::kEnter}, "abcz"},
    {"other control keys do nothing", Entry::kLine, "ab", 5, {"\t\x01", key::kEnter}, "ab"},
    {"Alt-D empties", Entry::kLine, "abc", 5, {key::kAltD, key::kEnter}, ""},
    {"Del under the cursor",
     Entry::kLine,
     "abcd",
     10,
     {key::kHome, key::kRight, key::kDel, key::kEnter},
     "acd"},
    {"Backspace before the cursor",
     Entry::kLine,
     "abcd",
     10,
     {key::kLeft, key::kLeft, key::kBackspace, key::kEnter},
     "acd"},
    {"Backspace at the first cell",
     Entry::kLine,
     "ab",
     10,
     {key::kHome, key::kBackspace, key::kEnter},
     "ab"},
    {"Right stops at the end of the text",
     Entry::kLine,
     "ab",
     10,
     {key::kHome, key::kRight, key::kRight, key::kRight, "X", key::kEnter},
     "abX"},
    {"pointer moved left and right moves the cursor",
     Entry::kLine,
     "abcd",
     10,
     {PointerTo(40), PointerTo(39), "", PointerTo(38), "", PointerTo(37), "", PointerTo(40), "",
      "X", key::kEnter},
     "abXd"},
    {"character 200 is typed, Up clicks",
     Entry::kLine,
     "a",
     10,
     {"\xE2\x95\x9A", key::kUp, key::kEnter},
     "a\xC8",
     1},
    {"an unbound extended key clicks", Entry::kLine, "a", 10, {key::kF1, key::kEnter}, "a", 1},
    {"yes/no: n ends the field", Entry::kYesNo, "Y", 1, {"n"}, "N"},
    {"yes/no: Y ends the field", Entry::kYesNo, "N", 1, {"Y"}, "Y"},
    {"yes/no: x clicks", Entry::kYesNo, "Y", 1, {"x", key::kEnter}, "Y", 1},
    {"yes/no: Enter takes what is shown", Entry::kYesNo, "N", 1, {key::kEnter}, "N"},
    {"yes/no: Ins does nothing", Entry::kYesNo, "N", 1, {key::kIns, "y"}, "Y"},
    {"yes/no: right button keeps the answer",
     Entry::kYesNo,
     "N",
     1,
     {key::kAltD, kRightClick},
     "N"},
    {"number in range", Entry::kNumber, "2", 3, {key::kAltD, "3", key::kEnter}, "3"},
    {"stored 0 opens showing the minimum", Entry::kNumber, "0", 3, {key::kEnter}, "1"},
    {"number above the range",
     Entry::kNumber,
     "1",
     3,
     {key::kAltD, "4", key::kEnter},
     "2",
     0,
     kRangeMessage,
     {" ", key::kAltD, "2", key::kEnter}},
    {"minus alone is no number",
     Entry::kNumber,
     "1",
     3,
     {key::kAltD, "-", key::kEnter},
     "2",
     0,
     kInvalid,
     {"x", key::kAltD, "2", key::kEnter}},
    {"sign only in the first cell",
     Entry::kNumber,
     "1",
     3,
     {"-", key::kHome, key::kIns, "+", key::kEnter},
     "1",
     1},
    {"letters click", Entry::kNumber, "1", 3, {"a", key::kEnter}, "1", 1},
    {"right button keeps the number", Entry::kNumber, "2", 3, {key::kAltD, "3", kRightClick}, "2"},
    {"right button checks the text last accepted",
     Entry::kNumber,
     "2",
     3,
     {key::kAltD, "9", key::kEnter},
     "2",
     0,
     kRangeMessage,
     {"x", "1", kRightClick, "x", key::kAltD, "2", key::kEnter}},
    {"message above a field on row 25",
     Entry::kNumber,
     "1",
     3,
     {key::kAltD, "7", key::kEnter},
     "1",
     0,
     kRangeMessage,
     {"x", key::kAltD, "1", key::kEnter},
     25},
    {"maximum 0 means 32767",
     Entry::kNumber,
     "5",
     6,
     {key::kAltD, "32767", key::kEnter},
     "32767",
     0,
     "",
     {},
     12,
     1,
     0},
    {"minimum not below the maximum means -32768",
     Entry::kNumber,
     "5",
     6,
     {key::kAltD, "-32768", key::kEnter},
     "-32768",
     0,
     "",
     {},
     12,
     9,
     9},
    {"too big for any range",
     Entry::kNumber,
     "5",
     6,
     {key::kAltD, "99999", key::kEnter},
     "5",
     0,
     "Error value must be in the range 1 to 32767 - press any key to resume",
     {"x", key::kAltD, "5", key::kEnter},
     12,
     1,
     0},
};

// Runs the entry point on the case's initial value; returns the value afterwards.
std::string RunField(const FieldCase& c) {
  switch (c.entry) {
    case Entry::kLine: {
      std::string text = c.initial;
      int escaped = 7;
      ReadLine(5, c.row, c.width, 15, 1, text, escaped);
      EXPECT_EQ(escaped, 0);
      return text;
    }
    case Entry::kYesNo: {
      bool answer = c.initial == "Y";
      ReadYesNo(5, c.row, "Sure? ", 0, answer);
      return answer ? "Y" : "N";
    }
    case Entry::kNumber: {
      int16_t number = static_cast<int16_t>(std::stoi(c.initial));
      ReadNumber(5, c.row, c.width, "Mode: ", 0, number, c.min, c.max);
      return std::to_string(number);
    }
  }
  return "";
}

TEST_F(FieldsTest, EditingKeys) {
  for (const FieldCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Restart(true);
    const int bells_before = backend.bells();
    for (const std::string& k : c.keys) Keys(k);
    std::optional<std::string> message;
    int message_row = c.row == 25 ? 24 : c.row + 1;
    WhenIdle([&] {
      if (message) return;
      message = Trim(Text(message_row));
      for (const std::string& k : c.later) Keys(k);
    });
    std::string result;
    try {
      result = RunField(c);
    } catch (const InputExhausted&) {
      ADD_FAILURE() << "the field still waited for keys";
    }
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(backend.bells() - bells_before, c.clicks);
    EXPECT_EQ(message.value_or(""), c.message);
    EXPECT_EQ(Trim(Text(message_row)), "");  // the message row is back as it was
    EXPECT_FALSE(backend.InputLeft());       // every key was used, none more
    WhenIdle(nullptr);
  }
}

TEST_F(FieldsTest, FieldLooksAndCursor) {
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
    WhenIdle([&] {
      shape_insert = backend.cursor_shape();
      WhenIdle(nullptr);
      Keys(key::kEnter);
    });
  });
  std::string text = "xyz";
  int escaped;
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
  EXPECT_EQ(cursor_col, 13);
}

TEST_F(FieldsTest, PromptLayouts) {
  struct TestCase {
    int style;
    std::vector<std::string> rows;  // rows 11-13 from column 10
  };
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
    int field = c.style ? 17 : 16;
    EXPECT_EQ(backend.At(field, 12).attr, 0x70) << c.style;
    EXPECT_EQ(backend.At(field - 1, 12).attr, 0x0F) << c.style;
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
    Keys(key::kAltD + key::kEnter);
    uint8_t left = 0, middle = 0;
    WhenIdle([&] {
      Refresh();
      left = backend.At(1, 13).attr;
      middle = backend.At(40, 13).attr;
      WhenIdle(nullptr);
      Keys("x2" + key::kEnter);
    });
    int16_t number = 2;
    ReadNumber(5, 12, 3, "N: ", 0, number, 1, 3);
    EXPECT_EQ(left, c.attr);
    EXPECT_EQ(middle, c.attr);
    EXPECT_EQ(Text(13).substr(0, 17), "under the message");  // the row restored
    EXPECT_EQ(backend.At(1, 13).attr, 0x1E);
  }
}

TEST_F(FieldsTest, KeysPassTheHooks) {
  int idle = 0;
  SetIdleHook([&] { ++idle; });
  SetKeyHook([](int& code) {
    if (code == 'q') code = 'w';
  });
  Keys("q" + key::kEnter);
  std::string text;
  int escaped;
  ReadLine(1, 1, 5, 7, 0, text, escaped);
  EXPECT_EQ(text, "w");
  EXPECT_GE(idle, 2);
}

}  // namespace
