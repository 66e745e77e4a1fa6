// Settings files of the sample model's printer, opened with all access as an administrator: a
// full save, a full load with its merge, the same keys read one by one through the profile
// functions (the reference the in-memory codec replaces), and a preset applied.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "context/printer_context.h"
#include "foundation/ini_access.h"
#include "foundation/paths.h"
#include "kolt/settings_file.h"
#include "persistence/device_store.h"
#include "persistence/lists/user_lists.h"
#include "persistence/preset_list.h"
#include "persistence/settings_file.h"
#include "sample_printer.h"
#include "settings/item_store.h"
#include "test_machine.h"
#include "winsub/profile.h"

namespace {
constexpr char16_t kFile[] = u"C:\\Files\\bench.rst";
constexpr char16_t kPresetFile[] = u"C:\\Files\\bench.rsr";
constexpr DWORD kFullSave = kRstFullMarker | kRstSave;
constexpr DWORD kFullLoad = kRstFullMarker | kRstLoad;
constexpr DWORD kPresetSave = kRstFullMarker | kRstPresetItems;

// The "Files" printer, opened with all access, with the per-user INI's folder, a full save in
// kFile and preset 0 of the user's list in kPresetFile.
HANDLE FilesPrinter() {
  static HANDLE printer = [] {
    HANDLE opened = bench_sample::SamplePrinter(u"Files", u"KOLT Files Driver");
    HANDLE all = opened ? test_machine::OpenPrinterHandle(u"Files", true) : nullptr;
    PrinterContext* context = all ? bench_sample::CreateSampleContext(all) : nullptr;
    if (!context) return static_cast<HANDLE>(nullptr);
    std::u16string ini = UserIniPath(context);
    test_machine::MakeDriveDirectory(ini.substr(0, ini.rfind(u'\\')));
    test_machine::MakeDriveDirectory(u"C:\\Files");
    bool ready = SaveSettingsFile(all, kFile, kFullSave, context) &&
                 SaveSettingsFile(all, kPresetFile, kPresetSave, context) &&
                 AppendPresetEntry(context, kPresetFile, u"Bench", u"");
    DestroyPrinterContext(context, kDestroyNowReason);
    return ready ? all : static_cast<HANDLE>(nullptr);
  }();
  return printer;
}

PrinterContext* FilesContext(benchmark::State& run) {
  HANDLE printer = FilesPrinter();
  PrinterContext* context = printer ? bench_sample::CreateSampleContext(printer) : nullptr;
  if (!context) run.SkipWithError("no context");
  return context;
}

void BM_SaveSettingsFile(benchmark::State& run) {
  PrinterContext* context = FilesContext(run);
  if (!context) return;
  for (auto _ : run) benchmark::DoNotOptimize(SaveSettingsFile(FilesPrinter(), kFile, kFullSave, context));
  DestroyPrinterContext(context, kDestroyNowReason);
}
BENCHMARK(BM_SaveSettingsFile)->Unit(benchmark::kMicrosecond);

void BM_LoadSettingsFile(benchmark::State& run) {
  PrinterContext* context = FilesContext(run);
  if (!context) return;
  for (auto _ : run) benchmark::DoNotOptimize(LoadSettingsFile(FilesPrinter(), kFile, kFullLoad, context));
  if (GetSettingsFileStatus(context) != kRstStatusLoaded) run.SkipWithError("the file did not load");
  DestroyPrinterContext(context, kDestroyNowReason);
}
BENCHMARK(BM_LoadSettingsFile)->Unit(benchmark::kMicrosecond);

// The keys of the file's one section, as the load walk looks them up.
std::vector<std::u16string> SectionKeys(std::u16string* section) {
  std::vector<WCHAR> names(1 << 12);
  GetPrivateProfileSectionNamesW(names.data(), static_cast<DWORD>(names.size()), kFile);
  *section = names.data();
  std::vector<WCHAR> block(1 << 17);
  GetPrivateProfileSectionW(section->c_str(), block.data(), static_cast<DWORD>(block.size()), kFile);
  std::vector<std::u16string> keys;
  for (const WCHAR* line = block.data(); *line;) {
    std::u16string text(line);
    line += text.size() + 1;
    keys.push_back(text.substr(0, text.find(u'=')));
  }
  return keys;
}

void BM_LoadSettingsFileByKey(benchmark::State& run) {
  if (!FilesPrinter()) {
    run.SkipWithError("no printer");
    return;
  }
  std::u16string section;
  std::vector<std::u16string> keys = SectionKeys(&section);
  WCHAR value[512];
  for (auto _ : run)
    for (const std::u16string& key : keys)
      benchmark::DoNotOptimize(IniGetString(section.c_str(), key.c_str(), u"", value, 512, kFile));
  run.counters["keys"] = static_cast<double>(keys.size());
}
BENCHMARK(BM_LoadSettingsFileByKey)->Unit(benchmark::kMicrosecond);

void BM_ApplyPreset(benchmark::State& run) {
  PrinterContext* context = FilesContext(run);
  if (!context) return;
  for (auto _ : run) benchmark::DoNotOptimize(ApplyPresetByIndex(context, 0));
  if (GetSettingsFileStatus(context) != kRstStatusLoaded) run.SkipWithError("the preset did not load");
  DestroyPrinterContext(context, kDestroyNowReason);
}
BENCHMARK(BM_ApplyPreset)->Unit(benchmark::kMicrosecond);

}  // namespace
