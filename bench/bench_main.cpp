// The benchmark program: one fresh machine root for the run, then Google Benchmark, then
// the goals of the description path as ratios and times of this one run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "winsub/host.h"
#include "winsub/machine.h"

namespace {

// The console table as usual, and each run's CPU time kept by name. CPU time, because
// the machine is shared: wall time counts the waits for other processes.
class GoalReporter : public benchmark::ConsoleReporter {
 public:
  GoalReporter() : ConsoleReporter(OO_Tabular) {}
  // Seconds per iteration, keyed by the full run name with its arguments, such as
  // BM_CompileFile/1000.
  std::map<std::string, double> cpuSeconds;
  // Filled only for benchmarks that report bytes processed.
  std::map<std::string, double> bytesPerSecond;

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // With repetitions the median stands for the benchmark.
      bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      // Failed runs are dropped, and so are aggregates other than the median, such as the mean and
      // the deviation.
      if (run.error_occurred || (run.run_type != Run::RT_Iteration && !median)) continue;
      // The run name carries no aggregate suffix, so a median lands on the same key as its
      // repetitions.
      std::string name = run.run_name.str();
      // Until a median arrives, each repetition overwrites the one before: 9, 10 and 12 us leave
      // 12, then the median sets 10. After that, plain runs of this name are ignored.
      if (!median && medians_.count(name)) continue;
      if (median) medians_.insert(name);
      // The adjusted time is per iteration in the run's own unit, and the multiplier is that
      // unit's count per second: 250 us / 1e6 gives 0.00025 s.
      cpuSeconds[name] = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      auto bytes = run.counters.find("bytes_per_second");
      if (bytes != run.counters.end()) bytesPerSecond[name] = bytes->second;
    }
    // The base class prints the usual table; without this call the results would only be
    // collected.
    ConsoleReporter::ReportRuns(runs);
  }

  std::set<std::string> medians_;

  // Answers 0 for a benchmark that was filtered out or failed, which callers take as no
  // measurement.
  double Cpu(const std::string& name) const {
    auto found = cpuSeconds.find(name);
    return found == cpuSeconds.end() ? 0 : found->second;
  }
};

// Reads what the reporter collected, so it has to run after the benchmarks. Rows without a
// measurement are left out, and a missed goal changes only the printed text, not the exit code.
void PrintGoals(const GoalReporter& r) {
  std::printf("\nGoals (CPU time of this run; ratios from this run):\n");
  std::printf("%-44s %-34s %s\n", "path", "this run", "goal");
  static const struct {
    const char* label;
    int settings;
    // The least speedup over the compile; 0 means no goal and prints a dash.
    double goal;
  } kLoads[] = {{"BCS load + relocation, sample model", 0, 10},
                {"BCS load + relocation, 100 settings", 100, 0},
                {"BCS load + relocation, 1,000 settings", 1000, 50},
                {"BCS load + relocation, 5,000 settings", 5000, 50}};
  for (const auto& row : kLoads) {
    std::string n = std::to_string(row.settings);
    double load = r.Cpu("BM_LoadBcsAndRelocate/" + n), compile = r.Cpu("BM_CompileFile/" + n);
    // Both times are needed for the ratio, and this also keeps the division away from zero.
    if (load <= 0 || compile <= 0) continue;
    char now[64], goal[48] = "-";
    // With a load of 20 us and a compile of 900 us this prints 45.0x, which meets a goal of 10 and
    // misses one of 50.
    std::snprintf(now, sizeof(now), "%.1f us, %.1fx faster than compile", load * 1e6, compile / load);
    if (row.goal > 0)
      std::snprintf(goal, sizeof(goal), ">= %.0fx (%s)", row.goal,
                    compile / load >= row.goal ? "met" : "missed");
    std::printf("%-44s %-34s %s\n", row.label, now, goal);
  }
  static const struct {
    const char* label;
    // Must equal the run name exactly, including suffixes such as /2000 or /bpp:24. A name that
    // matches nothing reads as 0 and its row silently disappears.
    const char* name;
    double goalMicroseconds;
  } kTimes[] = {
      {"cached context (AcquirePrinterContext hit)", "BM_CachedContext", 10},
      // 100 us before the default image did its whole work; with it the goal is 1 ms.
      {"fresh context, image cached", "BM_FreshContextImageCached", 1000},
      {"default settings image", "BM_DefaultDevmode", 300},
      {"merge with the check flags (validate)", "BM_ValidateDevmode", 300},
      {"merge of an application's DEVMODE", "BM_MergeDevmode", 200},
      {"paper capabilities of the sample", "BM_PaperCapabilities", 100},
      {"one rule change, 2,000 settings", "BM_RuleChange/2000", 20},
      {"every judge, 2,000 settings", "BM_RuleFullCheck/2000", 1000},
      {"full save of a settings file", "BM_SaveSettingsFile", 2000},
      {"full load of a settings file, with its merge", "BM_LoadSettingsFile", 5000},
      {"settings API: all-capabilities record", "BM_ApiRecordBuildAndFree", 30000},
      {"settings API: capability 17", "BM_ApiMaxCopies", 100},
      {"settings API: capability 11, two passes", "BM_ApiPaperNamesTwoPasses", 500},
      {"status item 9, set and get (fuller model)", "BM_StatusSetGetCopies", 10000},
      {"status item 15, set with its trial", "BM_StatusSetDuplex", 15000},
      {"status item 7, get", "BM_StatusGetPaperSize", 150},
      {"GetDevmode 0x4 through the loaded API", "BM_GetDevmodeRefresh", 3000},
      {"banded A4 600 dpi page, 24 bits (one job)", "BM_BandedPage/bpp:24", 150000},
      {"banded A4 600 dpi page, 1 bit (one job)", "BM_BandedPage/bpp:1", 60000},
  };
  for (const auto& row : kTimes) {
    // Seconds to microseconds, the unit of the goals; a time equal to its goal counts as met.
    double us = r.Cpu(row.name) * 1e6;
    if (us <= 0) continue;
    char now[64], goal[48];
    std::snprintf(now, sizeof(now), "%.1f us", us);
    std::snprintf(goal, sizeof(goal), "<= %.0f us (%s)", row.goalMicroseconds,
                  us <= row.goalMicroseconds ? "met" : "missed");
    std::printf("%-44s %-34s %s\n", row.label, now, goal);
  }
  // Compares two ways of loading the same settings: 1200 us key by key against 50 us is 24x and
  // meets the goal of 20.
  if (double load = r.Cpu("BM_LoadSettingsFile"), byKey = r.Cpu("BM_LoadSettingsFileByKey");
      load > 0 && byKey > 0) {
    char now[64];
    std::snprintf(now, sizeof(now), "%.1fx faster than key by key", byKey / load);
    std::printf("%-44s %-34s %s\n", "settings file load vs profile reads", now,
                byKey / load >= 20 ? ">= 20x (met)" : ">= 20x (missed)");
  }
  // These sizes rebuild the benchmark names, so they have to follow the arguments BM_RecordFraming
  // is registered with.
  for (int bytes : {24, 36, 1024, 65536}) {
    std::string name = "BM_RecordFraming/" + std::to_string(bytes);
    auto found = r.bytesPerSecond.find(name);
    if (found == r.bytesPerSecond.end()) continue;
    char label[64], now[64];
    std::snprintf(label, sizeof(label), "record framing, %d-byte records", bytes);
    // Decimal units: 1 GB/s is 1e9 bytes per second, the same figure the verdict tests.
    std::snprintf(now, sizeof(now), "%.2f GB/s", found->second / 1e9);
    std::printf("%-44s %-34s %s\n", label, now,
                found->second >= 1e9 ? ">= 1 GB/s (met)" : ">= 1 GB/s (missed)");
  }
  // 0 stands for the sample model, which has no goal here. The other sizes show their goal without
  // a verdict, because the libcups half is measured by a separate program.
  for (int settings : {0, 100, 1000, 5000}) {
    std::string name = "BM_CompileFile/" + std::to_string(settings);
    auto found = r.bytesPerSecond.find(name);
    if (found == r.bytesPerSecond.end()) continue;
    char label[64], now[64];
    std::snprintf(label, sizeof(label), "whole compile, %s",
                  settings ? (std::to_string(settings) + " settings").c_str() : "sample model");
    std::snprintf(now, sizeof(now), "%.0f MB/s", found->second / 1e6);
    std::printf("%-44s %-34s %s\n", label, now,
                settings ? ">= 250 MB/s; >= 2x libcups (bench/compare-ppd)" : "-");
  }
}

}  // namespace

int main(int argc, char** argv) {
  // A writable array, because mkdtemp replaces the X characters in place; the result is both the
  // machine root and the directory removed at the end.
  char pattern[] = "/tmp/kolt-bench-XXXXXX";
  if (!mkdtemp(pattern) || !winsub::host::InitMachine(pattern)) {
    std::fprintf(stderr, "kolt_bench: cannot make a machine root\n");
    return 1;
  }
  // Takes the flags the library knows out of argv, so whatever remains is unrecognized and ends
  // the program with 1.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  GoalReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintGoals(reporter);
  benchmark::Shutdown();
  // The machine is detached before its directory tree is deleted.
  winsub::machine::Detach();
  std::error_code ec;
  // With the error code, a failed removal is ignored instead of thrown, and the program still
  // returns 0.
  std::filesystem::remove_all(pattern, ec);
  return 0;
}
