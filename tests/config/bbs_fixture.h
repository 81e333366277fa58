// A BBS set-up on the in-memory terminal: a temporary folder mounted as drive C: with the
// current directory C:\BBS, a fake process runner, and the shell's and configuration's state
// reset. Files are made and read by their path below the drive's root ("UP/GAME.ZIP").
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "config/config.h"
#include "platform/dos.h"
#include "platform/process.h"
#include "shell/shell.h"
#include "tests/support/screen_fixture.h"

class BbsTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    char pattern[] = "/tmp/zv_config_XXXXXX";
    root_ = mkdtemp(pattern);
    std::filesystem::create_directories(root_ / "BBS");
    std::filesystem::create_directories(root_ / "BIN");
    std::string error;
    ASSERT_TRUE(dos::MountDrives("C=" + root_.string(), (root_ / "BBS").string(), &error)) << error;
    if (const char* path = getenv("PATH")) saved_path_ = path;
    setenv("PATH", (root_ / "BIN").c_str(), 1);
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
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
    ScreenTest::TearDown();
  }

  std::filesystem::path Host(const std::string& rel) const { return root_ / rel; }

  void MakeFile(const std::string& rel, const std::string& bytes = "") {
    std::filesystem::create_directories(Host(rel).parent_path());
    std::ofstream(Host(rel), std::ios::binary) << bytes;
  }

  std::string ReadFile(const std::string& rel) const {
    std::ifstream in(Host(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  bool HostExists(const std::string& rel) const { return std::filesystem::exists(Host(rel)); }

  std::filesystem::path root_;
  std::string saved_path_;
  dos::FakeRunner runner;
};
