// The chapters row's interface half: its command, control and event hooks, the tray combos
// with the device's default trays marked, the chapter dialog's list drawn from the entries,
// and the copy of the entries taken with each settings snapshot.
#include "ui64/features/chapter_page.h"

#include <iterator>

#include "bus/module_bus.h"
#include "description/desc_image.h"
#include "description/desc_queries.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "modules/chapter_module.h"
#include "settings/item_store.h"
#include "settings/rules/rule_eval.h"
#include "settings/services/decorated_strings.h"
#include "settings/values/value_checks.h"
#include "tables/option_texts.h"
#include "tables/setting_ids.h"
#include "ui64/change/messages.h"
#include "ui64/controls/choice_controls.h"
#include "ui64/controls/kind_support.h"
#include "ui64/controls/page_refresh.h"
#include "ui64/controls/tray_statics.h"
#include "ui64/features/page_defaults.h"
#include "ui64/module_calls/page_text.h"
#include "ui64/session/page_lookups.h"
#include "winsub/gdi.h"
#include "winsub/user.h"
#include "winsub/wtext.h"

namespace {
enum : WORD {
  kCommandAddPages = 300,
  kCommandDeleteEntry = 301,
  kCommandDeleteAll = 302,
};

// Device-function bits of rdmBidiFunc.
enum : BYTE {
  kBidiCoverTray = 0x01,
  kBidiMarkTray = 0x02,
  kBidiChapterTray1 = 0x04,
  kBidiChapterTray2 = 0x08,
  kBidiChapterTray3 = 0x10,
  kBidiReverseCoverTray = 0x40,
};

constexpr INT_PTR kAutomaticSource = 7;
// A chapter tray of 0: the chapter takes no tray of its own.
constexpr INT_PTR kDocumentTray = 0;
constexpr int kTextChars = 1025;
constexpr WCHAR kMarkGap[] = u"   ";
constexpr WCHAR kRowText[] = u"ABCDEFG";
constexpr UINT kNotifySelectionChanged = 1;
// The mark beside a greyed Delete all: there is no entry to delete yet.
constexpr WORD kTextNoChapterEntries = 10285;

// The cells of a chapter row: where each starts, in 320ths of the row's left plus right.
constexpr LONG kCellStarts[] = {24, 50, 142, 246};
constexpr LONG kCellScale = 320;
constexpr int kCells = 5;
// A cell's text stands off the list's edge and off the line before it.
constexpr LONG kCellTextIndent = 2;
// The band of column names over a chapter list, as high as a list view's header.
constexpr int kHeadingHeight = 17;

// A chapter list and the statics that name its five columns, in the order of the cells.
struct ColumnHeadings {
  WORD listId;
  WORD headingIds[kCells];
};
constexpr ColumnHeadings kColumnHeadings[] = {
    {kControl_RPD_IDC_CVRMARK_CHOICE_CHAPTERLIST,
     {kControl_RPD_IDC_CVRMARK_STATIC_NUMBER, kControl_RPD_IDC_CVRMARK_STATIC_PAGE,
      kControl_RPD_IDC_CVRMARK_STATIC_KIND, kControl_RPD_IDC_CVRMARK_STATIC_TRAY,
      kControl_RPD_IDC_CVRMARK_STATIC_PRINT}},
    {kControl_RPD_IDC_CHAPTER_CHOICE_CHAPTER,
     {kControl_RPD_IDC_CHAPTER_STATIC_NUMBER, kControl_RPD_IDC_CHAPTER_STATIC_PAGE,
      kControl_RPD_IDC_CHAPTER_STATIC_KIND, kControl_RPD_IDC_CHAPTER_STATIC_TRAY,
      kControl_RPD_IDC_CHAPTER_STATIC_PRINT}},
};

// Where the cells of a row from left to right start, and the row's right as the last entry.
void CellStarts(LONG left, LONG right, LONG* starts) {
  LONG width = left + right;
  starts[0] = left;
  for (int i = 1; i < kCells; ++i) starts[i] = width * kCellStarts[i - 1] / kCellScale;
  starts[kCells] = right;
}

bool IsColumnHeading(WORD controlId) {
  for (const ColumnHeadings& list : kColumnHeadings)
    for (WORD id : list.headingIds)
      if (id == controlId) return true;
  return false;
}

constexpr UINT kKindStrings[] = {kString_ChapterKindChapter, kString_ChapterKindSlipSheet,
                                 kString_ChapterKindInsert, kString_ChapterKindDesign};
constexpr UINT kPrintStrings[] = {kString_ChapterPrintNone, kString_ChapterPrintOne, kString_ChapterPrintTwo};

constexpr int kTraysPerGroup = 8;
constexpr WORD kChapterUseTrays[kTraysPerGroup] = {kSetting_wdmChapterUseTray1, kSetting_wdmChapterUseTray2,
                                                   kSetting_wdmChapterUseTray3, kSetting_wdmChapterUseTray4,
                                                   kSetting_wdmChapterUseTray5, kSetting_wdmChapterUseTray6,
                                                   kSetting_wdmChapterUseTray7, kSetting_wdmChapterUseTray8};
constexpr WORD kDesignUseTrays[kTraysPerGroup] = {kSetting_wdmDesignUseTray1, kSetting_wdmDesignUseTray2,
                                                  kSetting_wdmDesignUseTray3, kSetting_wdmDesignUseTray4,
                                                  kSetting_wdmDesignUseTray5, kSetting_wdmDesignUseTray6,
                                                  kSetting_wdmDesignUseTray7, kSetting_wdmDesignUseTray8};

// A default tray and the device-function bit that makes its mark count.
struct TrayMark {
  INT_PTR defaultValue;
  BYTE bidiBit;
  DWORD roleMask;  // tray bit indexes that serve the role; 0 for none
  UINT markString;
};

// The cover-tray combos: the setting of the device's default tray, its function bit and mark.
struct CoverTrayRow {
  WORD controlId;
  WORD defaultSetting;
  BYTE bidiBit;
  UINT markString;
};
constexpr CoverTrayRow kCoverTrayRows[] = {
    {kControl_RPD_IDC_COVER_CHOICE_TRAY, kSetting_rdmCoverDefTray, kBidiCoverTray, kString_CoverTrayMark},
    {kControl_RPD_IDC_BACKCOVER_CHOICE_TRAY, kSetting_rdmCoverDefTray, kBidiCoverTray, kString_CoverTrayMark},
    {kControl_RPD_IDC_MARK_CHOICE_TRAY, kSetting_rdmMPDefTray, kBidiMarkTray, kString_MarkTrayMark},
    {kControl_RPD_IDC_REVERSECOVER_CHOICE_TRAY, kSetting_rdmReverseCoverDefTray, kBidiReverseCoverTray,
     kString_ReverseCoverTrayMark},
};

// The tray statics and what each paints.
struct TrayStaticRow {
  WORD controlId;
  int mode;
};
constexpr TrayStaticRow kCoverTrayStatics[] = {
    {kControl_RPD_IDC_COVER_STATIC_TRAY1_COVER, kTrayInfoWithMedia},
    {kControl_RPD_IDC_COVER_STATIC_TRAY1_NORMAL, kTrayInfoWithMedia},
    {kControl_RPD_IDC_MARK_STATIC_TRAY1_MARK, kTrayInfoWithMedia},
    {kControl_RPD_IDC_BACKCOVER_STATIC_TRAY1_BACKCOVER, kTrayInfoWithMedia},
    {kControl_RPD_IDC_REVERSECOVER_STATIC_TRAY1_REVERSECOVER, kTrayInfoWithMedia},
    {kControl_RPD_IDC_COVER_STATIC_TRAY2_COVER, kTrayInfoWithPaper},
    {kControl_RPD_IDC_MARK_STATIC_TRAY2_MARK, kTrayInfoWithPaper},
    {kControl_RPD_IDC_BACKCOVER_STATIC_TRAY2_BACKCOVER, kTrayInfoWithPaper},
    {kControl_RPD_IDC_REVERSECOVER_STATIC_TRAY2_REVERSECOVER, kTrayInfoWithPaper},
    {kControl_RPD_IDC_COVER_STATIC_TRAY2_NORMAL, kTrayInfoName},
};
constexpr int kCoverTrayStaticCount = static_cast<int>(std::size(kCoverTrayStatics));
constexpr TrayStaticRow kChapterTrayStatics[] = {
    {kControl_RPD_IDC_CHAPTER_STATIC_TRAY1_COVER, kTrayInfoWithMedia},
    {kControl_RPD_IDC_COVER_STATIC_TRAY1_NORMAL, kTrayInfoWithMedia},
    {kControl_RPD_IDC_CHAPTER_STATIC_TRAY2_COVER, kTrayInfoWithPaper},
    {kControl_RPD_IDC_COVER_STATIC_TRAY2_NORMAL, kTrayInfoName},
};
constexpr int kChapterTrayStaticCount = static_cast<int>(std::size(kChapterTrayStatics));

// The snapshot of the entries a settings snapshot keeps: its capacity, then the entries.
struct ChapterSnapshot {
  DWORD capacity;
  DWORD reserved;
};
ChapterEntry* SnapshotEntries(ChapterSnapshot* snapshot) {
  return reinterpret_cast<ChapterEntry*>(snapshot + 1);
}

bool OwnCommand(const ControlRecord* control, uint64_t wParam) {
  return LOWORD(wParam) == control->controlId;
}

OptionItem* ItemOf(const ControlRecord* control) {
  return const_cast<OptionItem*>(static_cast<const OptionItem*>(control->optionItem));
}

void EmptyEntry(ChapterEntry* entry) {
  entry->page = 0;
  entry->tray = 0;
  entry->kind = 0;
  entry->print = 0;
  for (WCHAR& c : entry->pageRange) c = 0;
}

// The context's chapter array and its capacity; null before its first use.
ChapterEntry* ChapterArray(PrinterContext* context, DWORD* capacity) {
  *capacity = 0;
  if (!context || !context->workArea || !context->workArea->chapterEntries) return nullptr;
  *capacity = context->workArea->chapterCapacity;
  return static_cast<ChapterEntry*>(context->workArea->chapterEntries);
}

// The chapter dialog, and the window of one of its controls; null when it is not open.
const PageRecord* ChapterDialog(PrinterContext* context) {
  return FindPageRecord(context, kPage_RPD_IDD_DIALOG_CHAPTER);
}
HWND ChapterDialogWindow(PrinterContext* context) {
  const PageRecord* page = ChapterDialog(context);
  return page ? page->window : nullptr;
}
HWND ChapterDialogControl(PrinterContext* context, WORD controlId) {
  const PageRecord* page = ChapterDialog(context);
  const ControlRecord* control = page ? FindControlById(context, page, controlId) : nullptr;
  if (control && control->window) return control->window;
  return page && page->window ? GetDlgItem(page->window, controlId) : nullptr;
}

void FocusPageText(PrinterContext* context) {
  if (HWND edit = ChapterDialogControl(context, kControl_RPD_IDC_CHAPTER_PAGE)) SetFocus(edit);
}

int Warn(PrinterContext* context, HWND owner, UINT messageId, UINT buttons) {
  return ShowMessageStyled(context, owner, static_cast<WORD>(messageId), MB_ICONWARNING, buttons);
}

void LayOutColumnHeadings(HWND dialog, HWND list, WORD listId);

// A chapter list holds a row for each entry in use and no more, up to the most entries: blank
// rows past the last entry would only give an empty list a scroll bar to scroll through nothing.
// With no entry it keeps one blank row, so that it still stands, empty, under its headings (a list
// with no row at all is taken for one with nothing to offer and hidden). A bar that comes or goes
// moves the cells, so the headings follow it.
void FitRowsToEntries(PrinterContext* context, HWND list) {
  if (!list) return;
  LRESULT wanted = GetChapterCount(context);
  auto max = static_cast<SHORT>(GetItemValue(context, kSetting_wdmChapterMax));
  if (wanted > max) wanted = max;
  if (wanted < 1) wanted = 1;
  LONG barBefore = GetWindowLongW(list, GWL_STYLE) & WS_VSCROLL;
  LRESULT rows = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (; rows > wanted && rows != LB_ERR; --rows)
    SendMessageW(list, LB_DELETESTRING, static_cast<WPARAM>(rows - 1), 0);
  for (; rows < wanted && rows != LB_ERR; ++rows)
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kRowText));
  if ((GetWindowLongW(list, GWL_STYLE) & WS_VSCROLL) != barBefore)
    LayOutColumnHeadings(GetParent(list), list, static_cast<WORD>(GetDlgCtrlID(list)));
}

void SelectRow(PrinterContext* context, HWND list, LRESULT row) {
  if (!list) return;
  FitRowsToEntries(context, list);
  SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(row < 0 ? 0 : row), 0);
  InvalidateRect(list, nullptr, TRUE);
}

// ---- Adding pages ------------------------------------------------------------------------

// The page text: the text of the setting bound to the page control, else what its window holds.
void ReadPageText(PrinterContext* context, WCHAR* text) {
  text[0] = 0;
  const PageRecord* page = ChapterDialog(context);
  const ControlRecord* control =
      page ? FindControlById(context, page, kControl_RPD_IDC_CHAPTER_PAGE) : nullptr;
  const OptionItem* item = control ? ItemOf(control) : nullptr;
  if (item && GetItemTextById(context, static_cast<WORD>(item->id), text, kPageTextChars)) return;
  if (HWND edit = ChapterDialogControl(context, kControl_RPD_IDC_CHAPTER_PAGE))
    GetWindowTextW(edit, text, kPageTextChars);
}

void MergePages(PrinterContext* context, PageList* list, int added) {
  SortPageList(context, list, added);
  DWORD reason = 0;
  HWND rows = ChapterDialogControl(context, kControl_RPD_IDC_CHAPTER_CHOICE_CHAPTER);
  // A refusal was shown by the insertion itself, as the interface's form of it does.
  if (InsertChapterPagesWithReason(context, ChapterDialog(context), list->values, 0, list->texts, &reason)) {
    FocusPageText(context);
    FitRowsToEntries(context, rows);
    if (rows) InvalidateRect(rows, nullptr, TRUE);
    return;
  }
  SelectRow(context, rows, GetChapterCount(context) - 1);
}

void AddTypedPages(PrinterContext* context) {
  auto* text = static_cast<WCHAR*>(AllocMem(kPageTextChars * sizeof(WCHAR)));
  auto* list = static_cast<PageList*>(AllocMem(sizeof(PageList)));
  if (text && list) {
    ReadPageText(context, text);
    auto kind = static_cast<int>(GetItemValue(context, kSetting_wdmChapterKind));
    auto max = static_cast<SHORT>(GetItemValue(context, kSetting_wdmChapterMax));
    PageTextResult result = ParsePageText(text, list, max, kind);
    if (result.message) {
      Warn(context, ChapterDialogWindow(context), result.message, MB_OK);
      FocusPageText(context);
    } else if (result.added > 0) {
      MergePages(context, list, result.added);
    }
  }
  FreeMem(text);
  FreeMem(list);
}

// ---- Tray combos ------------------------------------------------------------------------------

BYTE BidiFunc(PrinterContext* context) {
  return static_cast<BYTE>(GetItemValue(context, kSetting_rdmBidiFunc));
}

// The mark of a tray (its stored value and tray bit): the first role whose default it is (with
// its function bit on), or whose role mask holds its tray bit; 0 for none.
UINT MarkOf(PrinterContext* context, INT_PTR stored, int bit, const TrayMark* marks, int count) {
  BYTE bidi = BidiFunc(context);
  for (int i = 0; i < count; ++i) {
    const TrayMark& mark = marks[i];
    bool isDefault = (bidi & mark.bidiBit) && stored == mark.defaultValue;
    if (isDefault || ((mark.roleMask >> bit) & 1)) return mark.markString;
  }
  return 0;
}

// One entry of a tray combo: its name, with the mark of the role it serves, and its item data.
void AddTrayEntry(PrinterContext* context, HWND combo, WCHAR* text, UINT markId, INT_PTR data) {
  if (markId) {
    WCHAR mark[kTextChars];
    LoadResourceString(context, markId, mark, kTextChars, 1);
    int used = lstrlenW(text);
    lstrcpynW(text + used, kMarkGap, kTextChars - used);
    used = lstrlenW(text);
    lstrcpynW(text + used, mark, kTextChars - used);
  }
  LRESULT row = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  if (row >= 0) SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(row), data);
}

bool ComboHoldsData(HWND combo, INT_PTR data) {
  LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i)
    if (SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == data) return true;
  return false;
}

// A chapter tray the model gives as a number its rules read (the paper source's stored value of
// the tray, 0 for none) is offered by name: the document's tray for 0, then each tray of the
// paper source whose number the setting takes, named as the paper source names it. A number no
// tray of the printer has is not offered, nor the automatic source, which is no tray.
void FillNumberedTrays(PrinterContext* context, OptionItem* item, HWND combo, const TrayMark* marks,
                       int markCount) {
  auto takes = [&](INT_PTR value) {
    return CheckOptionValueLite(item, static_cast<WORD>(item->id), static_cast<DWORD>(value), context) == 1;
  };
  WCHAR text[kTextChars];
  if (takes(kDocumentTray)) {
    LoadResourceString(context, kString_ChapterDocumentTray, text, kTextChars, 1);
    if (text[0]) AddTrayEntry(context, combo, text, 0, kDocumentTray);
  }
  OptionItem* source = FindItemById(context, kSetting_dmDefaultSource);
  const DescItem* sourceNode = DescFindItemNode(kSetting_dmDefaultSource, context);
  for (const DescValue* entry = FirstOptionEntry(sourceNode); entry && source;
       entry = NextOptionEntry(sourceNode, entry)) {
    WORD code = OptionEntryCode(entry);
    INT_PTR tray = MapValueIn(context, source, code);
    if (tray == kAutomaticSource || tray == kDocumentTray || !takes(tray) || ComboHoldsData(combo, tray))
      continue;
    LoadResourceString(context, OptionTextId(kSetting_dmDefaultSource, code), text, kTextChars, 1);
    if (!text[0]) continue;
    AddTrayEntry(context, combo, text, MarkOf(context, tray, GetTrayBitIndex(code), marks, markCount), tray);
  }
}

INT_PTR FillTrayCombo(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                      const TrayMark* marks, int markCount) {
  OptionItem* item = ItemOf(control);
  HWND combo = control->window;
  if (!item) return 1;
  if (combo) SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  const auto* node = static_cast<const DescItem*>(control->constraintNode);
  WCHAR text[kTextChars];
  const DescValue* first = FirstOptionEntry(node);
  if (!first && node && combo && control->controlId == kControl_RPD_IDC_CHAPTER_CHOICE_TRAY)
    FillNumberedTrays(context, item, combo, marks, markCount);
  for (const DescValue* entry = first; entry && combo; entry = NextOptionEntry(node, entry)) {
    INT_PTR code = OptionEntryCode(entry);
    if (IsOptionDisabled(node, static_cast<DWORD>(code), context)) continue;
    LoadResourceString(context, static_cast<UINT>(code), text, kTextChars, 1);
    INT_PTR stored = MapValueIn(context, item, code);
    AddTrayEntry(context, combo, text,
                 MarkOf(context, stored, GetTrayBitIndex(static_cast<DWORD>(code)), marks, markCount), code);
  }
  SelectComboByValue(context, page, control);
  return 1;
}

INT_PTR FillCoverTrayCombo(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                           const CoverTrayRow& row) {
  TrayMark mark{GetItemValue(context, row.defaultSetting), row.bidiBit, 0, row.markString};
  return FillTrayCombo(context, page, control, &mark, 1);
}

INT_PTR FillChapterTrayCombo(PrinterContext* context, const PageRecord* page, ControlRecord* control) {
  INT_PTR trayMax = GetItemValue(context, kSetting_wdmChapterTrayMax);
  auto defaultOf = [&](int k, WORD setting) { return trayMax > k - 1 ? GetItemValue(context, setting) : 0; };
  auto maskOf = [&](WORD setting) { return static_cast<DWORD>(GetItemValue(context, setting)); };
  const TrayMark marks[] = {
      {defaultOf(1, kSetting_rdmChapterDefTray1), kBidiChapterTray1, maskOf(kSetting_rdmTrayChapterSep1),
       kString_ChapterTray1Mark},
      {defaultOf(2, kSetting_rdmChapterDefTray2), kBidiChapterTray2, maskOf(kSetting_rdmTrayChapterSep2),
       kString_ChapterTray2Mark},
      {defaultOf(3, kSetting_rdmChapterDefTray3), kBidiChapterTray3, maskOf(kSetting_rdmTrayChapterSep3),
       kString_ChapterTray3Mark},
  };
  return FillTrayCombo(context, page, control, marks, 3);
}

// The static under a dialog's tray choice shows the chosen tray and its paper.
struct ChosenTrayStatic {
  WORD staticId;
  WORD choiceId;
};
constexpr ChosenTrayStatic kChosenTrayStatics[] = {
    {kControl_RPD_IDC_COVER_STATIC_TRAY1_COVER, kControl_RPD_IDC_COVER_CHOICE_TRAY},
    {kControl_RPD_IDC_MARK_STATIC_TRAY1_MARK, kControl_RPD_IDC_MARK_CHOICE_TRAY},
    {kControl_RPD_IDC_BACKCOVER_STATIC_TRAY1_BACKCOVER, kControl_RPD_IDC_BACKCOVER_CHOICE_TRAY},
    {kControl_RPD_IDC_REVERSECOVER_STATIC_TRAY1_REVERSECOVER, kControl_RPD_IDC_REVERSECOVER_CHOICE_TRAY},
    {kControl_RPD_IDC_CHAPTER_STATIC_TRAY1_COVER, kControl_RPD_IDC_CHAPTER_CHOICE_TRAY},
};

const ControlRecord* ChoiceOfStatic(PrinterContext* context, const PageRecord* page, WORD staticId) {
  for (const ChosenTrayStatic& row : kChosenTrayStatics)
    if (row.staticId == staticId) return FindControlById(context, page, row.choiceId);
  return nullptr;
}

// The chosen tray's option code and name; false for a choice of no tray of its own (the
// chapter's "document's tray", or a number no tray of the paper source has).
bool ChosenTrayOf(PrinterContext* context, const ControlRecord* choice, DWORD* code, WCHAR* name) {
  name[0] = 0;
  INT_PTR value = GetControlValue(context, choice);
  if (choice->controlId == kControl_RPD_IDC_CHAPTER_CHOICE_TRAY &&
      !FirstOptionEntry(static_cast<const DescItem*>(choice->constraintNode))) {
    if (!ChapterTraySourceCode(context, static_cast<LONG>(value), code)) return false;
    LoadResourceString(context, OptionTextId(kSetting_dmDefaultSource, *code), name, kTextChars, 1);
  } else {
    *code = static_cast<DWORD>(value);
    LoadResourceString(context, static_cast<UINT>(value), name, kTextChars, 1);
  }
  return name[0] != 0;
}

INT_PTR PaintChapterTrayStatic(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                               DWORD message, int mode) {
  if (const ControlRecord* choice = ChoiceOfStatic(context, page, control->controlId)) {
    DWORD code = 0;
    WCHAR name[kTextChars];
    bool chosen = ChosenTrayOf(context, choice, &code, name);
    return PaintChosenTray(context, page, control, message, GetTrayBitIndex(code), mode,
                           chosen ? name : nullptr);
  }
  int tray = GetTrayBitIndex(static_cast<DWORD>(GetControlValue(context, control)));
  return PaintTrayInfo(context, page, control, message, tray, mode);
}

// A new tray chosen: its static says so at once.
void RepaintChosenTray(const PageRecord* page, WORD choiceId) {
  HWND pageWindow = page ? page->window : nullptr;
  if (!pageWindow) return;
  for (const ChosenTrayStatic& row : kChosenTrayStatics)
    if (row.choiceId == choiceId)
      if (HWND shown = GetDlgItem(pageWindow, row.staticId)) InvalidateRect(shown, nullptr, TRUE);
}

const TrayStaticRow* FindTrayStatic(const TrayStaticRow* rows, int count, WORD controlId) {
  for (int i = 0; i < count; ++i)
    if (rows[i].controlId == controlId) return &rows[i];
  return nullptr;
}

// The model gives the cover and slip-sheet dialogs' Restore Defaults no rule of its own: the button
// brings back the dialog's own settings.
bool IsCoverDefaultsButton(WORD controlId) {
  return controlId == kControl_RPD_IDC_COVER_BUTTON_DEFAULT ||
         controlId == kControl_RPD_IDC_MARK_BUTTON_DEFAULT ||
         controlId == kControl_RPD_IDC_BACKCOVER_BUTTON_DEFAULT ||
         controlId == kControl_RPD_IDC_REVERSECOVER_BUTTON_DEFAULT;
}

int CoverTrayMessage(PrinterContext* context, const PageRecord* page, ControlRecord* control, DWORD message) {
  if (message == WM_COMMAND && IsCoverDefaultsButton(control->controlId)) {
    RestoreDialogDefaults(context, page);
    return 1;
  }
  for (const CoverTrayRow& row : kCoverTrayRows) {
    if (row.controlId != control->controlId) continue;
    if (message == WM_COMMAND) RepaintChosenTray(page, row.controlId);
    return message == WM_INITDIALOG ? static_cast<int>(FillCoverTrayCombo(context, page, control, row)) : 0;
  }
  const TrayStaticRow* painted = FindTrayStatic(kCoverTrayStatics, kCoverTrayStaticCount, control->controlId);
  return painted ? static_cast<int>(PaintChapterTrayStatic(context, page, control, message, painted->mode))
                 : 0;
}

// ---- The chapter list -------------------------------------------------------------------------

int InitChapterList(PrinterContext* context, ControlRecord* control) {
  HWND list = control->window;
  if (list) SendMessageW(list, LB_RESETCONTENT, 0, 0);
  BroadcastModuleEvent(context, kModuleEventSettingsReplaced, nullptr);
  SelectRow(context, list, 0);
  return 1;
}

// The five texts of a row: number, page, kind, tray and print.
struct RowTexts {
  WCHAR cells[kCells][kTextChars];
};

// A chapter's tray by the name the paper source gives it: the entry keeps the paper source's
// stored value, and 0 says in words that the chapter takes the document's tray. A number the
// paper source has no tray for is shown as the number the job carries.
void TrayText(PrinterContext* context, SHORT tray, WCHAR* text) {
  text[0] = 0;
  if (tray == kDocumentTray) {
    LoadResourceString(context, kString_ChapterDocumentTray, text, kTextChars, 1);
    if (text[0]) return;
  }
  OptionItem* source = FindItemById(context, kSetting_dmDefaultSource);
  if (DWORD code = 0; ChapterTraySourceCode(context, tray, &code))
    LoadResourceString(context, OptionTextId(kSetting_dmDefaultSource, code), text, kTextChars, 1);
  if (text[0]) return;
  // A model without the words names no tray of its own as its automatic source.
  if (tray == kDocumentTray && source) {
    auto automatic = static_cast<UINT>(MapValueOut(context, source, kAutomaticSource));
    LoadResourceString(context, OptionTextId(kSetting_dmDefaultSource, automatic), text, kTextChars, 1);
  }
  if (!text[0]) _itow(tray, text, 10);
}

// A row holds an entry once a page is set for it; the rows after the last entry stand empty.
bool RowHoldsEntry(PrinterContext* context, int row) {
  const ChapterEntry* entry = GetChapterEntry(context, row);
  return entry && entry->page != 0;
}

void FillRowTexts(PrinterContext* context, int row, RowTexts* texts) {
  for (auto& cell : texts->cells) cell[0] = 0;
  if (!RowHoldsEntry(context, row)) return;
  const ChapterEntry* entry = GetChapterEntry(context, row);
  _itow(row + 1, texts->cells[0], 10);
  if (entry->kind == kChapterKindPageRange)
    lstrcpynW(texts->cells[1], entry->pageRange, kChapterRangeChars);
  else
    _itow(entry->page, texts->cells[1], 10);
  if (static_cast<size_t>(entry->kind) < std::size(kKindStrings))
    LoadResourceString(context, kKindStrings[entry->kind], texts->cells[2], kTextChars, 1);
  if (entry->kind != kChapterKindOwnTray && entry->kind != kChapterKindPageRange) return;
  TrayText(context, entry->tray, texts->cells[3]);
  if (static_cast<size_t>(entry->print) < std::size(kPrintStrings))
    LoadResourceString(context, kPrintStrings[entry->print], texts->cells[4], kTextChars, 1);
}

void DrawLine(HDC dc, POINT from, POINT to) {
  const POINT ends[] = {from, to};
  Polyline(dc, ends, 2);
}

void DrawRow(PrinterContext* context, const PageRecord* page, const DRAWITEMSTRUCT* draw) {
  HDC dc = draw->hDC;
  const RECT& row = draw->rcItem;
  // The cover page's list shows the entries the chapter dialog edits: it marks no row as chosen,
  // but it is a working list, white as every enabled list is, not a face-grey one that reads as
  // switched off.
  bool onCoverPage = page->pageId == kPage_RPD_IDD_CVRMARK;
  // A row without an entry is blank: no number, no lines and no highlight, so an empty list
  // shows no rows at all rather than numbered places.
  bool holdsEntry = RowHoldsEntry(context, static_cast<int>(draw->itemID));
  bool selected = !onCoverPage && holdsEntry && (draw->itemState & ODS_SELECTED) != 0;
  int background = selected ? COLOR_HIGHLIGHT : COLOR_WINDOW;
  int foreground = selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
  COLORREF back = GetSysColor(background);
  HBRUSH brush = CreateSolidBrush(back);
  if (brush) {
    FillRect(dc, &row, brush);
    DeleteObject(brush);
  }
  if (!holdsEntry) return;
  COLORREF oldBack = SetBkColor(dc, back);
  SetTextColor(dc, GetSysColor(foreground));

  LONG starts[kCells + 1] = {};
  CellStarts(row.left, row.right, starts);
  auto* texts = static_cast<RowTexts*>(AllocMem(sizeof(RowTexts)));
  if (texts) FillRowTexts(context, static_cast<int>(draw->itemID), texts);
  for (int i = 0; texts && i < kCells; ++i) {
    int length = lstrlenW(texts->cells[i]);
    if (length == 0) continue;
    SIZE extent{};
    GetTextExtentPoint32W(dc, texts->cells[i], length, &extent);
    RECT cell{starts[i], row.top, starts[i + 1], row.bottom};
    LONG y = row.top + (row.bottom - row.top - extent.cy) / 2;
    ExtTextOutW(dc, starts[i] + kCellTextIndent, y, ETO_CLIPPED | ETO_OPAQUE, &cell, texts->cells[i],
                static_cast<UINT>(length), nullptr);
  }
  FreeMem(texts);
  // The lines after the texts: a cell's text clears its whole cell, the line at its right edge too.
  for (int i = 1; i < kCells; ++i)
    DrawLine(dc, POINT{starts[i] - 1, row.top}, POINT{starts[i] - 1, row.bottom});
  DrawLine(dc, POINT{row.left, row.bottom - 1}, POINT{row.right, row.bottom - 1});
  SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
  SetBkColor(dc, oldBack);
}

int DrawChapterRow(PrinterContext* context, const PageRecord* page, uint64_t lParam) {
  const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  if (!draw) return 1;
  if (draw->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) DrawRow(context, page, draw);
  if (!RowHoldsEntry(context, static_cast<int>(draw->itemID))) return 1;
  if ((draw->itemAction & ODA_FOCUS) || (draw->itemState & ODS_FOCUS))
    DrawFocusRect(draw->hDC, &draw->rcItem);
  return 1;
}

// Chapters turned on while an entry uses the main paper source: a warning, once.
void WarnChapterOnMainTray(PrinterContext* context, const PageRecord* page, ControlRecord* control) {
  bool checked = control->window && SendMessageW(control->window, BM_GETCHECK, 0, 0) == BST_CHECKED;
  OptionItem* item = ItemOf(control);
  if (!checked || !item || ReadItemValue(context, item) != 0) return;
  INT_PTR source = GetItemValue(context, kSetting_dmDefaultSource);
  int count = GetChapterCount(context);
  if (source == kAutomaticSource || count == 0) return;
  for (int i = 0; i < count; ++i) {
    const ChapterEntry* entry = GetChapterEntry(context, i);
    if (!entry || entry->tray != source) continue;
    Warn(context, page->window, kMessage_ChapterMainTray, MB_OK);
    return;
  }
}

// The column names stand as the list's own header: a band of heading cells on the list's top
// edge, each over the cell it names, the last reaching over the scroll bar to the list's right.
void LayOutColumnHeadings(HWND dialog, HWND list, WORD listId) {
  if (!dialog || !list) return;
  for (const ColumnHeadings& headings : kColumnHeadings) {
    if (headings.listId != listId) continue;
    RECT frame{};
    GetWindowRect(list, &frame);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&frame), 2);
    RECT client{};
    GetClientRect(list, &client);
    POINT origin{0, 0};
    MapWindowPoints(list, dialog, &origin, 1);
    LONG starts[kCells + 1] = {};
    CellStarts(client.left, client.right, starts);
    for (int i = 0; i < kCells; ++i) {
      HWND heading = GetDlgItem(dialog, headings.headingIds[i]);
      if (!heading) continue;
      LONG left = i == 0 ? frame.left : origin.x + starts[i] - 1;
      LONG right = i + 1 == kCells ? frame.right : origin.x + starts[i + 1] - 1;
      LONG style = GetWindowLongW(heading, GWL_STYLE);
      SetWindowLongW(heading, GWL_STYLE, (style & ~SS_TYPEMASK) | SS_OWNERDRAW);
      SetWindowPos(heading, nullptr, left, frame.top - kHeadingHeight, right - left, kHeadingHeight,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
}

// A heading cell: a raised face with its column's name, as a list view's header draws it.
int DrawColumnHeading(const DRAWITEMSTRUCT* draw) {
  if (!draw || !draw->hDC) return 0;
  HDC dc = draw->hDC;
  const RECT& cell = draw->rcItem;
  FillRect(dc, &cell, GetSysColorBrush(COLOR_BTNFACE));
  const POINT light[] = {{cell.left, cell.bottom - 1}, {cell.left, cell.top}, {cell.right - 1, cell.top}};
  const POINT dark[] = {
      {cell.left, cell.bottom - 1}, {cell.right - 1, cell.bottom - 1}, {cell.right - 1, cell.top - 1}};
  HPEN lightPen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  HPEN darkPen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  HGDIOBJ oldPen = SelectObject(dc, lightPen);
  Polyline(dc, light, 3);
  SelectObject(dc, darkPen);
  Polyline(dc, dark, 3);
  SelectObject(dc, oldPen);
  DeleteObject(lightPen);
  DeleteObject(darkPen);
  WCHAR name[kTextChars] = {};
  int length = draw->hwndItem ? GetWindowTextW(draw->hwndItem, name, kTextChars) : 0;
  if (length <= 0) return 1;
  HGDIOBJ oldFont =
      SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(draw->hwndItem, WM_GETFONT, 0, 0)));
  SIZE extent{};
  GetTextExtentPoint32W(dc, name, length, &extent);
  int oldMode = SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(IsWindowEnabled(draw->hwndItem) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  RECT clip{cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1};
  ExtTextOutW(dc, cell.left + 1 + kCellTextIndent, cell.top + (cell.bottom - cell.top - extent.cy) / 2,
              ETO_CLIPPED, &clip, name, static_cast<UINT>(length), nullptr);
  SetBkMode(dc, oldMode);
  if (oldFont) SelectObject(dc, oldFont);
  return 1;
}

int ChapterListMessage(PrinterContext* context, const PageRecord* page, ControlRecord* control, DWORD message,
                       uint64_t wParam, uint64_t lParam) {
  switch (message) {
    case WM_DRAWITEM:
      return DrawChapterRow(context, page, lParam);
    case WM_INITDIALOG: {
      // The rows first: a scroll bar they bring narrows the cells the headings stand over.
      int answer = InitChapterList(context, control);
      LayOutColumnHeadings(page->window, control->window, control->controlId);
      return answer;
    }
    case WM_COMMAND:
      if (HIWORD(wParam) == kNotifySelectionChanged)
        if (PageRecord* own = ContextPage(context, page)) RefreshPage(context, own, 0);
      return 0;
    default:
      return 0;
  }
}

int ChapterControlMessage(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                          DWORD message, uint64_t wParam, uint64_t lParam) {
  WORD id = control->controlId;
  if (message == WM_DRAWITEM && IsColumnHeading(id))
    return DrawColumnHeading(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
  if (const TrayStaticRow* painted = FindTrayStatic(kChapterTrayStatics, kChapterTrayStaticCount, id))
    return static_cast<int>(PaintChapterTrayStatic(context, page, control, message, painted->mode));
  switch (id) {
    case kControl_RPD_IDC_CHAPTER_PAGE:
      if (message == WM_INITDIALOG && page->pageId == kPage_RPD_IDD_DIALOG_CHAPTER) {
        SetControlText(context, id, u"");
        if (control->window) SetWindowTextW(control->window, u"");
      }
      return 0;
    case kControl_RPD_IDC_CHAPTER_CHOICE_CHAPTER:
    case kControl_RPD_IDC_CVRMARK_CHOICE_CHAPTERLIST:
      return ChapterListMessage(context, page, control, message, wParam, lParam);
    case kControl_RPD_IDC_CVRMARK_CHOICE_CHAPTER:
      if (message == WM_COMMAND) WarnChapterOnMainTray(context, page, control);
      return 0;
    case kControl_RPD_IDC_CHAPTER_CHOICE_TRAY:
      if (message == WM_COMMAND) RepaintChosenTray(page, id);
      return message == WM_INITDIALOG ? static_cast<int>(FillChapterTrayCombo(context, page, control)) : 0;
    default:
      return 0;
  }
}

// ---- Events -----------------------------------------------------------------------------------

ChapterSnapshot** SnapshotSlot(void* privateData) { return static_cast<ChapterSnapshot**>(privateData); }

void TakeSnapshot(PrinterContext* context, void* privateData) {
  DWORD capacity = 0;
  ChapterEntry* array = ChapterArray(context, &capacity);
  if (!array || !privateData) return;
  ChapterSnapshot*& snapshot = *SnapshotSlot(privateData);
  if (snapshot && snapshot->capacity < capacity) {
    FreeMem(snapshot);
    snapshot = nullptr;
  }
  if (!snapshot) {
    snapshot = static_cast<ChapterSnapshot*>(
        AllocMem(static_cast<DWORD>(sizeof(ChapterSnapshot) + capacity * sizeof(ChapterEntry))));
    if (!snapshot) return;
    snapshot->capacity = capacity;
  }
  ChapterEntry* kept = SnapshotEntries(snapshot);
  for (DWORD i = 0; i < snapshot->capacity; ++i) {
    if (i < capacity)
      kept[i] = array[i];
    else
      EmptyEntry(&kept[i]);
  }
}

void RestoreSnapshot(PrinterContext* context, void* privateData) {
  DWORD capacity = 0;
  ChapterEntry* array = ChapterArray(context, &capacity);
  ChapterSnapshot* snapshot = privateData ? *SnapshotSlot(privateData) : nullptr;
  if (!array || !snapshot) return;
  ChapterEntry* kept = SnapshotEntries(snapshot);
  for (DWORD i = 0; i < capacity; ++i) {
    if (i < snapshot->capacity)
      array[i] = kept[i];
    else
      EmptyEntry(&array[i]);
  }
}

void FreeSnapshot(void* privateData) {
  if (!privateData) return;
  FreeMem(*SnapshotSlot(privateData));
  *SnapshotSlot(privateData) = nullptr;
}

void DisableControl(ControlRecord* control, ControlStateEventParams* params) {
  control->state = static_cast<WORD>((control->state & ~kControlDisabledMask) | kControlDisabled);
  params->handled = 1;
}

// The delete button is disabled while no row, or a row without an entry, is selected; the
// delete-all button while there is no entry to delete.
int DeleteButtonState(PrinterContext* context, ControlStateEventParams* params) {
  ControlRecord* control = params ? params->control : nullptr;
  // A refresh asks here about the lists too: one whose entries changed behind it (the chapter
  // dialog closed over the cover page, its Cancel restoring the entries) takes its rows.
  if (control && (control->controlId == kControl_RPD_IDC_CHAPTER_CHOICE_CHAPTER ||
                  control->controlId == kControl_RPD_IDC_CVRMARK_CHOICE_CHAPTERLIST)) {
    FitRowsToEntries(context, control->window);
    return 0;
  }
  if (control && control->controlId == kControl_RPD_IDC_CHAPTER_BUTTON_DELLALL) {
    if (GetChapterCount(context) != 0) {
      if (control->infoTextId == kTextNoChapterEntries) control->infoTextId = 0;
      return 1;
    }
    DisableControl(control, params);
    control->infoTextId = kTextNoChapterEntries;
    return 1;
  }
  if (!control || control->controlId != kControl_RPD_IDC_CHAPTER_BUTTON_DELL) return 0;
  const PageRecord* page = params->page;
  const ControlRecord* list =
      page ? FindControlById(context, page, kControl_RPD_IDC_CHAPTER_CHOICE_CHAPTER) : nullptr;
  HWND window = list ? list->window : nullptr;
  if (!window && page && page->window)
    window = GetDlgItem(page->window, kControl_RPD_IDC_CHAPTER_CHOICE_CHAPTER);
  LRESULT row = window ? SendMessageW(window, LB_GETCURSEL, 0, 0) : LB_ERR;
  const ChapterEntry* entry = row >= 0 ? GetChapterEntry(context, static_cast<int>(row)) : nullptr;
  if (entry && entry->page != 0) return 1;
  DisableControl(control, params);
  return 1;
}

void ChapterDialogClosed(PrinterContext* context, const PageButtonEventParams* params) {
  if (!params || !params->page || params->page->pageId != kPage_RPD_IDD_DIALOG_CHAPTER) return;
  if (params->wParam == IDOK) RecountChapterTrays(context);
  if (params->wParam == IDCANCEL && context->workArea)
    SetItemValue(context, kSetting_wdmChapterNum,
                 static_cast<INT_PTR>(context->workArea->previousChapterCount));
}

// Records a tray of a group once: at most eight slots, the count never beyond them.
void RecordTray(PrinterContext* context, const WORD* slots, DWORD* seen, int* count,
                const ChapterEntry& entry) {
  DWORD bit = 1u << (GetChapterTrayBit(context, entry.tray) & 31);
  if (*seen & bit) return;
  *seen |= bit;
  if (*count >= kTraysPerGroup) return;
  SetItemValue(context, slots[*count], entry.tray);
  ++*count;
}
}  // namespace

int GetChapterCount(PrinterContext* context) {
  return static_cast<WORD>(GetItemValue(context, kSetting_wdmChapterNum));
}

int ChapterCommandHook(PrinterContext* context, WORD command, void* privateData) {
  switch (command) {
    case kCommandAddPages:
      AddTypedPages(context);
      return 1;
    case kCommandDeleteEntry:
      if (Warn(context, ChapterDialogWindow(context), kMessage_ChapterDelete, MB_OKCANCEL) == IDOK)
        DeleteSelectedChapterEntry(context);
      return 1;
    case kCommandDeleteAll:
      if (Warn(context, ChapterDialogWindow(context), kMessage_ChapterDeleteAll, MB_OKCANCEL) == IDOK)
        ClearChapterEntriesAndList(context);
      return 1;
    default:
      return ChapterModuleCommand(context, command, privateData);
  }
}

int ChapterControlHook(PrinterContext* context, const PageRecord* page, ControlRecord* control, DWORD message,
                       uint64_t wParam, uint64_t lParam, void*) {
  if (!context || !page || !control) return 0;
  if (message == WM_COMMAND && !OwnCommand(control, wParam)) return 0;
  switch (page->pageId) {
    case kPage_RPD_IDD_DIALOG_COVER:
    case kPage_RPD_IDD_DIALOG_MARK:
    case kPage_RPD_IDD_DIALOG_BACKCOVER:
    case kPage_RPD_IDD_DIALOG_REVERSECOVER:
      return CoverTrayMessage(context, page, control, message);
    case kPage_RPD_IDD_CVRMARK:
    case kPage_RPD_IDD_DIALOG_CHAPTER:
      return ChapterControlMessage(context, page, control, message, wParam, lParam);
    default:
      return 0;
  }
}

int ChapterEventHook(PrinterContext* context, DWORD event, void* params, void* privateData) {
  switch (event) {
    case kModuleEventInstancesCreated:
      if (privateData) *SnapshotSlot(privateData) = nullptr;
      return 0;
    case kModuleEventInstancesDestroyed:
      FreeSnapshot(privateData);
      return 0;
    case kModuleEventControlDisabledState:
      return DeleteButtonState(context, static_cast<ControlStateEventParams*>(params));
    case kModuleEventPageButton:
      ChapterDialogClosed(context, static_cast<const PageButtonEventParams*>(params));
      return 0;
    case kModuleEventSnapshotPushed:
      TakeSnapshot(context, privateData);
      return 0;
    case kModuleEventSnapshotRestored:
      RestoreSnapshot(context, privateData);
      return 0;
    default:
      return ChapterModuleEvent(context, event, params, privateData);
  }
}

int DeleteSelectedChapterEntry(PrinterContext* context) {
  HWND list = ChapterDialogControl(context, kControl_RPD_IDC_CHAPTER_CHOICE_CHAPTER);
  DWORD capacity = 0;
  ChapterEntry* array = ChapterArray(context, &capacity);
  LRESULT row = list ? SendMessageW(list, LB_GETCURSEL, 0, 0) : LB_ERR;
  int count = GetChapterCount(context);
  if (!array || row < 0 || row >= count || static_cast<DWORD>(count) >= capacity) return 1;
  for (int i = static_cast<int>(row); i + 1 < count; ++i) array[i] = array[i + 1];
  EmptyEntry(&array[count - 1]);
  context->workArea->previousChapterCount = static_cast<DWORD>(count);
  SetItemValue(context, kSetting_wdmChapterNum, count - 1);
  SelectRow(context, list, row < count - 1 ? row : count - 2);
  return 0;
}

int ClearChapterEntriesAndList(PrinterContext* context) {
  ClearChapterEntries(context);
  SelectRow(context, ChapterDialogControl(context, kControl_RPD_IDC_CHAPTER_CHOICE_CHAPTER), 0);
  return 0;
}

void RecountChapterTrays(PrinterContext* context) {
  DWORD seenChapter = 0, seenDesign = 0;
  int chapterTrays = 0, designTrays = 0;
  int count = GetChapterCount(context);
  for (int i = 0; i < count; ++i) {
    const ChapterEntry* entry = GetChapterEntry(context, i);
    if (!entry || entry->page == 0) break;
    if (entry->kind == kChapterKindOwnTray)
      RecordTray(context, kChapterUseTrays, &seenChapter, &chapterTrays, *entry);
    else if (entry->kind == kChapterKindPageRange)
      RecordTray(context, kDesignUseTrays, &seenDesign, &designTrays, *entry);
  }
  SetItemValue(context, kSetting_wdmChapterTrayNum, chapterTrays);
  SetItemValue(context, kSetting_wdmDesignTrayNum, designTrays);
}
