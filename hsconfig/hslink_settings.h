// HSLINK.CFG: the settings of the ZMODEM sender standing for HS/Link, "key = value" lines in
// the current folder beside ZORVAN.CFG. HSLINK.EXE reads them; HSCONFIG.EXE edits them.
#pragma once

#include <string>
#include <vector>

struct HslinkSettings {
  std::string line = "terminal";  // "terminal", or a serial device or pty
  std::string speed = "115200";   // bits per second
  int wait = 60;                  // seconds to wait for the receiver
  bool pause = true;              // wait for a key after the transfer
  bool resume = true;             // a file the receiver holds in part goes on from there
  // Lines of the file that are no known setting (comments, other keys), kept as they were.
  std::vector<std::string> other_lines;
};

extern const char kSettingsFileName[];  // "HSLINK.CFG"

// Reads the file; a missing file gives the defaults. Unreadable values keep their default.
// Numbers are decimal; yes/no, on/off and true/false in any letter case.
HslinkSettings LoadHslinkSettings();

// The settings as HSLINK.EXE reads them: one "key=value" line each, values validated.
std::string PrintedSettings(const HslinkSettings& settings);

// Writes the settings: a new copy beside the file takes its place in one step, so the file is
// always either the old one or the new one. Returns a DOS error.
int SaveHslinkSettings(const HslinkSettings& settings);

// A speed is a whole number of bits per second from 50 to 4000000.
bool ValidSpeed(const std::string& speed);
