// A temporary drive C: with the current directory C:\BBS, no command-line arguments and the
// configuration's state reset. Files are made and read by their path below the drive's root
// ("BBS/ZORVAN.CFG").
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "config/config.h"
#include "platform/dos/dos.h"
#include "tests/support/temp_drives.h"

class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drives_.ChangeDir("C:\\BBS");
    dos::SetParams({});
    config = Config{};
    ConfigFileName = "ZORVAN.CFG";
    SendListName = "Send.lst";
  }

  std::string Host(const std::string& rel) const { return drives_.Host(rel); }
  void MakeFile(const std::string& rel, const std::string& bytes = "") {
    drives_.MakeFile(rel, bytes);
  }
  std::string ReadFile(const std::string& rel) const { return drives_.Read(rel); }
  bool HostExists(const std::string& rel) const { return std::filesystem::exists(Host(rel)); }

  TempDrives drives_;
};
