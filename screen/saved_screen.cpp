// Copies of the whole screen, and the hand-over of the terminal to a child program.
#include <new>

#include "screen/screen.h"
#include "screen/screen_state.h"

using namespace screen_internal;

struct ScreenBuffer {
  std::array<term::Cell, kCells> cells;
};

void ScreenBufferDeleter::operator()(ScreenBuffer* b) const {
  delete b;
}

bool SaveScreen(SavedScreen* out) {
  ScreenBuffer* buffer = new (std::nothrow) ScreenBuffer;
  if (!buffer) return false;
  buffer->cells = S().cells;
  out->reset(buffer);
  return true;
}

void RestoreScreen(SavedScreen buffer) {
  if (!buffer) return;
  S().cells = buffer->cells;
  TouchAll(S());
}

void SuspendScreen() {
  Refresh();
  if (!S().backend) return;
  DrainBeforeChild();
  S().backend->Suspend(S().cursor_row);
}

void ResumeScreen(const std::string& notice) {
  if (!S().backend) return;
  S().backend->Resume(notice);
  // Clicks made for the child, and where its pointer went, mean nothing here.
  ForgetMousePresses();
  Repaint();
  Refresh();
}
