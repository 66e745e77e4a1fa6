// Compile throughput of the description path on synthetic descriptions of 100, 1,000 and
// 5,000 settings (with twice as many exclusive rows), in memory and from a file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "description/desc_compiler.h"
#include "description/desc_image.h"
#include "description/image_cache.h"
#include "foundation/alloc.h"
#include "synthetic_model.h"
#include "winsub/machine.h"
#include "winsub/memory.h"

namespace {

constexpr uint32_t kSeed = 20261212;

// Size 0 is the sample model of the source tree (KOLT_SOURCE_DIR, else the working folder).
const std::string& Description(int settings) {
  static std::map<int, std::string> texts;
  auto found = texts.find(settings);
  if (found != texts.end()) return found->second;
  if (settings == 0) {
    const char* base = std::getenv("KOLT_SOURCE_DIR");
    std::ifstream in(std::string(base ? base : ".") + "/samples/KOLTFEND.RPD", std::ios::binary);
    return texts[0] = std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  return texts[settings] = WriteDescription(MakeSyntheticModel(settings, kSeed));
}

// Writes the description of that size as a data file of the machine; answers its path.
std::u16string InstallDescription(int settings) {
  std::u16string path = u"C:\\drivers\\SYNTH";
  for (char c : std::to_string(settings)) path += static_cast<char16_t>(c);
  path += u".RPD";
  std::string host;
  if (!winsub::machine::ToHostPath(u"C:\\drivers", host)) return u"";
  std::error_code ec;
  std::filesystem::create_directories(host, ec);
  if (ec || !winsub::machine::ToHostPath(path, host)) return u"";
  FILE* file = std::fopen(host.c_str(), "wb");
  if (!file) return u"";
  const std::string& text = Description(settings);
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
  return path;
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
    DescCompilerState* state =
        ParseDescriptionBytes(reinterpret_cast<const BYTE*>(text.data()), static_cast<uint32_t>(text.size()));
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
  std::u16string path =
      u"C:\\SYNTH" + std::u16string(1, static_cast<char16_t>(u'0' + settings % 10)) + u".DAT";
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

// The whole compile from the file: parse, image writer, relocation (no BCS file written).
void BM_CompileFile(benchmark::State& run) {
  const int settings = static_cast<int>(run.range(0));
  std::u16string path = InstallDescription(settings);
  if (path.empty()) {
    run.SkipWithError("cannot write the description file");
    return;
  }
  size_t imageBytes = 0;
  for (auto _ : run) {
    DescImage* image = CompileDescriptionFile(nullptr, path.c_str(), 0);
    if (!image) {
      run.SkipWithError("the compile failed");
      return;
    }
    imageBytes = DescImageSize(image);
    FreeMem(image);
  }
  Report(run, Description(settings).size(), nullptr);
  run.counters["image_KB"] = static_cast<double>(imageBytes) / 1024.0;
}
BENCHMARK(BM_CompileFile)->Arg(0)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// What a process does with a valid BCS file instead: load it (age and size checks, one
// copy) and relocate it in place.
void BM_LoadBcsAndRelocate(benchmark::State& run) {
  const int settings = static_cast<int>(run.range(0));
  std::u16string path = InstallDescription(settings);
  DescImage* written = path.empty() ? nullptr : CompileDescriptionFile(nullptr, path.c_str(), 1);
  if (!written) {
    run.SkipWithError("cannot compile the description");
    return;
  }
  FreeMem(written);
  for (auto _ : run) {
    BYTE* block = LoadBcsFile(path.c_str());
    if (!block || !RelocateDescImage(block)) {
      run.SkipWithError("the BCS file was refused");
      FreeMem(block);
      return;
    }
    FreeMem(block);
  }
  Report(run, Description(settings).size(), nullptr);
}
BENCHMARK(BM_LoadBcsAndRelocate)->Arg(0)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
