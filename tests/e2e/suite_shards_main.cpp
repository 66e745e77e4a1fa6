// The acceptance tests' main. When the run is split into shards (GTEST_TOTAL_SHARDS and
// GTEST_SHARD_INDEX, the sanitizer run's processes), each shard takes whole suites rather than
// every n-th test, so that a suite's tests run in one process and share the folders their
// set-up prepares once per process (prepared_folder.h).
//
// The split goes by what the tests cost, not by how many there are: a few tests start a dozen
// host-tool processes each and would otherwise leave one shard running long after the others.
// tests/e2e/test_costs.tsv holds the seconds each costly test took (scripts/record-test-costs
// writes it); a test it does not list costs kDefaultCost. A suite that alone would take more
// than half a shard's share is split into its tests, each placed on its own; the rest go whole.
// Units go to the least loaded shard, costliest first; every shard process computes the same
// split, so each test runs in exactly one shard.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <numeric>
#include <string>
#include <vector>

namespace {

// What a test the cost table does not list is taken to cost, in seconds.
constexpr double kDefaultCost = 0.5;

// The recorded costs by full test name ("Suite.Test"); empty when the table cannot be read,
// which makes every test cost the same, as a split by count.
std::map<std::string, double> ReadCosts() {
  std::map<std::string, double> costs;
  const char* source = std::getenv("KOLT_SOURCE_DIR");
  if (source == nullptr) return costs;
  std::ifstream in(std::string(source) + "/tests/e2e/test_costs.tsv");
  std::string line;
  while (std::getline(in, line)) {
    size_t tab = line.find('\t');
    if (line.empty() || line[0] == '#' || tab == std::string::npos) continue;
    double seconds = std::atof(line.c_str() + tab + 1);
    if (seconds > 0) costs[line.substr(0, tab)] = seconds;
  }
  return costs;
}

struct Unit {
  std::string filter;  // "Suite.*" or one "Suite.Test"
  double cost;
};

// The suites and tests of the binary as units of work, a suite split into its tests when it is
// too costly to stay whole.
std::vector<Unit> Units(int shards) {
  const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
  std::map<std::string, double> costs = ReadCosts();
  auto costOf = [&](const std::string& name) {
    auto found = costs.find(name);
    return found == costs.end() ? kDefaultCost : found->second;
  };
  struct Suite {
    std::string name;
    std::vector<Unit> tests;
    double cost = 0;
  };
  std::vector<Suite> suites;
  double total = 0;
  for (int i = 0; i < unit.total_test_suite_count(); ++i) {
    const ::testing::TestSuite& suite = *unit.GetTestSuite(i);
    Suite entry{suite.name(), {}, 0};
    for (int t = 0; t < suite.total_test_count(); ++t) {
      std::string name = entry.name + "." + suite.GetTestInfo(t)->name();
      entry.tests.push_back({name, costOf(name)});
      entry.cost += entry.tests.back().cost;
    }
    total += entry.cost;
    suites.push_back(std::move(entry));
  }
  const double splitAbove = total / shards / 2;
  std::vector<Unit> units;
  for (Suite& suite : suites) {
    if (suite.cost <= splitAbove) {
      units.push_back({suite.name + ".*", suite.cost});
      continue;
    }
    units.insert(units.end(), suite.tests.begin(), suite.tests.end());
  }
  // Costliest first; equal costs keep the binary's order, so every shard sorts alike.
  std::stable_sort(units.begin(), units.end(), [](const Unit& a, const Unit& b) { return a.cost > b.cost; });
  return units;
}

// The filter of this shard's suites; empty when the run is not split or is already filtered
// (a single test run by hand, a death test's child).
std::string ShardFilter() {
  const char* total = std::getenv("GTEST_TOTAL_SHARDS");
  const char* index = std::getenv("GTEST_SHARD_INDEX");
  if (total == nullptr || index == nullptr) return "";
  int shards = std::atoi(total), shard = std::atoi(index);
  if (shards < 1 || shard < 0 || shard >= shards || GTEST_FLAG_GET(filter) != "*") return "";

  std::vector<double> load(shards, 0);
  std::string filter;
  for (const Unit& unit : Units(shards)) {
    int least = static_cast<int>(std::min_element(load.begin(), load.end()) - load.begin());
    load[least] += unit.cost;
    if (least == shard) filter += (filter.empty() ? "" : ":") + unit.filter;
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
