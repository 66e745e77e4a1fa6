// Compile throughput of the description path on synthetic descriptions of 100, 1,000 and
// 5,000 settings (with twice as many exclusive rows), in memory and from a file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "description/desc_compiler.h"
#include "synthetic_model.h"
#include "winsub/machine.h"
#include "winsub/memory.h"

namespace {

constexpr uint32_t kSeed = 20261212;

const std::string& Description(int settings) {
  static std::map<int, std::string> texts;
  auto found = texts.find(settings);
  if (found != texts.end()) return found->second;
  return texts[settings] = WriteDescription(MakeSyntheticModel(settings, kSeed));
}

// Bytes the compiler state holds: every block of its arena and the header.
size_t StateBytes(const DescCompilerState* state) {
  size_t bytes = GlobalSize(state->header);
  for (uint32_t i = 0; i < state->arena.count; ++i) bytes += GlobalSize(state->arena.blocks[i]);
  return bytes;
}

void Report(benchmark::State& run, size_t textBytes, const DescCompilerState* state) {
  run.SetBytesProcessed(static_cast<int64_t>(run.iterations()) * static_cast<int64_t>(textBytes));
  run.counters["file_KB"] = static_cast<double>(textBytes) / 1024.0;
  if (state) run.counters["state_KB"] = static_cast<double>(StateBytes(state)) / 1024.0;
}

void BM_ParseSyntheticInMemory(benchmark::State& run) {
  const std::string& text = Description(static_cast<int>(run.range(0)));
  for (auto _ : run) {
    DescCompilerState* state = ParseDescriptionBytes(reinterpret_cast<const BYTE*>(text.data()),
                                                     static_cast<uint32_t>(text.size()));
    benchmark::DoNotOptimize(state);
    FreeDescCompilerState(state);
  }
  DescCompilerState* state =
      ParseDescriptionBytes(reinterpret_cast<const BYTE*>(text.data()), static_cast<uint32_t>(text.size()));
  Report(run, text.size(), state);
  FreeDescCompilerState(state);
}
BENCHMARK(BM_ParseSyntheticInMemory)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_ParseSyntheticFile(benchmark::State& run) {
  const int settings = static_cast<int>(run.range(0));
  const std::string& text = Description(settings);
  std::u16string path = u"C:\\SYNTH" + std::u16string(1, static_cast<char16_t>(u'0' + settings % 10)) + u".DAT";
  std::string host;
  FILE* file = winsub::machine::ToHostPath(path, host) ? std::fopen(host.c_str(), "wb") : nullptr;
  if (!file) {
    run.SkipWithError("cannot write the description file");
    return;
  }
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
  for (auto _ : run) {
    DescCompilerState* state = ParseDescriptionFile(path.c_str());
    benchmark::DoNotOptimize(state);
    FreeDescCompilerState(state);
  }
  Report(run, text.size(), nullptr);
}
BENCHMARK(BM_ParseSyntheticFile)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
