/*
 * Runs screen code against an in-memory backend and a fake clock. SetUp installs the clock and the
 * two wait callbacks before Restart starts the screen layer. The input helpers turn their
 * arguments into terminal bytes, and those bytes go through Keys or Pause into the backend's
 * queue. Dump and Text refresh first, so they read what the code has drawn so far.
 */
#include "tests/support/screen_fixture.h"

#include <sstream>
#include <vector>

void ScreenTest::SetUp() {
  clock.SetTime(12, 0, 0);
  dos::SetClock(&clock);
  backend.OnIdle([this] {
    // The callback runs before the check for input, so whatever it pushes ends this wait normally.
    // Only Keys sets the count back to 0; the 1001st wait counted since then throws.
    if (when_idle_) {
      auto f = when_idle_;  // the callback may replace itself
      f();
    }
    if (backend.InputLeft()) return;
    if (++idle_waits_ > kIdleLimit) throw InputExhausted();
  });
  backend.OnTimeout([this](int ms) {
    // Only a positive timeout moves the clock.
    if (ms > 0) clock.Advance(ms);
  });
  Restart(false);
}

void ScreenTest::TearDown() {
  // The clock is a member of the fixture, so its address must not stay installed after the test.
  dos::SetClock(nullptr);
}

void ScreenTest::Restart(bool mouse, bool colour) {
  backend.SetMouse(mouse);
  backend.SetColour(colour);
  InitScreen(&backend, &clock);
}

void ScreenTest::Keys(const std::string& bytes) {
  idle_waits_ = 0;
  backend.Push(bytes);
  if (!bytes.empty() && bytes.back() == '\x1b') Pause();
}

void ScreenTest::Pause() {
  backend.Push("");
}

std::string ScreenTest::MouseReport(int code, int col, int row, bool press) {
  return "\x1b[<" + std::to_string(code) + ";" + std::to_string(col) + ";" + std::to_string(row) +
         (press ? "M" : "m");
}

void ScreenTest::Press(int col, int row, int button) {
  Keys(MouseReport(button, col, row, true));
}

void ScreenTest::Release(int col, int row, int button) {
  Keys(MouseReport(button, col, row, false));
}

void ScreenTest::Move(int col, int row) {
  Keys(MouseReport(35, col, row, true));
}

void ScreenTest::Click(int col, int row, int button) {
  Keys(MouseReport(button, col, row, true) + MouseReport(button, col, row, false));
  Pause();
}

void ScreenTest::Wheel(int col, int row, int direction) {
  // A direction of 0 counts as down.
  Keys(MouseReport(direction < 0 ? 64 : 65, col, row, true));
}

std::string ScreenTest::Dump() {
  Refresh();
  return backend.Dump();
}

std::string ScreenTest::Text(int row) {
  Refresh();
  return backend.Text(row);
}

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

void ScreenTest::ExpectScreen(const std::string& expected) {
  std::string actual = Dump();
  if (actual == expected) return;
  std::vector<std::string> want = Lines(expected), got = Lines(actual);
  std::ostringstream diff;
  size_t rows = std::max(want.size(), got.size());
  for (size_t i = 0; i < rows; ++i) {
    std::string w = i < want.size() ? want[i] : "(missing)";
    std::string g = i < got.size() ? got[i] : "(missing)";
    if (w == g) continue;
    // A dump holds the text rows first and the attribute rows after them: with 25 rows, index 27
    // is attribute row 3.
    bool attrs = i >= static_cast<size_t>(term::kRows);
    diff << (attrs ? "attributes of row " : "text of row ") << (attrs ? i - term::kRows + 1 : i + 1)
         << ":\n  expected: " << w << "\n  actual:   " << g << "\n";
    if (attrs) {
      diff << "  columns:";
      // An attribute line has two characters for each column, so offset 6 is column 4.
      for (size_t c = 0; c + 1 < std::max(w.size(), g.size()); c += 2) {
        if (w.compare(c, 2, g, c, 2) != 0) diff << " " << c / 2 + 1;
      }
      diff << "\n";
    }
  }
  ADD_FAILURE() << "screen differs:\n" << diff.str();
}
