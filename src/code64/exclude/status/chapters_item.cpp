// Chapters (67): the chapter function and the chapter list, edited one chapter at a time.
#include "drv/api_frame.h"
#include "foundation/context_records.h"
#include "kolt/koltdrv.h"
#include "modules/chapter_module.h"
#include "persistence/device_store.h"
#include "persistence/lists/user_lists.h"
#include "settings/item_store.h"
#include "settings/services/setting_services.h"
#include "settings/values/value_checks.h"
#include "status/item_fields.h"
#include "status/item_handlers.h"
#include "status/struct_versions.h"
#include "tables/setting_ids.h"
#include "winsub/format.h"

namespace {

// Offsets into the item, one DWORD apart. The count at 12 is written by the get and not read by
// the set, and the end page at 36 exists from version 2 on.
constexpr DWORD kFunctionAt = 4;
constexpr DWORD kCommandAt = 8;
constexpr DWORD kCountAt = 12;
constexpr DWORD kNumberAt = 16;
constexpr DWORD kStartAt = 20;
constexpr DWORD kKindAt = 24;
constexpr DWORD kTrayAt = 28;
constexpr DWORD kSideAt = 32;
constexpr DWORD kEndAt = 36;

constexpr DWORD kSwitchOnly = 0;
constexpr DWORD kAdd = 1;
constexpr DWORD kDelete = 2;
constexpr DWORD kDeleteAll = 3;
constexpr DWORD kKindPlain = 0;
constexpr DWORD kKindSheet = 1;
constexpr DWORD kKindRange = 3;
constexpr int kRangeKindLevel = 15;
constexpr DWORD kLastPage = 30000;
constexpr DWORD kBothSides = 2;

DWORD Value(PrinterContext* context, WORD setting) {
  return static_cast<DWORD>(GetItemValue(context, setting));
}

bool IsPage(DWORD page) { return page >= 1 && page <= kLastPage; }

// The INI-kept work items are loaded again, so the chapter list is the stored one.
DWORD LoadChapters(PrinterContext* context) {
  context->workArea->contextStateFlags &= ~kStateWorkItemsLoaded;
  EnsureWorkItemsLoaded(context);
  // Read after the reload, so the callers' bounds checks match the list they then edit or read.
  return Value(context, kSetting_wdmChapterNum);
}

// Inserts the chapter's pages with the current kind, tray and print side; 0 when inserted.
int InsertChapter(PrinterContext* context, DWORD first, DWORD last) {
  // Kind, tray and print side are not arguments: the set stores them as settings before it calls
  // this.
  const PageRecord* page = FindPageRecord(context, kPage_RPD_IDD_DIALOG_CHAPTER);
  if (!page) return 1;
  ChapterRangeText text = {};
  // First 5 and last 8 give "5-8". A last page of 0, or one equal to the first, gives just "5".
  if (last != 0 && last != first)
    wsprintfW(text, u"%d-%d", static_cast<int>(first), static_cast<int>(last));
  else
    wsprintfW(text, u"%d", static_cast<int>(first));
  DWORD pages[2] = {first, 0};
  return InsertChapterPages(context, page, pages, 1, &text);
}

int DeleteChapter(PrinterContext* context, DWORD index) {
  auto* block = static_cast<ApiStateBlock*>(context->workArea->apiState);
  if (!block) return 1;
  // DeleteChapterEntry takes no index, so the state block carries it. It counts from 0, and the
  // set subtracts 1 from the caller's number.
  block->chapterDeleteIndex = index;
  return DeleteChapterEntry(context);
}

int Refuse(PrinterContext* context, int code) {
  setApiLastError(HandleOfContext(context), code);
  return -1;
}

// The checks of an added chapter; its tray is written for the print-side test.
int CheckAddedChapter(PrinterContext* context, const BYTE* data, DWORD version) {
  DWORD start = ItemU32(data, kStartAt);
  DWORD kind = ItemU32(data, kKindAt);
  DWORD tray = ItemU32(data, kTrayAt);
  if (!IsPage(start) || (kind != kKindPlain && kind != kKindSheet && kind != kKindRange)) return -1;
  if (kind == kKindRange && currentApiLevel() < kRangeKindLevel) return -1;
  // A plain chapter needs a valid tray and print side, a range a valid tray and end page, and a
  // sheet nothing beyond its start page.
  if (kind == kKindPlain) {
    DWORD side = ItemU32(data, kSideAt);
    if (!IsValueAccepted(context, kSetting_wdmChapterTray, tray) || side > kBothSides) return -1;
    if (side == kBothSides && GetItemValue(context, kSetting_rdmFuncSelectDuplex) == 0)
      return Refuse(context, KOLTDRV_ERROR_CONFLICT);
    SetItemValue(context, kSetting_wdmChapterTray, tray);
    if (CheckOptionValueById(FindItemById(context, kSetting_wdmChapterPrint), kSetting_wdmChapterPrint, side,
                             context) == kCheckDisabled)
      return Refuse(context, KOLTDRV_ERROR_CONFLICT);
  } else if (kind == kKindRange) {
    if (!IsValueAccepted(context, kSetting_wdmChapterTray, tray)) return -1;
    // A version-1 structure ends before the end page.
    if (version >= 2) {
      DWORD end = ItemU32(data, kEndAt);
      // An end equal to the start is accepted and makes a one-page chapter; a range from 9 to 7 is
      // refused.
      if (!IsPage(end) || end < start) return -1;
    }
  }
  return 1;
}

}  // namespace

int SetChaptersItem(PrinterContext* context, DWORD id, BYTE* data, BYTE*, int) {
  DWORD version = EffectiveVersion(id, ItemU32(data, 0));
  DWORD on = ItemU32(data, kFunctionAt);
  if (!UsableVersionRow(id, version) || on > 1) return -1;
  DWORD count = LoadChapters(context);
  DWORD command = ItemU32(data, kCommandAt);
  if (command == kSwitchOnly) {
    // An empty list cannot be switched on: a request of 1 with no chapters stores 0 and still
    // answers 1, and the verify expects that same 0.
    SetItemValue(context, kSetting_rdmFuncSelectChapter, on == 1 && count == 0 ? 0 : on);
    return 1;
  }
  SetItemValue(context, kSetting_rdmFuncSelectChapter, 1);
  if (command != kAdd && command != kDelete && command != kDeleteAll) return -1;
  DWORD number = ItemU32(data, kNumberAt);
  // Numbers count from 1 and must name an existing chapter, so with an empty list any number is
  // refused.
  if (command == kDelete && (number < 1 || number > count)) return -1;
  if (command == kAdd && CheckAddedChapter(context, data, version) != 1) return -1;
  // The 1 stored above held during the checks of an added chapter. The caller's own value takes
  // its place once the command has passed them.
  SetItemValue(context, kSetting_rdmFuncSelectChapter, on);
  if (command == kAdd) {
    DWORD kind = ItemU32(data, kKindAt);
    SetItemValue(context, kSetting_wdmChapterKind, kind);
    SetItemValue(context, kSetting_wdmChapterPage, ItemU32(data, kStartAt));
    // A sheet chapter stores neither tray nor print side, so the earlier values of both stay in
    // the settings. The verify leaves them out for that kind as well.
    if (kind == kKindPlain || kind == kKindRange)
      SetItemValue(context, kSetting_wdmChapterTray, ItemU32(data, kTrayAt));
    if (kind == kKindPlain) SetItemValue(context, kSetting_wdmChapterPrint, ItemU32(data, kSideAt));
    DWORD end = version >= 2 ? ItemU32(data, kEndAt) : 0;
    if (InsertChapter(context, ItemU32(data, kStartAt), end) != 0)
      return Refuse(context, KOLTDRV_ERROR_CONFLICT);
    return 1;
  }
  int failed = command == kDelete ? DeleteChapter(context, number - 1) : ClearChapterEntries(context);
  if (failed) return Refuse(context, KOLTDRV_ERROR_INTERNAL);
  // count dates from before the delete, so 1 means that the last chapter has gone, and the
  // function goes off with it.
  if (command == kDeleteAll || count == 1) SetItemValue(context, kSetting_rdmFuncSelectChapter, 0);
  return 1;
}

int VerifyChaptersItem(PrinterContext* context, DWORD, BYTE* data, BYTE*, int) {
  DWORD count = Value(context, kSetting_wdmChapterNum);
  DWORD function = Value(context, kSetting_rdmFuncSelectChapter);
  DWORD on = ItemU32(data, kFunctionAt);
  switch (ItemU32(data, kCommandAt)) {
    case kSwitchOnly:
      return function == (count ? on : 0) ? 1 : -1;
    case kAdd: {
      DWORD kind = ItemU32(data, kKindAt);
      // Compares the settings the set left behind, not the entry in the list. The end page of a
      // range is not compared.
      bool same = count != 0 && function == on && Value(context, kSetting_wdmChapterKind) == kind &&
                  Value(context, kSetting_wdmChapterPage) == ItemU32(data, kStartAt) &&
                  ((kind != kKindPlain && kind != kKindRange) ||
                   Value(context, kSetting_wdmChapterTray) == ItemU32(data, kTrayAt)) &&
                  (kind != kKindPlain || Value(context, kSetting_wdmChapterPrint) == ItemU32(data, kSideAt));
      return same ? 1 : -1;
    }
    case kDelete:
      // The deleted entry is not looked for: with chapters left any state of the function is
      // accepted, and with none left it must be off.
      return count != 0 || function == 0 ? 1 : -1;
    case kDeleteAll:
      return count == 0 && function == 0 ? 1 : -1;
    default:
      return 1;
  }
}

int GetChaptersItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version) {
  const StructVersionRow* row = UsableVersionRow(id, version);
  if (!row) return Refuse(context, KOLTDRV_ERROR_VERSION);
  // A usable version is enough to get the size; the list is not loaded and no buffer is needed for
  // it.
  if (!out) return static_cast<int>(row->size);
  DWORD count = LoadChapters(context);
  // The buffer is input here too: the caller puts the chapter number at 16 before the call. Zero
  // asks for just the function and the count, and a number above the count is refused.
  DWORD number = ItemU32(out, kNumberAt);
  if (number > count) return Refuse(context, KOLTDRV_ERROR_NOT_SETTABLE);
  RefreshModules(context);
  SaveWorkItems(context);
  PutItemU32(out, kFunctionAt, Value(context, kSetting_rdmFuncSelectChapter));
  PutItemU32(out, kCountAt, count);
  if (number == 0) return static_cast<int>(row->size);
  int index = static_cast<int>(number - 1);
  auto read = [&](int keyKind) {
    return static_cast<DWORD>(ReadChapterInt(context, index, keyKind, nullptr, 0));
  };
  DWORD start = read(kChapterKeyPage);
  DWORD kind = read(kChapterKeyKind);
  PutItemU32(out, kStartAt, start);
  PutItemU32(out, kKindAt, kind);
  PutItemU32(out, kTrayAt, read(kChapterKeyTray));
  PutItemU32(out, kSideAt, read(kChapterKeyPrint));
  // The end page is written just for a range in version 2 or later. Otherwise its field is left
  // alone.
  if (EffectiveVersion(id, version) >= 2 && kind == kKindRange) {
    // A page range's end follows its "-"; a range without a text ends where it starts.
    DWORD end = start;
    ChapterRangeText text = {};
    if (ReadChapterText(context, index, kChapterKeyRange, nullptr, 0, text) && text[0]) {
      // Without a "-" the pointer stays on the first character, so "7" gives 7. For "12-15" it
      // moves behind the dash and the digits build up as 1, then 1 * 10 + 5 = 15.
      const WCHAR* at = text;
      for (const WCHAR* c = text; *c; ++c) {
        if (*c == u'-') {
          at = c + 1;
          break;
        }
      }
      end = 0;
      for (; *at >= u'0' && *at <= u'9'; ++at) end = end * 10 + static_cast<DWORD>(*at - u'0');
    }
    PutItemU32(out, kEndAt, end);
  }
  return static_cast<int>(row->size);
}
