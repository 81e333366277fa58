// Terminal key sequences and single bytes as DOS BIOS keystrokes (character, scan code).
#include <array>

#include "platform/term/input.h"

namespace term {

namespace {

constexpr KeyEvent X(uint8_t scan) {
  return KeyEvent{0, scan};
}

// xterm, tmux, rxvt and the Linux console; modifiers xterm-style: ;2 Shift, ;3 Alt, ;5 Ctrl.
const KeySequence kSequences[] = {
    // F1-F4
    {"\x1bOP", X(0x3B)},
    {"\x1bOQ", X(0x3C)},
    {"\x1bOR", X(0x3D)},
    {"\x1bOS", X(0x3E)},
    {"\x1b[11~", X(0x3B)},
    {"\x1b[12~", X(0x3C)},
    {"\x1b[13~", X(0x3D)},
    {"\x1b[14~", X(0x3E)},
    {"\x1b[[A", X(0x3B)},
    {"\x1b[[B", X(0x3C)},
    {"\x1b[[C", X(0x3D)},
    {"\x1b[[D", X(0x3E)},
    {"\x1b[[E", X(0x3F)},
    {"\x1b[1;2P", X(0x54)},
    {"\x1b[1;2Q", X(0x55)},
    {"\x1b[1;2R", X(0x56)},
    {"\x1b[1;2S", X(0x57)},
    {"\x1b[1;5P", X(0x5E)},
    {"\x1b[1;5Q", X(0x5F)},
    {"\x1b[1;5R", X(0x60)},
    {"\x1b[1;5S", X(0x61)},
    {"\x1b[1;3P", X(0x68)},
    {"\x1b[1;3Q", X(0x69)},
    {"\x1b[1;3R", X(0x6A)},
    {"\x1b[1;3S", X(0x6B)},
    {"\x1bO2P", X(0x54)},
    {"\x1bO2Q", X(0x55)},
    {"\x1bO2R", X(0x56)},
    {"\x1bO2S", X(0x57)},
    {"\x1bO5P", X(0x5E)},
    {"\x1bO5Q", X(0x5F)},
    {"\x1bO5R", X(0x60)},
    {"\x1bO5S", X(0x61)},
    {"\x1bO3P", X(0x68)},
    {"\x1bO3Q", X(0x69)},
    {"\x1bO3R", X(0x6A)},
    {"\x1bO3S", X(0x6B)},
    // F5-F12
    {"\x1b[15~", X(0x3F)},
    {"\x1b[17~", X(0x40)},
    {"\x1b[18~", X(0x41)},
    {"\x1b[19~", X(0x42)},
    {"\x1b[20~", X(0x43)},
    {"\x1b[21~", X(0x44)},
    {"\x1b[23~", X(0x85)},
    {"\x1b[24~", X(0x86)},
    {"\x1b[15;2~", X(0x58)},
    {"\x1b[17;2~", X(0x59)},
    {"\x1b[18;2~", X(0x5A)},
    {"\x1b[19;2~", X(0x5B)},
    {"\x1b[20;2~", X(0x5C)},
    {"\x1b[21;2~", X(0x5D)},
    {"\x1b[23;2~", X(0x87)},
    {"\x1b[24;2~", X(0x88)},
    {"\x1b[15;5~", X(0x62)},
    {"\x1b[17;5~", X(0x63)},
    {"\x1b[18;5~", X(0x64)},
    {"\x1b[19;5~", X(0x65)},
    {"\x1b[20;5~", X(0x66)},
    {"\x1b[21;5~", X(0x67)},
    {"\x1b[23;5~", X(0x89)},
    {"\x1b[24;5~", X(0x8A)},
    {"\x1b[15;3~", X(0x6C)},
    {"\x1b[17;3~", X(0x6D)},
    {"\x1b[18;3~", X(0x6E)},
    {"\x1b[19;3~", X(0x6F)},
    {"\x1b[20;3~", X(0x70)},
    {"\x1b[21;3~", X(0x71)},
    {"\x1b[23;3~", X(0x8B)},
    {"\x1b[24;3~", X(0x8C)},
    // Shift-F3 to Shift-F10 as rxvt and the Linux console send them (F13-F20)
    {"\x1b[25~", X(0x56)},
    {"\x1b[26~", X(0x57)},
    {"\x1b[28~", X(0x58)},
    {"\x1b[29~", X(0x59)},
    {"\x1b[31~", X(0x5A)},
    {"\x1b[32~", X(0x5B)},
    {"\x1b[33~", X(0x5C)},
    {"\x1b[34~", X(0x5D)},
    // Cursor keys, normal and application mode
    {"\x1b[A", X(0x48)},
    {"\x1b[B", X(0x50)},
    {"\x1b[C", X(0x4D)},
    {"\x1b[D", X(0x4B)},
    {"\x1b[H", X(0x47)},
    {"\x1b[F", X(0x4F)},
    {"\x1b[E", X(0x4C)},
    {"\x1b[G", X(0x4C)},
    {"\x1bOA", X(0x48)},
    {"\x1bOB", X(0x50)},
    {"\x1bOC", X(0x4D)},
    {"\x1bOD", X(0x4B)},
    {"\x1bOH", X(0x47)},
    {"\x1bOF", X(0x4F)},
    {"\x1bOE", X(0x4C)},
    {"\x1bOM", KeyEvent{13, 0x1C}},
    {"\x1b[1;2A", X(0x48)},
    {"\x1b[1;2B", X(0x50)},
    {"\x1b[1;2C", X(0x4D)},
    {"\x1b[1;2D", X(0x4B)},
    {"\x1b[1;2H", X(0x47)},
    {"\x1b[1;2F", X(0x4F)},
    {"\x1b[1;5A", X(0x8D)},
    {"\x1b[1;5B", X(0x91)},
    {"\x1b[1;5C", X(0x74)},
    {"\x1b[1;5D", X(0x73)},
    {"\x1b[1;5H", X(0x77)},
    {"\x1b[1;5F", X(0x75)},
    {"\x1b[1;3A", X(0x98)},
    {"\x1b[1;3B", X(0xA0)},
    {"\x1b[1;3C", X(0x9D)},
    {"\x1b[1;3D", X(0x9B)},
    {"\x1b[1;3H", X(0x97)},
    {"\x1b[1;3F", X(0x9F)},
    // Editing keys
    {"\x1b[1~", X(0x47)},
    {"\x1b[2~", X(0x52)},
    {"\x1b[3~", X(0x53)},
    {"\x1b[4~", X(0x4F)},
    {"\x1b[5~", X(0x49)},
    {"\x1b[6~", X(0x51)},
    {"\x1b[7~", X(0x47)},
    {"\x1b[8~", X(0x4F)},
    {"\x1b[1;2~", X(0x47)},
    {"\x1b[2;2~", X(0x52)},
    {"\x1b[3;2~", X(0x53)},
    {"\x1b[4;2~", X(0x4F)},
    {"\x1b[5;2~", X(0x49)},
    {"\x1b[6;2~", X(0x51)},
    {"\x1b[1;5~", X(0x77)},
    {"\x1b[2;5~", X(0x92)},
    {"\x1b[3;5~", X(0x93)},
    {"\x1b[4;5~", X(0x75)},
    {"\x1b[5;5~", X(0x84)},
    {"\x1b[6;5~", X(0x76)},
    {"\x1b[7;5~", X(0x77)},
    {"\x1b[8;5~", X(0x75)},
    {"\x1b[1;3~", X(0x97)},
    {"\x1b[2;3~", X(0xA2)},
    {"\x1b[3;3~", X(0xA3)},
    {"\x1b[4;3~", X(0x9F)},
    {"\x1b[5;3~", X(0x99)},
    {"\x1b[6;3~", X(0xA1)},
    {"\x1b[Z", X(0x0F)},
};

// Scan code of the US key that types each ASCII character; Ctrl-letters share their letter's.
// clang-format off
constexpr std::array<uint8_t, 128> kScanOfAscii = {
    // 0x00: Ctrl-@ Ctrl-A..Ctrl-O (BS 0E, Tab 0F, LF 24, CR 1C)
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,
    0x0E, 0x0F, 0x24, 0x25, 0x26, 0x1C, 0x31, 0x18,
    // 0x10: Ctrl-P..Ctrl-Z, ESC, Ctrl-\ Ctrl-] Ctrl-^ Ctrl-_
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,
    0x2D, 0x15, 0x2C, 0x01, 0x2B, 0x1B, 0x07, 0x0C,
    // 0x20: space ! " # $ % & ' ( ) * + , - . /
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,
    // 0x30: 0-9 : ; < = > ?
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,
    // 0x40: @ A-O
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    // 0x50: P-Z [ \ ] ^ _
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,
    // 0x60: ` a-o
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    // 0x70: p-z { | } ~ DEL
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29, 0x0E,
};
// clang-format on

}  // namespace

const KeySequence* KeySequences(size_t* count) {
  *count = sizeof(kSequences) / sizeof(kSequences[0]);
  return kSequences;
}

uint8_t ScanCodeOf(uint8_t ch) {
  return ch < 0x80 ? kScanOfAscii[ch] : 0;
}

KeyEvent KeyOfByte(uint8_t byte) {
  switch (byte) {
    case 0x00:  // Ctrl-@ / Ctrl-Space: an extended key, as on DOS
      return KeyEvent{0, 0x03};
    case 0x0A:  // LF from terminals that send it for Enter
    case 0x0D:
      return KeyEvent{13, 0x1C};
    case 0x7F:
      return KeyEvent{8, 0x0E};
    default:
      return KeyEvent{byte, ScanCodeOf(byte)};
  }
}

uint8_t AltScanCodeOf(uint8_t ch) {
  // Alt-1 .. Alt-9, Alt-0, Alt-- and Alt-= have scan codes of their own: 78-83.
  if (ch >= '1' && ch <= '9') return static_cast<uint8_t>(0x78 + (ch - '1'));
  if (ch == '0') return 0x81;
  if (ch == '-') return 0x82;
  if (ch == '=') return 0x83;
  if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')) return kScanOfAscii[ch];
  switch (ch) {
    case '[':
    case ']':
    case ';':
    case '\'':
    case '`':
    case '\\':
    case ',':
    case '.':
    case '/':
      return kScanOfAscii[ch];
    default:
      return 0;
  }
}

}  // namespace term
