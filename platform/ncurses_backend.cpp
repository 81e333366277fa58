// The terminal backend on a real terminal: ncursesw draws the cells, poll() and read() take
// the raw input bytes, which the input decoder turns into keys above this layer.
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/ncurses_signals.h"
#include "platform/ncurses_style.h"
#include "platform/terminal.h"

namespace term {

namespace {

// These are xterm's private modes: 1003 reports every pointer motion and 1006 picks the SGR
// coordinate form. They are switched off in the reverse order.
constexpr const char* kMouseOn = "\x1b[?1003h\x1b[?1006h";
constexpr const char* kMouseOff = "\x1b[?1006l\x1b[?1003l";

// The monotonic clock keeps a change of the wall time from stretching or cutting a wait; 2 s and
// 345678901 ns give 2345.
uint64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
}

bool StartsWith(const char* s, const char* prefix) {
  return std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

// A terminfo string capability, or empty when the terminal has none.
std::string Capability(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  // tigetstr answers null for an absent capability and -1 for a name that is no string capability;
  // both become "".
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

// Reads terminfo through Capability, so it may run only after newterm. ZORVAN_NOMOUSE turns the
// mouse off by merely being set, even to an empty value.
bool TerminalHasMouse() {
  if (std::getenv("ZORVAN_NOMOUSE") != nullptr) return false;
  if (!Capability("kmous").empty()) return true;
  const char* t = std::getenv("TERM");
  if (t == nullptr) return false;
  // Prefixes, so "xterm-256color" matches by "xterm"; "st-" keeps its dash so that other names
  // starting with "st" do not match.
  for (const char* p : {"xterm", "tmux", "screen", "rxvt", "alacritty", "kitty", "foot", "wezterm",
                        "konsole", "gnome", "vte", "st-", "contour", "mintty"}) {
    if (StartsWith(t, p)) return true;
  }
  return false;
}

class NcursesBackend;
// Not an owner: set when Open succeeds and cleared by Shutdown, so the exit handler never reaches
// a backend that is already closed.
NcursesBackend* g_live = nullptr;
pid_t g_owner = 0;  // a forked child that calls exit() must not give our terminal back

class NcursesBackend : public Backend {
 public:
  NcursesBackend() : shadow_(kCols * kRows) {}
  ~NcursesBackend() override { Shutdown(); }

  bool Open(std::string* error);

  // Columns and rows count from 1: column 3 of row 2 lands at index 82 of the 80-column shadow.
  // The shadow is updated even while nothing may be drawn, which lets RepaintAll restore the
  // screen later.
  void WriteCell(int col, int row, Cell cell) override {
    if (col < 1 || col > kCols || row < 1 || row > kRows) return;
    shadow_[(row - 1) * kCols + (col - 1)] = cell;
    if (Drawing()) DrawCell(col, row);
  }

  // Only remembers the clamped place and the shape; the terminal sees them at the next Flush.
  void PlaceCursor(int col, int row, CursorShape shape) override {
    cursor_col_ = col < 1 ? 1 : (col > kCols ? kCols : col);
    cursor_row_ = row < 1 ? 1 : (row > kRows ? kRows : row);
    shape_ = shape;
  }

  void Flush() override {
    if (!open_ || suspended_) return;
    if (!too_small_) {
      SetCursorShape(shape_);
      // Drawing cells moves the ncurses cursor, so it is put back last, just before refresh.
      move(cursor_row_ - 1, cursor_col_ - 1);
    }
    refresh();
  }

  Input WaitInput(int timeout_ms) override;

  void Bell() override {
    if (open_) beep();
  }
  bool HasMouse() const override { return mouse_; }
  bool HasColour() const override { return depth_ != ColourDepth::kNone; }

  void Suspend(int cursor_row) override;
  void Resume() override;
  void Shutdown() override;

 private:
  bool Drawing() const { return open_ && !suspended_ && !too_small_; }
  void DrawCell(int col, int row);
  void RepaintAll();
  void CheckSize();
  void ShowTooSmall();
  void SetCursorShape(CursorShape shape);
  short PairOf(int fg, int bg);
  void Out(const std::string& bytes);
  void MouseReports(bool on);
  void TakeBackTerminal();
  Input HandleSignals(bool* handled);

  std::vector<Cell> shadow_;
  int cursor_col_ = 1, cursor_row_ = 1;
  CursorShape shape_ = CursorShape::kUnderline;
  // -1 means unknown and makes the next SetCursorShape call curs_set whatever the shape.
  int shown_shape_ = -1;  // what curs_set last set
  // gone_ is never cleared: once the terminal is lost, each later WaitInput returns at once with
  // gone set.
  bool open_ = false, suspended_ = false, too_small_ = false, gone_ = false;
  bool mouse_ = false, mouse_on_ = false;
  ColourDepth depth_ = ColourDepth::kNone;
  wchar_t glyph_[256] = {};
  std::vector<short> pairs_;  // (fg + 1) * 17 + (bg + 1) -> pair number, 0 none yet
  short next_pair_ = 1;
  int in_fd_ = 0, out_fd_ = 1, tty_fd_ = -1, wake_fd_ = -1;
  FILE* tty_file_ = nullptr;
  SCREEN* screen_ = nullptr;
};

bool NcursesBackend::Open(std::string* error) {
  // Must come before newterm, nl_langinfo and wcwidth, which all depend on the locale.
  std::setlocale(LC_ALL, "");
  const char* term_name = std::getenv("TERM");
  if (term_name == nullptr || *term_name == '\0') {
    *error = "TERM is not set: cannot drive the terminal.";
    return false;
  }
  FILE* out = stdout;
  FILE* in = stdin;
  if (!isatty(0) || !isatty(1)) {
    // Keys and screen belong to the controlling terminal even when stdio is redirected.
    tty_fd_ = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty_fd_ < 0 || (tty_file_ = fdopen(tty_fd_, "r+")) == nullptr) {
      // With no FILE made, the descriptor is still ours to close; once fdopen succeeds, fclose
      // closes both.
      if (tty_fd_ >= 0) close(tty_fd_);
      tty_fd_ = -1;
      *error = "No terminal to run on.";
      return false;
    }
    out = in = tty_file_;
    in_fd_ = out_fd_ = tty_fd_;
  }
  // Our handlers first: ncurses then leaves SIGWINCH and SIGTERM to us.
  wake_fd_ = InstallTerminalSignals();
  // newterm returns null for an unusable terminal type, where initscr would end the program.
  screen_ = newterm(nullptr, out, in);
  if (screen_ == nullptr) {
    *error = std::string("Cannot use the terminal type \"") + term_name + "\".";
    if (tty_file_ != nullptr) fclose(tty_file_);
    tty_file_ = nullptr;
    tty_fd_ = -1;
    return false;
  }
  set_term(screen_);
  // Raw mode hands over Ctrl+C, Ctrl+Z and the like as bytes instead of turning them into signals.
  raw();
  noecho();
  nonl();
  meta(stdscr, TRUE);
  keypad(stdscr, FALSE);  // the input decoder reads the keys
  intrflush(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  // Otherwise drawing the bottom right cell of a terminal of exactly 80 x 25 would scroll the
  // screen.
  scrollok(stdscr, FALSE);

  if (has_colors() && start_color() == OK) {
    // Pair 0 (what ncurses falls back to after every refresh) is the terminal's own colours:
    // the fewest bytes to leave and re-enter.
    use_default_colors();
    // A terminal with 16 colours but fewer than 64 pairs falls through to k8; with under 8 colours
    // the depth stays kNone.
    if (COLORS >= 16 && COLOR_PAIRS >= 64)
      depth_ = ColourDepth::k16;
    else if (COLORS >= 8)
      depth_ = ColourDepth::k8;
  }
  pairs_.assign(17 * 17, 0);

  const char* codeset = nl_langinfo(CODESET);
  const bool utf8 = codeset != nullptr &&
                    (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  for (int b = 0; b < 256; ++b) {
    const auto u = static_cast<wchar_t>(kCp437ToUnicode[b]);
    // A character that does not take exactly one column would shift the rest of its row, so its
    // ASCII form is used, as it is for all characters outside UTF-8.
    glyph_[b] = utf8 && wcwidth(u) == 1 ? u : static_cast<wchar_t>(Cp437ToAscii(b));
  }
  glyph_[0] = L' ';

  // Set before the first Flush, which does nothing on a backend that is not open.
  open_ = true;
  g_live = this;
  g_owner = getpid();
  mouse_ = TerminalHasMouse();
  CheckSize();
  if (!too_small_) {
    erase();
    RepaintAll();
  }
  Flush();
  MouseReports(true);
  return true;
}

// Writes straight to the descriptor, past the buffers of ncurses. Short writes are continued and
// EINTR is retried; on another error the rest is dropped.
void NcursesBackend::Out(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(out_fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

void NcursesBackend::MouseReports(bool on) {
  if (!mouse_ || on == mouse_on_) return;
  mouse_on_ = on;
  Out(on ? kMouseOn : kMouseOff);
}

// Colours run from -1 (the terminal's default) to 15, hence the + 1: fg 7 on bg 1 uses slot 8 * 17
// + 2 = 138. Pairs are made on first use; when none are left the cell gets pair 0 and the slot
// stays empty.
short NcursesBackend::PairOf(int fg, int bg) {
  short& pair = pairs_[(fg + 1) * 17 + (bg + 1)];
  if (pair == 0) {
    if (next_pair_ >= COLOR_PAIRS) return 0;
    init_pair(next_pair_, static_cast<short>(fg), static_cast<short>(bg));
    pair = next_pair_++;
  }
  return pair;
}

// Draws from the shadow into the ncurses window only; the terminal changes at the next refresh.
void NcursesBackend::DrawCell(int col, int row) {
  const Cell c = shadow_[(row - 1) * kCols + (col - 1)];
  const CellStyle s = StyleOf(c.attr, depth_);
  wchar_t text[2] = {s.invisible ? L' ' : glyph_[c.ch], L'\0'};
  attr_t a = A_NORMAL;
  if (s.bold) a |= A_BOLD;
  if (s.reverse) a |= A_REVERSE;
  if (s.underline) a |= A_UNDERLINE;
  const short pair = depth_ == ColourDepth::kNone ? 0 : PairOf(s.fg, s.bg);
  cchar_t cc;
  setcchar(&cc, text, a, pair, nullptr);
  mvadd_wch(row - 1, col - 1, &cc);
}

void NcursesBackend::RepaintAll() {
  for (int row = 1; row <= kRows; ++row) {
    for (int col = 1; col <= kCols; ++col) DrawCell(col, row);
  }
}

void NcursesBackend::SetCursorShape(CursorShape shape) {
  const int want = shape == CursorShape::kHidden ? 0 : (shape == CursorShape::kHalfBlock ? 2 : 1);
  if (want == shown_shape_) return;
  // Terminals without a "very visible" cursor keep the normal one.
  if (curs_set(want) == ERR && want == 2) curs_set(1);
  // Records the wish even where curs_set fell back to 1, so the failing call is not repeated at
  // each Flush.
  shown_shape_ = want;
}

// Follows the terminal's size; under 80 x 25 a notice stands in for the screen.
void NcursesBackend::CheckSize() {
  winsize ws{};
  // A size of 0 means the terminal does not know its size, so the one ncurses has is kept.
  if (ioctl(out_fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0 &&
      (ws.ws_row != LINES || ws.ws_col != COLS)) {
    resize_term(ws.ws_row, ws.ws_col);
  }
  const bool was_small = too_small_;
  // Both dimensions must fit: 80 columns by 24 lines is already too small. When the size becomes
  // sufficient again this only erases the notice; the caller has to repaint.
  too_small_ = LINES < kRows || COLS < kCols;
  if (too_small_) {
    ShowTooSmall();
  } else if (was_small) {
    erase();
  }
}

void NcursesBackend::ShowTooSmall() {
  char text[120];
  std::snprintf(text, sizeof text, "Zorvan needs a terminal of at least %d x %d (now %d x %d).",
                kCols, kRows, COLS, LINES);
  erase();
  attrset(A_NORMAL);
  mvaddnstr(0, 0, text, COLS);
  // Recording the hidden cursor makes the first Flush after the notice show the wanted shape
  // again.
  if (shown_shape_ != 0) {
    curs_set(0);
    shown_shape_ = 0;
  }
}

Input NcursesBackend::HandleSignals(bool* handled) {
  *handled = false;
  Input in;
  // The pipe is emptied before the flags are taken; the other way round, a signal landing between
  // the two steps could lose its wake-up while its flag is still unread.
  DrainSignalPipe();
  const SignalFlags f = TakeSignalFlags();
  if (f.gone) {
    gone_ = true;
    in.gone = true;
    *handled = true;
    return in;
  }
  // While suspended, only a lost terminal counts; other flags are dropped, as Resume checks the
  // size and repaints anyway.
  if (suspended_) return in;
  if (f.resumed) {
    // Whoever stopped us may have changed the terminal's modes and contents.
    TakeBackTerminal();
    *handled = true;
  }
  if (f.resized || f.resumed) {
    CheckSize();
    if (!too_small_) {
      // Makes the next refresh redraw everything instead of only the differences from what ncurses
      // believes is shown.
      clearok(curscr, TRUE);
      RepaintAll();
    }
    Flush();
    in.resized = true;
    *handled = true;
  }
  return in;
}

// A negative timeout waits without limit and 0 only looks. An Input with nothing set means the
// time ran out or the keys were dropped.
Input NcursesBackend::WaitInput(int timeout_ms) {
  Input in;
  if (!open_ || gone_) {
    in.gone = true;
    return in;
  }
  const uint64_t deadline = timeout_ms < 0 ? 0 : NowMs() + static_cast<uint64_t>(timeout_ms);
  for (;;) {
    bool handled = false;
    Input sig = HandleSignals(&handled);
    if (handled) return sig;

    int wait = -1;
    if (timeout_ms >= 0) {
      const uint64_t now = NowMs();
      // Worked out afresh on each turn: a 100 ms wait interrupted after 30 ms goes on for 70, not
      // another 100.
      wait = now >= deadline ? 0 : static_cast<int>(deadline - now);
    }
    pollfd fds[2] = {{in_fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
    const int n = poll(fds, wake_fd_ >= 0 ? 2 : 1, wait);
    if (n < 0) {
      if (errno == EINTR) continue;
      gone_ = in.gone = true;
      return in;
    }
    if (n == 0) return in;  // time is up
    // Signals go first: the loop returns to HandleSignals, and pending keys stay unread for a
    // later poll.
    if (fds[1].revents != 0) continue;
    if (fds[0].revents & POLLIN) {
      char buf[4096];
      ssize_t got = read(in_fd_, buf, sizeof buf);
      if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (got <= 0) {  // end of input or EIO: the terminal has gone
        gone_ = in.gone = true;
        return in;
      }
      // Keys typed while only the size notice shows would act blind: they are dropped.
      if (!too_small_) in.bytes.assign(buf, static_cast<size_t>(got));
      return in;
    }
    // Tested after POLLIN so that bytes still waiting at a hangup are read first.
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
      gone_ = in.gone = true;
      return in;
    }
  }
}

void NcursesBackend::Suspend(int cursor_row) {
  if (!open_ || suspended_) return;
  Flush();
  MouseReports(false);
  const int top = cursor_row < 1 ? 0 : (cursor_row > LINES ? LINES - 1 : cursor_row - 1);
  std::string s = Capability("sgr0");
  const std::string csr = Capability("csr");
  const std::string cup = Capability("cup");
  // The child's output starts at the cursor and scrolls from its row down; the rows above
  // it stay.
  if (!csr.empty()) s += tiparm(csr.c_str(), top, LINES - 1);
  // Setting the scroll region may move the cursor, so it is placed afterwards.
  if (!cup.empty()) s += tiparm(cup.c_str(), top, cursor_col_ - 1);
  s += Capability("cnorm");
  Out(s);
  // endwin would also leave the alternate screen and take away the rows meant to stay; this
  // restores the terminal modes alone.
  reset_shell_mode();
  suspended_ = true;
}

// Program mode again: raw keys, the alternate screen, the whole scroll region, mouse reports.
void NcursesBackend::TakeBackTerminal() {
  std::string s;
  const std::string csr = Capability("csr");
  if (!csr.empty()) s += tiparm(csr.c_str(), 0, LINES - 1);
  s += Capability("smcup");
  Out(s);
  reset_prog_mode();
  // The child may have changed the cursor and mouse modes, so both are forgotten here and sent
  // anew.
  shown_shape_ = -1;
  mouse_on_ = false;
  MouseReports(true);
}

void NcursesBackend::Resume() {
  if (!open_ || !suspended_) return;
  // Cleared first, because Flush does nothing while suspended.
  suspended_ = false;
  TakeBackTerminal();
  DrainSignalPipe();
  TakeSignalFlags();  // a resize while the child ran is seen below
  CheckSize();
  clearok(curscr, TRUE);
  if (!too_small_) RepaintAll();
  Flush();
}

// Runs from the destructor as well as at exit; clearing open_ first makes a second call do
// nothing.
void NcursesBackend::Shutdown() {
  if (!open_) return;
  open_ = false;
  if (g_live == this) g_live = nullptr;
  MouseReports(false);
  if (suspended_) {
    // Suspend may have narrowed the scroll region; the shell gets the whole one back.
    const std::string csr = Capability("csr");
    if (!csr.empty()) Out(tiparm(csr.c_str(), 0, LINES - 1));
  }
  Out(Capability("sgr0"));
  curs_set(1);
  endwin();
  Out(Capability("cnorm"));
  // Capability and endwin need the screen, and the screen writes through tty_file_, so the order
  // is capabilities, delscreen, fclose.
  delscreen(screen_);
  screen_ = nullptr;
  if (tty_file_ != nullptr) fclose(tty_file_);
  tty_file_ = nullptr;
}

}  // namespace

std::unique_ptr<Backend> OpenTerminal(std::string* error) {
  std::string reason;
  auto backend = std::make_unique<NcursesBackend>();
  if (!backend->Open(&reason)) {
    if (error != nullptr) *error = reason;
    return nullptr;
  }
  static bool registered = false;
  if (!registered) {
    registered = true;
    // Covers exit(), which does not destroy a backend held in a local variable. Registered once,
    // since the handler looks up g_live when it runs.
    std::atexit(ShutdownTerminal);
  }
  return backend;
}

void ShutdownTerminal() {
  // The backend is closed, not freed: its owner still destroys it.
  if (g_live != nullptr && g_owner == getpid()) g_live->Shutdown();
}

}  // namespace term
