// Runs a program on a pseudo-terminal of 80 x 25 that answers nothing, follows a small script
// of steps and prints what it measured, one "name key=value ..." line per report. It counts
// the bytes the program writes and when they arrive; /proc gives processor time, context
// switches and peak memory.
//
//   ptyrun [-C dir] [-e VAR=value]... SCRIPT -- program [args...]
//
// Script lines (times in milliseconds, texts with \e \r \n \t \\ \xHH escapes):
//   wait_text TEXT [timeout]   until TEXT has been written since the last mark
//   quiet MS [timeout]         until the program has written nothing for MS
//   sleep MS                   wait, reading output all along
//   send TEXT                  type the text
//   mark                       start counting bytes and time anew
//   report NAME                bytes since the mark, time of its last byte, time now; then mark
//   stamp NAME                 bytes and time since the mark, without a new mark
//   proc NAME                  cpu_ns (schedstat), vcsw, hwm_kb of the program now
//   wait_exit NAME [timeout]   until the program ends: its exit code and the time since mark
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    const char c = s[++i];
    switch (c) {
      case 'e':
        out += '\x1b';
        break;
      case 'r':
        out += '\r';
        break;
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'x':
        if (i + 2 < s.size()) {
          out += static_cast<char>(std::strtol(s.substr(i + 1, 2).c_str(), nullptr, 16));
          i += 2;
        }
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

long StatusField(const std::string& status, const std::string& key) {
  const size_t at = status.find(key + ":");
  if (at == std::string::npos) return -1;
  return std::atol(status.c_str() + at + key.size() + 1);
}

class Session {
 public:
  Session(int master, pid_t pid, Clock::time_point start)
      : master_(master), pid_(pid), mark_(start) {
    last_byte_ = mark_;
  }

  // Reads whatever arrives within `ms`; false once the program has closed the terminal.
  bool Pump(int ms) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return true;
    char buf[65536];
    const ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0) return false;
    since_mark_.append(buf, n);
    last_byte_ = Clock::now();
    return true;
  }

  void Mark() {
    since_mark_.clear();
    mark_ = Clock::now();
    last_byte_ = mark_;
  }

  bool WaitText(const std::string& text, double timeout_ms) {
    const auto start = Clock::now();
    while (since_mark_.find(text) == std::string::npos) {
      if (MsSince(start) > timeout_ms || !Pump(20)) return false;
    }
    return true;
  }

  bool Quiet(double quiet_ms, double timeout_ms) {
    const auto start = Clock::now();
    while (MsSince(last_byte_) < quiet_ms) {
      if (MsSince(start) > timeout_ms) return false;
      if (!Pump(10)) return true;
    }
    return true;
  }

  void Sleep(double ms) {
    const auto start = Clock::now();
    while (MsSince(start) < ms) {
      if (!Pump(static_cast<int>(ms - MsSince(start)) + 1)) break;
    }
  }

  void Send(const std::string& bytes) {
    if (write(master_, bytes.data(), bytes.size()) < 0) std::perror("ptyrun: write");
  }

  void Report(const std::string& name) {
    const double last = std::chrono::duration<double, std::milli>(last_byte_ - mark_).count();
    std::printf("%s bytes=%zu last_byte_ms=%.3f elapsed_ms=%.3f\n", name.c_str(),
                since_mark_.size(), last, MsSince(mark_));
    Mark();
  }

  void Stamp(const std::string& name) {
    std::printf("%s bytes=%zu elapsed_ms=%.3f\n", name.c_str(), since_mark_.size(), MsSince(mark_));
  }

  void Proc(const std::string& name) {
    const std::string dir = "/proc/" + std::to_string(pid_);
    const std::string status = ReadFile(dir + "/status");
    const long long cpu_ns = std::atoll(ReadFile(dir + "/schedstat").c_str());
    std::printf("%s cpu_ns=%lld vcsw=%ld hwm_kb=%ld\n", name.c_str(), cpu_ns,
                StatusField(status, "voluntary_ctxt_switches"), StatusField(status, "VmHWM"));
  }

  void WaitExit(const std::string& name, double timeout_ms) {
    const auto start = Clock::now();
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (MsSince(start) > timeout_ms) {
        std::printf("%s timeout=1\n", name.c_str());
        return;
      }
      Pump(5);
    }
    exited_ = true;
    std::printf("%s exit=%d elapsed_ms=%.3f\n", name.c_str(),
                WIFEXITED(status) ? WEXITSTATUS(status) : -1, MsSince(mark_));
  }

  void Finish() {
    if (!exited_) {
      kill(pid_, SIGTERM);
      for (int i = 0; i < 100 && waitpid(pid_, nullptr, WNOHANG) == 0; ++i) Pump(10);
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

 private:
  int master_;
  pid_t pid_;
  Clock::time_point mark_;
  Clock::time_point last_byte_;
  std::string since_mark_;
  bool exited_ = false;
};

// Splits "word rest of line" into the word and the rest.
std::pair<std::string, std::string> Split(const std::string& line) {
  const size_t sp = line.find(' ');
  if (sp == std::string::npos) return {line, ""};
  return {line.substr(0, sp), line.substr(sp + 1)};
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir;
  std::vector<std::string> env;
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (std::strcmp(argv[i], "-C") == 0 && i + 1 < argc) {
      dir = argv[++i];
    } else if (std::strcmp(argv[i], "-e") == 0 && i + 1 < argc) {
      env.push_back(argv[++i]);
    } else {
      break;
    }
  }
  if (i + 2 >= argc || std::strcmp(argv[i + 1], "--") != 0) {
    std::fprintf(stderr, "usage: ptyrun [-C dir] [-e VAR=value]... SCRIPT -- program [args]\n");
    return 2;
  }
  std::ifstream script(argv[i]);
  if (!script) {
    std::fprintf(stderr, "ptyrun: cannot read %s\n", argv[i]);
    return 2;
  }
  char** child_argv = argv + i + 2;

  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  int master = -1;
  const auto start = Clock::now();
  const pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) {
    std::perror("ptyrun: forkpty");
    return 1;
  }
  if (pid == 0) {
    if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(126);
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    execvp(child_argv[0], child_argv);
    _exit(127);
  }

  Session session(master, pid, start);
  std::string line;
  int status = 0;
  while (std::getline(script, line)) {
    if (line.empty() || line[0] == '#') continue;
    auto [op, rest] = Split(line);
    if (op == "wait_text") {
      // The text runs to the end of the line unless its last word is a number (the timeout).
      double timeout = 10000;
      const size_t sp = rest.rfind(' ');
      if (sp != std::string::npos &&
          rest.find_first_not_of("0123456789", sp + 1) == std::string::npos) {
        timeout = std::atof(rest.c_str() + sp + 1);
        rest.resize(sp);
      }
      if (!session.WaitText(Unescape(rest), timeout)) {
        std::printf("wait_text failed=1 text=\"%s\"\n", rest.c_str());
        status = 1;
        break;
      }
    } else if (op == "quiet") {
      auto [ms, timeout] = Split(rest);
      session.Quiet(std::atof(ms.c_str()), timeout.empty() ? 10000 : std::atof(timeout.c_str()));
    } else if (op == "sleep") {
      session.Sleep(std::atof(rest.c_str()));
    } else if (op == "send") {
      session.Send(Unescape(rest));
    } else if (op == "mark") {
      session.Mark();
    } else if (op == "report") {
      session.Report(rest);
    } else if (op == "stamp") {
      session.Stamp(rest);
    } else if (op == "proc") {
      session.Proc(rest);
    } else if (op == "wait_exit") {
      auto [name, timeout] = Split(rest);
      session.WaitExit(name, timeout.empty() ? 60000 : std::atof(timeout.c_str()));
    } else {
      std::fprintf(stderr, "ptyrun: unknown step: %s\n", line.c_str());
      status = 2;
      break;
    }
    std::fflush(stdout);
  }
  session.Finish();
  return status;
}
