// The chapter dialog's page text: page numbers and ranges typed as "1,3-5,7", read into a list
// of page values with one text per value, and that list sorted with its texts. The list is
// what the chapter module's insertion takes: ascending, ended by 0.
#pragma once
#include "kolt/chapter_entry.h"
#include "modules/chapter_module.h"
#include "winsub/types.h"

struct PrinterContext;

// The page-value list: room for 511 values and the 0 that ends them.
inline constexpr int kPageListCapacity = 512;
inline constexpr int kPageListMaxValues = kPageListCapacity - 1;
// Characters of the text the add command reads, its terminator included.
inline constexpr int kPageTextChars = 513;
// Pages a user may type.
inline constexpr DWORD kFirstTypedPage = 1;
inline constexpr DWORD kLastTypedPage = 30000;

// The list and its texts (one per value, "%d" or, for a kind-3 range, "%d-%d").
struct PageList {
  DWORD values[kPageListCapacity];
  ChapterRangeText texts[kPageListCapacity];
};

// How a parse ended: the values it added, or the message that refused the text (then nothing
// of it counts).
struct PageTextResult {
  int added;
  UINT message;  // 0, or kMessage_ChapterPageCharacter, kMessage_ChapterPageSyntax, kMessage_ChapterFull
};

// Values a list may hold for wdmChapterMax: never more than the list has room for.
int PageListLimit(LONG chapterMax);

// Parses text into list (which must start empty: zero-filled) for entries of kind; at most
// PageListLimit(chapterMax) values. The text is rewritten in place as ranges are cut out of it. A character
// other than a digit, "," or "-" refuses the text before anything is read; an empty text adds nothing. Kind 3
// keeps each range as one value, its start, with the range as its text; other kinds add every page of a range
// once.
PageTextResult ParsePageText(WCHAR* text, PageList* list, LONG chapterMax, int kind);

// Sorts the first count values ascending (equal values keep their order relative to the
// gaps' passes) and, with withTexts, moves each text with its value; values from count to the
// end of the list become 0.
void SortPageValues(PageList* list, int count, bool withTexts);
// SortPageValues with the texts when wdmChapterKind is 3.
void SortPageList(PrinterContext* context, PageList* list, int count);
