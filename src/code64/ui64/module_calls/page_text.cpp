// Reading the chapter dialog's page text in two passes over one buffer: the ranges first,
// each cut out of the text once read, then the single numbers that remain.
#include "ui64/module_calls/page_text.h"

#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "winsub/wtext.h"

namespace {
// A number beyond any page stops growing here, so that a long run of digits stays out of range.
constexpr DWORD kNumberCeiling = kLastTypedPage + 1;

bool IsDigit(WCHAR c) { return c >= u'0' && c <= u'9'; }

bool IsPageCharacter(WCHAR c) { return IsDigit(c) || c == u',' || c == u'-'; }

int Length(const WCHAR* text) {
  int n = 0;
  while (text[n]) ++n;
  return n;
}

// The decimal number of text[from, to); an empty run reads 0.
DWORD ReadNumber(const WCHAR* text, int from, int to) {
  DWORD value = 0;
  for (int i = from; i < to; ++i) {
    value = value * 10 + static_cast<DWORD>(text[i] - u'0');
    if (value > kNumberCeiling) value = kNumberCeiling;
  }
  return value;
}

bool InRange(DWORD page) { return page >= kFirstTypedPage && page <= kLastTypedPage; }

// Index of the first c in text at or after from, or -1.
int Find(const WCHAR* text, int from, WCHAR c) {
  for (int i = from; text[i]; ++i)
    if (text[i] == c) return i;
  return -1;
}

void WriteText(ChapterRangeText& text, DWORD first, DWORD last) {
  _ultow(first, text, 10);
  if (first == last) return;
  int used = lstrlenW(text);
  text[used] = u'-';
  _ultow(last, text + used + 1, 10);
}

// The list being filled, with a bit per page so that a duplicate is found at once.
struct Filling {
  PageList* list;
  int count;
  int limit;
  BYTE seen[kLastTypedPage / 8 + 1];
};

bool Seen(const Filling* f, DWORD page) { return (f->seen[page / 8] >> (page % 8)) & 1; }

// Appends page with the text of first..last; false when the list is full.
bool Append(Filling* f, DWORD page, DWORD first, DWORD last) {
  if (f->count >= f->limit) return false;
  f->list->values[f->count] = page;
  WriteText(f->list->texts[f->count], first, last);
  ++f->count;
  f->seen[page / 8] = static_cast<BYTE>(f->seen[page / 8] | (1u << (page % 8)));
  return true;
}

constexpr PageTextResult Refused(UINT message) { return {0, message}; }

// Pass 1: each range read and cut out of the text. 0, or the message of the first fault.
UINT ReadRanges(WCHAR* text, Filling* f, int kind) {
  for (int dash = Find(text, 0, u'-'); dash >= 0; dash = Find(text, 0, u'-')) {
    WCHAR next = text[dash + 1];
    if (dash == 0 || next == 0 || next == u',' || next == u'-') return kMessage_ChapterPageSyntax;
    int start = dash;
    while (start > 0 && text[start - 1] != u',') --start;
    if (start == 1) return kMessage_ChapterPageSyntax;  // the text began with the range's comma
    int comma = Find(text, dash + 1, u',');
    int end = comma >= 0 ? comma : Length(text);
    int further = Find(text, dash + 1, u'-');
    if (further >= 0 && (comma < 0 || further < comma)) return kMessage_ChapterPageSyntax;
    DWORD a = ReadNumber(text, start, dash);
    DWORD b = ReadNumber(text, dash + 1, end);
    DWORD first = a < b ? a : b;
    DWORD last = a < b ? b : a;
    if (!InRange(first) || !InRange(last)) return kMessage_ChapterPageSyntax;
    if (kind == kChapterKindPageRange) {
      if (!Append(f, first, first, last)) return kMessage_ChapterFull;
    } else {
      for (DWORD page = first; page <= last; ++page)
        if (!Seen(f, page) && !Append(f, page, page, page)) return kMessage_ChapterFull;
    }
    if (comma >= 0) {
      int to = start;
      for (int from = comma + 1; (text[to] = text[from]) != 0; ++from) ++to;
    } else {
      text[start > 0 ? start - 1 : 0] = 0;
    }
  }
  return 0;
}

// Pass 2: the single numbers left. 0, or the message of the first fault.
UINT ReadSingles(const WCHAR* text, Filling* f) {
  if (!text[0]) return 0;
  for (int at = 0;;) {
    int comma = Find(text, at, u',');
    int end = comma >= 0 ? comma : Length(text);
    if (end == at) {
      // Only the end of the text may follow a comma with nothing.
      if (comma < 0 && at > 0) return 0;
      return kMessage_ChapterPageSyntax;
    }
    DWORD page = ReadNumber(text, at, end);
    if (!InRange(page)) return kMessage_ChapterPageSyntax;
    if (!Seen(f, page) && !Append(f, page, page, page)) return kMessage_ChapterFull;
    if (comma < 0) return 0;
    at = comma + 1;
  }
}
}  // namespace

int PageListLimit(LONG chapterMax) {
  if (chapterMax <= 0) return 0;
  return chapterMax > kPageListMaxValues ? kPageListMaxValues : static_cast<int>(chapterMax);
}

PageTextResult ParsePageText(WCHAR* text, PageList* list, LONG chapterMax, int kind) {
  if (!text || !list) return Refused(0);
  for (const WCHAR* c = text; *c; ++c)
    if (!IsPageCharacter(*c)) return Refused(kMessage_ChapterPageCharacter);
  Filling f{list, 0, PageListLimit(chapterMax), {}};
  UINT message = ReadRanges(text, &f, kind);
  if (!message) message = ReadSingles(text, &f);
  return {message ? 0 : f.count, message};
}

void SortPageValues(PageList* list, int count, bool withTexts) {
  if (!list) return;
  if (count > kPageListMaxValues) count = kPageListMaxValues;
  for (int gap = count / 2; gap > 0; gap /= 2) {
    for (int i = gap; i < count; ++i) {
      for (int j = i - gap; j >= 0 && list->values[j + gap] < list->values[j]; j -= gap) {
        DWORD value = list->values[j];
        list->values[j] = list->values[j + gap];
        list->values[j + gap] = value;
        if (!withTexts) continue;
        ChapterRangeText text;
        lstrcpynW(text, list->texts[j], kChapterRangeChars);
        lstrcpynW(list->texts[j], list->texts[j + gap], kChapterRangeChars);
        lstrcpynW(list->texts[j + gap], text, kChapterRangeChars);
      }
    }
  }
  for (int i = count < 0 ? 0 : count; i < kPageListCapacity; ++i) list->values[i] = 0;
}

void SortPageList(PrinterContext* context, PageList* list, int count) {
  bool ranges = GetItemValue(context, kSetting_wdmChapterKind) == kChapterKindPageRange;
  SortPageValues(list, count, ranges);
}
