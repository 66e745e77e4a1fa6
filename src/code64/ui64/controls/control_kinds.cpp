#include "ui64/controls/control_kinds.h"

#include "foundation/context_records.h"
#include "settings/item_store.h"
#include "ui64/controls/button_controls.h"
#include "ui64/controls/choice_controls.h"
#include "ui64/controls/control_hooks.h"
#include "ui64/controls/edit_controls.h"
#include "ui64/controls/picture_controls.h"
#include "ui64/controls/slider_controls.h"
#include "ui64/controls/static_controls.h"
#include "ui64/controls/tab_tree_controls.h"
#include "ui64/services/interface_session.h"
#include "ui64/services/page_lookups.h"

namespace {
bool HiddenValueIsOne(const ControlRecord* control) {
  return (control->state & kControlHiddenMask) == kControlHidden;
}
}  // namespace

// One row a kind, in the order the kinds are looked up; a null slot means the kind has no such
// handler. Every kind's controls are subclassed, so the hooks hear them first.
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
    {61, nullptr, InitTextEdit, RefreshTextEdit, OnTextEditCommand, nullptr, ControlSubclassProc},
    {62, nullptr, InitTextEdit, RefreshTextEdit, OnTextEditCommand, nullptr, ControlSubclassProc},
    {63, nullptr, InitNumericEdit, RefreshNumericEdit, OnNumericEditCommand, OnNumericEditMessage,
     ControlSubclassProc},
    {23, nullptr, InitSpin, RefreshSpin, nullptr, OnSpinMessage, ControlSubclassProc},
    {64, nullptr, nullptr, RefreshFormattedText, nullptr, nullptr, ControlSubclassProc},
    {65, nullptr, nullptr, RefreshFormattedText, nullptr, nullptr, ControlSubclassProc},
    {81, nullptr, InitSpin, RefreshSpin, nullptr, OnSpinMessage, ControlSubclassProc},
    {82, nullptr, InitSlider, RefreshPlainSlider, nullptr, OnSliderMessage, ControlSubclassProc},
    {83, nullptr, nullptr, RefreshFormattedText, nullptr, nullptr, ControlSubclassProc},
    {84, nullptr, InitSlider, RefreshDrawnSlider, nullptr, OnSliderMessage, ControlSubclassProc},
    {85, nullptr, InitTrackbar, RefreshTrackbar, nullptr, OnTrackbarMessage, ControlSubclassProc},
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
  // The preset icon list keeps its right button to itself (no message reaches its kind).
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

int IsScrollFromControl(WPARAM, LPARAM lParam, HWND controlWindow) {
  return reinterpret_cast<HWND>(lParam) == controlWindow ? 1 : 0;
}
