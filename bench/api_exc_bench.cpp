// The settings-check exports on a printer of the fuller sample model: a 12-line base on a fresh
// context, an update with its change list read back, and the settable values of TRAY.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "exc/exclusive_api.h"
#include "foundation/locks.h"
#include "test_machine.h"
#include "winsub/host.h"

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

// The fuller model's driver with its model INI and a printer of it, installed once per run.
bool InstallFullPrinter() {
  const char* base = std::getenv("KOLT_SOURCE_DIR");
  const std::string samples = std::string(base ? base : ".") + "/samples/";
  test_machine::SetAdministrator(true);
  const std::u16string driver = u"KOLT exc bench driver";
  if (!test_machine::InstallDriverFromHostFile(driver, samples + "KOLTFULL.RPD", u"KOLTFULL.RPD") ||
      !winsub::host::InstallFile(samples + "QV48L855.ini", test_machine::kDriverDir + u"QV48L855.ini") ||
      !test_machine::AddPrinter(u"Exc bench", driver))
    return false;
  InitLibraryLocks();
  return true;
}

// One handle of the fuller printer for the run; null when the machine cannot be set up.
HKOLTEXC SampleHandle() {
  static HKOLTEXC handle = InstallFullPrinter() ? ExcApiGetExclusive("Exc bench") : nullptr;
  return handle;
}

// A base as an application sets it: the handle reset and a fresh context acquired, every line
// applied, the settings derived once and the base rewritten.
void BM_ExcSetCommandBase(benchmark::State& state) {
  HKOLTEXC handle = SampleHandle();
  if (!handle) return state.SkipWithError("no printer of the fuller model");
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
