#include "platform/dos/host_tool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace dos {

namespace {

constexpr size_t kOutputKept = 1 << 20;

// The running tool's process group: the deadline ends it whole (a script's children too), and
// a stop signal that reaches this program ends it at once; the program then cleans up and stops.
volatile sig_atomic_t running_group = 0;
volatile sig_atomic_t stop_signal = 0;

void PassStopSignal(int sig) {
  stop_signal = sig;
  if (running_group > 0) kill(-pid_t(running_group), SIGKILL);
}

void CatchStopSignals() {
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    struct sigaction action {};
    action.sa_handler = PassStopSignal;
    sigaction(sig, &action, nullptr);
  }
}

[[noreturn]] void StartChild(const HostTool& tool, int out) {
  setpgid(0, 0);
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) signal(sig, SIG_DFL);
  const int null = open("/dev/null", O_RDONLY);
  if (null < 0 || dup2(null, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) _exit(127);
  if (!tool.folder.empty() && chdir(tool.folder.c_str()) != 0) _exit(127);
  if (tool.max_file_size > 0) {
    const rlimit cap{tool.max_file_size, tool.max_file_size};
    if (setrlimit(RLIMIT_FSIZE, &cap) != 0) _exit(127);
  }
  signal(SIGXFSZ, SIG_DFL);
  // A user's ARJ_SW would add switches of its own (queries, paths) to every arj run.
  unsetenv("ARJ_SW");
  std::vector<char*> argv;
  for (const std::string& arg : tool.argv) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

int MillisecondsLeft(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return left.count() < 0 ? 0 : int(left.count());
}

}  // namespace

int StopSignal() {
  return stop_signal;
}

HostToolResult RunHostTool(const HostTool& tool) {
  HostToolResult result;
  int pipe_fds[2];
  CatchStopSignals();
  if (stop_signal || tool.argv.empty() || pipe2(pipe_fds, O_CLOEXEC) != 0) return result;
  const pid_t pid = fork();
  if (pid == 0) StartChild(tool, pipe_fds[1]);
  if (pid > 0) {
    setpgid(pid, pid);  // the child does the same: whichever runs first
    running_group = pid;
  }
  close(pipe_fds[1]);
  if (pid < 0) {
    close(pipe_fds[0]);
    return result;
  }
  bool timed_out = false;
  for (;;) {
    if (stop_signal) {
      timed_out = true;
      break;
    }
    pollfd ready{pipe_fds[0], POLLIN, 0};
    const int n = poll(&ready, 1, MillisecondsLeft(tool.deadline));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      timed_out = true;
      break;
    }
    char buf[4096];
    const ssize_t got = read(pipe_fds[0], buf, sizeof buf);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    if (result.output.size() < kOutputKept) result.output.append(buf, size_t(got));
  }
  close(pipe_fds[0]);
  // A program that closed its output may still be running: it gets until the deadline too.
  int status = 0;
  for (useconds_t pause = 50; !timed_out && waitpid(pid, &status, WNOHANG) == 0;) {
    if (MillisecondsLeft(tool.deadline) == 0) timed_out = true;
    usleep(pause);
    if (pause < 5000) pause *= 2;
  }
  if (timed_out) {
    kill(-pid, SIGKILL);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  kill(-pid, SIGKILL);  // whatever the tool left running in its group
  running_group = 0;
  if (!timed_out && WIFEXITED(status) && WEXITSTATUS(status) != 127) {
    result.status = WEXITSTATUS(status);
  }
  return result;
}

}  // namespace dos
