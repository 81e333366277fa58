// Code page 437: the glyph of every byte as Unicode, the reverse for typed text, ASCII
// stand-ins for terminals without UTF-8, and UTF-8 conversions.
#include "platform/dos/cp437.h"

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>

namespace dos {

// Byte 0 shows as a blank, as on the DOS screen; 0x01-0x1F and 0x7F are their glyphs.
const char32_t kCp437ToUnicode[256] = {
    // 0x00
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  //
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  //
    // 0x10
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  //
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  //
    // 0x20
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  //
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  //
    // 0x30
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  //
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  //
    // 0x40
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  //
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  //
    // 0x50
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  //
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  //
    // 0x60
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  //
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  //
    // 0x70
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  //
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  //
    // 0x80
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  //
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  //
    // 0x90
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  //
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  //
    // 0xA0
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  //
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  //
    // 0xB0
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  //
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  //
    // 0xC0
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  //
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  //
    // 0xD0
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  //
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  //
    // 0xE0
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  //
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  //
    // 0xF0
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  //
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  //
};

namespace {

// Look-alikes that users type for characters of the code page.
struct Alias {
  char32_t unicode;
  uint8_t cp437;
};
// These work in one direction only: a typed 0x03B2 gives byte 0xE1, but 0xE1 is still shown as
// 0x00DF from the main table.
constexpr Alias kAliases[] = {
    {0x03B2, 0xE1},  // Greek beta as sharp s
    {0x03BC, 0xE6},  // Greek mu as micro sign
    {0x2126, 0xEA},  // ohm sign as omega
    {0x2211, 0xE4},  // n-ary sum as sigma
    {0x2205, 0xED},  // empty set as phi
    {0x2208, 0xEE},  // element of as epsilon
    {0x220A, 0xEE},  // small element of as epsilon
    {0x00F0, 0xEB},  // eth as delta
};

// Stand-ins for the bytes outside printable ASCII, in a locale that cannot show the glyphs.
constexpr char kLowAscii[] =
    " oo*****ooooo***"   // 0x00
    "><|!PS-|^v><L-^v";  // 0x10
// Indexed by the byte minus 0x80, so the position within the string is what gives a character its
// meaning: 0xC4 reads index 68, the '-' in the 0xC0 row.
constexpr char kHighAscii[] =
    "CueaaaaceeeiiiAA"   // 0x80
    "EaAooouuyOUcLYPf"   // 0x90
    "aiounNao?--%%!<>"   // 0xA0
    "###|++++++|+++++"   // 0xB0
    "++++-++++++++-++"   // 0xC0
    "+++++++++++#####"   // 0xD0
    "aBGpSsutFOOd8fen"   // 0xE0
    "=+><()/~o..Vn2* ";  // 0xF0

static_assert(sizeof(kLowAscii) == 32 + 1);
static_assert(sizeof(kHighAscii) == 128 + 1);

// Built at the first call and never freed, so the reference stays valid until the process ends.
const std::unordered_map<char32_t, uint8_t>& ReverseTable() {
  static const auto* table = [] {
    auto* t = new std::unordered_map<char32_t, uint8_t>;
    // Counting down lets the lowest byte win where two share a glyph. Byte 0 is left out: it
    // shares the blank with 0x20, and 0 is the callers' answer for "none".
    for (int b = 255; b >= 1; --b) (*t)[kCp437ToUnicode[b]] = static_cast<uint8_t>(b);
    // emplace leaves an existing key alone, so a look-alike can't displace a character that the
    // code page really has.
    for (const Alias& a : kAliases) t->emplace(a.unicode, a.cp437);
    return t;
  }();
  return *table;
}

void AppendUtf8(char32_t c, std::string* out) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

// Covers the upper half alone: ASCII gives 0, and so does a glyph of the low bytes, such as
// 0x00B6, for which UnicodeToCp437 returns 0x14.
uint8_t UnicodeToHighCp437(char32_t c) {
  static const auto* table = [] {
    auto* t = new std::unordered_map<char32_t, uint8_t>;
    for (int b = 0xFF; b >= 0x80; --b) (*t)[kCp437ToUnicode[b]] = static_cast<uint8_t>(b);
    return t;
  }();
  auto it = table->find(c);
  return it == table->end() ? 0 : it->second;
}

uint8_t UnicodeToCp437(char32_t c) {
  // ASCII, control characters included, is the same in both.
  if (c < 0x80) return static_cast<uint8_t>(c);
  // The low glyphs are found here too: 0x263A gives byte 1 and 0x2302 gives 0x7F.
  const auto& table = ReverseTable();
  auto it = table.find(c);
  return it == table.end() ? 0 : it->second;
}

char Cp437ToAscii(uint8_t c) {
  if (c < 0x20) return kLowAscii[c];
  if (c < 0x7F) return static_cast<char>(c);
  if (c == 0x7F) return '^';
  return kHighAscii[c - 0x80];
}

// The lead byte sets how many continuation bytes must follow and the smallest code point that
// length may carry. Empty input returns the defaults: incomplete, length 0.
Utf8Step DecodeUtf8(std::string_view bytes) {
  Utf8Step step;
  if (bytes.empty()) return step;
  const auto b0 = static_cast<uint8_t>(bytes[0]);
  int need;
  char32_t c;
  char32_t min;
  if (b0 < 0x80) {
    step.status = Utf8Step::kOk;
    step.length = 1;
    step.code = b0;
    return step;
  } else if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1, c = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2, c = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3, c = b0 & 0x07, min = 0x10000;
  } else {
    step.status = Utf8Step::kInvalid;
    step.length = 1;
    return step;
  }
  for (int i = 1; i <= need; ++i) {
    if (static_cast<size_t>(i) >= bytes.size()) {
      // The length stays 0 here, so a caller that loops must stop or fetch more bytes instead of
      // advancing by it.
      step.status = Utf8Step::kIncomplete;
      return step;
    }
    const auto b = static_cast<uint8_t>(bytes[i]);
    if ((b & 0xC0) != 0x80) {
      step.status = Utf8Step::kInvalid;
      // The offending byte isn't counted, so it is decoded afresh in the next step: E2 41 skips
      // one byte and then yields 'A'.
      step.length = i;
      return step;
    }
    c = (c << 6) | (b & 0x3F);
  }
  // Well-formed bytes can still carry a forbidden value: E0 80 80 gives 0, below its minimum of
  // 0x800, and F4 90 80 80 gives 0x110000. The whole sequence is then skipped.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    step.status = Utf8Step::kInvalid;
    step.length = need + 1;
    return step;
  }
  step.status = Utf8Step::kOk;
  step.length = need + 1;
  step.code = c;
  return step;
}

// Each step consumes at least one byte and writes exactly one, so the result is never longer than
// the input.
std::string Utf8ToCp437(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    Utf8Step step = DecodeUtf8(utf8);
    if (step.status == Utf8Step::kIncomplete) {
      // A character cut off at the end becomes a single '?', however many of its bytes are there.
      out.push_back('?');
      break;
    }
    uint8_t b = '?';
    // Code 0 is tested apart because UnicodeToCp437 also returns 0 for "none"; without that, a NUL
    // in the text would turn into '?'.
    if (step.status == Utf8Step::kOk && (step.code == 0 || UnicodeToCp437(step.code) != 0)) {
      b = UnicodeToCp437(step.code);
    }
    out.push_back(static_cast<char>(b));
    utf8.remove_prefix(step.length);
  }
  return out;
}

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size() * 2);
  // Control bytes become their glyphs, so this isn't for text with line ends: 0x0A comes out as
  // 0x25D9, and byte 0 as a space.
  for (char ch : cp437) AppendUtf8(kCp437ToUnicode[static_cast<uint8_t>(ch)], &out);
  return out;
}

}  // namespace dos
