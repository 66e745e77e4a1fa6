/*
 * Dispatches one request to the colour-profile or chapter module by its sub-command. Arguments and
 * results share the request's words, and each sub-command has its own slots, so a caller must fill
 * and read them by sub-command. The return value only tells whether the command ran; what the
 * module answered is in a word, such as word 1 after a delete.
 */
#include "drv/api_module_data.h"

#include "drv/api_block.h"
#include "foundation/wide_text.h"
#include "modules/chapter_module.h"
#include "modules/cmm_module.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "winsub/format.h"

namespace {

constexpr DWORD kChapterKindFlag = 1;
constexpr int32_t kChapterKindRange = 3;

int CmmName(PrinterContext* context, ApiModuleRequest* request) {
  if (!request->text) return 0;
  // FindCmmNameControl takes no index, so the entry for word 0 has to be loaded before the control
  // is looked up.
  LoadCmmEntry(context, request->words[0]);
  const ControlRecord* control = FindCmmNameControl(context);
  OptionItem* item = control ? FindItemByKey(context, control->key) : nullptr;
  if (!item) return 0;
  // The caller's buffer holds kApiCmmNameChars characters; a longer name is cut to it.
  WCHAR name[kApiCmmNameChars] = {};
  GetItemTextById(context, static_cast<WORD>(item->id), name, kApiCmmNameChars);
  WideCopyCut(request->text, kApiCmmNameChars, name);
  return 1;
}

// Takes the first page from word 0 and the last from word 2, and leaves the module's answer in
// word 3.
int InsertChapter(PrinterContext* context, ApiModuleRequest* request) {
  const PageRecord* page = FindPageRecord(context, kPage_RPD_IDD_DIALOG_CHAPTER);
  if (!page) return 0;
  int32_t first = request->words[0];
  int32_t last = request->words[2];
  ChapterRangeText text[2] = {};
  // A last page of 0 or equal to the first means a single page: 3 and 7 give "3-7", while 3 and 0
  // or 3 and 3 give "3".
  if (last != 0 && last != first)
    wsprintfW(text[0], u"%d-%d", first, last);
  else
    wsprintfW(text[0], u"%d", first);
  // Word 0 and the 0 of word 1 are the page list.
  const DWORD pages[2] = {static_cast<DWORD>(first), 0};
  request->words[3] = InsertChapterPages(context, page, pages, kChapterKindFlag, text);
  return 1;
}

int ReadChapter(PrinterContext* context, ApiModuleRequest* request) {
  // A null file is the per-user INI.
  const WCHAR* ini = nullptr;
  int index = request->words[0];
  request->words[1] = ReadChapterInt(context, index, kChapterKeyPage, ini, 0);
  request->words[2] = ReadChapterInt(context, index, kChapterKeyKind, ini, 0);
  request->words[3] = ReadChapterInt(context, index, kChapterKeyTray, ini, 0);
  request->words[4] = ReadChapterInt(context, index, kChapterKeyPrint, ini, 0);
  // Word 5, the last page, is written for range entries alone; for other kinds it keeps what the
  // caller had there.
  if (request->words[2] != kChapterKindRange) return 1;
  WCHAR range[kChapterRangeChars] = {};
  ReadChapterText(context, index, kChapterKeyRange, ini, 0, range);
  // A range entry without text ends on its own page.
  if (!range[0]) {
    request->words[5] = request->words[1];
    return 1;
  }
  const WCHAR* number = range;
  // The last page follows the first hyphen, so "3-7" gives 7. Without a hyphen the whole text is
  // parsed, so "12" gives 12.
  for (const WCHAR* c = range; *c; ++c)
    if (*c == u'-') {
      number = c + 1;
      break;
    }
  // Page numbers stop at 32767; more digits cannot make a page.
  int64_t value = 0;
  // The limit is tested before each multiplication, so value stays far inside 64 bits: 9999999999
  // ends the loop after its tenth digit and is then cut to INT32_MAX. Parsing stops at the first
  // non-digit, and no digits at all give 0.
  for (const WCHAR* c = number; *c >= u'0' && *c <= u'9' && value <= INT32_MAX; ++c)
    value = value * 10 + (*c - u'0');
  request->words[5] = value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
  return 1;
}

}  // namespace

int apiModuleData(PrinterContext* context, DWORD subCommand, ApiModuleRequest* request) {
  if (!context || !request) return 0;
  switch (subCommand) {
    case kApiModuleCmmCount:
      request->words[0] = GetCmmCount(context);
      return 1;
    case kApiModuleCmmName:
      return CmmName(context, request);
    case kApiModuleInsertChapter:
      return InsertChapter(context, request);
    case kApiModuleDeleteChapter:
      // DeleteChapterEntry has no index parameter; the index is left in the API block, which must
      // happen before the call.
      if (ApiStateBlock* block = ApiStateOf(context))
        block->chapterDeleteIndex = static_cast<DWORD>(request->words[0]);
      request->words[1] = DeleteChapterEntry(context);
      return 1;
    case kApiModuleClearChapters:
      request->words[0] = ClearChapterEntries(context);
      return 1;
    case kApiModuleReadChapter:
      return ReadChapter(context, request);
    case kApiModuleCompareChapters:
      request->words[2] = ChapterEntriesDiffer(context, request->chapters[0], request->chapters[1]);
      return 1;
    default:
      return 0;
  }
}
