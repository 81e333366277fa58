/*
 * Feeds terminal bytes to InputDecoder and checks the DOS key events and mouse reports that come
 * out. Bytes go in through Feed with a time in milliseconds, Tick lets time pass so that a pending
 * ESC can be settled, and Next is called until it has no more events. Because a read may end
 * anywhere, many tests cut the input at each position and expect the same result. Events are
 * turned into text by the Show overloads before they are compared, which makes a failure readable.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/term/input.h"

namespace term {
namespace {

std::string Show(std::string_view bytes) {
  std::string out;
  // The bytes must be taken as unsigned. With a signed char, 0xC3 would be negative and would
  // print with extra leading F digits instead of as \xC3.
  for (unsigned char c : bytes) {
    char buf[8];
    if (c < 0x20 || c >= 0x7F) {
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// An Up arrow prints as (00,48): first the character, then the scan code, both in hex.
std::string Show(const std::vector<KeyEvent>& keys) {
  std::string out;
  for (const KeyEvent& k : keys) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "(%02X,%02X)", k.ch, k.scan);
    out += buf;
  }
  return out;
}

// Every key event the decoder gives for `chunks`, fed 1 ms apart, with all pending time passed.
std::vector<KeyEvent> Keys(const std::vector<std::string>& chunks) {
  InputDecoder d;
  uint64_t t = 1000;
  for (const std::string& c : chunks) d.Feed(c, t++);
  // t is already one past the time of the last Feed, so this Tick lies beyond the ESC delay and a
  // sequence still waiting for more bytes is settled before the events are read.
  d.Tick(t + kEscDelayMs);
  std::vector<KeyEvent> keys;
  InputEvent e;
  while (d.Next(&e)) {
    // Mouse events are dropped here without a trace, so tests that care about them run their own
    // loop.
    if (e.kind == InputEvent::kKey) keys.push_back(e.key);
  }
  return keys;
}

// A key without a character, such as an arrow or a function key: ch is 0 and the scan code alone
// tells which key it is.
KeyEvent X(uint8_t scan) {
  return KeyEvent{0, scan};
}
// A key with both a character and a scan code. The scan code names the physical key, so t and T
// share 0x14, and a key typed as UTF-8 has scan code 0.
KeyEvent K(uint8_t ch, uint8_t scan) {
  return KeyEvent{ch, scan};
}

// bytes is a std::string rather than a C string because one case consists of a single NUL.
struct KeyCase {
  std::string bytes;
  std::vector<KeyEvent> expected;
};

TEST(InputDecoder, DecodesBytesToDosKeys) {
  // Some literals are split, as in "\x1b" "d", because a hex escape takes in each hex digit that
  // follows and \x1bd would be read as one escape. Digits and the letters a to f need this; t or q
  // do not. In the invalid UTF-8 rows, C0 AF is an overlong form and ED A0 80 a surrogate; neither
  // gives a key, while a letter that follows does. The 200-digit row checks that a sequence too
  // long to be real is still swallowed up to its final A.
  const KeyCase cases[] = {
      // Ordinary keys and control keys
      {"a", {K('a', 0x1E)}},
      {"T", {K('T', 0x14)}},
      {"1", {K('1', 0x02)}},
      {" ", {K(' ', 0x39)}},
      {"\r", {K(13, 0x1C)}},
      {"\t", {K(9, 0x0F)}},
      {"\x7f", {K(8, 0x0E)}},
      {"\x08", {K(8, 0x0E)}},
      {"\x1b", {K(27, 0x01)}},
      {"\x01", {K(1, 0x1E)}},
      {std::string(1, '\0'), {X(0x03)}},
      // Function keys in their several dialects
      {"\x1bOP", {X(0x3B)}},
      {"\x1b[11~", {X(0x3B)}},
      {"\x1b[[A", {X(0x3B)}},
      {"\x1bOQ", {X(0x3C)}},
      {"\x1b[[E", {X(0x3F)}},
      {"\x1b[15~", {X(0x3F)}},
      {"\x1b[21~", {X(0x44)}},
      {"\x1b[23~", {X(0x85)}},
      {"\x1b[24~", {X(0x86)}},
      {"\x1b[1;2P", {X(0x54)}},
      {"\x1b[21;2~", {X(0x5D)}},
      {"\x1b[1;5P", {X(0x5E)}},
      {"\x1b[15;5~", {X(0x62)}},
      {"\x1b[21;5~", {X(0x67)}},
      {"\x1b[15;3~", {X(0x6C)}},
      {"\x1b[21;3~", {X(0x71)}},
      {"\x1b[23;2~", {X(0x87)}},
      {"\x1b[24;5~", {X(0x8A)}},
      {"\x1b[23;3~", {X(0x8B)}},
      // Cursor and editing keys
      {"\x1b[A", {X(0x48)}},
      {"\x1bOB", {X(0x50)}},
      {"\x1b[C", {X(0x4D)}},
      {"\x1bOD", {X(0x4B)}},
      {"\x1b[H", {X(0x47)}},
      {"\x1bOF", {X(0x4F)}},
      {"\x1b[1~", {X(0x47)}},
      {"\x1b[4~", {X(0x4F)}},
      {"\x1b[7~", {X(0x47)}},
      {"\x1b[8~", {X(0x4F)}},
      {"\x1b[2~", {X(0x52)}},
      {"\x1b[3~", {X(0x53)}},
      {"\x1b[5~", {X(0x49)}},
      {"\x1b[6~", {X(0x51)}},
      {"\x1b[5;5~", {X(0x84)}},
      {"\x1b[6;5~", {X(0x76)}},
      {"\x1b[1;5D", {X(0x73)}},
      {"\x1b[1;5C", {X(0x74)}},
      {"\x1b[1;5H", {X(0x77)}},
      {"\x1b[1;5F", {X(0x75)}},
      {"\x1b[Z", {X(0x0F)}},
      // Alt-letters and Alt-digits arrive as ESC + key
      {"\x1bt", {X(0x14)}},
      {"\x1bT", {X(0x14)}},
      {"\x1b"
       "d",
       {X(0x20)}},
      {"\x1bq", {X(0x10)}},
      {"\x1bp", {X(0x19)}},
      {"\x1b"
       "a",
       {X(0x1E)}},
      {"\x1bl", {X(0x26)}},
      {"\x1bz", {X(0x2C)}},
      {"\x1bm", {X(0x32)}},
      {"\x1b"
       "1",
       {X(0x78)}},
      {"\x1b"
       "0",
       {X(0x81)}},
      // ESC [ and ESC O with nothing after them are Alt-[ and Alt-O
      {"\x1b[", {X(0x1A)}},
      {"\x1bO", {X(0x18)}},
      // ESC before a key that has no Alt form is the ESC key, then that key
      {"\x1b\x1b[A", {K(27, 0x01), X(0x48)}},
      {"\x1b\r", {K(27, 0x01), K(13, 0x1C)}},
      // Several keys in one read
      {"\x1b[A\x1b[Bq", {X(0x48), X(0x50), K('q', 0x10)}},
      // Typed UTF-8 as code page 437, scan code 0
      {"\xc3\xa9", {K(130, 0)}},
      {"\xc3\x87", {K(128, 0)}},
      {"\xc2\xa3", {K(156, 0)}},
      {"\xe2\x82\xac", {}},  // no euro sign in the code page
      // Invalid UTF-8 is dropped, the bytes after it still count
      {"\xff", {}},
      {"\xc3"
       "a",
       {K('a', 0x1E)}},
      {"\xc0\xaf"
       "b",
       {K('b', 0x30)}},
      {"\xed\xa0\x80", {}},
      {"\xe2\x82", {}},
      // Unknown sequences vanish whole
      {"\x1b[99~x", {K('x', 0x2D)}},
      {"\x1b[?25h", {}},
      {"\x1b[1;9Zy", {K('y', 0x15)}},
      {"\x1bO9z", {}},
      {"\x1b]11;rgb:0000/0000/0000\x07q", {K('q', 0x10)}},
      {"\x1b]10;rgb:ffff/ffff/ffff\x1b\\q", {K('q', 0x10)}},
      {"\x1b]", {X(0x1B)}},
      {"\x1b[" + std::string(200, '1') + "Ax", {K('x', 0x2D)}},
  };
  for (const KeyCase& c : cases) {
    // A cut at 0 or at the full length makes one chunk empty, so the uncut input is covered too:
    // the three bytes of ESC [ A give four runs. The chunks are 1 ms apart, so an ESC left alone
    // by the cut is still waiting when the rest arrives.
    for (size_t cut = 0; cut <= c.bytes.size(); ++cut) {
      EXPECT_EQ(Show(Keys({c.bytes.substr(0, cut), c.bytes.substr(cut)})), Show(c.expected))
          << "input " << Show(c.bytes) << " cut at " << cut;
    }
  }
}

// Every sequence of the table, split at every byte, gives its key once.
TEST(InputDecoder, TableSequencesSplitAnywhere) {
  size_t count = 0;
  const KeySequence* table = KeySequences(&count);
  // With an empty table the loops below would pass without checking anything.
  ASSERT_GT(count, 0u);
  for (size_t i = 0; i < count; ++i) {
    const std::string seq = table[i].bytes;
    for (size_t cut = 0; cut <= seq.size(); ++cut) {
      EXPECT_EQ(Show(Keys({seq.substr(0, cut), seq.substr(cut)})), Show({table[i].key}))
          << "input " << Show(seq) << " cut at " << cut;
    }
  }
}

TEST(InputDecoder, TableHasEachSequenceOnce) {
  size_t count = 0;
  const KeySequence* table = KeySequences(&count);
  for (size_t i = 0; i < count; ++i) {
    // Starting j after i compares each pair once and never a row with itself. Two rows with the
    // same bytes could yield only one key between them, so one row would have no effect.
    for (size_t j = i + 1; j < count; ++j) {
      EXPECT_STRNE(table[i].bytes, table[j].bytes) << "row " << j << " " << Show(table[j].bytes);
    }
  }
}

// ESC may be a key or the start of a sequence, so it is held back until the delay is over.
// MsUntilDeadline tells the caller how long it may sleep, and -1 means that nothing is pending.
// With the ESC fed at 100, 30 ms are used up at 130.
TEST(InputDecoder, LoneEscWaitsForTheDelay) {
  InputDecoder d;
  InputEvent e;
  EXPECT_EQ(d.MsUntilDeadline(0), -1);
  d.Feed("\x1b", 100);
  EXPECT_FALSE(d.Next(&e));
  EXPECT_EQ(d.MsUntilDeadline(100), kEscDelayMs);
  EXPECT_EQ(d.MsUntilDeadline(130), kEscDelayMs - 30);
  // The limit is checked from both sides: one millisecond early gives nothing, and exactly at the
  // delay the ESC key comes out.
  d.Tick(100 + kEscDelayMs - 1);
  EXPECT_FALSE(d.Next(&e));
  d.Tick(100 + kEscDelayMs);
  ASSERT_TRUE(d.Next(&e));
  EXPECT_EQ(e.key.ch, 27);
  EXPECT_EQ(e.key.scan, 0x01);
  EXPECT_EQ(d.MsUntilDeadline(200), -1);
}

struct TimedCase {
  int gap_ms;  // between the ESC and the letter
  // When true, a Tick falls 1 ms before the letter, so the delay may run out there rather than in
  // Feed.
  bool tick_between;
  std::vector<KeyEvent> expected;
};

TEST(InputDecoder, EscThenLetterDependsOnTheGap) {
  // A gap of exactly the delay already makes two keys. In that row no Tick comes between, so Feed
  // itself has to compare the times before it joins the letter to the ESC as Alt-T.
  const TimedCase cases[] = {
      {kEscDelayMs - 1, false, {X(0x14)}},
      {kEscDelayMs - 1, true, {X(0x14)}},
      {kEscDelayMs, false, {K(27, 0x01), K('t', 0x14)}},
      {kEscDelayMs + 200, true, {K(27, 0x01), K('t', 0x14)}},
  };
  for (const TimedCase& c : cases) {
    InputDecoder d;
    d.Feed("\x1b", 0);
    if (c.tick_between) d.Tick(c.gap_ms - 1);
    d.Feed("t", c.gap_ms);
    d.Tick(c.gap_ms + kEscDelayMs);
    std::vector<KeyEvent> keys;
    InputEvent e;
    while (d.Next(&e)) keys.push_back(e.key);
    EXPECT_EQ(Show(keys), Show(c.expected)) << "gap " << c.gap_ms << " tick " << c.tick_between;
  }
}

struct MouseCase {
  std::string bytes;
  // When false, no report may come out and expected is not looked at.
  bool reported;
  MouseReport expected;
};

MouseReport M(int col, int row, int button, bool press, bool release, bool motion, int wheel) {
  MouseReport m;
  m.col = col, m.row = row, m.button = button;
  m.press = press, m.release = release, m.motion = motion, m.wheel = wheel;
  return m;
}

std::string Show(const MouseReport& m) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "col %d row %d button %d press %d release %d motion %d wheel %d",
                m.col, m.row, m.button, m.press, m.release, m.motion, m.wheel);
  return buf;
}

TEST(InputDecoder, MouseReports) {
  // In the ESC [ < form the numbers are code, column and row, ended by M for a press or m for a
  // release. The low two bits of the code are the button, 16 is Ctrl, 32 motion and 64 the wheel.
  // So 35 is 32 + 3, motion with no button held, and 65 is the wheel with +1. The X10 form sends
  // three bytes, each raised by 32: a blank is code 0 and ! is position 1. Reports with a missing
  // or zero position are dropped.
  const MouseCase cases[] = {
      {"\x1b[<0;10;5M", true, M(10, 5, 0, true, false, false, 0)},
      {"\x1b[<0;10;5m", true, M(10, 5, 0, false, true, false, 0)},
      {"\x1b[<2;80;25M", true, M(80, 25, 2, true, false, false, 0)},
      {"\x1b[<1;3;4M", true, M(3, 4, 1, true, false, false, 0)},
      {"\x1b[<35;20;7M", true, M(20, 7, 3, false, false, true, 0)},
      {"\x1b[<32;21;7M", true, M(21, 7, 0, false, false, true, 0)},
      {"\x1b[<64;40;13M", true, M(40, 13, 3, false, false, false, -1)},
      {"\x1b[<65;40;13M", true, M(40, 13, 3, false, false, false, 1)},
      {"\x1b[<16;3;3M", true, M(3, 3, 0, true, false, false, 0)},  // with Ctrl
      {"\x1b[<0;200;100M", true, M(200, 100, 0, true, false, false, 0)},
      {"\x1b[M !!", true, M(1, 1, 0, true, false, false, 0)},  // X10 encoding
      {"\x1b[M#!!", true, M(1, 1, 3, false, true, false, 0)},
      {"\x1b[<0;10M", false, {}},
      {"\x1b[<0;;5M", false, {}},
      {"\x1b[<0;0;5M", false, {}},
      {"\x1b[<66;1;1M", false, {}},
  };
  for (const MouseCase& c : cases) {
    for (size_t cut = 0; cut <= c.bytes.size(); ++cut) {
      InputDecoder d;
      d.Feed(c.bytes.substr(0, cut), 0);
      d.Feed(c.bytes.substr(cut), 1);
      d.Tick(1000);
      std::vector<MouseReport> reports;
      // Keys are counted because a rejected report must vanish whole; its digits must not turn up
      // as typed characters.
      int keys = 0;
      InputEvent e;
      while (d.Next(&e)) {
        if (e.kind == InputEvent::kMouse)
          reports.push_back(e.mouse);
        else
          ++keys;
      }
      EXPECT_EQ(keys, 0) << "input " << Show(c.bytes) << " cut at " << cut;
      // This has to stop the test on failure, since reports[0] is read next.
      ASSERT_EQ(reports.size(), c.reported ? 1u : 0u)
          << "input " << Show(c.bytes) << " cut at " << cut;
      if (c.reported) {
        EXPECT_EQ(Show(reports[0]), Show(c.expected))
            << "input " << Show(c.bytes) << " cut at " << cut;
      }
    }
  }
}

struct HandOverCase {
  std::string read;    // fed as usual before the hand-over
  std::string queued;  // still queued on the terminal at the hand-over
  std::vector<KeyEvent> expected;
  size_t reports = 0;  // mouse reports kept: those decoded before
};

// The queued input before a child gets the terminal: its mouse reports go nowhere, its keys
// stay, and so does what was decoded before.
TEST(InputDecoder, HandOverDropsQueuedMouseReports) {
  // The X10 rows hold the same release as the others: # is 35 - 32 = 3, X is 88 - 32 = 56 and ( is
  // 40 - 32 = 8. Several rows split a report between the two inputs, so its start was read before
  // the hand-over and its end after. Such a report counts as queued and is dropped.
  const HandOverCase cases[] = {
      {"", "\x1b[<0;56;8m", {}},
      {"", "\x1b[<35;56;8M\x1b[<35;57;8M\x1b[<0;57;8m", {}},
      {"", "\x1b[M#X(", {}},      // X10 release
      {"\x1b[<0;5", "6;8m", {}},  // cut in two by the last read
      {"\x1b[<0;56;8M\x1b[<", "0;56;8m", {}, 1},
      {"\x1b[M", "#X(", {}},
      {"\x1b[M#", "X(", {}},
      {"\x1b", "[<0;56;8m", {}},
      {"a", "\x1b[<0;56;8mb\x1b[M#X(c", {K('a', 0x1E), K('b', 0x30), K('c', 0x2E)}},
      {"", "\x1bOP\x1b[<0;1;1m\r", {X(0x3B), K(13, 0x1C)}},
      {"", "x\x1b[<0;56", {K('x', 0x2D)}},  // unfinished at the end: dropped whole
      {"\x1b", "", {K(27, 0x01)}},          // a lone ESC is still a key
  };
  for (const HandOverCase& c : cases) {
    InputDecoder d;
    d.Feed(c.read, 1000);
    // No Tick follows, so these two calls must themselves settle whatever is pending: an
    // unfinished mouse report is thrown away and a lone ESC becomes a key.
    d.FeedBeforeHandOver(c.queued, false);
    d.FeedBeforeHandOver("", true);
    std::vector<KeyEvent> keys;
    size_t reports = 0;
    InputEvent e;
    while (d.Next(&e)) {
      if (e.kind == InputEvent::kKey)
        keys.push_back(e.key);
      else
        ++reports;
    }
    EXPECT_EQ(Show(keys), Show(c.expected))
        << "read " << Show(c.read) << " queued " << Show(c.queued);
    EXPECT_EQ(reports, c.reports) << "read " << Show(c.read) << " queued " << Show(c.queued);
  }
}

TEST(InputDecoder, OverlongSequenceAcrossFeedsLeaksNothing) {
  // The length limit has to hold over several reads. The parser must stay inside the sequence
  // until the ~ ends it, or the digits and semicolons would come out as keys.
  EXPECT_EQ(Show(Keys({"\x1b[", std::string(100, '9'), std::string(100, ';'), "~z"})),
            Show({K('z', 0x2C)}));
}

}  // namespace
}  // namespace term
