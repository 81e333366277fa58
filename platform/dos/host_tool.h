// Running a host program (arj, nomarch, unar) directly, the way the extractors under DOS names
// use them: never asking (standard input is the null device), inside a given folder, with a
// cap on the size of any file it writes and a deadline after which it is killed.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace dos {

struct HostTool {
  std::vector<std::string> argv;  // argv[0] is looked for on the host PATH
  std::string folder;             // the host folder it runs in
  uint64_t max_file_size = 0;     // 0: no cap; a larger write ends the program (SIGXFSZ)
  std::chrono::steady_clock::time_point deadline;
};

struct HostToolResult {
  int status = -1;     // the exit status; -1 when it could not start, was killed or timed out
  std::string output;  // standard output and error together, the first megabyte
};

// Runs the tool and waits for it. From the first call on, SIGTERM, SIGHUP, SIGINT and SIGQUIT
// end the running tool and are kept: no tool starts after one.
HostToolResult RunHostTool(const HostTool& tool);
// The stop signal that arrived, or 0; the program should clean up and end by it.
int StopSignal();

}  // namespace dos
