/*
 * Shows a directory's entries in columns inside a window and runs the loop in which keys and mouse
 * move a highlight, tag entries and step into subdirectories. Init, ReadDirectory, Go and Done are
 * called in that order. The position is two numbers counted from 1: top_ is the entry in the first
 * slot and cur_ the highlighted slot, so the highlighted entry is top_ + cur_ - 1. Go gives each
 * event to the window, then to Handle, which tries the search, the selection, the tagging keys and
 * last the movement. Drawing relies on the sizes that Layout works out.
 */
#include "tagger/dir_tag_list.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dos/clock.h"
#include "platform/dos/dos.h"
#include "screen/screen.h"

namespace {

// A slot's worth of blanks, the widest a slot can be.
constexpr char kBlanks[term::kCols + 1] =
    "                                                                                ";

// The window as created.
constexpr int kWindowX1 = 10, kWindowY1 = 5, kWindowX2 = 71, kWindowY2 = 20;

bool NamesDirectory(const std::string& mask) {
  return mask.find_first_of(":\\/") != std::string::npos;
}

// The terminal is restored first, so that the message is printed on the normal screen and not on
// the list's.
[[noreturn]] void ListFatal(const char* text) {
  dos::RestoreTerminal();
  std::printf("totLIST error: %s\n", text);
  std::fflush(stdout);
  std::exit(0);
}

}  // namespace

ListLook ColourListLook() {
  return ListLook{};
}

ListLook MonochromeListLook() {
  ListLook look;
  // Only the look changes; the keys keep the defaults. With both markers on, a slot gives up two
  // more cells of its width, but the highlight shows by characters as well as by attribute.
  look.highlight_attr = 15;
  look.normal_attr = 112;
  look.directory_attr = 8;
  look.left_marker = 16;
  look.right_marker = 17;
  look.separator_attr = 112;
  look.details_attr = 112;
  return look;
}

void DirTagList::Init() {
  look_ = ColourDisplay() ? ColourListLook() : MonochromeListLook();
  window_ = std::make_unique<toolkit::ListWindow>(kWindowX1, kWindowY1, kWindowX2, kWindowY2);
  window_->SetLook(toolkit::WindowLook{look_.normal_attr, look_.highlight_attr});
  window_->SetKeys(look_.zoom_key, look_.move_key, look_.resize_key);
  entries_ = EntryList();
  // Tagging is switched back on here, so a caller that wants it off calls SetTagging after Init.
  tagging_ = true;
  top_ = 1;
  cur_ = 1;
  last_key_ = 0;
  read_ = false;
  list_directory_.clear();
}

// A mask with a path of its own, such as "C:\DOS\*.EXE", leaves the prefix empty, because the
// title joins prefix and mask and would otherwise name two directories. For a plain mask, "C:\DOS"
// becomes "C:\DOS\", while "C:\" stays as it is.
void DirTagList::SetListDirectory() {
  if (NamesDirectory(entries_.Mask())) {
    list_directory_.clear();
    return;
  }
  list_directory_ = dos::CurrentDir();
  if (list_directory_.empty() || (list_directory_.back() != ':' && list_directory_.back() != '\\'))
    list_directory_ += '\\';
}

void DirTagList::ReadDirectory(const std::string& mask, uint16_t attributes) {
  entries_.SetMask(mask);
  entries_.SetAttributes(attributes);
  // Comes after SetMask, since the prefix depends on the mask, and before the title, which uses
  // the prefix.
  SetListDirectory();
  SetTitle(list_directory_ + entries_.Mask());
  entries_.ReadEntries();
  read_ = true;
  top_ = 1;
  cur_ = 1;
}

void DirTagList::SetTitle(const std::string& title) {
  if (window_) window_->SetTitle(title);
}

std::string DirTagList::CurrentPath() const {
  if (EntryCount() == 0) return list_directory_;
  // The highlight is held to the last entry, so the number asked for is never beyond the list.
  return list_directory_ + entries_.EntryName(std::min(Current(), EntryCount()));
}

void DirTagList::Done() {
  if (window_) window_->Remove();
  window_.reset();
  entries_ = EntryList();
  // Go refuses to run again until Init and ReadDirectory have been called anew.
  read_ = false;
}

// ---- Layout and drawing -------------------------------------------------------------------

void DirTagList::Layout() {
  const int inner_width = window_->InnerWidth();
  // A ColumnWidth below 5 means one column of the full inner width.
  int w = column_width_ < 5 ? inner_width : std::min(column_width_, inner_width);
  w = std::max(w, 1);
  // With an inner width of 62 and columns of 15, four full columns leave 2 cells: columns_ becomes
  // 5 and last_width_ 2. With a width of 60 nothing is left, columns_ stays 4 and last_width_ is
  // 15.
  columns_ = inner_width / w;
  last_width_ = inner_width - columns_ * w;
  if (last_width_ == 0) {
    last_width_ = w;
  } else {
    ++columns_;
  }
  // A narrow last column is drawn, but VisibleColumns leaves it out, so the highlight and clicks
  // keep to the full columns.
  last_full_ = columns_ == 1 || last_width_ == w;
  width_ = w;
  // The details line costs two rows, one for the separator and one for the text; at least one row
  // always remains, because slots are divided by rows_.
  rows_ = std::max(1, window_->InnerHeight() - (details_line_ ? 2 : 0));
  // After the window shrinks, the highlighted slot may be gone; the highlight then falls back to
  // the page's first entry, with top_ unchanged.
  if (cur_ < 1 || cur_ > VisibleSlots()) cur_ = 1;
}

void DirTagList::DrawSeparator() {
  if (!details_line_) return;
  WriteAttrAt(window_->InnerLeft(), window_->InnerTop() + rows_, look_.separator_attr,
              std::string(window_->InnerWidth(), '\xC4'));
}

void DirTagList::DrawPage() {
  for (int s = 1; s <= columns_ * rows_; ++s)
    if (s != cur_) DrawSlot(s);
  // The highlighted slot comes last because drawing it also places the cursor and fills the
  // details line.
  DrawSlot(cur_);
}

void DirTagList::DrawSlot(int slot) {
  // Slots run down each column before going on to the next. With 12 rows, slot 14 is the second
  // row of the second column, and with top_ at 25 it shows entry 38.
  const int column = (slot - 1) / rows_;
  const int x = window_->InnerLeft() + column * width_;
  const int y = window_->InnerTop() + (slot - 1) % rows_;
  const bool narrow = column == columns_ - 1 && !last_full_;
  const int width = narrow ? last_width_ : width_;
  const int32_t i = top_ + slot - 1;
  // The slot's cells; what runs past its width is not shown.
  char cells[2 * term::kCols + 8];
  int n = 0;
  if (i > EntryCount()) {
    // A slot past the last entry is still written, to wipe what an earlier page left there.
    WriteAttrAt(x, y, look_.normal_attr, std::string_view(kBlanks, width));
    return;
  }
  const bool has_left = look_.left_marker != 0;
  const bool has_right = look_.right_marker != 0;
  const bool highlighted = slot == cur_;
  // The mark takes two cells, itself and a blank. In a column of 15 without markers the name has
  // 13 cells, one of them kept blank.
  const int prefix = (has_left ? 1 : 0) + (tagging_ ? 2 : 0) + (has_right && !narrow ? 1 : 0);
  const int text_width = width - prefix;
  if (has_left) cells[n++] = highlighted ? static_cast<char>(look_.left_marker) : ' ';
  if (tagging_) {
    cells[n++] = static_cast<char>(entries_.IsTagged(i) ? look_.tagged_mark : look_.untagged_mark);
    cells[n++] = ' ';
  }
  if (text_width > 0) {
    const std::string_view name = entries_.NameView(i);
    // A name too long for a full column keeps a blank, or the right marker, before the next
    // column: its first characters and "»".
    const int room = narrow ? text_width : text_width - (has_right ? 0 : 1);
    // With 12 cells of room, a 12-character name fits whole, while one of 14 shows its first 11
    // characters and the cut mark. A narrow column adds no mark: the name simply stops at the
    // edge.
    const bool cut = !narrow && room > 0 && static_cast<int>(name.size()) > room;
    const int length = cut ? room : static_cast<int>(name.size());
    // Holding the copy to the slot's width keeps a long name inside the buffer, which has room for
    // the prefix besides.
    const int copied = std::min(cut ? room - 1 : length, width);
    std::memcpy(cells + n, name.data(), static_cast<size_t>(copied));
    n += copied;
    if (cut) cells[n++] = kCutMark;
    if (length < text_width) {
      std::memset(cells + n, ' ', static_cast<size_t>(text_width - length));
      n += text_width - length;
    }
  }
  if (has_right && (highlighted || !narrow))
    cells[n++] = highlighted ? static_cast<char>(look_.right_marker) : ' ';
  if (n < width) {
    std::memset(cells + n, ' ', static_cast<size_t>(width - n));
    n = width;
  }
  uint8_t attr = look_.normal_attr;
  if (highlighted) {
    attr = look_.highlight_attr;
  } else if (colour_directories_ && (entries_.At(i).status & kDirectoryStatus)) {
    attr = look_.directory_attr;
  }
  WriteAttrAt(x, y, attr, std::string_view(cells, static_cast<size_t>(width)));
  // Every redraw of the current slot thus also updates the cursor and the details line. In an
  // empty list the function has returned above, so no details are asked for an entry that does not
  // exist.
  if (highlighted) {
    GotoXY(x, y);
    DrawDetails();
  }
}

void DirTagList::DrawDetails() {
  if (!details_line_) return;
  const int inner_width = window_->InnerWidth();
  std::string text = entries_.FormatEntry(Current(), inner_width);
  // The text must fit before it is centred, or the copy below would run past the line. With 60
  // cells, a text of 41 starts after 9 blanks; the blanks on both sides wipe the previous entry's
  // details.
  if (static_cast<int>(text.size()) > inner_width) text.resize(inner_width);
  char line[term::kCols];
  std::memset(line, ' ', static_cast<size_t>(inner_width));
  std::memcpy(line + (inner_width - text.size()) / 2, text.data(), text.size());
  WriteAttrAt(window_->InnerLeft(), window_->InnerTop() + rows_ + 1, look_.details_attr,
              std::string_view(line, static_cast<size_t>(inner_width)));
}

// The reverse of the slot arithmetic in DrawSlot. With 12 rows and columns of 15, a click 31 cells
// right and 4 rows down gives column 2 and slot 2 * 12 + 4 + 1 = 29.
int DirTagList::SlotAt(int col, int row) const {
  const int dx = col - window_->InnerLeft();
  const int dy = row - window_->InnerTop();
  if (dx < 0 || dy < 0 || dy >= rows_ || dx >= window_->InnerWidth()) return 0;
  const int column = dx / width_;
  if (column >= VisibleColumns()) return 0;  // the narrow last column takes no clicks
  return column * rows_ + dy + 1;
}

// ---- Movement -----------------------------------------------------------------------------

void DirTagList::MoveTo(int32_t top, int cur) {
  // A page change redraws everything, so both numbers are set before drawing. When neither number
  // changes, nothing is drawn.
  if (top != top_) {
    top_ = top;
    cur_ = cur;
    DrawPage();
  } else if (cur != cur_) {
    const int old = cur_;
    // cur_ changes before the old slot is drawn, because DrawSlot highlights whichever slot equals
    // cur_.
    cur_ = cur;
    DrawSlot(old);
    DrawSlot(cur_);
  }
}

void DirTagList::Down() {
  if (Current() >= EntryCount()) return;
  if (cur_ < VisibleSlots()) {
    MoveTo(top_, cur_ + 1);
  } else {
    // From the last visible slot the page scrolls by one entry, not by a column, and the highlight
    // stays where it is.
    MoveTo(top_ + 1, cur_);
  }
}

void DirTagList::Up() {
  if (cur_ > 1) {
    MoveTo(top_, cur_ - 1);
  } else if (top_ > 1) {
    MoveTo(top_ - 1, cur_);
  }
}

void DirTagList::Left() {
  if (SingleColumn()) return Up();
  if (cur_ > rows_) {
    MoveTo(top_, cur_ - rows_);
  } else if (top_ > rows_) {
    // From the first column the page goes back by one column of entries with the highlight in the
    // same slot. If less than a column lies before the page, the list goes to its first entry.
    MoveTo(top_ - rows_, cur_);
  } else {
    MoveTo(1, 1);
  }
}

void DirTagList::Right() {
  if (SingleColumn()) return Down();
  const int32_t count = EntryCount();
  // One column on stays on the page from every row of the columns before the last visible
  // one (the bottom row too); so does the last entry when the page shows it.
  if (cur_ + rows_ <= VisibleSlots() || top_ + VisibleSlots() - 1 >= count) {
    // Where the next column is shorter, the last entry is taken: with 12 rows, 20 entries and slot
    // 10 on the first page, slot 22 is empty and the highlight goes to 20.
    MoveTo(top_, static_cast<int>(std::min<int64_t>(cur_ + rows_, count - top_ + 1)));
  } else {
    // The page moves on by one column and the slot is kept if an entry lies there. With 12 rows,
    // 48 visible slots and 50 entries, slot 40 on the first page leads to top 13; entry 52 does
    // not exist, so the slot becomes 38.
    const int32_t top = top_ + rows_;
    int cur = cur_;
    if (top + cur - 1 > count) cur = static_cast<int>(count - top + 1);
    MoveTo(top, cur);
  }
}

// Goes to the first page but keeps the row: with 12 rows, slot 29 becomes 17 and then 5, so entry
// 5 is highlighted. Ctrl-PgUp is the way to entry 1.
void DirTagList::Home() {
  int cur = cur_;
  while (cur - rows_ > 0) cur -= rows_;
  MoveTo(1, cur);
}

void DirTagList::End() {
  const int32_t count = EntryCount();
  int cur = cur_;
  // To the last visible column, same row (the bottom row too).
  while (cur <= (VisibleColumns() - 1) * rows_) cur += rows_;
  // The page advances by whole columns. With 12 rows, 48 visible slots, 100 entries and slot 5 on
  // the first page, the first loop stops at top 49, which shows up to entry 96; the second steps
  // to 61, and entry 100 lands in slot 40.
  int32_t top = top_;
  while (top + VisibleSlots() < count && top + cur - 1 + rows_ <= count) top += rows_;
  // Where that page stops short of the last entry, it steps on by columns until it shows it.
  while (top + VisibleSlots() - 1 < count) top += rows_;
  MoveTo(top, static_cast<int>(count - top + 1));
}

void DirTagList::LastEntry() {
  const int32_t count = EntryCount();
  if (top_ + VisibleSlots() - 1 >= count) {
    MoveTo(top_, count - top_ + 1);
  } else {
    // Unlike End, this puts the last entry alone at the top of the page when the current page does
    // not show it.
    MoveTo(count, 1);
  }
}

void DirTagList::Jump(int place, int length) {
  if (length < 1) return;
  if (place <= 1) return MoveTo(1, 1);
  if (place >= length) return LastEntry();
  const int32_t count = EntryCount();
  // The place on the bar is scaled to an entry: place 5 of 20 among 200 entries gives entry 50.
  // The product is taken in 64 bits, as it can exceed 32 before the division.
  const int32_t n = std::max<int32_t>(1, static_cast<int32_t>(int64_t{count} * place / length));
  if (count < VisibleSlots() && n >= top_) {
    MoveTo(top_, n - top_ + 1);
  } else {
    MoveTo(n, 1);
  }
}

void DirTagList::ShowEntry(int32_t entry) {
  // Right and Left move the page by a column of entries, by one entry in a single column.
  const int32_t step = SingleColumn() ? 1 : rows_;
  int32_t top = top_;
  if (entry < top) {
    // The distance is rounded up to whole steps. With a step of 12 and top 25, entry 10 is 15
    // back, so the page goes back 24 to top 1. Forward from top 1 with 48 slots, entry 60 is 12
    // beyond and gives top 13.
    const int32_t back = (top - entry + step - 1) / step * step;
    top = top - back >= 1 ? top - back : 1;
  } else if (entry > top + VisibleSlots() - 1) {
    top += (entry - (top + VisibleSlots() - 1) + step - 1) / step * step;
  }
  MoveTo(top, static_cast<int>(entry - top + 1));
}

bool DirTagList::Search(int code) {
  int32_t entry = 0;
  switch (search_.Key(code, dos::GetClock().MonotonicMs(), entries_, &entry)) {
    case NameSearch::kNotSearch:
      return false;
    case NameSearch::kGoTo:
      ShowEntry(entry);
      break;
    case NameSearch::kNoMatch:
      ErrorClick();
      break;
    case NameSearch::kEmptied:
      break;
  }
  // A key taken by the search comes between two clicks, so the earlier press no longer counts
  // towards a double click.
  press_ = Press{};
  return true;
}

// The highlight moves on after each toggle, so pressing the key repeatedly treats a run of
// entries; on the last entry it stays.
void DirTagList::ToggleCurrent() {
  entries_.ToggleTag(Current());
  if (Current() >= EntryCount()) {
    DrawSlot(cur_);
  } else {
    DrawSlot(cur_);  // the new mark, before the highlight leaves it
    Down();
  }
}

// ---- The directory step -------------------------------------------------------------------

bool DirTagList::EnterDirectory(int32_t entry) {
  const std::string before = dos::CurrentDir();
  if (dos::ChangeDir(entries_.EntryName(entry)) != dos::kOk) return false;
  // The new directory is read into a separate list, so a failure leaves the shown entries and the
  // position untouched.
  EntryList fresh = entries_.EmptyLike();
  if (fresh.ReadEntries() != dos::kOk) {
    // A directory that cannot be read counts as one that cannot be entered.
    dos::ChangeDir(before);
    return false;
  }
  // Nothing after this point can turn the step back. The prefix is taken from the current
  // directory, which has already changed, and Layout runs before the page is drawn.
  entries_ = std::move(fresh);
  top_ = 1;
  cur_ = 1;
  SetListDirectory();
  window_->SetTitle(list_directory_ + entries_.Mask());
  window_->DrawFrame();
  Layout();
  DrawPage();
  return true;
}

// ---- The key loop -------------------------------------------------------------------------

void DirTagList::Go() {
  // Entering directories changes the program's current directory; it is put back when the loop
  // ends, whichever way it ends.
  const std::string remembered = dos::CurrentDir();
  if (!read_ || !window_) ListFatal("A list Must be assigned before calling SHOW or GO");
  // The cursor as it was before the list put it on the highlight.
  const bool colour = ColourDisplay();
  const int saved_x = WhereX(), saved_y = WhereY();
  const term::CursorShape saved_shape = CursorShapeNow();
  if (!window_->Shown()) {
    window_->Show();
    Layout();
    DrawSeparator();
    DrawPage();
  }
  if (MousePresent()) MouseShow();
  DrawSlot(cur_);
  press_ = Press{};

  for (;;) {
    // Set before each wait, so the bars follow whatever the last event did to the highlight or the
    // list.
    window_->SetScrollBars(Current(), EntryCount());
    toolkit::Event e;
    if (!events_.Next(&e)) {
      last_key_ = look_.escape_key;  // the terminal went away: leave without saving
      break;
    }
    // The window gets the event's address, so Handle sees the event as the window leaves it.
    window_->Handle(events_, &e);
    if (Handle(e)) break;
  }

  if (MousePresent()) MouseHide();
  if (colour) {
    GotoXY(saved_x, saved_y);
    SetCursorShape(saved_shape);
  }
  dos::ChangeDir(remembered);
}

bool DirTagList::Handle(const toolkit::Event& e) {
  using namespace toolkit;
  const int code = e.code;
  // The search sees every code first. Space is not a search key, so it ends a search and still
  // reaches the tagging below.
  if (Search(code)) return false;
  if (code == kEnter || code == kLeftClick || code == kDoubleClick) return Select(e);
  // Only a release or a drag may stand between the two presses of a double click.
  if (code != 0 && code != kLeftRelease && code != kLeftDrag) press_ = Press{};
  if (code == look_.finish_key || code == look_.escape_key || code == kCloseBox) {
    last_key_ = code;
    return true;
  }
  if (tagging_ && code == look_.toggle_key) {
    ToggleCurrent();
  } else if (tagging_ && (code == look_.tag_all_key || code == look_.untag_all_key)) {
    entries_.TagAll(code == look_.tag_all_key);
    DrawPage();
  } else if (code == kWindowMoved) {
    Layout();
    DrawSlot(cur_);
  } else if (code == kWindowResized) {
    // Layout comes first: the separator's row and the page's slots follow from the new size.
    Layout();
    DrawSeparator();
    DrawPage();
  } else {
    Move(e);
  }
  return false;
}

int32_t DirTagList::ClickedEntry(const toolkit::Event& e) const {
  const int slot = SlotAt(e.col, e.row);
  return slot != 0 && top_ + slot - 1 <= EntryCount() ? top_ + slot - 1 : 0;
}

bool DirTagList::Select(const toolkit::Event& e) {
  const bool enter = e.code == toolkit::kEnter;
  const bool twice = e.code == toolkit::kDoubleClick;
  const int32_t target = enter ? Current() : ClickedEntry(e);
  const Press first = press_;
  // Forgotten on every path; only a single click that enters a directory or toggles an entry
  // records a new press below.
  press_ = Press{};
  // A double click's first press has already entered the directory or toggled the entry.
  if (twice && (first.entered || (first.toggled != 0 && first.toggled == target))) {
    last_key_ = e.code;
    return true;
  }
  if (target == 0) return false;
  if (!twice) {
    if (enter_directories_ && (entries_.At(target).attr & dos::kDirectory)) {
      if (EnterDirectory(target)) {
        press_.entered = !enter;
        return false;
      }
    } else if (enter || !tagging_) {
      // Enter, or a click with tagging off, ends the list with LastKey 0, apart from the finish
      // and escape keys.
      last_key_ = 0;
      return true;
    }
    if (enter) {  // a directory that could not be entered
      if (tagging_) ToggleCurrent();
      return false;
    }
  }
  // A clicked entry is on the page already, so only the slot changes. A directory that a click
  // could not enter arrives here too and is toggled like a file.
  MoveTo(top_, static_cast<int>(target - top_ + 1));
  if (tagging_) {
    entries_.ToggleTag(target);
    DrawSlot(cur_);
    if (!twice) press_.toggled = target;
  }
  if (twice) {
    last_key_ = e.code;
    return true;
  }
  return false;
}

void DirTagList::Move(const toolkit::Event& e) {
  using namespace toolkit;
  switch (e.code) {
    case kUp:
    case kVBarUp:
    case kPointerUp:
      return Up();
    case kDown:
    case kVBarDown:
    case kPointerDown:
      return Down();
    case kLeft:
    case kHBarLeft:
    case kPointerLeft:
      return Left();
    case kRight:
    case kHBarRight:
    case kPointerRight:
      return Right();
    case kPgDn:
      if (!SingleColumn()) return Right();
      // In a single column the page advances by its rows and highlights its first entry: with 12
      // rows and 30 entries, top goes 1, 13, 25 and stays there. PgUp keeps the slot instead and
      // stops at top 1.
      if (top_ + rows_ - 1 < EntryCount()) MoveTo(top_ + rows_, 1);
      return;
    case kPgUp:
      if (!SingleColumn()) return Left();
      if (top_ > 1) MoveTo(std::max<int32_t>(1, top_ - rows_), cur_);
      return;
    case kHome:
      return Home();
    case kEnd:
      return End();
    case kCtrlPgUp:
      return MoveTo(1, 1);
    case kCtrlPgDn:
      return LastEntry();
    case kVBarJump:
    case kHBarJump:
      return Jump(e.place, e.length);
    default:
      return;
  }
}
