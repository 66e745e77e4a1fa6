// The device settings store over the sample model's printer with every stored value present
// (printer data, the per-user INI, the font lists), opened with all access as an
// administrator: a load of every stored setting, a fresh context that loads them, and the
// device save of one changed setting.
#include <benchmark/benchmark.h>

#include "context/printer_context.h"
#include "foundation/paths.h"
#include "persistence/device_store.h"
#include "sample_printer.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "test_machine.h"

namespace {

// The "Store" printer, opened with all access, after one save of every stored item.
HANDLE StorePrinter() {
  static HANDLE printer = [] {
    HANDLE opened = bench_sample::SamplePrinter(u"Store", u"KOLT Store Driver");
    if (!opened) return opened;
    HANDLE all = test_machine::OpenPrinterHandle(u"Store", true);
    PrinterContext* context = all ? bench_sample::CreateSampleContext(all) : nullptr;
    if (!context) return static_cast<HANDLE>(nullptr);
    std::u16string ini = UserIniPath(context);
    test_machine::MakeDriveDirectory(ini.substr(0, ini.rfind(u'\\')));
    SaveDeviceItems(all, context, kStorageClassDevice, kSaveAllItems);
    SaveWorkAndDocumentItems(all, context);
    DestroyPrinterContext(context, kDestroyNowReason);
    return all;
  }();
  return printer;
}

void BM_LoadStoredSettings(benchmark::State& run) {
  HANDLE printer = StorePrinter();
  PrinterContext* context = printer ? bench_sample::CreateSampleContext(printer) : nullptr;
  if (!context) {
    run.SkipWithError("no context");
    return;
  }
  for (auto _ : run) benchmark::DoNotOptimize(LoadStoredSettings(printer, kLoadAllStored, context));
  DestroyPrinterContext(context, kDestroyNowReason);
}
BENCHMARK(BM_LoadStoredSettings)->Unit(benchmark::kMicrosecond);

void BM_FreshContextWithStore(benchmark::State& run) {
  HANDLE printer = StorePrinter();
  PrinterContext* first = printer ? bench_sample::CreateSampleContext(printer) : nullptr;
  if (!first) {
    run.SkipWithError("no context");
    return;
  }
  DestroyPrinterContext(first, kDestroyNowReason);
  for (auto _ : run) {
    PrinterContext* context = bench_sample::CreateSampleContext(printer);
    benchmark::DoNotOptimize(context);
    DestroyPrinterContext(context, kDestroyNowReason);
  }
}
BENCHMARK(BM_FreshContextWithStore)->Unit(benchmark::kMicrosecond);

// The device pass of an apply after one change: the unchanged filter writes one value.
void BM_SaveOneChange(benchmark::State& run) {
  HANDLE printer = StorePrinter();
  PrinterContext* context = printer ? bench_sample::CreateSampleContext(printer) : nullptr;
  if (!context) {
    run.SkipWithError("no context");
    return;
  }
  INT_PTR value = GetItemValue(context, kSetting_rdmPrinterMemory);
  for (auto _ : run) {
    // Never the saved image's value, so every pass has its one change to write.
    SetItemValue(context, kSetting_rdmPrinterMemory, ++value);
    SaveDeviceItems(printer, context, kStorageClassDevice, 0);
  }
  DestroyPrinterContext(context, kDestroyNowReason);
}
BENCHMARK(BM_SaveOneChange)->Unit(benchmark::kMicrosecond);

}  // namespace
