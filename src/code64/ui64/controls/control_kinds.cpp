#include "ui64/controls/control_kinds.h"

#include "foundation/context_records.h"
#include "settings/item_store.h"
#include "ui64/controls/button_controls.h"
#include "ui64/controls/choice_controls.h"
#include "ui64/controls/control_hooks.h"
#include "ui64/controls/picture_controls.h"
#include "ui64/controls/static_controls.h"
#include "ui64/controls/tab_tree_controls.h"
#include "ui64/services/interface_session.h"
#include "ui64/services/page_lookups.h"

namespace {
// The preset icon list keeps its right button to itself (no message reaches its kind).
constexpr WORD kControl_RPD_IDC_PRESET_ICONLIST = 2001;
// The preview picture repeated on many pages; its background is painted like a list's.
constexpr WORD kControl_RPD_IDC_BASIC_STATIC_PREVIEW = 2039;
// The printer pictures whose clicks choose a tray by its hot spot, not by a linked control.
constexpr WORD kControl_RPD_IDC_BASIC_BMP_PRINTER = 2067;
constexpr WORD kControl_RPD_IDC_BASIC_BMP_EXTENSIONS = 3203;

constexpr WORD kControlDisabledBits = 0x000C;

bool IsHidden(const ControlRecord* control) { return (control->state & kControlHiddenMask) != 0; }
bool IsDisabled(const ControlRecord* control) { return (control->state & kControlDisabledBits) != 0; }
bool HiddenValueIsOne(const ControlRecord* control) {
  return (control->state & kControlHiddenMask) == kControlHidden;
}

// The text edits show their item's text until their own kind takes over typing and storing.
INT_PTR ShowItemTextInEdit(PrinterContext* context, const PageRecord*, ControlRecord* control) {
  if (!context || !context->workArea || !control->window || !control->optionItem) return 0;
  WCHAR* text = context->workArea->scratchText;
  text[0] = 0;
  if (!GetItemText(context, const_cast<OptionItem*>(static_cast<const OptionItem*>(control->optionItem)),
                   text))
    return 0;
  SetWindowTextW(control->window, text);
  return 1;
}

constexpr ControlKindEntry StaticRow(uint64_t kind) {
  return {kind, nullptr, nullptr, nullptr, nullptr, nullptr, ControlSubclassProc};
}
}  // namespace

// The kinds of the other control families (edits, spins, sliders, the trackbar, picture
// buttons, tabs, trees and the statics' painting) carry no handler of their own yet: their
// controls are subclassed and reach the hooks, and the text edits show their text.
constinit const ControlKindEntry kControlKindTable[kControlKindRows] = {
    {1, nullptr, nullptr, RefreshFormattedText, nullptr, nullptr, ControlSubclassProc},
    {2, StepPictureValue, nullptr, RefreshPicture, nullptr, nullptr, ControlSubclassProc},
    {3, StepPictureValue, nullptr, RefreshIconPicture, nullptr, nullptr, ControlSubclassProc},
    {4, nullptr, nullptr, RefreshFormattedText, nullptr, nullptr, ControlSubclassProc},
    {5, nullptr, nullptr, RefreshFormattedText, nullptr, nullptr, ControlSubclassProc},
    {6, nullptr, nullptr, RefreshFormattedText, nullptr, nullptr, ControlSubclassProc},
    {21, nullptr, InitPictureButton, RefreshFormattedText, OnPictureButtonCommand, DrawPictureButton,
     PictureButtonProc},
    {24, nullptr, InitTwoLineButton, RefreshFormattedText, OnPictureButtonCommand, DrawPictureButton,
     PictureButtonProc},
    {22, StepCheckBox, nullptr, RefreshCheckBox, OnCheckBoxCommand, nullptr, ControlSubclassProc},
    {41, StepRadioButton, nullptr, RefreshRadioButton, OnRadioButtonCommand, nullptr, ControlSubclassProc},
    {42, nullptr, InitChoiceList, SelectListByValue, OnChoiceListCommand, nullptr, ControlSubclassProc},
    {43, nullptr, InitChoiceCombo, SelectComboByValue, OnChoiceComboCommand, nullptr, ControlSubclassProc},
    {44, nullptr, nullptr, RefreshFormattedText, nullptr, nullptr, ControlSubclassProc},
    {45, nullptr, nullptr, RefreshFormattedText, nullptr, nullptr, ControlSubclassProc},
    {46, nullptr, nullptr, RefreshFormattedText, nullptr, nullptr, ControlSubclassProc},
    {47, nullptr, InitOwnerDrawList, nullptr, OnChoiceListCommand, DrawChoiceListItem, ControlSubclassProc},
    {48, nullptr, InitChoiceCombo, RefreshChangedCombo, OnChoiceComboCommand, DrawChoiceComboItem,
     ControlSubclassProc},
    {49, nullptr, InitOwnerDrawList, nullptr, OnChoiceListCommand, OnCheckListMessage, ControlSubclassProc},
    {50, nullptr, InitPresetIconList, nullptr, OnPresetIconListCommand, DrawPresetIconItem,
     ControlSubclassProc},
    {61, nullptr, ShowItemTextInEdit, nullptr, nullptr, nullptr, ControlSubclassProc},
    {62, nullptr, ShowItemTextInEdit, nullptr, nullptr, nullptr, ControlSubclassProc},
    StaticRow(63),
    StaticRow(23),
    {64, nullptr, nullptr, RefreshFormattedText, nullptr, nullptr, ControlSubclassProc},
    {65, nullptr, nullptr, RefreshFormattedText, nullptr, nullptr, ControlSubclassProc},
    StaticRow(81),
    StaticRow(82),
    {83, nullptr, nullptr, RefreshFormattedText, nullptr, nullptr, ControlSubclassProc},
    StaticRow(84),
    StaticRow(85),
    {101, nullptr, nullptr, RefreshFormattedText, nullptr, nullptr, ControlSubclassProc},
    {102, nullptr, nullptr, RefreshFormattedText, nullptr, nullptr, ControlSubclassProc},
    {104, nullptr, InitTabControl, nullptr, nullptr, OnTabNotify, ControlSubclassProc},
    {105, nullptr, InitControlTree, nullptr, nullptr, OnControlTreeMessage, ControlSubclassProc},
};

const ControlKindEntry* FindControlKind(uint64_t kind) {
  for (const ControlKindEntry& row : kControlKindTable) {
    if ((row.kind & 0xFFFF) == (kind & 0xFFFF)) return &row;
  }
  return nullptr;
}

INT_PTR InitControl(PrinterContext* context, const PageRecord* page, ControlRecord* control) {
  if (!control) return 0;
  if (RunControlHooks(context, page, control, WM_INITDIALOG, 0, 0)) return 0;
  const ControlKindEntry* kind = FindControlKind(control->kind);
  if (!kind) return 0;
  // Once per window: later initialisations (refreshes, list rebuilds) keep the first
  // procedure saved, so the control never forwards to itself.
  if (kind->windowProc && !control->savedWindowProc && control->window) {
    control->savedWindowProc = reinterpret_cast<void*>(
        SetWindowLongPtrW(control->window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(kind->windowProc)));
    SetWindowLongPtrW(control->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control));
  }
  return kind->init ? kind->init(context, page, control) : 0;
}

void RefreshControl(PrinterContext* context, const PageRecord* page, ControlRecord* control) {
  if (!control) return;
  if (RunControlHooks(context, page, control, WM_PAINT, 0, 0)) return;
  const ControlKindEntry* kind = FindControlKind(control->kind);
  if (kind && kind->refresh) kind->refresh(context, page, control);
}

INT_PTR RunKindCommand(PrinterContext* context, const PageRecord* page, ControlRecord* control, WPARAM wParam,
                       LPARAM lParam) {
  if (!control) return 0;
  const ControlKindEntry* kind = FindControlKind(control->kind);
  return kind && kind->command ? kind->command(context, page, control, wParam, lParam) : 0;
}

static void PostPagePaint(const PageRecord* page) {
  if (page && page->window) PostMessageW(page->window, WM_PAINT, 0, 0);
}

INT_PTR ControlCommand(PrinterContext* context, const PageRecord* page, ControlRecord* control, WPARAM wParam,
                       LPARAM lParam) {
  if (!control) return 0;
  INT_PTR result = RunControlHooks(context, page, control, WM_COMMAND, wParam, lParam);
  if (!result && LOWORD(wParam) == control->controlId)
    result = RunKindCommand(context, page, control, wParam, lParam);
  if (result) PostPagePaint(page);
  return result;
}

INT_PTR RunKindMessage(PrinterContext* context, const PageRecord* page, ControlRecord* control, UINT message,
                       WPARAM wParam, LPARAM lParam) {
  if (!control) return 0;
  // The slider's press is delivered by the control procedure itself, around the scroll
  // bar's own tracking.
  if (control->kind == kControlSlider && message == WM_LBUTTONDOWN) return 0;
  const ControlKindEntry* kind = FindControlKind(control->kind);
  return kind && kind->message ? kind->message(context, page, control, message, wParam, lParam) : 0;
}

INT_PTR ControlMessage(PrinterContext* context, const PageRecord* page, ControlRecord* control, UINT message,
                       WPARAM wParam, LPARAM lParam) {
  if (!control) return 0;
  if (message == WM_RBUTTONDOWN && control->controlId == kControl_RPD_IDC_PRESET_ICONLIST) return 0;
  if (HiddenValueIsOne(control)) return 0;
  INT_PTR result = RunControlHooks(context, page, control, message, wParam, lParam);
  if (!result) result = RunKindMessage(context, page, control, message, wParam, lParam);
  // Drawing and colour answers change nothing that a repaint would show.
  if (result && message != WM_DRAWITEM && message != WM_CTLCOLORLISTBOX && message != WM_CTLCOLORSCROLLBAR)
    PostPagePaint(page);
  return result;
}

const ControlExtra* GetControlExtra(const ControlRecord* control, WORD tag) {
  if (!control || !control->extraBlock) return nullptr;
  return control->extraBlock->tag == tag ? control->extraBlock : nullptr;
}

const OwnerDrawItemSize* FindOwnerDrawItemSize(WORD controlId) {
  for (const OwnerDrawItemSize* row = GetOwnerDrawItemSizes(); row && row->controlId; ++row) {
    if (row->controlId == controlId) return row;
  }
  return nullptr;
}

BOOL MeasureText(HDC dc, const WCHAR* text, SIZE* size) {
  if (!size) return FALSE;
  if (text) {
    int length = 0;
    while (text[length]) ++length;
    return GetTextExtentPoint32W(dc, text, length, size);
  }
  TEXTMETRICW metrics{};
  if (!GetTextMetricsW(dc, &metrics)) return FALSE;
  size->cx = metrics.tmAveCharWidth;
  size->cy = metrics.tmHeight;
  return TRUE;
}

HDC GetPaintDC(PrinterContext* context, HWND window) {
  InterfaceSession* session = FindInterfaceSession(context);
  if (session && session->paintDc) return session->paintDc;
  HDC dc = GetDC(window);
  if (!dc) return nullptr;
  RECT client{};
  GetClientRect(window, &client);
  IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
  return dc;
}

void ReleasePaintDC(PrinterContext* context, HWND window, HDC dc) {
  InterfaceSession* session = FindInterfaceSession(context);
  if (!dc || (session && session->paintDc == dc)) return;
  ReleaseDC(window, dc);
}

WORD GetNotifyCode(WPARAM wParam) { return HIWORD(wParam); }

// ---- The control window procedure ----------------------------------------------------------

namespace {
LRESULT CallSaved(const ControlRecord* control, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto saved = reinterpret_cast<WNDPROC>(control->savedWindowProc);
  return saved ? CallWindowProcW(saved, window, message, wParam, lParam)
               : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT EraseListBackground(PrinterContext* context, const ControlRecord* control, HWND window, HDC dc) {
  InterfaceSession* session = FindInterfaceSession(context);
  HBRUSH brush = nullptr;
  if (IsDisabled(control))
    brush = session ? session->buttonFaceBrush : nullptr;
  else if (control->kind != kControlOwnerDrawnList && session)
    brush = session->whiteBrush;
  if (!brush && IsDisabled(control)) brush = GetSysColorBrush(COLOR_BTNFACE);
  if (!brush) brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  RECT client{};
  GetClientRect(window, &client);
  FillRect(dc, &client, brush);
  return 1;
}

bool ErasesOwnBackground(const ControlRecord* control) {
  if (control->kind == kControlOwnerDrawnList || control->kind == kControlIconList) return true;
  return control->kind == kControlLayeredPicture &&
         (control->controlId == kControl_RPD_IDC_BASIC_STATIC_PREVIEW || control->controlId == 0);
}

bool PointInWindow(HWND window, LPARAM lParam) {
  POINT point{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
  ClientToScreen(window, &point);
  RECT rect{};
  GetWindowRect(window, &rect);
  return point.x >= rect.left && point.x <= rect.right && point.y >= rect.top && point.y <= rect.bottom;
}

bool IsAvailable(const ControlRecord* control) { return !IsHidden(control) && !IsDisabled(control); }

// The member of a group of controls sharing a key (radio buttons of one setting) that a
// click on their picture moves to: the next available member after the chosen one, else the
// first available one that is not the chosen one.
ControlRecord* NextGroupMember(PrinterContext* context, const PageRecord* page, WORD key) {
  auto* controls = const_cast<ControlRecord*>(page->controls);
  int chosen = -1;
  for (int i = 0; i < page->controlCount; ++i) {
    if (controls[i].key == key &&
        controls[i].controlId == static_cast<WORD>(GetControlValue(context, &controls[i]))) {
      chosen = i;
      break;
    }
  }
  for (int i = chosen + 1; chosen >= 0 && i < page->controlCount; ++i) {
    if (controls[i].key == key && IsAvailable(&controls[i])) return &controls[i];
  }
  for (int i = 0; i < page->controlCount; ++i) {
    if (i != chosen && controls[i].key == key && IsAvailable(&controls[i])) return &controls[i];
  }
  return nullptr;
}

// The control a click on a picture steps, with the page to step it on.
ControlRecord* ClickTarget(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                           const PageRecord** targetPage) {
  *targetPage = page;
  if (control->linkedControl == 0) return control;
  WORD linked = static_cast<WORD>(control->linkedControl);
  if (const ControlRecord* byId = FindControlById(context, nullptr, linked))
    return const_cast<ControlRecord*>(byId);
  if (!context->pages) return nullptr;
  for (WORD i = 0; i < context->pages->count; ++i) {
    const PageRecord* candidate = &context->pages->rows[i];
    if (ControlRecord* member = NextGroupMember(context, candidate, linked)) {
      *targetPage = candidate;
      return member;
    }
  }
  return nullptr;
}

// A click on a picture steps the control it stands for; 1 when it did (the message is then
// answered 0).
bool StepByClick(PrinterContext* context, const PageRecord* page, ControlRecord* control, UINT message,
                 WPARAM wParam, LPARAM lParam) {
  if (control->kind != kControlLayeredPicture && control->kind != 3) return false;
  if (control->controlId == kControl_RPD_IDC_BASIC_BMP_PRINTER ||
      control->controlId == kControl_RPD_IDC_BASIC_BMP_EXTENSIONS)
    return false;
  if (!PointInWindow(control->window, lParam)) return false;
  const PageRecord* targetPage = page;
  ControlRecord* target = ClickTarget(context, page, control, &targetPage);
  if (!target || !IsAvailable(target)) return false;
  const ControlKindEntry* kind = FindControlKind(target->kind);
  if (!kind || !kind->step) return false;
  if (!kind->step(context, targetPage, target, message, wParam, lParam)) return false;
  SetFocus(target->window);
  PostPagePaint(page);
  return true;
}

bool IsHandCursor(const InterfaceSession* session, HCURSOR cursor) {
  return session && cursor && (cursor == session->handCursor || cursor == session->pressedHandCursor);
}
}  // namespace

LRESULT CALLBACK ControlSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* control = reinterpret_cast<ControlRecord*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!control) return 0;
  HWND pageWindow = GetParent(window);
  auto* context = reinterpret_cast<PrinterContext*>(GetWindowLongPtrW(pageWindow, DWLP_USER));
  const PageRecord* page = context ? FindPageByWindow(context, pageWindow) : nullptr;
  if (!context || !page) return CallSaved(control, window, message, wParam, lParam);
  if (RunControlHooks(context, page, control, message, wParam, lParam) == 1) return 0;
  switch (message) {
    case WM_CHAR:
      if (control->kind == kControlHiddenFunctionList)
        RunKindMessage(context, page, control, message, wParam, lParam);
      break;
    case WM_KILLFOCUS:
      if (control->kind == kControlNumericEdit)
        RunKindMessage(context, page, control, message, wParam, lParam);
      break;
    case WM_ERASEBKGND:
      if (ErasesOwnBackground(control))
        return EraseListBackground(context, control, window, reinterpret_cast<HDC>(wParam));
      break;
    case WM_SETCURSOR:
      if (IsHandCursor(FindInterfaceSession(context), GetCursor())) return 1;
      break;
    case WM_LBUTTONUP:
      if (control->kind == kControlHiddenFunctionList) {
        RunKindMessage(context, page, control, message, wParam, lParam);
        break;
      }
      if (StepByClick(context, page, control, message, wParam, lParam)) return 0;
      break;
    case WM_RBUTTONDOWN:
      // A right press during a left drag ends the drag as a release would.
      if (wParam & MK_LBUTTON) PostMessageW(window, WM_LBUTTONUP, wParam, lParam);
      break;
    default:
      break;
  }
  return CallSaved(control, window, message, wParam, lParam);
}
