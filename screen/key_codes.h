// Key codes. Each keyboard scan code is named once here; the two code schemes are built on
// them: GetKey's (the shell's and the input fields': an ordinary key is its character, an
// extended key 128 + scan, mouse events 128-133) and the toolkit's event codes (256 + scan;
// screen/event_source.h).
#pragma once

#include <cstdint>

// BIOS scan codes of the extended keys the programs act on (US keyboard).
namespace scan {

// clang-format off
constexpr uint8_t kAltT     = 0x14;
constexpr uint8_t kAltU     = 0x16;
constexpr uint8_t kAltD     = 0x20;
constexpr uint8_t kF1       = 0x3B;
constexpr uint8_t kF2       = 0x3C;
constexpr uint8_t kF4       = 0x3E;
constexpr uint8_t kF5       = 0x3F;
constexpr uint8_t kF10      = 0x44;
constexpr uint8_t kHome     = 0x47;
constexpr uint8_t kUp       = 0x48;
constexpr uint8_t kPgUp     = 0x49;
constexpr uint8_t kLeft     = 0x4B;
constexpr uint8_t kRight    = 0x4D;
constexpr uint8_t kEnd      = 0x4F;
constexpr uint8_t kDown     = 0x50;
constexpr uint8_t kPgDn     = 0x51;
constexpr uint8_t kIns      = 0x52;
constexpr uint8_t kDel      = 0x53;
constexpr uint8_t kCtrlF5   = 0x62;
constexpr uint8_t kAltF5    = 0x6C;
constexpr uint8_t kCtrlPgDn = 0x76;
constexpr uint8_t kCtrlPgUp = 0x84;
// clang-format on

}  // namespace scan

// GetKey's codes.
namespace keycode {

// Ordinary keys: their character.
constexpr int kBackspace = 8;
constexpr int kEnter = 13;
constexpr int kEsc = 27;
constexpr int kSpace = 32;
constexpr int kDelete = 127;  // what most terminals send for Backspace

// An extended key whose scan code lies in 0F-7F.
constexpr int kExtendedBase = 128;
constexpr int Extended(uint8_t scan_code) {
  return kExtendedBase + scan_code;
}

constexpr int kAltD = Extended(scan::kAltD);
constexpr int kF2 = Extended(scan::kF2);
constexpr int kF4 = Extended(scan::kF4);
constexpr int kF10 = Extended(scan::kF10);
constexpr int kHome = Extended(scan::kHome);
constexpr int kUp = Extended(scan::kUp);
constexpr int kPgUp = Extended(scan::kPgUp);
constexpr int kLeft = Extended(scan::kLeft);
constexpr int kRight = Extended(scan::kRight);
constexpr int kEnd = Extended(scan::kEnd);
constexpr int kDown = Extended(scan::kDown);
constexpr int kPgDn = Extended(scan::kPgDn);
constexpr int kIns = Extended(scan::kIns);
constexpr int kDel = Extended(scan::kDel);

// Mouse events: the pointer moved away from its parking cell, a button pressed.
constexpr int kPointerUp = 128;
constexpr int kPointerDown = 129;
constexpr int kPointerLeft = 130;
constexpr int kPointerRight = 131;
constexpr int kRightButton = 132;
constexpr int kLeftButton = 133;

}  // namespace keycode
