#include "ui64/controls/choice_controls.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>

#include "bus/module_bus.h"
#include "description/desc_image.h"
#include "foundation/context_records.h"
#include "persistence/lists/user_lists.h"
#include "settings/item_store.h"
#include "settings/length_units.h"
#include "settings/rules/rule_eval.h"
#include "settings/services/decorated_strings.h"
#include "settings/services/option_names.h"
#include "tables/model_tables.h"
#include "tables/option_texts.h"
#include "tables/setting_ids.h"
#include "ui64/change/alert_state.h"
#include "ui64/change/control_values.h"
#include "ui64/change/option_change.h"
#include "ui64/controls/control_tips.h"
#include "ui64/controls/kind_support.h"
#include "ui64/module_calls/preset_calls.h"
#include "ui64/module_calls/preset_list_rows.h"
#include "ui64/pictures/layered_picture.h"
#include "ui64/pictures/picture_engine.h"
#include "ui64/pictures/picture_state.h"
#include "ui64/session/page_lookups.h"
#include "ui64/ui_tables/value_pictures.h"
#include "winsub/prsht.h"

namespace {
constexpr WORD kLowWordMask = 0xFFFF;
constexpr DWORD kPictureListFlag = 0x08000000;
// A picture list's entry is drawn over the item's fill; bit 0x0008 rides along unread.
constexpr DWORD kPictureListFlags = 0x0009;
// A list entry's text stands off the list's edge as the system's own lists draw it; a combo's
// field is inset by the combo already.
constexpr LONG kListTextIndent = 2;
constexpr UINT kAnyBeep = 0xFFFFFFFF;
// The check list's row pictures: checked and clear, each in a disabled form.
constexpr WORD kPictureCheckSet = 7003;
constexpr WORD kPictureCheckClear = 7001;
constexpr WORD kPictureCheckSetDisabled = 7004;
constexpr WORD kPictureCheckClearDisabled = 7002;
// The side of those pictures, in pixels, and the room a row keeps left of its box: the box
// stands clear of the row's edges, where the list's frame and the focus rectangle are drawn.
constexpr LONG kCheckPictureSide = 13;
constexpr LONG kCheckRowInset = 2;
constexpr WCHAR kInformationCaption[] = u"Information";

OptionItem* ItemOf(const ControlRecord* control) {
  return const_cast<OptionItem*>(static_cast<const OptionItem*>(control->optionItem));
}
const DescItem* NodeOf(const ControlRecord* control) {
  return static_cast<const DescItem*>(control->constraintNode);
}
bool IsDisabled(const ControlRecord* control) { return (control->state & kControlDisabledMask) != 0; }

// In the interface a node's first judge hides an option and its second disables it.
bool HideJudgeHolds(PrinterContext* context, const DescItem* node, WORD code) {
  return node && IsOptionDisabled(node, code, context) != 0;
}
bool DisableJudgeHolds(PrinterContext* context, const DescItem* node, WORD code) {
  return node && IsOptionHidden(node, code, context) != 0;
}

// The choice-list block: whether a disabled choice is refused with a box, and the picture
// drawn beside a disabled option.
struct ChoiceListFacts {
  bool inform;
  WORD disabledPicture;
};
ChoiceListFacts ReadChoiceList(const ControlRecord* control) {
  const auto* block = reinterpret_cast<const ChoiceListBlock*>(GetControlExtra(control, kChoiceListBlockTag));
  if (!block) return {false, 0};
  return {block->inform != 0, block->disabledPicture};
}

INT_PTR CurrentValue(PrinterContext* context, const ControlRecord* control) {
  return GetControlValue(context, control);
}

// The handlers receive the context's own page; the option change writes through it.
PageRecord* Writable(PrinterContext* context, const PageRecord* page) { return ContextPage(context, page); }

// A list's picture at the item's top-left corner, the page background colour standing in the
// picture's transparent parts.
void DrawEntryPicture(PrinterContext* context, const PageRecord* page, const ControlRecord* control, HDC dc,
                      WORD picture, const RECT* rect, DWORD flags, COLORREF background) {
  PictureState* pictures = GetPictureState(context);
  COLORREF kept = pictures ? pictures->buttonFaceColour : 0;
  if (pictures) pictures->buttonFaceColour = background;
  DrawPictureLayer(context, page, control, dc, rect, 0, 0, picture, flags, 0);
  if (pictures) pictures->buttonFaceColour = kept;
}

// A greyed list's picture: drawn off-screen on the fill, then greyed, as a disabled list shows
// its entries; drawn as it is when no off-screen bitmap can be had. The chosen entry's frame is
// drawn under the picture and greyed with it, so the choice still shows.
void DrawGreyedEntryPicture(PrinterContext* context, const PageRecord* page, const ControlRecord* control,
                            HDC dc, WORD picture, const RECT* rect, DWORD flags, COLORREF background,
                            bool chosen) {
  LONG width = rect->right - rect->left;
  LONG height = rect->bottom - rect->top;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  HDC memory = width > 0 && height > 0 ? CreateCompatibleDC(dc) : nullptr;
  void* bits = nullptr;
  HBITMAP bitmap = memory ? CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
  if (!bitmap || !bits) {
    if (bitmap) DeleteObject(bitmap);
    if (memory) DeleteDC(memory);
    if (chosen) DrawPictureSelectionFrame(dc, rect, true);
    DrawEntryPicture(context, page, control, dc, picture, rect, flags, background);
    return;
  }
  HGDIOBJ old = SelectObject(memory, bitmap);
  RECT local{0, 0, width, height};
  HBRUSH brush = CreateSolidBrush(background);
  FillRect(memory, &local, brush);
  DeleteObject(brush);
  if (chosen) DrawPictureSelectionFrame(memory, &local);
  DrawEntryPicture(context, page, control, memory, picture, &local, flags, background);
  GreyPictureBits(static_cast<uint8_t*>(bits), static_cast<size_t>(width) * static_cast<size_t>(height),
                  background);
  BitBlt(dc, rect->left, rect->top, width, height, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
}

// The preset preview: the layered picture of the linked picture control, looked for on every
// page, into the item above its caption band.
void DrawPresetPreviewPicture(PrinterContext* context, const PageRecord* page, const ControlRecord* control,
                              HDC dc, const RECT* rect) {
  if (!control->linkedControl) return;
  const ControlRecord* linked = FindControlById(context, nullptr, static_cast<WORD>(control->linkedControl));
  ControlRecord* own = linked ? ContextControl(context, linked) : nullptr;
  if (own) DrawLayeredPicture(context, page, own, dc, rect);
}

// ---- Building and selecting -----------------------------------------------------------------

enum class ListWindow { kCombo, kList };

LRESULT AddEntry(HWND window, ListWindow kind, const WCHAR* text) {
  return SendMessageW(window, kind == ListWindow::kCombo ? CB_ADDSTRING : LB_ADDSTRING, 0,
                      reinterpret_cast<LPARAM>(text));
}

void SetEntryData(HWND window, ListWindow kind, LRESULT index, WORD code) {
  SendMessageW(window, kind == ListWindow::kCombo ? CB_SETITEMDATA : LB_SETITEMDATA,
               static_cast<WPARAM>(index), static_cast<LPARAM>(code));
}

// Adds every listed code that no hide judge removes and the model names; entries carry their string, or
// nothing for the owner-drawn lists. The number of entries added.
int FillEntries(PrinterContext* context, ControlRecord* control, ListWindow kind, bool withText, int limit) {
  HWND window = control->window;
  SendMessageW(window, kind == ListWindow::kCombo ? CB_RESETCONTENT : LB_RESETCONTENT, 0, 0);
  const DescItem* node = NodeOf(control);
  WORD setting = node ? ImgRead(node).settingId : 0;
  WCHAR text[kScratchTextChars];
  int added = 0;
  for (const DescValue* entry = FirstOptionEntry(node); entry && added < limit;
       entry = NextOptionEntry(node, entry)) {
    WORD code = OptionEntryCode(entry);
    if (HideJudgeHolds(context, node, code) || IsOptionNamedByNumberOnly(context, setting, code)) continue;
    text[0] = 0;
    if (withText) LoadResourceString(context, OptionTextId(setting, code), text, kScratchTextChars, 1);
    LRESULT index = AddEntry(window, kind, text);
    if (index == CB_ERR) continue;
    SetEntryData(window, kind, index, code);
    ++added;
  }
  return added;
}

int EntryCount(HWND window, ListWindow kind) {
  return static_cast<int>(SendMessageW(window, kind == ListWindow::kCombo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
}

INT_PTR EntryData(HWND window, ListWindow kind, int index) {
  return SendMessageW(window, kind == ListWindow::kCombo ? CB_GETITEMDATA : LB_GETITEMDATA,
                      static_cast<WPARAM>(index), 0);
}

int FindEntry(HWND window, ListWindow kind, INT_PTR value) {
  int count = EntryCount(window, kind);
  for (int i = 0; i < count; ++i) {
    if (EntryData(window, kind, i) == value) return i;
  }
  return -1;
}

int Selection(HWND window, ListWindow kind) {
  return static_cast<int>(
      SendMessageW(window, kind == ListWindow::kCombo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0));
}

void Select(HWND window, ListWindow kind, int index) {
  SendMessageW(window, kind == ListWindow::kCombo ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(index),
               0);
}

// 16-bit settings are compared on their low 16 bits: item data carries codes zero-extended,
// so a negative value of a signed 16-bit setting still finds its entry.
INT_PTR ComboValue(PrinterContext* context, const ControlRecord* control) {
  INT_PTR value = CurrentValue(context, control);
  DWORD type = DescriptorType(ItemOf(control)->descriptor);
  return type == kItemTypeI16 || type == kItemTypeU16 ? (value & kLowWordMask) : value;
}

// Puts the entry of the value back after a refused choice.
void Reselect(HWND window, ListWindow kind, INT_PTR oldValue) {
  int index = FindEntry(window, kind, oldValue & kLowWordMask);
  if (index >= 0) Select(window, kind, index);
}

// A disabled option chosen in a list that informs is refused with the control's information.
bool RefusesDisabledChoice(PrinterContext* context, const ControlRecord* control, WORD code) {
  if (!control->infoTextId || !DisableJudgeHolds(context, NodeOf(control), code)) return false;
  if (!ReadChoiceList(control).inform) return false;
  WCHAR text[kScratchTextChars];
  LoadResourceString(context, control->infoTextId, text, kScratchTextChars, 0);
  MessageBoxW(control->window, text, kInformationCaption, MB_ICONINFORMATION);
  return true;
}

// ---- Drawing helpers ------------------------------------------------------------------------

int TextLength(const WCHAR* text) {
  int length = 0;
  while (text[length]) ++length;
  return length;
}

void CopyEntryText(HWND window, ListWindow kind, int index, WCHAR* text) {
  text[0] = 0;
  UINT lengthMessage = kind == ListWindow::kCombo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN;
  LRESULT length = SendMessageW(window, lengthMessage, static_cast<WPARAM>(index), 0);
  if (length < 0 || length >= kScratchTextChars) return;
  SendMessageW(window, kind == ListWindow::kCombo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(index),
               reinterpret_cast<LPARAM>(text));
}

// ---- The user size's entry ------------------------------------------------------------------

// The paper list whose user size the custom-size input dialog edits, with the settings of that
// size (1/1200 inch).
struct UserSizeList {
  WORD setting, width, length;
};
constexpr UserSizeList kUserSizeLists[] = {
    {kSetting_dmPaperSize, kSetting_rdmPaperFreeSizeWidth, kSetting_rdmPaperFreeSizeLength},
};

const UserSizeList* UserSizeListOf(WORD setting) {
  for (const UserSizeList& list : kUserSizeLists)
    if (list.setting == setting) return &list;
  return nullptr;
}

// A display length (0.1 mm, or 0.01 inch) as text with its decimals.
void AppendLength(WCHAR* text, int* at, LONG value, bool inch) {
  LONG unit = inch ? 100 : 10;
  char digits[32];
  int n = std::snprintf(digits, sizeof digits, inch ? "%ld.%02ld" : "%ld.%01ld",
                        static_cast<long>(value / unit), static_cast<long>(value % unit));
  for (int i = 0; i < n && *at < kScratchTextChars - 1; ++i) text[(*at)++] = static_cast<WCHAR>(digits[i]);
}

void AppendText(WCHAR* text, int* at, const char* tail) {
  for (; *tail && *at < kScratchTextChars - 1; ++tail) text[(*at)++] = static_cast<WCHAR>(*tail);
}

// The size chosen in place of the entry's invitation, as short as the list's other papers so
// that the closed list shows it whole: "210.0 x 297.0 mm".
void SizedEntryText(PrinterContext* context, const UserSizeList& list, WCHAR* text) {
  int at = 0;
  bool inch = (GetItemValue(context, kSetting_rdmDspUnit) & 0xFF) != 0;
  LONG width = GetItemInDisplayUnits(context, 0, static_cast<LONG>(GetItemValue(context, list.width)));
  LONG length = GetItemInDisplayUnits(context, 0, static_cast<LONG>(GetItemValue(context, list.length)));
  AppendLength(text, &at, width, inch);
  AppendText(text, &at, " x ");
  AppendLength(text, &at, length, inch);
  AppendText(text, &at, inch ? " in" : " mm");
  text[at] = 0;
}

// Once the user size is chosen its entry shows the size, as every other entry shows its paper;
// another paper chosen, it invites the choice again.
void LabelUserSizeEntry(PrinterContext* context, ControlRecord* control) {
  const DescItem* node = NodeOf(control);
  WORD setting = node ? ImgRead(node).settingId : 0;
  const UserSizeList* list = UserSizeListOf(setting);
  if (!list || !control->window) return;
  INT_PTR code = MapValueOut(context, ItemOf(control), kValue_dmPaperSize_UserSize) & kLowWordMask;
  int index = FindEntry(control->window, ListWindow::kCombo, code);
  if (index < 0) return;
  WCHAR text[kScratchTextChars];
  LoadResourceString(context, OptionTextId(setting, static_cast<WORD>(code)), text, kScratchTextChars, 1);
  if (GetItemValue(context, setting) == kValue_dmPaperSize_UserSize) SizedEntryText(context, *list, text);
  WCHAR shown[kScratchTextChars];
  CopyEntryText(control->window, ListWindow::kCombo, index, shown);
  if (lstrcmpW(shown, text) == 0) return;
  bool selected = Selection(control->window, ListWindow::kCombo) == index;
  SendMessageW(control->window, CB_DELETESTRING, static_cast<WPARAM>(index), 0);
  SendMessageW(control->window, CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  SetEntryData(control->window, ListWindow::kCombo, index, static_cast<WORD>(code));
  if (selected) Select(control->window, ListWindow::kCombo, index);
}

int TextTop(const RECT& rect, const SIZE& extent) {
  return rect.top + (rect.bottom - rect.top - extent.cy) / 2;
}

// Room between a picture and the entry's text after it, in pixels: a swatch's edge must not
// touch the first letter.
constexpr LONG kTextAfterPicture = 4;

// The entry's text after a square picture the height of the item.
void DrawTextBesidePicture(PrinterContext* context, const PageRecord* page, const ControlRecord* control,
                           HDC dc, const RECT& item, const WCHAR* text, WORD picture) {
  SIZE extent{};
  MeasureText(dc, text, &extent);
  LONG height = item.bottom - item.top;
  RECT clip = item;
  ExtTextOutW(dc, item.left + height + kTextAfterPicture, TextTop(item, extent), ETO_CLIPPED | ETO_OPAQUE,
              &clip, text, static_cast<UINT>(TextLength(text)), nullptr);
  RECT square{item.left, item.top, item.left + height, item.bottom};
  PictureState* pictures = GetPictureState(context);
  if (pictures) pictures->paintDc = dc;
  ComposePicture(context, page, control, nullptr, &square, picture, kPictureOver, 1);
  if (pictures) pictures->paintDc = nullptr;
}

void DrawPlainText(HDC dc, const RECT& item, const WCHAR* text, LONG indent = 0) {
  SIZE extent{};
  MeasureText(dc, text, &extent);
  RECT clip = item;
  ExtTextOutW(dc, item.left + indent, TextTop(item, extent), ETO_CLIPPED | ETO_OPAQUE, &clip, text,
              static_cast<UINT>(TextLength(text)), nullptr);
}

int TextColourIndex(const ControlRecord* control, const DRAWITEMSTRUCT* draw) {
  if (IsDisabled(control)) return COLOR_GRAYTEXT;
  return draw->itemState & ODS_SELECTED ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
}

int BackgroundIndex(const ControlRecord* control, const DRAWITEMSTRUCT* draw) {
  if (IsDisabled(control)) return COLOR_BTNFACE;
  return draw->itemState & ODS_SELECTED ? COLOR_HIGHLIGHT : COLOR_WINDOW;
}

bool DrawsEntry(const DRAWITEMSTRUCT* draw) {
  return draw && (draw->itemAction & (ODA_DRAWENTIRE | ODA_SELECT));
}

void DrawFocusRule(HDC dc, const DRAWITEMSTRUCT* draw) {
  if ((draw->itemAction & ODA_FOCUS) || (draw->itemState & ODS_FOCUS)) DrawFocusRect(dc, &draw->rcItem);
}

// A disabled option of an informing list is drawn grey beside the list's disabled picture;
// 1 when it was.
bool DrawDisabledOption(PrinterContext* context, const PageRecord* page, const ControlRecord* control,
                        const DRAWITEMSTRUCT* draw, const WCHAR* text) {
  WORD code = static_cast<WORD>(draw->itemData);
  if (!DisableJudgeHolds(context, NodeOf(control), code)) return false;
  ChoiceListFacts facts = ReadChoiceList(control);
  if (!facts.inform || !facts.disabledPicture) return false;
  SetTextColor(draw->hDC, GetSysColor(COLOR_GRAYTEXT));
  DrawTextBesidePicture(context, page, control, draw->hDC, draw->rcItem, text, facts.disabledPicture);
  return true;
}

// The colour answer of an owner-drawn list: the disabled brush, else white.
INT_PTR AnswerListColour(const PageRecord* page, const ControlRecord* control, HBRUSH disabledBrush) {
  HBRUSH brush =
      IsDisabled(control) && disabledBrush ? disabledBrush : static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  if (page && page->window)
    SetWindowLongPtrW(page->window, DWLP_MSGRESULT, reinterpret_cast<LONG_PTR>(brush));
  return 1;
}

HBRUSH DisabledBrush(PrinterContext* context) {
  PictureState* pictures = FindPictureState(context);
  return pictures ? pictures->buttonFaceBrush : nullptr;
}
}  // namespace

// ---- Init and refresh -----------------------------------------------------------------------

INT_PTR InitChoiceCombo(PrinterContext* context, const PageRecord* page, ControlRecord* control) {
  if (!control || !control->optionItem) return 0;
  FillEntries(context, control, ListWindow::kCombo, true, INT32_MAX);
  SelectComboByValue(context, page, control);
  return 1;
}

INT_PTR InitChoiceList(PrinterContext* context, const PageRecord*, ControlRecord* control) {
  if (!control || !control->optionItem) return 0;
  FillEntries(context, control, ListWindow::kList, true, INT32_MAX);
  return 1;
}

INT_PTR InitOwnerDrawList(PrinterContext* context, const PageRecord* page, ControlRecord* control) {
  if (!control || !control->optionItem) return 0;
  FillEntries(context, control, ListWindow::kList, false, INT32_MAX);
  SelectListByValue(context, page, control);
  return 1;
}

INT_PTR SelectComboByValue(PrinterContext* context, const PageRecord*, ControlRecord* control) {
  if (!control || !control->optionItem) return 0;
  LabelUserSizeEntry(context, control);
  int index = FindEntry(control->window, ListWindow::kCombo, ComboValue(context, control));
  if (index < 0 || Selection(control->window, ListWindow::kCombo) != index)
    Select(control->window, ListWindow::kCombo, index);
  return 1;
}

INT_PTR RefreshChangedCombo(PrinterContext* context, const PageRecord*, ControlRecord* control) {
  if (!control || !control->optionItem) return 0;
  LabelUserSizeEntry(context, control);
  if ((ItemOf(control)->flags & kItemChangeStateMask) == 0) return 0;
  int index = FindEntry(control->window, ListWindow::kCombo, ComboValue(context, control));
  if (index >= 0 && Selection(control->window, ListWindow::kCombo) != index)
    Select(control->window, ListWindow::kCombo, index);
  return 1;
}

INT_PTR SelectListByValue(PrinterContext* context, const PageRecord*, ControlRecord* control) {
  if (!control || !control->optionItem) return 0;
  int index = FindEntry(control->window, ListWindow::kList, CurrentValue(context, control));
  if (index < 0 || Selection(control->window, ListWindow::kList) != index)
    Select(control->window, ListWindow::kList, index);
  return 1;
}

INT_PTR SelectPictureRowByValue(PrinterContext* context, const PageRecord*, ControlRecord* control) {
  if (!control || !control->optionItem) return 0;
  int index = FindEntry(control->window, ListWindow::kList, CurrentValue(context, control));
  if (index >= 0 && Selection(control->window, ListWindow::kList) != index)
    Select(control->window, ListWindow::kList, index);
  return 1;
}

// ---- Commands -------------------------------------------------------------------------------

INT_PTR OnChoiceComboCommand(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                             WPARAM wParam, LPARAM) {
  if (!context || !page || !control || !control->optionItem) return 0;
  if (GetNotifyCode(wParam) != CBN_SELCHANGE || page->pageId != context->currentPageId) return 0;
  INT_PTR oldValue = CurrentValue(context, control);
  int selection = Selection(control->window, ListWindow::kCombo);
  if (selection < 0) return 0;
  auto code = static_cast<WORD>(EntryData(control->window, ListWindow::kCombo, selection));
  if (RefusesDisabledChoice(context, control, code)) {
    Reselect(control->window, ListWindow::kCombo, oldValue);
    return 1;
  }
  // The same value again still runs the judge: its rules may depend on other settings.
  if (code == static_cast<WORD>(oldValue)) {
    ApplyControlValue(context, Writable(context, page), control, code, 0);
    return 1;
  }
  StoreControlValue(context, Writable(context, page), control, code);
  if (CurrentValue(context, control) != oldValue) {
    ControlEventParams params{control};
    BroadcastModuleEvent(context, kModuleEventComboValueApplied, &params);
  }
  return 1;
}

INT_PTR OnChoiceListCommand(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                            WPARAM wParam, LPARAM) {
  if (!context || !control || !control->optionItem) return 0;
  if (GetNotifyCode(wParam) != LBN_SELCHANGE) return 0;
  int selection = Selection(control->window, ListWindow::kList);
  if (selection < 0) return 0;
  INT_PTR code = EntryData(control->window, ListWindow::kList, selection);
  INT_PTR oldValue = CurrentValue(context, control);
  if (code == oldValue) return 0;
  if (RefusesDisabledChoice(context, control, static_cast<WORD>(code))) {
    Reselect(control->window, ListWindow::kList, oldValue);
    return 1;
  }
  StoreControlValue(context, Writable(context, page), control, code);
  return 1;
}

// ---- Owner-drawn entries --------------------------------------------------------------------

namespace {
// The tip of the entry under the selection of a dropped-down list, beside the list's right edge
// at the entry's height.
void ShowEntryTip(PrinterContext* context, HWND pageWindow, const ControlRecord* control,
                  const DRAWITEMSTRUCT* draw) {
  RECT combo{};
  GetWindowRect(control->window, &combo);
  POINT anchor{combo.right, combo.bottom + draw->rcItem.top};
  ScreenToClient(pageWindow, &anchor);
  ShowBalloonTip(context, control, pageWindow, anchor.x, anchor.y, static_cast<int>(draw->itemID));
}
}  // namespace

INT_PTR DrawChoiceComboItem(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                            UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_DRAWITEM || !context || !context->workArea || !control) return 0;
  const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  if (!DrawsEntry(draw)) return 0;
  HDC dc = draw->hDC;
  WCHAR* text = context->workArea->scratchText;
  text[0] = 0;
  COLORREF oldBackground = SetBkColor(dc, GetSysColor(BackgroundIndex(control, draw)));
  if (page && page->window && (draw->itemState & ODS_SELECTED) &&
      SendMessageW(control->window, CB_GETDROPPEDSTATE, 0, 0))
    ShowEntryTip(context, page->window, control, draw);
  CopyEntryText(control->window, ListWindow::kCombo, static_cast<int>(draw->itemID), text);
  if (!DrawDisabledOption(context, page, control, draw, text)) {
    SetTextColor(dc, GetSysColor(TextColourIndex(control, draw)));
    WORD picture = GetValuePicture(control, static_cast<WORD>(draw->itemData));
    if (picture)
      DrawTextBesidePicture(context, page, control, dc, draw->rcItem, text, picture);
    else
      DrawPlainText(dc, draw->rcItem, text);
  }
  SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
  SetBkColor(dc, oldBackground);
  DrawFocusRule(dc, draw);
  return 1;
}

INT_PTR DrawChoiceListItem(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                           UINT message, WPARAM, LPARAM lParam) {
  if (!context || !context->workArea || !control) return 0;
  if (message == WM_CTLCOLORLISTBOX) {
    if (reinterpret_cast<HWND>(lParam) != control->window) return 0;
    return AnswerListColour(page, control, DisabledBrush(context));
  }
  if (message != WM_DRAWITEM) return 0;
  const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  if (!DrawsEntry(draw) || !draw->itemData) return 0;
  HDC dc = draw->hDC;
  // A picture the resource modules lack is shown as the entry's text, not as an empty band.
  auto picture = static_cast<WORD>(draw->itemData);
  bool pictured = (control->flags & kPictureListFlag) && FindPictureResource(context, picture);
  // A picture list marks its choice with a light tint and a frame, also on an entry shown as text.
  bool marked =
      (control->flags & kPictureListFlag) && (draw->itemState & ODS_SELECTED) && !IsDisabled(control);
  COLORREF fill = marked ? PictureSelectionTint() : GetSysColor(BackgroundIndex(control, draw));
  HBRUSH brush = CreateSolidBrush(fill);
  FillRect(dc, &draw->rcItem, brush);
  DeleteObject(brush);
  // A greyed picture list still shows its choice, as a greyed list box keeps its selection:
  // framed in grey on the face, with no tint.
  bool greyedChoice =
      (control->flags & kPictureListFlag) && (draw->itemState & ODS_SELECTED) && IsDisabled(control);
  if (pictured) {
    // The frame goes under the picture: a picture as tall as its entry would lose its top and
    // bottom rows under a frame drawn over it.
    if (marked) DrawPictureSelectionFrame(dc, &draw->rcItem);
    if (IsDisabled(control))
      DrawGreyedEntryPicture(context, page, control, dc, picture, &draw->rcItem, kPictureListFlags, fill,
                             greyedChoice);
    else
      DrawEntryPicture(context, page, control, dc, picture, &draw->rcItem, kPictureListFlags, fill);
  } else {
    WCHAR* text = context->workArea->scratchText;
    // A picture entry holds no text of its own: its option code names its string.
    if (control->flags & kPictureListFlag)
      LoadResourceString(context, picture, text, kScratchTextChars, 1);
    else
      CopyEntryText(control->window, ListWindow::kList, static_cast<int>(draw->itemID), text);
    COLORREF oldBackground = SetBkColor(dc, fill);
    if (!DrawDisabledOption(context, page, control, draw, text)) {
      SetTextColor(dc, GetSysColor(marked ? COLOR_MENUTEXT : TextColourIndex(control, draw)));
      // A picture list's entries shown as text stand clear of the chosen entry's frame too.
      LONG indent = kListTextIndent + ((control->flags & kPictureListFlag) ? kPictureSelectionFrameWidth : 0);
      DrawPlainText(dc, draw->rcItem, text, indent);
    }
    SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
    SetBkColor(dc, oldBackground);
  }
  if ((marked || greyedChoice) && !pictured) DrawPictureSelectionFrame(dc, &draw->rcItem, greyedChoice);
  DrawFocusRule(dc, draw);
  return 1;
}

// ---- The check list -------------------------------------------------------------------------

namespace {
// A row's setting: the list's extra block is a plain array of setting ids, one per entry of
// the model's list in its order, and it holds 96 of them. A row carries its entry's option code,
// so the list may leave entries out and each row still finds its own setting by the entry's
// place; an entry past the 96th, or a code the model does not list, has none.
constexpr UINT kCheckListSettings = 96;
WORD RowSetting(const ControlRecord* control, uint64_t code) {
  const DescItem* node = NodeOf(control);
  if (!control->extraBlock || !node || !code) return 0;
  DescItem list = ImgRead(node);
  if (!ImgIsListType(list.type)) return 0;
  UINT place = 0;
  for (const auto* entry = static_cast<const DescValue*>(list.values); entry && place < kCheckListSettings;
       entry = ImgRead(entry).next, ++place)
    if (ImgRead(entry).optionCode == code) return CheckListSettingIds(control->extraBlock)[place];
  return 0;
}

void DrawCheckRow(PrinterContext* context, const PageRecord* page, const ControlRecord* control,
                  const DRAWITEMSTRUCT* draw) {
  HDC dc = draw->hDC;
  WORD setting = RowSetting(control, draw->itemData);
  bool set = setting && GetItemValue(context, setting) != 0;
  bool disabled =
      IsDisabled(control) || DisableJudgeHolds(context, NodeOf(control), static_cast<WORD>(draw->itemData));
  WORD picture = disabled ? (set ? kPictureCheckSetDisabled : kPictureCheckClearDisabled)
                          : (set ? kPictureCheckSet : kPictureCheckClear);
  COLORREF fill = GetSysColor(disabled ? COLOR_BTNFACE : COLOR_WINDOW);
  HBRUSH brush = CreateSolidBrush(fill);
  FillRect(dc, &draw->rcItem, brush);
  DeleteObject(brush);
  WCHAR text[kScratchTextChars];
  LoadResourceString(context, static_cast<UINT>(draw->itemData), text, kScratchTextChars, 0);
  SIZE extent{};
  MeasureText(dc, text, &extent);
  COLORREF oldBackground = SetBkColor(dc, fill);
  COLORREF oldText = SetTextColor(dc, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
  RECT clip = draw->rcItem;
  ExtTextOutW(dc, draw->rcItem.left + 2 * extent.cy, TextTop(draw->rcItem, extent), ETO_CLIPPED | ETO_OPAQUE,
              &clip, text, static_cast<UINT>(TextLength(text)), nullptr);
  RECT box = draw->rcItem;
  box.left += kCheckRowInset;
  box.top += std::max<LONG>(0, (draw->rcItem.bottom - draw->rcItem.top - kCheckPictureSide) / 2);
  DrawPictureLayer(context, page, control, dc, &box, 0, 0, picture, kPictureOver, 0);
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBackground);
  DrawFocusRule(dc, draw);
}

// Space or a click on the selected row of an enabled list flips the row's setting; the check
// list stores directly and runs no judge.
void ToggleSelectedRow(PrinterContext* context, const PageRecord* page, const ControlRecord* control) {
  int selection = Selection(control->window, ListWindow::kList);
  if (selection >= 0 && !IsDisabled(control)) {
    auto code = SendMessageW(control->window, LB_GETITEMDATA, static_cast<WPARAM>(selection), 0);
    WORD setting = code == LB_ERR ? 0 : RowSetting(control, static_cast<uint64_t>(code));
    if (setting) {
      SetMappedValue(context, setting, GetItemValue(context, setting) ? 0 : 1);
      InvalidateRect(control->window, nullptr, FALSE);
    }
  }
  if (page && page->window)
    SendMessageW(GetParent(page->window), PSM_CHANGED, reinterpret_cast<WPARAM>(page->window), 0);
}
}  // namespace

INT_PTR OnCheckListMessage(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                           UINT message, WPARAM wParam, LPARAM lParam) {
  if (!context || !control) return 0;
  switch (message) {
    case WM_CTLCOLORLISTBOX:
      if (reinterpret_cast<HWND>(lParam) != control->window) return 0;
      return AnswerListColour(page, control, DisabledBrush(context));
    case WM_DRAWITEM: {
      const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (LOWORD(wParam) != control->controlId || !DrawsEntry(draw) || !draw->itemData) return 0;
      DrawCheckRow(context, page, control, draw);
      return 1;
    }
    case WM_CHAR:
      if (wParam != ' ') return 0;
      ToggleSelectedRow(context, page, control);
      return 0;
    case WM_LBUTTONUP:
      ToggleSelectedRow(context, page, control);
      return 0;
    default:
      return 0;
  }
}

// ---- The preset icon list -------------------------------------------------------------------

INT_PTR InitPresetIconList(PrinterContext* context, const PageRecord* page, ControlRecord* control) {
  if (!control || !control->optionItem) return 0;
  // One preset a column, as wide as its picture, so its caption is not cut at the list's
  // default column width (the tips and hit tests count columns of this width too).
  const OwnerDrawItemSize* cell = FindOwnerDrawItemSize(control->controlId);
  if (cell && cell->width > 0 && control->window)
    SendMessageW(control->window, LB_SETCOLUMNWIDTH, static_cast<WPARAM>(cell->width), 0);
  int added = FillEntries(context, control, ListWindow::kList, false, GetPresetCount(context));
  // Each entry reads as its preset's name, as its caption draws it: the key it stands for is
  // found by its code, and a person (or a reader of the list) never meets the key.
  for (int i = 0; i < added; ++i) {
    WCHAR name[kPresetValueChars] = {};
    GetPresetRowText(context, control, i, kPresetRowName, name);
    LRESULT code = SendMessageW(control->window, LB_GETITEMDATA, static_cast<WPARAM>(i), 0);
    SendMessageW(control->window, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
    SendMessageW(control->window, LB_INSERTSTRING, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(name));
    SendMessageW(control->window, LB_SETITEMDATA, static_cast<WPARAM>(i), code);
  }
  SelectListByValue(context, page, control);
  return 1;
}

namespace {
// A preset key is at most 31 characters.
constexpr int kPresetKeyChars = 32;

bool EntryKey(PrinterContext* context, const ControlRecord* control, int index, WCHAR* key) {
  return PresetEntryKey(context, control, index, key, kPresetKeyChars);
}

// Applies the list's first preset after a refused one.
void FallBackToFirstPreset(PrinterContext* context, const PageRecord* page, ControlRecord* control) {
  WCHAR key[kPresetKeyChars];
  if (EntryKey(context, control, 0, key)) {
    LoadPresetByKey(context, key);
    SetItemMappedValue(context, ItemOf(control), EntryData(control->window, ListWindow::kList, 0));
  }
  if (GetItemValue(context, kSetting_rdmHiddenFunc13) || GetItemValue(context, kSetting_rdmHiddenFunc14))
    ApplyRulesAndFollowUp(context, Writable(context, page), NodeOf(control), control->changeClass);
  SelectListByValue(context, page, control);
}
}  // namespace

INT_PTR OnPresetIconListCommand(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                                WPARAM wParam, LPARAM) {
  if (!context || !control || !control->optionItem) return 0;
  if (GetNotifyCode(wParam) != LBN_SELCHANGE) return 0;
  int selection = Selection(control->window, ListWindow::kList);
  WCHAR key[kPresetKeyChars];
  if (selection < 0 || !EntryKey(context, control, selection, key)) return 0;
  INT_PTR code = EntryData(control->window, ListWindow::kList, selection);
  PresetSnapshot(context, nullptr, kPresetSnapshotFree);
  PushDevmodeSnapshot(context);
  LoadPresetByKey(context, key);
  SetItemMappedValue(context, ItemOf(control), code);
  if (ApplyControlValue(context, Writable(context, page), control, code, 0)) {
    PopDevmodeSnapshot(context, 1);
    MessageBeep(kAnyBeep);
    FallBackToFirstPreset(context, page, control);
  } else {
    PopDevmodeSnapshot(context, 0);
  }
  return kKindHandledRefreshPageForced;
}

namespace {
// The settings a preview keeps from the current ones when it shows the selected preset.
const WORD kPreviewKeptSettings[] = {kSetting_dmDefaultSource, kSetting_rdmMediaType,
                                     kSetting_rdmOutputTrayID, kSetting_dmColor};
constexpr LONG kCaptionPadding = 4;

void DrawPresetCaption(PrinterContext* context, const PageRecord* page, const ControlRecord* control,
                       const DRAWITEMSTRUCT* draw, const WCHAR* name) {
  HDC dc = draw->hDC;
  COLORREF background = IsDisabled(control)                ? GetSysColor(COLOR_BTNFACE)
                        : (draw->itemState & ODS_SELECTED) ? GetSysColor(COLOR_HIGHLIGHT)
                                                           : kWhite;
  COLORREF textColour = background == GetSysColor(COLOR_HIGHLIGHT) ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                        : background == GetSysColor(COLOR_BTNFACE) ? GetSysColor(COLOR_GRAYTEXT)
                                                                   : kBlack;
  HGDIOBJ font = page && page->window
                     ? reinterpret_cast<HGDIOBJ>(SendMessageW(page->window, WM_GETFONT, 0, 0))
                     : nullptr;
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  SIZE extent{};
  MeasureText(dc, name, &extent);
  RECT band = draw->rcItem;
  band.top = band.bottom - (extent.cy + kCaptionPadding);
  HBRUSH brush = CreateSolidBrush(background);
  FillRect(dc, &band, brush);
  DeleteObject(brush);
  COLORREF oldText = SetTextColor(dc, textColour);
  int oldMode = SetBkMode(dc, TRANSPARENT);
  DrawTextW(dc, name, -1, &band, DT_END_ELLIPSIS | DT_NOPREFIX | DT_CENTER);
  RECT picture = draw->rcItem;
  picture.bottom = band.top;
  PictureState* pictures = GetPictureState(context);
  COLORREF kept = pictures ? pictures->buttonFaceColour : 0;
  // The preview keeps the white of a sheet's surroundings: only the caption shows the choice.
  if (pictures) pictures->buttonFaceColour = IsDisabled(control) ? background : kWhite;
  DrawPresetPreviewPicture(context, page, control, dc, &picture);
  if (pictures) pictures->buttonFaceColour = kept;
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldText);
  if (oldFont) SelectObject(dc, oldFont);
}

// The preset's option change with no page: it opens no dialog, and while the preview loads
// no message is shown either.
void ApplyPreviewChange(PrinterContext* context, const ControlRecord* control) {
  AlertState* alerts = GetAlertState(context);
  DWORD was = alerts ? alerts->previewLoading : 0;
  if (alerts) alerts->previewLoading = 1;
  ApplyRulesAndFollowUp(context, nullptr, NodeOf(control), control->changeClass);
  if (alerts) alerts->previewLoading = was;
}
}  // namespace

INT_PTR DrawPresetIconItem(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                           UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_DRAWITEM || !context || !control) return 0;
  const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  if (!DrawsEntry(draw)) return 0;
  PushDevmodeSnapshot(context);
  WCHAR key[kPresetKeyChars];
  EntryKey(context, control, static_cast<int>(draw->itemID), key);
  INT_PTR kept[std::size(kPreviewKeptSettings)];
  for (size_t i = 0; i < std::size(kPreviewKeptSettings); ++i)
    kept[i] = GetItemValue(context, kPreviewKeptSettings[i]);
  LoadPresetByKey(context, key);
  if ((draw->itemState & ODS_SELECTED) && !(draw->itemAction & ODA_SELECT)) {
    for (size_t i = 0; i < std::size(kPreviewKeptSettings); ++i)
      SetItemValue(context, kPreviewKeptSettings[i], kept[i]);
  }
  ApplyPreviewChange(context, control);
  if (draw->itemData) {
    WCHAR name[kScratchTextChars] = {};
    GetPresetRowText(context, control, static_cast<int>(draw->itemID), kPresetRowName, name);
    DrawPresetCaption(context, page, control, draw, name);
  }
  PopDevmodeSnapshot(context, 1);
  DrawFocusRule(draw->hDC, draw);
  return 1;
}

// ---- Radio buttons and check boxes ----------------------------------------------------------

// The code a radio button stands for, as the control's value reads. The button's id is its
// option code; its value row gives what the setting stores for it, and the setting's list (if
// it has one) turns that back into the code. A setting without a list stores the value itself,
// so the button's id never fits its field.
static INT_PTR RadioCode(PrinterContext* context, const ControlRecord* control) {
  auto* item = static_cast<OptionItem*>(const_cast<void*>(control->optionItem));
  const ValueSymbol* row = item ? FindOptionValue(static_cast<WORD>(item->id), control->controlId) : nullptr;
  if (!row || !row->valueFlag) return control->controlId;
  return MapValueOut(context, item, static_cast<INT_PTR>(row->storedValue));
}

int StepRadioButton(PrinterContext* context, const PageRecord* page, ControlRecord* control, UINT, WPARAM,
                    LPARAM) {
  if (!control) return 0;
  StoreControlValue(context, Writable(context, page), control, RadioCode(context, control));
  return 1;
}

INT_PTR RefreshRadioButton(PrinterContext* context, const PageRecord* page, ControlRecord* control) {
  if (!control || !page || !page->window) return 0;
  bool chosen = CurrentValue(context, control) == RadioCode(context, control);
  CheckDlgButton(page->window, control->controlId, chosen ? BST_CHECKED : BST_UNCHECKED);
  return 1;
}

INT_PTR OnRadioButtonCommand(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                             WPARAM wParam, LPARAM) {
  if (!control || !page || !page->window) return 0;
  bool checked = IsDlgButtonChecked(page->window, LOWORD(wParam)) == BST_CHECKED;
  INT_PTR code = RadioCode(context, control);
  bool chosen = CurrentValue(context, control) == code;
  if (checked == chosen) return 0;
  StoreControlValue(context, Writable(context, page), control, code);
  return 1;
}

namespace {

// The values a check box stands for: 0 and 1, or, for an on/off choice the model describes as a
// list of two, its first and second option.
struct CheckValues {
  INT_PTR off;
  INT_PTR on;
};
CheckValues CheckValuesOf(const ControlRecord* control) {
  const DescItem* node = NodeOf(control);
  const DescValue* first = FirstOptionEntry(node);
  const DescValue* second = first ? NextOptionEntry(node, first) : nullptr;
  if (!second) return {0, 1};
  return {OptionEntryCode(first), OptionEntryCode(second)};
}

}  // namespace

int StepCheckBox(PrinterContext* context, const PageRecord* page, ControlRecord* control, UINT, WPARAM,
                 LPARAM) {
  if (!control) return 0;
  CheckValues values = CheckValuesOf(control);
  INT_PTR next = CurrentValue(context, control) == values.off ? values.on : values.off;
  StoreControlValue(context, Writable(context, page), control, next);
  return 1;
}

// A two-state box shows checked or not; a value that is neither draws it unchecked rather than
// in the third, undecided state.
INT_PTR RefreshCheckBox(PrinterContext* context, const PageRecord* page, ControlRecord* control) {
  if (!control || !page || !page->window) return 0;
  bool on = CurrentValue(context, control) == CheckValuesOf(control).on;
  CheckDlgButton(page->window, control->controlId, on ? BST_CHECKED : BST_UNCHECKED);
  return 1;
}

INT_PTR OnCheckBoxCommand(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                          WPARAM wParam, LPARAM) {
  if (!control || !page || !page->window) return 0;
  UINT checked = IsDlgButtonChecked(page->window, LOWORD(wParam));
  CheckValues values = CheckValuesOf(control);
  INT_PTR value = CurrentValue(context, control);
  bool disagree =
      (checked == BST_UNCHECKED && value == values.on) || (checked == BST_CHECKED && value == values.off);
  if (!disagree) return 0;
  StoreControlValue(context, Writable(context, page), control, value == values.off ? values.on : values.off);
  return 1;
}

// ---- Value pictures -------------------------------------------------------------------------

WORD GetValuePicture(const ControlRecord* control, WORD optionCode) {
  const ValuePictureRow* row = control ? FindValuePicture(control->controlId, optionCode) : nullptr;
  if (!row) return 0;
  return IsDisabled(control) && row->disabledPictureId ? row->disabledPictureId : row->pictureId;
}
