// A per-user INI of 22 MB (a user's file grown over years of presets and imports): one key read
// from it, and the fuller model's document sheet opened and cancelled with it as the user's INI.
// Each profile read used to parse the whole file again, so the sheet's thousands of reads made
// the opening take tens of seconds.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "context/printer_context.h"
#include "foundation/locks.h"
#include "foundation/paths.h"
#include "settings/devmode/devmode_layout.h"
#include "test_machine.h"
#include "ui64/entry/property_sheets.h"
#include "winsub/faults.h"
#include "winsub/host/user_host.h"
#include "winsub/modules.h"
#include "winsub/profile.h"
#include "winsub/prsht.h"
#include "winsub/spooler.h"
#include "winsub/ui_script.h"

namespace {

constexpr size_t kLargeIniBytes = 22u << 20;

// Sections of twenty keys each after what the file already holds, up to about 22 MB.
std::string Filler(size_t bytes) {
  std::string text;
  text.reserve(bytes + 4096);
  for (int section = 0; text.size() < bytes; ++section) {
    text += "[Imported " + std::to_string(section) + "]\r\n";
    for (int key = 0; key < 20; ++key)
      text +=
          "rdmSetting" + std::to_string(key) + "=" + std::string(40, static_cast<char>('a' + key)) + "\r\n";
  }
  return text;
}

bool CopyIntoDriverDirectory(const std::string& hostPath, const std::u16string& name) {
  std::ifstream in(hostPath, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return in && test_machine::WriteDriveFile(test_machine::kDriverDir + name, bytes.str());
}

struct LargeIniSetup {
  HANDLE printer = nullptr;
  std::u16string userIni;
  std::string text;  // the grown INI, written again to make a process's first read of it
};

// Publishes name as the printer's name, as its installation does; another name makes the next
// sheet take the printer for a renamed one.
bool PublishName(std::u16string name) {
  HANDLE full = test_machine::OpenPrinterHandle(u"Bench Large Ini", true);
  if (!full) return false;
  DWORD published = SetPrinterDataW(full, const_cast<LPWSTR>(u"KOLTPrinterName"), REG_SZ,
                                    reinterpret_cast<LPBYTE>(name.data()),
                                    static_cast<DWORD>((name.size() + 1) * sizeof(WCHAR)));
  ClosePrinter(full);
  return published == ERROR_SUCCESS;
}

// The fuller model's printer whose user INI has grown to 22 MB; set up once per run.
const LargeIniSetup& LargeIniPrinter() {
  static LargeIniSetup setup = [] {
    LargeIniSetup made;
    const char* base = std::getenv("KOLT_SOURCE_DIR");
    std::string source = std::string(base ? base : ".") + "/samples/";
    const std::u16string driver = u"KOLT Bench Large Ini Driver";
    test_machine::SetAdministrator(true);
    if (!test_machine::InstallDriverFromHostFile(driver, source + "KOLTFULL.RPD", u"KOLTFULL.RPD") ||
        !CopyIntoDriverDirectory(source + "QV48L855.ini", u"QV48L855.ini") ||
        !CopyIntoDriverDirectory(FULL_MODEL_RESOURCE_MODULE_PATH, u"KOLTFLUS.DLL") ||
        !test_machine::AddPrinter(u"Bench Large Ini", driver))
      return made;
    HANDLE opened = test_machine::OpenPrinterHandle(u"Bench Large Ini");
    if (!opened) return made;
    // An installed printer: its installation published its name (without it the sheet would
    // take the printer for a renamed one and carry its settings over first).
    if (!PublishName(u"Bench Large Ini")) return made;
    InitLibraryLocks();
    // The user's INI as a first context writes it, then grown.
    PrinterContext* context =
        CreatePrinterContext(opened, opened, nullptr, 0, 0x80000000, 0, nullptr, nullptr);
    const WCHAR* ini = context ? UserIniPath(context) : nullptr;
    std::u16string path = ini ? ini : u"";
    if (context) DestroyPrinterContext(context, kDestroyNowReason);
    if (path.empty()) return made;
    made.text = test_machine::ReadDriveFile(path) + Filler(kLargeIniBytes);
    if (!test_machine::WriteDriveFile(path, made.text)) return made;
    made.userIni = path;
    made.printer = opened;
    return made;
  }();
  return setup;
}

std::u16string LargeIniPath() {
  static std::u16string path = [] {
    std::u16string file = u"C:\\bench\\large.ini";
    test_machine::WriteDriveFile(file, Filler(kLargeIniBytes) + "[Last]\r\nKey=value\r\n");
    return file;
  }();
  return path;
}

// One key near the end of the 22 MB file, read again: a read as the driver makes hundreds of.
void BM_LargeIniKeyRead(benchmark::State& run) {
  std::u16string path = LargeIniPath();
  WCHAR value[64];
  for (auto _ : run)
    benchmark::DoNotOptimize(GetPrivateProfileStringW(u"Last", u"Key", u"", value, 64, path.c_str()));
}
BENCHMARK(BM_LargeIniKeyRead)->Unit(benchmark::kMicrosecond);

// One key written into the 22 MB file (its value alternates, so each write changes the file),
// then read back: the section's bytes replaced in the file, the kept parse patched.
void BM_LargeIniKeyWrite(benchmark::State& run) {
  std::u16string path = LargeIniPath();
  WCHAR value[64];
  bool odd = false;
  for (auto _ : run) {
    odd = !odd;
    WritePrivateProfileStringW(u"Last", u"Key", odd ? u"one" : u"two", path.c_str());
    benchmark::DoNotOptimize(GetPrivateProfileStringW(u"Last", u"Key", u"", value, 64, path.c_str()));
  }
}
BENCHMARK(BM_LargeIniKeyWrite)->Unit(benchmark::kMillisecond)->Iterations(10);

using CommonSheetUi = LONG(WINAPI*)(HWND, PFNPROPSHEETUI, LPARAM, LPDWORD);

// A read of a key of a 22 MB file this process has not read yet: the whole file parsed.
void BM_LargeIniFirstRead(benchmark::State& run) {
  std::u16string path = LargeIniPath();
  std::string text = test_machine::ReadDriveFile(path);
  WCHAR value[64];
  for (auto _ : run) {
    run.PauseTiming();
    test_machine::WriteDriveFile(path, text);  // a new file: the one parsed before is dropped
    run.ResumeTiming();
    benchmark::DoNotOptimize(GetPrivateProfileStringW(u"Last", u"Key", u"", value, 64, path.c_str()));
  }
}
BENCHMARK(BM_LargeIniFirstRead)->Unit(benchmark::kMillisecond)->Iterations(3);

// The document sheet opened to its first refreshed page with the 22 MB user INI, then closed
// with the button, each time as a process's first sheet: the INI is written again before each
// open, so its one parse is part of the open.
// With pressOnly, the clock runs only from the button's press to the sheet's return; with renamed,
// the printer's published name is another before each open, so the sheet carries its settings
// over to its name first.
void RunLargeIniSheet(benchmark::State& run, int button, bool pressOnly = false, bool renamed = false) {
  const LargeIniSetup& setup = LargeIniPrinter();
  HANDLE printer = setup.printer;
  static HMODULE compstui = LoadLibraryW(u"compstui.dll");
  auto sheet =
      compstui ? winsub::ProcAs<CommonSheetUi>(GetProcAddress(compstui, "CommonPropertySheetUIW")) : nullptr;
  if (!printer || !sheet) {
    run.SkipWithError("no fuller-model printer or common sheet UI");
    return;
  }
  std::vector<BYTE> out(kDevmodeBytes);
  std::u16string name = u"Bench Large Ini";
  winsub::user::ResetScript();
  long long largeIniWrites = 0;
  for (auto _ : run) {
    run.PauseTiming();
    test_machine::WriteDriveFile(setup.userIni, setup.text);
    if (renamed && !PublishName(u"Old name")) {
      run.SkipWithError("the old name could not be published");
      break;
    }
    if (!pressOnly) run.ResumeTiming();
    winsub::host::ui::QueueStep([&run, button, pressOnly](HWND window) {
      if (pressOnly) run.ResumeTiming();
      winsub::host::ui::PressSheetButton(window, button);
    });
    DOCUMENTPROPERTYHEADER header{};
    header.cbSize = sizeof header;
    header.hPrinter = printer;
    header.pszPrinterName = name.data();
    header.pdmOut = reinterpret_cast<DEVMODEW*>(out.data());
    header.cbOut = static_cast<DWORD>(out.size());
    header.fMode = DM_PROMPT | DM_OUT_BUFFER;
    DWORD result = 0;
    winsub::faults::RecordProfileWrites(true);
    if (sheet(nullptr, reinterpret_cast<PFNPROPSHEETUI>(&DocumentSheetsWorker),
              reinterpret_cast<LPARAM>(&header), &result) < 0) {
      run.SkipWithError("the sheet did not open");
      break;
    }
    winsub::faults::RecordProfileWrites(false);
    for (const winsub::faults::ProfileWrite& write : winsub::faults::RecordedProfileWrites())
      if (write.file == setup.userIni) ++largeIniWrites;
  }
  // The replacements of the 22 MB file per sheet.
  run.counters["large_ini_writes"] =
      benchmark::Counter(static_cast<double>(largeIniWrites), benchmark::Counter::kAvgIterations);
}

void BM_LargeIniSheetStartUpToCancel(benchmark::State& run) { RunLargeIniSheet(run, IDCANCEL); }
BENCHMARK(BM_LargeIniSheetStartUpToCancel)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same sheet closed with OK: the commit stores the document and work values in the 22 MB
// INI, each section once rather than once per value.
void BM_LargeIniSheetStartUpToOk(benchmark::State& run) { RunLargeIniSheet(run, IDOK); }
BENCHMARK(BM_LargeIniSheetStartUpToOk)->Unit(benchmark::kMillisecond)->Iterations(3);

// The OK alone on the sheet opened as above: from the press of the button to the sheet's return
// (the commit's writes into the 22 MB INI and the sheet's closing).
void BM_LargeIniSheetOk(benchmark::State& run) { RunLargeIniSheet(run, IDOK, true); }
BENCHMARK(BM_LargeIniSheetOk)->Unit(benchmark::kMillisecond)->Iterations(3);

// The cancel benchmark's sheet on a printer whose published name is an old one: the first sheet
// after a rename, which carries the settings over into the 22 MB INI before it opens.
void BM_LargeIniRenamedFirstSheet(benchmark::State& run) {
  RunLargeIniSheet(run, IDCANCEL, false, true);
  PublishName(u"Bench Large Ini");
}
BENCHMARK(BM_LargeIniRenamedFirstSheet)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
