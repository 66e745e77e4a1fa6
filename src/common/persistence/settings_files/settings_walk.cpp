// The item walk of a settings file: which items a mask covers, read from the file's image in
// one pass or appended to the section that one call writes.
#include "persistence/settings_files/settings_walk.h"

#include <cstring>

#include "bus/module_bus.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/languages.h"
#include "foundation/path_text.h"
#include "foundation/paths.h"
#include "foundation/wide_text.h"
#include "persistence/device_store.h"
#include "persistence/lists/chapter_list.h"
#include "persistence/settings_file.h"
#include "persistence/settings_files/settings_item_io.h"
#include "settings/item_store.h"
#include "settings/locks/setting_locks.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"
#include "winsub/profile.h"

namespace {
// The walk covers the first positions of the table unless it walks the extended device items.
constexpr DWORD kWalkPositions = 1291;
// Positions of the private header, environment and computed condition items: never in a file.
constexpr DWORD kFirstHiddenPosition = 716;
constexpr DWORD kLastHiddenPosition = 933;
constexpr WCHAR kRsdSection[] = u"KOLTRsdSection";

constexpr uint64_t kPresetGroup = 0xC;
constexpr uint64_t kQualityGroup = 0x30;
constexpr uint64_t kStampGroup = 0xC0;
constexpr uint64_t kStampGroupOne = 0x40;

bool InRange(DWORD id, DWORD first, DWORD last) { return id >= first && id <= last; }

// A quality set keeps what the quality dialogs show: besides the items the catalogue groups as
// quality items, the page's and each object's colour matching, colour mode, intent, colour
// revision, saturation and colour balance.
bool IsShownQualitySetting(DWORD id) {
  return InRange(id, kSetting_rdmICMIntent, kSetting_rdmColorMode) ||
         InRange(id, kSetting_rdmBrightness, kSetting_rdmColorBalanceB) ||
         InRange(id, kSetting_wdmICMIntentText, kSetting_wdmColorBalanceBImage) ||
         id == kSetting_rdmQualityFuncColorRevision || id == kSetting_wdmQualityFuncTextColorRevision ||
         id == kSetting_wdmQualityFuncLineColorRevision || id == kSetting_wdmQualityFuncImageColorRevision;
}
bool IsSaveMask(DWORD mask) { return (mask & kRstSave) != 0; }
bool IsLoadMask(DWORD mask) { return !IsSaveMask(mask); }

const WCHAR* SettingNameOf(const OptionItem* item) { return item->side ? item->side->settingName : nullptr; }

// Job passwords and stored-file names and passwords: no save writes them.
bool IsConfidentialSetting(DWORD id) {
  return id == kSetting_rdmJOBPassword || id == kSetting_rdmStoredPassword ||
         InRange(id, kSetting_rdmPausePrintFileName, kSetting_rdmSavePrintPassword) ||
         id == kSetting_wdmJOBPassword || id == kSetting_wdmStoredPassword;
}

// Items that some saves leave out (the confidential ones, the disk items of a plain save, the
// stamp items of any save without the stamp mask): a file without them is not unreadable.
bool IsLeftOutBySomeSave(DWORD id) {
  return IsConfidentialSetting(id) || InRange(id, kSetting_rdmDiskSpace, kSetting_rdmPrintAndSaveFileName) ||
         InRange(id, kSetting_wdmWmLinePitch, kSetting_wdmWmSecretPattern);
}

bool IsExtendedDeviceSetting(DWORD id) {
  return InRange(id, kSetting_rdmServerLogCode, kSetting_rdmLockDstResolutionBoth) &&
         !IsInIdGroup(kDeviceIdGroup, static_cast<int32_t>(id));
}

// The skip rules of the walk, in their order.
bool SkipItem(PrinterContext* context, OptionItem* item, DWORD mask) {
  DWORD id = static_cast<DWORD>(item->id);
  bool preset = (item->flags & kPresetGroup) != 0;
  if ((mask & kRstPresetItems) && !preset &&
      (IsLoadMask(mask) || ((mask & kRstDriverSection) && IsSaveMask(mask))))
    return true;
  if ((mask & kRstPresetItems) && (mask & kRstCopyBetweenFiles) && !preset) return true;
  if ((mask & kRstQualityItems) && !(item->flags & kQualityGroup) && !IsShownQualitySetting(id)) return true;
  bool stampRange = InRange(id, kSetting_wdmWmLinePitch, kSetting_wdmWmSecretPattern);
  if (mask & kRstStampItems) {
    if (stampRange) item->flags = (item->flags & ~kStampGroup) | kStampGroupOne;
    if (!(item->flags & kStampGroup)) return true;
  } else if (IsSaveMask(mask) && stampRange) {
    return true;
  }
  if ((mask & kRstLanguageItems) && id <= kSetting_dmDriverExtra) return true;
  SerializeItemEventParams params = {item, 0};
  BroadcastModuleEvent(context, kModuleEventBeforeItemSerialize, &params);
  if (params.skip == 1) return true;
  if ((mask & kRstWorkItems) && DescriptorBlock(item->descriptor) != 3) return true;
  if ((mask & kRstExtendedDevice) && !IsExtendedDeviceSetting(id)) return true;
  if (mask == kRstLoad && (!IsLoadableItem(id) || id == kSetting_rdmSupportFunc2SelectJobComplete ||
                           id == kSetting_rdmSupportFunc2SelectJobErr))
    return true;
  if ((mask & kRstDefaultSection) && !preset) return true;
  if (InRange(id, kSetting_wdmAuthenticationPassword, kSetting_wdmChkAuthenticationPassword) ||
      id == kSetting_wdmChkAuthenticationNetworkKey)
    return true;
  if ((mask & kRstLanguageItems) &&
      (id == kSetting_rdmFunc2SelectJobComplete || id == kSetting_rdmFunc2SelectJobErr ||
       id == kSetting_rdmSupportFunc2SelectJobComplete || id == kSetting_rdmSupportFunc2SelectJobErr))
    return true;
  if (InRange(id, kSetting_wdmLock000Info, kSetting_wdmLock015Info)) return true;
  // Confidential items are never saved, whatever the mask.
  if (IsSaveMask(mask) && IsConfidentialSetting(id)) return true;
  if (mask == kRstSave && InRange(id, kSetting_rdmDiskSpace, kSetting_rdmPrintAndSaveFileName)) return true;
  const WCHAR* name = SettingNameOf(item);
  return !name || !name[0];
}

// The items of the walk: the five custom-size items, the whole table, or its first positions.
struct WalkRange {
  DWORD count;
  DWORD firstSubstitute;  // 0, or the setting position p stands for (first + p)
};

WalkRange RangeOf(PrinterContext* context, DWORD mask) {
  if (mask & kRstFreeSizeItems) return {5, kSetting_wdmFreeSizeName};
  if (mask & kRstSrcFreeSizeItems) return {5, kSetting_wdmSrcFreeSizeName};
  DWORD total = context->optionItems->count;
  DWORD count = (mask & kRstExtendedDevice) ? total : (total < kWalkPositions ? total : kWalkPositions);
  return {count, 0};
}

OptionItem* ItemAt(PrinterContext* context, const WalkRange& range, DWORD position) {
  if (range.firstSubstitute)
    return FindItemById(context, static_cast<WORD>(range.firstSubstitute + position));
  return const_cast<OptionItem*>(&context->optionItems->rows[position]);
}

// The item read or written under the walk's section and its setting name; both put back.
class ItemUnderSection {
 public:
  ItemUnderSection(OptionItem* item, const WCHAR* section)
      : item_(item), section_(item->iniSection), valueName_(item->valueName) {
    item->iniSection = section;
    item->valueName = SettingNameOf(item);
  }
  ~ItemUnderSection() {
    item_->iniSection = section_;
    item_->valueName = valueName_;
  }
  ItemUnderSection(const ItemUnderSection&) = delete;
  ItemUnderSection& operator=(const ItemUnderSection&) = delete;

 private:
  OptionItem* item_;
  const WCHAR* section_;
  const WCHAR* valueName_;
};

int LoadItems(PrinterContext* context, DWORD mask, const WCHAR* section, const CHAR* sectionImage) {
  WalkRange range = RangeOf(context, mask);
  int result = 1;
  DWORD position = 0;
  for (DWORD p = 0; p < range.count; ++p) {
    if (!range.firstSubstitute && InRange(p, kFirstHiddenPosition, kLastHiddenPosition)) continue;
    OptionItem* item = ItemAt(context, range, p);
    if (!item || SkipItem(context, item, mask)) continue;
    DWORD id = static_cast<DWORD>(item->id);
    ItemKeyRead read;
    {
      ItemUnderSection under(item, section);
      read = ReadItemKey(context, item, sectionImage, &position);
    }
    if (read == kItemKeyTaken) {
      item->flags = (item->flags & ~uint64_t{3}) | 1;
      context->workArea->modifiedFlag = 1;
    } else if (read == kItemKeyBad || (read == kItemKeyMissing && !IsLeftOutBySomeSave(id))) {
      result = 0;
    }
    if (mask == kRstLoad && id == kSetting_rdmPresetNo) SetItemValue(context, kSetting_rdmPresetNo, 255);
  }
  return result;
}

int SaveItems(PrinterContext* context, DWORD mask, const WCHAR* section, SectionOutput* output) {
  WalkRange range = RangeOf(context, mask);
  int result = 1;
  for (DWORD p = 0; p < range.count; ++p) {
    if (!range.firstSubstitute && InRange(p, kFirstHiddenPosition, kLastHiddenPosition)) continue;
    OptionItem* item = ItemAt(context, range, p);
    if (!item || SkipItem(context, item, mask)) continue;
    ItemUnderSection under(item, section);
    if (!AppendItemKey(context, item, &output->buffer, &output->fill)) result = 0;
  }
  return result;
}

// The ANSI lines of a section in the image that begins at sectionImage, up to the next
// section's line or the end: [begin, end).
const CHAR* SectionEnd(const CHAR* sectionImage) {
  const CHAR* p = sectionImage;
  while (*p) {
    const CHAR* line = p;
    while (*line == ' ' || *line == '\t') ++line;
    if (*line == '[') return p;
    while (*p && *p != '\n') ++p;
    if (*p) ++p;
  }
  return p;
}

char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// True when the output holds a line whose key equals key[0..length).
bool OutputHasKey(const CHAR* lines, DWORD fill, const CHAR* key, DWORD length) {
  const CHAR* p = lines;
  const CHAR* end = lines + fill;
  while (p < end) {
    const CHAR* line = p;
    DWORD i = 0;
    while (i < length && line + i < end && FoldAscii(line[i]) == FoldAscii(key[i])) ++i;
    if (i == length && line + i < end && line[i] == '=') return true;
    while (p < end && *p != '\n') ++p;
    ++p;
  }
  return false;
}

// Appends the present lines of the section that the output does not hold.
bool AppendKeptLines(CHAR* into, DWORD* at, const CHAR* begin, const CHAR* end, const CHAR* output,
                     DWORD fill) {
  const CHAR* p = begin;
  while (p < end) {
    const CHAR* line = p;
    while (p < end && *p != '\n') ++p;
    const CHAR* lineEnd = p;
    if (p < end) ++p;
    while (lineEnd > line && (lineEnd[-1] == '\r')) --lineEnd;
    const CHAR* equals = line;
    while (equals < lineEnd && *equals != '=') ++equals;
    if (lineEnd == line || equals == lineEnd || equals == line) continue;
    if (OutputHasKey(output, fill, line, static_cast<DWORD>(equals - line))) continue;
    DWORD length = static_cast<DWORD>(lineEnd - line);
    std::memcpy(into + *at, line, length);
    *at += length;
    into[(*at)++] = '\r';
    into[(*at)++] = '\n';
  }
  return true;
}
}  // namespace

int IsLoadableItem(DWORD id) {
  if (id <= kSetting_dmDriverExtra) return 0;
  if (InRange(id, kSetting_rdmIniFileName, kSetting_wdmFreeSizeName - 1)) return 0;
  if (InRange(id, kSetting_wdmDriverVersion, kSetting_wdmDependsFileName)) return 0;
  if (InRange(id, kSetting_wdmPrintPostTray1Name, kSetting_wdmMedia16NameCharSet)) return 0;
  if (InRange(id, kSetting_rdmServerLogCode, kSetting_rdmLockDstResolutionBoth)) return 0;
  if (IsConfidentialSetting(id) || id == kSetting_rdmPrintAndSavePassword ||
      id == kSetting_rdmPrintAndSaveFileName)
    return 0;
  return 1;
}

bool ChooseSettingsSection(PrinterContext* context, DWORD mask, WCHAR* out) {
  const WCHAR* name = nullptr;
  if (mask & (kRstCopyBetweenFiles | kRstLanguageItems))
    name = IsLoadMask(mask) ? CopyLanguageCode(context) : PrinterNameWithServer(context);
  else if (mask & kRstDefaultSection)
    name = kRsdSection;
  else
    name = PrinterNameWithServer(context);
  if (!name || !name[0] || !WideCopy(out, kPrinterNameChars, name)) return false;
  SanitizeIniSectionName(out);
  return true;
}

int WalkSettingsItems(HANDLE, const WCHAR* path, DWORD mask, PrinterContext* context, SectionOutput* output) {
  if (!context || !context->workArea || !context->optionItems || !context->settingsImage) return 0;
  SetSettingsFileStatus(context, kRstStatusLoaded);
  if (!IsDriveLetterPath(path)) {
    // Nothing was read: a load says so rather than reporting a loaded file.
    if (IsLoadMask(mask)) SetSettingsFileStatus(context, kRstStatusUnreadable);
    return 0;
  }
  WCHAR section[kPrinterNameChars];
  if (!ChooseSettingsSection(context, mask, section)) return 0;
  int warn = (mask & kRstFullMarker) ? 0 : 1;
  if (IsSaveMask(mask)) {
    if (!CheckSettingsHeader(path, section, mask, warn, context, nullptr, &output->buffer, &output->fill, 1))
      return 0;
    return SaveItems(context, mask, section, output);
  }
  CHAR* image = IniImageFromPath(path);
  if (!image) {
    SetSettingsFileStatus(context, kRstStatusUnreadable);
    return 0;
  }
  const CHAR* sectionImage = SeekIniSection(section, image);
  int result = 0;
  if (!CheckSettingsHeader(path, section, mask, warn, context, sectionImage, nullptr, nullptr, 1)) {
    SetSettingsFileStatus(context, kRstStatusHeaderMismatch);
    result = 1;
  } else if (mask == kRstLoad && IsAnySettingLocked(context) &&
             !CheckLockedSettings(context, path, section, mask)) {
    SetSettingsFileStatus(context, kRstStatusLockedDiffers);
  } else {
    result = LoadItems(context, mask, section, sectionImage);
  }
  FreeIniImage(image);
  return result;
}

int WriteSectionOutput(const WCHAR* path, const WCHAR* section, const SectionOutput* output, int keepOthers) {
  const CHAR* lines = output->buffer.bytes ? output->buffer.bytes : "";
  DWORD fill = output->buffer.bytes ? output->fill : 0;
  CHAR* image = nullptr;
  const CHAR* keptBegin = nullptr;
  const CHAR* keptEnd = nullptr;
  if (keepOthers && !IsDriveLetterPath(path)) return 0;
  // A missing file has nothing to keep; reading it would create it empty, and a process that
  // dies before the write would leave that empty file in place of none.
  if (keepOthers && GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES) {
    image = IniImageFromPath(path);
    if (!image) return 0;
    keptBegin = SeekIniSection(section, image);
    if (keptBegin) keptEnd = SectionEnd(keptBegin);
  }
  DWORD keptBytes = keptBegin ? static_cast<DWORD>(keptEnd - keptBegin) : 0;
  // Kept lines may gain a CR each; one more for the terminator.
  DWORD total = fill + keptBytes * 2 + 3;
  auto* ansi = static_cast<CHAR*>(AllocMem(total));
  auto* wide = ansi ? static_cast<WCHAR*>(AllocMem((total + 1) * sizeof(WCHAR))) : nullptr;
  int written = 0;
  if (wide) {
    std::memcpy(ansi, lines, fill);
    DWORD at = fill;
    if (keptBegin) AppendKeptLines(ansi, &at, keptBegin, keptEnd, lines, fill);
    ansi[at] = 0;
    int chars = MultiByteToWideChar(CP_ACP, 0, ansi, static_cast<int>(at), wide, static_cast<int>(total));
    if (chars >= 0) {
      DWORD length = ToProfileSectionBlock(wide, static_cast<DWORD>(chars));
      wide[length] = 0;
      wide[length + 1] = 0;
      // The cached profile of the file is dropped first, so that the write replaces what is on disk.
      WritePrivateProfileStringW(nullptr, nullptr, nullptr, path);
      written = WritePrivateProfileSectionW(section, wide, path) ? 1 : 0;
    }
  }
  FreeMem(wide);
  FreeMem(ansi);
  FreeIniImage(image);
  return written;
}

void AnnounceSettingsSection(PrinterContext* context, DWORD mask, const WCHAR* path) {
  SettingsFileSectionEventParams params = {mask, path};
  BroadcastModuleEvent(context, kModuleEventAfterSettingsFileSection, &params);
}

int SerializeItems(HANDLE printer, const WCHAR* path, DWORD mask, PrinterContext* context) {
  if (IsLoadMask(mask)) {
    int result = WalkSettingsItems(printer, path, mask, context, nullptr);
    if (context && IsDriveLetterPath(path)) AnnounceSettingsSection(context, mask, path);
    return result;
  }
  SectionOutput output = {};
  bool chapters = context && ChapterListGoesWithFile(context, mask) != 0;
  if (chapters) EndChapterListAtEmptyEntry(context);
  int result = WalkSettingsItems(printer, path, mask, context, &output);
  if (result && chapters) result = AppendChapterFileKeys(context, &output.buffer, &output.fill);
  WCHAR section[kPrinterNameChars];
  if (result && ChooseSettingsSection(context, mask, section)) {
    if (mask == kRstSave) SaveDeviceItemsList(path, kDeviceListInDataFolder | kDeviceListWrite, context);
    result = WriteSectionOutput(path, section, &output, 0);
    AnnounceSettingsSection(context, mask, path);
  }
  FreeIniOutputBuffer(&output.buffer);
  return result;
}
