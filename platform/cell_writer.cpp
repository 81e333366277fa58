#include "platform/cell_writer.h"

#include <algorithm>
#include <utility>

namespace term {

namespace {

// Cells sent again in place of a move: only this many, or the search costs more than it saves.
constexpr int kMaxGap = 8;

// A blank shows its background only; underline and reverse show on it too.
bool IsBlank(const ShownCell& c) {
  return c.ch == ' ' && !c.style.underline && !c.style.reverse;
}

// Two blanks that differ in their foreground only look the same.
bool BlanksAlike(const ShownCell& a, const ShownCell& b) {
  if (!IsBlank(a) || !IsBlank(b)) return false;
  CellStyle x = a.style;
  x.fg = b.style.fg;
  return x == b.style;
}

// Whether the two cells look the same: a blank's foreground does not show.
inline bool LooksSame(const ShownCell& a, const ShownCell& b) {
  return a == b || BlanksAlike(a, b);
}

// The move capabilities Formatted keeps, and how many values each takes.
enum MoveKind { kCup, kHpa, kVpa, kCuf, kCub };
constexpr int kFormattedCount[] = {kRows * kCols, kCols, kRows, kCols, kCols};

}  // namespace

CellWriter::CellWriter() : CellWriter(CellCaps{}) {}

CellWriter::CellWriter(CellCaps caps)
    : caps_(std::move(caps)),
      wanted_(kCols * kRows),
      shown_(kCols * kRows),
      shown_known_(kCols * kRows, false) {
  MakeLooks();
  Forget(false);
}

void CellWriter::SetCaps(CellCaps caps) {
  caps_ = std::move(caps);
  MakeLooks();
  for (auto& known : formatted_known_) known.clear();
  style_changes_.clear();
  Forget(false);
}

void CellWriter::MakeLooks() {
  for (int attr = 0; attr < 256; ++attr) {
    const ShownCell c = ShownCellOf('A', static_cast<uint8_t>(attr), caps_.depth);
    looks_[attr] = Look{c.style, c.ch != 'A'};
  }
}

// ShownCellOf, from the looks made once.
ShownCell CellWriter::Wanted(Cell cell) const {
  const Look& look = looks_[cell.attr];
  if (look.invisible) return ShownCell{};
  return ShownCell{cell.ch == 0 ? uint8_t{' '} : cell.ch, look.style};
}

CellWriter::Move& CellWriter::Move::Then(const std::string& s) {
  parts[count++] = &s;
  size += s.size();
  return *this;
}

// Formatting a capability (terminfo's parameter language) costs far more than the cell it
// moves to, and a screen update asks for the same few moves again and again.
const std::string& CellWriter::Formatted(int which, int n, int n2) const {
  const MoveCaps& m = caps_.move;
  auto make = [&] {
    switch (which) {
      case kCup:
        return m.cup(n, n2);
      case kHpa:
        return m.hpa(n);
      case kVpa:
        return m.vpa(n);
      case kCuf:
        return m.cuf(n);
      default:
        return m.cub(n);
    }
  };
  const bool in_range = which == kCup ? n >= 0 && n < kRows && n2 >= 0 && n2 < kCols
                                      : n >= 0 && n < kFormattedCount[which];
  if (!in_range) {
    static std::string once;
    once = make();
    return once;
  }
  const size_t slot = size_t(which == kCup ? n * kCols + n2 : n);
  std::vector<std::string>& kept = formatted_[which];
  std::vector<bool>& known = formatted_known_[which];
  if (known.empty()) {
    known.assign(size_t(kFormattedCount[which]), false);
    kept.assign(size_t(kFormattedCount[which]), std::string());
  }
  if (!known[slot]) {
    kept[slot] = make();
    known[slot] = true;
  }
  return kept[slot];
}

void CellWriter::Put(int col, int row, Cell cell) {
  if (col < 1 || col > kCols || row < 1 || row > kRows) return;
  Cell& c = wanted_[(row - 1) * kCols + (col - 1)];
  if (c == cell) return;
  c = cell;
  changed_lo_[row - 1] = std::min(changed_lo_[row - 1], col);
  changed_hi_[row - 1] = std::max(changed_hi_[row - 1], col);
}

void CellWriter::Forget(bool cleared) {
  std::fill(std::begin(changed_lo_), std::end(changed_lo_), 1);
  std::fill(std::begin(changed_hi_), std::end(changed_hi_), kCols);
  std::fill(shown_.begin(), shown_.end(), ShownCell{});
  std::fill(shown_known_.begin(), shown_known_.end(), cleared ? 1 : 0);
  style_.reset();
  at_col_ = cleared ? 1 : 0;
  at_row_ = cleared ? 1 : 0;
}

// The shortest relative move from a known place; false when there is none. The first of the
// shortest ways offered is taken.
bool CellWriter::MoveFrom(int from_col, int from_row, int col, int row, Move* best) const {
  if (col == from_col && row == from_row) {
    *best = Move{};
    return true;
  }
  const MoveCaps& m = caps_.move;
  bool found = false;
  auto offer = [&](const Move& way) {
    if (way.size > 0 && (!found || way.size < best->size)) {
      *best = way;
      found = true;
    }
  };
  auto one = [&](const std::string& s) { offer(Move{}.Then(s)); };
  if (row == from_row) {
    if (col == 1) one(m.cr);
    if (m.hpa) one(Formatted(kHpa, col - 1));
    if (col == from_col + 1) one(m.cuf1);
    if (col == from_col - 1) one(m.cub1);
    if (col > from_col && m.cuf) one(Formatted(kCuf, col - from_col));
    if (col < from_col && m.cub) one(Formatted(kCub, from_col - col));
    return found;
  }
  // One row down to its first column: the line end, whatever the terminal's output mode
  // makes of a line feed.
  if (col == 1 && row == from_row + 1 && !m.cud1.empty())
    offer(from_col == 1 ? Move{}.Then(m.cud1) : Move{}.Then(m.cr).Then(m.cud1));
  if (m.vpa) {
    const std::string& vpa = Formatted(kVpa, row - 1);
    if (col == from_col) one(vpa);
    if (col == 1) offer(Move{}.Then(m.cr).Then(vpa));
  }
  return found;
}

bool CellWriter::BestMove(int col, int row, Move* best) const {
  *best = Move{};
  if (col == at_col_ && row == at_row_) return true;
  const MoveCaps& m = caps_.move;
  bool found = false;
  auto offer = [&](const Move& way) {
    if (way.size > 0 && (!found || way.size < best->size)) {
      *best = way;
      found = true;
    }
  };
  if (m.cup) offer(Move{}.Then(Formatted(kCup, row - 1, col - 1)));
  if (col == 1 && row == 1) offer(Move{}.Then(m.home));
  if (at_row_ != 0) {
    // After the last column only the row is known: a carriage return finds the column.
    const int from_col = at_col_ != 0 ? at_col_ : 1;
    Move rel;
    if (MoveFrom(from_col, at_row_, col, row, &rel)) {
      Move way;
      if (at_col_ == 0) way.Then(m.cr);
      for (int k = 0; k < rel.count; ++k) way.Then(*rel.parts[k]);
      offer(way);
    }
  }
  return found;
}

std::string CellWriter::MoveTo(int col, int row) const {
  Move move;
  std::string out;
  if (BestMove(col, row, &move))
    for (int k = 0; k < move.count; ++k) out += *move.parts[k];
  return out;
}

// The cells from the cursor up to (col, row) of the same row when sending them again is
// cheaper than a move and leaves them as they are: empty otherwise.
// Whether cell i shows `want` already: the cell under the cursor must match whole, since
// terminals draw the cursor in its colour as DOS does; elsewhere a blank's foreground does
// not show.
bool CellWriter::Shows(int i, const ShownCell& want) const {
  if (!shown_known_[i]) return false;
  const ShownCell& now = shown_[i];
  return now == want || (i != exact_ && BlanksAlike(now, want));
}

// The cells from the cursor up to (col, row) of the same row when sending them again is
// cheaper than a move and leaves them as they are: empty otherwise.
std::string CellWriter::Gap(int col, int row) const {
  if (at_row_ != row || at_col_ <= 0 || at_col_ >= col || col - at_col_ > kMaxGap) return {};
  if (!style_) return {};
  std::string bytes;
  for (int c = at_col_; c < col; ++c) {
    const int i = (row - 1) * kCols + (c - 1);
    if (!Shows(i, ShownCell{shown_[i].ch, *style_})) return {};
    bytes += caps_.glyph[shown_[i].ch];
  }
  return bytes;
}

// Sends cell i as `c`; `next`: the next cell this Draw sends on the row, if any.
void CellWriter::DrawCell(std::string& out, int col, int row, const ShownCell& c,
                          const ShownCell* next) {
  const int i = (row - 1) * kCols + (col - 1);
  const bool last = col == kCols && row == kRows;
  if (last && !caps_.last_cell_ok) return;
  Move move;
  if ((col != at_col_ || row != at_row_) && BestMove(col, row, &move) && move.size > 0) {
    const std::string gap = Gap(col, row);
    if (!gap.empty() && gap.size() <= move.size) {
      for (int g = i - (col - at_col_); g < i; ++g) shown_[g].style = *style_;
      out += gap;
    } else {
      for (int k = 0; k < move.count; ++k) out += *move.parts[k];
    }
  }
  // A blank shows only its background: it keeps the terminal's foreground, or takes the
  // next cell's so that one change serves both.
  CellStyle style = c.style;
  if (IsBlank(c) && i != exact_) {
    if (style_ && (*style_ == c.style || BlanksAlike(ShownCell{' ', *style_}, c)))
      style = *style_;
    else if (next != nullptr && LooksSame(ShownCell{' ', next->style}, c))
      style = next->style;
  }
  if (!style_ || !(*style_ == style)) ChangeStyleTo(out, style);
  if (last) out += caps_.last_cell_before;
  const std::string& glyph = caps_.glyph[c.ch];
  if (glyph.size() == 1)
    out.push_back(glyph[0]);
  else
    out += glyph;
  if (last) out += caps_.last_cell_after;
  shown_[i] = ShownCell{c.ch, style};
  shown_known_[i] = 1;
  if (col < kCols) {
    at_col_ = col + 1;
    at_row_ = row;
  } else {
    // Past the last column: held back or wrapped, as the terminal does it.
    at_col_ = 0;
    at_row_ = caps_.last_column_keeps_row ? row : 0;
  }
}

void CellWriter::ChangeStyleTo(std::string& out, const CellStyle& to) {
  if (style_ && *style_ == to) return;
  for (const StyleChange& c : style_changes_) {
    if (c.from == style_ && c.to == to) {
      out += c.bytes;
      style_ = to;
      return;
    }
  }
  // Only this many are kept: more would be a screen of styles that are not seen again.
  constexpr size_t kKept = 64;
  if (style_changes_.size() >= kKept) style_changes_.clear();
  StyleChange change{style_, to, {}};
  change.bytes = ChangeStyle(caps_.style, style_, to);
  out += change.bytes;
  style_changes_.push_back(std::move(change));
}

void CellWriter::Draw(std::string& out, int cursor_col, int cursor_row) {
  const bool cursor =
      cursor_col >= 1 && cursor_col <= kCols && cursor_row >= 1 && cursor_row <= kRows;
  exact_ = cursor ? (cursor_row - 1) * kCols + (cursor_col - 1) : -1;
  if (cursor) {
    // The cell the cursor comes to is looked at even when nothing was put there.
    changed_lo_[cursor_row - 1] = std::min(changed_lo_[cursor_row - 1], cursor_col);
    changed_hi_[cursor_row - 1] = std::max(changed_hi_[cursor_row - 1], cursor_col);
  }
  for (int row = 1; row <= kRows; ++row) {
    if (row != cursor_row) DrawRow(out, row);
  }
  if (cursor) DrawRow(out, cursor_row);
}

void CellWriter::DrawRow(std::string& out, int row) {
  const int lo = changed_lo_[row - 1], hi = changed_hi_[row - 1];
  changed_lo_[row - 1] = kCols + 1;
  changed_hi_[row - 1] = 0;
  if (lo > hi) return;
  // The cells of the span that differ from what the terminal shows.
  ShownCell* want = row_want_;
  bool* send = row_send_;
  for (int col = lo; col <= hi; ++col) {
    const int i = (row - 1) * kCols + (col - 1);
    want[col - 1] = Wanted(wanted_[i]);
    send[col - 1] = !Shows(i, want[col - 1]);
  }
  const ShownCell* next = nullptr;  // the next non-blank cell sent after this one
  const ShownCell** next_of = row_next_;
  for (int col = hi; col >= lo; --col) {
    next_of[col - 1] = next;
    if (send[col - 1] && !IsBlank(want[col - 1])) next = &want[col - 1];
  }
  for (int col = lo; col <= hi; ++col) {
    if (!send[col - 1]) continue;
    const ShownCell& c = want[col - 1];
    const int i = (row - 1) * kCols + (col - 1);
    // Most cells: the cursor is on the cell already and the terminal's attributes serve it, so
    // only its glyph goes out (what DrawCell would do, without its weighing).
    if (col == at_col_ && row == at_row_ && col < kCols && style_ &&
        (*style_ == c.style ||
         (i != exact_ && IsBlank(c) && BlanksAlike(ShownCell{' ', *style_}, c)))) {
      const std::string& glyph = caps_.glyph[c.ch];
      if (glyph.size() == 1)
        out.push_back(glyph[0]);
      else
        out += glyph;
      shown_[i] = ShownCell{c.ch, *style_};
      shown_known_[i] = 1;
      at_col_ = col + 1;
      continue;
    }
    DrawCell(out, col, row, c, next_of[col - 1]);
  }
}

void CellWriter::MoveCursor(int col, int row, std::string& out) {
  out += MoveTo(col, row);
  at_col_ = col;
  at_row_ = row;
}

}  // namespace term
