// The layered picture of a picture control: every value of the control's setting names one
// layer, drawn bottom first with the picture engine; the first layer that shows the sheet asks
// the feature modules to draw on it (the watermark and the copy-guard pattern).
#pragma once
#include "kolt/page_records.h"
#include "winsub/gdi.h"

struct PrinterContext;

// Draws the control's layers: with a target DC (an owner-drawn item) into that DC at the
// rectangle, else into the control's own window. A missing node or value list draws nothing;
// the adjustments, the page background colour and the published paint DC are put back.
void DrawLayeredPicture(PrinterContext* context, const PageRecord* page, ControlRecord* control, HDC target,
                        const RECT* rect);

// Whether the control's layered picture draws nothing: no node or an empty value list.
bool LayeredPictureShowsNothing(const ControlRecord* control);

// The picture of an information mark, drawn into the mark's window: the lock picture for a
// locked control, else the information picture.
void DrawInformationPicture(PrinterContext* context, const PageRecord* page, const ControlRecord* control,
                            HWND mark, bool locked);
