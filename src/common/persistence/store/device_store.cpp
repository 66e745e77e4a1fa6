// The load and save passes of the stored option items, and the entry points that run them.
// Both passes walk the item table in order under the global mutex; the module-filtered pass
// (mode or flags exactly 2) lets the feature modules skip items and keeps the others under
// their setting names in the per-user INI.
#include "persistence/device_store.h"

#include "bus/module_bus.h"
#include "foundation/context_records.h"
#include "foundation/locks.h"
#include "foundation/paths.h"
#include "foundation/printer_facts.h"
#include "persistence/lists/section_group.h"
#include "persistence/store/store_items.h"
#include "settings/item_store.h"
#include "settings/locks/locked_values.h"
#include "settings/locks/setting_locks.h"
#include "settings/services/user_functions.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"
#include "winsub/errors.h"

namespace {
// The public DEVMODE fields (positions 0..33) are never loaded here, nor the private header
// and environment items (positions 716..741).
constexpr WORD kFirstLoadedPosition = 34;
constexpr WORD kFirstHeaderPosition = 716;
constexpr WORD kLastHeaderPosition = 741;
constexpr WORD kLockCaptureCommand = 312;

class MutexScope {
 public:
  explicit MutexScope(PrinterContext* context) : context_(context) { WaitGlobalMutex(context); }
  ~MutexScope() { ReleaseGlobalMutex(context_); }
  MutexScope(const MutexScope&) = delete;
  MutexScope& operator=(const MutexScope&) = delete;

 private:
  PrinterContext* context_;
};

OptionItem* ItemAt(PrinterContext* context, WORD position) {
  return const_cast<OptionItem*>(&context->optionItems->rows[position]);
}

bool InRange(uint64_t id, WORD first, WORD last) { return id >= first && id <= last; }

bool IsJobActionItem(uint64_t id) { return InRange(id, kSetting_rdmActionSecurity, kSetting_rdmAction15); }

// Capability contexts, document properties without an interface and kind-1 contexts take
// no INI values; graphics contexts do.
bool ReadsIni(PrinterContext* context) {
  ContextWorkArea* area = context->workArea;
  if (!area) return false;
  return area->contextKind != 1 && !(area->modeWord & (kModeCapabilities | kModeDocPropsNoUi));
}

// The module-filtered pass: a module may keep an item out (answer 1); every other item is
// kept from now on under its setting name in the per-user INI. Without a module to answer,
// every item would move there, device items included: the item is skipped instead.
bool OfferToModules(PrinterContext* context, OptionItem* item, ModuleEvent event, DWORD mode) {
  if (!HasItemFilterModule(context)) return false;
  DeviceItemEventParams params = {mode, item, 0};
  BroadcastModuleEvent(context, event, &params);
  if (params.skip) return false;
  if (item->side && item->side->settingName) item->valueName = item->side->settingName;
  item->storageKind = 2;
  return true;
}

void LoadOneItem(HANDLE printer, PrinterContext* context, OptionItem* item, DWORD mode,
                 RelayBlock* relayBlock, const WCHAR* iniPath, bool readsIni) {
  int itemClass = StorageClassOf(item);
  if (item->storageKind == 2) {
    if (readsIni) ReadItemFromIni(context, item, iniPath, nullptr, nullptr);
    return;
  }
  if (item->storageKind != 1 || itemClass != kStorageClassDevice) return;
  switch (LockGroupRole(static_cast<WORD>(item->id))) {
    case 1:
      LoadLockGroup(printer, context, item, mode, relayBlock);
      return;
    case 2:
      return;
    default:
      ReadItemFromPrinterData(printer, context, item, mode, relayBlock);
  }
}

// Items of the device log on a connection queue stay with the server while its log code is off.
bool IsServerOwnedLogItem(PrinterContext* context, const OptionItem* item) {
  if (item->id != kSetting_rdmLogCodeUse && item->id != kSetting_rdmLogCode) return false;
  return IsConnectionQueue(context) && GetItemValue(context, kSetting_rdmServerLogCode) == 0;
}

bool IsUnchangedFilterOn(PrinterContext* context, int storageClass, bool all) {
  ContextWorkArea* area = context->workArea;
  return !all && storageClass == kStorageClassDevice && area && area->contextKind == 0 && area->savedImage;
}
}  // namespace

int IsExtendedDeviceItem(const OptionItem* item) {
  if (!item || item->id < kSetting_rdmServerLogCode || item->id > kSetting_rdmLockDstResolutionBoth) return 0;
  return IsInIdGroup(kDeviceIdGroup, static_cast<int32_t>(item->id)) ? 0 : 1;
}

int LoadDeviceItems(HANDLE printer, PrinterContext* context, int storageClass, DWORD mode,
                    RelayBlock* relayBlock) {
  if (!context || !context->optionItems || !context->settingsImage) return 1;
  MutexScope lock(context);
  const WCHAR* iniPath = UserIniPath(context);
  bool readsIni = ReadsIni(context);
  bool modulePass = (mode & ~kLoadThroughRelay) == kStoreModeModules;
  bool jobActions = false;
  int userFunctions = 0;
  WORD count = context->optionItems->count;
  for (WORD position = kFirstLoadedPosition; position < count; ++position) {
    if (position >= kFirstHeaderPosition && position <= kLastHeaderPosition) continue;
    OptionItem* item = ItemAt(context, position);
    if (modulePass && !OfferToModules(context, item, kModuleEventBeforeDeviceItemLoad, mode)) continue;
    int itemClass = StorageClassOf(item);
    if (storageClass != kStorageClassAll && storageClass != itemClass) continue;
    uint64_t id = item->id;
    if (InRange(id, kSetting_wdmSpecial1, kSetting_wdmSpecial16)) {
      if (itemClass == kStorageClassWork && TestFeatureBit(static_cast<DWORD>(id - kSetting_wdmSpecial1)))
        ++userFunctions;
      continue;
    }
    if (InRange(id, kSetting_wdmSpecial1Func0, kSetting_wdmSpecial2Func7)) {
      WriteItemValue(context, item, TestFeatureBit(static_cast<DWORD>(id - kSetting_wdmSpecial1Func0)));
      continue;
    }
    if (InRange(id, kSetting_wdmLock000Info, kSetting_wdmLock015Info)) {
      if (id == kSetting_wdmLock000Info) SendModuleCommand(context, kLockCaptureCommand);
      continue;
    }
    if (IsJobActionItem(id) && item->storageKind == 2 && itemClass != kStorageClassDevice) {
      if (id == kSetting_rdmActionSecurity && readsIni) jobActions = true;
      continue;
    }
    LoadOneItem(printer, context, item, mode, relayBlock, iniPath, readsIni);
  }
  if (jobActions) LoadJobActions(context, iniPath);
  DeviceItemsPassEventParams done = {static_cast<uint32_t>(storageClass), mode, 0};
  BroadcastModuleEvent(context, kModuleEventAfterDeviceItemsLoad, &done);
  if (IsDefaultLocked(context)) LoadLockDefaultData(printer, context);
  // The registry switch of function 2 is read only with build feature 1, which is off.
  if (userFunctions) LoadUserFunctions(context);
  return 1;
}

void LoadItemsOfClass(PrinterContext* context, int itemClass) {
  if (context) LoadDeviceItems(context->printerHandle, context, itemClass, 0, nullptr);
}

namespace {
// One save pass, its per-user INI lines gathered into batch (written by the caller, so that
// passes run together write each section once).
int SavePass(HANDLE printer, PrinterContext* context, int storageClass, DWORD flags, SectionBatch* batch) {
  // Every write is tried; the first failure's error is what the caller is left with.
  bool stored = true;
  DWORD firstError = ERROR_SUCCESS;
  auto note = [&](bool written) {
    if (written || !stored) return;
    stored = false;
    firstError = GetLastError();
  };
  {
    MutexScope lock(context);
    bool all = (flags & kSaveAllItems) != 0;
    flags &= ~kSaveAllItems;
    const WCHAR* iniPath = UserIniPath(context);
    bool unchangedFilter = IsUnchangedFilterOn(context, storageClass, all);
    bool jobActions = false;
    WORD count = context->optionItems->count;
    for (WORD position = 0; position < count; ++position) {
      OptionItem* item = ItemAt(context, position);
      uint64_t id = item->id;
      if ((flags & kSaveCustomFunctions) && !InRange(id, kSetting_wdmCustomFunc0, kSetting_wdmCustomFunc31))
        continue;
      if ((flags & kSaveExtendedDevice) && !IsExtendedDeviceItem(item)) continue;
      if (flags == kStoreModeModules &&
          !OfferToModules(context, item, kModuleEventBeforeDeviceItemSave, flags))
        continue;
      int itemClass = StorageClassOf(item);
      if (storageClass != kStorageClassAll && storageClass != itemClass) continue;
      if (InRange(id, kSetting_rdmFontTableNum, kSetting_rdmOptionFont)) continue;
      // The chapter module stores the chapter count with the list it counts, as one unit.
      if (id == kSetting_wdmChapterNum && storageClass == kStorageClassWork && HasItemFilterModule(context))
        continue;
      int groupRole = item->storageKind == 1 ? LockGroupRole(static_cast<WORD>(id)) : 0;
      if (groupRole == 2) continue;
      if (IsServerOwnedLogItem(context, item)) continue;
      // The head of a lock group stands for its container, so comparing its field compares
      // the whole group.
      if (unchangedFilter && ItemEqualsSaved(context, item, groupRole == 1)) continue;
      if (groupRole == 1) {
        note(SaveLockGroup(printer, context, item) == 1);
        continue;
      }
      if (IsJobActionItem(id) && item->storageKind == 2 && itemClass != kStorageClassDevice) {
        if (id == kSetting_rdmActionSecurity) jobActions = true;
        continue;
      }
      if (item->storageKind == 2)
        note(GatherItemForIni(context, item, iniPath, batch) == 1);
      else
        note(WriteItemToStore(printer, context, item, iniPath) == 1);
    }
    if (jobActions) note(GatherJobActions(context, iniPath, batch) == 1);
    DeviceItemsPassEventParams done = {static_cast<uint32_t>(storageClass), flags, 0};
    BroadcastModuleEvent(context, kModuleEventAfterDeviceItemsSave, &done);
    note(done.writeFailed == 0);
  }
  if (storageClass == kStorageClassWork && flags == 0)
    note(SavePass(printer, context, kStorageClassWork, 2, batch) == 1);
  if (stored) return 1;
  SetLastError(firstError != ERROR_SUCCESS ? firstError : ERROR_WRITE_FAULT);
  return 0;
}

// Writes the gathered lines under the global mutex; the pass's answer, with the first failure's
// error kept.
int WriteGathered(PrinterContext* context, SectionBatch* batch, int passes, DWORD passError) {
  int written = 0;
  {
    MutexScope lock(context);
    written = WriteSectionBatch(batch, UserIniPath(context));
  }
  if (!passes) SetLastError(passError);
  return passes && written ? 1 : 0;
}
}  // namespace

int SaveDeviceItems(HANDLE printer, PrinterContext* context, int storageClass, DWORD flags) {
  if (!context || !context->optionItems || !context->settingsImage) return 1;
  SectionBatch batch = {};
  int saved = SavePass(printer, context, storageClass, flags, &batch);
  return WriteGathered(context, &batch, saved, GetLastError());
}

// The work and document passes (and the work pass's module pass) write the per-user INI's
// sections once between them: the chapter module's own write in between keeps keys of its
// own, which the later section write keeps as it finds them.
int SaveWorkAndDocumentItems(HANDLE printer, PrinterContext* context) {
  if (!context || !context->optionItems || !context->settingsImage) return 1;
  SectionBatch batch = {};
  int work = SavePass(printer, context, kStorageClassWork, 0, &batch);
  DWORD error = GetLastError();
  int document = SavePass(printer, context, kStorageClassDocument, 0, &batch);
  if (work) error = GetLastError();
  return WriteGathered(context, &batch, work && document, error);
}

int SaveWorkItems(PrinterContext* context) {
  return context ? SaveDeviceItems(context->printerHandle, context, kStorageClassWork, kStoreModeModules) : 1;
}

int LoadStoredSettings(HANDLE printer, int selector, PrinterContext* context) {
  if (!context) return 1;
  switch (selector) {
    case kLoadAllStored:
      LoadDeviceItems(printer, context, kStorageClassAll, 0, nullptr);
      break;
    case kLoadWorkAndDocument:
      LoadDeviceItems(printer, context, kStorageClassWork, 0, nullptr);
      LoadDeviceItems(printer, context, kStorageClassDocument, 0, nullptr);
      return 1;
    case kLoadDeviceAndFonts:
      LoadDeviceItems(printer, context, kStorageClassDevice, 0, nullptr);
      break;
    default:
      return 1;
  }
  MutexScope lock(context);
  LoadFontLists(printer, context);
  return 1;
}

int ResetCustomMediaSlots(PrinterContext* context) {
  if (!context) return 1;
  SetMappedValue(context, kSetting_wdmCustomMediaDataNum,
                 GetItemValue(context, kSetting_wdmCustomMediaMaxNum));
  for (const CustomMediaRow* row = GetCustomMediaTable(); row && row->slot; ++row) {
    SetMappedValue(context, row->quotSetting, 1);
    SetItemText(context, FindItemById(context, row->nameSetting), u"");
    SetMappedValue(context, row->charSetSetting, 0);
  }
  return 1;
}
