// The chapter module's hooks: the cover media commands, the item claims of the stored-item
// passes, the default chapter trays the device reports, the revalidation of the entries when
// the settings were replaced, and the once-per-context load of the INI-kept work items.
#include "modules/chapter_module.h"

#include "bus/module_bus.h"
#include "description/desc_queries.h"
#include "device/device_code_lookup.h"
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/library_variant.h"
#include "foundation/paths.h"
#include "persistence/device_store.h"
#include "persistence/lists/user_lists.h"
#include "settings/item_store.h"
#include "settings/services/setting_services.h"
#include "settings/values/value_checks.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"

namespace {
// bit is a position from 0 to 31 in a DWORD mask, not the mask itself; a row with code 0 ends the
// table.
struct TrayBitRow {
  DWORD bit;
  WORD code;
  WORD secondCode;
};

// Tray option codes and the bit that counts them as one tray; trays that feed the same
// paper path share a bit.
constexpr TrayBitRow kTrayBitTable[] = {
    {0, 2, 0},      {1, 3, 0},      {2, 5, 0},      {3, 6, 0},      {25, 7, 0},     {25, 169, 0},
    {27, 4, 0},     {27, 618, 0},   {28, 8, 0},     {25, 800, 0},   {25, 801, 0},   {29, 823, 0},
    {26, 13743, 0}, {4, 439, 0},    {5, 839, 0},    {6, 837, 0},    {3, 865, 0},    {4, 866, 0},
    {16, 13260, 0}, {17, 13261, 0}, {18, 13262, 0}, {19, 13263, 0}, {14, 13738, 0}, {15, 13663, 0},
    {14, 13254, 0}, {15, 13255, 0}, {13, 13364, 0}, {30, 13551, 0}, {31, 13552, 0}, {1, 13624, 0},
    {2, 13625, 0},  {3, 13626, 0},  {4, 13627, 0},  {0, 0, 0},
};
static_assert(sizeof(kTrayBitTable) / sizeof(kTrayBitTable[0]) == 33 + 1);

// The order matches the copy commands: a command's offset from the first one is the index here.
constexpr WORD kCoverMediaTypes[] = {kSetting_rdmCoverMediaType, kSetting_rdmBackCoverMediaType,
                                     kSetting_rdmMPInputMediaType, kSetting_rdmChapterMediaType,
                                     kSetting_rdmReverseCoverMediaType};

constexpr WORD kChapterUseTrays[] = {kSetting_wdmChapterUseTray1, kSetting_wdmChapterUseTray2,
                                     kSetting_wdmChapterUseTray3, kSetting_wdmChapterUseTray4,
                                     kSetting_wdmChapterUseTray5, kSetting_wdmChapterUseTray6,
                                     kSetting_wdmChapterUseTray7, kSetting_wdmChapterUseTray8};

// Tray attribute flags of the three chapter roles, and the bits they set in a role mask.
constexpr DWORD kRoleFlags[3] = {0x20, 0x40, 0x80};
// Index 0 to 2 is role 1 to 3 in these arrays, so flag 0x40 goes with mask bit 8 and the second
// default tray.
constexpr BYTE kRoleMaskBits[3] = {4, 8, 16};
constexpr WORD kDefaultTrays[3] = {kSetting_rdmChapterDefTray1, kSetting_rdmChapterDefTray2,
                                   kSetting_rdmChapterDefTray3};
constexpr int kWorkItemClass = 3;
constexpr uint64_t kModulePassMode = 2;

// Both ends belong to the range, so the ids of the settings asked for must stay together, with no
// others between them.
bool InRange(uint64_t id, WORD first, WORD last) { return id >= first && id <= last; }

// Event 24 loads the list with a file's section; a save has put it into the section already.
void SettingsFileSection(PrinterContext* context, const SettingsFileSectionEventParams* record) {
  if (!FindItemById(context, kSetting_wdmChapterNum)) return;
  uint64_t mask = record->mask;
  bool preset = (mask & kFilePresets) && ChapterCountIsPresetItem(context);
  // Three kinds of pass load the list: a plain load, a load of presets when the chapter count is a
  // preset item, and a load with the language flag. A mask without the load flag, as in a save,
  // does nothing.
  if (mask == kFileLoad || (preset && (mask & kFileLoad)) || ((mask & kFileLanguage) && (mask & kFileLoad)))
    LoadChapterEntries(context, record->path, static_cast<DWORD>(mask));
}
}  // namespace

// ---- Trays ------------------------------------------------------------------------------------

int GetTrayBitIndex(DWORD trayCode) {
  // Codes 4 and 618 both give 27. A code that is not in the table gives 0, which is also the bit
  // of code 2.
  for (const TrayBitRow* row = kTrayBitTable; row->code != 0; ++row)
    if (row->code == trayCode) return static_cast<int>(row->bit);
  return 0;
}

int ChapterTraySourceCode(PrinterContext* context, LONG trayValue, DWORD* code) {
  // Without a paper source of the model's there are no tray numbers to name.
  OptionItem* source = FindItemById(context, kSetting_dmDefaultSource);
  // code is written only on success and may be null, for callers that just ask whether the value
  // names a tray.
  if (!source || trayValue <= 0 || !DescFindItemNode(kSetting_dmDefaultSource, context) ||
      !IsValueInItemList(context, source, trayValue))
    return 0;
  if (code) *code = static_cast<DWORD>(MapValueOut(context, source, trayValue));
  return 1;
}

int GetChapterTrayBit(PrinterContext* context, LONG trayValue) {
  OptionItem* item = FindItemById(context, kSetting_wdmChapterTray);
  // A chapter tray chosen from a list of its own maps to a tray code through that list.
  if (item && IsValueInItemList(context, item, trayValue))
    return GetTrayBitIndex(static_cast<DWORD>(MapValueOut(context, item, trayValue)));
  // A number is the paper source's stored value of the tray; 0 feeds the chapter from the tray
  // the document is fed from, so it counts as that tray.
  LONG tray = trayValue;
  if (tray == 0 && FindItemById(context, kSetting_dmDefaultSource))
    tray = static_cast<LONG>(GetItemValue(context, kSetting_dmDefaultSource));
  DWORD code = 0;
  if (ChapterTraySourceCode(context, tray, &code)) return GetTrayBitIndex(code);
  // The number itself is taken as a tray code. This is the value passed in, not the document's
  // tray that stood in for 0.
  return GetTrayBitIndex(static_cast<DWORD>(trayValue));
}

int TestTrayRoleFlag(DWORD trayFlags, DWORD role) {
  // Role 0 asks for a flag of whichever role: flags 0x40 answer 1 for roles 0 and 2, and 0 for
  // roles 1 and 3.
  if (role == 0) return (trayFlags & (kRoleFlags[0] | kRoleFlags[1] | kRoleFlags[2])) ? 1 : 0;
  if (role > 3) return 0;
  return (trayFlags & kRoleFlags[role - 1]) ? 1 : 0;
}

void SetDefaultChapterTray(DWORD trayFlags, LONG trayValue, BYTE* roleMask, PrinterContext* context) {
  // Stops at the first role whose flag is set: flags 0x60 set the default tray of role 1 only. The
  // mask is only added to, so bits from earlier calls stay.
  for (int role = 0; role < 3; ++role) {
    if (!(trayFlags & kRoleFlags[role])) continue;
    SetItemValue(context, kDefaultTrays[role], trayValue);
    if (roleMask) *roleMask = static_cast<BYTE>(*roleMask | kRoleMaskBits[role]);
    return;
  }
}

void ResetDefaultChapterTrays(PrinterContext* context) {
  // Some variants keep their default trays; otherwise all three roles get the source value of the
  // fallback code.
  if (GetLibraryVariant()->settingsForm.keepsDefaultChapterTrays) return;
  int source = TraySourceOfCode(kFallbackTrayCode);
  for (WORD id : kDefaultTrays) SetItemValue(context, id, source);
}

void CopyCoverMediaType(PrinterContext* context, WORD settingId) {
  auto value = static_cast<SHORT>(GetItemValue(context, settingId));
  for (WORD id : kCoverMediaTypes)
    if (id != settingId) SetItemValue(context, id, value);
}

// ---- Work items and revalidation ---------------------------------------------------------------

void RevalidateChapterEntries(PrinterContext* context) {
  // Uses the live chapter settings as a workbench: each entry is put into them, the transaction
  // rules run, and what they leave is read back into the entry. The three values that were there
  // are saved first and restored at the end.
  if (!context) return;
  INT_PTR kind = GetItemValue(context, kSetting_wdmChapterKind);
  INT_PTR tray = GetItemValue(context, kSetting_wdmChapterTray);
  INT_PTR print = GetItemValue(context, kSetting_wdmChapterPrint);
  bool keepsKind = GetLibraryVariant()->settingsForm.leavesChapterKindToDialog;
  auto max = static_cast<WORD>(GetItemValue(context, kSetting_wdmChapterMax));
  auto count = static_cast<WORD>(GetItemValue(context, kSetting_wdmChapterNum));
  // The smaller number bounds the loop, so a count above the maximum does not lead past the list.
  int entries = max < count ? max : count;
  for (int i = 0; i < entries; ++i) {
    ChapterEntry* entry = GetChapterEntry(context, i);
    if (!entry) break;
    // Goes in before the first rules run, so that they find this entry's tray and not the one left
    // by the entry before.
    SetItemValue(context, kSetting_wdmChapterTray, entry->tray);
    if (!keepsKind) {
      SetItemValue(context, kSetting_wdmChapterKind, entry->kind);
      SetItemValue(context, kSetting_wdmChapterPrint, entry->print);
      ApplyTransactRulesById(context, kSetting_wdmChapterKind);
      entry->kind = static_cast<BYTE>(GetItemValue(context, kSetting_wdmChapterKind));
    }
    ApplyTransactRulesById(context, kSetting_wdmChapterTray);
    auto newTray = static_cast<SHORT>(GetItemValue(context, kSetting_wdmChapterTray));
    // When the rules replace a tray, the first use-tray setting that holds the old one follows.
    // entry->tray changes only after that search, which needs the old value. The comparison is in
    // WORD because the entry keeps the tray as a SHORT.
    if (newTray != entry->tray) {
      for (WORD id : kChapterUseTrays) {
        if (static_cast<WORD>(GetItemValue(context, id)) != static_cast<WORD>(entry->tray)) continue;
        SetItemValue(context, id, static_cast<WORD>(newTray));
        break;
      }
      entry->tray = newTray;
    }
    // With the kind left alone, print was not set above and must go in before its own rules run.
    if (keepsKind) SetItemValue(context, kSetting_wdmChapterPrint, entry->print);
    ApplyTransactRulesById(context, kSetting_wdmChapterPrint);
    entry->print = static_cast<BYTE>(GetItemValue(context, kSetting_wdmChapterPrint));
  }
  SetItemValue(context, kSetting_wdmChapterKind, kind);
  SetItemValue(context, kSetting_wdmChapterTray, tray);
  SetItemValue(context, kSetting_wdmChapterPrint, print);
}

// Answers 1 when the items were loaded before, otherwise the result of the load; without a context
// or work area it is 0.
DWORD LoadWorkItemsOnce(PrinterContext* context) {
  if (!context || !context->workArea) return 0;
  if (context->workArea->contextStateFlags & kStateWorkItemsLoaded) return 1;
  // The class-3 work items of the store's module pass (the items the modules claim).
  auto result = static_cast<DWORD>(
      LoadDeviceItems(context->printerHandle, context, kWorkItemClass, kStoreModeModules, nullptr));
  LoadChapterLimits(context);
  RefreshModules(context);
  // Set last and whatever the result, so while the flag stands a load that failed is not tried
  // again.
  context->workArea->contextStateFlags |= kStateWorkItemsLoaded;
  return result;
}

void RefreshChapterWorkItems(PrinterContext* context) {
  if (GetItemValue(context, kSetting_rdmFuncSelectChapter) != 0) EnsureWorkItemsLoaded(context);
}

// The sense is inverted: 0 for the design tray settings and their count, 1 for other items and for
// null.
int IsNonDesignTrayItem(PrinterContext*, const OptionItem* item) {
  return item && InRange(item->id, kSetting_wdmDesignUseTray1, kSetting_wdmDesignTrayNum) ? 0 : 1;
}

int IsChapterStoredItem(PrinterContext*, const OptionItem* item) {
  return item && InRange(item->id, kSetting_wdmChapterNum, kSetting_wdmChapterUseTray8) ? 1 : 0;
}

// ---- Hooks --------------------------------------------------------------------------------------

int ChapterModuleCommand(PrinterContext* context, WORD command, void*) {
  // The range check bounds the index below, so the commands must not outnumber the entries of
  // kCoverMediaTypes.
  if (command < kModuleCommandCopyCoverMediaFirst || command > kModuleCommandCopyCoverMediaLast) return 0;
  CopyCoverMediaType(context, kCoverMediaTypes[command - kModuleCommandCopyCoverMediaFirst]);
  return 1;
}

// The answer is not simply whether work was done: the events after a store pass and after a
// settings-file section answer 0 even when the list was loaded or saved.
int ChapterModuleEvent(PrinterContext* context, DWORD event, void* params, void*) {
  switch (event) {
    case kModuleEventBeforeDeviceItemSave:
    case kModuleEventBeforeDeviceItemLoad: {
      auto* record = static_cast<DeviceItemEventParams*>(params);
      // Items outside the chapter's stored range are marked to be skipped; those inside it pass
      // unmarked.
      if (!record || IsChapterStoredItem(context, record->item)) return 0;
      record->skip = 1;
      return 1;
    }
    case kModuleEventBeforeItemSerialize: {
      auto* record = static_cast<SerializeItemEventParams*>(params);
      // The other way round from the case above: the design tray settings are the ones skipped.
      if (!record || IsNonDesignTrayItem(context, record->item)) return 0;
      record->skip = 1;
      return 1;
    }
    case kModuleEventTrayHasRole: {
      auto* record = static_cast<TrayRoleEventParams*>(params);
      // The role is checked before the cast to DWORD, so that narrowing cannot turn a larger
      // number into a valid role.
      if (record)
        record->answer = record->role > 3
                             ? 0
                             : static_cast<uint64_t>(TestTrayRoleFlag(static_cast<DWORD>(record->trayFlags),
                                                                      static_cast<DWORD>(record->role)));
      return 1;
    }
    case kModuleEventDefaultChapterTray: {
      auto* record = static_cast<ChapterTrayEventParams*>(params);
      if (record)
        SetDefaultChapterTray(static_cast<DWORD>(record->trayFlags), static_cast<LONG>(record->trayValue),
                              record->roleMask, context);
      return 1;
    }
    case kModuleEventResetChapterTrays:
      ResetDefaultChapterTrays(context);
      return 1;
    case kModuleEventSettingsReplaced:
      RevalidateChapterEntries(context);
      return 1;
    case kModuleEventEnsureWorkItems: {
      auto* record = static_cast<EnsureWorkItemsEventParams*>(params);
      DWORD loaded = LoadWorkItemsOnce(context);
      if (record) record->value = loaded;
      return 1;
    }
    case kModuleEventAfterMerge:
      RefreshChapterWorkItems(context);
      return 1;
    case kModuleEventAfterDeviceItemsLoad:
    case kModuleEventAfterDeviceItemsSave: {
      auto* record = static_cast<DeviceItemsPassEventParams*>(params);
      // Only the work-item class in the module pass touches the chapter list; other passes of the
      // store leave it alone.
      if (!record || record->storageClass != kWorkItemClass || record->mode != kModulePassMode) return 0;
      // The null path stands where the settings-file case passes a file's path. The return is 0
      // either way, so a failed save is told through writeFailed.
      if (event == kModuleEventAfterDeviceItemsLoad)
        LoadChapterEntries(context, nullptr, 0);
      else if (!SaveChapterEntries(context, nullptr))
        record->writeFailed = 1;
      return 0;
    }
    case kModuleEventAfterSettingsFileSection: {
      auto* record = static_cast<SettingsFileSectionEventParams*>(params);
      if (record) SettingsFileSection(context, record);
      return 0;
    }
    default:
      return 0;
  }
}
