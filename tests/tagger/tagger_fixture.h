// A temporary folder mounted as drive C: (current directory C:\BBS) on the in-memory
// terminal, with helpers to make host files and read them back. The tagger's state is reset.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/config.h"
#include "platform/dos/dos.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/temp_drives.h"

class TaggerTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    drives_.emplace();
    drives_->ChangeDir("C:\\BBS");
    root_ = drives_->Host("");
    dos::SetParams({});
    config = Config{};
    ConfigFileName = "ZORVAN.CFG";
    SendListName = "Send.Lst";
  }

  void TearDown() override {
    drives_.reset();
    ScreenTest::TearDown();
  }

  // Paths below the drive's root, as "FILES/A.EXE".
  std::filesystem::path Host(const std::string& rel) const { return drives_->Host(rel); }
  void MakeFile(const std::string& rel, const std::string& bytes = "") {
    drives_->MakeFile(rel, bytes);
  }
  void MakeDir(const std::string& rel) { drives_->MakeDir(rel); }
  std::string ReadFile(const std::string& rel) const { return drives_->Read(rel); }
  bool HostExists(const std::string& rel) const { return std::filesystem::exists(Host(rel)); }

  // The directory C:\FILES: subdirectories UTIL and GAMES, files B.ZIP and A.EXE.
  void MakeFilesDir() {
    MakeDir("FILES/UTIL");
    MakeDir("FILES/GAMES");
    MakeFile("FILES/B.ZIP", "bb");
    MakeFile("FILES/A.EXE", "a");
  }

  // Input that waits for the screen: when the code waits and `text` shows on some row, the
  // step's keys arrive (then the next step waits for its own text). Returns the number of
  // steps taken so far through `taken`.
  void Script(std::vector<std::pair<std::string, std::string>> steps, size_t* taken = nullptr) {
    script_ = std::move(steps);
    next_step_ = 0;
    WhenIdle([this, taken] {
      if (next_step_ >= script_.size()) return;
      const std::string& text = script_[next_step_].first;
      bool shown = false;
      for (int row = 1; row <= term::kRows && !shown; ++row)
        shown = Text(row).find(text) != std::string::npos;
      if (!shown) return;
      Keys(script_[next_step_++].second);
      if (taken) *taken = next_step_;
    });
  }

  std::optional<TempDrives> drives_;
  std::filesystem::path root_;  // the folder mounted as C:
  std::vector<std::pair<std::string, std::string>> script_;
  size_t next_step_ = 0;
};
