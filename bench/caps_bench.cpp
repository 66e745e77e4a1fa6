// The capability lists of the sample printer as a device-capabilities call asks them: each
// list's count pass and then its fill pass, on a context kept for the run.
#include <benchmark/benchmark.h>

#include <vector>

#include "foundation/resource_strings.h"
#include "sample_printer.h"
#include "settings/capabilities/capabilities.h"
#include "tables/setting_ids.h"
#include "winsub/host.h"

namespace {

constexpr int kBinNameChars = 24;
constexpr int kPaperNameChars = 64;

// The printer's string DLL, kept by the context as its own would be after the first name.
bool UseResourceModule(PrinterContext* context) {
  const char16_t path[] = u"C:\\drivers\\KOLTBENCH.DLL";
  return winsub::host::InstallFile(BENCH_RESOURCE_MODULE_PATH, path) && GetResourceModuleAt(context, path);
}

// The bins, the papers with their names and sizes, and the resolutions: one capabilities
// call's worth of questions. The buffers are sized by the count passes.
LONG AskCapabilities(PrinterContext* context, std::vector<WORD>& codes, std::vector<WCHAR>& names,
                     std::vector<PaperSizePair>& sizes, std::vector<LONG>& resolutions) {
  LONG total = 0;
  LONG bins = GetBins(context, nullptr, 0);
  codes.resize(bins > 0 ? bins : 0);
  total += GetBins(context, codes.data(), 0);
  LONG binNames = GetBinNames(context, nullptr, kBinNameChars, 0);
  names.resize(binNames > 0 ? binNames * kBinNameChars : 0);
  total += GetBinNames(context, names.data(), kBinNameChars, 0);
  LONG papers = GetPapers(context, nullptr, kSetting_dmPaperSize);
  codes.resize(papers > 0 ? papers : 0);
  total += GetPapers(context, codes.data(), kSetting_dmPaperSize);
  LONG paperNames = GetPaperNames(context, nullptr, kPaperNameChars, kSetting_dmPaperSize);
  names.resize(paperNames > 0 ? paperNames * kPaperNameChars : 0);
  total += GetPaperNames(context, names.data(), kPaperNameChars, kSetting_dmPaperSize);
  LONG paperSizes = GetPaperSizes(context, nullptr, kSetting_dmPaperSize);
  sizes.resize(paperSizes > 0 ? paperSizes : 0);
  total += GetPaperSizes(context, sizes.data(), kSetting_dmPaperSize);
  LONG count = GetResolutions(context, nullptr, kResolutionPairs);
  resolutions.resize(2 * static_cast<size_t>(count));
  total += GetResolutions(context, resolutions.data(), kResolutionPairs);
  return total;
}

void BM_PaperCapabilities(benchmark::State& run) {
  static HANDLE printer = bench_sample::SamplePrinter(u"Bench Caps", u"KOLT Bench Caps Driver");
  PrinterContext* context = printer ? bench_sample::CreateSampleContext(printer) : nullptr;
  if (!context || !UseResourceModule(context)) {
    if (context) DestroyPrinterContext(context, kDestroyNowReason);
    run.SkipWithError("no context");
    return;
  }
  std::vector<WORD> codes;
  std::vector<WCHAR> names;
  std::vector<PaperSizePair> sizes;
  std::vector<LONG> resolutions;
  for (auto _ : run) benchmark::DoNotOptimize(AskCapabilities(context, codes, names, sizes, resolutions));
  // 5 bins and names, 9 papers, names and sizes, 2 resolutions on the sample.
  run.counters["entries"] = static_cast<double>(AskCapabilities(context, codes, names, sizes, resolutions));
  DestroyPrinterContext(context, kDestroyNowReason);
}
BENCHMARK(BM_PaperCapabilities)->Unit(benchmark::kMicrosecond);

}  // namespace
