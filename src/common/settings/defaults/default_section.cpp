// The stored default settings image: rebuilt from the printer's default section of the
// per-user INI or from "LockDefaultData", revalidated, and written back to both.
#include <cstring>

#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/paths.h"
#include "foundation/wide_text.h"
#include "persistence/settings_file.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/devmode/devmode_versions.h"
#include "settings/item_store.h"
#include "settings/locks/locked_values.h"
#include "settings/settings_image.h"
#include "settings/values/value_checks.h"
#include "tables/setting_ids.h"
#include "winsub/profile.h"

namespace {
constexpr WCHAR kDefaultSectionSuffix[] = u".DefaultSection";
constexpr DWORD kLastPrivateSetting = kSetting_rdmIniFileName - 1;

// The two names a section walk swaps: the printer name kept aside and the section's name.
struct SectionNames {
  WCHAR keptPrinter[kPrinterNameChars];
  WCHAR section[kPrinterNameChars];
};

// The section name: the printer name and the suffix. A name that does not fit is refused,
// never cut: a cut name could be another printer's section.
bool NameDefaultSection(PrinterContext* context, SectionNames* names) {
  const WCHAR* printer = PrinterNameWithServer(context);
  return printer && WideCopy(names->section, kPrinterNameChars, printer) &&
         WideAppend(names->section, kPrinterNameChars, kDefaultSectionSuffix);
}

// Present when its rdmMachineID key reads non-empty (into the work area's section buffer).
bool IsDefaultSectionPresent(PrinterContext* context, const SectionNames* names, const WCHAR* path) {
  const WCHAR* key = GetItemName(context, kSetting_rdmMachineID);
  WCHAR* value = context->workArea->sectionBuffer;
  value[0] = 0;
  if (!key) return false;
  GetPrivateProfileStringW(names->section, key, u"", value, kSectionBufferChars, path);
  return value[0] != 0;
}

// The item walk runs over the section the printer name names, so the section's name takes the
// printer name's place for the walk. Then the two item ranges. 1 when every step succeeded.
int WalkDefaultSection(PrinterContext* context, SectionNames* names, const WCHAR* path, DWORD mask,
                       DWORD rangeFlags) {
  ContextWorkArea* area = context->workArea;
  WideCopy(names->keptPrinter, kPrinterNameChars, area->printerName);
  WideCopy(area->printerName, kPrinterNameChars, names->section);
  int walked = SerializeItems(context->printerHandle, path, mask, context);
  WideCopy(area->printerName, kPrinterNameChars, names->keptPrinter);
  WCHAR* keys = area->sectionBuffer;
  int devices = WriteItemRange(path, rangeFlags, context, names->section, keys, kSetting_rdmServerLogCode,
                               kSetting_rdmLockDstResolutionBoth);
  int extras = WriteItemRange(path, rangeFlags, context, names->section, keys, kSetting_wdmPrintPostTray1Name,
                              kSetting_wdmMedia16NameCharSet);
  return walked && devices && extras ? 1 : 0;
}

bool HasSectionPlace(PrinterContext* context) {
  return context && context->workArea && context->optionItems && context->settingsImage;
}

int LoadDefaultSectionWith(PrinterContext* context, SectionNames* names) {
  if (!NameDefaultSection(context, names)) return 0;
  const WCHAR* path = UserIniPath(context);
  if (!path || !IsDefaultSectionPresent(context, names, path)) return 0;
  // What the walks read is taken as far as it goes; the section counts as loaded.
  WalkDefaultSection(context, names, path, kSettingsFileLoad, kItemRangeSkipLogCode | kItemRangeRead);
  return 1;
}

int SaveDefaultSectionWith(PrinterContext* context, SectionNames* names) {
  if (!NameDefaultSection(context, names)) return 0;
  const WCHAR* path = UserIniPath(context);
  if (!path) return 0;
  return WalkDefaultSection(context, names, path, kSettingsFileSave, kItemRangeSkipLogCode | kItemRangeWrite);
}

// A held default image is used when it is one of this model; one never filled is all zeros.
bool HoldsDefaultImage(const BYTE* image) { return image && IsDevmodeSameModelAndSize(image); }

// The default image the work area holds, else a new one. False when a new one cannot be made.
bool EnsureDefaultImage(PrinterContext* context) {
  BYTE* held = context->workArea->defaultImage;
  if (HoldsDefaultImage(held)) return true;
  BYTE* built = BuildDefaultDevmode(context, context->workArea->contextKind);
  if (!built) return false;
  std::memcpy(held, built, kSettingsImageBytes);
  FreeMem(built);
  return true;
}

// The default image holds no list of the current image: the pointer slots stay empty.
void ClearFontTableSlots(BYTE* image) {
  for (WORD id :
       {kSetting_rdmFontTable, kSetting_rdmDeviceFont, kSetting_rdmOptionFont, kSetting_rdmInstOptionFont})
    *GetFontTableSlot(image, id) = nullptr;
}
}  // namespace

void RevalidateRange(PrinterContext* context, DWORD first, DWORD last) {
  for (DWORD id = first; id <= last && id <= 0xFFFF; ++id) {
    OptionItem* item = FindItemById(context, static_cast<WORD>(id));
    if (!item) continue;
    SetValidatedValue(static_cast<WORD>(id), static_cast<DWORD>(ReadItemValue(context, item)), context);
  }
}

int LoadDefaultSection(PrinterContext* context) {
  if (!HasSectionPlace(context)) return 0;
  auto* names = static_cast<SectionNames*>(AllocMem(sizeof(SectionNames)));
  if (!names) return 0;
  int loaded = LoadDefaultSectionWith(context, names);
  FreeMem(names);
  return loaded;
}

int SaveDefaultSection(PrinterContext* context) {
  if (!HasSectionPlace(context)) return 0;
  auto* names = static_cast<SectionNames*>(AllocMem(sizeof(SectionNames)));
  if (!names) return 0;
  int saved = SaveDefaultSectionWith(context, names);
  FreeMem(names);
  return saved;
}

int ResetToDefaults(PrinterContext* context) {
  if (!HasSectionPlace(context) || !context->workArea->defaultImage) return 0;
  // Everything the reset allocates itself comes first, so that a failure changes nothing.
  struct Scratch {
    BYTE current[kSettingsImageBytes];
    SectionNames names;
  };
  auto* scratch = static_cast<Scratch*>(AllocMem(sizeof(Scratch)));
  if (!scratch) return 0;
  BYTE* current = context->settingsImage;
  BYTE* defaults = context->workArea->defaultImage;
  std::memcpy(scratch->current, current, kSettingsImageBytes);
  if (!LoadDefaultSectionWith(context, &scratch->names)) {
    LoadLockDefaultData(context->printerHandle, context);
    if (!EnsureDefaultImage(context)) {
      std::memcpy(current, scratch->current, kSettingsImageBytes);
      FreeMem(scratch);
      return 0;
    }
    std::memcpy(current, defaults, kSettingsImageBytes);
    FixPrivateBlockOffsets(current);
    RevalidateRange(context, kSetting_rdmMachineID, kLastPrivateSetting);
    RevalidateRange(context, kSetting_rdmServerLogCode, kSetting_rdmLockDstResolutionBoth);
    RevalidateRange(context, kSetting_wdmPrintPostTray1Name, kSetting_wdmMedia16NameCharSet);
  }
  std::memcpy(defaults, current, kSettingsImageBytes);
  ClearFontTableSlots(defaults);
  SaveLockDefaultData(context->printerHandle, context);
  SaveDefaultSectionWith(context, &scratch->names);
  std::memcpy(current, scratch->current, kSettingsImageBytes);
  FreeMem(scratch);
  return 1;
}
