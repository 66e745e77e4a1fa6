// The picture controls: the layered picture (kind 2), painted by the control procedure, and
// the icon (kind 3); a click on either steps the setting it shows to its next value.
#pragma once
#include "kolt/page_records.h"
#include "winsub/user.h"

struct PrinterContext;

// Kinds 2 and 3: stores the next available value of the node's list after the current one,
// wrapping to the list's start (the current value may be stored again). 1 when a value was
// stored; 0 without a node, a current value outside the list or any available value.
int StepPictureValue(PrinterContext* context, const PageRecord* page, ControlRecord* control, UINT message,
                     WPARAM wParam, LPARAM lParam);
// Kind 2: the control is invalidated; its picture is painted at WM_PAINT.
INT_PTR RefreshPicture(PrinterContext* context, const PageRecord* page, ControlRecord* control);
// Kind 3: the icon of the current value (every visible value's icon when it is 0) at the
// control's top left; a PickOne list draws the first only.
INT_PTR RefreshIconPicture(PrinterContext* context, const PageRecord* page, ControlRecord* control);
