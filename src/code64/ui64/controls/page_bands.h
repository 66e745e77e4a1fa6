// Closes the bands that hidden controls leave on a page: where the model lacks the item of a
// row, the rows below move up to where that row began, in the page's order and spacing.
#pragma once
#include "kolt/page_records.h"
#include "winsub/windows.h"

// On a page shown in a sheet or run as a dialog (no tabs): each band across the page that no
// shown control crosses, where a hidden one stands, and that is deeper than the layout's row
// spacing, shrinks to that spacing (a band above the first shown control to nothing). The
// windows below move up by what the band lost, a group frame across it gets shorter, and a mark
// moves with its control. On a dialog a row never closes flush under the row above it, the row
// of OK and Cancel keeps the room its template leaves above it (up to a most), and the dialog
// gets shorter by what its bands lost. Positions come from where the template put each window,
// so a control shown again opens its band again.
void CloseHiddenBands(const PageRecord* page);
// The window's rectangle on the screen where the template puts it, before any band above it
// closed: the refresh finds each label beside the field the template gives it.
RECT TemplatePlaceOf(HWND window);
// A window its page holds hidden whatever the model says of its setting (a field the chosen
// row has no value for); a refresh keeps it hidden until the page lets it go.
void HoldHidden(HWND window, bool held);
bool IsHeldHidden(HWND window);
// A window a dialog lays away for good (a group the build leaves out): held hidden at a point.
void LayAway(HWND window, LONG left, LONG top);
