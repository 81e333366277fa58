// A BBS set-up on the in-memory terminal: temporary drive C: with the current directory
// C:\BBS and C:\BIN as the PATH, a fake process runner, and the shell's and configuration's
// state reset. Files are made and read by their path below the drive's root ("UP/GAME.ZIP").
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "config/config.h"
#include "platform/dos.h"
#include "platform/process.h"
#include "shell/shell.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/temp_drives.h"

class BbsTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    drives_.emplace();
    drives_->MakeDir("BIN");
    drives_->ChangeDir("C:\\BBS");
    if (const char* path = getenv("PATH")) saved_path_ = path;
    setenv("PATH", Host("BIN").c_str(), 1);
    unsetenv("COMSPEC");
    dos::SetParams({});
    dos::SetRunner(&runner);
    config = Config{};
    ConfigFileName = "ZORVAN.CFG";
    SendListName = "Send.lst";
    QuitRequested = false;
    MenuStale = false;
    ReturnToMenu = false;
    NothingTagged = false;
  }

  void TearDown() override {
    dos::SetRunner(nullptr);
    setenv("PATH", saved_path_.c_str(), 1);
    drives_.reset();
    ScreenTest::TearDown();
  }

  std::string Host(const std::string& rel) const { return drives_->Host(rel); }
  void MakeFile(const std::string& rel, const std::string& bytes = "") {
    drives_->MakeFile(rel, bytes);
  }
  std::string ReadFile(const std::string& rel) const { return drives_->Read(rel); }
  bool HostExists(const std::string& rel) const { return std::filesystem::exists(Host(rel)); }

  std::optional<TempDrives> drives_;
  std::string saved_path_;
  dos::FakeRunner runner;
};
