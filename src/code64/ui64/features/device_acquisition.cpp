#include "ui64/features/device_acquisition.h"

#include "bus/module_bus.h"
#include "context/printer_context.h"
#include "device/bidi_acquire.h"
#include "device/bidi_state.h"
#include "device/device_mapping.h"
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/library_variant.h"
#include "foundation/paths.h"
#include "foundation/printer_facts.h"
#include "kolt/feature_modules.h"
#include "kolt/model_records.h"
#include "kolt/option_item.h"
#include "persistence/device_store.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "ui64/change/messages.h"
#include "ui64/controls/list_refreshers.h"

namespace {
constexpr WCHAR kBidiFuncValue[] = u"BidiFunc";
constexpr WCHAR kBidiExFlagValue[] = u"BidiExFlag";
// "BidiExFlag" read with this default is absent from the device-result INI.
constexpr INT kAbsentIniFlag = 7;
constexpr DWORD kBidiExFlagBytes = 4;
constexpr int kDecimalChars = 12;

// The device-result INI's "BidiExFlag" read with the default; the default when the INI or the
// printer's section cannot be named.
UINT ReadIniBidiExFlag(PrinterContext* context, INT defaultValue) {
  const WCHAR* section = context ? PrinterNameWithServer(context) : nullptr;
  WCHAR path[MAX_PATH] = {};
  if (!section || !section[0] || !PathInDataFolder(path, MAX_PATH, kBidiResultIniName, context) || !path[0])
    return static_cast<UINT>(defaultValue);
  return IniGetInt(section, kBidiExFlagValue, defaultValue, path);
}

// A connection always keeps the flag in the server's printer data; a local queue keeps it in
// the device-result INI once that holds it.
bool UsesIniBidiExFlag(PrinterContext* context) {
  return GetServerClientMode(context) != kServerClientConnection && HasIniBidiExFlag(context);
}

int IsStoredBidiExFlagSet(PrinterContext* context) {
  if (UsesIniBidiExFlag(context)) return IsIniBidiExFlagSet(context);
  return IsPrinterBidiExFlagSet(context->printerHandle);
}

void Decimal(INT_PTR value, WCHAR* text) {
  WCHAR digits[kDecimalChars];
  bool negative = value < 0;
  auto rest = static_cast<unsigned long long>(negative ? -value : value);
  int count = 0;
  do {
    digits[count++] = static_cast<WCHAR>(u'0' + rest % 10);
    rest /= 10;
  } while (rest && count < kDecimalChars - 1);
  int at = 0;
  if (negative) text[at++] = u'-';
  while (count) text[at++] = digits[--count];
  text[at] = 0;
}

// The chapter tray goes to the per-user INI too, under its setting name, so that a settings
// load that reads the INI sees the acquired tray.
void StoreChapterTray(PrinterContext* context, INT_PTR value) {
  const WCHAR* name = GetItemName(context, kSetting_wdmChapterTray);
  const WCHAR* path = UserIniPath(context);
  const WCHAR* section = GetPrinterSection(context);
  if (!name || !name[0] || !path || !path[0] || !section) return;
  WCHAR text[kDecimalChars + 2];
  Decimal(value, text);
  IniPutString(section, name, text, path);
}

struct TrayDefault {
  WORD target;
  WORD source;
};
constexpr TrayDefault kTrayDefaults[] = {
    {kSetting_rdmCoverInputTray, kSetting_rdmCoverDefTray},
    {kSetting_rdmBackCoverInputTray, kSetting_rdmCoverDefTray},
    {kSetting_rdmMPInputTray, kSetting_rdmMPDefTray},
    {kSetting_rdmReverseCoverInputTray, kSetting_rdmReverseCoverDefTray},
};

// The query pass between the progress window's open and close; its result.
int RunQueryOnlyPass(PrinterContext* context, HWND parent) {
  const LibraryVariant* variant = GetLibraryVariant();
  HWND window =
      variant->showBidiProgress ? variant->showBidiProgress(context, parent, kMessage_BidiProgress) : nullptr;
  int result = QueryBidiDevice(GetOsKind(context), kBidiQueryOnly, context) == 1 ? 1 : 0;
  if (window && variant->closeBidiProgress) variant->closeBidiProgress(context, window);
  return result;
}

// The query-only pass; data is the progress window's parent.
int QueryOnlyPass(PrinterContext* context, void* data) {
  if (!IsBidiSupported(context)) return 1;
  if (IsBidiEnabledQueue(context) && ProbeBidiDevice(context, kBidiQueryOnly) == 1)
    return RunQueryOnlyPass(context, static_cast<HWND>(data));
  return 0;
}
}  // namespace

int RefreshBidiStateUi(PrinterContext* context, HWND parent) {
  if (!context || !IsBidiSupported(context)) return 1;
  if (GetServerClientMode(context) != kServerClientConnection && HasUserBidiFlag(context))
    return IsUserBidiFlagSet(context) ? MarkBidiState(context) : AcquireViaModules(context, parent);
  if (!IsPrinterDataBidiFlagSet(context) || AskModulesForBidiRefresh(context))
    return AcquireViaModules(context, parent);
  int marked = MarkBidiState(context);
  // An unreadable or damaged value leaves the byte the context already has.
  BYTE bidiFunc = 0;
  if (ReadBidiFunc(context->printerHandle, &bidiFunc)) SetBidiFunc(context, bidiFunc);
  return marked;
}

int QueryBidiDeviceOnly(PrinterContext* context, HWND parent) {
  if (!context) return 0;
  return RunBidiPass(context, QueryOnlyPass, parent);
}

int ShowBidiWarning(PrinterContext* context, HWND parent) {
  return ShowMessageStyled(context, parent, kMessage_BidiFailed, MB_ICONWARNING, MB_OK);
}

int AcquireViaModules(PrinterContext* context, HWND parent) {
  AcquireDeviceConfigEventParams params = {parent, 0};
  BroadcastModuleEvent(context, kModuleEventAcquireDeviceConfig, &params);
  return static_cast<int>(static_cast<DWORD>(params.result));
}

int AskModulesForBidiRefresh(PrinterContext* context) {
  AnswerEventParams params = {0};
  BroadcastModuleEvent(context, kModuleEventWantsDeviceQuery, &params);
  return static_cast<int>(static_cast<DWORD>(params.answer));
}

int IsBidiExFlagSet(PrinterContext* context) {
  if (!context) return 1;
  if (IsStoredBidiExFlagSet(context)) return 1;
  // A user who may not change the printer never gets the acquired trays as defaults.
  return CanWritePrinterData(context) ? 0 : 1;
}

void SetBidiExFlag(PrinterContext* context) {
  if (!context) return;
  if (UsesIniBidiExFlag(context)) {
    SetUserBidiExFlag(context, 1);
    return;
  }
  const BYTE one[kBidiExFlagBytes] = {1, 0, 0, 0};
  WritePrinterDataBinary(context->printerHandle, one, sizeof one, kBidiExFlagValue);
}

void ApplyAcquiredTrayDefaults(PrinterContext* context) {
  if (!context || IsBidiExFlagSet(context) || HasBatchInstRst(context)) return;
  // Another sheet of the printer may set the flag meanwhile: it is read again before each tray.
  for (const TrayDefault& tray : kTrayDefaults) {
    if (IsStoredBidiExFlagSet(context)) continue;
    SetItemValue(context, tray.target, GetItemValue(context, tray.source));
  }
  INT_PTR chapterTray = GetItemValue(context, kSetting_rdmChapterDefTray1);
  SetItemValue(context, kSetting_wdmChapterTray, chapterTray);
  StoreChapterTray(context, chapterTray);
}

void RefreshDeviceChoices(PrinterContext* context) {
  RefreshSourceTrayLists(context);
  RefreshOutputTrayLists(context);
  RefreshPaperSizeLists(context);
}

int ReadBidiFunc(HANDLE printer, BYTE* bidiFunc) {
  if (!printer || !bidiFunc) return 0;
  BYTE value = 0;
  DWORD stored = 0;
  if (ReadPrinterDataSized(printer, &value, 1, kBidiFuncValue, &stored) != ERROR_SUCCESS || stored != 1)
    return 0;
  *bidiFunc = value;
  return 1;
}

int ReadPrinterBidiExFlag(HANDLE printer, DWORD* flag) {
  if (!printer || !flag) return 0;
  BYTE bytes[kBidiExFlagBytes];
  if (ReadPrinterDataSized(printer, bytes, sizeof bytes, kBidiExFlagValue, nullptr) != ERROR_SUCCESS)
    return 0;
  *flag = static_cast<DWORD>(bytes[0]) | static_cast<DWORD>(bytes[1]) << 8 |
          static_cast<DWORD>(bytes[2]) << 16 | static_cast<DWORD>(bytes[3]) << 24;
  return 1;
}

int IsPrinterBidiExFlagSet(HANDLE printer) {
  DWORD flag = 0;
  return ReadPrinterBidiExFlag(printer, &flag) && (flag & 1) ? 1 : 0;
}

int HasIniBidiExFlag(PrinterContext* context) {
  return ReadIniBidiExFlag(context, kAbsentIniFlag) != static_cast<UINT>(kAbsentIniFlag) ? 1 : 0;
}

int IsIniBidiExFlagSet(PrinterContext* context) { return ReadIniBidiExFlag(context, 0) != 0 ? 1 : 0; }
