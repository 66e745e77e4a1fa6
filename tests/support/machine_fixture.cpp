#include "machine_fixture.h"

#include <cstdlib>
#include <filesystem>

#include "winsub/host.h"
#include "winsub/machine.h"

namespace fs = std::filesystem;

void MachineTest::SetUp() {
  char pattern[] = "/tmp/kolt-machine-XXXXXX";
  char* dir = mkdtemp(pattern);
  ASSERT_NE(dir, nullptr);
  root_ = dir;
  ASSERT_TRUE(winsub::host::InitMachine(root_));
}

void MachineTest::TearDown() {
  winsub::machine::Detach();
  std::error_code ec;
  if (!root_.empty()) fs::remove_all(root_, ec);
}

std::string MachineTest::HostPath(const std::u16string& windowsPath) const {
  std::string out;
  EXPECT_TRUE(winsub::machine::ToHostPath(windowsPath, out));
  return out;
}

std::string SourcePath(const std::string& relative) {
  // CTest names the tree; a test binary run by hand reads the tree it was built from.
  const char* base = std::getenv("KOLT_SOURCE_DIR");
  return std::string(base ? base : KOLT_DEFAULT_SOURCE_DIR) + "/" + relative;
}
