// The device items of a settings file: the authentication and lock items a settings file
// carries into the printer's data, and the device-item list ("QV71N855.txt") and item ranges
// written into one section and read back.
#include <cstring>

#include "device/bidi_state.h"
#include "foundation/context_records.h"
#include "foundation/paths.h"
#include "persistence/device_store.h"
#include "persistence/settings_file.h"
#include "persistence/settings_files/settings_item_io.h"
#include "persistence/settings_files/settings_walk.h"
#include "settings/item_store.h"
#include "settings/locks/setting_locks.h"
#include "tables/setting_ids.h"

namespace {
constexpr WCHAR kDeviceListFile[] = u"QV71N855.txt";
constexpr WCHAR kDeviceListSection[] = u"KOLTPrnSection";

bool InRange(DWORD id, DWORD first, DWORD last) { return id >= first && id <= last; }

const WCHAR* SettingNameOf(const OptionItem* item) { return item->side ? item->side->settingName : nullptr; }

// The item read or appended under its setting name; the value name put back after.
class ItemUnderName {
 public:
  explicit ItemUnderName(OptionItem* item) : item_(item), valueName_(item->valueName) {
    item->valueName = SettingNameOf(item);
  }
  ~ItemUnderName() { item_->valueName = valueName_; }
  ItemUnderName(const ItemUnderName&) = delete;
  ItemUnderName& operator=(const ItemUnderName&) = delete;

 private:
  OptionItem* item_;
  const WCHAR* valueName_;
};

// The value a file holds for an item that stands for something else: the font-list items as
// 0 (their lists live in printer data) and the lock word as "any lock set". Null otherwise.
const WCHAR* StandInValue(PrinterContext* context, DWORD id) {
  if (InRange(id, kSetting_rdmFontTableNum, kSetting_rdmOptionFont)) return u"0";
  if (id == kSetting_rdmLockInfoLockInfo) return IsAnySettingLocked(context) ? u"1" : u"0";
  return nullptr;
}

int AppendDeviceItem(PrinterContext* context, OptionItem* item, SectionOutput* output) {
  const WCHAR* name = SettingNameOf(item);
  if (!name || !name[0]) return 1;
  if (const WCHAR* standIn = StandInValue(context, static_cast<DWORD>(item->id)))
    return AppendIniKey(&output->fill, name, standIn, &output->buffer);
  ItemUnderName under(item);
  return AppendItemKey(context, item, &output->buffer, &output->fill);
}

// Appends (write) or reads the items first..last; the font-list items keep their values in
// memory on a read, as their lists do.
int WalkRange(PrinterContext* context, DWORD flags, DWORD first, DWORD last, SectionOutput* output,
              const CHAR* sectionImage, DWORD* position) {
  int result = 1;
  for (DWORD id = first; id <= last && id <= 0xFFFF; ++id) {
    if ((flags & kDeviceListInDataFolder) && InRange(id, kSetting_rdmServerLogCode, kSetting_rdmLogCode))
      continue;
    OptionItem* item = FindItemById(context, static_cast<WORD>(id));
    if (!item || !SettingNameOf(item) || !SettingNameOf(item)[0]) continue;
    if (flags & kDeviceListWrite) {
      if (!AppendDeviceItem(context, item, output)) result = 0;
      continue;
    }
    if (InRange(id, kSetting_rdmFontTableNum, kSetting_rdmOptionFont)) continue;
    ItemUnderName under(item);
    ItemKeyRead read = ReadItemKey(context, item, sectionImage, position);
    if (read == kItemKeyMissing || read == kItemKeyBad) result = 0;
  }
  return result;
}

struct Range {
  DWORD first;
  DWORD last;
};

// Writes the ranges as one merged section write, or reads them from one image of the file.
int DoRanges(const WCHAR* path, DWORD flags, PrinterContext* context, const WCHAR* section,
             const Range* ranges, int count) {
  if (!context || !context->optionItems || !IsDriveLetterPath(path) || !section) return 0;
  int result = 1;
  if (flags & kDeviceListWrite) {
    SectionOutput output = {};
    for (int i = 0; i < count; ++i)
      if (!WalkRange(context, flags, ranges[i].first, ranges[i].last, &output, nullptr, nullptr)) result = 0;
    // A range that could not be built whole is not written: the file keeps what it held.
    if (result) result = WriteSectionOutput(path, section, &output, 1);
    FreeIniOutputBuffer(&output.buffer);
    return result;
  }
  CHAR* image = IniImageFromPath(path);
  if (!image) return 0;
  const CHAR* sectionImage = SeekIniSection(section, image);
  DWORD position = 0;
  for (int i = 0; i < count; ++i)
    if (!WalkRange(context, flags, ranges[i].first, ranges[i].last, nullptr, sectionImage, &position))
      result = 0;
  FreeIniImage(image);
  return result;
}

bool HandlesDeviceItem(DWORD id, DWORD mask) {
  if (id == kSetting_rdmPrnFuncAuthenticationMode || id == kSetting_rdmPrnFuncAuthenticationSecureMode)
    return true;
  bool locks = (mask & kRstLanguageItems) || mask == kRstSave;
  return locks && (id == kSetting_rdmLockInfoLockInfo ||
                   InRange(id, kSetting_rdmLock000InfoBitDefault, kSetting_rdmLockDstResolutionBoth));
}
}  // namespace

int WalkDeviceItems(const WCHAR* path, DWORD mask, PrinterContext* context, DWORD first, DWORD last,
                    SectionOutput* output) {
  if (!context || !context->optionItems || !IsDriveLetterPath(path)) return 0;
  if (mask != kRstLoad && mask != kRstSave) return 1;
  WCHAR section[kPrinterNameChars];
  if (!ChooseSettingsSection(context, mask, section)) return 0;
  CHAR* image = nullptr;
  const CHAR* sectionImage = nullptr;
  if (mask == kRstLoad) {
    image = IniImageFromPath(path);
    if (!image) return 0;
    sectionImage = SeekIniSection(section, image);
  }
  bool writable = mask == kRstLoad ? CanWritePrinterData(context) != 0 : true;
  int result = 1;
  DWORD position = 0;
  for (DWORD id = first; id <= last && id <= 0xFFFF; ++id) {
    if (!HandlesDeviceItem(id, mask)) continue;
    bool authentication =
        id == kSetting_rdmPrnFuncAuthenticationMode || id == kSetting_rdmPrnFuncAuthenticationSecureMode;
    if (mask == kRstLoad && authentication && !writable) continue;
    OptionItem* item = FindItemById(context, static_cast<WORD>(id));
    if (!item || !SettingNameOf(item) || !SettingNameOf(item)[0]) continue;
    if (mask == kRstSave) {
      if (!AppendDeviceItem(context, item, output)) result = 0;
      continue;
    }
    ItemKeyRead read;
    {
      ItemUnderName under(item);
      read = ReadItemKey(context, item, sectionImage, &position);
    }
    // A key the file lacks or cannot hold fails the list; after a failure nothing more is written.
    if (read == kItemKeyMissing || read == kItemKeyBad ||
        (result && !WriteItemToPrinterData(context->printerHandle, context, item)))
      result = 0;
  }
  FreeIniImage(image);
  return result;
}

int SerializeDeviceItems(const WCHAR* path, DWORD mask, PrinterContext* context, DWORD first, DWORD last) {
  if (!context || !IsDriveLetterPath(path)) return 0;
  if (mask != kRstSave) return WalkDeviceItems(path, mask, context, first, last, nullptr);
  // On its own, a save merges its keys into the section, keeping the items written before.
  SectionOutput output = {};
  int result = WalkDeviceItems(path, mask, context, first, last, &output);
  WCHAR section[kPrinterNameChars];
  if (result && ChooseSettingsSection(context, mask, section))
    result = WriteSectionOutput(path, section, &output, 1);
  FreeIniOutputBuffer(&output.buffer);
  return result;
}

int WriteItemRange(const WCHAR* path, DWORD flags, PrinterContext* context, const WCHAR* section, WCHAR*,
                   DWORD first, DWORD last) {
  Range range = {first, last};
  return DoRanges(path, flags, context, section, &range, 1);
}

int WriteDeviceItemSections(const WCHAR* path, DWORD flags, PrinterContext* context, const WCHAR* section) {
  const Range ranges[] = {{kSetting_rdmServerLogCode, kSetting_rdmLockDstResolutionBoth},
                          {kSetting_wdmPrintPostTray1Name, kSetting_wdmMedia16NameCharSet}};
  return DoRanges(path, flags, context, section, ranges, 2);
}

int SaveDeviceItemsList(const WCHAR* path, DWORD flags, PrinterContext* context) {
  if (!context) return 0;
  WCHAR listPath[MAX_PATH];
  if (flags & kDeviceListInDataFolder) {
    if (!PathInDataFolder(listPath, MAX_PATH, kDeviceListFile, context) || !listPath[0]) return 0;
    path = listPath;
  }
  return WriteDeviceItemSections(path, flags, context, kDeviceListSection);
}
