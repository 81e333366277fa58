// The terminal boundary: a backend shows 80 x 25 cells of code page 437 characters with DOS
// attribute bytes, places the cursor, rings the bell, and hands over raw input bytes. The
// ncurses backend serves real terminals; the memory backend serves tests.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace term {

constexpr int kCols = 80;
constexpr int kRows = 25;

struct Cell {
  uint8_t ch = ' ';     // code page 437
  uint8_t attr = 0x07;  // background * 16 + foreground (bit 7: blink)
  bool operator==(const Cell&) const = default;
};

enum class CursorShape { kHidden, kUnderline, kHalfBlock };

struct Input {
  std::string bytes;     // raw bytes as the terminal sent them (possibly empty)
  bool gone = false;     // hang-up, end of input or SIGTERM: restore and end
  bool resized = false;  // the terminal changed size (the backend repaints itself)
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Cells and cursor, 1-based columns and rows. Nothing shows before Flush.
  virtual void WriteCell(int col, int row, Cell cell) = 0;
  // `count` cells from (col, row) on along the row.
  virtual void WriteCells(int col, int row, const Cell* cells, int count) {
    for (int k = 0; k < count; ++k) WriteCell(col + k, row, cells[k]);
  }
  virtual void PlaceCursor(int col, int row, CursorShape shape) = 0;
  virtual void Flush() = 0;

  // Waits for input at most `timeout_ms` (negative: no limit) and returns what arrived.
  // Never spins.
  virtual Input WaitInput(int timeout_ms) = 0;
  // True once the terminal has gone (hang-up, end of input, a signal that ends the program),
  // without waiting: input that arrived before must then not be acted on.
  virtual bool Gone() = 0;

  virtual void Bell() = 0;
  virtual bool HasMouse() const = 0;
  virtual bool HasColour() const = 0;

  // Hands the terminal to a child: normal mode (echo, no mouse reports), output scrolling
  // from `cursor_row` down, cursor there. Resume takes it back and repaints every cell; a
  // `notice` (code page 437) is first shown on a line of its own under what the child left,
  // until a key is pressed (the key is used up).
  virtual void Suspend(int cursor_row) = 0;
  virtual void Resume(const std::string& notice) = 0;
  // Before a Suspend, where mouse reports are on: turns them off and takes in the input that
  // has arrived and is not read yet, while the terminal still neither echoes nor waits for
  // whole lines; when none has arrived, waits at most `wait_ms` for some. Never waits for
  // more once bytes came. Without mouse reports it takes nothing: typed-ahead keys are then
  // left to the child.
  virtual std::string DrainInput(int wait_ms) = 0;

  // Gives the terminal back for good (idempotent).
  virtual void Shutdown() = 0;
};

// The ncurses backend on the controlling terminal; null with a reason when the terminal cannot
// be opened.
std::unique_ptr<Backend> OpenTerminal(std::string* error);
// Gives back the terminal that OpenTerminal opened, if it is still held, and leaves the normal
// screen clean: mouse reports off, whole scroll region, plain attributes, cursor visible,
// normal mode. Idempotent; also runs at exit.
void ShutdownTerminal();

// In-memory backend for tests: keeps the cells, the cursor and the bell count, serves scripted
// input.
class MemoryBackend : public Backend {
 public:
  MemoryBackend();
  void WriteCell(int col, int row, Cell cell) override;
  void PlaceCursor(int col, int row, CursorShape shape) override;
  void Flush() override { ++flushes_; }
  Input WaitInput(int timeout_ms) override;
  bool Gone() override { return gone_after_input_ && pending_.empty(); }
  void Bell() override { ++bells_; }
  bool HasMouse() const override { return mouse_; }
  bool HasColour() const override { return colour_; }
  void Suspend(int cursor_row) override { ++suspends_; }
  void Resume(const std::string& notice) override {
    ++resumes_;
    if (!notice.empty()) notices_.push_back(notice);
  }
  // With a mouse, the scripted input up to the next pause; a wait first lets one pause run
  // out.
  std::string DrainInput(int wait_ms) override;
  void Shutdown() override { shut_down_ = true; }

  // Scripted input: each Push is one arrival of bytes. An empty chunk is a pause: that wait
  // ends with nothing, as when its timeout runs out.
  void Push(std::string bytes) { pending_.push_back(std::move(bytes)); }
  void PushGone() { gone_after_input_ = true; }
  bool InputLeft() const { return !pending_.empty(); }

  void SetMouse(bool on) { mouse_ = on; }
  void SetColour(bool on) { colour_ = on; }

  Cell At(int col, int row) const { return cells_[(row - 1) * kCols + (col - 1)]; }
  std::string Text(int row) const;  // the row's 80 characters as code page 437 bytes
  std::string TextAt(int col, int row, int len) const;
  // 25 text rows (code page 437 shown as UTF-8) then 25 attribute rows in hex.
  std::string Dump() const;

  int cursor_col() const { return cursor_col_; }
  int cursor_row() const { return cursor_row_; }
  CursorShape cursor_shape() const { return shape_; }
  int bells() const { return bells_; }
  int flushes() const { return flushes_; }
  int suspends() const { return suspends_; }
  int resumes() const { return resumes_; }
  const std::vector<std::string>& notices() const { return notices_; }
  int cells_written() const { return cells_written_; }
  bool shut_down() const { return shut_down_; }
  // Called whenever WaitInput finds no scripted input left (tests use it to stop a loop).
  void OnIdle(std::function<void()> f);
  // Called with the wait's timeout whenever WaitInput returns without bytes (a pause or no
  // input left); tests let their fake clock run on by it.
  void OnTimeout(std::function<void(int timeout_ms)> f);

 private:
  std::vector<Cell> cells_;
  std::deque<std::string> pending_;
  std::vector<std::string> notices_;
  int cursor_col_ = 1, cursor_row_ = 1;
  CursorShape shape_ = CursorShape::kUnderline;
  int bells_ = 0, flushes_ = 0, suspends_ = 0, resumes_ = 0, cells_written_ = 0;
  bool mouse_ = false, colour_ = true, shut_down_ = false, gone_after_input_ = false;
  std::function<void()> on_idle_;
  std::function<void(int)> on_timeout_;
};

}  // namespace term
