// Terminal bytes to DOS key events and mouse reports.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/term/input.h"

namespace term {

namespace {

constexpr char kEsc = 0x1B;
// A control sequence longer than this is garbage: it is dropped whole, up to its final byte
// however long it runs on.
constexpr size_t kMaxSequence = 64;
constexpr size_t kMaxString = 1024;

const std::unordered_map<std::string_view, KeyEvent>& SequenceMap() {
  static const auto* map = [] {
    auto* m = new std::unordered_map<std::string_view, KeyEvent>;
    size_t count = 0;
    const KeySequence* table = KeySequences(&count);
    for (size_t i = 0; i < count; ++i) m->emplace(table[i].bytes, table[i].key);
    return m;
  }();
  return *map;
}

bool IsParam(char c) {
  return c >= 0x20 && c <= 0x3F;
}  // parameter and intermediate bytes
bool IsFinal(char c) {
  return c >= 0x40 && c <= 0x7E;
}

void PushKey(KeyEvent key, std::deque<InputEvent>* out) {
  InputEvent e;
  e.kind = InputEvent::kKey;
  e.key = key;
  out->push_back(e);
}

void PushMouse(const MouseReport& m, std::deque<InputEvent>* out) {
  InputEvent e;
  e.kind = InputEvent::kMouse;
  e.mouse = m;
  out->push_back(e);
}

// Button byte as xterm sends it: b&3 button (3 none), b&32 motion, 64/65 wheel up/down.
bool MakeMouse(int b, int col, int row, bool released, MouseReport* m) {
  if (col < 1 || row < 1) return false;
  m->col = col;
  m->row = row;
  if (b & 64) {
    if ((b & 3) > 1) return false;  // sideways wheel: nothing to report
    m->wheel = (b & 3) == 0 ? -1 : 1;
    m->button = 3;
    return true;
  }
  m->button = b & 3;
  m->motion = (b & 32) != 0;
  if (released) {
    m->release = true;
  } else if (!m->motion) {
    // A press of "no button" is the X10 way of saying release.
    if (m->button == 3)
      m->release = true;
    else
      m->press = true;
  }
  return true;
}

// "ESC [ < b ; x ; y M|m": the parameters after the '<'.
bool ParseSgrMouse(std::string_view params, char final, MouseReport* m) {
  int values[3] = {0, 0, 0};
  int n = 0;
  bool digit = false;
  for (char c : params) {
    if (c >= '0' && c <= '9') {
      if (values[n] > 100000) return false;
      values[n] = values[n] * 10 + (c - '0');
      digit = true;
    } else if (c == ';' && digit && n < 2) {
      ++n;
      digit = false;
    } else {
      return false;
    }
  }
  if (n != 2 || !digit) return false;
  return MakeMouse(values[0], values[1], values[2], final == 'm', m);
}

class Step {
 public:
  Step(std::string_view s, bool flush, std::deque<InputEvent>* out)
      : s_(s), flush_(flush), out_(out) {}

  bool overlong() const { return overlong_; }

  // Bytes used from the start of s_; 0 when more bytes are needed. With flush_ at least 1.
  size_t Run() {
    const auto b = static_cast<uint8_t>(s_[0]);
    if (b == kEsc) return Escape();
    if (b < 0x80) {
      PushKey(KeyOfByte(b), out_);
      return 1;
    }
    dos::Utf8Step step = dos::DecodeUtf8(s_);
    if (step.status == dos::Utf8Step::kIncomplete) return flush_ ? s_.size() : 0;
    if (step.status == dos::Utf8Step::kOk) {
      // Typed characters outside ASCII have no key of their own on a US keyboard.
      if (uint8_t ch = dos::UnicodeToCp437(step.code)) PushKey(KeyEvent{ch, 0}, out_);
    }
    return step.length;
  }

 private:
  size_t Incomplete() const { return flush_ ? s_.size() : 0; }
  size_t Overlong(size_t used) {
    overlong_ = true;
    return used;
  }

  size_t Escape() {
    if (s_.size() == 1) {
      if (!flush_) return 0;
      PushKey(KeyOfByte(0x1B), out_);
      return 1;
    }
    const char c = s_[1];
    if (c == '[') return Csi();
    if (c == 'O') return Ss3();
    if (c == ']') return Osc();
    if (uint8_t scan = AltScanCodeOf(static_cast<uint8_t>(c))) {
      PushKey(KeyEvent{0, scan}, out_);
      return 2;
    }
    // ESC before anything else is the ESC key; the next byte stands on its own.
    PushKey(KeyOfByte(0x1B), out_);
    return 1;
  }

  size_t Csi() {
    if (s_.size() == 2) {
      if (!flush_) return 0;
      PushKey(KeyEvent{0, AltScanCodeOf('[')}, out_);
      return 2;
    }
    if (s_[2] == '[') {  // Linux console F1-F5: ESC [ [ A..E
      if (s_.size() < 4) return Incomplete();
      Lookup(s_.substr(0, 4));
      return 4;
    }
    if (s_[2] == 'M') {  // X10 mouse report: three raw bytes follow
      if (s_.size() < 6) return Incomplete();
      MouseReport m;
      auto raw = [&](int i) { return static_cast<uint8_t>(s_[i]) - 32; };
      if (MakeMouse(raw(3), raw(4), raw(5), false, &m)) PushMouse(m, out_);
      return 6;
    }
    size_t i = 2;
    while (i < s_.size() && IsParam(s_[i]) && i < kMaxSequence) ++i;
    if (i >= kMaxSequence) return Overlong(i);
    if (i == s_.size()) return Incomplete();
    if (!IsFinal(s_[i])) return i;  // broken off by a control byte: drop what came so far
    const char final = s_[i];
    if (s_[2] == '<' && (final == 'M' || final == 'm')) {
      MouseReport m;
      if (ParseSgrMouse(s_.substr(3, i - 3), final, &m)) PushMouse(m, out_);
      return i + 1;
    }
    Lookup(s_.substr(0, i + 1));
    return i + 1;
  }

  size_t Ss3() {
    if (s_.size() == 2) {
      if (!flush_) return 0;
      PushKey(KeyEvent{0, AltScanCodeOf('O')}, out_);
      return 2;
    }
    size_t i = 2;
    while (i < s_.size() && s_[i] >= 0x30 && s_[i] <= 0x3F && i < kMaxSequence) ++i;
    if (i >= kMaxSequence) return Overlong(i);
    if (i == s_.size()) return Incomplete();
    if (!IsFinal(s_[i])) return i;
    Lookup(s_.substr(0, i + 1));
    return i + 1;
  }

  // An operating system command (a terminal's answer to a query) runs to BEL or ESC \\.
  // Alone, ESC ] is Alt-].
  size_t Osc() {
    if (s_.size() == 2) {
      if (!flush_) return 0;
      PushKey(KeyEvent{0, AltScanCodeOf(']')}, out_);
      return 2;
    }
    for (size_t i = 2; i < s_.size() && i < kMaxString; ++i) {
      if (s_[i] == 0x07) return i + 1;
      if (s_[i] == kEsc) {
        if (i + 1 == s_.size()) break;
        return s_[i + 1] == '\\' ? i + 2 : i;
      }
    }
    if (s_.size() >= kMaxString) return kMaxString;
    return Incomplete();
  }

  // A sequence not in the table is dropped whole.
  void Lookup(std::string_view seq) {
    const auto& map = SequenceMap();
    auto it = map.find(seq);
    if (it != map.end()) PushKey(it->second, out_);
  }

  std::string_view s_;
  bool flush_;
  std::deque<InputEvent>* out_;
  bool overlong_ = false;
};

}  // namespace

void InputDecoder::Feed(std::string_view bytes, uint64_t now_ms) {
  if (bytes.empty()) {
    Tick(now_ms);
    return;
  }
  // What waited longer than the delay before these bytes came stands on its own.
  Tick(now_ms);
  pending_.append(bytes);
  pending_since_ = now_ms;
  Decode(false);
}

void InputDecoder::Tick(uint64_t now_ms) {
  if (!pending_.empty() && now_ms >= pending_since_ + kEscDelayMs) Decode(true);
}

void InputDecoder::FeedBeforeHandOver(std::string_view queued, bool last) {
  const size_t before = events_.size();
  pending_.append(queued);
  Decode(last);
  const auto is_mouse = [](const InputEvent& e) { return e.kind == InputEvent::kMouse; };
  events_.erase(std::remove_if(events_.begin() + static_cast<std::ptrdiff_t>(before), events_.end(),
                               is_mouse),
                events_.end());
}

bool InputDecoder::Next(InputEvent* event) {
  if (events_.empty()) return false;
  *event = events_.front();
  events_.pop_front();
  return true;
}

int InputDecoder::MsUntilDeadline(uint64_t now_ms) const {
  if (pending_.empty()) return -1;
  const uint64_t deadline = pending_since_ + kEscDelayMs;
  return now_ms >= deadline ? 0 : static_cast<int>(deadline - now_ms);
}

void InputDecoder::Decode(bool flush_escape) {
  std::string_view rest(pending_);
  size_t used = 0;
  while (used < rest.size()) {
    if (skipping_) {
      const char c = rest[used];
      if (IsParam(c)) {
        ++used;
        continue;
      }
      skipping_ = false;
      if (IsFinal(c)) {
        ++used;
        continue;
      }
    }
    Step step(rest.substr(used), flush_escape, &events_);
    size_t n = step.Run();
    if (n == 0) break;
    skipping_ = step.overlong();
    used += n;
  }
  pending_.erase(0, used);
}

}  // namespace term
