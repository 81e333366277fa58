#include "platform/dos/process_tree.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// `timeout` puts itself and what it runs in a process group of its own, as the archive
// scripts' tools run: a signal to the child alone would leave them going.
TEST(ProcessTree, ASignalReachesWhatTheChildStartedInAGroupOfItsOwn) {
  char dir[] = "/tmp/zv-tree.XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string pid_file = std::string(dir) + "/pid";
  const std::string script = "timeout 60 sh -c 'echo $$ >" + pid_file + ".new; mv " + pid_file +
                             ".new " + pid_file + "; exec sleep 60'; :";
  const pid_t child = fork();
  if (child == 0) {
    execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  pid_t sleeper = 0;
  for (int i = 0; i < 400 && sleeper == 0; ++i) {
    std::ifstream in(pid_file);
    if (!(in >> sleeper)) usleep(25000);
  }
  ASSERT_NE(sleeper, 0) << "the grandchild never started";
  EXPECT_NE(getpgid(sleeper), getpgid(child));

  dos::ProcessTree tree;
  tree.Collect(child);
  kill(child, SIGTERM);
  tree.Signal(SIGTERM);
  EXPECT_TRUE(tree.WaitGone(10000));
  int status = 0;
  waitpid(child, &status, 0);
  // Gone, or a zombie waiting for whoever took it over.
  const std::string stat_file = "/proc/" + std::to_string(sleeper) + "/stat";
  std::ifstream stat(stat_file);
  std::string line;
  if (std::getline(stat, line)) {
    EXPECT_NE(line.find(") Z"), std::string::npos) << line;
  }
  kill(sleeper, SIGKILL);  // should the test fail, nothing is left running
  std::remove(pid_file.c_str());
  rmdir(dir);
}

}  // namespace
