// Status items of the settings API on the fuller sample model at level 20, through KOLTEXC.DLL
// loaded from the driver directory as an application loads it: a set and get of the copies, a
// set of duplex with its trial, a get of the paper size (goals 10 ms, 15 ms and 150 us).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "kolt/koltdrv.h"
#include "kolt/koltdrv_items.h"
#include "test_machine.h"
#include "winsub/host.h"
#include "winsub/modules.h"

namespace {

struct StatusApi {
  KOLTDrvEnableProc enable = nullptr;
  KOLTDrvInitProc init = nullptr;
  KOLTDrvSetStatusProc setStatus = nullptr;
  KOLTDrvGetStatusProc getStatus = nullptr;
  uint32_t handle = 0;
};

std::string ReadSource(const char* relative) {
  const char* base = std::getenv("KOLT_SOURCE_DIR");
  std::ifstream in(std::string(base ? base : ".") + "/" + relative, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

template <typename F>
bool Resolve(HMODULE module, const char* name, F* slot) {
  *slot = winsub::ProcAs<F>(GetProcAddress(module, name));
  return *slot != nullptr;
}

// One handle of a fuller-model printer at level 20 for the run; handle 0 when it cannot be set up.
const StatusApi& FullModelApi() {
  static const StatusApi api = [] {
    StatusApi made;
    const std::u16string driver = u"KOLT status bench driver";
    test_machine::SetAdministrator(true);
    std::string model = ReadSource("samples/KOLTFULL.RPD");
    if (model.empty() || !test_machine::InstallDriver(driver, model, u"KOLTFULL.RPD") ||
        !test_machine::WriteDriveFile(test_machine::kDriverDir + u"QV48L855.ini",
                                      ReadSource("samples/QV48L855.ini")) ||
        !winsub::host::InstallFile(KOLTEXC_PATH, test_machine::kDriverDir + u"KOLTEXC.DLL") ||
        !test_machine::AddPrinter(u"Status bench", driver))
      return made;
    HMODULE module = LoadLibraryW((test_machine::kDriverDir + u"KOLTEXC.DLL").c_str());
    if (!module || !Resolve(module, "KOLTDrvEnable", &made.enable) ||
        !Resolve(module, "KOLTDrvInit", &made.init) ||
        !Resolve(module, "KOLTDrvSetStatus", &made.setStatus) ||
        !Resolve(module, "KOLTDrvGetStatus", &made.getStatus))
      return made;
    made.handle = made.enable("Status bench");
    DrvInitRecord record = {0, 20};
    if (made.handle && made.init(made.handle, &record) != 1) made.handle = 0;
    return made;
  }();
  return api;
}

// A set of the copies (2 and 3 in turn) and its get.
void BM_StatusSetGetCopies(benchmark::State& state) {
  const StatusApi& api = FullModelApi();
  if (!api.handle) return state.SkipWithError("no fuller-model handle");
  BYTE changed[64];
  uint32_t n = 0;
  for (auto _ : state) {
    KoltDrvSimpleItem item = {};
    item.version = 1;
    item.value = 2 + n++ % 2;
    if (api.setStatus(api.handle, 9, &item, changed, 0) != 0)
      return state.SkipWithError("set of item 9 refused");
    benchmark::DoNotOptimize(api.getStatus(api.handle, 9, &item, 1));
  }
}
BENCHMARK(BM_StatusSetGetCopies)->Unit(benchmark::kMillisecond);

// A set of duplex on, from off: the switched value is tried on the settings first. The set
// that switches it off again is not timed.
void BM_StatusSetDuplex(benchmark::State& state) {
  const StatusApi& api = FullModelApi();
  if (!api.handle) return state.SkipWithError("no fuller-model handle");
  BYTE changed[64];
  KoltDrvDuplex item = {};
  item.version = 1;
  item.duplexType = 1;  // long-edge binding
  for (auto _ : state) {
    state.PauseTiming();
    item.functionSwitch = 0;
    api.setStatus(api.handle, 15, &item, changed, 0);
    item.functionSwitch = 1;
    state.ResumeTiming();
    if (api.setStatus(api.handle, 15, &item, changed, 0) != 0)
      return state.SkipWithError("set of item 15 refused");
  }
}
BENCHMARK(BM_StatusSetDuplex)->Unit(benchmark::kMillisecond);

// A get of the paper size, version 2.
void BM_StatusGetPaperSize(benchmark::State& state) {
  const StatusApi& api = FullModelApi();
  if (!api.handle) return state.SkipWithError("no fuller-model handle");
  for (auto _ : state) {
    KoltDrvPaperSize paper = {};
    benchmark::DoNotOptimize(api.getStatus(api.handle, 7, &paper, 2));
  }
}
BENCHMARK(BM_StatusGetPaperSize)->Unit(benchmark::kMicrosecond);

}  // namespace
