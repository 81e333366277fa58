/*
 * Checks how a fatal runtime error ends a program and how the replaceable clock counts time. The
 * error tests make the call in a forked child, because it ends the process, and compare the text
 * and exit code collected through a pipe. The clock test runs in the test process itself, so it
 * puts the system clock back at the end.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/dos/clock.h"
#include "platform/dos/dos.h"

namespace {

struct Outcome {
  std::string output;
  int exit_code = -1;
};

// Runs `body` in a child process and collects its standard output and exit code.
Outcome InChild(void (*body)()) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  // Text still buffered here would be copied into the child and could come out again through the
  // pipe.
  fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    body();
    _exit(255);
  }
  // The read below sees the end only when no write end is open, the parent's own included.
  close(fds[1]);
  Outcome outcome;
  char buf[256];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) outcome.output.append(buf, size_t(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) outcome.exit_code = WEXITSTATUS(status);
  return outcome;
}

TEST(RuntimeError, RestoresTheTerminalOnceThenReportsAndExits) {
  const Outcome outcome = InChild([] {
    dos::SetRestoreHook([] { fputs("[restored]", stdout); });
    dos::RestoreTerminal();
    dos::RuntimeError(3);
  });
  EXPECT_EQ(outcome.output, "[restored]\nRuntime error: 003\n");
  EXPECT_EQ(outcome.exit_code, 3);
}

TEST(RuntimeError, ThreeDigitNumbers) {
  const Outcome outcome = InChild([] { dos::RuntimeError(101); });
  EXPECT_EQ(outcome.output, "\nRuntime error: 101\n");
  EXPECT_EQ(outcome.exit_code, 101);
}

TEST(FakeClock, TimeOfDayAdvancesWithSleep) {
  dos::FakeClock clock;
  clock.SetTime(23, 59, 59, 50);
  dos::SetClock(&clock);
  // 23:59:59.50 plus 600 ms is 00:00:00.10.
  dos::GetClock().Sleep(600);
  const dos::TimeOfDay now = dos::GetClock().Now();
  EXPECT_EQ(now.hour * 10000 + now.minute * 100 + now.second, 0);  // past midnight
  EXPECT_EQ(now.hundredths, 10);
  EXPECT_EQ(clock.slept_ms(), 600u);
  clock.Advance(-5);  // never backwards
  EXPECT_EQ(clock.slept_ms(), 600u);
  clock.SetTime(13, 5, 0);
  EXPECT_EQ(clock.Now().hour, 13);
  EXPECT_EQ(clock.Now().minute, 5);
  // The fake clock is a local, so it must be let go before it is destroyed.
  dos::SetClock(nullptr);
  EXPECT_EQ(&dos::GetClock(), &dos::SystemClock());
}

}  // namespace
