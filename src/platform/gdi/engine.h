// winsub-internal: the graphics engine's own records behind the public DDI objects.
// Every object a driver sees is the first member of an engine record, so that the engine
// finds its record from the pointer it handed out and refuses pointers it never made.
#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "winsub/ddi.h"
#include "winsub/host/gdi_host.h"

namespace winsub::gdi {
enum ObjectKind : ULONG {
  kKindSurface = 1,
  kKindPalette,
  kKindPath,
  kKindClip,
  kKindXlate,
  kKindBrush,
  kKindXform,
  kKindString,
  kKindFont,
  kKindDevice,
};

// Remembers engine objects by address so that foreign pointers are refused.
void RegisterObject(const void* object, ObjectKind kind);
void UnregisterObject(const void* object);
bool IsObject(const void* object, ObjectKind kind);
long long LiveObjectsOf(ObjectKind kind);
// Surfaces that last as long as the process (the screen, with a palette of its own), left out
// of leak counts.
long long PermanentSurfaces();
// The engine objects (transforms, glyph outlines) of the screen fonts kept for reuse: no leak.
long long KeptFontObjects();

// How far one pixel moves a cosmetic line's style, as the device's GDIINFO asks: x / den
// along an x-major line, y / den along a y-major one (one style unit is den / x pixels).
struct StyleSteps {
  LONG x = 1, y = 1, den = 1;
};

struct Device {
  std::vector<DRVFN> functions;
  StyleSteps styleSteps;
  DHPDEV dhpdev = nullptr;
  std::mutex logLock;
  std::vector<std::string> log;
};

struct Palette {
  ULONG mode = 0;
  std::vector<ULONG> colors;  // PAL_INDEXED entries as COLORREF (red in the low byte)
  FLONG red = 0, green = 0, blue = 0;
};

struct Surface {
  SURFOBJ so;  // first: the driver's SURFOBJ* is the record's address
  BYTE* ownedBits = nullptr;
  FLONG hooks = 0;
  bool banding = false;
  Device* device = nullptr;
  HPALETTE palette = nullptr;
};

struct Xlate {
  XLATEOBJ xo;
  Palette source;
  Palette destination;
  bool hasSource = false;
  bool hasDestination = false;
  std::vector<ULONG> table;
};

// A path as the driver enumerates it: runs of lines or Béziers, each with PATHDATA flags.
struct PathRun {
  FLONG flags;
  std::vector<POINTFIX> points;
};
struct Path {
  PATHOBJ po;
  std::vector<PathRun> runs;
  size_t enumNext = 0;
  POINTFIX current = {0, 0};
  bool figureOpen = false;
};

struct Clip {
  CLIPOBJ co;
  std::vector<RECTL> rects;  // top-down, left-right, not overlapping
  size_t enumNext = 0;
  ULONG enumLimit = 0;
};

struct Brush {
  BRUSHOBJ bo;
  Device* device = nullptr;
  SURFOBJ* target = nullptr;
  HSURF pattern = nullptr;
  XLATEOBJ* xlate = nullptr;
  ULONG hatch = 0;
  ULONG foreground = 0;  // hatch colours in the target's format
  ULONG background = 0xFFFFFF;
  ULONG realizeCount = 0;
  bool ownsPattern = false;
  bool ownsXlate = false;  // a hatch's own translation of its two colours
  std::vector<BYTE> rbrush;
};

struct Xform {
  XFORMOBJ xo;
  XFORML m;
};

struct String {
  STROBJ so;
  std::vector<GLYPHPOS> glyphs;
  std::vector<WCHAR> text;
  bool givePositions = false;
  ULONG batchSize = 0;
  size_t enumNext = 0;
};

// ---- Helpers shared by the engine's files ------------------------------------------------
Surface* SurfaceOf(HSURF hsurf);
Surface* SurfaceOf(const SURFOBJ* pso);
Palette* PaletteOf(HPALETTE hpal);
Device* DeviceOf(HDEV hdev);
Path* PathOf(PATHOBJ* ppo);
Clip* ClipOf(CLIPOBJ* pco);
Brush* BrushOf(BRUSHOBJ* pbo);
Xlate* XlateOf(XLATEOBJ* pxlo);

ULONG BitsPerPixel(ULONG format);
ULONG ReadPixel(const SURFOBJ* pso, LONG x, LONG y);
void WritePixel(SURFOBJ* pso, LONG x, LONG y, ULONG value);
// WritePixel of one value at x0 <= x < x1 of row y (cut to the surface), a run at a time.
void WriteRun(SURFOBJ* pso, LONG y, LONG x0, LONG x1, ULONG value);
ULONG PixelMask(ULONG format);
// A palette index of any mode to a COLORREF and back (nearest entry for indexed palettes).
ULONG PaletteToColorRef(const Palette& palette, ULONG index);
ULONG ColorRefToPalette(const Palette& palette, ULONG colorref);
ULONG Translate(XLATEOBJ* pxlo, ULONG value);
// A translation that is a table of the given entries (XO_TABLE), freed with DeleteXlate.
XLATEOBJ* CreateTableXlate(const std::vector<ULONG>& entries);

// True when the surface is a device surface without bits: drawing there is logged.
bool LogIfDevice(SURFOBJ* pso, const std::string& call);
// Calls plot for every pixel of rect that lies inside the surface and the clip.
template <class F>
void ForEachClipped(SURFOBJ* pso, CLIPOBJ* pco, const RECTL& rect, F plot);
// The clip's rectangles intersected with the surface and bounds, in device pixels.
std::vector<RECTL> ClipRects(SURFOBJ* pso, CLIPOBJ* pco, const RECTL& bounds);
bool PointInClip(CLIPOBJ* pco, LONG x, LONG y);

// A brush whose every pixel is one value (BrushPixel answers it wherever asked).
bool BrushIsSolid(BRUSHOBJ* pbo);
// The value of brush pbo at pixel (x, y) of its target, in the target's format.
ULONG BrushPixel(BRUSHOBJ* pbo, const POINTL* origin, LONG x, LONG y);
// A binary raster operation of a mix over pen P and destination D.
ULONG ApplyRop2(ULONG rop2, ULONG p, ULONG d);
ULONG ApplyRop3(ULONG rop3, ULONG p, ULONG s, ULONG d);

// Fills the polygons (28.4 points, each closed implicitly) with the scanline rasteriser.
void FillPolygons(SURFOBJ* pso, CLIPOBJ* pco, const std::vector<std::vector<POINTFIX>>& polygons,
                  bool winding, BRUSHOBJ* pbo, POINTL* brushOrigin, MIX mix);
// The pieces of a wide line in one block: quads and discs, each convex and turned the same way.
// All round joins and caps of a line are one disc moved, so a disc is kept as its centre and
// its corners are the centre plus `discCorners` (a block of points, not a heap block a piece:
// a page's long curve has a hundred thousand pieces).
struct StrokePieces {
  std::vector<POINTFIX> points;       // a polygon's corners, or a disc's centre
  std::vector<uint32_t> ends;         // one past each piece's last point
  std::vector<uint8_t> disc;          // 1 where the piece is a disc around its one point
  std::vector<POINTFIX> discCorners;  // a disc's corners less its centre
  size_t size() const { return ends.size(); }
  size_t Begin(size_t i) const { return i ? ends[i - 1] : 0; }
  void AddPolygon(const POINTFIX* corners, size_t n);
  void AddDisc(const POINTFIX& centre);
  // Every piece with its own corners, in order.
  std::vector<std::vector<POINTFIX>> Polygons() const;
};
// Fills the pieces of a wide line (WideStrokePolygons) with the winding rule: as their union
// when every piece is convex and turned the same way, which paints the same pixels faster.
void FillStrokePieces(SURFOBJ* pso, CLIPOBJ* pco, const StrokePieces& pieces, BRUSHOBJ* pbo,
                      POINTL* brushOrigin, MIX mix);
void FillStrokePieces(SURFOBJ* pso, CLIPOBJ* pco, const std::vector<std::vector<POINTFIX>>& pieces,
                      BRUSHOBJ* pbo, POINTL* brushOrigin, MIX mix);
// Calls span(row, x0, x1) for each run of pixels [x0, x1) inside the polygons on the rows
// from firstRow to lastRow (pixel centres sampled, as the fills are); runs of one row come
// left to right and may touch.
void PolygonSpans(const std::vector<std::vector<POINTFIX>>& polygons, bool winding, LONG firstRow,
                  LONG lastRow, const std::function<void(LONG, LONG, LONG)>& span);
// The area a wide geometric line covers, dashes included, as polygons to fill with the
// winding rule; false when the line is not wider than one pixel (nothing is added). With
// pixels, pieces that cover no pixel of that rectangle are left out (they change no pixel in it).
bool WideStrokePolygons(PATHOBJ* ppo, XFORMOBJ* pxo, const LINEATTRS* la, StrokePieces* pieces,
                        const RECTL* pixels = nullptr);
bool WideStrokePolygons(PATHOBJ* ppo, XFORMOBJ* pxo, const LINEATTRS* la,
                        std::vector<std::vector<POINTFIX>>* polygons, const RECTL* pixels = nullptr);
// The figures of a path flattened to polylines; closed tells whether each is closed. With
// pixels, a curve whose control points all lie farther than margin (28.4) from that rectangle's
// pixel centres is kept as its chord, for a stroke that draws there only.
void FlattenPath(Path* path, std::vector<std::vector<POINTFIX>>& figures, std::vector<bool>& closed,
                 const RECTL* pixels = nullptr, double margin = 0);

template <class F>
void ForEachClipped(SURFOBJ* pso, CLIPOBJ* pco, const RECTL& rect, F plot) {
  for (const RECTL& r : ClipRects(pso, pco, rect))
    for (LONG y = r.top; y < r.bottom; ++y)
      for (LONG x = r.left; x < r.right; ++x) plot(x, y);
}
}  // namespace winsub::gdi
