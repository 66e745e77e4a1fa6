// The scroll-bar controls: spins (kinds 23 and 81, vertical bars beside an edit), sliders
// (kind 82, a plain horizontal bar, and kind 84, a bar the driver paints itself with minus
// and plus buttons and an optional track picture) and the trackbar (kind 85). A slider that
// the feature modules report as mirrored runs its value against the thumb: the value is the
// bar's maximum minus the position, in the store and in what the bar shows.
#pragma once
#include "kolt/page_records.h"
#include "winsub/user.h"

struct PrinterContext;

// ---- Spins (kinds 23 and 81) ----------------------------------------------------------------

// The range (the node's, a length edit's display range, -100 to 100 without a range, or a
// feature module's), then the position.
INT_PTR InitSpin(PrinterContext* context, const PageRecord* page, ControlRecord* control);
INT_PTR RefreshSpin(PrinterContext* context, const PageRecord* page, ControlRecord* control);
// WM_VSCROLL of the spin stores the new position (no judge) and repaints the linked edit.
INT_PTR OnSpinMessage(PrinterContext* context, const PageRecord* page, ControlRecord* control, UINT message,
                      WPARAM wParam, LPARAM lParam);

// ---- Sliders (kinds 82 and 84) ----------------------------------------------------------------

// The range (0 to 200 without a range record), both arrows enabled; the drawn slider loses
// its visual styles.
INT_PTR InitSlider(PrinterContext* context, const PageRecord* page, ControlRecord* control);
INT_PTR RefreshPlainSlider(PrinterContext* context, const PageRecord* page, ControlRecord* control);
// As the plain slider, then painted.
INT_PTR RefreshDrawnSlider(PrinterContext* context, const PageRecord* page, ControlRecord* control);
// WM_HSCROLL stores the new value through the judge and refreshes the page; a drawn slider
// with a track picture answers WM_CTLCOLORSCROLLBAR with the hollow brush. WM_LBUTTONDOWN on
// a drawn slider takes a page record of its own whose window slot receives the pop-up of a
// pressed arrow button (ShowSliderArrowPress); the caller destroys it.
INT_PTR OnSliderMessage(PrinterContext* context, const PageRecord* page, ControlRecord* control, UINT message,
                        WPARAM wParam, LPARAM lParam);
// A press on a drawn slider (kind 84): over an arrow button, a pop-up window showing that
// button pressed, parented to the context's current page; null for a press in the track, or
// without a current page. The caller destroys it when the bar's own tracking ends.
HWND ShowSliderArrowPress(PrinterContext* context, ControlRecord* control, LPARAM lParam);
// 1 when the screen point lies on an arrow of a drawn slider that can move no further that
// way (left at the node's minimum, right at its maximum, mirrored sliders read as shown);
// 0 on a live part of the bar; -1 without item, node or range, or outside the window.
int IsDeadSliderArrow(PrinterContext* context, const ControlRecord* control, POINT screenPoint);
// 1 when a feature module reports the slider as mirrored (its value runs against the thumb).
int IsSliderMirrored(PrinterContext* context, const ControlRecord* control);

// Paints the drawn slider: track picture, minus and plus buttons (swapped when mirrored),
// thumb; a disabled bar's ticks and signs grey and its thumb flat. Nothing for an empty range.
void PaintSliderBar(PrinterContext* context, const PageRecord* page, ControlRecord* control, int mirrored);
void PaintSlider(PrinterContext* context, const PageRecord* page, ControlRecord* control);
void PaintMirroredSlider(PrinterContext* context, const PageRecord* page, ControlRecord* control);

// ---- Trackbar (kind 85) -----------------------------------------------------------------------

INT_PTR InitTrackbar(PrinterContext* context, const PageRecord* page, ControlRecord* control);
INT_PTR RefreshTrackbar(PrinterContext* context, const PageRecord* page, ControlRecord* control);
// WM_HSCROLL stores the trackbar's position (no judge).
INT_PTR OnTrackbarMessage(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                          UINT message, WPARAM wParam, LPARAM lParam);
