// Where each picture of the UI resource module sits inside its target, and the rectangle a
// layered picture hit-tests for it.
#pragma once
#include <cstddef>

#include "winsub/gdi.h"
#include "winsub/windows.h"

struct PictureLayoutRow {
  WORD pictureId;           // 0 ends the table
  WORD companionPictureId;  // drawn first, under the picture; 0 = none
  SHORT x;                  // added to the layer's position
  SHORT y;
  DWORD flags;         // ORed into the layer's draw flags: 0, 0x50 or 0x10
  SHORT hotspotWidth;  // the layer's rectangle at (x, y), for hover and click
  SHORT hotspotHeight;
  SHORT rowKind;  // kPictureRowColour: backgroundColor replaces the page's
  WORD reserved;
  COLORREF backgroundColor;
};
// The bytes of a row are also those of the older form {DWORD picture id, x, y, flags, width,
// height, 8 zero bytes}: the companion id is the high half of that picture id.
static_assert(sizeof(PictureLayoutRow) == 24);
static_assert(offsetof(PictureLayoutRow, x) == 4);
static_assert(offsetof(PictureLayoutRow, flags) == 8);
static_assert(offsetof(PictureLayoutRow, hotspotWidth) == 12);
static_assert(offsetof(PictureLayoutRow, rowKind) == 16);
static_assert(offsetof(PictureLayoutRow, backgroundColor) == 20);

constexpr SHORT kPictureRowColour = 3;

// The rows in table order (ids unique), ended by an all-zero row.
const PictureLayoutRow* GetPictureLayoutTable();
