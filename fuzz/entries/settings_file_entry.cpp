// Fuzz entry of the settings files: arbitrary bytes as a settings file taken by a full load
// into a printer's context. The load answers a known status, keeps the printer name, and what
// it took saves again into a file that loads back cleanly; the image is reset for each input.
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "context/printer_context.h"
#include "foundation/context_records.h"
#include "foundation/locks.h"
#include "foundation/paths.h"
#include "fuzz_entries.h"
#include "kolt/settings_file.h"
#include "persistence/device_store.h"
#include "persistence/settings_file.h"
#include "settings/item_store.h"
#include "settings/settings_image.h"
#include "winsub/host.h"
#include "winsub/machine.h"
#include "winsub/windows.h"

#if defined(__SANITIZE_ADDRESS__)
#define KOLT_FUZZ_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KOLT_FUZZ_LSAN 1
#endif
#endif
#ifdef KOLT_FUZZ_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace {
const char16_t kDriver[] = u"MELVO fendal LT K3300 KOLT";
const char16_t kPrinter[] = u"Fuzz";
const char16_t kInput[] = u"C:\\Files\\input.rst";
const char16_t kResaved[] = u"C:\\Files\\resaved.rst";
const char kDescription[] =
    "*FileVersion: 9.01\n*UIResDLLName: \"QV48L8RS.DLL\"\n"
    "*OpenUI *RPD_IDC_PRESET_EDIT_COPIES: Numeric\n*NumericValue: 1 \"0 1 1 999\"\n"
    "*CloseUI: *RPD_IDC_PRESET_EDIT_COPIES\n"
    "*OpenUI *RPD_IDC_PRINTTYPE_EDIT_USERID: String\n*StringValue: 8 ASCII\n"
    "*CloseUI: *RPD_IDC_PRINTTYPE_EDIT_USERID\n";

PrinterContext* gContext = nullptr;
std::vector<BYTE> gImage;

bool WriteHost(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  return static_cast<bool>(out);
}

void InstallPrinter() {
  winsub::machine::SetSetting("user.admin", "1");
  std::string staged = winsub::machine::Root() + "/fuzz-driver-data.bin";
  std::string standIn = winsub::machine::Root() + "/fuzz-driver-file.bin";
  FUZZ_CHECK(WriteHost(staged, kDescription) && WriteHost(standIn, "driver"));
  winsub::host::DriverSpec driver;
  driver.name = kDriver;
  driver.driver = {standIn, u"KOLTGR.DLL"};
  driver.data = {staged, u"KOLTFUZZ.RPD"};
  driver.config = {standIn, u"KOLTUI.DLL"};
  FUZZ_CHECK(winsub::host::AddDriver(driver));
  winsub::host::PrinterSpec printer;
  printer.name = kPrinter;
  printer.driver = kDriver;
  FUZZ_CHECK(winsub::host::AddPrinter(printer));
  CreateDirectoryW(u"C:\\Files", nullptr);
}
}  // namespace

void PrepareSettingsFile() {
#ifdef KOLT_FUZZ_LSAN
  // The context and the global mutex live for the process; winsub keeps its objects behind
  // handles, which the leak checker cannot follow.
  __lsan::ScopedDisabler lasting;
#endif
  PrepareAnsi1252();
  InstallPrinter();
  InitLibraryLocks();
  std::u16string name = kPrinter;
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  FUZZ_CHECK(OpenPrinterW(name.data(), &printer, &defaults));
  gContext = CreatePrinterContext(printer, printer, nullptr, 0, 0x80000000, 0, nullptr, nullptr);
  FUZZ_CHECK(gContext != nullptr && gContext->settingsImage != nullptr);
  gImage.assign(gContext->settingsImage, gContext->settingsImage + kSettingsImageBytes);
}

void RunSettingsFile(const uint8_t* data, size_t size) {
  FUZZ_CHECK(gContext != nullptr);
  std::memcpy(gContext->settingsImage, gImage.data(), gImage.size());
  FUZZ_CHECK(WriteMachineFile(kInput, data, size));
  std::u16string printerName = PrinterNameWithServer(gContext);
  HANDLE printer = gContext->printerHandle;

  LoadSettingsFile(printer, kInput, 0, gContext);
  DWORD status = GetSettingsFileStatus(gContext);
  FUZZ_CHECK(status <= kRstStatusLockedDiffers);
  FUZZ_CHECK(printerName == gContext->workArea->printerName);

  // What was taken is saved whole and reads back as this printer's own file.
  FUZZ_CHECK(SaveSettingsFile(printer, kResaved, 0, gContext) == 1);
  std::vector<BYTE> taken(gContext->settingsImage, gContext->settingsImage + kSettingsImageBytes);
  LoadSettingsFile(printer, kResaved, 0, gContext);
  FUZZ_CHECK(GetSettingsFileStatus(gContext) == kRstStatusLoaded);
  FUZZ_CHECK(printerName == gContext->workArea->printerName);
  SaveSettingsFile(printer, kResaved, kRstFullMarker, gContext);
}

void FinishSettingsFile() {
  if (!gContext) return;
  HANDLE printer = gContext->printerHandle;
  DestroyPrinterContext(gContext, kDestroyNowReason);
  gContext = nullptr;
  ClosePrinter(printer);
  TermLibraryLocks();
}
