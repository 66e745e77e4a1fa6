// Jobs printed on a printer DC as an application prints them: the sample model's graphics DLL
// over winsub, drawing scripts run by the script runner, every byte going to a spool DLL that
// keeps none. A banded (image-print) page of the built-in shapes page, colour and monochrome;
// the text sample repeated on N pages with the peak memory of the job.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "context/library_state.h"
#include "context/printer_context.h"
#include "foundation/context_records.h"
#include "foundation/library_variant.h"
#include "foundation/locks.h"
#include "print_script.h"
#include "settings/defaults/devmode_defaults.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "test_machine.h"
#include "winsub/ddi.h"
#include "winsub/gdi.h"
#include "winsub/host.h"
#include "winsub/host/gdi_host.h"
#include "winsub/spooler.h"

namespace {
const char16_t kPrinter[] = u"Print bench";

std::string SourceFile(const char* relative) {
  const char* base = std::getenv("KOLT_SOURCE_DIR");
  return std::string(base ? base : ".") + "/" + relative;
}

// The sample model's driver with the graphics DLL and the spool DLL that keeps nothing, once.
bool InstallPrinter() {
  static const bool installed = [] {
    test_machine::SetAdministrator(true);
    winsub::host::DriverSpec driver;
    driver.name = u"KOLT print bench driver";
    driver.driver = {KOLTGR_PATH, u"KOLTGR.DLL"};
    driver.config = {KOLTUI_PATH, u"QV48L816.DLL"};
    driver.data = {SourceFile("samples/KOLTFEND.RPD"), u"KOLTFEND.RPD"};
    driver.dependents = {{NULL_SPOOL_PATH, u"QV48N894.DLL"}};
    winsub::host::PrinterSpec printer;
    printer.name = kPrinter;
    printer.driver = driver.name;
    return winsub::host::AddDriver(driver) && winsub::host::AddPrinter(printer);
  }();
  return installed;
}

// The printer's DEVMODE with raw setting values written over its defaults, as kolthost's --raw
// writes them; empty when no context could be made.
std::vector<uint8_t> DevmodeWith(const std::vector<std::pair<WORD, INT_PTR>>& raw) {
  std::vector<uint8_t> devmode;
  std::u16string name = kPrinter;
  HANDLE handle = nullptr;
  if (!InstallPrinter() || !OpenPrinterW(name.data(), &handle, nullptr)) return devmode;
  static const LibraryVariant kExcForm = {};
  InitLibraryLocks();
  LibraryProcessAttach(nullptr, &kExcForm);
  PrinterContext* context =
      CreatePrinterContext(handle, handle, nullptr, 0, kModeExcApi, 0, nullptr, nullptr);
  if (context && context->settingsImage) {
    for (const auto& [id, value] : raw) WriteItemValue(context, FindItemById(context, id), value);
    SyncDevmodeFromSettings(context->settingsImage, context, 2);
    devmode.assign(context->settingsImage, context->settingsImage + kDevmodeBytes);
  }
  if (context) DestroyPrinterContext(context, kDestroyNowReason);
  LibraryProcessDetach();
  ClosePrinter(handle);
  return devmode;
}

bool ParseText(const std::string& text, printscript::Script* script) {
  int line = 0;
  std::string error;
  return printscript::ParseScript(text, script, &line, &error);
}

// One job of the script on the DC; false when a call failed.
bool PrintJob(const printscript::Script& script, HDC* hdc, const std::vector<uint8_t>& devmode) {
  const printscript::ResetDevmode noReset = [](const std::vector<std::string>&, std::vector<uint8_t>*) {
    return false;
  };
  printscript::RunReport run = printscript::RunScript(script, hdc, u"bench", devmode, noReset);
  return !run.failed && !run.badInput;
}

HDC PrinterDc(const std::vector<uint8_t>& devmode) {
  return CreateDCW(nullptr, kPrinter, nullptr, reinterpret_cast<const DEVMODEW*>(devmode.data()));
}

// Arg: 24 for a colour image-print page, 1 for a monochrome one (1-bit bands).
void BM_BandedPage(benchmark::State& state) {
  std::vector<std::pair<WORD, INT_PTR>> raw = {{kSetting_rdmImagePrint, 1}};
  if (state.range(0) == 1) raw.emplace_back(kSetting_rdmColorProcess, 1);
  const std::vector<uint8_t> devmode = DevmodeWith(raw);
  printscript::Script script;
  std::string text;
  HDC hdc = devmode.empty() ? nullptr : PrinterDc(devmode);
  if (!hdc || !printscript::BuiltinScript("shapes", &text) || !ParseText(text, &script)) {
    state.SkipWithError("no printer or no script");
    if (hdc) DeleteDC(hdc);
    return;
  }
  for (auto _ : state) {
    if (!PrintJob(script, &hdc, devmode)) {
      state.SkipWithError("the job failed");
      break;
    }
  }
  DeleteDC(hdc);
}
BENCHMARK(BM_BandedPage)->ArgName("bpp")->Arg(24)->Arg(1)->Unit(benchmark::kMillisecond);

// What the document around a page costs (StartDocW, EndDoc, no page), to take from the above.
void BM_EmptyJob(benchmark::State& state) {
  const std::vector<uint8_t> devmode = DevmodeWith({{kSetting_rdmImagePrint, 1}});
  printscript::Script script;
  HDC hdc = devmode.empty() ? nullptr : PrinterDc(devmode);
  if (!hdc || !ParseText("document \"empty\"\n", &script)) {
    state.SkipWithError("no printer or no script");
    if (hdc) DeleteDC(hdc);
    return;
  }
  for (auto _ : state) {
    if (!PrintJob(script, &hdc, devmode)) {
      state.SkipWithError("the job failed");
      break;
    }
  }
  DeleteDC(hdc);
}
BENCHMARK(BM_EmptyJob)->Unit(benchmark::kMillisecond);

// A line of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 when missing.
long long StatusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(field) + ":";
  while (std::getline(in, line))
    if (line.compare(0, prefix.size(), prefix) == 0) return std::atoll(line.c_str() + prefix.size());
  return -1;
}

// The process's high-water mark set back to what it holds now (Linux 4.0 on).
bool ResetHighWaterMark() {
  std::ofstream out("/proc/self/clear_refs");
  out << "5";
  out.flush();
  return out.good();
}

// The text sample on N pages (the sample's page repeated), one job on a fresh DC of the default
// (vector) settings. peak_MB: the most the resident set grew above its level at the job's start
// (freed heap handed back first); realized_after: realised fonts still alive when the job has
// ended, before the DC goes.
void BM_TextPages(benchmark::State& state) {
  const auto pages = static_cast<int>(state.range(0));
  const std::vector<uint8_t> devmode = DevmodeWith({});
  std::string sample;
  printscript::Script script;
  if (devmode.empty() || !printscript::BuiltinScript("text", &sample)) {
    state.SkipWithError("no printer or no script");
    return;
  }
  const size_t page = sample.find("\npage\n");
  std::string text = sample.substr(0, page + 1);
  for (int i = 0; i < pages; ++i) text += sample.substr(page + 1);
  if (page == std::string::npos || !ParseText(text, &script)) {
    state.SkipWithError("the sample has no page");
    return;
  }
  double peakMb = 0;
  long long realizedAfter = 0;
  for (auto _ : state) {
    malloc_trim(0);
    const long long start = StatusKb("VmRSS");
    const bool reset = ResetHighWaterMark();
    HDC hdc = PrinterDc(devmode);
    const bool ok = hdc && PrintJob(script, &hdc, devmode);
    const long long high = StatusKb("VmHWM");
    realizedAfter = winsub::ddi::LiveFontRealizations();
    if (hdc) DeleteDC(hdc);
    if (!ok || !reset || start < 0 || high < 0) {
      state.SkipWithError(ok ? "no memory figures" : "the job failed");
      break;
    }
    peakMb = std::max(peakMb, static_cast<double>(high - start) / 1024);
  }
  state.counters["peak_MB"] = peakMb;
  state.counters["realized_after"] = static_cast<double>(realizedAfter);
}
BENCHMARK(BM_TextPages)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);
}  // namespace
