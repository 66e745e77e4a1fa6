// Printer contexts over the sample model: a context taken again from the context cache,
// a fresh context whose image is already in the process list, and the heap each live
// context holds.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "context/printer_context.h"
#include "description/image_cache.h"
#include "foundation/locks.h"
#include "test_machine.h"
#include "winsub/host.h"
#include "winsub/machine.h"
#include "winsub/spooler.h"

namespace {

// Installs the driver with the sample model as its data file and opens a printer of it;
// once per run. Null when the machine cannot be set up.
HANDLE SamplePrinter() {
  static HANDLE printer = [] {
    const char* base = std::getenv("KOLT_SOURCE_DIR");
    std::string source = std::string(base ? base : ".") + "/samples/KOLTFEND.RPD";
    test_machine::SetAdministrator(true);  // the contexts are measured as an administrator's
    if (!test_machine::InstallDriverFromHostFile(u"KOLT Bench Driver", source, u"KOLTFEND.RPD") ||
        !test_machine::AddPrinter(u"Bench", u"KOLT Bench Driver"))
      return HANDLE{nullptr};
    HANDLE opened = test_machine::OpenPrinterHandle(u"Bench");
    if (opened) InitLibraryLocks();
    return opened;
  }();
  return printer;
}

PrinterContext* Create(HANDLE printer) {
  return CreatePrinterContext(printer, printer, nullptr, 0, 0x80000000, 0, nullptr, nullptr);
}

void BM_CachedContext(benchmark::State& run) {
  HANDLE printer = SamplePrinter();
  PrinterContext* first = printer ? Create(printer) : nullptr;
  if (!first) {
    run.SkipWithError("no context");
    return;
  }
  ReleasePrinterContext(first);
  for (auto _ : run) {
    PrinterContext* context = Create(printer);
    benchmark::DoNotOptimize(context);
    ReleasePrinterContext(context);
  }
  FlushContextCache(1);
}
BENCHMARK(BM_CachedContext)->Unit(benchmark::kMicrosecond);

void BM_FreshContextImageCached(benchmark::State& run) {
  HANDLE printer = SamplePrinter();
  PrinterContext* first = printer ? Create(printer) : nullptr;
  if (!first) {
    run.SkipWithError("no context");
    return;
  }
  DestroyPrinterContext(first, kDestroyNowReason);
  for (auto _ : run) {
    PrinterContext* context = Create(printer);
    benchmark::DoNotOptimize(context);
    DestroyPrinterContext(context, kDestroyNowReason);
  }
  run.counters["cached_images"] = CachedImageCount();
}
BENCHMARK(BM_FreshContextImageCached)->Unit(benchmark::kMicrosecond);

// The heap that 100 live contexts add, per context (glibc's count of bytes in use), the
// image already cached.
void BM_MemoryPerContext(benchmark::State& run) {
  HANDLE printer = SamplePrinter();
  if (!printer) {
    run.SkipWithError("no printer");
    return;
  }
  DestroyPrinterContext(Create(printer), kDestroyNowReason);
  constexpr int kContexts = 100;
  double perContext = 0;
  for (auto _ : run) {
    std::vector<PrinterContext*> contexts;
    contexts.reserve(kContexts);
    size_t before = mallinfo2().uordblks;
    for (int i = 0; i < kContexts; ++i) contexts.push_back(Create(printer));
    size_t after = mallinfo2().uordblks;
    perContext = static_cast<double>(after - before) / kContexts;
    for (PrinterContext* context : contexts) DestroyPrinterContext(context, kDestroyNowReason);
  }
  run.counters["bytes_per_context"] = perContext;
}
BENCHMARK(BM_MemoryPerContext)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
