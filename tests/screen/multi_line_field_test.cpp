/*
 * Runs EditMultiLine on scripted keys and clicks and checks the edited lines, the key that ended
 * the field, and the bells rung for refused keys. The keys are queued before the field opens,
 * because the call returns only when an ending key such as F10 or Esc is read. Most behaviour is
 * covered by one table that a single test walks through; separate tests cover Esc, the mouse, and
 * the look of the field while it waits for input.
 */
#include "screen/multi_line_field.h"

#include <string>
#include <vector>

#include "screen/key_codes.h"
#include "tests/support/screen_fixture.h"

namespace {

using MultiLineFieldTest = ScreenTest;

constexpr int kF10 = keycode::kF10;
const std::string kFull(45, 'a');

// The description editor's field: (17,5)-(62,14), 10 lines of 45, F10.
int RunField(std::vector<std::string>& lines) {
  lines.resize(10);
  // The top row, 5, holds the caption, so the 10 lines share the nine rows 6 to 14 and must
  // scroll. Columns 17 to 62 are 46 cells, one more than the 45 characters a line can hold.
  return EditMultiLine(17, 5, 62, 14, " Caption ", lines, 45, kF10);
}

std::vector<std::string> Lines(std::vector<std::string> first) {
  // RunField brings the caller's lines to 10 as well, so the expected text must be padded with
  // empty lines before the two can be compared.
  first.resize(10);
  return first;
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

struct TestCase {
  const char* name;
  std::vector<std::string> before;
  std::vector<std::string> keys;  // F10 is added at the end
  std::vector<std::string> after;
  int clicks = 0;
};

const std::vector<std::string> kTenFilled = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};

const TestCase kCases[] = {
    {"typing and Enter", {}, {"ab" + key::kEnter + "cd"}, {"ab", "cd"}},
    {"Enter splits at the cursor",
     {"abcdef", "next"},
     {key::kRight + key::kRight + key::kEnter + "X"},
     {"ab", "Xdef", "next"}},
    {"Enter refused when line 10 holds text", kTenFilled, {key::kEnter}, kTenFilled, 1},
    {"Enter refused on line 10",
     {},
     {Repeat(key::kDown, 9) + "z" + key::kEnter},
     Lines({"", "", "", "", "", "", "", "", "", "z"}),
     1},
    {"Backspace at a line's start joins it to the line above",
     {"ab", "cd", "ef"},
     {key::kDown + key::kBackspace + "X"},
     {"abXd", "ef"}},
    {"Backspace joins when both lines are 45 together",
     {std::string(40, 'a'), "bcdef"},
     {key::kDown + key::kBackspace + "X"},
     {std::string(40, 'a') + "Xcdef"}},
    {"Backspace join refused when it passes 45",
     {kFull, "b"},
     {key::kDown + key::kBackspace},
     {kFull, "b"},
     1},
    {"Backspace at the very start does nothing", {"ab"}, {key::kBackspace}, {"ab"}},
    {"Backspace deletes before the cursor",
     {"abc"},
     {key::kEnd + key::kLeft + key::kBackspace},
     {"ac"}},
    {"Del at a line's end joins the next",
     {"ab", "cd", "ef"},
     {key::kEnd + key::kDel},
     {"abcd", "ef"}},
    {"Del join refused when it passes 45",
     {"ab", std::string(44, 'c')},
     {key::kEnd + key::kDel},
     {"ab", std::string(44, 'c')},
     1},
    {"Del under the cursor", {"abc"}, {key::kDel}, {"bc"}},
    {"Del at the end of line 10 does nothing",
     kTenFilled,
     {Repeat(key::kDown, 9) + key::kEnd + key::kDel},
     kTenFilled},
    {"typing past 45 goes on at the next line", {}, {kFull + "yz"}, {kFull, "yz"}},
    {"typing past 45 on line 10 refused",
     {},
     {Repeat(key::kDown, 9) + kFull + "y"},
     Lines({"", "", "", "", "", "", "", "", "", kFull}),
     1},
    {"overwrite past a full line goes on in front of the next line",
     {kFull, "lmnopqrs"},
     {key::kEnd + "XY"},
     {kFull, "XYlmnopqrs"}},
    {"overwrite replaces again once the cursor moved",
     {kFull, "lmnopqrs"},
     {key::kEnd + "X" + key::kRight + key::kLeft + "Y"},
     {kFull, "XYmnopqrs"}},
    {"overwrite past a full line onto a full next line refused",
     {kFull, kFull},
     {key::kEnd + "b"},
     {kFull, kFull},
     1},
    {"overwrite goes on until the next line is full",
     {kFull, std::string(43, 'c')},
     {key::kEnd + "XYZ"},
     {kFull, "XY" + std::string(43, 'c')},
     1},
    {"overwrite replaces", {"abc"}, {"X"}, {"Xbc"}},
    {"insert inserts", {"abc"}, {key::kIns + "X"}, {"Xabc"}},
    {"insert into a full line refused", {kFull}, {key::kIns + "b"}, {kFull}, 1},
    {"insert past a full line onto a full next line refused",
     {kFull, kFull},
     {key::kEnd + key::kIns + "b"},
     {kFull, kFull},
     1},
    {"insert past a full line goes to the next line",
     {kFull, "c"},
     {key::kEnd + key::kIns + "b"},
     {kFull, "bc"}},
    {"Down keeps the column within the line",
     {"abcdef", "ab"},
     {key::kEnd + key::kDown + "X"},
     {"abcdef", "abX"}},
    {"Left at a line's start goes to the end of the line above",
     {"ab", "cd"},
     {key::kDown + key::kLeft + "X"},
     {"abX", "cd"}},
    {"Right at a line's end goes to the next line",
     {"ab", "cd"},
     {key::kEnd + key::kRight + "X"},
     {"ab", "Xd"}},
    {"Home and End", {"abc"}, {key::kEnd + "X" + key::kHome + "Y"}, {"YbcX"}},
    {"PgDn and PgUp move a page of rows",
     {},
     {key::kPgDn + "a" + key::kPgUp + "b"},
     Lines({"b", "", "", "", "", "", "", "", "", "a"})},
    {"an unbound key clicks, control characters do nothing",
     {"ab"},
     {key::kF1 + "\t\x01"},
     {"ab"},
     1},
    {"lines longer than 45 are cut when the field opens", {kFull + "xyz"}, {}, {kFull}},
};

TEST_F(MultiLineFieldTest, KeySequences) {
  for (const TestCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Restart(false);
    const int bells = backend.bells();
    for (const std::string& k : c.keys) Keys(k);
    Keys(key::kF10);
    std::vector<std::string> lines = c.before;
    int ended = 0;
    try {
      ended = RunField(lines);
    } catch (const InputExhausted&) {
      // Caught here so that a case whose F10 does not end the field is reported by name and the
      // remaining cases still run.
      ADD_FAILURE() << "the field still waited for keys";
    }
    EXPECT_EQ(ended, kF10);
    EXPECT_EQ(lines, Lines(c.after));
    EXPECT_EQ(backend.bells() - bells, c.clicks);
    // A leftover key would mean that the field ended before it reached the F10.
    EXPECT_FALSE(backend.InputLeft());
  }
}

TEST_F(MultiLineFieldTest, EscEndsWithTheTextAsEdited) {
  Keys("ab" + key::kEsc);
  std::vector<std::string> lines;
  EXPECT_EQ(RunField(lines), 27);
  EXPECT_EQ(lines, Lines({"ab"}));
}

TEST_F(MultiLineFieldTest, ClickPutsTheCursorOnTheCharacter) {
  Restart(true);
  MouseColumnRange(10, 56);  // as the menu leaves it
  Click(19, 7);              // row 7 is line 2, column 19 its third character
  Keys("X");
  Click(60, 6);  // right of column 56, past the end of line 1: after its last character
  Keys("Y");
  Click(30, 3);  // outside the field: nothing
  Keys(key::kF10);
  std::vector<std::string> lines = {"abcd", "efgh"};
  RunField(lines);
  EXPECT_EQ(lines, Lines({"abcdY", "efXh"}));
}

TEST_F(MultiLineFieldTest, CaptionOnTheTopRowAndTheLinesScrollInNineRows) {
  std::vector<std::string> rows;
  int cursor_row = 0;
  term::CursorShape overwrite{}, insert{};
  Keys(Repeat(key::kDown, 9));
  WhenIdle([&] {
    // Index 16 is column 17, and 46 characters reach column 62, so each string is exactly one row
    // of the field.
    for (int r = 5; r <= 14; ++r) rows.push_back(Text(r).substr(16, 46));
    cursor_row = backend.cursor_row();
    overwrite = backend.cursor_shape();
    Keys(key::kIns);
    // The next wait comes after Ins has been handled, so the cursor shape is read in insert mode
    // there; only then is F10 sent.
    WhenIdle([&] {
      insert = backend.cursor_shape();
      WhenIdle(nullptr);
      Keys(key::kF10);
    });
  });
  std::vector<std::string> lines = kTenFilled;
  // Set to a shape the field itself does not show, so that the last check proves the caller's
  // shape is put back.
  SetCursorShape(term::CursorShape::kHidden);
  RunField(lines);
  ASSERT_EQ(rows.size(), 10u);
  // The 9 characters of the caption leave 37 of the 46 cells; the odd one goes to the right,
  // giving 18 and 19.
  EXPECT_EQ(rows[0], std::string(18, ' ') + " Caption " + std::string(19, ' '));
  EXPECT_EQ(rows[1], "2" + std::string(45, ' '));  // line 1 scrolled away
  EXPECT_EQ(rows[9], "10" + std::string(44, ' '));
  EXPECT_EQ(backend.At(17, 5).attr, 0x3F);
  EXPECT_EQ(backend.At(62, 14).attr, 0x1F);
  EXPECT_EQ(cursor_row, 14);
  EXPECT_EQ(overwrite, term::CursorShape::kUnderline);
  EXPECT_EQ(insert, term::CursorShape::kHalfBlock);
  EXPECT_EQ(CursorShapeNow(), term::CursorShape::kHidden);
}

}  // namespace
