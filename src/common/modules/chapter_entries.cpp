// The chapter array and what edits it: its keys in the INI files, the load and save, the
// merge of new pages under the list's rules, delete, clear and the comparison of two arrays.
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/languages.h"
#include "foundation/library_variant.h"
#include "foundation/paths.h"
#include "foundation/wide_text.h"
#include "kolt/api_state.h"
#include "modules/chapter_module.h"
#include "modules/module_bus.h"
#include "persistence/lists/section_group.h"
#include "persistence/settings_files/ini_codec.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"

namespace {
constexpr LONG kLastPage = 32767;
constexpr int kTraysPerKind = 8;
// Characters of a number's text in the INI files.
constexpr DWORD kNumberChars = 32;
constexpr DWORD kMessageOk = 0;

constexpr WORD kChapterUseTrays[kTraysPerKind] = {kSetting_wdmChapterUseTray1, kSetting_wdmChapterUseTray2,
                                                  kSetting_wdmChapterUseTray3, kSetting_wdmChapterUseTray4,
                                                  kSetting_wdmChapterUseTray5, kSetting_wdmChapterUseTray6,
                                                  kSetting_wdmChapterUseTray7, kSetting_wdmChapterUseTray8};
constexpr WORD kDesignUseTrays[kTraysPerKind] = {kSetting_wdmDesignUseTray1, kSetting_wdmDesignUseTray2,
                                                 kSetting_wdmDesignUseTray3, kSetting_wdmDesignUseTray4,
                                                 kSetting_wdmDesignUseTray5, kSetting_wdmDesignUseTray6,
                                                 kSetting_wdmDesignUseTray7, kSetting_wdmDesignUseTray8};

// The settings an insertion may write while it derives the trays.
constexpr WORD kTraySettings[] = {
    kSetting_wdmChapterUseTray1, kSetting_wdmChapterUseTray2, kSetting_wdmChapterUseTray3,
    kSetting_wdmChapterUseTray4, kSetting_wdmChapterUseTray5, kSetting_wdmChapterUseTray6,
    kSetting_wdmChapterUseTray7, kSetting_wdmChapterUseTray8, kSetting_wdmChapterTrayNum,
    kSetting_wdmDesignUseTray1,  kSetting_wdmDesignUseTray2,  kSetting_wdmDesignUseTray3,
    kSetting_wdmDesignUseTray4,  kSetting_wdmDesignUseTray5,  kSetting_wdmDesignUseTray6,
    kSetting_wdmDesignUseTray7,  kSetting_wdmDesignUseTray8,  kSetting_wdmDesignTrayNum};
constexpr int kTraySettingCount = static_cast<int>(sizeof(kTraySettings) / sizeof(kTraySettings[0]));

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

void CopyEntry(ChapterEntry* to, const ChapterEntry* from) {
  to->page = from->page;
  to->tray = from->tray;
  to->kind = from->kind;
  to->print = from->print;
  for (int i = 0; i < kChapterRangeChars; ++i) to->pageRange[i] = from->pageRange[i];
}

void EmptyEntry(ChapterEntry* entry) {
  entry->page = 0;
  entry->tray = 0;
  entry->kind = 0;
  entry->print = 0;
  for (WCHAR& c : entry->pageRange) c = 0;
}

void CopyEntries(ChapterEntry* to, const ChapterEntry* from, int count) {
  for (int i = 0; i < count; ++i) CopyEntry(&to[i], &from[i]);
}

ChapterEntry* AllocEntries(int count) {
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
    ChapterEntry* grown = AllocEntries(limit + 1);
    if (!grown) return nullptr;
    if (array) CopyEntries(grown, array, static_cast<int>(capacity));
    FreeMem(array);
    array = grown;
    area->chapterEntries = grown;
    area->chapterCapacity = needed;
  }
  if (max) *max = limit;
  return array;
}

const WCHAR* ReadSection(PrinterContext* context, DWORD flags) {
  return (flags & kChapterReadLanguageSection) ? CopyLanguageCode(context) : PrinterNameWithServer(context);
}

const WCHAR* IniFile(PrinterContext* context, const WCHAR* iniPath) {
  return iniPath ? iniPath : UserIniPath(context);
}

// A run of decimal digits from *text, saturated at the largest LONG; false when there is no
// digit. *text moves past the digits.
bool ParseDigits(const WCHAR** text, LONG* value) {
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

// A whole text as a number with an optional sign and blanks around it; false when it is not
// one or lies beyond 32 bits.
bool ParseWholeNumber(const WCHAR* text, LONG* value) {
  while (*text == u' ' || *text == u'\t') ++text;
  bool negative = *text == u'-';
  if (*text == u'-' || *text == u'+') ++text;
  const WCHAR* start = text;
  LONG magnitude = 0;
  if (!ParseDigits(&text, &magnitude) || text - start > 10) return false;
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

// The first and last page of a page-range text: the number it begins with, and the number
// after its first "-" (the first page when there is no "-"). What is not a number counts 0.
void ParseRange(const WCHAR* text, LONG* first, LONG* last) {
  const WCHAR* p = text;
  if (!ParseDigits(&p, first)) *first = 0;
  const WCHAR* dash = text;
  while (*dash && *dash != u'-') ++dash;
  if (!*dash) {
    *last = *first;
    return;
  }
  const WCHAR* after = dash + 1;
  if (!ParseDigits(&after, last)) *last = 0;
}

// The text of a caller's range field, which need not be terminated within its 16 characters.
void CopyRange(WCHAR* to, const WCHAR* from) {
  int i = 0;
  for (; i < kChapterRangeChars - 1 && from[i]; ++i) to[i] = from[i];
  for (; i < kChapterRangeChars; ++i) to[i] = 0;
}

struct TraySnapshot {
  INT_PTR values[kTraySettingCount];
};

void TakeTraySnapshot(PrinterContext* context, TraySnapshot* snapshot) {
  for (int i = 0; i < kTraySettingCount; ++i) snapshot->values[i] = GetItemValue(context, kTraySettings[i]);
}

void RestoreTraySnapshot(PrinterContext* context, const TraySnapshot* snapshot) {
  for (int i = 0; i < kTraySettingCount; ++i)
    if (GetItemValue(context, kTraySettings[i]) != snapshot->values[i])
      SetItemValue(context, kTraySettings[i], snapshot->values[i]);
}

// Step 2's check of a new entry [first, last] against the entry x at its output position.
DWORD CheckNewEntry(PrinterContext* context, const ChapterEntry* x, BYTE kind, LONG first, LONG last) {
  if (x->kind == kChapterKindPageRange) {
    WCHAR text[kChapterRangeChars];
    CopyRange(text, x->pageRange);
    LONG a = 0, b = 0;
    ParseRange(text, &a, &b);
    if ((a <= first && first <= b) || (a <= last && last <= b) || (first < a && b < last))
      return kChapterRejectOverlap;
  } else if (kind == kChapterKindPageRange && first <= x->page && x->page <= last) {
    return kChapterRejectOverlap;
  }
  if (kind == kChapterKindPageRange && first == 1 &&
      GetItemValue(context, kSetting_rdmFuncSelectCover) != 0 &&
      GetItemValue(context, kSetting_rdmCoverType) != 1)
    return kChapterRejectCoverPageOne;
  return 0;
}

// Step 3: the trays of the first count entries into the use-tray settings; 0 or the reason.
DWORD DeriveTrays(PrinterContext* context, const ChapterEntry* entries, int count) {
  auto trayMax = static_cast<LONG>(GetMappedValue(context, kSetting_wdmChapterTrayMax));
  DWORD chapterMask = 0, designMask = 0;
  int chapterTrays = 0, designTrays = 0;
  LONG distinct = 0;
  for (int i = 0; i < count && entries[i].page != 0; ++i) {
    const ChapterEntry& entry = entries[i];
    DWORD bit = 1u << (GetChapterTrayBit(context, entry.tray) & 31);
    bool ownTray = entry.kind == kChapterKindOwnTray, range = entry.kind == kChapterKindPageRange;
    if ((ownTray || range) && !((chapterMask | designMask) & bit)) ++distinct;
    if (ownTray && !(chapterMask & bit)) {
      chapterMask |= bit;
      if (distinct > trayMax || chapterTrays == kTraysPerKind) return kChapterRejectTooManyTrays;
      SetItemValue(context, kChapterUseTrays[chapterTrays++], entry.tray);
    }
    if (range && !(designMask & bit)) {
      designMask |= bit;
      if (distinct > trayMax || designTrays == kTraysPerKind) return kChapterRejectTooManyTrays;
      SetItemValue(context, kDesignUseTrays[designTrays++], entry.tray);
    }
    if (entry.print == kChapterPrintSlipSheet)
      for (int k = 0; k < count && entries[k].page != 0; ++k)
        if (entries[k].print == kChapterPrintChapter && entries[k].tray == entry.tray)
          return kChapterRejectSlipSheetTray;
  }
  // The counts follow the list, also when it has no tray of a kind any more.
  SetItemValue(context, kSetting_wdmChapterTrayNum, chapterTrays);
  SetItemValue(context, kSetting_wdmDesignTrayNum, designTrays);
  return 0;
}

int Reject(PrinterContext* context, DWORD why, DWORD* reason) {
  if (reason) *reason = why;
  const LibraryVariant* variant = GetLibraryVariant();
  if (why && variant->settingsForm.showsSettingsMessages && variant->showMessage)
    variant->showMessage(context, why, nullptr, kMessageOk);
  return 1;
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
  CopyRange(range, entry->pageRange);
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
    EmptyEntry(&entry);
    if (i >= count) continue;
    LONG page = ReadChapterInt(context, i, kChapterKeyPage, iniPath, flags);
    LONG kind = ReadChapterInt(context, i, kChapterKeyKind, iniPath, flags);
    LONG tray = ReadChapterInt(context, i, kChapterKeyTray, iniPath, flags);
    LONG print = ReadChapterInt(context, i, kChapterKeyPrint, iniPath, flags);
    entry.page = static_cast<SHORT>(page >= 1 && page <= kLastPage ? page : 0);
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

// ---- Editing --------------------------------------------------------------------------------

int InsertChapterPagesWithReason(PrinterContext* context, const PageRecord*, const DWORD* pages, DWORD,
                                 const ChapterRangeText* texts, DWORD* reason) {
  if (reason) *reason = 0;
  if (!context || !context->workArea || !pages) return 1;
  for (const DWORD* p = pages; *p; ++p)
    if (*p > static_cast<DWORD>(kLastPage)) return Reject(context, 0, reason);
  int max = 0;
  ChapterEntry* array = ChapterArray(context, &max);
  ChapterEntry* old = array ? AllocEntries(max + 1) : nullptr;
  if (!old) return Reject(context, 0, reason);
  CopyEntries(old, array, max + 1);
  auto kind = static_cast<BYTE>(GetItemValue(context, kSetting_wdmChapterKind));
  auto tray = static_cast<SHORT>(GetItemValue(context, kSetting_wdmChapterTray));
  auto print = static_cast<BYTE>(GetItemValue(context, kSetting_wdmChapterPrint));
  bool carriesTray = kind == kChapterKindOwnTray || kind == kChapterKindPageRange;

  DWORD why = 0;
  int i = 0, c = 0, j = 0;
  for (;;) {
    LONG oldPage = c <= max ? old[c].page : 0;
    auto page = static_cast<LONG>(pages[i]);
    if (oldPage == 0 && page == 0) break;
    if (j == max) {
      why = kChapterRejectFull;
      break;
    }
    if (page != 0 && texts) {
      LONG last = page;
      if (kind == kChapterKindPageRange) {
        WCHAR text[kChapterRangeChars];
        CopyRange(text, texts[i]);
        const WCHAR* dash = text;
        while (*dash && *dash != u'-') ++dash;
        const WCHAR* number = *dash ? dash + 1 : text;
        if (!ParseDigits(&number, &last)) last = 0;
      }
      why = CheckNewEntry(context, &array[j], kind, page, last);
      if (why) break;
    }
    if (page != 0 && j >= 1 && array[j - 1].page == page) {
      ++i;
      continue;
    }
    if (oldPage == 0 || (page != 0 && oldPage >= page)) {
      ChapterEntry& entry = array[j];
      entry.page = static_cast<SHORT>(page);
      entry.kind = kind;
      entry.tray = carriesTray ? tray : SHORT{0};
      entry.print = carriesTray ? print : BYTE{0};
      if (kind == kChapterKindPageRange && texts)
        CopyRange(entry.pageRange, texts[i]);
      else
        CopyRange(entry.pageRange, u"");
      if (oldPage == page) ++c;
      ++i;
    } else {
      CopyEntry(&array[j], &old[c]);
      ++c;
    }
    ++j;
  }

  if (!why) {
    TraySnapshot trays;
    TakeTraySnapshot(context, &trays);
    why = DeriveTrays(context, array, j);
    if (why) RestoreTraySnapshot(context, &trays);
  }
  if (why) {
    CopyEntries(array, old, max + 1);
    FreeMem(old);
    return Reject(context, why, reason);
  }
  FreeMem(old);
  SetChapterCount(context, j);
  return 0;
}

int InsertChapterPages(PrinterContext* context, const PageRecord* page, const DWORD* pages, DWORD unused,
                       const ChapterRangeText* texts) {
  return InsertChapterPagesWithReason(context, page, pages, unused, texts, nullptr);
}

int DeleteChapterEntry(PrinterContext* context) {
  if (!context || !context->workArea) return 1;
  const PageRecord* page = FindPageRecord(context, kPage_RPD_IDD_DIALOG_CHAPTER);
  if (!page || !FindControlById(context, page, kControl_RPD_IDC_CHAPTER_CHOICE_CHAPTER)) return 1;
  auto* api = static_cast<ApiStateBlock*>(context->workArea->apiState);
  if (!api) return 1;
  DWORD index = api->chapterDeleteIndex;
  int count = ChapterCount(context);
  int max = 0;
  ChapterEntry* array = ChapterArray(context, &max);
  if (!array || index >= static_cast<DWORD>(count) || index >= static_cast<DWORD>(max)) return 1;
  ChapterEntry* old = AllocEntries(max + 1);
  if (!old) return 1;
  CopyEntries(old, array, max + 1);
  for (int p = 0; p < max - 1; ++p) CopyEntry(&array[p], &old[static_cast<DWORD>(p) < index ? p : p + 1]);
  EmptyEntry(&array[max - 1]);
  FreeMem(old);
  for (int p = 0; p < max; ++p) {
    if (array[p].page != 0) continue;
    context->workArea->previousChapterCount = static_cast<DWORD>(count);
    SetChapterCount(context, p);
    break;
  }
  return 0;
}

int ClearChapterEntries(PrinterContext* context) {
  if (!context || !context->workArea) return 0;
  int max = 0;
  ChapterEntry* array = ChapterArray(context, &max);
  for (int i = 0; array && i < max; ++i) EmptyEntry(&array[i]);
  context->workArea->previousChapterCount = static_cast<DWORD>(ChapterCount(context));
  SetChapterCount(context, 0);
  return 0;
}

int ChapterEntriesDiffer(PrinterContext* context, const ChapterEntry* a, const ChapterEntry* b) {
  if (!a || !b || !context) return 1;
  int count = ChapterCount(context);
  int max = ChapterMax(context);
  for (int i = 0; i < count && i < max; ++i)
    if (a[i].page != b[i].page || a[i].kind != b[i].kind || a[i].tray != b[i].tray ||
        a[i].print != b[i].print)
      return 1;
  return 0;
}
