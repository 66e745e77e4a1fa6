// The chapter list as the work area and the INI files keep it: the array of entries, its
// numbered keys, the load and save of the per-user list and the list's part of a
// settings-file save.
#include "persistence/lists/chapter_list.h"

#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/languages.h"
#include "foundation/paths.h"
#include "foundation/wide_text.h"
#include "persistence/lists/section_group.h"
#include "persistence/settings_files/ini_codec.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"

namespace {
// Characters of a number's text in the INI files.
constexpr DWORD kNumberChars = 32;
// Bits 2-3 of an item's flag word: the item belongs to the presets.
constexpr uint64_t kPresetItemFlags = 0xC;

const WCHAR* ReadSection(PrinterContext* context, DWORD flags) {
  return (flags & kChapterReadLanguageSection) ? CopyLanguageCode(context) : PrinterNameWithServer(context);
}

const WCHAR* IniFile(PrinterContext* context, const WCHAR* iniPath) {
  return iniPath ? iniPath : UserIniPath(context);
}

// A whole text as a number with an optional sign and blanks around it; false when it is not
// one or lies beyond 32 bits.
bool ParseWholeNumber(const WCHAR* text, LONG* value) {
  while (*text == u' ' || *text == u'\t') ++text;
  bool negative = *text == u'-';
  if (*text == u'-' || *text == u'+') ++text;
  const WCHAR* start = text;
  LONG magnitude = 0;
  if (!ParseChapterDigits(&text, &magnitude) || text - start > 10) return false;
  if (magnitude == 0x7FFFFFFF) {
    // Saturated or exactly the largest value: only the latter is a number of 32 bits.
    LONG exact = 0;
    for (const WCHAR* p = start; p < text; ++p) {
      if (exact > (0x7FFFFFFF - (*p - u'0')) / 10) return false;
      exact = exact * 10 + (*p - u'0');
    }
  }
  while (*text == u' ' || *text == u'\t') ++text;
  if (*text) return false;
  *value = negative ? -magnitude : magnitude;
  return true;
}

// Lowers wdmChapterNum to the first empty entry among those in use; the entries a save stores.
int EndListAtEmptyEntry(PrinterContext* context) {
  int max = ChapterMax(context);
  int stored = 0;
  for (; stored < max; ++stored) {
    ChapterEntry* entry = GetChapterEntry(context, stored);
    if (!entry) break;
    if (entry->page == 0) {
      SetChapterCount(context, stored);
      break;
    }
  }
  return stored;
}

// The five keys of entry index.
bool AppendEntryLines(SectionLines* lines, int index, const ChapterEntry* entry) {
  if (!entry) return false;
  const LONG numbers[4][2] = {{kChapterKeyPage, entry->page},
                              {kChapterKeyTray, entry->tray},
                              {kChapterKeyKind, entry->kind},
                              {kChapterKeyPrint, entry->print}};
  WCHAR key[kChapterKeyChars];
  WCHAR text[kNumberChars];
  for (const auto& number : numbers) {
    wsprintfW(text, u"%d", number[1]);
    if (!ChapterKeyName(key, kChapterKeyChars, index, static_cast<int>(number[0])) ||
        !AppendSectionLine(lines, key, text))
      return false;
  }
  WCHAR range[kChapterRangeChars];
  CopyChapterRange(range, entry->pageRange);
  return ChapterKeyName(key, kChapterKeyChars, index, kChapterKeyRange) &&
         AppendSectionLine(lines, key, range);
}

// "wdmChapterPage7" and the other keys of an entry: a prefix and nothing but digits after it.
bool IsChapterEntryKey(const WCHAR* key, DWORD length) {
  static const WCHAR* const kPrefixes[] = {u"wdmChapterPageRange", u"wdmChapterPage", u"wdmChapterTray",
                                           u"wdmChapterKind", u"wdmChapterPrint"};
  for (const WCHAR* prefix : kPrefixes) {
    auto n = static_cast<DWORD>(WideLength(prefix));
    if (length <= n || _wcsnicmp(key, prefix, n) != 0) continue;
    DWORD i = n;
    while (i < length && key[i] >= u'0' && key[i] <= u'9') ++i;
    if (i == length) return true;
  }
  return false;
}
}  // namespace

// ---- Helpers of the list's editors ----------------------------------------------------------

// wdmChapterMax as the list's capacity; a negative maximum counts as 0.
int ChapterMax(PrinterContext* context) {
  auto max = static_cast<SHORT>(GetItemValue(context, kSetting_wdmChapterMax));
  return max > 0 ? max : 0;
}

int ChapterCount(PrinterContext* context) {
  return static_cast<WORD>(GetItemValue(context, kSetting_wdmChapterNum));
}

void SetChapterCount(PrinterContext* context, int count) {
  SetItemValue(context, kSetting_wdmChapterNum, count);
}

void CopyChapterEntry(ChapterEntry* to, const ChapterEntry* from) {
  to->page = from->page;
  to->tray = from->tray;
  to->kind = from->kind;
  to->print = from->print;
  for (int i = 0; i < kChapterRangeChars; ++i) to->pageRange[i] = from->pageRange[i];
}

void EmptyChapterEntry(ChapterEntry* entry) {
  entry->page = 0;
  entry->tray = 0;
  entry->kind = 0;
  entry->print = 0;
  for (WCHAR& c : entry->pageRange) c = 0;
}

void CopyChapterEntries(ChapterEntry* to, const ChapterEntry* from, int count) {
  for (int i = 0; i < count; ++i) CopyChapterEntry(&to[i], &from[i]);
}

ChapterEntry* AllocChapterEntries(int count) {
  return static_cast<ChapterEntry*>(AllocMem(static_cast<DWORD>(count) * sizeof(ChapterEntry)));
}

// The array with room for wdmChapterMax + 1 entries, made or grown (by copying) as needed;
// null without memory. *max := the entries in use may reach (wdmChapterMax).
ChapterEntry* ChapterArray(PrinterContext* context, int* max) {
  if (!context || !context->workArea) return nullptr;
  ContextWorkArea* area = context->workArea;
  int limit = ChapterMax(context);
  auto* array = static_cast<ChapterEntry*>(area->chapterEntries);
  DWORD capacity = array ? area->chapterCapacity : 0;
  auto needed = static_cast<DWORD>(limit + 1);
  if (!array || capacity < needed) {
    ChapterEntry* grown = AllocChapterEntries(limit + 1);
    if (!grown) return nullptr;
    if (array) CopyChapterEntries(grown, array, static_cast<int>(capacity));
    FreeMem(array);
    array = grown;
    area->chapterEntries = grown;
    area->chapterCapacity = needed;
  }
  if (max) *max = limit;
  return array;
}

// A run of decimal digits from *text, saturated at the largest LONG; false when there is no
// digit. *text moves past the digits.
bool ParseChapterDigits(const WCHAR** text, LONG* value) {
  const WCHAR* p = *text;
  int64_t number = 0;
  bool any = false;
  for (; *p >= u'0' && *p <= u'9'; ++p) {
    any = true;
    number = number * 10 + (*p - u'0');
    if (number > 0x7FFFFFFF) number = 0x80000000LL;
  }
  *text = p;
  *value = number > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<LONG>(number);
  return any;
}

// The text of a caller's range field, which need not be terminated within its 16 characters.
void CopyChapterRange(WCHAR* to, const WCHAR* from) {
  int i = 0;
  for (; i < kChapterRangeChars - 1 && from[i]; ++i) to[i] = from[i];
  for (; i < kChapterRangeChars; ++i) to[i] = 0;
}

// ---- The array ------------------------------------------------------------------------------

ChapterEntry* GetChapterEntry(PrinterContext* context, int index) {
  if (!context || !context->workArea || index < 0 || index >= ChapterCount(context)) return nullptr;
  int max = 0;
  ChapterEntry* array = ChapterArray(context, &max);
  // The last entry stays empty: it ends a full list.
  if (!array || static_cast<DWORD>(index) + 1 >= context->workArea->chapterCapacity) return nullptr;
  return &array[index];
}

DWORD GetChapterCapacity(PrinterContext* context) {
  if (!context || !context->workArea || !context->workArea->chapterEntries) return 0;
  return context->workArea->chapterCapacity;
}

// ---- Keys -----------------------------------------------------------------------------------

WCHAR* ChapterKeyName(WCHAR* buffer, DWORD capacity, int index, int keyKind) {
  if (!buffer || capacity == 0) return nullptr;
  const WCHAR* format = keyKind == kChapterKeyPage    ? u"wdmChapterPage%d"
                        : keyKind == kChapterKeyTray  ? u"wdmChapterTray%d"
                        : keyKind == kChapterKeyKind  ? u"wdmChapterKind%d"
                        : keyKind == kChapterKeyRange ? u"wdmChapterPageRange%d"
                                                      : u"wdmChapterPrint%d";
  WCHAR key[kChapterKeyChars];
  wsprintfW(key, format, index + 1);
  if (WideCopy(buffer, capacity, key)) return buffer;
  return nullptr;
}

LONG ReadChapterInt(PrinterContext* context, int index, int keyKind, const WCHAR* iniPath, DWORD flags) {
  WCHAR key[kChapterKeyChars];
  if (!context || !ChapterKeyName(key, kChapterKeyChars, index, keyKind)) return 0;
  WCHAR text[kNumberChars] = {};
  IniGetString(ReadSection(context, flags), key, u"", text, kNumberChars, IniFile(context, iniPath));
  LONG value = 0;
  return ParseWholeNumber(text, &value) ? value : 0;
}

WCHAR* ReadChapterText(PrinterContext* context, int index, int keyKind, const WCHAR* iniPath, DWORD flags,
                       WCHAR* text) {
  if (!text) return nullptr;
  text[0] = 0;
  WCHAR key[kChapterKeyChars];
  if (!context || !ChapterKeyName(key, kChapterKeyChars, index, keyKind)) return text;
  IniGetString(ReadSection(context, flags), key, u"", text, kChapterRangeChars, IniFile(context, iniPath));
  return text;
}

int WriteChapterInt(PrinterContext* context, int index, int keyKind, LONG value, const WCHAR* iniPath) {
  WCHAR text[kNumberChars];
  wsprintfW(text, u"%d", value);
  return WriteChapterText(context, index, keyKind, text, iniPath);
}

int WriteChapterText(PrinterContext* context, int index, int keyKind, const WCHAR* text,
                     const WCHAR* iniPath) {
  WCHAR key[kChapterKeyChars];
  if (!context || !ChapterKeyName(key, kChapterKeyChars, index, keyKind)) return 0;
  return IniPutString(PrinterNameWithServer(context), key, text ? text : u"", IniFile(context, iniPath)) ? 1
                                                                                                         : 0;
}

int LoadChapterEntries(PrinterContext* context, const WCHAR* iniPath, DWORD flags) {
  if (!GetChapterEntry(context, 0)) return context && context->workArea ? ChapterCount(context) : 0;
  int max = 0;
  ChapterEntry* array = ChapterArray(context, &max);
  int count = ChapterCount(context);
  for (int i = 0; i < max; ++i) {
    ChapterEntry& entry = array[i];
    EmptyChapterEntry(&entry);
    if (i >= count) continue;
    LONG page = ReadChapterInt(context, i, kChapterKeyPage, iniPath, flags);
    LONG kind = ReadChapterInt(context, i, kChapterKeyKind, iniPath, flags);
    LONG tray = ReadChapterInt(context, i, kChapterKeyTray, iniPath, flags);
    LONG print = ReadChapterInt(context, i, kChapterKeyPrint, iniPath, flags);
    entry.page = static_cast<SHORT>(page >= 1 && page <= kLastChapterPage ? page : 0);
    entry.kind = static_cast<BYTE>(kind >= 0 && kind <= 0xFF ? kind : 0);
    entry.tray = static_cast<SHORT>(tray >= -0x8000 && tray <= 0xFFFF ? tray : 0);
    entry.print = static_cast<BYTE>(print >= 0 && print <= 0xFF ? print : 0);
    ReadChapterText(context, i, kChapterKeyRange, iniPath, flags, entry.pageRange);
  }
  return count;
}

int SaveChapterEntries(PrinterContext* context, const WCHAR* iniPath) {
  int stored = EndListAtEmptyEntry(context);
  const OptionItem* countItem = context ? FindItemById(context, kSetting_wdmChapterNum) : nullptr;
  const WCHAR* countKey = countItem && countItem->side ? countItem->side->settingName : nullptr;
  if (!countKey || !countKey[0]) return 0;
  // The entries and their count are one unit: a reader (or a process killed at any moment)
  // finds the old list or the new one, and no key of an entry beyond the count is left.
  SectionLines lines = {};
  WCHAR number[kNumberChars];
  wsprintfW(number, u"%d", ChapterCount(context));
  bool built = AppendSectionLine(&lines, countKey, number);
  for (int i = 0; built && i < stored; ++i) built = AppendEntryLines(&lines, i, GetChapterEntry(context, i));
  bool written = built && ReplaceSectionGroup(IniFile(context, iniPath), PrinterNameWithServer(context),
                                              &lines, IsChapterEntryKey) == 1;
  FreeSectionLines(&lines);
  return written ? 1 : 0;
}

int AppendChapterFileKeys(PrinterContext* context, IniOutputBuffer* buffer, DWORD* fill) {
  int stored = EndListAtEmptyEntry(context);
  SectionLines lines = {};
  bool built = true;
  for (int i = 0; built && i < stored; ++i) built = AppendEntryLines(&lines, i, GetChapterEntry(context, i));
  for (DWORD at = 0; built && at < lines.fill; at += static_cast<DWORD>(WideLength(lines.text + at)) + 1) {
    WCHAR* line = lines.text + at;
    WCHAR* equals = line;
    while (*equals != u'=') ++equals;
    *equals = 0;
    built = AppendIniKey(fill, line, equals + 1, buffer) != 0;
    *equals = u'=';
  }
  FreeSectionLines(&lines);
  return built ? 1 : 0;
}

int EndChapterListAtEmptyEntry(PrinterContext* context) { return EndListAtEmptyEntry(context); }

// ---- The list in a settings-file save -----------------------------------------------------

int ChapterCountIsPresetItem(PrinterContext* context) {
  const OptionItem* item = FindItemById(context, kSetting_wdmChapterNum);
  return item && (item->flags & kPresetItemFlags) != 0 ? 1 : 0;
}

int ChapterListGoesWithFile(PrinterContext* context, DWORD mask) {
  if (!context || !FindItemById(context, kSetting_wdmChapterNum)) return 0;
  bool preset = (mask & kFilePresets) && ChapterCountIsPresetItem(context);
  return mask == kFileSave || (preset && (mask & kFileSave) && !(mask & kFileLoad)) ? 1 : 0;
}
