#include "api/api_exports.h"

#include <algorithm>
#include <cstring>

#include "api/supported_items.h"
#include "context/printer_context.h"
#include "drv/api_frame.h"
#include "drv/api_support.h"
#include "drv/caps_dispatch.h"
#include "drv/caps_record.h"
#include "drv/devmode_procedures.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/locks.h"
#include "foundation/model_record.h"
#include "foundation/os_env.h"
#include "foundation/paths.h"
#include "foundation/printer_facts.h"
#include "foundation/wide_text.h"
#include "persistence/device_store.h"
#include "persistence/lists/user_lists.h"
#include "settings/defaults/devmode_defaults.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "settings/services/decorated_strings.h"
#include "status/status_items.h"
#include "tables/setting_ids.h"
#include "winsub/codepage.h"
#include "winsub/spooler.h"

namespace {

// Characters (with the terminator) a name may take: for the version check and for the enable.
constexpr int kCheckNameChars = 256;
constexpr int kEnableNameChars = 261;
constexpr UINT kQualityNameString = 922;
constexpr int kQualityNameChars = 260;
constexpr int kApiStampSlot = kScratchStamp;
constexpr DWORD kSnapshotBytesPerItem = 64;

// The name converted from the active code page into buffer; false when it is empty, does not
// convert or does not fit: a name is never cut into another printer's name.
bool ConvertName(const char* name, WCHAR* buffer, int chars) {
  if (!name || !name[0]) return false;
  int written = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, name, -1, buffer, chars);
  return written > 1 && written <= chars;
}

// Step 7 of the enable: the API's private quality slot 128 under the "y" name of slot 0.
void PrepareQualitySlot(PrinterContext* context) {
  WCHAR* section = GetUserIniSection(context);
  WCHAR* file = UserIniPath(context);
  if (!section || !file || !file[0]) return;
  WCHAR key[32];
  WCHAR text[kIniSectionChars + 1] = {};
  wsprintfW(key, u"QualityList%d", 0);
  IniGetString(section, key, u"", text, kIniSectionChars + 1, file);
  WCHAR* dot = nullptr;
  for (WCHAR* c = text; *c; ++c)
    if (*c == u'.') dot = c;
  if (!dot) return;
  if (dot > text) dot[-1] = u'y';
  wsprintfW(key, u"QualityList%d", kApiQualitySlot);
  IniPutString(section, key, text, file);
  WCHAR name[kQualityNameChars + 1];
  LoadResourceString(context, kQualityNameString, name, kQualityNameChars, 0);
  wsprintfW(key, u"QualityList%dName", kApiQualitySlot);
  IniPutString(section, key, name, file);
}

// Step 8 of the enable: the scratch stamp 256, an empty text stamp, when the user has none.
void PrepareScratchStamp(PrinterContext* context) {
  if (hasSavedStampSlot256(context)) return;
  PushDevmodeSnapshot(context);
  SelectStamp(context, 0);
  if (OptionItem* item = FindItemById(context, kSetting_wdmWmCharName)) SetItemText(context, item, u"");
  SaveStamp(context, kApiStampSlot);
  PopDevmodeSnapshot(context, 1);
}

// Step 5: the API block with its snapshots; false when an allocation fails.
bool BuildApiBlock(PrinterContext* context, const WCHAR* name) {
  ContextWorkArea* area = context->workArea;
  WCHAR* slot =
      IsVistaOrLater() && IsConnectionQueue(context) ? area->csrPrinterName : area->plainPrinterName;
  WideCopy(slot, kPrinterNameChars, name);
  auto* block = static_cast<ApiStateBlock*>(AllocMem(sizeof(ApiStateBlock)));
  if (!block) return false;
  area->apiState = block;
  int extended = std::max(statusIdCountAt(requestedApiLevel(), 1), 0);
  block->lockSnapshot = static_cast<BYTE*>(AllocMem(static_cast<DWORD>(extended) * kSnapshotBytesPerItem));
  block->lockSnapshotIds = block->lockSnapshot ? static_cast<DWORD>(extended) : 0;
  block->qualitySnapshot = static_cast<BYTE*>(AllocMem(kSettingsImageBytes));
  if (!block->lockSnapshot || !block->qualitySnapshot || !context->settingsImage) return false;
  std::memcpy(block->qualitySnapshot, context->settingsImage, kSettingsImageBytes);
  block->lastDeviceQueryStatus = 0;
  area->contextStateFlags &= ~kStateWorkItemsLoaded;
  EnsureWorkItemsLoaded(context);
  return true;
}

// Step 2: the printer's DEVMODE fetched once through the configuration DLL and dropped; the
// copy is not used, so a failing call does not end the enable.
void WarmUpDevmode(HANDLE printer, WCHAR* name) {
  LONG size = DocumentPropertiesW(nullptr, printer, name, nullptr, nullptr, 0);
  if (size <= 0) return;
  void* devmode = AllocMem(static_cast<DWORD>(size));
  if (!devmode) return;
  DocumentPropertiesW(nullptr, printer, name, static_cast<DEVMODEW*>(devmode), nullptr, DM_OUT_BUFFER);
  FreeMem(devmode);
}

// Steps 3 and 4 of the version check: the level a model INI asks, stored as the requested
// level (and as the current one when it is 3 or less); the level.
int StoreCheckedLevel(int version) {
  int level = version == -1 ? kApiLevelOnLoad : std::min(version, kApiLevelMax);
  setRequestedApiLevel(level);
  if (level <= kApiLevelOnLoad) setCurrentApiLevel(level);
  return level;
}

}  // namespace

int ReadApiVersion(const char* printerName) {
  WCHAR name[kCheckNameChars];
  if (!ConvertName(printerName, name, kCheckNameChars)) return kApiVersionNoPrinter;
  HANDLE printer = nullptr;
  if (!OpenPrinterW(name, &printer, nullptr) || !printer) return kApiVersionNoPrinter;
  WCHAR path[kDriverDirectoryChars];
  int version = -1;
  if (getModelIniPath(printer, path, kDriverDirectoryChars))
    version = static_cast<int>(IniGetInt(u"KOLTAPI", u"KOLTAPIVer", -1, path));
  ClosePrinter(printer);
  // The tables have no rows for a negative level: it counts as missing.
  return version < 0 ? -1 : version;
}

DWORD enableApiContext(const char* printerName) {
  WCHAR name[kEnableNameChars];
  if (!ConvertName(printerName, name, kEnableNameChars)) return 0;
  HANDLE printer = nullptr;
  if (!OpenPrinterW(name, &printer, nullptr) || !printer) return 0;
  WarmUpDevmode(printer, name);
  DWORD handle = 0;
  PrinterContext* context = AcquirePrinterContext(printer, printer, name, kModeDrvApi);
  if (context) {
    resetShiftMarginDefaults(context);
    bool built = !context->workArea || BuildApiBlock(context, name);
    if (built) {
      InitEnvironmentItems(context);
      setOsKindByVersion(context);
      PrepareQualitySlot(context);
      PrepareScratchStamp(context);
      bindSettingControlNode(context, kSetting_rdmPresetNo);
      fillLoadShareChoices(context);
      handle = RegisterApiContext(context);
    }
    if (!handle) disableApiContext(context);
  }
  ClosePrinter(printer);
  return handle;
}

// A name that names no printer answers 0, as an empty name does, and leaves the levels of
// the open handles as they are.
int32_t ApiCheckVersion(const char* printerName) {
  if (!printerName || !printerName[0]) return 0;
  int version = ReadApiVersion(printerName);
  if (version == kApiVersionNoPrinter) return 0;
  return StoreCheckedLevel(version);
}

// The levels and maps change only once the printer has opened.
uint32_t ApiEnable(const char* printerName) {
  if (!printerName || !printerName[0]) return 0;
  int version = ReadApiVersion(printerName);
  if (version == kApiVersionNoPrinter) return 0;
  StoreCheckedLevel(version);
  BuildSupportedItemMaps();
  return enableApiContext(printerName);
}

// Waits for the calls in progress on the handle; later calls find it gone.
int32_t ApiDisable(uint32_t handle) {
  PrinterContext* context = UnregisterApiContext(handle);
  if (context) disableApiContext(context);
  return 1;
}

int32_t ApiInit(uint32_t handle, const DrvInitRecord* record) {
  HandleCall call(handle);
  if (!call.context() || !record) return 0;
  // A negative level has no row: it counts as level 0.
  int level = std::max(record->level, 0);
  setCurrentApiLevel(std::min(requestedApiLevel(), level));
  return 1;
}

int32_t ApiGetCaps(uint32_t handle, uint32_t id, void* data) { return getCapsUnderLock(handle, id, data); }

int32_t ApiSetStatus(uint32_t handle, uint32_t id, void* item, void* changed, int32_t mode) {
  HandleCall call(handle);
  if (!call.context()) return -1;
  if (!isIdSupported(kIdKindStatus, id)) {
    setApiLastError(handle, KOLTDRV_ERROR_UNSUPPORTED);
    return -1;
  }
  return SetStatusItem(handle, id, item, changed, mode);
}

int32_t ApiGetStatus(uint32_t handle, uint32_t id, void* item, uint32_t version) {
  HandleCall call(handle);
  if (!call.context()) return -1;
  if (!isIdSupported(kIdKindStatus, id)) {
    setApiLastError(handle, KOLTDRV_ERROR_UNSUPPORTED);
    return -1;
  }
  return GetStatusItem(handle, id, item, version);
}

int32_t ApiGetDevmode(uint32_t handle, uint32_t flags, void* out) {
  HandleCall call(handle);
  if (!call.context()) return -1;
  return GetDevmodeProcedure(handle, flags, out);
}

int32_t ApiGetDevmodeEx(uint32_t handle, uint32_t flags, void* out, const void* in) {
  HandleCall call(handle);
  if (!call.context()) return -1;
  return GetDevmodeExProcedure(handle, flags, out, in);
}

int32_t ApiSaveQualityData(uint32_t handle) {
  HandleCall call(handle);
  PrinterContext* context = call.context();
  ApiStateBlock* block = ApiStateOf(context);
  if (!block || !block->qualitySnapshot || !context->settingsImage) return 0;
  std::memcpy(block->qualitySnapshot, context->settingsImage, kSettingsImageBytes);
  return 1;
}

int32_t ApiRestoreQualityData(uint32_t handle) {
  HandleCall call(handle);
  PrinterContext* context = call.context();
  ApiStateBlock* block = ApiStateOf(context);
  if (!block || !block->qualitySnapshot || !context->optionItems) return 0;
  const BYTE* saved = block->qualitySnapshot;
  TableVector<OptionItem>* items = context->optionItems;
  for (WORD i = 0; i < items->count; ++i) {
    auto* item = const_cast<OptionItem*>(&items->rows[i]);
    if ((item->flags >> 4) & 0x3) WriteItemValue(context, item, ReadSavedSettingValue(item, saved));
  }
  for (WORD id : {kSetting_rdmPrintMacro, kSetting_rdmBalanceMacro, kSetting_rdmUseUserMacro})
    if (OptionItem* item = FindItemById(context, id))
      WriteItemValue(context, item, ReadSavedSettingValue(item, saved));
  return 1;
}

int32_t ApiGetLastError(uint32_t handle) { return getApiLastError(handle); }
