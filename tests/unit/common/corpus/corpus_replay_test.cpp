// Replays every file of tests/corpus/<target>/ through the entry its fuzz target calls:
// seeds, and every input a fuzzer once found crashing, minimised. No fuzzer needed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_entries.h"
#include "machine_fixture.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> EntryNames() {
  std::vector<std::string> names;
  for (const FuzzEntry* entry = kFuzzEntries; entry->name; ++entry) names.emplace_back(entry->name);
  return names;
}

class CorpusReplayTest : public MachineTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(CorpusReplayTest, EveryFileRunsClean) {
  const FuzzEntry* entry = FindFuzzEntry(GetParam().c_str());
  ASSERT_NE(entry, nullptr);
  const fs::path folder = SourcePath("tests/corpus/" + GetParam());
  ASSERT_TRUE(fs::is_directory(folder)) << folder << " is missing";
  std::vector<fs::path> files;
  for (const auto& item : fs::directory_iterator(folder)) {
    if (item.is_regular_file()) files.push_back(item.path());
  }
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty()) << folder << " is empty";
  entry->prepare();
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An entry aborts on a broken invariant; the last name printed is the input that did it.
    std::printf("replaying %s\n", file.filename().c_str());
    std::fflush(stdout);
    entry->run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  if (entry->finish) entry->finish();
}

INSTANTIATE_TEST_SUITE_P(Targets, CorpusReplayTest, ::testing::ValuesIn(EntryNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
