// What the picture engine of one printer context keeps while its sheets are open: the paint
// DC, the page colours and brushes, the adjustments, the layer cache, the overlay bitmap and
// the watermark preview's image file.
#pragma once
#include "foundation/context_records.h"
#include "kolt/page_records.h"
#include "winsub/gdi.h"
#include "winsub/user.h"

struct PrinterContext;

enum : int { kPictureAdjustments = 6, kPictureAdjustmentStart = 50 };

struct PictureState {
  HDC paintDc;  // the DC of the WM_PAINT the control procedure is serving
  COLORREF buttonFaceColour;
  HBRUSH buttonFaceBrush;
  HBRUSH whiteBrush;
  LONG pictureAdjustments[kPictureAdjustments];
  // ---- The picture engine's cache, overlay slot and layer flag ----
  DWORD pictureCacheActive;  // layers are composed into the cache DC
  DWORD pictureBaseValid;    // a base layer set the size the flush stretches from
  HDC pictureCacheDc;        // made by the first layer drawn while the cache is active
  HGDIOBJ pictureDisplaced;  // the bitmap the cache bitmap displaced from the cache DC
  HBITMAP overlayBitmap;     // the illustration overlays' bitmap while they draw
  LONG pictureBaseWidth;
  LONG pictureBaseHeight;
  DWORD adjustedLayer;  // the next composed layer goes through the adjusted-layer drawing
  // The watermark preview's image file, loaded once per path rather than on every repaint;
  // null while none is loaded (or the file gave no picture: watermarkImageTried is then 1).
  HBITMAP watermarkImage;
  LONG watermarkImageWidth;
  LONG watermarkImageHeight;
  DWORD watermarkImageTried;
  WCHAR watermarkImagePath[kScratchTextChars];
  // The quality sample's parameter block bound to each of the four adjustment targets.
  PictureAdjustBlock qualityTargetSamples[4];
};

// This context's picture record, made zero-filled on first use; null without a session or memory.
PictureState* GetPictureState(PrinterContext* context);
// The record if one was made, else null (asks without making one).
PictureState* FindPictureState(const PrinterContext* context);
// Frees the record with what it holds (the context's release of interface objects).
void ReleasePictureState(PrinterContext* context);
// The DC a painter draws into: the DC of the WM_PAINT the control procedure is serving (never
// released), else the window's DC clipped to its client area, which ReleasePaintDc releases.
// Null without either.
HDC AcquirePaintDc(PrinterContext* context, HWND window);
void ReleasePaintDc(PrinterContext* context, HWND window, HDC dc);
