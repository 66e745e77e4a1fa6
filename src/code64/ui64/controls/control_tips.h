// The delayed tip of a control: prepared hidden when the pointer comes over a control with a
// tip text (a combo entry, a preset icon), shown by the page's timer after a second of
// hovering, removed when the pointer moves to another target or a value changes. One tip per
// context; its state lives in the interface session.
#pragma once
#include "kolt/page_records.h"
#include "winsub/user.h"

struct PrinterContext;

// Prepares, replaces or removes the tip. control null: removes a visible tip (a tip still
// waiting for its timer stays). x, y: the anchor in the page's client coordinates; entry:
// a combo's entry (below 0: its current selection), -1 for other kinds.
void ShowBalloonTip(PrinterContext* context, const ControlRecord* control, HWND pageWindow, int x, int y,
                    int entry);
// ShowBalloonTip with entry -1.
void UpdateControlTip(PrinterContext* context, const ControlRecord* control, HWND pageWindow, int x, int y);
// Paints the tip window: its text in black on pale yellow, inset by 2 pixels; then validates it.
void PaintTipWindow(PrinterContext* context);
// The page's tip timer fired: the timer goes, and the waiting tip is shown when the pointer
// still lies over the control it was made for (the dropped list for combos) and the focus is
// inside the same dialog.
void ShowWaitingTip(PrinterContext* context, HWND pageWindow);

// The tip's timer on the page window.
inline constexpr UINT_PTR kTipTimerId = 1;
inline constexpr UINT kTipDelayMs = 1000;
