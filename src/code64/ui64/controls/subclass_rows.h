// The pieces of the control window procedure that its message rows share (the procedure
// itself is declared with the kind table): the pointer rows of hover, cursor, tip and click
// live in their own file.
#pragma once
#include "kolt/page_records.h"
#include "winsub/user.h"

struct PrinterContext;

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
