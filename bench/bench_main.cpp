// The benchmark program: one fresh machine root for the run, then Google Benchmark.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "winsub/host.h"
#include "winsub/machine.h"

int main(int argc, char** argv) {
  char pattern[] = "/tmp/kolt-bench-XXXXXX";
  if (!mkdtemp(pattern) || !winsub::host::InitMachine(pattern)) {
    std::fprintf(stderr, "kolt_bench: cannot make a machine root\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  winsub::machine::Detach();
  std::error_code ec;
  std::filesystem::remove_all(pattern, ec);
  return 0;
}
