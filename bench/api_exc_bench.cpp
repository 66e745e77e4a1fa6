// The settings-check exports on the sample printer: a 12-line base on a fresh context, an
// update with its change list read back, and the settable values of TRAY.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "exc/exclusive_api.h"
#include "sample_printer.h"

namespace {

std::string Line(const char* name, const char* value) {
  return std::string("@PJL SET ") + name + " = " + value + " \r\n";
}

const std::string& TwelveLineBase() {
  static const std::string base =
      Line("APLPAGESIZE", "A4") + Line("APLPAGELAYOUT", "PORTRAIT") + Line("PAPER", "A4") +
      Line("TRAY", "ALL") + Line("COLLATE", "OFF") + Line("OUTBIN", "UPPER") + Line("NUP", "4IN1P2") +
      Line("NUPENCLOSURE", "OFF") + Line("MEDIATYPE", "PLAIN") + Line("SCALETYPE", "OFF") +
      Line("DSTRESOLUTIONW", "600") + Line("COLORSELECT", "MONO");
  return base;
}

// One handle of the sample printer for the run; null when the machine cannot be set up.
HKOLTEXC SampleHandle() {
  static HKOLTEXC handle = [] {
    return bench_sample::SamplePrinter(u"Exc bench", u"KOLT exc bench driver")
               ? ExcApiGetExclusive("Exc bench")
               : nullptr;
  }();
  return handle;
}

// A base as an application sets it: the handle reset and a fresh context acquired, every line
// applied, the settings derived once and the base rewritten.
void BM_ExcSetCommandBase(benchmark::State& state) {
  HKOLTEXC handle = SampleHandle();
  if (!handle) return state.SkipWithError("no sample printer");
  int32_t changeLength = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(ExcApiSetCommandBase(handle, TwelveLineBase().c_str(), &changeLength));
}
BENCHMARK(BM_ExcSetCommandBase)->Unit(benchmark::kMillisecond);

// One update applied live and its change list read in two passes.
void BM_ExcUpdateCommand(benchmark::State& state) {
  HKOLTEXC handle = SampleHandle();
  int32_t changeLength = 0;
  if (!handle || ExcApiSetCommandBase(handle, TwelveLineBase().c_str(), &changeLength) < 0)
    return state.SkipWithError("no base");
  const std::string lines[] = {Line("NUP", "2IN1P2"), Line("NUP", "4IN1P2")};
  std::vector<char> buffer(4096);
  size_t n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ExcApiUpdateCommand(handle, lines[n++ % 2].c_str(), &changeLength));
    int32_t needed = 0;
    ExcApiGetCommandChange(handle, 0, nullptr, &needed);
    benchmark::DoNotOptimize(
        ExcApiGetCommandChange(handle, static_cast<int32_t>(buffer.size()), buffer.data(), &needed));
  }
}
BENCHMARK(BM_ExcUpdateCommand)->Unit(benchmark::kMillisecond);

// The settable values of TRAY: a trial of every value on the handle's settings.
void BM_ExcSettableTrayValues(benchmark::State& state) {
  HKOLTEXC handle = SampleHandle();
  int32_t changeLength = 0;
  if (!handle || ExcApiSetCommandBase(handle, TwelveLineBase().c_str(), &changeLength) < 0)
    return state.SkipWithError("no base");
  std::vector<char> buffer(4096);
  for (auto _ : state) {
    int32_t needed = 0;
    benchmark::DoNotOptimize(ExcApiGetCommandValue(handle, "TRAY", 1, static_cast<int32_t>(buffer.size()),
                                                   buffer.data(), &needed));
  }
}
BENCHMARK(BM_ExcSettableTrayValues)->Unit(benchmark::kMillisecond);

}  // namespace
