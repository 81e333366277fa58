/*
 * Draws a framed window straight into the screen's cells and lets the user move, resize and zoom
 * it. Show copies the whole screen first, and while the window is shown a change of its rectangle
 * puts that copy back over the old place before drawing at the new one. Handle takes one event,
 * runs its own loop on the event source while a move or resize lasts, and leaves the outcome in
 * the event's code. A move carries the contents along, but a resize or zoom blanks the inside, so
 * the caller must fill it again.
 */
#include "screen/list_window.h"

#include <algorithm>

#include "screen/screen.h"

namespace toolkit {

namespace {

// Frame style 1 and the window's marks, as code page 437 characters.
constexpr uint8_t kTopLeft = 0xDA;
constexpr uint8_t kTopRight = 0xBF;
constexpr uint8_t kBottomLeft = 0xC0;
constexpr uint8_t kBottomRight = 0xD9;
constexpr uint8_t kHorizontal = 0xC4;
constexpr uint8_t kVertical = 0xB3;
constexpr uint8_t kCloseMark = 0xFE;  // [■]
constexpr uint8_t kZoomMark = 0x12;   // [↕]
constexpr uint8_t kUpArrow = 0x1E;
constexpr uint8_t kDownArrow = 0x1F;
constexpr uint8_t kLeftArrow = 0x11;
constexpr uint8_t kRightArrow = 0x10;
constexpr uint8_t kTrack = 0xB1;
constexpr uint8_t kElevator = 0xFE;

void Put(int col, int row, uint8_t ch, uint8_t attr) {
  PutCell(col, row, term::Cell{ch, attr});
}

// Place (from 1) of entry `pos` among `count` on a bar of `length` cells.
int BarPlace(int64_t pos, int64_t count, int length) {
  // With one entry the division below would be by zero, so the mark just stays at the start.
  if (length <= 1 || count <= 1) return 1;
  pos = std::clamp<int64_t>(pos, 1, count);
  // Rounds down, yet the first and last entries land exactly on the ends: on 20 cells, entry 50 of
  // 100 gives 1 + 49 * 19 / 99 = 10 and entry 100 gives 20.
  return static_cast<int>(1 + (pos - 1) * (length - 1) / (count - 1));
}

// A drag ends when the button is let go, or at a key; other mouse events go by.
bool EndsDrag(const Event& e) {
  return e.code == kLeftRelease || e.code < kLeftClick;
}

}  // namespace

ListWindow::ListWindow(int x1, int y1, int x2, int y2)
    : x1_(x1),
      y1_(y1),
      x2_(x2),
      y2_(y2),
      normal_x1_(x1),
      normal_y1_(y1),
      normal_x2_(x2),
      normal_y2_(y2) {}

ListWindow::~ListWindow() {
  Remove();
}

void ListWindow::SetTitle(const std::string& title) {
  title_ = title;
  if (shown_) DrawFrame();
}

void ListWindow::SetKeys(int zoom_key, int move_key, int resize_key) {
  zoom_key_ = zoom_key;
  move_key_ = move_key;
  resize_key_ = resize_key;
}

void ListWindow::Show() {
  // A second Show would save the window itself as the background.
  if (shown_) return;
  under_.clear();
  under_.reserve(term::kCols * term::kRows);
  // The whole screen is kept, not just the rectangle, so that the background is at hand wherever
  // the window goes later.
  for (int row = 1; row <= term::kRows; ++row)
    for (int col = 1; col <= term::kCols; ++col) under_.push_back(CellAt(col, row));
  shown_ = true;
  DrawInside();
  DrawFrame();
}

void ListWindow::Remove() {
  if (!shown_) return;
  RestoreUnder();
  shown_ = false;
  under_.clear();
  under_.shrink_to_fit();
}

void ListWindow::RestoreUnder() {
  // Works on the current rectangle, so it must run before the coordinates change, and only between
  // Show and Remove, while under_ is filled. Cells outside the window that changed since Show get
  // their old contents back once the window has passed over them.
  for (int row = y1_; row <= y2_; ++row)
    for (int col = x1_; col <= x2_; ++col)
      PutCell(col, row, under_[(row - 1) * term::kCols + (col - 1)]);
}

std::vector<term::Cell> ListWindow::Image() const {
  std::vector<term::Cell> image;
  image.reserve((x2_ - x1_ + 1) * (y2_ - y1_ + 1));
  for (int row = y1_; row <= y2_; ++row)
    for (int col = x1_; col <= x2_; ++col) image.push_back(CellAt(col, row));
  return image;
}

void ListWindow::PutImage(const std::vector<term::Cell>& image) {
  // The rectangle must have the same width and height as when Image read the cells, since they are
  // laid down row by row without a check.
  size_t k = 0;
  for (int row = y1_; row <= y2_; ++row)
    for (int col = x1_; col <= x2_; ++col) PutCell(col, row, image[k++]);
}

void ListWindow::DrawInside() {
  for (int row = y1_ + 1; row < y2_; ++row)
    for (int col = x1_ + 1; col < x2_; ++col) Put(col, row, ' ', look_.frame);
}

void ListWindow::DrawFrame() {
  const uint8_t a = look_.frame;
  Put(x1_, y1_, kTopLeft, a);
  Put(x2_, y1_, kTopRight, a);
  Put(x1_, y2_, kBottomLeft, a);
  Put(x2_, y2_, kBottomRight, a);
  for (int col = x1_ + 1; col < x2_; ++col) Put(col, y1_, kHorizontal, a);
  // Only the left side gets a line; DrawBars fills the right side and the bottom between the
  // corners.
  for (int row = y1_ + 1; row < y2_; ++row) Put(x1_, row, kVertical, a);
  WriteAttrAt(x1_ + 1, y1_, a, std::string{'[', static_cast<char>(kCloseMark), ']'});
  WriteAttrAt(x2_ - 3, y1_, a, std::string{'[', static_cast<char>(kZoomMark), ']'});
  // The title sits centred between the two boxes, cut to the room there.
  const int room = x2_ - x1_ - 9;
  if (room > 0 && !title_.empty()) {
    std::string text = " " + title_ + " ";
    if (static_cast<int>(text.size()) > room) text.resize(room);
    // In a window over columns 1 to 80 the room is 70 cells from column 6; a title of 10
    // characters takes 12 with its blanks and starts at 6 + (70 - 12) / 2 = 35.
    WriteAttrAt(x1_ + 5 + (room - static_cast<int>(text.size())) / 2, y1_, a, text);
  }
  DrawBars();
}

ListWindow::BarMarks ListWindow::MarksNow() const {
  return BarMarks{x1_,
                  y1_,
                  x2_,
                  y2_,
                  BarPlace(bar_pos_, bar_count_, y2_ - y1_ - 3),
                  BarPlace(bar_pos_, bar_count_, x2_ - x1_ - 3)};
}

void ListWindow::DrawBars() {
  const uint8_t a = look_.frame;
  // Remembered so that SetScrollBars can tell whether a new position would look any different.
  drawn_marks_ = MarksNow();
  Put(x2_, y1_ + 1, kUpArrow, a);
  Put(x2_, y2_ - 1, kDownArrow, a);
  const int vlen = y2_ - y1_ - 3;
  const int vplace = drawn_marks_.vplace;
  for (int k = 1; k <= vlen; ++k)
    Put(x2_, y1_ + 1 + k, k == vplace ? kElevator : kTrack, k == vplace ? look_.elevator : a);
  Put(x1_ + 1, y2_, kLeftArrow, a);
  Put(x2_ - 1, y2_, kRightArrow, a);
  const int hlen = x2_ - x1_ - 3;
  const int hplace = drawn_marks_.hplace;
  for (int k = 1; k <= hlen; ++k)
    Put(x1_ + 1 + k, y2_, k == hplace ? kElevator : kTrack, k == hplace ? look_.elevator : a);
}

void ListWindow::SetScrollBars(int64_t pos, int64_t count) {
  // A hidden window only stores the values; Show draws them.
  if (pos == bar_pos_ && count == bar_count_) return;
  bar_pos_ = pos;
  bar_count_ = count;
  // Where neither mark moves, the bars as drawn stay right.
  if (shown_ && !(MarksNow() == drawn_marks_)) DrawBars();
}

void ListWindow::SetRect(int x1, int y1, int x2, int y2) {
  // The old place is cleared while the members still describe it.
  if (shown_) RestoreUnder();
  x1_ = x1;
  y1_ = y1;
  x2_ = x2;
  y2_ = y2;
  if (shown_) {
    DrawInside();
    DrawFrame();
  }
}

void ListWindow::ToggleZoom() {
  if (zoomed_) {
    zoomed_ = false;
    SetRect(normal_x1_, normal_y1_, normal_x2_, normal_y2_);
    return;
  }
  // Saved at each zoom, so zooming back returns to the latest place and size, not to the
  // constructor's.
  normal_x1_ = x1_;
  normal_y1_ = y1_;
  normal_x2_ = x2_;
  normal_y2_ = y2_;
  zoomed_ = true;
  SetRect(1, 1, term::kCols, term::kRows);
}

void ListWindow::MoveTo(int x1, int y1) {
  const int w = x2_ - x1_;
  const int h = y2_ - y1_;
  // A window as large as the screen has only 1,1 left, so a zoomed one stays put and remains
  // zoomed.
  x1 = std::clamp(x1, 1, term::kCols - w);
  y1 = std::clamp(y1, 1, term::kRows - h);
  if (x1 == x1_ && y1 == y1_) return;
  // Must be read before the background goes back, which overwrites these very cells.
  const std::vector<term::Cell> image = Image();
  RestoreUnder();
  x1_ = x1;
  y1_ = y1;
  x2_ = x1 + w;
  y2_ = y1 + h;
  PutImage(image);
  // From here on the next zoom enlarges the window instead of returning to the old rectangle.
  zoomed_ = false;
}

void ListWindow::ResizeTo(int x2, int y2) {
  // The top left corner stays fixed; with x1_ at 10 the right edge stops at 21, which leaves 12
  // columns.
  x2 = std::clamp(x2, x1_ + kMinWindowWidth - 1, term::kCols);
  y2 = std::clamp(y2, y1_ + kMinWindowHeight - 1, term::kRows);
  if (x2 == x2_ && y2 == y2_) return;
  SetRect(x1_, y1_, x2, y2);
  zoomed_ = false;
}

namespace {

struct ArrowStep {
  int dx, dy;
};

// One cell in the arrow's direction.
ArrowStep StepOf(int code) {
  // Callers pass the four arrow codes only, so the default is kRight.
  switch (code) {
    case kUp:
      return {0, -1};
    case kDown:
      return {0, 1};
    case kLeft:
      return {-1, 0};
    default:
      return {1, 0};
  }
}

}  // namespace

int ListWindow::KeyboardMove(EventSource& source) {
  const int ox = x1_, oy = y1_;
  Event e;
  while (source.Next(&e)) {
    switch (e.code) {
      case kUp:
      case kDown:
      case kLeft:
      case kRight: {
        const ArrowStep d = StepOf(e.code);
        MoveTo(x1_ + d.dx, y1_ + d.dy);
        break;
      }
      case kEnter:
        return x1_ != ox || y1_ != oy ? kWindowMoved : 0;
      case kEsc:
        MoveTo(ox, oy);
        return 0;
      default:
        break;
    }
  }
  return 0;
}

int ListWindow::KeyboardResize(EventSource& source) {
  const int ox2 = x2_, oy2 = y2_;
  const bool was_zoomed = zoomed_;
  const std::vector<term::Cell> image = Image();
  // Stays true even if the size comes back to where it began, because each step has blanked the
  // inside and the caller must redraw it.
  bool changed = false;
  Event e;
  while (source.Next(&e)) {
    const int before_x2 = x2_, before_y2 = y2_;
    switch (e.code) {
      case kUp:
      case kDown:
      case kLeft:
      case kRight: {
        const ArrowStep d = StepOf(e.code);
        ResizeTo(x2_ + d.dx, y2_ + d.dy);
        break;
      }
      case kEnter:
        return changed ? kWindowResized : 0;
      case kEsc:
        // SetRect would leave the inside blank, so the image taken at the start goes back instead.
        if (changed) {
          RestoreUnder();
          x2_ = ox2;
          y2_ = oy2;
          zoomed_ = was_zoomed;  // so that the zoom key still brings the old size back
          PutImage(image);
        }
        return 0;
      default:
        break;
    }
    changed = changed || x2_ != before_x2 || y2_ != before_y2;
  }
  return changed ? kWindowResized : 0;
}

int ListWindow::MouseMove(EventSource& source, int col, int row) {
  const int ox = x1_, oy = y1_;
  Event e;
  while (source.Next(&e)) {
    if (e.code == kLeftDrag) {
      // Measured from where the drag began, not from the last report, so cells lost to clamping at
      // the screen's edge don't add up: a window at column 5 gripped at 10 stands at 9 when the
      // pointer is at 14.
      MoveTo(ox + e.col - col, oy + e.row - row);
    } else if (EndsDrag(e)) {
      break;
    }
  }
  return x1_ != ox || y1_ != oy ? kWindowMoved : 0;
}

int ListWindow::MouseResize(EventSource& source, int col, int row) {
  const int ox2 = x2_, oy2 = y2_;
  bool changed = false;
  Event e;
  while (source.Next(&e)) {
    if (e.code == kLeftDrag) {
      const int before_x2 = x2_, before_y2 = y2_;
      ResizeTo(ox2 + e.col - col, oy2 + e.row - row);
      changed = changed || x2_ != before_x2 || y2_ != before_y2;
    } else if (EndsDrag(e)) {
      break;
    }
  }
  return changed ? kWindowResized : 0;
}

void ListWindow::Handle(EventSource& source, Event* event) {
  const int code = event->code;
  // Keeps an event already used up from matching a key that was set to 0.
  if (code == 0) return;
  if (code == zoom_key_) {
    ToggleZoom();
    event->code = kWindowResized;
    return;
  }
  if (code == move_key_) {
    event->code = KeyboardMove(source);
    return;
  }
  if (code == resize_key_) {
    event->code = KeyboardResize(source);
    return;
  }
  if (code != kLeftClick && code != kDoubleClick) return;
  const int c = event->col, r = event->row;
  if (c < x1_ || c > x2_ || r < y1_ || r > y2_) return;
  // Tested before the right frame, so the top right corner grips the window for a move like the
  // rest of the title row.
  if (r == y1_) {
    if (c >= x1_ + 1 && c <= x1_ + 3) {
      event->code = kCloseBox;
    } else if (c >= x2_ - 3 && c <= x2_ - 1) {
      ToggleZoom();
      event->code = kWindowResized;
    } else {
      event->code = MouseMove(source, c, r);
    }
    return;
  }
  // The corner belongs to both bars' lines, so it has to be taken out first.
  if (c == x2_ && r == y2_) {
    event->code = MouseResize(source, c, r);
    return;
  }
  if (c == x2_) {
    if (r == y1_ + 1) {
      event->code = kVBarUp;
    } else if (r == y2_ - 1) {
      event->code = kVBarDown;
    } else {
      event->code = kVBarJump;
      // Place counts from 1 just past the arrow, as BarPlace does: with rows 1 to 25 the track
      // runs from row 3, place 1, to row 23, place 21, which is also the length.
      event->place = r - (y1_ + 1);
      event->length = y2_ - y1_ - 3;
    }
    return;
  }
  if (r == y2_) {
    if (c == x1_ + 1) {
      event->code = kHBarLeft;
    } else if (c == x2_ - 1) {
      event->code = kHBarRight;
    } else if (c > x1_) {
      event->code = kHBarJump;
      event->place = c - (x1_ + 1);
      event->length = x2_ - x1_ - 3;
    } else {
      event->code = 0;
    }
    return;
  }
  if (c == x1_) event->code = 0;  // the left frame
}

}  // namespace toolkit
