// The interface DLL's entry points as the spooler and applications call them: without a window,
// DC_PAPERS' count and fill passes with the capability context cached between calls (the
// bracket included) and a document-properties round trip with an input DEVMODE; then the
// fuller model's document sheet, its start-up and one combo change.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "context/printer_context.h"
#include "foundation/ini_access.h"
#include "foundation/os_env.h"
#include "foundation/paths.h"
#include "persistence/device_store.h"
#include "persistence/lists/user_lists.h"
#include "persistence/settings_file.h"
#include "sample_printer.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "settings/values/value_checks.h"
#include "tables/page_tables.h"
#include "tables/setting_ids.h"
#include "ui64/controls/page_refresh.h"
#include "ui64/dialogs/file_dialogs.h"
#include "ui64/entry/context_variant.h"
#include "ui64/entry/device_capabilities.h"
#include "ui64/entry/document_properties.h"
#include "ui64/entry/first_use_gate.h"
#include "ui64/entry/property_sheets.h"
#include "ui64/features/device_acquisition.h"
#include "ui64/features/settings_summary.h"
#include "ui64/features/stamp_page.h"
#include "ui64/install/csr_cleanup.h"
#include "ui64/install/install_data.h"
#include "ui64/install/scenario_backup.h"
#include "ui64/module_calls/page_text.h"
#include "ui64/module_calls/preset_calls.h"
#include "ui64/module_calls/scenario_export.h"
#include "ui64/module_calls/stamp_list_files.h"
#include "ui64/session/context_services.h"
#include "ui64/session/page_lookups.h"
#include "ui64/sheet/sheet_commit.h"
#include "ui64/sheet/sub_dialog.h"
#include "ui64/texts/value_texts.h"
#include "winsub/commctrl.h"
#include "winsub/host.h"
#include "winsub/host/user_host.h"
#include "winsub/machine.h"
#include "winsub/modules.h"
#include "winsub/prsht.h"
#include "winsub/shlobj.h"
#include "winsub/ui_script.h"
#include "winsub/window_picture.h"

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

// The DEVMODE a DM_COPY request hands out of an interface context: the compact block exported,
// the job-credential secrets emptied, the caller's version written and the collate rule.
void BM_UiWriteDevmodeOutCopy(benchmark::State& run) {
  HANDLE printer = UiPrinter();
  PrinterContext* context =
      printer ? CreatePrinterContext(printer, printer, nullptr, 0, kModeInterface, 0, nullptr, nullptr)
              : nullptr;
  std::vector<BYTE> in(kDevmodeBytes), out(kDevmodeBytes);
  auto* input = reinterpret_cast<DEVMODEW*>(in.data());
  auto* output = reinterpret_cast<DEVMODEW*>(out.data());
  if (!context || WriteDevmodeOut(context, nullptr, input, DM_COPY, 0) != 1) {
    if (context) DestroyPrinterContext(context, kDestroyNowReason);
    run.SkipWithError("no context");
    return;
  }
  for (auto _ : run) benchmark::DoNotOptimize(WriteDevmodeOut(context, input, output, DM_COPY, 0));
  DestroyPrinterContext(context, kDestroyNowReason);
}
BENCHMARK(BM_UiWriteDevmodeOutCopy)->Unit(benchmark::kMicrosecond);

}  // namespace

// The document sheet of the fuller model, as the spooler's prompt runs it: the interface
// DLL's sheet callback under the built-in common property sheet UI, with a scripted person.
namespace {

using CommonSheetUi = LONG(WINAPI*)(HWND, PFNPROPSHEETUI, LPARAM, LPDWORD);
const int kPaperSizeCombo = 2017;  // RPD_IDC_PRESET_CHOICE_PAPERSIZE

bool CopyIntoDriverDirectory(const std::string& hostPath, const std::u16string& name) {
  std::ifstream in(hostPath, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return in && test_machine::WriteDriveFile(test_machine::kDriverDir + name, bytes.str());
}

// The fuller model's printer, its INI and UI resource module beside it; set up once per run.
HANDLE FullModelPrinter() {
  static HANDLE printer = [] {
    const char* base = std::getenv("KOLT_SOURCE_DIR");
    std::string source = std::string(base ? base : ".") + "/samples/";
    const std::u16string driver = u"KOLT Bench Full Driver";
    test_machine::SetAdministrator(true);
    if (!test_machine::InstallDriverFromHostFile(driver, source + "KOLTFULL.RPD", u"KOLTFULL.RPD") ||
        !CopyIntoDriverDirectory(source + "QV48L855.ini", u"QV48L855.ini") ||
        !CopyIntoDriverDirectory(FULL_MODEL_RESOURCE_MODULE_PATH, u"KOLTFLUS.DLL") ||
        !test_machine::AddPrinter(u"Bench Full", driver))
      return static_cast<HANDLE>(nullptr);
    HANDLE opened = test_machine::OpenPrinterHandle(u"Bench Full");
    if (opened) InitLibraryLocks();
    return opened;
  }();
  return printer;
}

CommonSheetUi CommonSheet() {
  static HMODULE compstui = LoadLibraryW(u"compstui.dll");
  return compstui ? winsub::ProcAs<CommonSheetUi>(GetProcAddress(compstui, "CommonPropertySheetUIW"))
                  : nullptr;
}

// One prompt of the document sheet into out; the sheet call's answer (below 0: no sheet).
LONG PromptDocumentSheet(HANDLE printer, std::vector<BYTE>* out) {
  std::u16string name = u"Bench Full";
  DOCUMENTPROPERTYHEADER header{};
  header.cbSize = sizeof header;
  header.hPrinter = printer;
  header.pszPrinterName = name.data();
  header.pdmOut = reinterpret_cast<DEVMODEW*>(out->data());
  header.cbOut = static_cast<DWORD>(out->size());
  header.fMode = DM_PROMPT | DM_OUT_BUFFER;
  DWORD result = 0;
  return CommonSheet()(nullptr, reinterpret_cast<PFNPROPSHEETUI>(&DocumentSheetsWorker),
                       reinterpret_cast<LPARAM>(&header), &result);
}

// Opens the fuller model's document sheet, runs measure on it inside its modal loop (measure
// answers why it could not measure, or null), then closes the sheet with Cancel.
void MeasureInOpenSheet(benchmark::State& run, const std::function<const char*(HWND sheet)>& measure) {
  HANDLE printer = FullModelPrinter();
  std::vector<BYTE> out(kDevmodeBytes);
  if (!printer || !CommonSheet()) {
    run.SkipWithError("no fuller-model printer or common sheet UI");
    return;
  }
  winsub::user::ResetScript();
  const char* skipped = nullptr;
  winsub::host::ui::QueueStep([&measure, &skipped](HWND sheet) {
    skipped = measure(sheet);
    winsub::host::ui::PressSheetButton(sheet, IDCANCEL);
  });
  if (PromptDocumentSheet(printer, &out) < 0) skipped = "the sheet did not open";
  if (skipped) run.SkipWithError(skipped);
}

// The sheet opened to its first refreshed page (the first idle wait of its modal loop comes
// after the start page's activation and paint), then closed with Cancel.
void BM_UiSheetStartUpToCancel(benchmark::State& run) {
  HANDLE printer = FullModelPrinter();
  std::vector<BYTE> out(kDevmodeBytes);
  if (!printer || !CommonSheet()) {
    run.SkipWithError("no fuller-model printer or common sheet UI");
    return;
  }
  winsub::user::ResetScript();
  for (auto _ : run) {
    winsub::host::ui::QueueStep([](HWND sheet) { winsub::host::ui::PressSheetButton(sheet, IDCANCEL); });
    if (PromptDocumentSheet(printer, &out) < 0) {
      run.SkipWithError("the sheet did not open");
      break;
    }
  }
}
BENCHMARK(BM_UiSheetStartUpToCancel)->Unit(benchmark::kMillisecond);

// One change of the start page's paper-size combo as a person makes it: the entry chosen, the
// node judged, its actions run and the page refreshed; two sizes in turn.
void BM_UiPaperSizeComboChange(benchmark::State& run) {
  MeasureInOpenSheet(run, [&run](HWND sheet) -> const char* {
    HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    HWND combo = winsub::host::ui::FindControl(page, kPaperSizeCombo);
    LRESULT count = combo ? SendMessageW(combo, CB_GETCOUNT, 0, 0) : 0;
    if (count < 2) return "no paper-size combo with two entries on the start page";
    ULONG_PTR sizes[2] = {static_cast<ULONG_PTR>(SendMessageW(combo, CB_GETITEMDATA, 0, 0)),
                          static_cast<ULONG_PTR>(SendMessageW(combo, CB_GETITEMDATA, 1, 0))};
    size_t turn = 0;
    for (auto _ : run) benchmark::DoNotOptimize(winsub::host::ui::ChooseItemData(combo, sizes[turn++ & 1]));
    return nullptr;
  });
}
BENCHMARK(BM_UiPaperSizeComboChange)->Unit(benchmark::kMicrosecond);

// The start page refreshed without force while nothing changed, as every paint of it does.
void BM_UiUnchangedPageRefresh(benchmark::State& run) {
  MeasureInOpenSheet(run, [&run](HWND sheet) -> const char* {
    HWND window = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    auto* context = reinterpret_cast<PrinterContext*>(GetWindowLongPtrW(window, DWLP_USER));
    PageRecord* page = context ? ContextPage(context, FindPageByWindow(context, window)) : nullptr;
    if (!page) return "no page record for the start page";
    winsub::user::PumpMessages();
    for (auto _ : run) RefreshPage(context, page, 0);
    return nullptr;
  });
}
BENCHMARK(BM_UiUnchangedPageRefresh)->Unit(benchmark::kMicrosecond);

}  // namespace

// One keystroke in the start page's copies edit as a person types it: the character filtered
// and inserted, and the edit's change stored (no judge until the focus leaves); a digit and a
// backspace in turn. The paint it posts to the page stays queued, as in the combo change: the
// page refresh is measured on its own.
namespace {
const int kCopiesEdit = 2029;  // RPD_IDC_PRESET_EDIT_COPIES

void BM_UiNumericEditKeystroke(benchmark::State& run) {
  MeasureInOpenSheet(run, [&run](HWND sheet) -> const char* {
    HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    HWND edit = winsub::host::ui::FindControl(page, kCopiesEdit);
    if (!edit || !winsub::host::ui::Focus(edit)) return "no copies edit on the start page";
    SendMessageW(edit, EM_SETSEL, 0, -1);
    winsub::host::ui::Type(edit, u"1");
    size_t turn = 0;
    for (auto _ : run) benchmark::DoNotOptimize(winsub::host::ui::Type(edit, (turn++ & 1) ? u"\b" : u"2"));
    return nullptr;
  });
}
BENCHMARK(BM_UiNumericEditKeystroke)->Unit(benchmark::kMicrosecond);
// The PNG of one page picture of the virtual screen's size: a picture with edges and flat
// areas, as a property page has, written to a file each time.
void BM_UiPagePngEncoding(benchmark::State& run) {
  constexpr uint32_t kWidth = 1024, kHeight = 768;
  std::vector<uint8_t> rgb(size_t{kWidth} * kHeight * 3);
  for (uint32_t y = 0; y < kHeight; ++y)
    for (uint32_t x = 0; x < kWidth; ++x) {
      uint8_t* p = &rgb[(size_t{y} * kWidth + x) * 3];
      bool control = (x / 64 + y / 24) % 5 == 0;
      p[0] = control ? 0xFF : 0xF0;
      p[1] = control ? static_cast<uint8_t>(x) : 0xF0;
      p[2] = control ? static_cast<uint8_t>(y) : 0xF0;
    }
  const std::string path =
      std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/kolt-bench-page.png";
  for (auto _ : run) {
    if (!winsub::host::WritePng(path, kWidth, kHeight, rgb.data()))
      run.SkipWithError("the PNG cannot be written");
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_UiPagePngEncoding)->Unit(benchmark::kMillisecond);

}  // namespace

// Pictures of pages: each page of the fuller model's document sheet (by its tab) painted into
// the screen surface as a picture of the sheet paints it, its windows in z-order.
namespace {
void BM_UiRenderDocumentPage(benchmark::State& run) {
  const int tab = static_cast<int>(run.range(0));
  MeasureInOpenSheet(run, [&run, tab](HWND sheet) -> const char* {
    if (!winsub::host::ui::SelectTab(GetDlgItem(sheet, IDC_SHEET_TABS), tab))
      return "the sheet has no such page";
    for (auto _ : run) benchmark::DoNotOptimize(winsub::host::ui::RenderWindow(sheet));
    return nullptr;
  });
}
BENCHMARK(BM_UiRenderDocumentPage)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);
}  // namespace

// The file dialogs: the hook's OK check of the open-settings page with three names, each
// test-loaded from a preset settings file under an undo snapshot, inside the open dialog.
namespace {

void BM_UiOpenSettingsOkThreeNames(benchmark::State& run) {
  HANDLE printer = FullModelPrinter();
  PrinterContext* context =
      printer ? CreateContextForMode(printer, printer, nullptr, kModeInterface, nullptr, nullptr) : nullptr;
  if (!context) {
    run.SkipWithError("no fuller-model printer or context");
    return;
  }
  WCHAR documents[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, documents);
  for (const char16_t* name : {u"\\a.rst", u"\\b.rst", u"\\c.rst"})
    SaveSettingsFile(printer, (std::u16string(documents) + name).c_str(), 4, context);
  winsub::user::ResetScript();
  const char* skipped = "the file dialog did not open";
  winsub::host::ui::QueueStep([&run, &skipped](HWND dialog) {
    skipped = nullptr;
    for (auto _ : run) {
      SetDlgItemTextW(dialog, kFileNameEdit, u"a b c");
      if (FileDialogHookProc(dialog, WM_COMMAND, IDOK, 0) != 0) skipped = "a name was refused";
    }
    SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  OpenSubDialog(context, nullptr, kPage_RPD_FILEOPEN, 0);
  DestroyPrinterContext(context, kDestroyNowReason);
  if (skipped) run.SkipWithError(skipped);
}
BENCHMARK(BM_UiOpenSettingsOkThreeNames)->Unit(benchmark::kMillisecond);

}  // namespace

// A preset of the fuller model applied as a person's choice applies it: from its settings file
// the first time, from the snapshot that load took every time after.
namespace {

// A context of the fuller model whose per-user list holds the standard preset and one of the
// user's, both saved from the current settings; null when it cannot be set up.
PrinterContext* PresetContext() {
  HANDLE printer = FullModelPrinter();
  PrinterContext* context =
      printer ? CreateContextForMode(printer, printer, nullptr, kModeInterface, nullptr, nullptr) : nullptr;
  if (!context) return nullptr;
  std::u16string ini = UserIniPath(context);
  WCHAR folder[MAX_PATH] = {};
  GetDataFolderOrSystemDir(folder, MAX_PATH, context);
  const WCHAR* section = GetUserIniSection(context);
  std::u16string standard = std::u16string(folder) + u"\\benchstd.rst";
  std::u16string mine = std::u16string(folder) + u"\\benchmine.rst";
  bool ready = test_machine::MakeDriveDirectory(ini.substr(0, ini.rfind(u'\\'))) &&
               test_machine::MakeDriveDirectory(folder) && section &&
               WritePrivateProfileStringW(section, u"Count", u"2", ini.c_str()) &&
               WritePrivateProfileStringW(section, u"PresetList0", standard.c_str(), ini.c_str()) &&
               WritePrivateProfileStringW(section, u"PresetList1", mine.c_str(), ini.c_str()) &&
               WritePrivateProfileStringW(section, u"PresetList1Name", u"Mine", ini.c_str()) &&
               SaveSettingsFile(printer, standard.c_str(), 4, context) && SavePresetByIndex(context, 1);
  if (ready) return context;
  DestroyPrinterContext(context, kDestroyNowReason);
  return nullptr;
}

void BM_UiPresetFromFile(benchmark::State& run) {
  PrinterContext* context = PresetContext();
  if (!context) {
    run.SkipWithError("no fuller-model preset list");
    return;
  }
  for (auto _ : run) {
    PresetSnapshot(context, nullptr, kPresetSnapshotFree);
    benchmark::DoNotOptimize(LoadPresetByIndex(context, 1));
  }
  DestroyPrinterContext(context, kDestroyNowReason);
}
BENCHMARK(BM_UiPresetFromFile)->Unit(benchmark::kMillisecond);

void BM_UiPresetFromSnapshot(benchmark::State& run) {
  PrinterContext* context = PresetContext();
  if (!context) {
    run.SkipWithError("no fuller-model preset list");
    return;
  }
  LoadPresetByIndex(context, 1);
  for (auto _ : run) benchmark::DoNotOptimize(LoadPresetByIndex(context, 1));
  DestroyPrinterContext(context, kDestroyNowReason);
}
BENCHMARK(BM_UiPresetFromSnapshot)->Unit(benchmark::kMicrosecond);

}  // namespace

// The settings summary: the limitation status list (149 lines) of the fuller model written into
// its edit, the margin switched every run so that each build makes and sets a new text.
namespace {

void BM_UiSettingsSummaryLimitationList(benchmark::State& run) {
  HANDLE printer = FullModelPrinter();
  PrinterContext* context =
      printer ? CreateContextForMode(printer, printer, nullptr, kModeInterface, nullptr, nullptr) : nullptr;
  const ControlRecord* row = FindControlById(nullptr, 3164);
  if (!context || !row) {
    run.SkipWithError("no fuller-model printer or context");
    return;
  }
  ControlRecord control = *row;
  control.window = CreateWindowExW(0, u"EDIT", u"", WS_POPUP | ES_MULTILINE | ES_READONLY, 0, 0, 300, 200,
                                   nullptr, nullptr, nullptr, nullptr);
  INT_PTR margin = 0;
  for (auto _ : run) {
    margin ^= 1;
    SetItemValue(context, kSetting_rdmFuncSelectMargin, margin);
    BuildSettingsSummary(context, nullptr, &control);
  }
  DestroyWindow(control.window);
  DestroyPrinterContext(context, kDestroyNowReason);
}
BENCHMARK(BM_UiSettingsSummaryLimitationList)->Unit(benchmark::kMicrosecond);

}  // namespace

// The value texts of a settings summary: 149 settings of the fuller model that have a
// description node, each formatted once per iteration.
namespace {

void BM_UiFormatSettingValueText149(benchmark::State& run) {
  HANDLE printer = FullModelPrinter();
  PrinterContext* context =
      printer ? CreateContextForMode(printer, printer, nullptr, kModeInterface, nullptr, nullptr) : nullptr;
  if (!context) {
    run.SkipWithError("no fuller-model printer or context");
    return;
  }
  constexpr size_t kSummaryRows = 149;
  std::vector<WORD> keys;
  for (WORD i = 0; i < context->optionItems->count && keys.size() < kSummaryRows; ++i) {
    auto key = static_cast<WORD>(context->optionItems->rows[i].key);
    if (key && FindNodeByKey(context, key)) keys.push_back(key);
  }
  WCHAR text[kValueTextChars];
  for (auto _ : run)
    for (WORD key : keys)
      benchmark::DoNotOptimize(FormatSettingValueText(context, key, text, kValueTextChars));
  DestroyPrinterContext(context, kDestroyNowReason);
  if (keys.size() < kSummaryRows) run.SkipWithError("fewer settings with a node than a summary lists");
}
BENCHMARK(BM_UiFormatSettingValueText149)->Unit(benchmark::kMicrosecond);

}  // namespace

// The chapter dialog's page text at the list's full size: 511 pages typed as single numbers
// in descending order (the sort's most work), read and sorted once per iteration.
namespace {

void BM_UiPageTextParseAndSort511(benchmark::State& run) {
  std::u16string typed;
  for (int page = kPageListMaxValues; page >= 1; --page) {
    for (char c : std::to_string(page)) typed.push_back(static_cast<char16_t>(c));
    typed.push_back(u',');
  }
  auto list = std::make_unique<PageList>();
  std::u16string text;
  for (auto _ : run) {
    text = typed;
    *list = PageList{};
    PageTextResult result = ParsePageText(text.data(), list.get(), kPageListMaxValues, 0);
    SortPageValues(list.get(), result.added, false);
    benchmark::DoNotOptimize(list->values[0]);
    if (result.added != kPageListMaxValues) run.SkipWithError("not every page was read");
  }
}
BENCHMARK(BM_UiPageTextParseAndSort511)->Unit(benchmark::kMicrosecond);

}  // namespace

// The edit page's stamp list of 32 stamps filled as the page starts: every stamp loaded under
// one settings snapshot for its name, then the settings restored.
namespace {

void BM_UiStampListFill32(benchmark::State& run) {
  HANDLE printer = FullModelPrinter();
  PrinterContext* context =
      printer ? CreateContextForMode(printer, printer, nullptr, kModeInterface, nullptr, nullptr) : nullptr;
  const PageRecord* page = context ? FindPageRecord(context, kPage_RPD_IDD_EDIT) : nullptr;
  const ControlRecord* row = page ? FindControlById(context, page, 2089) : nullptr;  // the stamp list
  std::u16string ini = context ? UserIniPath(context) : std::u16string();
  bool ready = row && test_machine::MakeDriveDirectory(ini.substr(0, ini.rfind(u'\\')));
  for (int i = 0; ready && i < kMostStamps; ++i) {
    SetItemValue(context, kSetting_rdmWmKind, 1);
    ready = SaveStamp(context, i) != 0;
  }
  if (!ready) {
    if (context) DestroyPrinterContext(context, kDestroyNowReason);
    run.SkipWithError("no fuller-model stamp list");
    return;
  }
  ControlRecord control = *row;
  control.window = CreateWindowExW(0, u"COMBOBOX", u"", WS_POPUP | CBS_DROPDOWNLIST, 0, 0, 200, 200, nullptr,
                                   nullptr, nullptr, nullptr);
  for (auto _ : run) {
    SendMessageW(control.window, CB_RESETCONTENT, 0, 0);
    StampControlHook(context, page, &control, WM_INITDIALOG, 0, 0, nullptr);
  }
  if (SendMessageW(control.window, CB_GETCOUNT, 0, 0) != kMostStamps)
    run.SkipWithError("the list is not whole");
  DestroyWindow(control.window);
  DestroyPrinterContext(context, kDestroyNowReason);
}
BENCHMARK(BM_UiStampListFill32)->Unit(benchmark::kMillisecond);

}  // namespace

// The installation worker's run for an initialised printer (type 2), the deployment INI's
// section for the printer placed again before each run so that every run applies it.
namespace {

const char kBenchDeployment[] =
    "[Bench Ui]\r\nSetUserCode=1234\r\nSetOwnerID=Owner\r\nKOLTDirectory=%SYSTEMROOT%\\data\r\n"
    "SpoolDirectory=%SYSTEMDRIVE%\\spool\r\n";

void BM_UiInstallPrinterDataInitialize(benchmark::State& run) {
  HANDLE printer = UiPrinter();
  if (!printer) {
    run.SkipWithError("no printer");
    return;
  }
  // The deployment's folders exist already, as an administrator prepares them.
  test_machine::MakeDriveDirectory(u"C:\\Windows\\data");
  test_machine::MakeDriveDirectory(u"C:\\spool");
  for (auto _ : run) {
    run.PauseTiming();
    test_machine::WriteDriveFile(u"C:\\Windows\\System32\\KOLT.ini", kBenchDeployment);
    run.ResumeTiming();
    InstallWorkScope installWork;
    benchmark::DoNotOptimize(InstallPrinterData(printer, nullptr, nullptr, kInstallInitialize, nullptr));
  }
}
BENCHMARK(BM_UiInstallPrinterDataInitialize)->Unit(benchmark::kMillisecond);

}  // namespace

// The client-side rendering clean-up of a 1 MB settings INI in which every tenth section
// belongs to such a queue: read, dropped and written back through its replacement.
namespace {

std::string CsrBenchIni() {
  std::string text;
  for (int section = 0; text.size() < (1u << 20); ++section) {
    text += section % 10 == 9 ? "[\\\\CSR|server\\Queue " + std::to_string(section) + "]\r\n"
                              : "[Printer " + std::to_string(section) + "]\r\n";
    for (int line = 0; line < 12; ++line)
      text += "PresetList" + std::to_string(line) + "=C:\\_kolt\\preset" + std::to_string(line) + ".rsd\r\n";
  }
  return text;
}

void BM_UiStripCsrSections1MB(benchmark::State& run) {
  const std::u16string path = u"C:\\_kolt\\QV48L856.ini";
  const std::string ini = CsrBenchIni();
  if (!UiPrinter() || !test_machine::WriteDriveFile(path, ini)) {
    run.SkipWithError("no machine");
    return;
  }
  for (auto _ : run) {
    run.PauseTiming();
    test_machine::WriteDriveFile(path, ini);
    run.ResumeTiming();
    benchmark::DoNotOptimize(StripCsrSections(path.c_str()));
  }
}
BENCHMARK(BM_UiStripCsrSections1MB)->Unit(benchmark::kMillisecond);

}  // namespace

// The document sheets' device-configuration decision with the results stored in printer data:
// the device-result INI asked, the modules asked for a new query, the stored state marked and
// "BidiFunc" read into the context.
namespace {

void BM_UiRefreshBidiStateStored(benchmark::State& run) {
  // The stored results are written through a handle that may write printer data.
  HANDLE printer = UiPrinter() ? test_machine::OpenPrinterHandle(u"Bench Ui", true) : nullptr;
  PrinterContext* context =
      printer ? CreateContextForMode(printer, printer, nullptr, kModeInterface, nullptr, nullptr) : nullptr;
  BYTE flag[4] = {1, 0, 0, 0};
  BYTE bidiFunc = 0x47;
  std::u16string flagName = u"BidiFlag";
  std::u16string funcName = u"BidiFunc";
  if (!context || SetPrinterDataW(printer, flagName.data(), REG_BINARY, flag, sizeof flag) != ERROR_SUCCESS ||
      SetPrinterDataW(printer, funcName.data(), REG_BINARY, &bidiFunc, 1) != ERROR_SUCCESS) {
    if (context) DestroyPrinterContext(context, kDestroyNowReason);
    if (printer) ClosePrinter(printer);
    run.SkipWithError(!printer ? "no printer" : !context ? "no context" : "no printer data");
    return;
  }
  SetBidiFunc(context, 0);
  // The stored path must be the one measured: marked, and the byte read from printer data.
  if (RefreshBidiStateUi(context, nullptr) != 1 || GetBidiFunc(context) != bidiFunc) {
    run.SkipWithError("the stored results were not taken");
  } else {
    for (auto _ : run) benchmark::DoNotOptimize(RefreshBidiStateUi(context, nullptr));
  }
  DestroyPrinterContext(context, kDestroyNowReason);
  DeletePrinterDataW(printer, flagName.data());
  DeletePrinterDataW(printer, funcName.data());
  ClosePrinter(printer);
}
BENCHMARK(BM_UiRefreshBidiStateStored)->Unit(benchmark::kMicrosecond);

}  // namespace

// A scenario export of 16 presets and 8 quality sets on the fuller model: the backup folder
// built, the deployment settings file, the 24 copies and the file list written; the folder
// is removed again outside the timing.
namespace {

constexpr int kExportPresets = 16;
constexpr int kExportQualitySets = 8;

// The user's lists filled with small settings files, as the preset and quality pages leave them.
bool FillExportLists(PrinterContext* context) {
  std::u16string ini = UserIniPath(context);
  const WCHAR* section = GetUserIniSection(context);
  if (!test_machine::MakeDriveDirectory(ini.substr(0, ini.rfind(u'\\'))) ||
      !test_machine::MakeDriveDirectory(u"C:\\bench") ||
      !test_machine::MakeDriveDirectory(u"C:\\bench\\lists"))
    return false;
  for (int slot = 0; slot < 10; ++slot)
    if (!SaveFreeSize(context, slot)) return false;
  if (!SaveStamp(context, 0)) return false;
  auto put = [&](const std::u16string& key, const std::u16string& value) {
    return IniPutString(section, key.c_str(), value.c_str(), ini.c_str()) != 0;
  };
  auto number = [](int value) {
    std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
  };
  for (int i = 0; i < kExportPresets + kExportQualitySets; ++i) {
    std::u16string file = u"C:\\bench\\lists\\list" + number(i) + u".rst";
    bool preset = i < kExportPresets;
    DWORD mask = preset ? kRstPresetItems : kRstQualityItems;
    if (!SaveSettingsFile(context->printerHandle, file.c_str(), mask, context)) return false;
    std::u16string key = preset ? u"PresetList" + number(i) : u"QualityList" + number(i - kExportPresets);
    if (!put(key, file) || !put(key + u"Name", u"Entry " + number(i))) return false;
  }
  return put(u"Count", number(kExportPresets)) && put(u"QualityCount", number(kExportQualitySets));
}

void BM_UiScenarioExport16Presets8QualitySets(benchmark::State& run) {
  HANDLE printer = FullModelPrinter();
  PrinterContext* context =
      printer ? CreateContextForMode(printer, printer, nullptr, kModeInterface, nullptr, nullptr) : nullptr;
  if (!context || !FillExportLists(context)) {
    if (context) DestroyPrinterContext(context, kDestroyNowReason);
    run.SkipWithError("no fuller-model lists to export");
    return;
  }
  WCHAR backup[MAX_PATH];
  for (auto _ : run) {
    if (!MakeScenarioBackupPath(u"C:\\bench\\scenario.rst", backup, context) ||
        !ExportScenarioData(u"C:\\bench\\scenario.rst", backup, context)) {
      run.SkipWithError("the export failed");
      break;
    }
    run.PauseTiming();
    RemoveFileFolder(backup);
    run.ResumeTiming();
  }
  DestroyPrinterContext(context, kDestroyNowReason);
}
BENCHMARK(BM_UiScenarioExport16Presets8QualitySets)->Unit(benchmark::kMillisecond);

}  // namespace

// The first-use gate that every entry point passes, on a terminal server whose user was
// installed already: nothing to do but read the markers.
namespace {

void BM_UiEnsurePrinterInitializedNothingToDo(benchmark::State& run) {
  HANDLE printer = UiPrinter();
  if (!printer) {
    run.SkipWithError("no printer");
    return;
  }
  std::string major = winsub::machine::GetSetting("os.major", "");
  winsub::machine::SetSetting("os.major", "6");
  winsub::host::InstallFile(FAKE_TSE_HELPER_PATH, test_machine::kDriverDir + u"QV71N886.dll");
  winsub::machine::SetSetting("fake.tse.answer", "1");
  ResetEnvironmentCaches();
  // The first pass installs the user; this small model lists no preset, so the user's list is
  // made as a first sheet would; the second pass marks it corrected.
  EnsurePrinterInitialized(printer, 1, nullptr, nullptr);
  WCHAR userIni[MAX_PATH] = {};
  ExcIniFilePath(userIni, nullptr, 1, printer);
  IniPutString(u"Bench Ui", u"Count", u"0", userIni);
  if (EnsurePrinterInitialized(printer, 1, nullptr, nullptr) != 1) run.SkipWithError("the gate failed");
  for (auto _ : run) benchmark::DoNotOptimize(EnsurePrinterInitialized(printer, 1, nullptr, nullptr));
  winsub::machine::SetSetting("fake.tse.answer", "0");
  winsub::machine::SetSetting("os.major", major);
  ResetEnvironmentCaches();
}
BENCHMARK(BM_UiEnsurePrinterInitializedNothingToDo)->Unit(benchmark::kMicrosecond);

}  // namespace
