// The control framework: the table of control kinds with each kind's handlers, the dispatch
// through which the dialog procedure and the page refresh reach them (control hooks first,
// then the kind), the window procedure installed on every control, and the small routines
// the kinds share.
//
// Handlers and dispatchers take the context's own page and control records (the run-time
// copies); a control hook answering 1 consumes an event before the kind sees it.
#pragma once
#include <cstdint>

#include "kolt/page_records.h"
#include "ui64/tables/owner_draw_sizes.h"
#include "winsub/gdi.h"
#include "winsub/user.h"

struct PrinterContext;
struct TrayHotspotRow;

// Advances a control to its next value when a linked picture is clicked; non-zero when the
// value changed.
using ControlStepHandler = int (*)(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                                   UINT message, WPARAM wParam, LPARAM lParam);
// Fills the control from its option item.
using ControlInitHandler = INT_PTR (*)(PrinterContext* context, const PageRecord* page,
                                       ControlRecord* control);
// Re-selects or repaints the control from the current value; the answer is not read.
using ControlRefreshHandler = INT_PTR (*)(PrinterContext* context, const PageRecord* page,
                                          ControlRecord* control);
// WM_COMMAND of the control; non-zero when handled.
using ControlCommandHandler = INT_PTR (*)(PrinterContext* context, const PageRecord* page,
                                          ControlRecord* control, WPARAM wParam, LPARAM lParam);
// Any other window message; non-zero when handled.
using ControlMessageHandler = INT_PTR (*)(PrinterContext* context, const PageRecord* page,
                                          ControlRecord* control, UINT message, WPARAM wParam, LPARAM lParam);

// One kind: a null slot means the kind has no such handler.
struct ControlKindEntry {
  uint64_t kind;  // the low 16 bits are compared with the control record's kind
  ControlStepHandler step;
  ControlInitHandler init;
  ControlRefreshHandler refresh;
  ControlCommandHandler command;
  ControlMessageHandler message;
  WNDPROC windowProc;  // installed on the control's window at its first initialisation
};
static_assert(sizeof(ControlKindEntry) == 56);

inline constexpr int kControlKindRows = 34;
extern const ControlKindEntry kControlKindTable[kControlKindRows];

// The row whose kind equals the low 16 bits of kind, first match in table order; null when none.
const ControlKindEntry* FindControlKind(uint64_t kind);

// Hooks with WM_INITDIALOG (a consuming hook answers null); subclasses the window once (the
// record's saved procedure, then GWLP_USERDATA = the record); the init handler's answer, or
// null without a kind or handler.
INT_PTR InitControl(PrinterContext* context, const PageRecord* page, ControlRecord* control);
// Hooks with WM_PAINT, then the kind's refresh handler.
void RefreshControl(PrinterContext* context, const PageRecord* page, ControlRecord* control);
// The kind's command handler's answer; 0 without one.
INT_PTR RunKindCommand(PrinterContext* context, const PageRecord* page, ControlRecord* control, WPARAM wParam,
                       LPARAM lParam);
// Hooks, then the kind's command handler when the command is the control's own; a handled
// command posts WM_PAINT to the page.
INT_PTR ControlCommand(PrinterContext* context, const PageRecord* page, ControlRecord* control, WPARAM wParam,
                       LPARAM lParam);
// The kind's message handler's answer; 0 without one.
INT_PTR RunKindMessage(PrinterContext* context, const PageRecord* page, ControlRecord* control, UINT message,
                       WPARAM wParam, LPARAM lParam);
// Hooks, then the kind's message handler; nothing for a hidden control. A handled message
// posts WM_PAINT to the page, but for drawing and colour messages.
INT_PTR ControlMessage(PrinterContext* context, const PageRecord* page, ControlRecord* control, UINT message,
                       WPARAM wParam, LPARAM lParam);
// The window procedure of every framework control: the record from GWLP_USERDATA, the
// context from the page's DWLP_USER; without them the saved procedure handles the message.
LRESULT CALLBACK ControlSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The control's extra block when it begins with tag; null otherwise.
const ControlExtra* GetControlExtra(const ControlRecord* control, WORD tag);

// The first owner-draw item size row of the control id; null when it has none.
const OwnerDrawItemSize* FindOwnerDrawItemSize(WORD controlId);

// The text's extent; with a null text the font's average character width and height.
BOOL MeasureText(HDC dc, const WCHAR* text, SIZE* size);
// The DC a painter draws into: the DC of the WM_PAINT being served (never released), else
// the window's DC clipped to its client area, which ReleasePaintDC releases.
HDC GetPaintDC(PrinterContext* context, HWND window);
void ReleasePaintDC(PrinterContext* context, HWND window, HDC dc);
// The notification code of a WM_COMMAND (the high word of wParam).
WORD GetNotifyCode(WPARAM wParam);
// 1 when lParam is the control window (the sender of WM_HSCROLL or WM_VSCROLL).
int IsScrollFromControl(WPARAM wParam, LPARAM lParam, HWND controlWindow);

// The first hot spot of rows (ended by tray value 0) whose rectangle, moved by the offsets of
// its set items, holds the point; its moved rectangle into hit. Rows whose condition items do
// not hold are skipped. A negative x is measured from a right edge: it hits right <= x < left.
// Null when none.
const TrayHotspotRow* HitTestHotspots(PrinterContext* context, RECT* hit, POINT point,
                                      const TrayHotspotRow* rows);

// Private message of a repeat button: wParam the message that started the repeat, 0 ends it.
inline constexpr UINT kMessageRepeat = 32770;
// The repeat loop's timer on the control.
inline constexpr UINT_PTR kRepeatTimerId = 2;
inline constexpr UINT kRepeatTickMs = 100;
