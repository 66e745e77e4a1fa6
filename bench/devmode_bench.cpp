// The default settings image of the sample model: one BuildDefaultDevmode for a context whose
// printer keeps no DEVMODE, the description image and the context already made.
#include <benchmark/benchmark.h>

#include "bench_printer.h"
#include "context/printer_context.h"
#include "foundation/alloc.h"
#include "settings/settings_image.h"

namespace {

void BM_DefaultDevmode(benchmark::State& run) {
  HANDLE printer = BenchPrinter();
  PrinterContext* context = printer ? bench_sample::CreateSampleContext(printer) : nullptr;
  if (!context) {
    run.SkipWithError("no context");
    return;
  }
  for (auto _ : run) {
    BYTE* image = BuildDefaultDevmode(context, 0);
    benchmark::DoNotOptimize(image);
    FreeMem(image);
  }
  DestroyPrinterContext(context, kDestroyNowReason);
}
BENCHMARK(BM_DefaultDevmode)->Unit(benchmark::kMicrosecond);

}  // namespace
