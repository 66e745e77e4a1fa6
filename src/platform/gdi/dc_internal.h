// winsub-internal: device contexts and GDI objects.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine.h"
#include "winsub/gdi.h"

namespace winsub::gdi {
enum GdiKind { kGdiPen = 1, kGdiBrush, kGdiFont, kGdiRegion, kGdiBitmap };

struct GdiObj {
  GdiKind kind;
  bool stock = false;
  int selected = 0;               // DCs it is selected into: it cannot be deleted meanwhile
  unsigned long long serial = 0;  // never reused, unlike the address
  // pens
  DWORD penStyle = PS_SOLID;
  DWORD penWidth = 0;
  std::vector<FLOAT_LONG> userStyle;
  // pens and brushes
  COLORREF color = 0;
  UINT brushStyle = BS_SOLID;
  ULONG hatch = 0;
  HSURF pattern = nullptr;  // DIB pattern, with its palette
  // the brush as one device last realised it (kept so that a driver realises it once)
  BRUSHOBJ* realized = nullptr;
  HDEV realizedFor = nullptr;
  XLATEOBJ* realizedXlate = nullptr;
  // fonts
  LOGFONTW logfont = {};
  // regions
  std::vector<RECTL> rects;
  // bitmaps
  HSURF surface = nullptr;
};

struct Dc;
// One drawing call, run at once or replayed per band with the band's origin.
using DrawCall = std::function<BOOL(Dc*, POINTL)>;

struct Dc {
  bool printer = false;
  HANDLE hPrinter = nullptr;
  HMODULE driver = nullptr;
  HMODULE config = nullptr;
  PFN_DrvDocumentEvent documentEvent = nullptr;
  std::u16string device;
  std::vector<BYTE> devmode;
  DRVENABLEDATA enableData = {};
  HDEV hdev = nullptr;
  DHPDEV dhpdev = nullptr;
  HSURF hsurf = nullptr;
  GDIINFO gdiinfo = {};
  DEVINFO devinfo = {};
  HSURF patterns[HS_DDI_MAX] = {};
  bool inDoc = false, inPage = false;
  DWORD jobId = 0;
  std::vector<DrawCall> journal;
  std::vector<EscapeRecord> escapes;
  std::map<unsigned long long, FONTOBJ*> fonts;  // by font serial
  // attributes
  GdiObj* pen = nullptr;
  GdiObj* brush = nullptr;
  GdiObj* font = nullptr;
  GdiObj* bitmap = nullptr;
  std::vector<GdiObj*> stockObjects;
  COLORREF textColor = 0;
  COLORREF bkColor = 0xFFFFFF;
  INT bkMode = OPAQUE;
  INT rop2 = R2_COPYPEN;
  INT fillMode = ALTERNATE;
  POINTL brushOrigin = {0, 0};
  bool hasClip = false;
  std::vector<RECTL> clip;
  CLIPOBJ* clipObj = nullptr;  // the clip as last handed to the driver, until it changes
};

Dc* DcOf(HDC hdc);
GdiObj* ObjOf(HGDIOBJ h);
SURFOBJ* TargetOf(Dc* dc);
// The colour of a COLORREF in the DC's surface format.
ULONG DeviceColor(Dc* dc, COLORREF color);
HPALETTE TargetPalette(Dc* dc);
// Runs the call now, or keeps it for the bands of the page on a banding surface.
BOOL Submit(Dc* dc, DrawCall call);
// The driver's hook when the surface hooks it, else null.
PFN HookOf(Dc* dc, ULONG index, FLONG hook);
CLIPOBJ* ClipFor(Dc* dc, POINTL offset, bool* owned);
BRUSHOBJ* BrushFor(Dc* dc, GdiObj* brush, bool* owned);
void ReleaseBrushObjects(GdiObj* brush);
FONTOBJ* FontFor(Dc* dc);
// A DIB as an engine bitmap with its palette (the bits copied).
HSURF SurfaceFromDib(const BITMAPINFO* bmi, const void* bits, UINT usage);
// Stock pen, brush and font of a new DC, and their release with it.
void InitDcAttributes(Dc* dc);
void ReleaseDcObjects(Dc* dc);
void RegisterMemoryDc(Dc* dc);
// 28.4 coordinates refuse what does not fit.
bool FitsFix(LONG v);
}  // namespace winsub::gdi
