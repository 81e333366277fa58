// The terminal backend on a real terminal: ncursesw sets the terminal up and reads its
// capabilities; the cell writer turns the cells into the fewest bytes; poll() and read() take
// the raw input bytes, which the input decoder turns into keys above this layer.
#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/signals.h"
#include "platform/term/cell_writer.h"
#include "platform/term/input.h"
#include "platform/term/ncurses_style.h"
#include "platform/term/terminal.h"

namespace term {

namespace {

constexpr const char* kMouseOn = "\x1b[?1003h\x1b[?1006h";
constexpr const char* kMouseOff = "\x1b[?1006l\x1b[?1003l";
// DrainInput takes in at most this much; what a flood brings beyond it stays queued.
constexpr size_t kMaxDrain = 64 * 1024;

uint64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
}

bool StartsWith(const char* s, const char* prefix) {
  return std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

// A terminfo string capability without its padding delays ("$<5>": we write to terminal
// emulators, not to slow lines), or empty when the terminal has none.
std::string Capability(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  std::string out;
  for (const char* p = s; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* q = p + 2;
      while ((*q >= '0' && *q <= '9') || *q == '.' || *q == '*' || *q == '/') ++q;
      if (*q == '>') {
        p = q;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

bool TerminalHasMouse() {
  if (std::getenv("ZORVAN_NOMOUSE") != nullptr) return false;
  if (!Capability("kmous").empty()) return true;
  const char* t = std::getenv("TERM");
  if (t == nullptr) return false;
  for (const char* p : {"xterm", "tmux", "screen", "rxvt", "alacritty", "kitty", "foot", "wezterm",
                        "konsole", "gnome", "vte", "st-", "contour", "mintty"}) {
    if (StartsWith(t, p)) return true;
  }
  return false;
}

class NcursesBackend;
NcursesBackend* g_live = nullptr;
pid_t g_owner = 0;  // a forked child that calls exit() must not give our terminal back

class NcursesBackend : public Backend {
 public:
  NcursesBackend() = default;
  ~NcursesBackend() override { Shutdown(); }

  bool Open(std::string* error);

  void WriteCell(int col, int row, Cell cell) override { writer_.Put(col, row, cell); }
  void WriteCells(int col, int row, const Cell* cells, int count) override {
    writer_.Put(col, row, cells, count);
  }

  void PlaceCursor(int col, int row, CursorShape shape) override {
    cursor_col_ = col < 1 ? 1 : (col > kCols ? kCols : col);
    cursor_row_ = row < 1 ? 1 : (row > kRows ? kRows : row);
    shape_ = shape;
  }

  void Flush() override;

  Input WaitInput(int timeout_ms) override;
  bool Gone() override;

  void Bell() override {
    if (open_) beep();
  }
  bool HasMouse() const override { return mouse_; }
  bool HasColour() const override { return depth_ != ColourDepth::kNone; }

  void Suspend(int cursor_row) override;
  void Resume(const std::string& notice) override;
  std::string DrainInput(int wait_ms) override;
  void Shutdown() override;

 private:
  std::string TakeTerminal(FILE* out, FILE* in);
  void ReleaseTerminal();
  CellCaps ReadCaps() const;
  const StyleCaps& Styles() const { return writer_.caps().style; }
  void ClearScreen();
  void ForgetScreen(bool cleared);
  void CheckSize();
  void ShowTooSmall();
  std::string CursorShapeBytes(CursorShape shape);
  void Out(const std::string& bytes);
  void MouseReports(bool on);
  void TakeBackTerminal();
  void ShowNoticeAndWait(const std::string& notice);
  void WaitUnderNotice(const std::string& notice);
  void StopAndComeBack();
  Input HandleSignals(bool drain, bool* handled);

  CellWriter writer_;
  std::string flush_bytes_;  // kept between flushes, so that its room is reused
  int cursor_col_ = 1, cursor_row_ = 1;
  CursorShape shape_ = CursorShape::kUnderline;
  int shown_shape_ = -1;  // the cursor shape last sent: 0 hidden, 1 underline, 2 half block
  bool open_ = false, suspended_ = false, too_small_ = false, gone_ = false;
  // The last wait's poll saw the terminal there and no Gone() has asked since: the first one
  // is answered from it.
  bool looked_ = false;
  bool mouse_ = false, mouse_on_ = false;
  ColourDepth depth_ = ColourDepth::kNone;
  std::string clear_;
  int in_fd_ = 0, out_fd_ = 1, tty_fd_ = -1, wake_fd_ = -1;
  FILE* tty_file_ = nullptr;
  SCREEN* screen_ = nullptr;
};

bool NcursesBackend::Open(std::string* error) {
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
    if (tty_fd_ >= 0) tty_file_ = fdopen(tty_fd_, "r+");
    out = in = tty_file_;
    in_fd_ = out_fd_ = tty_fd_;
  }
  std::string why = out == nullptr ? "No terminal to run on." : TakeTerminal(out, in);
  if (!why.empty()) {
    // Whatever was taken is given back here, whichever step failed.
    ReleaseTerminal();
    *error = why;
    return false;
  }
  open_ = true;
  g_live = this;
  g_owner = getpid();
  mouse_ = TerminalHasMouse();
  CheckSize();
  if (!too_small_) {
    // ncurses sends its set-up strings and clears the screen; the cells follow with the
    // first Flush.
    erase();
    refresh();
    ForgetScreen(true);
  }
  MouseReports(true);
  return true;
}

// Sets the terminal up through ncurses and reads its capabilities; the reason when it cannot
// be used, else empty.
std::string NcursesBackend::TakeTerminal(FILE* out, FILE* in) {
  const std::string quoted = std::string("\"") + std::getenv("TERM") + "\"";
  // Our handlers first: ncurses then leaves SIGWINCH and SIGTERM to us.
  wake_fd_ = dos::InstallTerminalSignals();
  screen_ = newterm(nullptr, out, in);
  if (screen_ == nullptr) return "Cannot use the terminal type " + quoted + ".";
  set_term(screen_);
  raw();
  noecho();
  nonl();
  meta(stdscr, TRUE);
  keypad(stdscr, FALSE);  // the input decoder reads the keys
  intrflush(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  scrollok(stdscr, FALSE);

  if (has_colors() && start_color() == OK) {
    // The size notice uses the terminal's own colours.
    use_default_colors();
    if (COLORS >= 16 && COLOR_PAIRS >= 64)
      depth_ = ColourDepth::k16;
    else if (COLORS >= 8)
      depth_ = ColourDepth::k8;
  }
  // Cells are placed by cursor addressing; without it the screen would be garbage.
  if (Capability("cup").empty())
    return "Cannot use the terminal type " + quoted + ": it cannot place the cursor.";
  writer_.SetCaps(ReadCaps());
  clear_ = Capability("clear");
  return {};
}

void NcursesBackend::ReleaseTerminal() {
  if (screen_ != nullptr) {
    if (!isendwin()) endwin();
    delscreen(screen_);
    screen_ = nullptr;
  }
  if (tty_file_ != nullptr)
    fclose(tty_file_);
  else if (tty_fd_ >= 0)
    close(tty_fd_);
  tty_file_ = nullptr;
  tty_fd_ = -1;
}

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

// A parameterised capability formatted for one or two numbers; null when the terminal has none.
template <typename... Args>
std::function<std::string(Args...)> Formatter(const char* name) {
  std::string cap = Capability(name);
  if (cap.empty()) return nullptr;
  return [cap](Args... args) { return std::string(tiparm(cap.c_str(), args...)); };
}

CellCaps NcursesBackend::ReadCaps() const {
  CellCaps caps;
  caps.depth = depth_;
  StyleCaps& style = caps.style;
  style.sgr0 = Capability("sgr0");
  style.op = Capability("op");
  style.bold = Capability("bold");
  style.reverse = Capability("rev");
  style.underline = Capability("smul");
  const std::string setaf = Capability("setaf"), setab = Capability("setab");
  const int colours = depth_ == ColourDepth::k16 ? 16 : (depth_ == ColourDepth::k8 ? 8 : 0);
  for (int c = 0; c < colours; ++c) {
    if (!setaf.empty()) style.setaf[c] = tiparm(setaf.c_str(), c);
    if (!setab.empty()) style.setab[c] = tiparm(setab.c_str(), c);
  }
  MoveCaps& move = caps.move;
  move.cup = Formatter<int, int>("cup");
  move.hpa = Formatter<int>("hpa");
  move.vpa = Formatter<int>("vpa");
  move.cuf = Formatter<int>("cuf");
  move.cub = Formatter<int>("cub");
  move.home = Capability("home");
  move.cr = Capability("cr");
  if (move.cr.empty()) move.cr = "\r";
  move.cud1 = Capability("cud1");
  move.cuf1 = Capability("cuf1");
  move.cub1 = Capability("cub1");
  // Writing the bottom right cell must not scroll the screen, and a held-back wrap (xenl) is
  // not trusted: where the terminal wraps, that cell is put in by inserting a character, as
  // ncurses does; without insert-character it stays blank.
  if (tigetflag(const_cast<char*>("am")) > 0) {
    const std::string ich1 = Capability("ich1"), ich = Capability("ich");
    const std::string smir = Capability("smir"), rmir = Capability("rmir");
    if (!ich1.empty()) {
      caps.insert_before = ich1;
    } else if (!ich.empty()) {
      caps.insert_before = tiparm(ich.c_str(), 1);
    } else if (!smir.empty() && !rmir.empty()) {
      caps.insert_before = smir;
      caps.insert_after = rmir;
    }
    caps.last_cell_ok = !caps.insert_before.empty();
  }
  const bool utf8 = LocaleIsUtf8();
  for (int b = 0; b < 256; ++b) caps.glyph[b] = GlyphOf(b, utf8);
  caps.glyph[0] = " ";
  return caps;
}

// After a clear (default colours, `cleared`) or when the screen's contents are not known:
// every cell is drawn anew with the next Flush.
void NcursesBackend::ForgetScreen(bool cleared) {
  writer_.Forget(cleared);
  shown_shape_ = -1;
}

void NcursesBackend::ClearScreen() {
  Out(Styles().sgr0 + Styles().op + clear_);
  ForgetScreen(!clear_.empty());
}

void NcursesBackend::Flush() {
  if (!open_ || suspended_ || too_small_) return;
  std::string& out = flush_bytes_;
  out.clear();
  if (shape_ != CursorShape::kHidden)
    writer_.Draw(out, cursor_col_, cursor_row_);
  else
    writer_.Draw(out);
  // A hidden cursor may stay where the drawing left it.
  if (shape_ != CursorShape::kHidden) writer_.MoveCursor(cursor_col_, cursor_row_, out);
  out += CursorShapeBytes(shape_);
  if (!out.empty()) Out(out);
}

std::string NcursesBackend::CursorShapeBytes(CursorShape shape) {
  const int want = shape == CursorShape::kHidden ? 0 : (shape == CursorShape::kHalfBlock ? 2 : 1);
  if (want == shown_shape_) return {};
  shown_shape_ = want;
  const std::string civis = Capability("civis"), cnorm = Capability("cnorm");
  if (want == 0) return civis;
  // Where the terminal sets cursor styles: a steady underline, and a steady block standing
  // in for the half-height block. Elsewhere the normal and the "very visible" cursor.
  const std::string ss = Capability("Ss");
  if (!ss.empty()) return cnorm + tiparm(ss.c_str(), want == 2 ? 2 : 4);
  const std::string cvvis = Capability("cvvis");
  return want == 2 && !cvvis.empty() ? cnorm + cvvis : cnorm;
}

// Follows the terminal's size; under 80 x 25 a notice stands in for the screen.
void NcursesBackend::CheckSize() {
  winsize ws{};
  if (ioctl(out_fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0 &&
      (ws.ws_row != LINES || ws.ws_col != COLS)) {
    resize_term(ws.ws_row, ws.ws_col);
  }
  too_small_ = LINES < kRows || COLS < kCols;
  if (too_small_) ShowTooSmall();
}

void NcursesBackend::ShowTooSmall() {
  char text[320];
  // Most terminal windows open with 24 rows, and a tmux status line takes one: the notice says
  // how to get the 25th.
  std::snprintf(text, sizeof text,
                "Zorvan needs a terminal of at least %d x %d (now %d x %d).\n\n"
                "To get %d rows: make the window larger; in tmux, hide the status line\n"
                "(tmux set status off); start xterm as xterm -geometry %dx%d.",
                kCols, kRows, COLS, LINES, kRows, kCols, kRows);
  // ncurses draws the notice on a screen it clears first, from plain attributes.
  Out(Styles().sgr0 + CursorShapeBytes(CursorShape::kHidden));
  clearok(curscr, TRUE);
  erase();
  attrset(A_NORMAL);
  mvaddstr(0, 0, text);  // wraps onto the next rows of a narrow terminal
  refresh();
  ForgetScreen(false);
  shown_shape_ = 0;
}

// `drain`: the signal pipe is readable. Its bytes only wake the wait; the flags tell what came,
// and a byte left behind wakes the next wait, which drains it.
Input NcursesBackend::HandleSignals(bool drain, bool* handled) {
  *handled = false;
  Input in;
  if (drain) dos::DrainSignalPipe();
  const dos::SignalFlags f = dos::TakeSignalFlags();
  if (f.gone) {
    gone_ = true;
    in.gone = true;
    *handled = true;
    return in;
  }
  if (suspended_) return in;
  if (f.stop) {
    StopAndComeBack();
    *handled = true;
    in.resized = true;
    return in;
  }
  if (f.resumed) {
    // Whoever stopped us may have changed the terminal's modes and contents.
    TakeBackTerminal();
    *handled = true;
  }
  if (f.resized || f.resumed) {
    CheckSize();
    if (!too_small_) ClearScreen();
    Flush();
    in.resized = true;
    *handled = true;
  }
  return in;
}

bool NcursesBackend::Gone() {
  if (!open_ || gone_ || dos::EndingSignal() != 0) return true;
  if (looked_) {
    looked_ = false;
    return false;
  }
  pollfd fd = {in_fd_, POLLIN, 0};
  if (poll(&fd, 1, 0) == 1 && (fd.revents & (POLLHUP | POLLERR | POLLNVAL))) gone_ = true;
  return gone_;
}

Input NcursesBackend::WaitInput(int timeout_ms) {
  Input in;
  if (!open_ || gone_) {
    in.gone = true;
    return in;
  }
  const uint64_t deadline = timeout_ms < 0 ? 0 : NowMs() + static_cast<uint64_t>(timeout_ms);
  looked_ = false;
  bool drain = false;
  for (;;) {
    bool handled = false;
    Input sig = HandleSignals(drain, &handled);
    if (handled) return sig;

    int wait = -1;
    if (timeout_ms >= 0) {
      const uint64_t now = NowMs();
      wait = now >= deadline ? 0 : static_cast<int>(deadline - now);
    }
    pollfd fds[2] = {{in_fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
    const int n = poll(fds, wake_fd_ >= 0 ? 2 : 1, wait);
    if (n < 0) {
      if (errno == EINTR) continue;
      gone_ = in.gone = true;
      return in;
    }
    if (n == 0) {  // time is up
      looked_ = true;
      return in;
    }
    if (fds[1].revents != 0) {
      drain = true;
      continue;
    }
    // Keys that came with the hang-up are not acted on.
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
      gone_ = in.gone = true;
      return in;
    }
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
      looked_ = true;
      return in;
    }
  }
}

std::string NcursesBackend::DrainInput(int wait_ms) {
  std::string out;
  if (!open_ || suspended_ || gone_ || !mouse_on_) return out;
  MouseReports(false);
  int wait = wait_ms < 0 ? 0 : wait_ms;
  while (out.size() < kMaxDrain) {
    pollfd fd = {in_fd_, POLLIN, 0};
    const int n = poll(&fd, 1, wait);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // Keys that came with the hang-up are not acted on.
    if (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) {
      gone_ = true;
      return {};
    }
    char buf[4096];
    const ssize_t got = read(in_fd_, buf, sizeof buf);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) {
      gone_ = true;
      return {};
    }
    out.append(buf, static_cast<size_t>(got));
    wait = 0;
  }
  // As in WaitInput: keys typed while only the size notice shows are dropped.
  if (too_small_) out.clear();
  return out;
}

void NcursesBackend::Suspend(int cursor_row) {
  if (!open_ || suspended_) return;
  Flush();
  MouseReports(false);
  const int top = cursor_row < 1 ? 0 : (cursor_row > LINES ? LINES - 1 : cursor_row - 1);
  std::string s = Styles().sgr0 + Styles().op;
  const std::string csr = Capability("csr");
  const std::string cup = Capability("cup");
  // The child's output starts at the cursor and scrolls from its row down; the rows above
  // it stay.
  if (!csr.empty()) s += tiparm(csr.c_str(), top, LINES - 1);
  if (!cup.empty()) s += tiparm(cup.c_str(), top, cursor_col_ - 1);
  s += Capability("cnorm") + Capability("Se");
  shown_shape_ = -1;
  Out(s);
  reset_shell_mode();
  suspended_ = true;
}

// Program mode again: raw keys, the alternate screen, the whole scroll region, mouse reports.
// The alternate screen comes first: entering it keeps the normal screen's cursor for the end,
// and a child that left it (a curses program) leaves that cursor under its output; setting
// the scroll region moves the cursor home.
void NcursesBackend::TakeBackTerminal() {
  std::string s = Capability("smcup");
  const std::string csr = Capability("csr");
  if (!csr.empty()) s += tiparm(csr.c_str(), 0, LINES - 1);
  // A child may leave insert mode or the application keypad on; the key table reads the
  // normal keypad.
  s += Capability("rmir") + Capability("rmkx");
  Out(s);
  reset_prog_mode();
  shown_shape_ = -1;
  mouse_on_ = false;
  MouseReports(true);
}

// Ctrl-Z or SIGTSTP: the shell gets its terminal back as it was (normal screen, no mouse
// reports, cooked mode) while the program is stopped; once continued it takes the terminal
// again and repaints.
void NcursesBackend::StopAndComeBack() {
  MouseReports(false);
  std::string s = Styles().sgr0 + Styles().op;
  const std::string csr = Capability("csr");
  if (!csr.empty()) s += tiparm(csr.c_str(), 0, LINES - 1);
  s += Capability("rmcup") + Capability("cnorm") + Capability("Se");
  shown_shape_ = -1;
  Out(s);
  reset_shell_mode();
  dos::StopHere();
  dos::DrainSignalPipe();
  const dos::SignalFlags f = dos::TakeSignalFlags();
  if (f.gone) gone_ = true;
  TakeBackTerminal();
  CheckSize();
  if (!too_small_) ClearScreen();
  Flush();
}

// The notice goes on a new line under what the child left, on whichever screen it left; any
// key (read raw, not echoed) ends the wait, and the cursor goes under the notice, where the
// shell's next output then comes after the program ends.
void NcursesBackend::ShowNoticeAndWait(const std::string& notice) {
  WaitUnderNotice(notice);
  Out("\r\n");
}

void NcursesBackend::WaitUnderNotice(const std::string& notice) {
  reset_prog_mode();
  std::string s = Styles().sgr0 + Styles().op + "\r\n";
  for (unsigned char ch : notice) s += writer_.caps().glyph[ch];
  Out(s);
  for (;;) {
    pollfd fds[2] = {{in_fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
    if (poll(fds, wake_fd_ >= 0 ? 2 : 1, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (wake_fd_ >= 0 && fds[1].revents != 0) {
      // Resizes and the like wait for the repaint; an ending signal ends the wait.
      dos::DrainSignalPipe();
      if (dos::EndingSignal() != 0) return;
      continue;
    }
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
      gone_ = true;
      return;
    }
    char buf[256];
    const ssize_t got = read(in_fd_, buf, sizeof buf);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) gone_ = true;
    return;
  }
}

void NcursesBackend::Resume(const std::string& notice) {
  if (!open_ || !suspended_) return;
  suspended_ = false;
  if (!notice.empty()) ShowNoticeAndWait(notice);
  TakeBackTerminal();
  dos::DrainSignalPipe();
  dos::TakeSignalFlags();  // a resize while the child ran is seen below
  CheckSize();
  if (!too_small_) ClearScreen();
  Flush();
}

void NcursesBackend::Shutdown() {
  if (!open_) return;
  open_ = false;
  if (g_live == this) g_live = nullptr;
  MouseReports(false);
  if (suspended_) {
    const std::string csr = Capability("csr");
    if (!csr.empty()) Out(tiparm(csr.c_str(), 0, LINES - 1));
  }
  Out(Styles().sgr0 + Styles().op);
  curs_set(1);
  endwin();
  Out(Capability("cnorm") + Capability("Se"));
  ReleaseTerminal();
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
    std::atexit(ShutdownTerminal);
  }
  return backend;
}

void ShutdownTerminal() {
  if (g_live != nullptr && g_owner == getpid()) g_live->Shutdown();
}

}  // namespace term
