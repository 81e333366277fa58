// Running outside programs the way a DOS shell hands them to the command interpreter: a
// command is a program name plus argument pieces, rendered as the DOS parameter string
// ("/C HSLINK.EXE @Send.lst") for display and for COMSPEC, and run piece by piece by the
// built-in interpreter when COMSPEC is unset.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace dos {

// One argument and the blanks written before it in the parameter string.
struct Arg {
  std::string text;
  std::string before = " ";
};

struct Command {
  std::string lead = "/C ";  // " /C " for the configurator
  std::string program;       // "HSLINK.EXE", or a DOS path as found
  // The program as a search from the current directory just found it, so the run need not
  // search again; empty: the run searches.
  std::string found;
  std::vector<Arg> args;  // each one argument to the child, never parsed
  // DOS paths among the arguments and the host paths the caller resolved them to, handed to
  // the child in ZORVAN_RESOLVED (see resolved_paths.h); no child gets any other.
  std::vector<std::pair<std::string, std::string>> resolved;
  bool output_to_nul = false;
  bool cut_at_255 = false;  // the parameter string is cut to 255 characters
  // A child whose failure the user must read: when it ends with a non-zero status, a line
  // naming it and the status stays under what it wrote until a key is pressed.
  bool show_failure = false;
};

// Convenience: args from plain texts, one blank before each.
Command MakeCommand(std::string program, std::vector<std::string> args = {});

// The DOS parameter string: lead, program, each argument with its blanks, " >NUL" when the
// output goes to the null device; cut to 255 characters when the command asks for it.
std::string Tail(const Command& command);

// The line shown under a child that failed, at most 79 characters:
// "ZORPIK.EXE ended with exit status 5. Press any key to continue...".
std::string FailureNotice(const std::string& program, int status);

class ProcessRunner {
 public:
  virtual ~ProcessRunner() = default;
  // Runs the command and waits; the exit status, -1 when it could not be started.
  virtual int Run(const Command& command) = 0;
  // The interactive command interpreter, with no parameters; the exit status or -1.
  virtual int RunInteractiveShell() = 0;
};

// What the runner does to the screen around a child, installed by the program that owns the
// screen: hand the terminal over and take it back (first showing `notice`, when there is one,
// under what the child left until a key is pressed), and put the interpreter's own message
// ("Bad command or file name") on the screen.
struct ChildScreen {
  std::function<void()> suspend;
  std::function<void(const std::string& notice)> resume;
  std::function<void(const std::string&)> say;
};

// The real runner on the host.
class SystemRunner : public ProcessRunner {
 public:
  explicit SystemRunner(ChildScreen screen = {}) : screen_(std::move(screen)) {}
  int Run(const Command& command) override;
  int RunInteractiveShell() override;
  void SetScreen(ChildScreen screen) { screen_ = std::move(screen); }

 private:
  // `whole_tree`: an ending signal reaches every process the child started.
  // `failed_name`: the program named in the notice when the child fails; empty: no notice.
  // `resolved`: the pairs the child gets in ZORVAN_RESOLVED.
  int Spawn(const std::vector<std::string>& argv, bool output_to_nul, bool whole_tree,
            const std::string& failed_name = {},
            const std::vector<std::pair<std::string, std::string>>& resolved = {});
  ChildScreen screen_;
};

// A runner for tests: records every command and its parameter string; `on_run` and
// `on_shell` (when set) act as the child and give its exit status.
class FakeRunner : public ProcessRunner {
 public:
  int Run(const Command& command) override;
  int RunInteractiveShell() override;

  std::vector<Command> commands;
  std::vector<std::string> tails;
  int shells = 0;
  std::function<int(const Command&)> on_run;
  std::function<int()> on_shell;
};

// The runner the programs use: a SystemRunner unless a test sets another (null: back to it).
ProcessRunner& GetRunner();
void SetRunner(ProcessRunner* runner);
// Installs the screen hooks of the default SystemRunner.
void SetChildScreen(ChildScreen screen);

}  // namespace dos
