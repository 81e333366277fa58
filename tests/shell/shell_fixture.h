// A shell on the in-memory terminal: a temporary drive C: with the shell started in
// `start_dir` (C:\ unless a test asks for another), a bin folder on the PATH, no COMSPEC and
// no arguments, a fake clock at 13:05, a fake process runner, and the shell's state as a new
// run starts it. Files are made and read by their path below the drive's root
// ("BBS/ZORVAN.CFG").
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "config/config.h"
#include "platform/dos/clock.h"
#include "platform/dos/dos.h"
#include "platform/dos/process.h"
#include "platform/term/terminal.h"
#include "screen/screen.h"
#include "shell/shell.h"
#include "tests/support/scoped_env.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/temp_drives.h"

namespace shell {

class ShellTest : public ScreenTest {
 protected:
  explicit ShellTest(std::string start_dir = "C:\\") : start_dir_(std::move(start_dir)) {}

  void SetUp() override {
    ScreenTest::SetUp();
    drives_.MakeDir("bin");
    drives_.ChangeDir(start_dir_);
    unsetenv("COMSPEC");
    setenv("PATH", Host("bin").c_str(), 1);
    clock.SetTime(13, 5, 0);
    dos::SetParams({});
    dos::SetRunner(&runner_);
    ResetShellState(dos::CurrentDir());
  }

  void TearDown() override {
    dos::SetRunner(nullptr);
    ScreenTest::TearDown();
  }

  std::string Host(const std::string& rel) const { return drives_.Host(rel); }
  void MakeFile(const std::string& rel, const std::string& bytes = "") {
    drives_.MakeFile(rel, bytes);
  }
  // An executable file, for stand-ins of outside programs.
  void MakeProgram(const std::string& rel, const std::string& script = "#!/bin/sh\n") {
    drives_.MakeFile(rel, script, 0700);
  }
  std::string ReadFile(const std::string& rel) const { return drives_.Read(rel); }
  bool HostExists(const std::string& rel) const { return std::filesystem::exists(Host(rel)); }

  std::string Golden(const std::string& name) {
    std::ifstream in(std::filesystem::path(__FILE__).parent_path() / name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  const std::string start_dir_;
  TempDrives drives_;
  const std::filesystem::path root_ = drives_.Host("");  // the folder mounted as C:
  ScopedEnv saved_path_{"PATH"};
  ScopedEnv saved_comspec_{"COMSPEC"};
  dos::FakeRunner runner_;
};

// The shell started in C:\BBS.
class BbsTest : public ShellTest {
 protected:
  BbsTest() : ShellTest("C:\\BBS") {}
};

}  // namespace shell
