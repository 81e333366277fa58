// The multi-line text field behind the FILE_ID.DIZ editor.
#include "screen/multi_line_field.h"

#include <algorithm>

#include "screen/key_codes.h"
#include "screen/screen.h"

namespace {

constexpr int kCaptionFg = 15, kCaptionBg = 3;
constexpr int kTextFg = 15, kTextBg = 1;

using namespace keycode;

class MultiLineField {
 public:
  MultiLineField(int x1, int y1, int x2, int y2, const std::string& caption,
                 std::vector<std::string>& lines, int max_len)
      : x1_(x1),
        y1_(y1),
        width_(std::max(2, x2 - x1 + 1)),
        rows_(std::max(1, y2 - y1)),
        caption_(caption),
        lines_(lines),
        max_len_(std::clamp(max_len, 1, width_ - 1)) {
    for (std::string& line : lines_) {
      if (Len(line) > max_len_) line.resize(max_len_);
    }
  }

  int Edit(int finish_key) {
    if (lines_.empty()) lines_.emplace_back();
    for (;;) {
      Show();
      const int key = GetKey();
      const bool extended = LastKeyExtended();
      if (key == finish_key && extended == (finish_key > 127)) return key;
      if (key == kEsc && !extended) return key;
      // Any key but a typed character or the pointer on its way ends text going on.
      if (extended ? key < kPointerUp || key > kPointerRight : key < 32 || key > 255)
        going_on_line_ = -1;
      if (extended) {
        ExtendedKey(key);
      } else {
        OrdinaryKey(key);
      }
    }
  }

 private:
  static int Len(const std::string& s) { return static_cast<int>(s.size()); }
  int Count() const { return static_cast<int>(lines_.size()); }
  std::string& Line() { return lines_[line_]; }
  bool LastLineEmpty() const { return lines_.back().empty(); }

  void Show() {
    if (line_ < top_) top_ = line_;
    if (line_ >= top_ + rows_) top_ = line_ - rows_ + 1;
    const uint8_t caption_attr = MakeAttr(kCaptionFg, kCaptionBg);
    const uint8_t text_attr = MakeAttr(kTextFg, kTextBg);
    std::string caption = caption_.substr(0, width_);
    std::string top_row(width_, ' ');
    top_row.replace((width_ - Len(caption)) / 2, caption.size(), caption);
    WriteAttrAt(x1_, y1_, caption_attr, top_row);
    for (int r = 0; r < rows_; ++r) {
      std::string row(width_, ' ');
      if (top_ + r < Count()) row.replace(0, lines_[top_ + r].size(), lines_[top_ + r]);
      WriteAttrAt(x1_, y1_ + 1 + r, text_attr, row);
    }
    GotoXY(x1_ + col_, y1_ + 1 + line_ - top_);
    SetCursorShape(insert_ ? term::CursorShape::kHalfBlock : term::CursorShape::kUnderline);
  }

  void MoveTo(int line, int col) {
    line_ = std::clamp(line, 0, Count() - 1);
    col_ = std::clamp(col, 0, Len(Line()));
  }

  void ExtendedKey(int key) {
    switch (key) {
      case kUp:
        MoveTo(line_ - 1, col_);
        break;
      case kDown:
        MoveTo(line_ + 1, col_);
        break;
      case kLeft:
        if (col_ > 0) {
          --col_;
        } else if (line_ > 0) {
          MoveTo(line_ - 1, max_len_);
        }
        break;
      case kRight:
        if (col_ < Len(Line())) {
          ++col_;
        } else if (line_ + 1 < Count()) {
          MoveTo(line_ + 1, 0);
        }
        break;
      case kHome:
        col_ = 0;
        break;
      case kEnd:
        col_ = Len(Line());
        break;
      case kPgUp:
        top_ = std::max(0, top_ - rows_);
        MoveTo(line_ - rows_, col_);
        break;
      case kPgDn:
        top_ = std::max(0, std::min(top_ + rows_, Count() - rows_));
        MoveTo(line_ + rows_, col_);
        break;
      case kIns:
        insert_ = !insert_;
        break;
      case kDel:
        Delete();
        break;
      case kLeftButton:
        Click();
        break;
      case kRightButton:
        break;
      default:
        // Pointer movements are the mouse on its way to a click.
        if (key < kPointerUp || key > kPointerRight) ErrorClick();
    }
  }

  void OrdinaryKey(int key) {
    if (key == kEnter) {
      Split();
    } else if (key == kBackspace) {
      Backspace();
    } else if (key >= 32 && key <= 255) {
      Type(static_cast<char>(key));
    }
    // Other control characters do nothing.
  }

  // A left click on a text row puts the cursor there, after the line's end at the most.
  void Click() {
    int button = 0, col = 0, row = 0;
    MouseState(&button, &col, &row);
    if (row <= y1_ || row > y1_ + rows_ || col < x1_ || col >= x1_ + width_) return;
    const int line = top_ + row - y1_ - 1;
    if (line < Count()) MoveTo(line, col - x1_);
  }

  // Typing past the end of a full line goes on at the start of the next line, in front of its
  // text: in either mode that line keeps its text, so it needs room for it.
  void Type(char ch) {
    bool going_on = line_ == going_on_line_ && col_ == going_on_col_;
    if (col_ >= max_len_) {
      if (line_ + 1 >= Count()) return ErrorClick();
      if (Len(lines_[line_ + 1]) >= max_len_) return ErrorClick();
      MoveTo(line_ + 1, 0);
      going_on = true;
    }
    std::string& line = Line();
    if (!insert_ && !going_on && col_ < Len(line)) {
      line[col_] = ch;
    } else {
      if (Len(line) >= max_len_) return ErrorClick();
      line.insert(line.begin() + col_, ch);
    }
    ++col_;
    // What is typed on from here is pushed in too, until the cursor is moved.
    going_on_line_ = going_on ? line_ : -1;
    going_on_col_ = col_;
  }

  // Enter: the text after the cursor becomes a new line below; the last line must be free.
  void Split() {
    if (line_ + 1 >= Count() || !LastLineEmpty()) return ErrorClick();
    std::string rest = Line().substr(col_);
    Line().resize(col_);
    lines_.pop_back();
    lines_.insert(lines_.begin() + line_ + 1, rest);
    MoveTo(line_ + 1, 0);
  }

  // Joins line `at + 1` onto line `at` when both fit in one line.
  bool Join(int at) {
    if (at + 1 >= Count()) return false;
    if (Len(lines_[at]) + Len(lines_[at + 1]) > max_len_) return false;
    lines_[at] += lines_[at + 1];
    lines_.erase(lines_.begin() + at + 1);
    lines_.emplace_back();
    return true;
  }

  void Backspace() {
    if (col_ > 0) {
      Line().erase(--col_, 1);
    } else if (line_ > 0) {
      const int join_col = Len(lines_[line_ - 1]);
      if (!Join(line_ - 1)) return ErrorClick();
      MoveTo(line_ - 1, join_col);
    }
  }

  void Delete() {
    if (col_ < Len(Line())) {
      Line().erase(col_, 1);
    } else if (line_ + 1 < Count() && !Join(line_)) {
      ErrorClick();
    }
  }

  const int x1_, y1_, width_, rows_;
  const std::string caption_;
  std::vector<std::string>& lines_;
  const int max_len_;
  int line_ = 0, col_ = 0, top_ = 0;
  bool insert_ = false;
  // Where text that went on from a full line leaves the cursor (-1: nowhere).
  int going_on_line_ = -1, going_on_col_ = 0;
};

}  // namespace

int EditMultiLine(int x1, int y1, int x2, int y2, const std::string& caption,
                  std::vector<std::string>& lines, int max_len, int finish_key) {
  const term::CursorShape before = CursorShapeNow();
  // A click may place the cursor on any cell of the field.
  if (MousePresent()) MouseColumnRange(1, term::kCols);
  MultiLineField field(x1, y1, x2, y2, caption, lines, max_len);
  const int key = field.Edit(finish_key);
  SetCursorShape(before);
  return key;
}
