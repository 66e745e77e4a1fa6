/*
 * Asks a helper DLL in the system directory for two words of bits and stores their low two bits as
 * four settings. The probe loads the DLL and collects the answer, whose read flags tell which
 * calls succeeded; the query then turns it into settings. A missing DLL or export leaves both
 * flags 0.
 */
#include "foundation/print_notification.h"

#include "foundation/alloc.h"
#include "foundation/paths.h"
#include "foundation/text_convert.h"
#include "foundation/wide_text.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "winsub/windows.h"

namespace {
typedef DWORD (*CapabilityProc)(const CHAR* printerName, DWORD* capability);
typedef DWORD (*ValueProc)(DWORD* value);

void AskHelper(HMODULE helper, PrinterContext* context, DWORD flags, CHAR* ansiName,
               PrintNotificationAnswer* answer) {
  auto capability =
      winsub::ProcAs<CapabilityProc>(GetProcAddress(helper, "ZTGetPrintNotificationCapability"));
  auto value = winsub::ProcAs<ValueProc>(GetProcAddress(helper, "ZTGetPrintNotificationValue"));
  if (!capability || !value) return;
  const WCHAR* printer = PrinterNameWithServer(context);
  // This overwrites the DLL's path, which is no longer needed once the library is loaded.
  WideToAnsi(ansiName, printer ? printer : u"", MAX_PATH);
  ansiName[MAX_PATH - 1] = 0;  // the export reads a terminated name
  if (capability(ansiName, &answer->capability) != 0) return;
  answer->capabilityRead = 1;
  // Bit 0 of flags asks for the capability alone, so valueRead stays 0.
  if (flags & 1) return;
  if (value(&answer->value) == 0) answer->valueRead = 1;
}
}  // namespace

PrintNotificationAnswer ProbePrintNotification(PrinterContext* context, DWORD flags) {
  PrintNotificationAnswer answer = {};
  auto* buffer = static_cast<WCHAR*>(AllocMem(MAX_PATH * sizeof(WCHAR)));
  if (!buffer) return answer;
  UINT length = GetSystemDirectoryW(buffer, MAX_PATH);
  // GetSystemDirectoryW returns 0 on failure and the needed size when the buffer is too small; in
  // neither case is there a path to append to.
  if (length > 0 && length < MAX_PATH && WideAppend(buffer, MAX_PATH, u"\\ZTQWInf.dll")) {
    HMODULE helper = LoadLibraryW(buffer);
    if (helper) {
      // The cleared path buffer carries the ANSI printer name, as the helper expects bytes.
      auto* ansiName = reinterpret_cast<CHAR*>(buffer);
      AskHelper(helper, context, flags, ansiName, &answer);
      FreeLibrary(helper);
    }
  }
  FreeMem(buffer);
  return answer;
}

void QueryPrintNotification(PrinterContext* context, DWORD flags) {
  PrintNotificationAnswer answer = ProbePrintNotification(context, flags);
  // An unread capability counts as 0, so both support settings are always written, while the value
  // settings keep what they had when no value was read. A capability of 2 stores 0 for complete
  // and 1 for error.
  DWORD capability = answer.capabilityRead ? answer.capability : 0;
  SetItemValue(context, kSetting_rdmSupportFunc2SelectJobComplete, capability & 1);
  SetItemValue(context, kSetting_rdmSupportFunc2SelectJobErr, (capability >> 1) & 1);
  if (!answer.valueRead) return;
  SetItemValue(context, kSetting_rdmFunc2SelectJobComplete, answer.value & 1);
  SetItemValue(context, kSetting_rdmFunc2SelectJobErr, (answer.value >> 1) & 1);
}
