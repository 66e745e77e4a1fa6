// The tests find the source tree's files whether CTest names the tree or not.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "machine_fixture.h"

TEST(SourcePathTest, ATestRunByHandFindsTheTreeItWasBuiltFrom) {
  const char* set = std::getenv("KOLT_SOURCE_DIR");
  std::string saved = set ? set : "";
  unsetenv("KOLT_SOURCE_DIR");
  std::string path = SourcePath("samples/KOLTFEND.RPD");
  if (set) setenv("KOLT_SOURCE_DIR", saved.c_str(), 1);
  EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
}
