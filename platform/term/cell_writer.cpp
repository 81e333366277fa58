#include "platform/term/cell_writer.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace term {

namespace {

// Cells sent again in place of a move: only this many, or the search costs more than it saves.
constexpr int kMaxGap = 8;

// The move capabilities Formatted keeps, and how many values each takes.
enum MoveKind { kCup, kHpa, kVpa, kCuf, kCub };
constexpr int kFormattedCount[] = {kRows * kCols, kCols, kRows, kCols, kCols};

}  // namespace

CellWriter::CellWriter() : CellWriter(CellCaps{}) {}

CellWriter::CellWriter(CellCaps caps)
    : caps_(std::move(caps)), wanted_(kCols * kRows), shown_(kCols * kRows, kUnknown) {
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
  for (int ch = 0; ch < 256; ++ch) {
    const std::string& bytes = caps_.glyph[ch];
    Glyph& g = glyphs_[ch];
    g.size = bytes.size() <= sizeof g.bytes ? static_cast<uint8_t>(bytes.size()) : 0;
    std::memcpy(g.bytes, bytes.data(), g.size);
  }
  styles_.clear();
  StyleNumber(CellStyle{});
  for (int attr = 0; attr < 256; ++attr) {
    const ShownCell c = ShownCellOf('A', static_cast<uint8_t>(attr), caps_.depth);
    invisible_[attr] = c.ch != 'A';
    attr_style_[attr] = StyleNumber(c.style);
  }
  // Styles without a foreground are numbered too; each is its own class.
  plain_.clear();
  blank_class_.clear();
  for (size_t n = 0; n < styles_.size(); ++n) {
    CellStyle without_fg = styles_[n];
    without_fg.fg = -1;
    plain_.push_back(!styles_[n].underline && !styles_[n].reverse);
    blank_class_.push_back(StyleNumber(without_fg));
  }
}

int CellWriter::StyleNumber(const CellStyle& style) {
  for (size_t n = 0; n < styles_.size(); ++n)
    if (styles_[n] == style) return static_cast<int>(n);
  styles_.push_back(style);
  return static_cast<int>(styles_.size() - 1);
}

// ShownCellOf, from the tables made once.
CellWriter::Key CellWriter::Wanted(Cell cell) const {
  if (invisible_[cell.attr]) return KeyOf(' ', 0);
  return KeyOf(cell.ch == 0 ? uint8_t{' '} : cell.ch, attr_style_[cell.attr]);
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

void CellWriter::Put(int col, int row, const Cell* cells, int count) {
  if (row < 1 || row > kRows) return;
  int lo = kCols + 1, hi = 0;
  for (int k = 0; k < count; ++k) {
    const int c = col + k;
    if (c < 1 || c > kCols) continue;
    Cell& have = wanted_[(row - 1) * kCols + (c - 1)];
    if (have == cells[k]) continue;
    have = cells[k];
    lo = std::min(lo, c);
    hi = std::max(hi, c);
  }
  if (lo > hi) return;
  changed_lo_[row - 1] = std::min(changed_lo_[row - 1], lo);
  changed_hi_[row - 1] = std::max(changed_hi_[row - 1], hi);
}

void CellWriter::Forget(bool cleared) {
  std::fill(std::begin(changed_lo_), std::end(changed_lo_), 1);
  std::fill(std::begin(changed_hi_), std::end(changed_hi_), kCols);
  std::fill(shown_.begin(), shown_.end(), cleared ? KeyOf(' ', 0) : kUnknown);
  style_ = -1;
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
  // A carriage return and a row address reach the first column from anywhere.
  if (col == 1 && m.vpa) offer(Move{}.Then(m.cr).Then(Formatted(kVpa, row - 1)));
  if (at_row_ != 0 && at_col_ != 0) {
    Move rel;
    if (MoveFrom(at_col_, at_row_, col, row, &rel)) offer(rel);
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
bool CellWriter::Shows(int i, Key want) const {
  const Key now = shown_[i];
  if (now == kUnknown) return false;
  return now == want || (i != exact_ && BlanksAlike(now, want));
}

// The cells from the cursor up to (col, row) of the same row when sending them again is
// cheaper than a move and leaves them as they are: empty otherwise.
std::string CellWriter::Gap(int col, int row) const {
  if (at_row_ != row || at_col_ <= 0 || at_col_ >= col || col - at_col_ > kMaxGap) return {};
  if (style_ < 0) return {};
  std::string bytes;
  for (int c = at_col_; c < col; ++c) {
    const int i = (row - 1) * kCols + (c - 1);
    const auto ch = static_cast<uint8_t>(shown_[i] & 0xFF);
    if (!Shows(i, KeyOf(ch, style_))) return {};
    bytes += caps_.glyph[ch];
  }
  return bytes;
}

void CellWriter::DrawCell(std::string& out, int col, int row, Key c, const Key* next) {
  const int i = (row - 1) * kCols + (col - 1);
  const bool last = col == kCols && row == kRows;
  if (last && !caps_.last_cell_ok) return;
  if (last && !caps_.insert_before.empty()) {
    DrawLastCellInserting(out, c);
    return;
  }
  Move move;
  if ((col != at_col_ || row != at_row_) && BestMove(col, row, &move) && move.size > 0) {
    const std::string gap = Gap(col, row);
    if (!gap.empty() && gap.size() <= move.size) {
      for (int g = i - (col - at_col_); g < i; ++g) shown_[g] = KeyOf(shown_[g] & 0xFF, style_);
      out += gap;
    } else {
      for (int k = 0; k < move.count; ++k) out += *move.parts[k];
    }
  }
  // A blank shows only its background: it keeps the terminal's foreground, or takes the
  // next cell's so that one change serves both.
  int style = static_cast<int>(c >> 8);
  if (IsBlank(c) && i != exact_) {
    if (style_ >= 0 && LooksSame(KeyOf(' ', style_), c))
      style = style_;
    else if (next != nullptr && LooksSame(KeyOf(' ', static_cast<int>(*next >> 8)), c))
      style = static_cast<int>(*next >> 8);
  }
  if (style != style_) ChangeStyleTo(out, style);
  const auto ch = static_cast<uint8_t>(c & 0xFF);
  AppendGlyph(out, ch);
  shown_[i] = KeyOf(ch, style);
  if (col < kCols) {
    at_col_ = col + 1;
    at_row_ = row;
  } else {
    // Past the last column: held back or wrapped, as the terminal does it.
    at_col_ = 0;
    at_row_ = 0;
  }
}

// The bottom right cell without writing the last column: its glyph goes to column 79, and
// the cell of column 79 is inserted in front of it, which pushes it into column 80.
void CellWriter::DrawLastCellInserting(std::string& out, Key c) {
  const int i = kRows * kCols - 1;
  const Key before = Wanted(wanted_[i - 1]);
  const Key keys[] = {c, before};
  for (int n = 0; n < 2; ++n) {
    if (at_col_ != kCols - 1 || at_row_ != kRows) {
      Move move;
      if (!BestMove(kCols - 1, kRows, &move)) return;
      for (int k = 0; k < move.count; ++k) out += *move.parts[k];
    }
    const int style = static_cast<int>(keys[n] >> 8);
    if (style != style_) ChangeStyleTo(out, style);
    if (n == 1) out += caps_.insert_before;
    AppendGlyph(out, static_cast<uint8_t>(keys[n] & 0xFF));
    if (n == 1) out += caps_.insert_after;
    at_col_ = kCols;
    at_row_ = kRows;
  }
  shown_[i] = c;
  shown_[i - 1] = before;
}

void CellWriter::ChangeStyleTo(std::string& out, int to) {
  if (style_ == to) return;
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
  std::optional<CellStyle> now;
  if (style_ >= 0) now = styles_[style_];
  StyleChange change{style_, to, ChangeStyle(caps_.style, now, styles_[to])};
  out += change.bytes;
  style_ = to;
  style_changes_.push_back(std::move(change));
}

void CellWriter::AppendGlyph(std::string& out, uint8_t ch) const {
  const Glyph& g = glyphs_[ch];
  if (g.size == 0)
    out += caps_.glyph[ch];
  else
    out.append(g.bytes, g.size);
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
  Key* want = row_want_;
  bool* send = row_send_;
  const int base = (row - 1) * kCols - 1;  // the index of column 0 of the row
  for (int col = lo; col <= hi; ++col) {
    want[col - 1] = Wanted(wanted_[base + col]);
    send[col - 1] = !Shows(base + col, want[col - 1]);
  }
  // The glyphs of the cells that need nothing else, gathered and appended at once.
  char glyphs[kCols * sizeof(Glyph::bytes)];
  size_t gathered = 0;
  for (int col = lo; col <= hi; ++col) {
    if (!send[col - 1]) continue;
    const Key c = want[col - 1];
    const int i = base + col;
    // Most cells: the cursor is on the cell already and the terminal's attributes serve it, so
    // only its glyph goes out (what DrawCell would do, without its weighing).
    if (col == at_col_ && row == at_row_ && col < kCols && style_ >= 0 &&
        (static_cast<int>(c >> 8) == style_ ||
         (i != exact_ && BlanksAlike(KeyOf(' ', style_), c)))) {
      const auto ch = static_cast<uint8_t>(c & 0xFF);
      const Glyph& g = glyphs_[ch];
      if (g.size != 0) {
        std::memcpy(glyphs + gathered, g.bytes, sizeof g.bytes);
        gathered += g.size;
      } else {
        out.append(glyphs, gathered);
        gathered = 0;
        out += caps_.glyph[ch];
      }
      shown_[i] = KeyOf(ch, style_);
      at_col_ = col + 1;
      continue;
    }
    // The next non-blank cell sent on the row.
    const Key* next = nullptr;
    for (int k = col + 1; k <= hi && next == nullptr; ++k)
      if (send[k - 1] && !IsBlank(want[k - 1])) next = &want[k - 1];
    out.append(glyphs, gathered);
    gathered = 0;
    DrawCell(out, col, row, c, next);
  }
  out.append(glyphs, gathered);
}

void CellWriter::MoveCursor(int col, int row, std::string& out) {
  out += MoveTo(col, row);
  at_col_ = col;
  at_row_ = row;
}

}  // namespace term
