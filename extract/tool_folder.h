// A host tool that unpacks one member into a private folder of its own inside the target
// folder: what it wrote counts only when it is exactly one plain file (no link, nothing else),
// and it can never write more than the description cap into it.
#pragma once

#include <string>
#include <vector>

#include "extract/reader.h"

namespace extract {

struct ToolOutcome {
  int status = -1;     // the tool's exit status, -1 when it did not run to its end
  std::string output;  // what it printed
  bool one_file = false;
  uint64_t size = 0;  // that file's size (at most the cap)
  std::string bytes;  // its bytes
};

// Runs `argv` inside a new folder in job.target and removes the folder afterwards.
ToolOutcome UnpackWithTool(const Job& job, const std::vector<std::string>& argv);

// Runs `argv` (a check that should write nothing) the same way; true on exit status 0.
bool ToolSucceeds(const Job& job, const std::vector<std::string>& argv);

}  // namespace extract
