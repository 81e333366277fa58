// DOS attribute bytes as terminal styles.
#include "platform/term/ncurses_style.h"

#include <vector>

namespace term {

namespace {

// DOS colour order (blue first) to ANSI order (red first).
constexpr int kDosToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The parameters of "ESC [ params m", or nullopt when `s` is anything else.
std::optional<std::string> SgrParams(const std::string& s) {
  if (s.size() < 3 || s.compare(0, 2, "\x1b[") != 0 || s.back() != 'm') return std::nullopt;
  std::string p = s.substr(2, s.size() - 3);
  for (char c : p) {
    if ((c < '0' || c > '9') && c != ';') return std::nullopt;
  }
  return p;
}

// Joins the pieces, merging runs of plain attribute sequences into one.
std::string Join(const std::vector<std::string>& pieces) {
  std::string out, params;
  bool open = false;
  for (const std::string& piece : pieces) {
    if (piece.empty()) continue;
    const auto p = SgrParams(piece);
    if (p && !p->empty()) {
      params += (open ? ";" : "") + *p;
      open = true;
      continue;
    }
    if (open) out += "\x1b[" + params + "m";
    open = false;
    params.clear();
    out += piece;
  }
  if (open) out += "\x1b[" + params + "m";
  return out;
}

}  // namespace

CellStyle StyleOf(uint8_t attr, ColourDepth depth) {
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x0F;  // bit 7 is a bright background, never a blink
  CellStyle s;
  switch (depth) {
    case ColourDepth::k16:
      s.fg = kDosToAnsi[fg & 7] + (fg & 8);
      s.bg = kDosToAnsi[bg & 7] + (bg & 8);
      break;
    case ColourDepth::k8:
      s.fg = kDosToAnsi[fg & 7];
      s.bg = kDosToAnsi[bg & 7];
      s.bold = (fg & 8) != 0;
      break;
    case ColourDepth::kNone: {
      // The monochrome look: "70 inverse, 01 underline, bit 3 intensity, 00 invisible".
      // Dark grey on black (08) is the black-and-white modes' dim text: shown plain, so that
      // the entries drawn in it (the tagger's directories) stay readable.
      const int f = fg & 7;
      const int b = bg & 7;
      s.bold = (fg & 8) != 0;
      if (b != 0 && f == 0) {
        s.reverse = true;
      } else if (b == 0 && fg == 8) {
        s.bold = false;
      } else if (b == 0 && f == 0) {
        s.invisible = true;
        s.bold = false;
      } else if (b == 0 && f == 1) {
        s.underline = true;
      }
      break;
    }
  }
  return s;
}

ShownCell ShownCellOf(uint8_t ch, uint8_t attr, ColourDepth depth) {
  ShownCell c{ch == 0 ? uint8_t{' '} : ch, StyleOf(attr, depth)};
  if (c.style.invisible) return ShownCell{};
  return c;
}

std::string ChangeStyle(const StyleCaps& caps, std::optional<CellStyle>& now,
                        const CellStyle& want) {
  CellStyle target = want;
  if (now && *now == target) return {};

  CellStyle from;
  std::vector<std::string> pieces;
  const bool reset = !now || (now->bold && !target.bold) || (now->reverse && !target.reverse) ||
                     (now->underline && !target.underline) || (now->fg >= 0 && target.fg == -1) ||
                     (now->bg >= 0 && target.bg == -1);
  if (reset) {
    pieces.push_back(caps.sgr0);
  } else {
    from = *now;
  }
  if (target.bold && !from.bold) pieces.push_back(caps.bold);
  if (target.reverse && !from.reverse) pieces.push_back(caps.reverse);
  if (target.underline && !from.underline) pieces.push_back(caps.underline);
  if (target.fg >= 0 && target.fg < 16 && target.fg != from.fg)
    pieces.push_back(caps.setaf[target.fg]);
  if (target.bg >= 0 && target.bg < 16 && target.bg != from.bg)
    pieces.push_back(caps.setab[target.bg]);
  now = target;
  return Join(pieces);
}

}  // namespace term
