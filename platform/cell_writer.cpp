#include "platform/cell_writer.h"

#include <algorithm>
#include <utility>

namespace term {

namespace {

// Cells sent again in place of a move: only this many, or the search costs more than it saves.
constexpr int kMaxGap = 8;

}  // namespace

CellWriter::CellWriter() : CellWriter(CellCaps{}) {}

CellWriter::CellWriter(CellCaps caps)
    : caps_(std::move(caps)),
      wanted_(kCols * kRows),
      shown_(kCols * kRows),
      shown_known_(kCols * kRows, false) {
  Forget(false);
}

void CellWriter::SetCaps(CellCaps caps) {
  caps_ = std::move(caps);
  Forget(false);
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
  std::fill(shown_known_.begin(), shown_known_.end(), cleared);
  style_.reset();
  at_col_ = cleared ? 1 : 0;
  at_row_ = cleared ? 1 : 0;
}

std::string CellWriter::MoveTo(int col, int row) const {
  if (col == at_col_ && row == at_row_) return {};
  const MoveCaps& m = caps_.move;
  std::string best;
  auto offer = [&best](std::string s) {
    if (!s.empty() && (best.empty() || s.size() < best.size())) best = std::move(s);
  };
  if (m.cup) offer(m.cup(row - 1, col - 1));
  if (col == 1 && row == 1) offer(m.home);
  if (at_row_ == row) {
    if (col == 1) offer(m.cr);
    if (m.hpa) offer(m.hpa(col - 1));
    if (col > at_col_ && m.cuf) offer(m.cuf(col - at_col_));
    if (col < at_col_ && m.cub) offer(m.cub(at_col_ - col));
  } else if (at_row_ != 0 && m.vpa) {
    const std::string vpa = m.vpa(row - 1);
    if (col == at_col_) offer(vpa);
    if (col == 1) offer(m.cr + vpa);
  }
  return best;
}

// The cells from the cursor up to (col, row) of the same row when sending them again is
// cheaper than a move and leaves them as they are: empty otherwise.
std::string CellWriter::Gap(int col, int row) const {
  if (at_row_ != row || at_col_ <= 0 || at_col_ >= col || col - at_col_ > kMaxGap) return {};
  std::string bytes;
  for (int c = at_col_; c < col; ++c) {
    const int i = (row - 1) * kCols + (c - 1);
    if (!shown_known_[i] || !style_) return {};
    const ShownCell& s = shown_[i];
    std::optional<CellStyle> now = style_;
    if (!ChangeStyle(caps_.style, now, s.style).empty() || *now != *style_) return {};
    bytes += caps_.glyph[s.ch];
  }
  return bytes;
}

void CellWriter::DrawCell(std::string& out, int col, int row, const ShownCell& c) {
  const bool last = col == kCols && row == kRows;
  if (last && !caps_.last_cell_ok) return;
  std::string move = MoveTo(col, row);
  if (!move.empty()) {
    const std::string gap = Gap(col, row);
    if (!gap.empty() && gap.size() <= move.size()) move = gap;
  }
  out += move;
  out += ChangeStyle(caps_.style, style_, c.style);
  if (last) out += caps_.last_cell_before;
  out += caps_.glyph[c.ch];
  if (last) out += caps_.last_cell_after;
  // Past the last column the terminal's cursor is not known (held back or wrapped).
  if (col == kCols) {
    at_col_ = at_row_ = 0;
  } else {
    at_col_ = col + 1;
    at_row_ = row;
  }
}

void CellWriter::Draw(std::string& out) {
  for (int row = 1; row <= kRows; ++row) {
    const int lo = changed_lo_[row - 1], hi = changed_hi_[row - 1];
    changed_lo_[row - 1] = kCols + 1;
    changed_hi_[row - 1] = 0;
    for (int col = lo; col <= hi; ++col) {
      const int i = (row - 1) * kCols + (col - 1);
      const ShownCell want = ShownCellOf(wanted_[i].ch, wanted_[i].attr, caps_.depth);
      if (shown_known_[i] && shown_[i] == want) continue;
      DrawCell(out, col, row, want);
      shown_[i] = want;
      shown_known_[i] = true;
    }
  }
}

void CellWriter::MoveCursor(int col, int row, std::string& out) {
  out += MoveTo(col, row);
  at_col_ = col;
  at_row_ = row;
}

}  // namespace term
