// Signal handlers only set flags and write one byte to a pipe, so poll() wakes at once.
#include "platform/dos/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace dos {

namespace {

volatile sig_atomic_t g_gone = 0;  // the signal that ends the program, 0 while none came
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_resumed = 0;
volatile sig_atomic_t g_stop = 0;
int g_pipe[2] = {-1, -1};

void Wake() {
  if (g_pipe[1] < 0) return;
  const int saved = errno;
  const char b = 1;
  [[maybe_unused]] ssize_t n = write(g_pipe[1], &b, 1);
  errno = saved;
}

void OnSignal(int sig) {
  if (sig == SIGWINCH)
    g_resized = 1;
  else if (sig == SIGCONT)
    g_resumed = 1;
  else if (sig == SIGTSTP)
    g_stop = 1;
  else if (g_gone == 0)
    g_gone = sig;
  Wake();
}

// Hang-up, TERM, INT and QUIT end the program with the terminal given back; TSTP gives it
// back before the program stops.
constexpr int kHandled[] = {SIGHUP, SIGTERM, SIGINT, SIGQUIT, SIGTSTP, SIGWINCH, SIGCONT};

void Install(int sig) {
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a waiting poll() returns
  sigaction(sig, &sa, nullptr);
}

}  // namespace

int InstallTerminalSignals() {
  if (g_pipe[0] < 0) {
    if (pipe(g_pipe) != 0) {
      g_pipe[0] = g_pipe[1] = -1;
    } else {
      for (int fd : g_pipe) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
      }
    }
    for (int sig : kHandled) Install(sig);
  }
  return g_pipe[0];
}

SignalFlags TakeSignalFlags() {
  SignalFlags f;
  f.gone = g_gone != 0;
  f.resized = g_resized != 0;
  f.resumed = g_resumed != 0;
  f.stop = g_stop != 0;
  g_resized = 0;
  g_resumed = 0;
  g_stop = 0;
  return f;
}

bool TakeStopRequest() {
  const bool stop = g_stop != 0;
  g_stop = 0;
  return stop;
}

int SignalWakeFd() {
  return g_pipe[0];
}

int EndingSignal() {
  return g_gone;
}

void StopHere() {
  signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);  // stops here until someone continues the program
  Install(SIGTSTP);
}

void DrainSignalPipe() {
  if (g_pipe[0] < 0) return;
  char buf[64];
  while (read(g_pipe[0], buf, sizeof buf) > 0) {
  }
}

}  // namespace dos
