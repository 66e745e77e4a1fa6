// The default settings image of the sample model (one BuildDefaultDevmode for a context whose
// printer keeps no DEVMODE, the description image and the context already made) and the merge of
// an exported DEVMODE with the check flags and with an application's flags.
#include <benchmark/benchmark.h>

#include <cstring>
#include <utility>
#include <vector>

#include "bench_printer.h"
#include "context/printer_context.h"
#include "foundation/alloc.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/devmode/devmode_merge.h"
#include "settings/item_store.h"
#include "settings/settings_image.h"
#include "tables/setting_ids.h"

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

namespace {

// A DEVMODE exported from another sample printer with changed settings, merged into a context
// with default settings; the context's image is restored between iterations.
void RunMerge(benchmark::State& run, DWORD flags) {
  static HANDLE other = bench_sample::SamplePrinter(u"Bench Export", u"KOLT Bench Driver");
  HANDLE printer = BenchPrinter();
  PrinterContext* source = other ? bench_sample::CreateSampleContext(other) : nullptr;
  PrinterContext* context = printer ? bench_sample::CreateSampleContext(printer) : nullptr;
  if (!source || !context) {
    run.SkipWithError("no context");
    return;
  }
  const std::pair<WORD, INT_PTR> changes[] = {{kSetting_dmOrientation, 2},
                                              {kSetting_dmPaperSize, 8},
                                              {kSetting_dmPrintQuality, 1200},
                                              {kSetting_rdmFuncSelectStaple, 1}};
  for (const auto& [id, value] : changes) SetItemValue(source, id, value);
  std::vector<BYTE> incoming(source->settingsImage, source->settingsImage + kDevmodeBytes);
  std::vector<BYTE> image(context->settingsImage, context->settingsImage + kSettingsImageBytes);
  for (auto _ : run) {
    run.PauseTiming();
    std::memcpy(context->settingsImage, image.data(), image.size());
    run.ResumeTiming();
    benchmark::DoNotOptimize(MergeDevmode(context, incoming.data(), flags));
  }
  DestroyPrinterContext(context, kDestroyNowReason);
  DestroyPrinterContext(source, kDestroyNowReason);
}

void BM_ValidateDevmode(benchmark::State& run) { RunMerge(run, 0x8000008); }
BENCHMARK(BM_ValidateDevmode)->Unit(benchmark::kMicrosecond);

void BM_MergeDevmode(benchmark::State& run) { RunMerge(run, 0x10008); }
BENCHMARK(BM_MergeDevmode)->Unit(benchmark::kMicrosecond);

}  // namespace
