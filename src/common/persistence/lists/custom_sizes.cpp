// The ten custom paper sizes of the per-user lists: their sections in the per-user INI, the
// moves between the custom-size settings, the slots' own settings and the work area's cache,
// and the unit conversions of the custom-size dialogs.
#include <cstdint>
#include <cstring>
#include <iterator>

#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/library_variant.h"
#include "foundation/paths.h"
#include "foundation/text_convert.h"
#include "foundation/wide_text.h"
#include "persistence/lists/list_sections.h"
#include "persistence/lists/user_lists.h"
#include "settings/item_store.h"
#include "settings/paper/free_size_cache.h"
#include "settings/services/decorated_strings.h"
#include "tables/setting_ids.h"

namespace {
// Slots run 0 to 9 in this code while the setting names count from 1, so slot 0 belongs to the
// wdmFreeSize1 items and slot 9 to the wdmFreeSize10 items.
constexpr int kSlots = 10;
constexpr DWORD kSectionChars = 64;
constexpr int kCaptionChars = 260;

// Indexed directly by slot, so the rows must stay in slot order. The all-zero row at index kSlots
// lies beyond what IsSlot accepts, and no function here uses it as a slot.
const FreeSizeSlotItems kSlotItems[kSlots + 1] = {
    {kSetting_wdmFreeSize1Width, kSetting_wdmFreeSize1Length, kSetting_wdmFreeSize1Tray,
     kSetting_wdmFreeSize1Orient},
    {kSetting_wdmFreeSize2Width, kSetting_wdmFreeSize2Length, kSetting_wdmFreeSize2Tray,
     kSetting_wdmFreeSize2Orient},
    {kSetting_wdmFreeSize3Width, kSetting_wdmFreeSize3Length, kSetting_wdmFreeSize3Tray,
     kSetting_wdmFreeSize3Orient},
    {kSetting_wdmFreeSize4Width, kSetting_wdmFreeSize4Length, kSetting_wdmFreeSize4Tray,
     kSetting_wdmFreeSize4Orient},
    {kSetting_wdmFreeSize5Width, kSetting_wdmFreeSize5Length, kSetting_wdmFreeSize5Tray,
     kSetting_wdmFreeSize5Orient},
    {kSetting_wdmFreeSize6Width, kSetting_wdmFreeSize6Length, kSetting_wdmFreeSize6Tray,
     kSetting_wdmFreeSize6Orient},
    {kSetting_wdmFreeSize7Width, kSetting_wdmFreeSize7Length, kSetting_wdmFreeSize7Tray,
     kSetting_wdmFreeSize7Orient},
    {kSetting_wdmFreeSize8Width, kSetting_wdmFreeSize8Length, kSetting_wdmFreeSize8Tray,
     kSetting_wdmFreeSize8Orient},
    {kSetting_wdmFreeSize9Width, kSetting_wdmFreeSize9Length, kSetting_wdmFreeSize9Tray,
     kSetting_wdmFreeSize9Orient},
    {kSetting_wdmFreeSize10Width, kSetting_wdmFreeSize10Length, kSetting_wdmFreeSize10Tray,
     kSetting_wdmFreeSize10Orient},
    {0, 0, 0, 0},
};

// The five custom-size settings of one side: name, width, length, tray, orientation.
constexpr int kSizeFields = 5;
// The order is a contract shared with kSourceSettings: LoadOutputKeysIntoSource pairs the two
// arrays by index, and StoreSlot reads index 0 as text, 1 and 2 as mapped values, 3 and 4 as plain
// ones.
const WORD kOutputSettings[kSizeFields] = {kSetting_wdmFreeSizeName, kSetting_wdmFreeSizeWidth,
                                           kSetting_wdmFreeSizeLength, kSetting_wdmFreeSizeTray,
                                           kSetting_wdmFreeSizeOrient};
const WORD kSourceSettings[kSizeFields] = {kSetting_wdmSrcFreeSizeName, kSetting_wdmSrcFreeSizeWidth,
                                           kSetting_wdmSrcFreeSizeLength, kSetting_wdmSrcFreeSizeTray,
                                           kSetting_wdmSrcFreeSizeOrient};

bool IsSlot(int slot) { return slot >= 0 && slot < kSlots; }

// Callers run this before filling the same settings, so a field that is not filled afterwards
// stays zero or empty instead of showing part of the previous size.
void ClearSettings(PrinterContext* context, const WORD (&settings)[kSizeFields]) {
  // A zero value empties a text field too.
  for (WORD id : settings) WriteItemValue(context, FindItemById(context, id), 0);
}

// A key of the section with a value, read straight from the per-user INI.
bool SectionHasValue(PrinterContext* context, const WCHAR* section, WORD settingId) {
  const WCHAR* key = GetItemName(context, settingId);
  WCHAR ini[kUserIniPathChars];
  if (!key || !CopyUserIniPath(context, ini, true)) return false;
  // Only the presence of text matters, so 16 characters are enough even for a longer value. A key
  // that exists with an empty value counts as missing.
  WCHAR value[16];
  return IniGetString(section, key, u"", value, 16, ini) > 0;
}

// The sections hold the output items' keys only; they are read through the output items and
// moved over, and the output items get their bytes back.
int LoadOutputKeysIntoSource(PrinterContext* context, const WCHAR* section) {
  constexpr DWORD kFieldBytes = 64;
  // The output items serve as a temporary reading place, so their current bytes are kept here
  // first. An item without a field, or with one over 64 bytes, keeps sizes[i] at 0 and the restore
  // below passes over it.
  BYTE kept[kSizeFields][kFieldBytes] = {};
  DWORD sizes[kSizeFields] = {};
  for (int i = 0; i < kSizeFields; ++i) {
    OptionItem* item = FindItemById(context, kOutputSettings[i]);
    BYTE* field = ItemValueAddress(context, item);
    DWORD size = item ? DescriptorSize(item->descriptor) : 0;
    if (field && size <= kFieldBytes) {
      std::memcpy(kept[i], field, size);
      sizes[i] = size;
    }
  }
  // Without this a key missing from the section would hand the user's current output value to the
  // source side; now it is moved over as zero.
  ClearSettings(context, kOutputSettings);
  int result = LoadListSection(context, section, kListMaskFreeSize);
  for (int i = 0; i < kSizeFields; ++i) {
    OptionItem* from = FindItemById(context, kOutputSettings[i]);
    // Text fields come as their address and are copied whole; both sides have one layout.
    WriteItemValue(context, FindItemById(context, kSourceSettings[i]), ReadItemValue(context, from));
    // The restore has to follow the write to the source item. A text value is the address of this
    // same field, so restoring first would copy the user's output name instead of the loaded one.
    BYTE* field = ItemValueAddress(context, from);
    if (field && sizes[i]) std::memcpy(field, kept[i], sizes[i]);
  }
  return result;
}

// Fills the cache record of a slot from either side's five settings. A slot outside 0 to 9, or one
// without a cache record, leaves everything unchanged.
void StoreSlot(PrinterContext* context, int slot, const WORD (&settings)[kSizeFields]) {
  FreeSizeSlot* cached = IsSlot(slot) ? GetFreeSizeCacheSlot(context, slot) : nullptr;
  if (!cached) return;
  WCHAR name[kFreeSizeTextBytes + 1] = {};
  GetItemTextById(context, settings[0], name, kFreeSizeTextBytes + 1);
  // The zero fill comes before the conversion so that a short name leaves no tail of a longer
  // earlier one.
  std::memset(cached->name, 0, sizeof(cached->name));
  WideToAnsi(cached->name, name, kFreeSizeTextBytes - 1);
  // Width and length enter the cache as mapped values, whereas CopyFreeSizeToSlotItems passes on
  // the plain item values. Tray and orientation are plain here too, narrowed to the record's SHORT
  // fields.
  cached->width = static_cast<LONG>(GetMappedValue(context, settings[1]));
  cached->length = static_cast<LONG>(GetMappedValue(context, settings[2]));
  cached->tray = static_cast<SHORT>(GetItemValue(context, settings[3]));
  cached->orientation = static_cast<SHORT>(GetItemValue(context, settings[4]));
  std::memset(cached->caption, 0, sizeof(cached->caption));
  std::memset(cached->captionCopy, 0, sizeof(cached->captionCopy));
  // In this variant the name itself is the caption, so no string resource is loaded.
  if (GetLibraryVariant()->settingsForm.freeSizeCaptionsAreNames) {
    std::memcpy(cached->caption, cached->name, sizeof(cached->name));
    std::memcpy(cached->captionCopy, cached->name, sizeof(cached->name));
    return;
  }
  // The slot's string is decorated from the cache record filled above: its name and size.
  WCHAR caption[kCaptionChars];
  // The slot strings have consecutive ids: slot 3 loads kString_FreeSizeSlot0Name + 3.
  LoadResourceString(context, kString_FreeSizeSlot0Name + static_cast<UINT>(slot), caption, kCaptionChars, 1);
  WideToAnsi(reinterpret_cast<CHAR*>(cached->caption), caption, kFreeSizeTextBytes - 1);
  std::memcpy(cached->captionCopy, cached->caption, sizeof(cached->caption));
}
}  // namespace

const FreeSizeSlotItems* GetFreeSizeSlotTable() { return kSlotItems; }

// Section names carry the slot number from 0 and then the list's language code, so each language
// has its own sections: index 3 with a code "XX" gives "FreeSize3XX". The index is not checked
// here; callers that take a slot test it with IsSlot first.
WCHAR* FreeSizeKeyName(WCHAR* buffer, DWORD capacity, int index, PrinterContext* context) {
  if (!buffer || capacity == 0) return nullptr;
  WCHAR code[kLanguageCodeChars];
  ListLanguageCode(context, code, kLanguageCodeChars);
  // wsprintfW takes no capacity, so the name is built in a local buffer with room for the prefix,
  // the number and the code, and only then copied within the caller's capacity.
  WCHAR name[kSectionChars + kLanguageCodeChars];
  wsprintfW(name, u"FreeSize%d%s", index, code);
  return WideCopy(buffer, capacity, name) ? buffer : nullptr;
}

int LoadFreeSizeSection(PrinterContext* context, const WCHAR* section) {
  if (!context || !section) return 0;
  ClearSettings(context, kOutputSettings);
  int result = LoadListSection(context, section, kListMaskFreeSize);
  // Runs after the load because it copies the output settings just read, and runs whatever the
  // load answered. If the load set nothing, the slot's own items therefore become zero as well.
  CopyFreeSizeToSlotItems(context, section);
  return result;
}

// Does not fail: without a context, an INI path or a valid slot it answers the built-in values, so
// slot 12 gives width 9921, length 14031, tray 4, orientation 1. With a section, each missing key
// falls back to its own default separately.
InstalledFreeSize ReadInstalledFreeSize(PrinterContext* context, int slot) {
  struct Field {
    WORD settingId;
    const WCHAR* literalKey;
    INT value;
  };
  // The order must match the return statement, which takes the values by position.
  const Field fields[] = {{kSetting_wdmFreeSizeWidth, u"wdmFreeSizeWidth", 9921},
                          {kSetting_wdmFreeSizeLength, u"wdmFreeSizeLength", 14031},
                          {kSetting_wdmFreeSizeTray, u"wdmFreeSizeTray", 4},
                          {kSetting_wdmFreeSizeOrient, u"wdmFreeSizeOrient", 1}};
  INT values[std::size(fields)];
  const WCHAR* ini = context ? DriverIniPath(context) : nullptr;
  WCHAR section[kSectionChars] = {};
  // The tests run left to right, so the section name is built only with a context and a valid
  // slot.
  bool named = ini && IsSlot(slot) && FreeSizeKeyName(section, kSectionChars, slot, context);
  for (size_t i = 0; i < std::size(fields); ++i) {
    const WCHAR* key = GetItemName(context, fields[i].settingId);
    if (!key || !key[0]) key = fields[i].literalKey;
    values[i] = named ? static_cast<INT>(IniGetInt(section, key, fields[i].value, ini)) : fields[i].value;
  }
  return {values[0], values[1], static_cast<SHORT>(values[2]), static_cast<SHORT>(values[3])};
}

int UserListHoldsFreeSize(PrinterContext* context, int slot) {
  WCHAR section[kSectionChars];
  if (!IsSlot(slot) || !FreeSizeKeyName(section, kSectionChars, slot, context)) return 0;
  // The width key stands for the whole section; a section holding only other keys counts as not
  // held.
  return SectionHasValue(context, section, kSetting_wdmFreeSizeWidth) ? 1 : 0;
}

void ApplyInstalledFreeSize(PrinterContext* context, int slot) {
  if (!IsSlot(slot)) return;
  InstalledFreeSize installed = ReadInstalledFreeSize(context, slot);
  // Also empties the name, which the installed size does not supply and none of the calls below
  // sets.
  ClearSettings(context, kOutputSettings);
  SetItemValue(context, kSetting_wdmFreeSizeWidth, installed.width);
  SetItemValue(context, kSetting_wdmFreeSizeLength, installed.length);
  SetItemValue(context, kSetting_wdmFreeSizeTray, installed.tray);
  SetItemValue(context, kSetting_wdmFreeSizeOrient, installed.orientation);
  WCHAR section[kSectionChars];
  if (FreeSizeKeyName(section, kSectionChars, slot, context)) CopyFreeSizeToSlotItems(context, section);
}

int LoadSrcFreeSizeSection(PrinterContext* context, const WCHAR* section) {
  if (!context || !section) return 0;
  ClearSettings(context, kSourceSettings);
  // The source width key decides which way the section is read: through the source items when it
  // has a value, otherwise through the output items' keys.
  if (SectionHasValue(context, section, kSetting_wdmSrcFreeSizeWidth))
    return LoadListSection(context, section, kListMaskSrcFreeSize);
  return LoadOutputKeysIntoSource(context, section);
}

int LoadSrcFreeSize(PrinterContext* context, int slot) {
  WCHAR section[kSectionChars];
  if (!IsSlot(slot) || !FreeSizeKeyName(section, kSectionChars, slot, context)) return 0;
  return LoadSrcFreeSizeSection(context, section);
}

int SaveFreeSizeSection(PrinterContext* context, const WCHAR* section) {
  if (!context || !section) return 0;
  int result = SaveListSection(context, section, kListMaskFreeSize);
  // The slot's own items follow the output settings even when the save answers failure.
  CopyFreeSizeToSlotItems(context, section);
  return result;
}

int SaveFreeSize(PrinterContext* context, int slot) {
  WCHAR section[kSectionChars];
  if (!IsSlot(slot) || !FreeSizeKeyName(section, kSectionChars, slot, context)) return 0;
  return SaveFreeSizeSection(context, section);
}

// Finds the slot by building all ten section names in the current language and comparing them with
// the given one. A section of another language or with another name matches none and changes
// nothing. The size's name is not copied, since the slot table has no item for it.
void CopyFreeSizeToSlotItems(PrinterContext* context, const WCHAR* section) {
  if (!section) return;
  for (int slot = 0; slot < kSlots; ++slot) {
    WCHAR name[kSectionChars];
    if (!FreeSizeKeyName(name, kSectionChars, slot, context) || !WideEqual(name, section)) continue;
    const FreeSizeSlotItems& items = kSlotItems[slot];
    SetItemValue(context, items.width, GetItemValue(context, kSetting_wdmFreeSizeWidth));
    SetItemValue(context, items.length, GetItemValue(context, kSetting_wdmFreeSizeLength));
    SetItemValue(context, items.tray, GetItemValue(context, kSetting_wdmFreeSizeTray));
    SetItemValue(context, items.orientation, GetItemValue(context, kSetting_wdmFreeSizeOrient));
    return;
  }
}

void StoreFreeSize(PrinterContext* context, int slot) { StoreSlot(context, slot, kOutputSettings); }

void StoreSrcFreeSize(PrinterContext* context, int slot) { StoreSlot(context, slot, kSourceSettings); }

// Moves the cache record into the slot's own items only; the current output and source settings
// stay as they are.
void ApplyFreeSizeSlotItems(PrinterContext* context, int slot) {
  const FreeSizeSlot* cached = IsSlot(slot) ? GetFreeSizeCacheSlot(context, slot) : nullptr;
  if (!cached) return;
  const FreeSizeSlotItems& items = kSlotItems[slot];
  SetItemValue(context, items.width, cached->width);
  SetItemValue(context, items.length, cached->length);
  SetItemValue(context, items.tray, cached->tray);
  SetItemValue(context, items.orientation, cached->orientation);
}

int IsCustomPaperInInches(PrinterContext* context) {
  return GetItemValue(context, kSetting_dmPaperSize) == kValue_dmPaperSize_UserSize &&
                 !IsMetricDisplay(context)
             ? 1
             : 0;
}

// Converts hundredths of an inch to tenths of a millimetre so that MetricToInchSize gives the same
// inches back: 850 becomes 2159, which converts to 850 again.
DWORD InchToMetricSize(DWORD hundredthInch) {
  uint64_t inch = hundredthInch;
  // The division rounds down, which can lose a unit on the way back, so the loop raises the
  // result: 1 gives 2, which reads back as 0, and is raised to 3. One step is enough. The 64-bit
  // type keeps the product from wrapping for large input.
  uint64_t metric = inch * 254 / 100;
  while (metric * 100 / 254 < inch) ++metric;
  // Inputs above roughly 1.69 billion exceed 32 bits and are held at the maximum, where the way
  // back no longer matches.
  return metric > UINT32_MAX ? UINT32_MAX : static_cast<DWORD>(metric);
}

// Rounds down, so a round trip that starts from metric can lose a little: 2100 becomes 826, and
// InchToMetricSize turns that into 2099. The quotient is smaller than the input, so it always fits
// a DWORD.
DWORD MetricToInchSize(DWORD tenthMm) { return static_cast<DWORD>(uint64_t{tenthMm} * 100 / 254); }
