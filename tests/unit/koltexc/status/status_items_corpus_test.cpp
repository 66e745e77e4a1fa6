// Replays every file of tests/corpus/status_items/ through the status items' fuzz entry, which
// is kept out of the shared replay of common_tests (it links the settings API's code).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "machine_fixture.h"
#include "status_items_entry.h"

namespace fs = std::filesystem;

namespace {

class StatusItemsCorpusTest : public MachineTest {};

TEST_F(StatusItemsCorpusTest, EveryFileRunsClean) {
  const fs::path folder = SourcePath("tests/corpus/status_items");
  std::vector<fs::path> files;
  for (const auto& item : fs::directory_iterator(folder))
    if (item.is_regular_file()) files.push_back(item.path());
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty()) << folder << " is empty";
  PrepareStatusItems();
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The entry aborts on a broken invariant; the last name printed is the input that did it.
    std::printf("replaying %s\n", file.filename().c_str());
    std::fflush(stdout);
    RunStatusItems(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  FinishStatusItems();
}

}  // namespace
