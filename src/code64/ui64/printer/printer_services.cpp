/*
 * Answers small questions about a printer from its handle: single printer data values, the queue's
 * name and the default DEVMODE in its PRINTER_INFO_2. The functions share no state and need no
 * order of calls. A failed read gives the negative answer, except in the DsSpooler check, where
 * the failure is what is asked for. Queried blocks are freed before returning, so
 * CopyPrinterDefaultDevmode alone hands memory to its caller.
 */
#include "ui64/printer/printer_services.h"

#include <cstring>

#include "foundation/alloc.h"
#include "foundation/os_env.h"
#include "foundation/printer_facts.h"
#include "foundation/wide_text.h"
#include "persistence/device_store.h"
#include "persistence/lists/default_presets.h"
#include "settings/devmode/devmode_layout.h"
#include "tables/setting_ids.h"

namespace {
constexpr WCHAR kCsrPrefix[] = u"\\\\CSR|";
constexpr DWORD kDsNameBytes = 260;

struct LockByteName {
  WORD settingId;
  const WCHAR* valueName;
};
constexpr LockByteName kLockBytes[] = {
    {kSetting_rdmLock000InfoBitDefault, u"rdmLock000InfoBit"},
    {kSetting_rdmLock001InfoBitColor, u"rdmLock001InfoBit"},
};

}  // namespace

int IsBatchInstallDone(HANDLE printer) {
  DWORD value = 0;
  return ReadPrinterData(printer, &value, sizeof value, u"BatchInstallDone") && value != 0 ? 1 : 0;
}

int WriteBatchInstallDone(const WCHAR* iniPath, const WCHAR* section, int value) {
  return WriteIniInt(iniPath, section, value, u"BatchInstallDone");
}

int IsDsPrinterNameMissing(HANDLE printer) {
  if (!printer || !IsVistaOrLater()) return 0;
  BYTE name[kDsNameBytes];
  DWORD type = 0, needed = 0;
  // Any status but success counts as missing, a name too long for the buffer included: 260 bytes
  // hold 129 characters and the terminator.
  return GetPrinterDataExW(printer, u"DsSpooler", u"printerName", &type, name, sizeof name, &needed) ==
                 ERROR_SUCCESS
             ? 0
             : 1;
}

int IsCsrQueue(HANDLE printer, const PRINTER_INFO_2W* info) {
  if (!IsVistaOrLater()) return 0;
  void* queried = nullptr;
  // queried stays null when the caller gave info, so the caller's block is never freed here.
  if (!info) info = static_cast<const PRINTER_INFO_2W*>(queried = QueryPrinterAlloc(printer, 2));
  int answer = info && info->pPrinterName && WideStartsWithNoCase(info->pPrinterName, kCsrPrefix) ? 1 : 0;
  FreeMem(queried);
  return answer;
}

int ReadLockInfoBitByte(HANDLE printer, BYTE* out, WORD settingId) {
  if (!out) return 0;
  *out = 0;
  for (const LockByteName& row : kLockBytes) {
    if (row.settingId != settingId) continue;
    // A byte item may be stored as its one byte or widened; its low byte counts.
    BYTE value[4] = {};
    // The first matching row decides; a failed read leaves *out at the 0 set above.
    if (ReadPrinterDataSized(printer, value, sizeof value, row.valueName, nullptr) != ERROR_SUCCESS) return 0;
    *out = value[0];
    return 1;
  }
  return 0;
}

int GetHelpFileNameOfPrinter(WCHAR* dst, DWORD size, HANDLE printer) {
  if (!dst || size < sizeof(WCHAR)) return 0;
  if (ReadPrinterDataSized(printer, dst, size, u"HelpFileName", nullptr) != ERROR_SUCCESS) {
    dst[0] = 0;
    return 0;
  }
  // Stored data may lack a terminator, so the last whole character is overwritten. The size check
  // above keeps the index from wrapping; an odd size of 7 gives index 2.
  dst[size / sizeof(WCHAR) - 1] = 0;
  return 1;
}

int ReadAuthenticationMode(HANDLE printer, DWORD* out) {
  if (!out) return 0;
  *out = 0;
  return ReadPrinterData(printer, out, sizeof *out, u"AuthenticationMode");
}

int HasPrinterDefaultDevmode(HANDLE printer) {
  auto* info = static_cast<PRINTER_INFO_2W*>(QueryPrinterAlloc(printer, 2));
  int answer = info && info->pDevMode ? 1 : 0;
  FreeMem(info);
  return answer;
}

BYTE* CopyPrinterDefaultDevmode(HANDLE printer) {
  auto* info = static_cast<PRINTER_INFO_2W*>(QueryPrinterAlloc(printer, 2));
  if (!info || !info->pDevMode) {
    FreeMem(info);
    return nullptr;
  }
  auto* block = static_cast<BYTE*>(AllocMem(kDevmodeBytes));
  if (block) {
    // The public part and the driver's extra bytes lie in one run. A shorter DEVMODE leaves the
    // rest of the block as allocated, a longer one is cut at kDevmodeBytes.
    DWORD bytes = static_cast<DWORD>(info->pDevMode->dmSize) + info->pDevMode->dmDriverExtra;
    std::memcpy(block, info->pDevMode, bytes < kDevmodeBytes ? bytes : kDevmodeBytes);
  }
  FreeMem(info);
  return block;
}
