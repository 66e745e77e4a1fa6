// What edits the chapter array: the merge of new pages under the list's rules, delete, clear
// and the comparison of two arrays (the array and its keys are persistence/lists/chapter_list).
#include "bus/module_bus.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/languages.h"
#include "foundation/library_variant.h"
#include "foundation/paths.h"
#include "foundation/wide_text.h"
#include "kolt/api_state.h"
#include "modules/chapter_module.h"
#include "persistence/lists/section_group.h"
#include "persistence/settings_files/ini_codec.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"

namespace {
constexpr int kTraysPerKind = 8;

// Filled from index 0 in the order in which new trays are met; wdmChapterTrayNum tells how many
// are in use.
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

// The first and last page of a page-range text: the number it begins with, and the number
// after its first "-" (the first page when there is no "-"). What is not a number counts 0.
void ParseRange(const WCHAR* text, LONG* first, LONG* last) {
  // The parser gets copies of the pointer, so the search for the dash starts at the beginning of
  // the text again. 3-7 gives 3 and 7, 5 gives 5 and 5, and 3- gives 3 and 0.
  const WCHAR* p = text;
  if (!ParseChapterDigits(&p, first)) *first = 0;
  const WCHAR* dash = text;
  while (*dash && *dash != u'-') ++dash;
  if (!*dash) {
    *last = *first;
    return;
  }
  const WCHAR* after = dash + 1;
  if (!ParseChapterDigits(&after, last)) *last = 0;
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
  // x has not been overwritten yet, so it is the entry the list held at this position before the
  // insertion.
  if (x->kind == kChapterKindPageRange) {
    WCHAR text[kChapterRangeChars];
    CopyChapterRange(text, x->pageRange);
    LONG a = 0, b = 0;
    ParseRange(text, &a, &b);
    // Against 3-7, a new 5-9 meets the first test, 1-4 the second, and 2-8, which encloses it, the
    // third.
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
  // Gives each tray not yet seen for its kind the next use-tray setting. distinct counts trays
  // over both kinds: an own-tray entry on bit 1 and ranges on bits 1 and 2 make 2 trays, with 1
  // chapter setting and 2 design settings. Settings may be written before a refusal, so the caller
  // takes a snapshot first.
  auto trayMax = static_cast<LONG>(GetMappedValue(context, kSetting_wdmChapterTrayMax));
  DWORD chapterMask = 0, designMask = 0;
  int chapterTrays = 0, designTrays = 0;
  LONG distinct = 0;
  for (int i = 0; i < count && entries[i].page != 0; ++i) {
    const ChapterEntry& entry = entries[i];
    // The mask keeps the shift inside the 32 bits of a DWORD. Trays that share a bit count as one.
    DWORD bit = 1u << (GetChapterTrayBit(context, entry.tray) & 31);
    bool ownTray = entry.kind == kChapterKindOwnTray, range = entry.kind == kChapterKindPageRange;
    // Tested before either mask takes the bit, or a new tray would never be counted.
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
    // A slip sheet may not share its tray with a chapter page. The inner loop goes over the whole
    // list, so the order of the two entries does not matter.
    if (entry.print == kChapterPrintSlipSheet)
      for (int k = 0; k < count && entries[k].page != 0; ++k)
        if (entries[k].print == kChapterPrintChapter && entries[k].tray == entry.tray)
          return kChapterRejectSlipSheetTray;
  }
  // The counts follow the list, also when it has no tray of a kind any more.
  SetItemValue(context, kSetting_wdmChapterTrayNum, chapterTrays);
  // Use-tray settings past the count keep their old values, so the count says which ones are
  // valid.
  SetItemValue(context, kSetting_wdmDesignTrayNum, designTrays);
  return 0;
}

// Gives 1 in each case, so that callers can return it directly. Reason 0 stands for a bad page
// number or a missing array or copy, and shows no message.
int Reject(PrinterContext* context, DWORD why, DWORD* reason) {
  if (reason) *reason = why;
  const LibraryVariant* variant = GetLibraryVariant();
  if (why && variant->settingsForm.showsSettingsMessages && variant->showMessage)
    variant->showMessage(context, why, nullptr, kMessageOk);
  return 1;
}

}  // namespace

// ---- Editing --------------------------------------------------------------------------------

int InsertChapterPagesWithReason(PrinterContext* context, const PageRecord*, const DWORD* pages, DWORD,
                                 const ChapterRangeText* texts, DWORD* reason) {
  if (reason) *reason = 0;
  if (!context || !context->workArea || !pages) return 1;
  // pages ends with a 0. The check comes before the list is touched, as entries keep the page in a
  // SHORT.
  for (const DWORD* p = pages; *p; ++p)
    if (*p > static_cast<DWORD>(kLastChapterPage)) return Reject(context, 0, reason);
  int max = 0;
  ChapterEntry* array = ChapterArray(context, &max);
  // The merge reads this copy while it writes the array, and a refusal restores the array from it.
  // It has max + 1 entries, one more than the list may fill.
  ChapterEntry* old = array ? AllocChapterEntries(max + 1) : nullptr;
  if (!old) return Reject(context, 0, reason);
  CopyChapterEntries(old, array, max + 1);
  auto kind = static_cast<BYTE>(GetItemValue(context, kSetting_wdmChapterKind));
  auto tray = static_cast<SHORT>(GetItemValue(context, kSetting_wdmChapterTray));
  auto print = static_cast<BYTE>(GetItemValue(context, kSetting_wdmChapterPrint));
  bool carriesTray = kind == kChapterKindOwnTray || kind == kChapterKindPageRange;

  DWORD why = 0;
  int i = 0, c = 0, j = 0;
  // Merges two ascending lists: c walks the old entries, i the new pages and j the output. Old
  // pages 3 and 8 with new pages 5 and 8 give 3, 5 and 8, where 8 is the new entry. Added pages
  // share the kind, tray and print of the current settings.
  for (;;) {
    LONG oldPage = c <= max ? old[c].page : 0;
    auto page = static_cast<LONG>(pages[i]);
    if (oldPage == 0 && page == 0) break;
    // Reached only while something is left to place, so a list of exactly max entries still fits.
    if (j == max) {
      why = kChapterRejectFull;
      break;
    }
    if (page != 0 && texts) {
      LONG last = page;
      if (kind == kChapterKindPageRange) {
        WCHAR text[kChapterRangeChars];
        CopyChapterRange(text, texts[i]);
        const WCHAR* dash = text;
        while (*dash && *dash != u'-') ++dash;
        const WCHAR* number = *dash ? dash + 1 : text;
        if (!ParseChapterDigits(&number, &last)) last = 0;
      }
      why = CheckNewEntry(context, &array[j], kind, page, last);
      if (why) break;
    }
    // A page repeated in the input is dropped without taking a place. Comparing with the last
    // entry written is enough when the input ascends.
    if (page != 0 && j >= 1 && array[j - 1].page == page) {
      ++i;
      continue;
    }
    // If the old list has ended, page is not 0 here, since both being 0 left the loop. On equal
    // pages the new entry wins and the old one is passed over.
    if (oldPage == 0 || (page != 0 && oldPage >= page)) {
      ChapterEntry& entry = array[j];
      entry.page = static_cast<SHORT>(page);
      entry.kind = kind;
      entry.tray = carriesTray ? tray : SHORT{0};
      entry.print = carriesTray ? print : BYTE{0};
      if (kind == kChapterKindPageRange && texts)
        CopyChapterRange(entry.pageRange, texts[i]);
      else
        CopyChapterRange(entry.pageRange, u"");
      if (oldPage == page) ++c;
      ++i;
    } else {
      CopyChapterEntry(&array[j], &old[c]);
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
    // Puts the whole array back before Reject can show its message, so the message does not appear
    // over a half-merged list.
    CopyChapterEntries(array, old, max + 1);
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

// The entry to delete comes from the API state, not from an argument. Answers 1 when nothing was
// deleted.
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
  ChapterEntry* old = AllocChapterEntries(max + 1);
  if (!old) return 1;
  CopyChapterEntries(old, array, max + 1);
  // With max 5 and index 2, places 0 and 1 keep their entries, 2 and 3 take old 3 and 4, and place
  // 4 is emptied after the loop.
  for (int p = 0; p < max - 1; ++p)
    CopyChapterEntry(&array[p], &old[static_cast<DWORD>(p) < index ? p : p + 1]);
  EmptyChapterEntry(&array[max - 1]);
  FreeMem(old);
  // The new count is the position of the first empty entry; the last one was just emptied, so the
  // search ends there at the latest.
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
  for (int i = 0; array && i < max; ++i) EmptyChapterEntry(&array[i]);
  // Must come before the count is set to 0, or the previous count would be lost.
  context->workArea->previousChapterCount = static_cast<DWORD>(ChapterCount(context));
  SetChapterCount(context, 0);
  return 0;
}

// Null input counts as different. Both arrays must hold as many entries as the context's count,
// capped at its maximum; a count of 0 gives no difference.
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
