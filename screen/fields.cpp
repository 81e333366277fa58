// The field editor behind ReadLine, ReadYesNo and ReadNumber.
#include "screen/fields.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>

#include "screen/key_codes.h"
#include "screen/screen.h"

namespace {

constexpr uint8_t kFillChar = 250;
constexpr int kPromptFg = 15, kPromptBg = 0;

enum class Kind { kText, kDigits, kYesNo, kNumber };
enum class Ending { kAccepted, kLeft };

using namespace keycode;

bool KindAccepts(Kind kind, int ch, int pos) {
  switch (kind) {
    case Kind::kText:
      return ch >= 32 && ch <= 255;
    case Kind::kDigits:
      return ch >= '0' && ch <= '9';
    case Kind::kYesNo:
      return ch == 'Y' || ch == 'N';
    case Kind::kNumber:
      return (ch >= '0' && ch <= '9') || ((ch == '+' || ch == '-') && pos == 0);
  }
  return false;
}

class FieldEditor {
 public:
  FieldEditor(int col, int row, int width, uint8_t attr, Kind kind, std::string text)
      : col_(col),
        row_(row),
        width_(std::max(1, width)),
        attr_(attr),
        kind_(kind),
        text_(std::move(text)) {
    if (static_cast<int>(text_.size()) > width_) {
      text_.resize(width_);
      if (kind_ == Kind::kText || kind_ == Kind::kDigits) start_ = text_;
      if (start_ && col_ + width_ <= term::kCols) beside_ = CellAt(col_ + width_, row_);
    }
    pos_ = CursorAfterText();
  }

  // True while the field holds, unchanged, the start of a longer text.
  bool ShowsStartOnly() const { return start_ && text_ == *start_; }

  const std::string& text() const { return text_; }
  void SetText(const std::string& text) {
    text_ = text.substr(0, width_);
    pos_ = CursorAfterText();
  }

  // Edits until the field is accepted or left.
  Ending Edit() {
    drawn_.clear();  // the field is drawn whole once, then only where it changes
    for (;;) {
      Show();
      int key = GetKey();
      bool extended = LastKeyExtended();
      if (kind_ == Kind::kYesNo && !extended && key >= 'a' && key <= 'z') key -= 'a' - 'A';
      std::optional<Ending> end = extended ? ExtendedKey(key) : OrdinaryKey(key);
      if (end) {
        Show();
        return *end;
      }
    }
  }

 private:
  int Len() const { return static_cast<int>(text_.size()); }
  int CursorAfterText() const { return std::min(Len(), width_ - 1); }

  // Draws the cells that changed since the last Show of this edit: nothing else writes to
  // the field's cells while it is edited.
  void Show() {
    const bool whole = drawn_.size() != static_cast<size_t>(width_);
    drawn_.resize(width_);
    for (int i = 0; i < width_; ++i) {
      const char ch = i < Len() ? text_[i] : static_cast<char>(kFillChar);
      if (!whole && drawn_[i] == ch) continue;
      drawn_[i] = ch;
      PutCell(col_ + i, row_, {static_cast<uint8_t>(ch), attr_});
    }
    // The cell after the field marks that the text goes on, as long as it is unchanged.
    if (beside_) {
      const term::Cell mark{static_cast<uint8_t>(kCutMark), attr_};
      PutCell(col_ + width_, row_, ShowsStartOnly() ? mark : *beside_);
    }
    GotoXY(col_ + pos_, row_);
    SetCursorShape(insert_ ? term::CursorShape::kHalfBlock : term::CursorShape::kUnderline);
  }

  std::optional<Ending> ExtendedKey(int key) {
    switch (key) {
      case kRight:
      case kPointerRight:
        if (pos_ < Len() && pos_ < width_ - 1) ++pos_;
        break;
      case kLeft:
      case kPointerLeft:
        if (pos_ > 0) --pos_;
        break;
      case kHome:
        pos_ = 0;
        break;
      case kEnd:
        pos_ = CursorAfterText();
        break;
      case kIns:
        if (kind_ != Kind::kYesNo) insert_ = !insert_;
        break;
      case kDel:
        if (pos_ < Len()) text_.erase(pos_, 1);
        break;
      case kAltD:
        text_.clear();
        pos_ = 0;
        break;
      case kLeftButton:
        return Ending::kAccepted;
      case kRightButton:
        return Ending::kLeft;
      case kPointerUp:
      case kPointerDown:
        break;
      default:
        ErrorClick();
    }
    return std::nullopt;
  }

  std::optional<Ending> OrdinaryKey(int key) {
    if (key == kEnter) return Ending::kAccepted;
    if (key == kBackspace) {
      if (pos_ > 0) text_.erase(--pos_, 1);
      return std::nullopt;
    }
    if (key < 32 || key > 255) return std::nullopt;  // ESC and other control keys: nothing
    if (!KindAccepts(kind_, key, pos_)) {
      ErrorClick();
      return std::nullopt;
    }
    char ch = static_cast<char>(key);
    if (!insert_) {
      if (pos_ < Len()) {
        text_[pos_] = ch;
      } else {
        text_ += ch;
      }
    } else if (Len() < width_) {
      text_.insert(text_.begin() + pos_, ch);
    } else {
      return std::nullopt;  // a full field takes no more, without a click
    }
    if (pos_ < width_ - 1) ++pos_;
    if (kind_ == Kind::kYesNo) return Ending::kAccepted;
    return std::nullopt;
  }

  int col_, row_, width_;
  uint8_t attr_;
  Kind kind_;
  std::string text_;
  std::optional<std::string> start_;  // what the field showed of a longer text
  std::optional<term::Cell> beside_;  // the cell after the field, before the mark
  std::string drawn_;                 // the characters the field's cells were last given
  int pos_ = 0;
  bool insert_ = false;
};

// Runs `edit` with the cursor shape restored afterwards.
template <typename F>
auto KeepingCursorShape(F edit) {
  term::CursorShape before = CursorShapeNow();
  auto result = edit();
  SetCursorShape(before);
  return result;
}

// Draws the prompt (framed for style > 0) and returns the field's first column.
int DrawPrompt(int col, int row, const std::string& prompt, int width, int style) {
  int len = static_cast<int>(prompt.size());
  if (style > 0) {
    DrawBox(col, row - 1, col + len + width + 1, row + 1, kPromptFg, kPromptBg, style);
    ++col;
  }
  WriteAt(col, row, kPromptFg, kPromptBg, prompt);
  return col + len;
}

// Shows the number message until a key is pressed, then restores the row.
void ShowNumberMessage(int field_row, const std::string& message) {
  int row = field_row == term::kRows ? field_row - 1 : field_row + 1;
  term::Cell saved[term::kCols];
  for (int c = 1; c <= term::kCols; ++c) saved[c - 1] = CellAt(c, row);
  int fg = ColourDisplay() ? 12 : 15;
  ClearRow(row, fg, 0);
  WriteCenter(row, fg, 0, message);
  GetKey();
  for (int c = 1; c <= term::kCols; ++c) PutCell(c, row, saved[c - 1]);
}

// An optional sign, then digits: the value, or nothing when the text is no number.
std::optional<long> ParseNumber(const std::string& text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return std::nullopt;
  long value = 0;
  for (; i < text.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    value = std::min(value * 10 + (text[i] - '0'), 1000000L);  // far outside any range
  }
  return negative ? -value : value;
}

}  // namespace

namespace {

// A text or digits field: the text after acceptance, kept after the right button.
void ReadText(int col, int row, int width, uint8_t attr, Kind kind, std::string& text) {
  FieldEditor field(col, row, width, attr, kind, text);
  if (KeepingCursorShape([&] { return field.Edit(); }) != Ending::kAccepted) return;
  // A longer text the user left as it was is kept whole: cutting it would lose its end.
  if (!field.ShowsStartOnly()) text = field.text();
}

}  // namespace

void ReadLine(int col, int row, int width, int fg, int bg, std::string& text, int& escaped) {
  escaped = 0;
  ReadText(col, row, width, MakeAttr(fg, bg), Kind::kText, text);
}

void ReadDigits(int col, int row, int width, int fg, int bg, std::string& text) {
  ReadText(col, row, width, MakeAttr(fg, bg), Kind::kDigits, text);
}

void ReadYesNo(int col, int row, const std::string& prompt, int style, bool& answer) {
  int field_col = DrawPrompt(col, row, prompt, 1, style);
  FieldEditor field(field_col, row, 1, MakeAttr(kPromptFieldFg, kPromptFieldBg), Kind::kYesNo,
                    answer ? "Y" : "N");
  if (KeepingCursorShape([&] { return field.Edit(); }) == Ending::kAccepted) {
    answer = field.text() == "Y";
  }
}

void ReadNumber(int col, int row, int width, const std::string& prompt, int style, int16_t& number,
                int min, int max) {
  if (max == 0) max = 32767;
  if (min >= max) min = -32768;
  if (number < min || number > max) number = static_cast<int16_t>(min);
  int field_col = DrawPrompt(col, row, prompt, width, style);
  FieldEditor field(field_col, row, width, MakeAttr(kPromptFieldFg, kPromptFieldBg), Kind::kNumber,
                    std::to_string(number));
  std::string accepted = field.text();
  KeepingCursorShape([&] {
    for (;;) {
      if (field.Edit() == Ending::kAccepted) {
        accepted = field.text();
      } else {
        field.SetText(accepted);  // the right button goes back to the text last accepted
      }
      std::optional<long> value = ParseNumber(accepted);
      if (!value) {
        ShowNumberMessage(row, "Invalid number - press any key to resume");
      } else if (*value < min || *value > max) {
        ShowNumberMessage(row, "Error value must be in the range " + std::to_string(min) + " to " +
                                   std::to_string(max) + " - press any key to resume");
      } else {
        number = static_cast<int16_t>(*value);
        return 0;
      }
    }
  });
}
