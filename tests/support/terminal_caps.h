// The cell writer as the terminal backend sets it up under TERM=tmux-256color in a UTF-8
// locale, for tests of the bytes the programs send.
#pragma once

#include <string>
#include <vector>

#include "platform/term/cell_writer.h"
#include "platform/term/terminal.h"

// tmux-256color's capabilities (16 colours, UTF-8 glyphs), formatted as its terminfo entry
// formats them.
term::CellCaps TmuxCaps();
// ansi's: 8 colours, no held-back wrap (am without xenl), insert-character; UTF-8 glyphs.
term::CellCaps AnsiCaps();

// What the terminal backend would send for the screens a test draws: each Next gives the
// bytes that bring a tmux terminal, cleared at the start, to what the in-memory terminal
// shows now.
class SentBytes {
 public:
  SentBytes();
  std::string Next(const term::MemoryBackend& backend);

 private:
  term::CellWriter writer_;
};
