// The settings API as an application calls it: KOLTEXC.DLL loaded from the driver directory of
// a printer of the sample model whose driver INI asks for level 20, one handle at that level.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "api_library.h"

namespace {

// The loaded library and its handle, set up once per run; null exports when that failed.
struct ApiBenchHandle {
  ApiLibrary library;
  uint32_t handle = 0;
};

ApiBenchHandle* ApiHandle() {
  static ApiBenchHandle* bench = [] {
    auto* made = new ApiBenchHandle();
    const char* base = std::getenv("KOLT_SOURCE_DIR");
    ApiPrinterSetup setup;
    setup.dllHostPath = KOLTEXC_PATH;
    setup.modelHostPath = std::string(base ? base : ".") + "/samples/KOLTFEND.RPD";
    setup.modelFileName = u"KOLTFEND.RPD";
    setup.modelIni = "[KOLTAPI]\r\nKOLTAPIVer=20\r\n";
    setup.driver = u"KOLT Api Bench Driver";
    setup.printer = u"ApiBench";
    if (!made->library.Install(setup) || !made->library.Load()) return made;
    made->handle = made->library.api().enable(made->library.printerName().c_str());
    DrvInitRecord record = {0, 20};
    if (made->handle) made->library.api().init(made->handle, &record);
    return made;
  }();
  return bench;
}

// KOLTDrvGetDevmode with flag 0x4: the current settings refreshed and copied out.
void BM_GetDevmodeRefresh(benchmark::State& run) {
  ApiBenchHandle* bench = ApiHandle();
  if (!bench->handle) {
    run.SkipWithError("no settings handle");
    return;
  }
  std::vector<BYTE> devmode(KOLTDRV_DEVMODE_BYTES);
  for (auto _ : run)
    benchmark::DoNotOptimize(bench->library.api().getDevmode(bench->handle, 0x4, devmode.data()));
}
BENCHMARK(BM_GetDevmodeRefresh)->Unit(benchmark::kMicrosecond);

}  // namespace
