/*
 * Forks, drops root rights in the child and turns the way it ended into a return value.
 */
#include "tests/support/as_nobody.h"

#include <sys/wait.h>
#include <unistd.h>

int AsNobody(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) {
    // The group goes first: after setuid the child may no longer change it.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(kCannotBecomeNobody);
    _exit(body());
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
