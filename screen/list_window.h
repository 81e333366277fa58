// The toolkit window under the tag list: a single-line frame with a title, a close box, a
// zoom box, scroll bars on the right and bottom frame and a resize corner. It saves the
// screen under it, moves, resizes and zooms by keyboard and mouse, and reports what it did as
// the window events 600-615 of the event source.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/term/terminal.h"
#include "screen/event_source.h"

namespace toolkit {

struct WindowLook {
  uint8_t frame = 0x1F;     // frame, title, boxes, bar arrows and tracks
  uint8_t elevator = 0x4F;  // the scroll bars' position marks
};

// The smallest window a resize leaves: room for both boxes, a title and the bars.
constexpr int kMinWindowWidth = 12;
constexpr int kMinWindowHeight = 6;

class ListWindow {
 public:
  ListWindow(int x1, int y1, int x2, int y2);
  ~ListWindow();
  ListWindow(const ListWindow&) = delete;
  ListWindow& operator=(const ListWindow&) = delete;

  void SetLook(const WindowLook& look) { look_ = look; }
  void SetTitle(const std::string& title);
  const std::string& Title() const { return title_; }
  // The keys the window takes for itself.
  void SetKeys(int zoom_key, int move_key, int resize_key);

  // Saves the screen under the window, draws the frame and blanks the inside.
  void Show();
  // Puts the saved screen back.
  void Remove();
  bool Shown() const { return shown_; }
  // Frame, title, boxes and bars again (the inside is left alone).
  void DrawFrame();

  int X1() const { return x1_; }
  int Y1() const { return y1_; }
  int X2() const { return x2_; }
  int Y2() const { return y2_; }
  int InnerLeft() const { return x1_ + 1; }
  int InnerTop() const { return y1_ + 1; }
  int InnerWidth() const { return x2_ - x1_ - 1; }
  int InnerHeight() const { return y2_ - y1_ - 1; }
  bool Zoomed() const { return zoomed_; }

  // Both bars show the place of entry `pos` (from 1) among `count`.
  void SetScrollBars(int64_t pos, int64_t count);

  // Takes the window's own events (zoom box or key, move and resize by key or mouse, close
  // box, bar arrows and bars) and turns them into the codes 600-615; code 0 when the event
  // is used up. Other events pass unchanged.
  void Handle(EventSource& source, Event* event);

  // Zoom to the whole screen, or back.
  void ToggleZoom();
  void SetRect(int x1, int y1, int x2, int y2);  // moves or resizes, redrawing the frame

 private:
  std::vector<term::Cell> Image() const;
  void PutImage(const std::vector<term::Cell>& image);
  void RestoreUnder();
  void DrawInside();
  void DrawBars();
  // Where the bars stand and where their marks are.
  struct BarMarks {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0, vplace = 0, hplace = 0;
    bool operator==(const BarMarks&) const = default;
  };
  BarMarks MarksNow() const;
  void MoveTo(int x1, int y1);
  void ResizeTo(int x2, int y2);
  int KeyboardMove(EventSource& source);
  int KeyboardResize(EventSource& source);
  int MouseMove(EventSource& source, int col, int row);
  int MouseResize(EventSource& source, int col, int row);

  int x1_, y1_, x2_, y2_;
  int normal_x1_, normal_y1_, normal_x2_, normal_y2_;  // the rectangle before zooming
  bool zoomed_ = false;
  bool shown_ = false;
  std::string title_;
  WindowLook look_;
  int zoom_key_ = kF5;
  int move_key_ = kCtrlF5;
  int resize_key_ = kAltF5;
  int64_t bar_pos_ = 1;
  int64_t bar_count_ = 1;
  BarMarks drawn_marks_;           // as the bars were last drawn
  std::vector<term::Cell> under_;  // the whole screen as it was before Show
};

}  // namespace toolkit
