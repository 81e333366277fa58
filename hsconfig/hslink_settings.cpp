/*
 * Turns HSLINK.CFG into an HslinkSettings and back. Loading starts from the struct's defaults and
 * replaces a value only when its text passes the checks, while lines with unknown keys are carried
 * along in other_lines. Saving writes the known settings first and those lines after them, so a
 * comment that stood between two settings moves below them.
 */
#include "hsconfig/hslink_settings.h"

#include <string>

#include "platform/dos/dos.h"

const char kSettingsFileName[] = "HSLINK.CFG";

namespace {

constexpr int kMaxWait = 3600;

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  // For text of blanks only, first is npos and substr would throw.
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return text;
}

// Leaves *wait alone on refusal. Four characters are the limit, so stoi cannot overflow: "0060"
// gives 60, "03600" is refused for its length and "3601" for its value.
bool ParseWait(const std::string& value, int* wait) {
  if (value.empty() || value.size() > 4 ||
      value.find_first_not_of("0123456789") != std::string::npos)
    return false;
  const int n = std::stoi(value);
  if (n < 1 || n > kMaxWait) return false;
  *wait = n;
  return true;
}

// "yes", "on", "true" and "no", "off", "false", in any letter case; false for anything else.
bool ParseSwitch(const std::string& value, bool* on) {
  const std::string word = Lower(value);
  if (word == "yes" || word == "on" || word == "true") {
    *on = true;
  } else if (word == "no" || word == "off" || word == "false") {
    *on = false;
  } else {
    return false;
  }
  return true;
}

const char* YesNo(bool on) {
  return on ? "yes" : "no";
}

// The heading must begin with the words LoadHslinkSettings skips on the first line, or each load
// and save would add another copy. Close's result is returned too, so an error there counts as a
// failed write.
int WriteSettings(dos::TextFile& file, const HslinkSettings& s) {
  const std::string lines[] = {
      "# HSLINK.EXE settings, written by HSCONFIG.EXE",
      "line = " + s.line,
      "speed = " + s.speed,
      "wait = " + std::to_string(s.wait),
      std::string("pause = ") + YesNo(s.pause),
      std::string("resume = ") + YesNo(s.resume),
  };
  for (const std::string& line : lines)
    if (int err = file.WriteLine(line)) return err;
  for (const std::string& line : s.other_lines)
    if (int err = file.WriteLine(line)) return err;
  return file.Close();
}

}  // namespace

// Seven digits at most keep stol in range. The text itself is stored, so "0000050" passes as 50
// and keeps its zeros.
bool ValidSpeed(const std::string& speed) {
  if (speed.empty() || speed.size() > 7 ||
      speed.find_first_not_of("0123456789") != std::string::npos)
    return false;
  const long n = std::stol(speed);
  return n >= 50 && n <= 4000000;
}

HslinkSettings LoadHslinkSettings() {
  HslinkSettings s;
  dos::TextFile file;
  if (file.OpenRead(kSettingsFileName) != dos::kOk) return s;
  bool first = true;
  while (!file.Eof()) {
    const std::string raw = file.ReadLine();
    const size_t eq = raw.find('=');
    // A line without "=" gets an empty key and ends up in other_lines; only the first "=" splits,
    // so a value may hold more.
    const std::string key = eq == std::string::npos ? "" : Lower(Trim(raw.substr(0, eq)));
    const std::string value = eq == std::string::npos ? "" : Trim(raw.substr(eq + 1));
    if (key == "line") {
      s.line = value.empty() ? "terminal" : value;
    } else if (key == "speed") {
      if (ValidSpeed(value)) s.speed = value;
    } else if (key == "wait") {
      // The result can be ignored: a refused value leaves the earlier one. Of repeated keys the
      // last valid one wins.
      ParseWait(value, &s.wait);
    } else if (key == "pause") {
      ParseSwitch(value, &s.pause);
    } else if (key == "resume") {
      ParseSwitch(value, &s.resume);
    } else if (!(first && raw.rfind("# HSLINK.EXE settings", 0) == 0)) {
      s.other_lines.push_back(raw);
    }
    first = false;
  }
  return s;
}

std::string PrintedSettings(const HslinkSettings& s) {
  return "line=" + s.line + "\nspeed=" + s.speed + "\nwait=" + std::to_string(s.wait) +
         "\npause=" + YesNo(s.pause) + "\nresume=" + YesNo(s.resume) + "\n";
}

int SaveHslinkSettings(const HslinkSettings& settings) {
  return dos::SaveThroughCopy(kSettingsFileName,
                              [&](dos::TextFile& file) { return WriteSettings(file, settings); });
}
