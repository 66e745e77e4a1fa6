// The interface DLL's entry points without a window, as the spooler and applications call
// them: DC_PAPERS' count and fill passes with the capability context cached between calls
// (the bracket included), and a document-properties round trip with an input DEVMODE.
#include <benchmark/benchmark.h>

#include <vector>

#include "sample_printer.h"
#include "settings/devmode/devmode_layout.h"
#include "ui64/entry/device_capabilities.h"
#include "ui64/entry/document_properties.h"

namespace {

HANDLE UiPrinter() {
  static HANDLE printer = bench_sample::SamplePrinter(u"Bench Ui", u"KOLT Bench Ui Driver");
  return printer;
}

void BM_UiPapersCountAndFill(benchmark::State& run) {
  HANDLE printer = UiPrinter();
  LONG count = printer ? DeviceCapabilitiesWorker(printer, nullptr, DC_PAPERS, nullptr, nullptr) : -1;
  if (count <= 0) {
    run.SkipWithError("no papers");
    return;
  }
  std::vector<WORD> papers(static_cast<size_t>(count));
  for (auto _ : run) {
    LONG counted = DeviceCapabilitiesWorker(printer, nullptr, DC_PAPERS, nullptr, nullptr);
    benchmark::DoNotOptimize(DeviceCapabilitiesWorker(printer, nullptr, DC_PAPERS, papers.data(), nullptr));
    benchmark::DoNotOptimize(counted);
  }
}
BENCHMARK(BM_UiPapersCountAndFill)->Unit(benchmark::kMicrosecond);

void BM_UiDocumentPropertiesRoundTrip(benchmark::State& run) {
  HANDLE printer = UiPrinter();
  std::vector<BYTE> in(kDevmodeBytes), out(kDevmodeBytes);
  auto* input = reinterpret_cast<DEVMODEW*>(in.data());
  auto* output = reinterpret_cast<DEVMODEW*>(out.data());
  if (!printer || DocumentPropertiesWorker(nullptr, printer, nullptr, input, nullptr, DM_OUT_BUFFER) != 1) {
    run.SkipWithError("no DEVMODE");
    return;
  }
  for (auto _ : run)
    benchmark::DoNotOptimize(
        DocumentPropertiesWorker(nullptr, printer, nullptr, output, input, DM_IN_BUFFER | DM_OUT_BUFFER));
}
BENCHMARK(BM_UiDocumentPropertiesRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace
