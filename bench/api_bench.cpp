// The settings API as an application calls it: KOLTEXC.DLL loaded from the driver directory
// of a printer of the fuller sample model, one handle at level 20 kept for the run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "kolt/koltdrv.h"
#include "test_machine.h"
#include "winsub/host.h"
#include "winsub/modules.h"

namespace {

// Times four paths through function pointers taken from the loaded DLL: building and freeing a
// capability record, a single-value capability, a two-pass name list and a settings refresh.
// CapsBenchApi does the setup in a function-local static, so the first benchmark to ask for it
// triggers it before its timed loop and the others reuse the same handle. Setup reports failure
// only as handle 0, which each benchmark tests before it calls through a pointer.
struct CapsApi {
  KOLTDrvGetCapsProc getCaps = nullptr;
  KOLTDrvGetDevmodeProc getDevmode = nullptr;
  uint32_t handle = 0;
};

// Installs the printer, loads the DLL and enables a handle at level 20, once per run.
const CapsApi& CapsBenchApi() {
  static CapsApi api = [] {
    CapsApi made;
    const char* base = std::getenv("KOLT_SOURCE_DIR");
    std::string source = std::string(base ? base : ".") + "/samples/KOLTFULL.RPD";
    const std::u16string driverDir = test_machine::kDriverDir;
    // The chain stops at the first step that fails and the result keeps handle 0. Order matters:
    // the DLL has to be in the driver directory before LoadLibraryW, and the printer is added
    // under the driver name installed first.
    if (!test_machine::InstallDriverFromHostFile(u"KOLT Caps Bench", source, u"KOLTFULL.RPD") ||
        !winsub::host::InstallFile(KOLTEXC_PATH, driverDir + u"KOLTEXC.DLL") ||
        !test_machine::WriteDriveFile(driverDir + u"QV48L855.ini",
                                      "[KOLTAPI]\r\nKOLTAPIVer=20\r\nKOLTAPIFunc1=1543\r\n") ||
        !test_machine::AddPrinter(u"CapsBench", u"KOLT Caps Bench"))
      return made;
    HMODULE module = LoadLibraryW((driverDir + u"KOLTEXC.DLL").c_str());
    if (!module) return made;
    auto enable = winsub::ProcAs<KOLTDrvEnableProc>(GetProcAddress(module, "KOLTDrvEnable"));
    auto init = winsub::ProcAs<KOLTDrvInitProc>(GetProcAddress(module, "KOLTDrvInit"));
    made.getCaps = winsub::ProcAs<KOLTDrvGetCapsProc>(GetProcAddress(module, "KOLTDrvGetCaps"));
    made.getDevmode = winsub::ProcAs<KOLTDrvGetDevmodeProc>(GetProcAddress(module, "KOLTDrvGetDevmode"));
    // Some pointers may already be filled when this returns, so a non-null pointer does not prove
    // the setup worked; only the handle does.
    if (!enable || !init || !made.getCaps || !made.getDevmode) return made;
    made.handle = enable("CapsBench");
    DrvInitRecord record = {0, 20};
    if (made.handle) init(made.handle, &record);
    return made;
  }();
  return api;
}

void BM_ApiRecordBuildAndFree(benchmark::State& run) {
  const CapsApi& api = CapsBenchApi();
  if (!api.handle) return run.SkipWithError("no API handle");
  for (auto _ : run) {
    // Building and freeing are timed together, so records do not pile up over the iterations.
    int32_t reference = api.getCaps(api.handle, KOLTDRV_CAPS_BUILD_RECORD, nullptr);
    if (reference <= 0) return run.SkipWithError("no record");
    // The reference goes back through the pointer parameter as a number, widened to pointer size
    // first.
    api.getCaps(api.handle, KOLTDRV_CAPS_FREE_RECORD,
                reinterpret_cast<void*>(static_cast<uintptr_t>(reference)));
  }
}
BENCHMARK(BM_ApiRecordBuildAndFree)->Unit(benchmark::kMillisecond);

void BM_ApiMaxCopies(benchmark::State& run) {
  const CapsApi& api = CapsBenchApi();
  if (!api.handle) return run.SkipWithError("no API handle");
  for (auto _ : run) benchmark::DoNotOptimize(api.getCaps(api.handle, 17, nullptr));
}
BENCHMARK(BM_ApiMaxCopies)->Unit(benchmark::kMicrosecond);

void BM_ApiPaperNamesTwoPasses(benchmark::State& run) {
  const CapsApi& api = CapsBenchApi();
  if (!api.handle) return run.SkipWithError("no API handle");
  std::vector<char> names;
  for (auto _ : run) {
    int32_t count = api.getCaps(api.handle, 11, nullptr);
    // Each name takes 64 bytes, so 9 names need 576. With no names the buffer still gets one byte,
    // which keeps data() non-null and the second call from becoming another count pass.
    names.resize(count > 0 ? static_cast<size_t>(count) * 64 : 1);
    benchmark::DoNotOptimize(api.getCaps(api.handle, 11, names.data()));
  }
}
BENCHMARK(BM_ApiPaperNamesTwoPasses)->Unit(benchmark::kMicrosecond);

// KOLTDrvGetDevmode with flag 0x4: the current settings refreshed and copied out.
void BM_GetDevmodeRefresh(benchmark::State& run) {
  const CapsApi& api = CapsBenchApi();
  if (!api.handle) return run.SkipWithError("no API handle");
  // Allocated once outside the loop, so the timing leaves the allocation out.
  std::vector<BYTE> devmode(KOLTDRV_DEVMODE_BYTES);
  for (auto _ : run) benchmark::DoNotOptimize(api.getDevmode(api.handle, 0x4, devmode.data()));
}
BENCHMARK(BM_GetDevmodeRefresh)->Unit(benchmark::kMicrosecond);

}  // namespace
