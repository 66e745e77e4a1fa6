// Gives each test a fresh machine root in a temporary directory.
#pragma once
#include <gtest/gtest.h>

#include <string>

class MachineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Host path of a Windows path inside this machine.
  std::string HostPath(const std::u16string& windowsPath) const;
  std::string root_;
};

// Path of a file in the source tree: under KOLT_SOURCE_DIR, else the tree the tests were built from.
std::string SourcePath(const std::string& relative);
