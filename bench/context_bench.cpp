// Printer contexts over the sample model: a context taken again from the context cache,
// a fresh context whose image is already in the process list, and the heap each live
// context holds.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <vector>

#include "bench_printer.h"
#include "context/context_cache.h"
#include "context/printer_context.h"
#include "description/image_cache.h"
#include "winsub/faults.h"
#include "winsub/host.h"
#include "winsub/machine.h"
#include "winsub/spooler.h"

namespace {

PrinterContext* Create(HANDLE printer) { return bench_sample::CreateSampleContext(printer); }

void BM_CachedContext(benchmark::State& run) {
  HANDLE printer = BenchPrinter();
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
  HANDLE printer = BenchPrinter();
  PrinterContext* first = printer ? Create(printer) : nullptr;
  if (!first) {
    run.SkipWithError("no context");
    return;
  }
  DestroyPrinterContext(first, kDestroyNowReason);
  unsigned long long allocations = winsub::faults::AllocationCalls();
  for (auto _ : run) {
    PrinterContext* context = Create(printer);
    benchmark::DoNotOptimize(context);
    DestroyPrinterContext(context, kDestroyNowReason);
  }
  run.counters["cached_images"] = CachedImageCount();
  run.counters["allocations"] =
      benchmark::Counter(static_cast<double>(winsub::faults::AllocationCalls() - allocations),
                         benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FreshContextImageCached)->Unit(benchmark::kMicrosecond);

// The heap that 100 live contexts add, per context (glibc's count of bytes in use), the
// image already cached.
void BM_MemoryPerContext(benchmark::State& run) {
  HANDLE printer = BenchPrinter();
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
