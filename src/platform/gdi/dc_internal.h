// winsub-internal: device contexts and GDI objects.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine.h"
#include "winsub/gdi.h"
#include "winsub/host/gdi_host.h"

namespace winsub::gdi {
enum GdiKind { kGdiPen = 1, kGdiBrush, kGdiFont, kGdiRegion, kGdiBitmap, kGdiPalette };

// The engine fonts realised from one font object, one per DC instance that drew with it. The
// object and the copies a banded page's journal keeps of it share them, so a realisation lasts
// until the object is deleted and the last page that drew with it has gone out, or until its
// DC drops it (reset, deletion), whichever comes first.
struct FontRealizations {
  std::mutex lock;
  std::map<unsigned long long, FONTOBJ*> byDc;  // by Dc::fontInstance
  FontRealizations() = default;
  FontRealizations(const FontRealizations&) = delete;
  FontRealizations& operator=(const FontRealizations&) = delete;
  ~FontRealizations();
};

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
  std::shared_ptr<FontRealizations> realizations;
  // regions
  std::vector<RECTL> rects;
  // bitmaps
  HSURF surface = nullptr;
  bool deviceBitmap = false;  // CreateBitmap's or CreateCompatibleBitmap's: monochrome takes the DC's colours
  // logical palettes
  std::vector<COLORREF> paletteColors;
};

// A figure of lines and cubic Béziers in device units, as GDI hands it to the path hooks.
struct Segment {
  bool bezier;
  std::vector<POINTL> points;  // Béziers: three per curve
};
struct Figure {
  POINTL start;
  std::vector<Segment> segments;
  bool closed;
};
Figure LinesFigure(std::vector<POINTL> points, bool closed);
Figure BezierFigure(std::vector<POINTL> points);

// The path bracket of a DC: open between BeginPath and EndPath, then closed until a path
// call uses it.
enum PathState { kNoPath, kPathOpen, kPathClosed };

struct Dc;
// One drawing call, run at once or replayed per band with the band's origin.
using DrawCall = std::function<BOOL(Dc*, POINTL)>;

struct Dc {
  bool printer = false;
  // Screen and window DCs draw on the screen's bitmap: their (0, 0) is origin on the screen and
  // they never draw outside visible (screen pixels). GetDC's and GetWindowDC's are released.
  bool display = false;
  bool released = false;
  HWND window = nullptr;
  POINTL origin = {0, 0};
  RECTL visible = {0, 0, 0, 0};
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
  std::u16string document;  // the running document's name, for a reset in it
  std::vector<DrawCall> journal;
  // Dithered brushes of solid colours made for the page, one a colour (see SolidBrushFor).
  std::vector<std::pair<COLORREF, BRUSHOBJ*>> ditheredBrushes;
  std::vector<EscapeRecord> escapes;
  // The key of this DC instance's realisations in the font objects, new after each drop,
  // and the font objects it realised into.
  unsigned long long fontInstance = 0;
  std::vector<std::weak_ptr<FontRealizations>> realizedFonts;
  // attributes
  GdiObj* pen = nullptr;
  GdiObj* brush = nullptr;
  GdiObj* font = nullptr;
  GdiObj* bitmap = nullptr;
  GdiObj* palette = nullptr;  // SelectPalette's; null means the default palette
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
  // the current position and the path
  POINTL current = {0, 0};
  PathState pathState = kNoPath;
  std::vector<Figure> path;
  bool figureOpen = false;  // the last figure of the path takes further segments
};

Dc* DcOf(HDC hdc);
GdiObj* ObjOf(HGDIOBJ h);
// The object as a live GDI object of the process, with its handle.
HGDIOBJ RegisterGdiObject(GdiObj* obj);
// The same for an object that lasts as long as the process (never counted as live).
HGDIOBJ RegisterSystemObject(GdiObj* obj);
SURFOBJ* TargetOf(Dc* dc);
// The colour of a COLORREF in the DC's surface format.
ULONG DeviceColor(Dc* dc, COLORREF color);
HPALETTE TargetPalette(Dc* dc);
// Whether the DC's calls are kept for the bands of the page (a banding surface) rather than drawn now.
bool Journals(Dc* dc);
// Runs the call now, or keeps it for the bands of the page on a banding surface.
BOOL Submit(Dc* dc, DrawCall call);
// The driver's hook when the surface hooks it, else null.
PFN HookOf(Dc* dc, ULONG index, FLONG hook);
CLIPOBJ* ClipFor(Dc* dc, POINTL offset, bool* owned);
BRUSHOBJ* BrushFor(Dc* dc, GdiObj* brush, bool* owned);
// A solid brush of the colour, which the caller deletes: on a banding surface of 1, 4 or 8
// bits a pixel a colour outside the palette is dithered as the driver's DrvDitherColor asks.
// A dithered one is kept by the DC until the page ends (DropDitheredBrushes), and owned is then
// false: a banded page replays each fill once per band, and a colour's cell is the same in all.
BRUSHOBJ* SolidBrushFor(Dc* dc, COLORREF color, bool* owned);
void DropDitheredBrushes(Dc* dc);
void ReleaseBrushObjects(GdiObj* brush);
FONTOBJ* FontFor(Dc* dc);
// Deletes the engine fonts this DC realised (at a reset and with the DC).
void DropFontRealizations(Dc* dc);
// A copy of an engine bitmap with its bits and palette, so that a banded replay sees the
// bits as they were at the call; null when the surface has no bits.
HSURF CopySurface(HSURF hsurf);
// The layout of a DIB's header: its size, colour-table entries and rows; false when the
// header is not one GDI takes (a format other than 1, 4, 8, 16, 24 or 32 bits uncompressed,
// zero sizes, a colour count past what the bits index or 256, rows past 4 GiB).
struct DibLayout {
  LONG width = 0, height = 0;
  bool topDown = false;
  ULONG colors = 0;                    // entries of the colour table
  unsigned long long stride = 0;       // bytes a row, padded to 4
  ULONG bitsBytes = 0;                 // all the rows
  unsigned long long headerBytes = 0;  // the header with its colour table
};
bool DibLayoutOf(const BITMAPINFO* bmi, DibLayout* layout);
// A DIB as an engine bitmap with its palette (the bits copied).
HSURF SurfaceFromDib(const BITMAPINFO* bmi, const void* bits, UINT usage);
// Stock pen, brush and font of a new DC, and their release with it.
void InitDcAttributes(Dc* dc);
void ReleaseDcObjects(Dc* dc);
void RegisterMemoryDc(Dc* dc);
// A memory DC's first bitmap: 1 x 1, monochrome, gone with the DC.
bool SelectDefaultBitmap(Dc* dc);

// The screen's bitmap, made on first use (null when it cannot be) and kept for the process.
HSURF ScreenSurface();
// A screen DC over the whole screen; a DC for ReleaseDC when released.
HDC CreateScreenDc(bool released);
// GetDeviceCaps of a screen or memory DC.
INT RasterDeviceCaps(Dc* dc, INT index);
// The offset a drawing call runs with when the DC is not banding: a screen or window DC's
// calls move to its origin on the screen.
POINTL DrawOffset(const Dc* dc);
// A clip that is clip cut to rect (device pixels), owned by the caller.
CLIPOBJ* CutClip(CLIPOBJ* clip, const RECTL& rect);

// The drawing log: whether a call on this DC is logged now, and its record (the DC's window,
// font and colours filled in here). The public calls built on other public calls log once: the
// inner calls run quiet.
bool LogsDrawing(const Dc* dc);
void LogDrawing(const Dc* dc, DrawRecord record, const GdiObj* brush = nullptr);
class QuietDrawing {
 public:
  QuietDrawing();
  ~QuietDrawing();
  QuietDrawing(const QuietDrawing&) = delete;
  QuietDrawing& operator=(const QuietDrawing&) = delete;
};
// 28.4 coordinates refuse what does not fit.
bool FitsFix(LONG v);
// The figures as an engine path in 28.4 units relative to offset.
PATHOBJ* BuildPath(const std::vector<Figure>& figures, POINTL offset);
// The figures drawn now (or journalled for the bands): stroked with the pen, filled with
// the brush, through the path hooks or the engine.
BOOL SubmitFigures(HDC hdc, const std::vector<Figure>& figures, bool fill, bool stroke);
// The clip of a DC after combining it with rects by RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF or
// RGN_COPY; a DC without a clip counts as its whole page.
INT CombineClip(Dc* dc, const std::vector<RECTL>& rects, INT mode);
// Rectangle lists as regions: the set operation of a and b, as rectangles that do not
// overlap, top-down and left to right, rows of equal runs merged.
std::vector<RECTL> CombineRects(const std::vector<RECTL>& a, const std::vector<RECTL>& b, INT mode);
}  // namespace winsub::gdi
