// The multi-line text field: a fixed number of lines of a fixed length edited in a screen
// area, the caption on its top row and the lines scrolling in the rows below it. Every key
// comes through GetKey, so the idle hook runs and the key hook sees each key.
//
// Keys: arrows, Home/End (line), PgUp/PgDn (one page of rows), Enter splits the line at the
// cursor, Backspace at a line's start joins it to the line above, Del at a line's end joins
// the next line, Ins toggles insert mode (half-block cursor; overwrite shows an underline),
// typing past the end of a full line goes on at the start of the next one, in front of its
// text in either mode (until the cursor is moved), a left click puts the cursor on the
// clicked character. Whatever would push text past the last line or past the line length is
// refused with the error click, so no text is ever lost.
#pragma once

#include <string>
#include <vector>

// Edits `lines` (each cut to `max_len` characters when the field opens) in the area
// (x1,y1)-(x2,y2): `caption` centred on row y1, the lines on rows y1+1 to y2, each from
// column x1. The area is at least max_len + 1 columns wide (the cursor may stand after a
// full line). Returns the key that ended the field: `finish_key` or ESC (27); the lines hold
// the text as edited either way.
int EditMultiLine(int x1, int y1, int x2, int y2, const std::string& caption,
                  std::vector<std::string>& lines, int max_len, int finish_key);
