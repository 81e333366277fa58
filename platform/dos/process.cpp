#include "platform/dos/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/dos/dos.h"
#include "platform/dos/process_tree.h"
#include "platform/dos/resolved_paths.h"
#include "platform/dos/signals.h"

extern char** environ;

namespace dos {

namespace {

std::string RenderTail(const Command& command, bool cut) {
  std::string tail = command.lead + command.program;
  for (const Arg& arg : command.args) tail += arg.before + arg.text;
  if (command.output_to_nul) tail += " >NUL";
  if (cut && tail.size() > 255) tail.resize(255);
  return tail;
}

// SIGINT and SIGQUIT belong to the child while it runs; the parent ignores them.
class IgnoreInterrupts {
 public:
  IgnoreInterrupts() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &old_int_);
    sigaction(SIGQUIT, &ignore, &old_quit_);
  }
  ~IgnoreInterrupts() {
    sigaction(SIGINT, &old_int_, nullptr);
    sigaction(SIGQUIT, &old_quit_, nullptr);
  }

 private:
  struct sigaction old_int_ {};
  struct sigaction old_quit_ {};
};

// A child that draws nothing runs behind the screen, which stays in program mode: only the
// interrupt keys are given back, so that Ctrl-C still ends a program that hangs. The stop key
// stays a plain key, since the terminal is not the shell's to stop into.
class InterruptKeys {
 public:
  InterruptKeys() {
    if (tcgetattr(STDIN_FILENO, &saved_) != 0) return;
    termios keys = saved_;
    keys.c_lflag |= ISIG;
    keys.c_cc[VSUSP] = _POSIX_VDISABLE;
    set_ = tcsetattr(STDIN_FILENO, TCSANOW, &keys) == 0;
  }
  ~InterruptKeys() {
    if (set_) tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
  }
  InterruptKeys(const InterruptKeys&) = delete;
  InterruptKeys& operator=(const InterruptKeys&) = delete;

 private:
  termios saved_{};
  bool set_ = false;
};

uint64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return uint64_t(ts.tv_sec) * 1000 + uint64_t(ts.tv_nsec) / 1000000;
}

// A child that has not ended this long after the hang-up or TERM passed on to it is killed.
constexpr int kGraceMs = 3000;

// Waits for the child. A hang-up or TERM (INT, QUIT) meanwhile is passed on to it, to the
// whole process group when the program leads its own, and to every process the child started
// when `tree` is given; `*ending` is then that signal, and the wait lasts until those have
// ended too. A stop request stops the child and the program together.
int WaitForChild(pid_t pid, ProcessTree* tree, int* ending) {
  *ending = 0;
  const int wake = SignalWakeFd();
  const int pidfd = int(syscall(SYS_pidfd_open, pid, 0));
  uint64_t deadline = 0;
  for (;;) {
    int status = 0;
    const pid_t waited = waitpid(pid, &status, WNOHANG);
    if (waited == pid) {
      if (pidfd >= 0) close(pidfd);
      if (*ending != 0 && tree && !tree->WaitGone(int(deadline - std::min(deadline, NowMs()))))
        tree->Signal(SIGKILL);
      if (WIFEXITED(status)) return WEXITSTATUS(status);
      return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    }
    if (waited < 0 && errno != EINTR) break;
    if (TakeStopRequest()) {
      // Ctrl-Z or SIGTSTP: the child stops with the program, and goes on with it.
      kill(pid, SIGTSTP);
      StopHere();
      kill(pid, SIGCONT);
      continue;
    }
    const int sig = EndingSignal();
    if (sig != 0 && *ending == 0) {
      *ending = sig;
      if (tree) tree->Collect(pid);  // before the child can go and leave them to init
      if (getpgrp() == getpid())
        killpg(0, sig);
      else
        kill(pid, sig);
      if (tree) tree->Signal(sig);
      deadline = NowMs() + kGraceMs;
    }
    int wait_ms = -1;
    if (*ending != 0) {
      const uint64_t now = NowMs();
      if (now >= deadline) {
        kill(pid, SIGKILL);
        if (tree) tree->Signal(SIGKILL);
        deadline = now + kGraceMs;
      }
      wait_ms = int(deadline - now);
    }
    if (pidfd >= 0) {
      // Sleeps until the child ends or a signal arrives.
      pollfd fds[2] = {{pidfd, POLLIN, 0}, {wake, POLLIN, 0}};
      poll(fds, wake >= 0 ? 2 : 1, wait_ms);
      if (fds[1].revents & POLLIN) DrainSignalPipe();
    } else {
      // No pidfd: a blocking wait, which a signal interrupts.
      if (*ending != 0) {
        const timespec step{0, 50 * 1000000};
        nanosleep(&step, nullptr);
      } else if (waitpid(pid, &status, 0) == pid) {
        if (WIFEXITED(status)) return WEXITSTATUS(status);
        return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
      }
    }
  }
  if (pidfd >= 0) close(pidfd);
  return -1;
}

// The host path of a program given as a DOS path; empty when it cannot be resolved.
std::string HostProgram(const std::string& dos_path) {
  std::string host;
  if (ResolvePath(dos_path, &host) != kOk) return {};
  return host;
}

// What a host program is given for an argument: the host path of a file or folder named by
// its DOS path (drive or folder given, or an entry that is there), the text as it is otherwise.
std::string HostArgument(const std::string& text) {
  const bool located = (text.size() >= 2 && text[1] == ':') || text.find('\\') != std::string::npos;
  std::string host;
  if (text.empty() || ResolvePath(text, &host) != kOk) return text;
  struct stat st;
  if (!located && lstat(host.c_str(), &st) != 0) return text;
  return host;
}

// DOS runs a program only from a .COM, .EXE or .BAT file: any other name is a host program,
// which takes host paths.
bool IsHostProgram(const std::string& program) {
  const std::string ext = UpCase(ExtensionPart(program));
  return ext != "COM" && ext != "EXE" && ext != "BAT";
}

constexpr char kPressAnyKey[] = "Press any key to continue...";

ProcessRunner* current_runner = nullptr;

SystemRunner& DefaultRunner() {
  static SystemRunner runner;
  return runner;
}

}  // namespace

Command MakeCommand(std::string program, std::vector<std::string> args) {
  Command command;
  command.program = std::move(program);
  for (std::string& text : args) command.args.push_back(Arg{std::move(text)});
  return command;
}

std::string Tail(const Command& command) {
  return RenderTail(command, command.cut_at_255);
}

std::string FailureNotice(const std::string& program, int status) {
  const std::string rest =
      " ended with exit status " + std::to_string(status) + ". " + kPressAnyKey;
  // A long name gives way: the notice stays on one line of the 80 columns.
  constexpr size_t kWidth = 79;
  std::string name = NamePart(program);
  if (name.size() + rest.size() > kWidth)
    name.resize(kWidth > rest.size() ? kWidth - rest.size() : 0);
  return name + rest;
}

int SystemRunner::Run(const Command& command) {
  const std::string comspec = GetEnv("COMSPEC");
  if (!comspec.empty()) {
    // The interpreter gets the whole parameter string as one argument. The child is given
    // the names whole; only the string shown and recorded is cut.
    const std::string host = HostProgram(comspec);
    if (host.empty()) return -1;
    return Spawn({host, RenderTail(command, false)}, false, true,
                 command.show_failure ? command.program : std::string(), command.resolved);
  }
  // Built-in interpreter: find the program, hand each piece over as one argument.
  const std::string found = command.found.empty() ? FindProgram(command.program) : command.found;
  if (found.empty()) {
    if (screen_.say) screen_.say("Bad command or file name");
    // Where the command's failures must stay readable, the message stays until a key.
    if (command.show_failure && screen_.suspend && screen_.resume) {
      screen_.suspend();
      screen_.resume(kPressAnyKey);
    }
    return -1;
  }
  const std::string host = HostProgram(found);
  if (host.empty()) return -1;
  std::vector<std::string> argv;
  if (UpCase(ExtensionPart(found)) == "BAT") argv.push_back("/bin/sh");
  argv.push_back(host);
  const bool host_program = IsHostProgram(command.program);
  for (const Arg& arg : command.args)
    argv.push_back(host_program ? HostArgument(arg.text) : arg.text);
  return Spawn(argv, command.output_to_nul, true,
               command.show_failure ? command.program : std::string(), command.resolved);
}

int SystemRunner::RunInteractiveShell() {
  const std::string comspec = GetEnv("COMSPEC");
  std::string program;
  if (!comspec.empty()) {
    program = HostProgram(comspec);
    if (program.empty()) return -1;
  } else {
    program = GetEnv("SHELL");
    if (program.empty()) program = "/bin/sh";
  }
  // The user's own jobs started from the shell are theirs: only the shell is told to end.
  return Spawn({program}, false, false);
}

int SystemRunner::Spawn(const std::vector<std::string>& argv, bool output_to_nul, bool whole_tree,
                        const std::string& failed_name, const ResolvedPaths& resolved) {
  std::vector<char*> cargv;
  for (const std::string& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
  cargv.push_back(nullptr);
  // The environment as it is, but for the paths resolved: those of this command or none.
  const std::string prefix = std::string(kResolvedPathsVar) + "=";
  std::vector<char*> envp;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, prefix.c_str(), prefix.size()) != 0) envp.push_back(*e);
  std::string resolved_entry = prefix + EncodeResolvedPaths(resolved);
  if (resolved_entry.size() > prefix.size()) envp.push_back(resolved_entry.data());
  envp.push_back(nullptr);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGXFSZ);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  sigset_t empty;
  sigemptyset(&empty);
  posix_spawnattr_setsigmask(&attr, &empty);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Output to the null device: the program draws nothing on the screen, so what it writes
  // to its error output goes there too, and the screen is not handed over.
  const bool hand_over = !output_to_nul;
  if (output_to_nul) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }

  if (hand_over && screen_.suspend) screen_.suspend();
  int result = -1;
  int ending = 0;
  {
    IgnoreInterrupts guard;
    std::optional<InterruptKeys> keys;
    if (!hand_over) keys.emplace();
    pid_t pid = 0;
    const bool bare = argv[0].find('/') == std::string::npos;
    const int rc = bare ? posix_spawnp(&pid, cargv[0], &actions, &attr, cargv.data(), envp.data())
                        : posix_spawn(&pid, cargv[0], &actions, &attr, cargv.data(), envp.data());
    ProcessTree tree;
    if (rc == 0) result = WaitForChild(pid, whole_tree ? &tree : nullptr, &ending);
  }
  if (ending != 0) {
    // The terminal has gone or the program was told to end: the child has ended too.
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    RestoreTerminal();
    exit(1);
  }
  if (hand_over && screen_.resume)
    screen_.resume(result > 0 && !failed_name.empty() ? FailureNotice(failed_name, result)
                                                      : std::string());

  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  return result;
}

int FakeRunner::Run(const Command& command) {
  commands.push_back(command);
  tails.push_back(Tail(command));
  return on_run ? on_run(command) : 0;
}

int FakeRunner::RunInteractiveShell() {
  ++shells;
  return on_shell ? on_shell() : 0;
}

ProcessRunner& GetRunner() {
  return current_runner ? *current_runner : DefaultRunner();
}

void SetRunner(ProcessRunner* runner) {
  current_runner = runner;
}

void SetChildScreen(ChildScreen screen) {
  DefaultRunner().SetScreen(std::move(screen));
}

}  // namespace dos
