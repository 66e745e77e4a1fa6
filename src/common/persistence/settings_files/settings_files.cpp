// The load and save of a settings file: the section the file is read from or written to, both
// walks under the global mutex, and what a full load or save does around them.
#include <atomic>
#include <cstring>

#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/languages.h"
#include "foundation/library_variant.h"
#include "foundation/locks.h"
#include "foundation/paths.h"
#include "foundation/wide_text.h"
#include "persistence/device_store.h"
#include "persistence/lists/chapter_list.h"
#include "persistence/settings_file.h"
#include "persistence/settings_files/settings_file_steps.h"
#include "persistence/settings_files/settings_item_io.h"
#include "persistence/settings_files/settings_walk.h"
#include "settings/defaults/devmode_defaults.h"
#include "settings/item_store.h"
#include "settings/paper/free_size_cache.h"
#include "settings/services/setting_services.h"
#include "settings/settings_image.h"
#include "settings/values/value_checks.h"
#include "tables/setting_ids.h"

namespace {
std::atomic<SettingsFileLoadObserver> gObserver{nullptr};

constexpr DWORD kFullLoadMergeFlags = 0x10000008;
constexpr DWORD kSpecialCount = kSetting_wdmSpecial16 - kSetting_wdmSpecial1 + 1;
// dmFields bits of the colour-matching method and intent, and of the media type.
constexpr DWORD kFieldIcmMethod = 0x800000;
constexpr DWORD kFieldIcmIntent = 0x1000000;
constexpr DWORD kFieldMediaType = 0x2000000;

bool IsFullLoad(DWORD mask) {
  return mask == 0 || mask == kRstLoad || mask == kRstFullMarker || mask == (kRstFullMarker | kRstLoad);
}
bool IsFullSave(DWORD mask) {
  return mask == 0 || mask == kRstSave || mask == kRstFullMarker || mask == (kRstFullMarker | kRstSave);
}

// The global mutex for one call.
class MutexHold {
 public:
  explicit MutexHold(PrinterContext* context) : context_(context) { WaitGlobalMutex(context); }
  ~MutexHold() { ReleaseGlobalMutex(context_); }
  MutexHold(const MutexHold&) = delete;
  MutexHold& operator=(const MutexHold&) = delete;

 private:
  PrinterContext* context_;
};

// Another section takes the printer name's place in the work area for the walks; the name is
// kept in the section buffer and put back when the swap ends, on every path.
class PrinterSectionSwap {
 public:
  explicit PrinterSectionSwap(PrinterContext* context) : area_(context->workArea) {
    PrinterNameWithServer(context);  // the name is cached before it is set aside
  }
  ~PrinterSectionSwap() { Restore(); }
  PrinterSectionSwap(const PrinterSectionSwap&) = delete;
  PrinterSectionSwap& operator=(const PrinterSectionSwap&) = delete;

  bool Replace(const WCHAR* section) {
    Restore();
    if (!section || !section[0] || WideLength(section) >= kPrinterNameChars) return false;
    WideCopy(area_->sectionBuffer, kSectionBufferChars, area_->printerName);
    WideCopy(area_->printerName, kPrinterNameChars, section);
    active_ = true;
    return true;
  }
  void Restore() {
    if (!active_) return;
    WideCopy(area_->printerName, kPrinterNameChars, area_->sectionBuffer);
    active_ = false;
  }

 private:
  ContextWorkArea* area_;
  bool active_ = false;
};

// The driver-name section of a full load when the file holds it ("RstVersion" present).
bool FileHasDriverSection(const WCHAR* path, PrinterContext* context) {
  const WCHAR* driver = DriverName(context);
  if (!driver || !driver[0] || !IsDriveLetterPath(path)) return false;
  WCHAR value[16];
  IniGetString(driver, u"RstVersion", u"*", value, 16, path);
  return !WideEqual(value, u"*");
}

// wdmSpecial1..16 and rdmOSKind kept across a full load as their field bytes.
struct KeptSettings {
  BYTE special[kSpecialCount][8];
  INT_PTR osKind;
};

void KeepSpecials(PrinterContext* context, KeptSettings* kept) {
  for (DWORD i = 0; i < kSpecialCount; ++i) {
    OptionItem* item = FindItemById(context, static_cast<WORD>(kSetting_wdmSpecial1 + i));
    const BYTE* field = item ? ItemValueAddress(context, item) : nullptr;
    DWORD size = item ? DescriptorSize(item->descriptor) : 0;
    if (field && size <= sizeof(kept->special[i])) std::memcpy(kept->special[i], field, size);
  }
  kept->osKind = GetItemValue(context, kSetting_rdmOSKind);
}

void PutSpecialsBack(PrinterContext* context, const KeptSettings* kept) {
  for (DWORD i = 0; i < kSpecialCount; ++i) {
    OptionItem* item = FindItemById(context, static_cast<WORD>(kSetting_wdmSpecial1 + i));
    BYTE* field = item ? ItemValueAddress(context, item) : nullptr;
    DWORD size = item ? DescriptorSize(item->descriptor) : 0;
    if (field && size <= sizeof(kept->special[i])) std::memcpy(field, kept->special[i], size);
  }
}

// The OS kind of a full load is decided on the current rdmOSKind: the file's "RstOSKind" is
// read for the record, but the settings are adjusted for the system they are used on.
void AdjustForOsKind(PrinterContext* context, const WCHAR* path, INT_PTR osKind) {
  ReadRstOSKind(path, context);
  DWORD fields = static_cast<DWORD>(GetItemValue(context, kSetting_dmFields));
  if (osKind == 0 || osKind == 1) {
    SetItemValue(context, kSetting_dmICMMethod, 1);
    SetItemValue(context, kSetting_dmICMIntent, 1);
    fields &= ~(kFieldIcmMethod | kFieldIcmIntent);
    SetItemValue(context, kSetting_rdmColorMatching, 0);
    SetItemValue(context, kSetting_rdmICMType, GetDefaultValue(context, kSetting_rdmICMType));
    SetItemValue(context, kSetting_rdmICMIntent, GetDefaultValue(context, kSetting_rdmICMIntent));
  }
  if (osKind == 0 || osKind == 3)
    fields |= kFieldMediaType;
  else
    fields &= ~kFieldMediaType;
  SetItemValue(context, kSetting_dmFields, static_cast<LONG>(fields));
  SetItemValue(context, kSetting_rdmOSKind, osKind);
}

// The custom sizes chosen as output and source paper go into their slots.
void StoreChosenFreeSizes(PrinterContext* context) {
  int output = GetOutputFreeSizeSlot(context);
  if (output >= 0) {
    StoreFreeSize(context, output);
    SaveFreeSize(context, output);
  }
  int source = GetSourceFreeSizeSlot(context);
  if (source >= 0) {
    StoreSrcFreeSize(context, source);
    ApplyFreeSize(context, source);
    SaveFreeSize(context, source);
  }
}

// An active stamp is saved as a stamp; one at or beyond the count is appended.
void StoreActiveStamp(PrinterContext* context) {
  LONG stamp = GetActiveWatermarkId(context);
  if (stamp < 0) return;
  LONG count = GetStampCount(context);
  if (stamp >= count) {
    SetMappedValue(context, kSetting_rdmWmID, count);
    stamp = count;
  }
  SaveStamp(context, static_cast<int>(stamp));
}

// The merge that makes the loaded settings the context's, the two mode settings cleared
// around it where the form asks.
void MergeLoadedSettings(PrinterContext* context) {
  SetItemValue(context, kSetting_rdmPresetNo, 255);
  ApplyLocaleDefaults(context);
  const SettingsForm& form = GetLibraryVariant()->settingsForm;
  if (form.fullLoadCredentialStep) form.fullLoadCredentialStep(context);
  bool uiMode = GetItemValue(context, kSetting_rdmUIModeChange) == 1;
  bool adjust = !form.keepsAdjustModeOverLoad && GetItemValue(context, kSetting_rdmAdjustMode) == 1;
  if (uiMode) SetItemValue(context, kSetting_rdmUIModeChange, 0);
  if (adjust) SetItemValue(context, kSetting_rdmAdjustMode, 0);
  MergeDevmode(context, nullptr, kFullLoadMergeFlags);
  if (uiMode) SetItemValue(context, kSetting_rdmUIModeChange, 1);
  if (adjust) SetItemValue(context, kSetting_rdmAdjustMode, 1);
  RefreshModules(context);
}

// The settings that a full or preset save carries besides the items: the chosen custom sizes,
// the active stamp and the user quality set, the work items, and the DEVMODE brought in line.
void LoadListedSettings(PrinterContext* context) {
  int source = GetSourceFreeSizeSlot(context);
  if (source >= 0) LoadSrcFreeSize(context, source);
  int output = GetOutputFreeSizeSlot(context);
  if (output >= 0) LoadFreeSize(context, output);
  LONG stamp = GetActiveWatermarkId(context);
  if (stamp >= 0) SelectStamp(context, static_cast<int>(stamp));
  LONG quality = GetUserMacroIndex(context);
  if (quality >= 0) LoadQualityEntry(context, static_cast<int>(quality));
  EnsureWorkItemsLoaded(context);
  SyncDevmodeFromSettings(context->settingsImage, context, 2);
}

// Both walks of a save into one section write: the item walk's lines, then the device walk's.
int SaveBothWalks(HANDLE printer, const WCHAR* path, DWORD mask, PrinterContext* context) {
  SectionOutput output = {};
  // The chapter list goes into the same section as its count, so the file is written once.
  bool chapters = ChapterListGoesWithFile(context, mask) != 0;
  if (chapters) EndChapterListAtEmptyEntry(context);
  int items = WalkSettingsItems(printer, path, mask, context, &output);
  int devices = items ? WalkDeviceItems(path, mask, context, kSetting_rdmServerLogCode,
                                        kSetting_rdmLockDstResolutionBoth, &output)
                      : 0;
  if (devices && chapters) devices = AppendChapterFileKeys(context, &output.buffer, &output.fill);
  int written = 0;
  WCHAR section[kPrinterNameChars];
  if (items && devices && ChooseSettingsSection(context, mask, section)) {
    if (mask == kRstSave) SaveDeviceItemsList(path, kDeviceListInDataFolder | kDeviceListWrite, context);
    written = WriteSectionOutput(path, section, &output, 0);
    AnnounceSettingsSection(context, mask, path);
  }
  FreeIniOutputBuffer(&output.buffer);
  return written;
}

bool HasContextPlace(PrinterContext* context) {
  return context && context->workArea && context->optionItems && context->settingsImage;
}
}  // namespace

int LoadSettingsFile(HANDLE printer, const WCHAR* path, DWORD mask, PrinterContext* context) {
  SettingsFileLoadObserver observer = gObserver.load(std::memory_order_relaxed);
  if (observer) observer(printer, path, mask, context);
  if (!HasContextPlace(context)) return 0;
  MutexHold hold(context);
  bool full = IsFullLoad(mask);
  DWORD status = kRstStatusLoaded;
  int result = 0;
  KeptSettings kept;
  {
    // Only the walks run under the swapped name: the list steps below swap names of their own.
    PrinterSectionSwap swap(context);
    if ((full || (mask & kRstDriverSection)) && FileHasDriverSection(path, context))
      swap.Replace(DriverName(context));
    if (full) KeepSpecials(context, &kept);
    DWORD loadMask = mask | kRstLoad;
    int items = WalkSettingsItems(printer, path, loadMask, context, nullptr);
    if (IsDriveLetterPath(path)) AnnounceSettingsSection(context, loadMask, path);
    status = GetSettingsFileStatus(context);
    // Device items are taken only from a file whose items were taken.
    int devices = status == kRstStatusLoaded
                      ? WalkDeviceItems(path, loadMask, context, kSetting_rdmServerLogCode,
                                        kSetting_rdmLockDstResolutionBoth, nullptr)
                      : 0;
    result = items && devices ? 1 : 0;
  }
  if (status == kRstStatusLoaded) NormaliseUserMacroForm(context);
  if (status == kRstStatusHeaderMismatch && (mask & kRstQualityItems)) {
    WCHAR companion[MAX_PATH];
    if (MakeRsqCopyName(companion, path, MAX_PATH, context))
      CopySettingFileConditions(path, companion, kRstQualityItems, context);
    result = 1;
  }
  if (full && status == kRstStatusLoaded) {
    PutSpecialsBack(context, &kept);
    StoreChosenFreeSizes(context);
    StoreActiveStamp(context);
    AdjustForOsKind(context, path, kept.osKind);
    LONG quality = GetUserMacroIndex(context);
    if (quality >= 0) SaveQualityEntry(context, static_cast<int>(quality));
    MergeLoadedSettings(context);
  }
  SetSettingsFileStatus(context, status);
  return result;
}

void ObserveSettingsFileLoads(SettingsFileLoadObserver observer) {
  gObserver.store(observer, std::memory_order_relaxed);
}

int SaveSettingsFile(HANDLE printer, const WCHAR* path, DWORD mask, PrinterContext* context) {
  if (!HasContextPlace(context)) return 0;
  bool languageSection = (mask & kRstLanguageSection) != 0;
  mask &= ~kRstLanguageSection;
  bool full = IsFullSave(mask);
  MutexHold hold(context);
  mask |= kRstSave;
  if (mask & ~(kRstSave | kRstPresetItems | kRstFullMarker)) {
    PrinterSectionSwap swap(context);
    if (languageSection && !swap.Replace(CopyLanguageCode(context))) return 0;
    return SaveBothWalks(printer, path, mask, context);
  }
  // A full or preset save: the listed settings are loaded into a copy that is put back after.
  auto* copy = static_cast<BYTE*>(AllocMem(kSettingsImageBytes));
  if (!copy) return 0;
  std::memcpy(copy, context->settingsImage, kSettingsImageBytes);
  LoadListedSettings(context);
  int result = 0;
  {
    PrinterSectionSwap swap(context);
    bool named = true;
    if (languageSection)
      named = swap.Replace(CopyLanguageCode(context));
    else if (full)
      named = swap.Replace(DriverName(context));
    if (named) result = SaveBothWalks(printer, path, mask, context);
  }
  std::memcpy(context->settingsImage, copy, kSettingsImageBytes);
  FreeMem(copy);
  return result;
}
