/*
 * Finds the descendants of a process in one reading of /proc and holds a pidfd for each it could
 * open. Collect has to run while the root still lives, since orphans get another parent and the
 * walk would miss them. Signal and WaitGone then work on the held descriptors alone, which leave
 * out the root and are closed by the destructor.
 */
#include "platform/dos/process_tree.h"

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace dos {

namespace {

// The parent of process `pid` from /proc; 0 when it cannot be read. The command name in
// parentheses may hold blanks and parentheses itself, so the fields start after the last ")".
pid_t ParentOf(const char* pid) {
  const std::string path = std::string("/proc/") + pid + "/stat";
  FILE* f = std::fopen(path.c_str(), "re");
  if (f == nullptr) return 0;
  char buf[512];
  const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  buf[n] = '\0';
  const std::string stat(buf);
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  char state = 0;
  int parent = 0;
  if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) != 2) return 0;
  return parent;
}

uint64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return uint64_t(ts.tv_sec) * 1000 + uint64_t(ts.tv_nsec) / 1000000;
}

}  // namespace

ProcessTree::~ProcessTree() {
  for (int fd : pidfds_) close(fd);
}

void ProcessTree::Collect(pid_t pid) {
  std::multimap<pid_t, pid_t> children;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return;
  while (const dirent* e = readdir(proc)) {
    if (e->d_name[0] < '1' || e->d_name[0] > '9') continue;
    children.emplace(ParentOf(e->d_name), pid_t(std::atoi(e->d_name)));
  }
  closedir(proc);
  std::vector<pid_t> todo = {pid};
  while (!todo.empty()) {
    const pid_t parent = todo.back();
    todo.pop_back();
    const auto [first, last] = children.equal_range(parent);
    for (auto it = first; it != last; ++it) {
      const int fd = int(syscall(SYS_pidfd_open, it->second, 0));
      if (fd >= 0) pidfds_.push_back(fd);
      // Queued even when no pidfd could be opened, so that its own children are still found.
      todo.push_back(it->second);
    }
  }
}

void ProcessTree::Signal(int sig) const {
  // A pidfd stays tied to its process, so a reused pid is not hit; one that has ended just fails
  // the call.
  for (int fd : pidfds_) syscall(SYS_pidfd_send_signal, fd, sig, nullptr, 0);
}

bool ProcessTree::WaitGone(int ms) const {
  // One deadline for all: if the first takes 2000 of 3000 ms, the rest share 1000.
  const uint64_t deadline = NowMs() + uint64_t(ms);
  for (int fd : pidfds_) {
    // A pidfd becomes readable when its process has ended.
    for (;;) {
      const uint64_t now = NowMs();
      if (now >= deadline) return false;
      pollfd p = {fd, POLLIN, 0};
      // A poll cut short by a signal goes round again with the time left.
      if (poll(&p, 1, int(deadline - now)) == 1) break;
    }
  }
  return true;
}

}  // namespace dos
