// A configuration DLL for the spooler's calls at installation, scripted through machine
// settings a test sets:
//   fake.events.default   "0": DrvConvertDevMode fills the driver default but answers FALSE
//   fake.events.answer    "0": DrvPrinterEvent and DrvUpgradePrinter answer FALSE
// What it hears goes to "fake.events.heard", one entry a call separated by ';': "event <n>
// <bytes of the printer's stored DEVMODE>" and "upgrade <level> <printer>".
#include <algorithm>
#include <string>
#include <vector>

#include "winsub/errors.h"
#include "winsub/machine.h"
#include "winsub/spooler.h"
#include "winsub/wtext.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {
constexpr WORD kPublicSize = 220;
constexpr WORD kPrivateSize = 16;

void Heard(const std::string& entry) {
  std::string before = winsub::machine::GetSetting("fake.events.heard", "");
  winsub::machine::SetSetting("fake.events.heard", before.empty() ? entry : before + ";" + entry);
}

bool Answer(const char* name) { return winsub::machine::GetSetting(name, "1") != "0"; }

// The size of the DEVMODE the spooler keeps for the printer, 0 without one.
size_t StoredDevmodeBytes(LPWSTR printerName) {
  HANDLE printer = nullptr;
  if (!OpenPrinterW(printerName, &printer, nullptr)) return 0;
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  size_t bytes = 0;
  if (needed && GetPrinterW(printer, 2, buffer.data(), needed, &needed)) {
    const DEVMODEW* devmode = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data())->pDevMode;
    if (devmode) bytes = devmode->dmSize + devmode->dmDriverExtra;
  }
  ClosePrinter(printer);
  return bytes;
}
}  // namespace

// The driver default: 220 public bytes, then 16 private bytes 'a' to 'p'.
EXPORT BOOL WINAPI DrvConvertDevMode(LPWSTR, DEVMODEW*, DEVMODEW* out, LONG* needed, DWORD mode) {
  if (mode != CDM_DRIVER_DEFAULT || !needed) return FALSE;
  LONG size = kPublicSize + kPrivateSize;
  if (!out || *needed < size) {
    *needed = size;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  auto* bytes = reinterpret_cast<BYTE*>(out);
  std::fill(bytes, bytes + size, 0);
  out->dmSize = kPublicSize;
  out->dmDriverExtra = kPrivateSize;
  for (int i = 0; i < kPrivateSize; ++i) bytes[kPublicSize + i] = static_cast<BYTE>('a' + i);
  *needed = size;
  return Answer("fake.events.default") ? TRUE : FALSE;
}

EXPORT BOOL WINAPI DrvPrinterEvent(LPWSTR printerName, INT driverEvent, DWORD, LPARAM) {
  Heard("event " + std::to_string(driverEvent) + " " + std::to_string(StoredDevmodeBytes(printerName)));
  return Answer("fake.events.answer") ? TRUE : FALSE;
}

EXPORT BOOL WINAPI DrvUpgradePrinter(DWORD level, LPBYTE info) {
  const auto* upgrade = reinterpret_cast<const DRIVER_UPGRADE_INFO_1*>(info);
  std::string printer = upgrade && upgrade->pPrinterName ? winsub::Utf16ToUtf8(upgrade->pPrinterName) : "";
  Heard("upgrade " + std::to_string(level) + " " + printer);
  return Answer("fake.events.answer") ? TRUE : FALSE;
}
