/*
 * Runs two views of a page's controls: a tab control that shows one group of child windows at a
 * time, and a tree listing each page with its controls' names and values. A tab's index equals its
 * row in the control's tab block; filling, switching and the hidden test all rely on that. The
 * selected tab is not stored here but read from the tab window when needed.
 */
#include "ui64/controls/tab_tree_controls.h"

#include "foundation/context_records.h"
#include "settings/item_store.h"
#include "settings/services/decorated_strings.h"
#include "tables/model_tables.h"
#include "ui64/controls/kind_support.h"
#include "ui64/session/page_lookups.h"
#include "winsub/codepage.h"
#include "winsub/commctrl.h"

namespace {
constexpr int kTitleChars = 1025;
constexpr int kTreeTextChars = 320;
// A control's tree line: its RPD name, a full-width colon and its value.
constexpr WCHAR kTreeValueColon = 0xFF1A;
constexpr WCHAR kTreeNoName[] = u"none";

const TabGroupBlock* TabsOf(const ControlRecord* control) {
  return reinterpret_cast<const TabGroupBlock*>(GetControlExtra(control, kTabGroupBlockTag));
}

void ShowTabControls(const PageRecord* page, const TabGroupRow& tab, int command) {
  for (int16_t i = 0; i < tab.controlCount && tab.controlIds; ++i) {
    if (HWND child = GetDlgItem(page->window, tab.controlIds[i])) ShowWindow(child, command);
  }
}

bool TabListsControl(const TabGroupRow& tab, WORD controlId) {
  for (int16_t i = 0; i < tab.controlCount && tab.controlIds; ++i) {
    if (tab.controlIds[i] == controlId) return true;
  }
  return false;
}

// Returns the index of the terminator, so that appends can be chained: a five-letter name at 0
// gives written 6 and returns 5. Null text or a full line returns the index unchanged and writes
// nothing, not even a terminator.
int AppendAnsi(WCHAR* out, int at, int capacity, const char* text) {
  if (!text || at >= capacity - 1) return at;
  int written = MultiByteToWideChar(CP_ACP, 0, text, -1, out + at, capacity - at);
  // The count includes the terminator; a name too long for the line is cut.
  if (written <= 0) {
    // The terminator forced into the last slot bounds the scan for the new end.
    out[capacity - 1] = 0;
    while (at < capacity - 1 && out[at]) ++at;
    return at;
  }
  return at + written - 1;
}

int AppendNumber(WCHAR* out, int at, int capacity, long long value) {
  WCHAR digits[24];
  int count = 0;
  auto magnitude = static_cast<unsigned long long>(value);
  // Negating as unsigned also covers the smallest value, whose magnitude does not fit in a signed
  // long long.
  if (value < 0) magnitude = 0ULL - magnitude;
  do {
    // Digits are stored lowest first, 507 as 7, 0, 5, and copied out backwards. The do loop runs
    // once even for 0, which gives "0".
    digits[count++] = static_cast<WCHAR>(u'0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude && count < 23);
  if (value < 0 && at < capacity - 1) out[at++] = u'-';
  while (count && at < capacity - 1) out[at++] = digits[--count];
  out[at] = 0;
  return at;
}

// "RPD name：value" for a control whose key has a name row, else "none".
void ControlLine(PrinterContext* context, const ControlRecord& control, WCHAR* line) {
  const RpdNameRow* name = FindRpdNameByKey(control.key);
  if (!name || !name->name) {
    int i = 0;
    for (; kTreeNoName[i]; ++i) line[i] = kTreeNoName[i];
    line[i] = 0;
    return;
  }
  int at = AppendAnsi(line, 0, kTreeTextChars, name->name);
  // Index 319 is kept for the terminator: a name that reaches it gets neither colon nor value.
  if (at < kTreeTextChars - 1) line[at++] = kTreeValueColon;
  line[at] = 0;
  AppendNumber(line, at, kTreeTextChars, GetControlValue(context, &control));
}

HTREEITEM InsertTreeItem(HWND tree, HTREEITEM parent, WCHAR* text, PrinterContext* context) {
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM;
  insert.item.pszText = text;
  insert.item.lParam = reinterpret_cast<LPARAM>(context);
  return reinterpret_cast<HTREEITEM>(
      SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}
}  // namespace

INT_PTR InitTabControl(PrinterContext* context, const PageRecord* page, ControlRecord* control) {
  const TabGroupBlock* tabs = control ? TabsOf(control) : nullptr;
  if (!tabs || !control->window) return 0;
  for (int16_t i = 0; i < tabs->tabCount && tabs->tabs; ++i) {
    WCHAR title[kTitleChars];
    LoadResourceString(context, tabs->tabs[i].titleId, title, kTitleChars, 0);
    TCITEMW item{};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = title;
    item.lParam = reinterpret_cast<LPARAM>(context);
    SendMessageW(control->window, TCM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
  }
  // OnTabNotify acts only on a change of selection, so the opening state is set here.
  ShowTabGroup(page, control, 0);
  return 0;
}

void ShowTabGroup(const PageRecord* page, const ControlRecord* control, int index) {
  const TabGroupBlock* tabs = control ? TabsOf(control) : nullptr;
  if (!tabs || !tabs->tabs || !page || !page->window) return;
  // Hiding comes before showing because tabs may share a control: one listed in tabs 0 and 1 is
  // hidden for tab 0, then shown for tab 1. The reverse order would leave it hidden.
  for (int16_t i = 0; i < tabs->tabCount; ++i) {
    if (i != index) ShowTabControls(page, tabs->tabs[i], SW_HIDE);
  }
  // Index -1, the answer of TCM_GETCURSEL without a selection, leaves every group hidden.
  if (index >= 0 && index < tabs->tabCount) ShowTabControls(page, tabs->tabs[index], SW_SHOW);
}

INT_PTR OnTabNotify(PrinterContext*, const PageRecord* page, ControlRecord* control, UINT message, WPARAM,
                    LPARAM lParam) {
  if (message != WM_NOTIFY || !control || !lParam) return 0;
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header->code != TCN_SELCHANGE || header->hwndFrom != control->window) return 0;
  // TCN_SELCHANGE arrives after the selection has moved, so the query returns the new tab.
  ShowTabGroup(page, control, static_cast<int>(SendMessageW(control->window, TCM_GETCURSEL, 0, 0)));
  return 0;
}

// Consults only the first tab control on the page. A control that no tab lists gives 0.
int IsHiddenByTab(const PageRecord* page, WORD controlId) {
  if (!page || !page->controls) return 0;
  const ControlRecord* tab = nullptr;
  for (int16_t i = 0; i < page->controlCount && !tab; ++i) {
    if (page->controls[i].kind == kControlTab) tab = &page->controls[i];
  }
  const TabGroupBlock* tabs = tab ? TabsOf(tab) : nullptr;
  if (!tabs || !tabs->tabs) return 0;
  HWND window = tab->window ? tab->window : GetDlgItem(page->window, tab->controlId);
  auto selected = static_cast<int>(SendMessageW(window, TCM_GETCURSEL, 0, 0));
  for (int16_t i = 0; i < tabs->tabCount; ++i) {
    if (i != selected && TabListsControl(tabs->tabs[i], controlId)) return 1;
  }
  return 0;
}

INT_PTR InitControlTree(PrinterContext* context, const PageRecord*, ControlRecord* control) {
  if (!context || !control || !control->window) return 0;
  HWND tree = control->window;
  // Emptying the tree first keeps a second call from doubling the lines. It precedes the check for
  // pages, so a context without them shows an empty tree.
  SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  const TableVector<PageRecord>* pages = context->pages;
  if (!pages) return 0;
  // One buffer serves all lines because the tree view copies the text on insertion.
  WCHAR line[kTreeTextChars];
  for (int p = 0; p < pages->count; ++p) {
    const PageRecord& page = pages->rows[p];
    // AppendAnsi leaves the line untouched for a page without a name; without this reset the page
    // would repeat the previous control's line.
    line[0] = 0;
    AppendAnsi(line, 0, kTreeTextChars, page.name);
    HTREEITEM pageItem = InsertTreeItem(tree, TVI_ROOT, line, context);
    for (int16_t c = 0; c < page.controlCount && page.controls; ++c) {
      ControlLine(context, page.controls[c], line);
      InsertTreeItem(tree, pageItem, line, context);
    }
  }
  return 0;
}

// Answers 0 without reading its arguments, so selecting a line changes no setting here.
INT_PTR OnControlTreeMessage(PrinterContext*, const PageRecord*, ControlRecord*, UINT, WPARAM, LPARAM) {
  return 0;
}
