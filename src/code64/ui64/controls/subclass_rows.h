// The pieces of the control window procedure that its message rows share (the procedure
// itself is declared with the kind table): the pointer rows of hover, cursor, tip and click
// live in their own file.
#pragma once
#include "kolt/page_records.h"
#include "winsub/user.h"

struct PrinterContext;
struct TrayHotspotRow;

// The control's saved window procedure (its class's), or the default one.
LRESULT CallSavedProc(const ControlRecord* control, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// WM_NCHITTEST: hover over pictures and lists, the hand cursor, the tip. 1 with the answer
// when the control answers itself, 0 for the default path.
int OnControlHitTest(PrinterContext* context, const PageRecord* page, ControlRecord* control, HWND window,
                     LPARAM lParam, LRESULT* answer);
// WM_LBUTTONUP over a picture (or a list showing the hand): the tray under the pointer chosen,
// or the control the picture stands for stepped. 1 when it was (the message is answered 0).
int OnControlClick(PrinterContext* context, const PageRecord* page, ControlRecord* control, HWND window,
                   UINT message, WPARAM wParam, LPARAM lParam);

// The hand cursors: the pressed one while the left button is down over a clickable area.
bool IsHandCursor(PrinterContext* context, HCURSOR cursor);
void PressHandCursor(PrinterContext* context);
void ReleaseHandCursor(PrinterContext* context);

bool ControlHiddenNow(const ControlRecord* control);
bool ControlDisabledNow(const ControlRecord* control);
// The screen point of a client lParam lies in the window's rectangle, edges included.
bool ClientPointInWindow(HWND window, LPARAM lParam);

// The first hot spot of rows (ended by tray value 0) whose rectangle, moved by the offsets of
// its set items, holds the point; its moved rectangle into hit. Rows whose condition items do
// not hold are skipped. A negative x is measured from a right edge: it hits right <= x < left.
// Null when none.
const TrayHotspotRow* HitTestHotspots(PrinterContext* context, RECT* hit, POINT point,
                                      const TrayHotspotRow* rows);
// Selects the entry of the combo with that control id on the page whose item data is value
// and runs its kind's command as a selection change (that answer); 0 when the combo is not
// on the page, the entry count when no entry carries the value.
INT_PTR SelectComboByItemData(PrinterContext* context, const PageRecord* page, WORD controlId, INT_PTR value);
