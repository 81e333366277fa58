// The in-memory backend: cells, cursor and bell count kept for inspection, scripted input.
#include <cstdio>

#include "platform/term/input.h"
#include "platform/term/terminal.h"

namespace term {

namespace {

// Columns and rows count from 1, so kCols and kRows are themselves valid and 0 is not.
bool OnScreen(int col, int row) {
  return col >= 1 && col <= kCols && row >= 1 && row <= kRows;
}

// The value picks one to four bytes: U+2588 takes the three-byte branch and becomes E2 96 88.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

MemoryBackend::MemoryBackend() : cells_(kCols * kRows) {}

// Writes off the screen are dropped and not counted; rewriting a cell with the same contents still
// counts.
void MemoryBackend::WriteCell(int col, int row, Cell cell) {
  if (!OnScreen(col, row)) return;
  cells_[(row - 1) * kCols + (col - 1)] = cell;
  ++cells_written_;
}

void MemoryBackend::PlaceCursor(int col, int row, CursorShape shape) {
  cursor_col_ = col;
  cursor_row_ = row;
  shape_ = shape;
}

// Never really waits: each call hands out at most one queued entry, and an empty entry plays a
// timeout.
Input MemoryBackend::WaitInput(int timeout_ms) {
  // Runs before the queue is looked at again, so input the callback queues is returned by this
  // same call.
  if (pending_.empty() && on_idle_) on_idle_();
  Input in;
  if (!pending_.empty()) {
    in.bytes = std::move(pending_.front());
    pending_.pop_front();
  } else if (gone_after_input_) {
    in.gone = true;
    return in;
  }
  if (in.bytes.empty() && on_timeout_) on_timeout_(timeout_ms);
  return in;
}

// An empty entry stands for a pause. With "", "a", "b", "", "c" queued, a positive wait skips the
// first pause and returns "ab"; a zero wait returns nothing.
std::string MemoryBackend::DrainInput(int wait_ms) {
  std::string out;
  if (!mouse_) return out;
  if (wait_ms > 0 && !pending_.empty() && pending_.front().empty()) pending_.pop_front();
  while (!pending_.empty() && !pending_.front().empty()) {
    out += pending_.front();
    pending_.pop_front();
  }
  return out;
}

std::string MemoryBackend::Text(int row) const {
  return TextAt(1, row, kCols);
}

// Stops at the first cell off the screen, so the result can be shorter than len.
std::string MemoryBackend::TextAt(int col, int row, int len) const {
  std::string out;
  for (int c = col; c < col + len && OnScreen(c, row); ++c) {
    out += static_cast<char>(At(c, row).ch);
  }
  return out;
}

std::string MemoryBackend::Dump() const {
  std::string out;
  for (int row = 1; row <= kRows; ++row) {
    for (int col = 1; col <= kCols; ++col) AppendUtf8(out, dos::kCp437ToUnicode[At(col, row).ch]);
    out += '\n';
  }
  for (int row = 1; row <= kRows; ++row) {
    for (int col = 1; col <= kCols; ++col) {
      // Two hex digits and the terminating NUL.
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02X", At(col, row).attr);
      out += hex;
    }
    out += '\n';
  }
  return out;
}

// Replaces the earlier callback; an empty function turns it off, as WaitInput tests it before
// calling.
void MemoryBackend::OnIdle(std::function<void()> f) {
  on_idle_ = std::move(f);
}

void MemoryBackend::OnTimeout(std::function<void(int)> f) {
  on_timeout_ = std::move(f);
}

}  // namespace term
