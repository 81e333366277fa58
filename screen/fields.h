// The one-line field editor and its entry points: text, digits, yes/no and number questions.
// Every key comes through GetKey, so the idle hook runs and the key hook sees each key.
//
// Keys: Left/Right/Home/End move, Ins toggles insert mode (half-block cursor), Del and
// Backspace delete, Alt-D empties, Enter or the left button accepts, the right button leaves
// without taking the edited text. Refused keys click; ESC does nothing.
#pragma once

#include <cstdint>
#include <string>

// Edits `text` in a field of `width` cells at (col,row) in fg on bg. A longer text shows its
// first `width` characters, with "»" in the cell after the field while they are unchanged.
// On acceptance it becomes the edited text (a longer text left unchanged stays whole), after
// the right button it keeps its value. `escaped` is always set to 0 (ESC never ends a field).
void ReadLine(int col, int row, int width, int fg, int bg, std::string& text, int& escaped);

// As ReadLine, for a text of the digits 0-9 only: any other character clicks as it is typed.
// The caller checks the value.
void ReadDigits(int col, int row, int width, int fg, int bg, std::string& text);

// The colours of the fields of ReadYesNo and ReadNumber.
inline constexpr int kPromptFieldFg = 0, kPromptFieldBg = 7;

// The prompt (15 on 0, framed in `style` when above 0) and a one-cell field holding Y or N.
// Typing Y or N (either case) ends the field at once.
void ReadYesNo(int col, int row, const std::string& prompt, int style, bool& answer);

// The prompt and a number field of `width` cells. A maximum of 0 means 32767; a minimum not
// below the maximum means -32768; a number outside the range opens as the minimum. A bad or
// out-of-range number on acceptance shows a message on the row below (above on row 25) until
// a key is pressed, and editing goes on.
void ReadNumber(int col, int row, int width, const std::string& prompt, int style, int16_t& number,
                int min, int max);
