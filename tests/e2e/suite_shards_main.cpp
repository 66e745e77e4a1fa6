// The acceptance tests' main. When the run is split into shards (GTEST_TOTAL_SHARDS and
// GTEST_SHARD_INDEX, the sanitizer run's processes), each shard takes whole suites rather than
// every n-th test, so that a suite's tests run in one process and share the folders their
// set-up prepares once per process (prepared_folder.h). Suites go to the least loaded shard,
// largest first, by their number of tests; every shard process computes the same split.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The filter of this shard's suites; empty when the run is not split or is already filtered
// (a single test run by hand, a death test's child).
std::string ShardFilter() {
  const char* total = std::getenv("GTEST_TOTAL_SHARDS");
  const char* index = std::getenv("GTEST_SHARD_INDEX");
  if (total == nullptr || index == nullptr) return "";
  int shards = std::atoi(total), shard = std::atoi(index);
  if (shards < 1 || shard < 0 || shard >= shards || GTEST_FLAG_GET(filter) != "*") return "";

  const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
  struct Suite {
    std::string name;
    int tests;
  };
  std::vector<Suite> suites;
  for (int i = 0; i < unit.total_test_suite_count(); ++i) {
    const ::testing::TestSuite& suite = *unit.GetTestSuite(i);
    suites.push_back({suite.name(), suite.total_test_count()});
  }
  std::stable_sort(suites.begin(), suites.end(),
                   [](const Suite& a, const Suite& b) { return a.tests > b.tests; });
  std::vector<int> load(shards, 0);
  std::string filter;
  for (const Suite& suite : suites) {
    int least = static_cast<int>(std::min_element(load.begin(), load.end()) - load.begin());
    load[least] += suite.tests;
    if (least == shard) filter += (filter.empty() ? "" : ":") + suite.name + ".*";
  }
  // A shard left without a suite runs nothing.
  return filter.empty() ? "-*" : filter;
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  std::string filter = ShardFilter();
  if (!filter.empty()) {
    // The split is done here; gtest must not split the chosen suites again.
    unsetenv("GTEST_TOTAL_SHARDS");
    unsetenv("GTEST_SHARD_INDEX");
    GTEST_FLAG_SET(filter, filter);
  }
  return RUN_ALL_TESTS();
}
