// What the stamp module draws on the sheet of a page illustration while the layered picture
// holds the picture cache open: the watermark, and on the two previews of the copy-protection
// dialog the security pattern as printed and as photocopied. Both draw into the cache DC and
// add nothing without it.
#pragma once
#include <cstdint>

#include "kolt/page_records.h"
#include "winsub/gdi.h"

struct PrinterContext;

// paperWidth x paperHeight is the sheet in the illustration (50 x 69 or 68 x 50); the target
// DC is not read; rect is the picture's area with its top-left corner at 0, 0.
void DrawWatermarkPreview(PrinterContext* context, const ControlRecord* control, int64_t paperWidth,
                          int64_t paperHeight, HDC target, const RECT* rect);
void DrawCopyGuardPreview(PrinterContext* context, const ControlRecord* control, int64_t paperWidth,
                          int64_t paperHeight, HDC target, const RECT* rect);

// A point turned by the rotation tables' entry at index (wrapped into 0..359): the products of
// the hundredfold sine and cosine are divided by 100, truncating toward zero.
POINT RotateOverlayPoint(POINT point, int index);
// The table index of an angle of g degrees, (360 - g) mod 360, for any g.
int OverlayAngleIndex(int degrees);
