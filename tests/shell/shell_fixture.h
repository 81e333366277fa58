// A shell on the in-memory terminal: a temporary drive C: (current directory C:\, a BIN
// folder on the PATH), a fake clock, a fake process runner and the shell's state reset.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "config/config.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/process.h"
#include "platform/terminal.h"
#include "screen/screen.h"
#include "shell/shell.h"
#include "tests/support/scoped_env.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/temp_drives.h"

class ShellTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    drives_.MakeDir("bin");
    unsetenv("COMSPEC");
    setenv("PATH", (root_ / "bin").c_str(), 1);
    clock.SetTime(13, 5, 0);
    dos::SetRunner(&runner_);
    config = Config{};
    config.EditorPath = "C:\\Q.EXE";
    ConfigFileName = "ZORVAN.CFG";
    SendListName = "Send.lst";
    QuitRequested = false;
    MenuStale = false;
    ReturnToMenu = false;
    RunTitle.clear();
  }

  void TearDown() override {
    dos::SetRunner(nullptr);
    ScreenTest::TearDown();
  }

  // A file under the mounted folder (made executable for stand-in programs).
  void MakeFile(const std::string& rel, const std::string& text = "#!/bin/sh\n") {
    drives_.MakeFile(rel, text, 0700);
  }

  std::string Golden(const std::string& name) {
    std::ifstream in(std::filesystem::path(__FILE__).parent_path() / name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  TempDrives drives_;
  const std::filesystem::path root_ = drives_.Host("");
  ScopedEnv saved_path_{"PATH"};
  ScopedEnv saved_comspec_{"COMSPEC"};
  dos::FakeRunner runner_;
};
