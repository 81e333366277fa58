// The processes a child started, whatever process group they put themselves in (`timeout`
// makes one of its own), so that a signal meant for the child reaches all of them.
#pragma once

#include <sys/types.h>

#include <vector>

namespace dos {

class ProcessTree {
 public:
  ProcessTree() = default;
  ~ProcessTree();
  ProcessTree(const ProcessTree&) = delete;
  ProcessTree& operator=(const ProcessTree&) = delete;

  // Notes every process descended from `pid` now (children, theirs, ...); each is held by a
  // descriptor, so a signal never reaches a process that took a freed number.
  void Collect(pid_t pid);
  // Sends `sig` to each noted process that is still there.
  void Signal(int sig) const;
  // Waits until every noted process has ended, at most `ms` milliseconds; true when they did.
  bool WaitGone(int ms) const;

 private:
  std::vector<int> pidfds_;
};

}  // namespace dos
