// One entry of a document's chapter list: the page where a chapter, a slip sheet or an
// inserted design page begins, with its tray, kind and print mode. The interface and the
// settings API read the array the chapter module keeps, so the record's layout is fixed: 38
// bytes without padding, also the unit of the array. Copy it field by field.
#pragma once
#include <cstddef>

#include "winsub/types.h"

// Characters of an entry's page-range text, its terminator included.
inline constexpr int kChapterRangeChars = 16;

// Kinds the module tells apart; the others come from the description and carry no tray.
enum : BYTE { kChapterKindOwnTray = 0, kChapterKindPageRange = 3 };
// Print modes the module tells apart: a slip sheet (2) never shares a tray with a chapter (1).
enum : BYTE { kChapterPrintChapter = 1, kChapterPrintSlipSheet = 2 };

struct ChapterEntry {
  SHORT page;                           // first page of the chapter; 0 ends the list
  SHORT tray;                           // value of wdmChapterTray
  BYTE kind;                            // value of wdmChapterKind
  BYTE print;                           // value of wdmChapterPrint
  WCHAR pageRange[kChapterRangeChars];  // kind 3: "first-last" or "first"; else empty
};
static_assert(sizeof(ChapterEntry) == 38);
static_assert(offsetof(ChapterEntry, tray) == 2 && offsetof(ChapterEntry, kind) == 4 &&
              offsetof(ChapterEntry, print) == 5 && offsetof(ChapterEntry, pageRange) == 6);
