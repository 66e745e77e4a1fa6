// The scanline rasteriser: path fills (alternate and winding) sampled at the integer
// points, which are the pixels' centres in device space (top and left edges inclusive),
// one-pixel cosmetic strokes with styles, and wide geometric strokes (their dashes too)
// filled as polygons.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine.h"
#include "winsub/errors.h"

namespace winsub::gdi {
namespace {
void PlotPixel(SURFOBJ* pso, CLIPOBJ* pco, LONG x, LONG y, BRUSHOBJ* pbo, POINTL* origin, MIX mix) {
  if (x < 0 || y < 0 || x >= pso->sizlBitmap.cx || y >= pso->sizlBitmap.cy || !PointInClip(pco, x, y)) return;
  ULONG d = ReadPixel(pso, x, y);
  WritePixel(pso, x, y,
             ApplyRop2(mix & 0xFF, BrushPixel(pbo, origin, x, y), d) & PixelMask(pso->iBitmapFormat));
}

double Area(const POINTFIX* polygon, size_t n) {
  double a = 0;
  for (size_t i = 0; i < n; ++i) {
    const POINTFIX& p = polygon[i];
    const POINTFIX& q = polygon[(i + 1) % n];
    a += double(p.x) * q.y - double(q.x) * p.y;
  }
  return a;
}

// Winding fills of overlapping pieces add up only when all turn the same way.
void Orient(POINTFIX* polygon, size_t n) {
  if (Area(polygon, n) < 0) std::reverse(polygon, polygon + n);
}

FIX ToFix(double v) { return static_cast<FIX>(std::lround(v)); }

// The 28.4 box of pixel centres a fill can reach (the surface cut by the clip's bounds): a
// piece of a wide line wholly outside it covers no pixel there, and with every piece turned the
// same way it changes no winding number inside, so it is left out. A banded page draws each
// line once per band, and most of a long line lies outside any one band.
struct Reach {
  double left, top, right, bottom;
};

bool OutOfReach(const Reach* reach, double left, double top, double right, double bottom) {
  return reach && (right < reach->left || left > reach->right || bottom < reach->top || top > reach->bottom);
}

// The corners of a disc of radius 1 at sixteenths of a turn.
struct UnitCircle {
  double cosine[16], sine[16];
  UnitCircle() {
    for (int i = 0; i < 16; ++i) {
      double a = i * M_PI / 8;
      cosine[i] = std::cos(a);
      sine[i] = std::sin(a);
    }
  }
};
const UnitCircle& Circle() {
  static const UnitCircle kCircle;
  return kCircle;
}

// A disc's corners are its centre plus the rounded offsets, for every centre, unless an offset
// lies so near a half that the centre's own bits could tip its rounding; false then, and each
// disc is rounded on its own.
bool DiscOffsets(double radius, POINTFIX (&corners)[16]) {
  auto nearHalf = [](double v) { return std::fabs(v - std::floor(v) - 0.5) < 1e-6; };
  const UnitCircle& circle = Circle();
  for (int i = 0; i < 16; ++i) {
    const double x = radius * circle.cosine[i], y = radius * circle.sine[i];
    if (nearHalf(x) || nearHalf(y)) return false;
    corners[i] = POINTFIX{ToFix(x), ToFix(y)};
  }
  // The area of moved corners is the same sum, exactly: the turn does not depend on the centre.
  Orient(corners, 16);
  return true;
}

struct Disc {
  double radius;
  bool shared;  // every disc is its centre plus pieces->discCorners
};

void AddDisc(StrokePieces& out, const POINTFIX& c, const Disc& disc, const Reach* reach) {
  const double radius = disc.radius;
  if (OutOfReach(reach, c.x - radius - 1, c.y - radius - 1, c.x + radius + 1, c.y + radius + 1)) return;
  if (disc.shared) {
    out.AddDisc(c);
    return;
  }
  const UnitCircle& circle = Circle();
  POINTFIX corners[16];
  for (int i = 0; i < 16; ++i)
    corners[i] = POINTFIX{ToFix(c.x + radius * circle.cosine[i]), ToFix(c.y + radius * circle.sine[i])};
  Orient(corners, 16);
  out.AddPolygon(corners, 16);
}

void AddQuad(StrokePieces& out, POINTFIX (&corners)[4], const Reach* reach) {
  double left = corners[0].x, right = left, top = corners[0].y, bottom = top;
  for (const POINTFIX& p : corners) {
    left = std::min<double>(left, p.x), right = std::max<double>(right, p.x);
    top = std::min<double>(top, p.y), bottom = std::max<double>(bottom, p.y);
  }
  if (OutOfReach(reach, left, top, right, bottom)) return;
  Orient(corners, 4);
  out.AddPolygon(corners, 4);
}

// A wide line as polygons: one quad per segment, discs at round joins and caps, square
// caps as longer quads.
void WideLinePolygons(const std::vector<POINTFIX>& figure, bool closed, double width, const LINEATTRS* la,
                      const Disc& disc, const Reach* reach, StrokePieces& out) {
  double half = width / 2;
  size_t n = figure.size();
  size_t segments = closed ? n : n - 1;
  for (size_t i = 0; i < segments; ++i) {
    POINTFIX a = figure[i], b = figure[(i + 1) % n];
    double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    if (len == 0) continue;
    double ux = dx / len, uy = dy / len;
    double ax = a.x, ay = a.y, bx = b.x, by = b.y;
    if (!closed && la->iEndCap == ENDCAP_SQUARE) {
      if (i == 0) ax -= ux * half, ay -= uy * half;
      if (i + 1 == segments) bx += ux * half, by += uy * half;
    }
    double nx = -uy * half, ny = ux * half;
    POINTFIX corners[4] = {{ToFix(ax + nx), ToFix(ay + ny)},
                           {ToFix(bx + nx), ToFix(by + ny)},
                           {ToFix(bx - nx), ToFix(by - ny)},
                           {ToFix(ax - nx), ToFix(ay - ny)}};
    AddQuad(out, corners, reach);
  }
  for (size_t i = 0; i < n; ++i) {
    bool end = !closed && (i == 0 || i + 1 == n);
    if (end ? la->iEndCap == ENDCAP_ROUND : true) AddDisc(out, figure[i], disc, reach);
  }
}

// One-pixel line from a to b (pixels), the end pixel excluded, through the style. Lengths
// are counted in steps: a pixel takes step of them, a style unit steps.den.
struct StyleState {
  const LINEATTRS* la;
  StyleSteps steps;
  ULONG index = 0;
  long long left = 0;
  LONG step = 1;
  bool on = true;
};

// A cosmetic style counts style units as LONGs; a geometric one (drawn one pixel wide here)
// gives device lengths as FLOATLs, one a pixel.
long long StyleLength(const StyleState& s, ULONG i) {
  const LINEATTRS* la = s.la;
  if (!(la->fl & LA_GEOMETRIC)) return static_cast<long long>(la->pstyle[i].l) * s.steps.den;
  double e = la->pstyle[i].e;
  return e >= 1 ? std::llround(std::min(e, 1e9)) : 1;
}

bool StyleStep(StyleState& s) {
  if (!s.la) return true;
  if (s.la->fl & LA_ALTERNATE) {
    bool on = s.on;
    s.on = !s.on;
    return on;
  }
  if (!(s.la->fl & LA_STYLED) || !s.la->cstyle || !s.la->pstyle) return true;
  while (s.left <= 0) {
    s.index = (s.index + 1) % s.la->cstyle;
    s.left = StyleLength(s, s.index);
    s.on = (s.index % 2 == 0) != ((s.la->fl & LA_STARTGAP) != 0);
  }
  s.left -= (s.la->fl & LA_GEOMETRIC) ? 1 : s.step;
  return s.on;
}

void ResetStyle(StyleState& s) {
  s.index = 0;
  s.on = !(s.la && (s.la->fl & LA_STARTGAP));
  s.left = (s.la && (s.la->fl & LA_STYLED) && s.la->cstyle && s.la->pstyle) ? StyleLength(s, 0) : 0;
}

void CosmeticLine(SURFOBJ* pso, CLIPOBJ* pco, POINTL a, POINTL b, StyleState& style, BRUSHOBJ* pbo,
                  POINTL* org, MIX mix) {
  LONG dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
  LONG sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  LONG err = dx + dy;
  LONG x = a.x, y = a.y;
  style.step = dx >= -dy ? style.steps.x : style.steps.y;
  while (x != b.x || y != b.y) {
    if (StyleStep(style)) PlotPixel(pso, pco, x, y, pbo, org, mix);
    LONG e2 = 2 * err;
    if (e2 >= dy) err += dy, x += sx;
    if (e2 <= dx) err += dx, y += sy;
  }
}

POINTL Round(const POINTFIX& p) { return POINTL{(p.x + 8) >> 4, (p.y + 8) >> 4}; }

double DeviceWidth(XFORMOBJ* pxo, const LINEATTRS* la) {
  double width = la->elWidth.e;
  XFORML m;
  if (pxo && XFORMOBJ_iGetXform(pxo, &m) != DDI_ERROR)
    width *= std::sqrt(std::fabs(double(m.eM11) * m.eM22 - double(m.eM12) * m.eM21));
  return width;
}

// The dashes of a figure under a geometric style: open polylines along it, lengths scaled
// from the style's device units to 28.4 by scale. A style of no length leaves the figure whole.
void DashPieces(const std::vector<POINTFIX>& figure, bool closed, const LINEATTRS* la, double scale,
                std::vector<std::vector<POINTFIX>>& pieces) {
  std::vector<double> lengths;
  double total = 0;
  for (ULONG i = 0; i < la->cstyle; ++i) {
    double e = la->pstyle[i].e;
    lengths.push_back(std::isfinite(e) && e > 0 ? e * scale : 0);
    total += lengths.back();
  }
  std::vector<POINTFIX> points = figure;
  if (closed && !points.empty()) points.push_back(points.front());
  double figureLength = 0;
  for (size_t k = 0; k + 1 < points.size(); ++k)
    figureLength += std::hypot(double(points[k + 1].x) - points[k].x, double(points[k + 1].y) - points[k].y);
  // A style too fine for its figure (more than 100,000 dashes) is drawn solid: its polygons
  // would outgrow any page.
  const double kMostDashes = 1e5;
  if (!(total > 0) || points.size() < 2 || figureLength / total * double(lengths.size()) > kMostDashes) {
    pieces.push_back(points);
    return;
  }
  size_t index = 0;
  double left = lengths[0];
  bool on = !(la->fl & LA_STARTGAP);
  std::vector<POINTFIX> piece;
  if (on) piece.push_back(points[0]);
  auto flush = [&] {
    if (piece.size() > 1) pieces.push_back(piece);
    piece.clear();
  };
  for (size_t k = 0; k + 1 < points.size(); ++k) {
    double ax = points[k].x, ay = points[k].y, bx = points[k + 1].x, by = points[k + 1].y;
    double length = std::hypot(bx - ax, by - ay), at = 0;
    while (length - at > left) {
      at += left;
      POINTFIX p = {ToFix(ax + (bx - ax) * at / length), ToFix(ay + (by - ay) * at / length)};
      if (on) {
        piece.push_back(p);
        flush();
      } else {
        piece.assign(1, p);
      }
      on = !on;
      index = (index + 1) % lengths.size();
      left = lengths[index];
      // A dash or gap of no length is passed over (a style of zeros only was taken as solid).
      while (left <= 0) {
        if (on)
          piece.clear();
        else
          piece.assign(1, p);
        on = !on;
        index = (index + 1) % lengths.size();
        left = lengths[index];
      }
    }
    left -= length - at;
    if (on) piece.push_back(points[k + 1]);
  }
  flush();
}

// An edge of a polygon: its 28.4 top end and extent, and the rows whose pixel centres it
// crosses (y0 <= row * 16 < y0 + dy), cut to the rows asked for.
struct ScanEdge {
  double x0, y0, dx, dy;
  LONG direction;
  LONG firstRow, lastRow;
};

// The first row whose pixel centre lies at or below the 28.4 ordinate y.
long long RowAtOrBelow(long long y) { return y >= 0 ? (y + 15) / 16 : -(-y / 16); }

// Calls edge for each edge of the polygon that crosses a pixel centre of the rows asked for.
// Horizontal edges cross none.
template <class F>
void ForEachScanEdge(const POINTFIX* polygon, size_t n, LONG firstRow, LONG lastRow, F edge) {
  if (n < 2) return;
  for (size_t i = 0; i < n; ++i) {
    POINTFIX p = polygon[i], q = polygon[i + 1 == n ? 0 : i + 1];
    if (p.y == q.y) continue;
    LONG direction = 1;
    if (p.y > q.y) std::swap(p, q), direction = -1;
    long long first = std::max<long long>(firstRow, RowAtOrBelow(p.y));
    long long last = std::min<long long>(lastRow, RowAtOrBelow(q.y) - 1);
    if (first > last) continue;
    edge(ScanEdge{double(p.x), double(p.y), double(q.x) - p.x, double(q.y) - p.y, direction,
                  static_cast<LONG>(first), static_cast<LONG>(last)});
  }
}

template <class F>
void ForEachScanEdge(const std::vector<POINTFIX>& polygon, LONG firstRow, LONG lastRow, F edge) {
  ForEachScanEdge(polygon.data(), polygon.size(), firstRow, lastRow, edge);
}

// A polygon's place in the sweep: the first row one of its edges crosses.
struct PolygonStart {
  LONG firstRow;
  uint32_t index;
};

// Calls span for the inside runs between a row's sorted crossings.
void EmitRow(LONG row, const std::vector<std::pair<double, int>>& crossings, bool winding,
             const std::function<void(LONG, LONG, LONG)>& span) {
  int count = 0;
  for (size_t i = 0; i + 1 < crossings.size(); ++i) {
    count += winding ? crossings[i].second : 1;
    bool inside = winding ? count != 0 : (count & 1);
    if (!inside) continue;
    LONG x0 = static_cast<LONG>(std::ceil(crossings[i].first / 16));
    LONG x1 = static_cast<LONG>(std::ceil(crossings[i + 1].first / 16));
    if (x0 < x1) span(row, x0, x1);
  }
}

// How a fill paints its spans: a brush of one value under R2_COPYPEN writes runs of that
// value; other brushes and mixes go pixel by pixel, a hatch or pattern brush through the row
// of its cell the span lies on, taken from the brush once per row rather than once per pixel
// (each look-up of a brush asks the object registry, under its lock).
struct SpanPaint {
  BRUSHOBJ* brush;
  POINTL* origin;
  ULONG rop2;
  ULONG mask;
  bool uniform;  // the brush gives `value` at every pixel
  ULONG value;
  LONG cellWidth = 0, cellHeight = 0;  // the brush's cell when it repeats one
  mutable LONG cellRow = -1;           // which of its rows `row` holds
  mutable std::vector<ULONG> row;
};

LONG Wrap(LONG v, LONG n) { return ((v % n) + n) % n; }

SpanPaint PaintOf(SURFOBJ* pso, BRUSHOBJ* pbo, POINTL* origin, MIX mix) {
  SpanPaint paint{pbo, origin, mix & 0xFFu, PixelMask(pso->iBitmapFormat), false, 0, 0, 0, -1, {}};
  // No brush, or a solid one (its iSolidColor set, as the DDI defines solid), is one value.
  paint.uniform = !pbo || pbo->iSolidColor != 0xFFFFFFFFu;
  if (paint.uniform) {
    paint.value = BrushPixel(pbo, origin, 0, 0);
    return paint;
  }
  if (const Brush* brush = BrushOf(pbo)) {
    if (brush->hatch < HS_DDI_MAX) {
      paint.cellWidth = paint.cellHeight = 8;
    } else if (const Surface* pattern = SurfaceOf(brush->pattern)) {
      paint.cellWidth = pattern->so.sizlBitmap.cx;
      paint.cellHeight = pattern->so.sizlBitmap.cy;
    }
  }
  return paint;
}

// The span's pixels of a one-bit or 24-bit surface (the bands of an image-print page) mixed in
// the row's own bytes, pen(x) giving the brush's pixel at x: what WritePixel of ApplyRop2 over
// ReadPixel does, without the look-ups of each call. False, with nothing painted, for other
// formats.
template <class Pen>
bool PaintRowBytes(SURFOBJ* pso, const SpanPaint& paint, LONG row, LONG x0, LONG x1, Pen pen) {
  const ULONG format = pso->iBitmapFormat;
  if (format != BMF_1BPP && format != BMF_24BPP) return false;
  if (!pso->pvScan0 || row < 0 || row >= pso->sizlBitmap.cy) return true;
  x0 = std::max<LONG>(x0, 0), x1 = std::min<LONG>(x1, pso->sizlBitmap.cx);
  BYTE* bytes = static_cast<BYTE*>(pso->pvScan0) + static_cast<std::ptrdiff_t>(row) * pso->lDelta;
  const ULONG rop2 = paint.rop2;
  if (format == BMF_1BPP) {
    auto pixel = [&](LONG x) {
      BYTE& b = bytes[x >> 3];
      const auto bit = static_cast<BYTE>(0x80u >> (x & 7));
      const ULONG p = pen(x);
      const ULONG v = rop2 == R2_COPYPEN ? p : ApplyRop2(rop2, p, (b & bit) ? 1u : 0u);
      b = (v & paint.mask & 1u) ? static_cast<BYTE>(b | bit) : static_cast<BYTE>(b & ~bit);
    };
    LONG x = x0;
    if (rop2 == R2_COPYPEN && (paint.mask & 1u)) {
      // Copied pixels need nothing of the destination: whole bytes are written at once.
      for (; x < x1 && (x & 7); ++x) pixel(x);
      for (; x + 8 <= x1; x += 8) {
        unsigned v = 0;
        for (LONG k = 0; k < 8; ++k) v = (v << 1) | (pen(x + k) & 1u);
        bytes[x >> 3] = static_cast<BYTE>(v);
      }
    }
    for (; x < x1; ++x) pixel(x);
    return true;
  }
  for (LONG x = x0; x < x1; ++x) {
    BYTE* at = bytes + 3 * static_cast<size_t>(x);
    const ULONG p = pen(x);
    const ULONG v =
        (rop2 == R2_COPYPEN ? p
                            : ApplyRop2(rop2, p, ULONG{at[0]} | (ULONG{at[1]} << 8) | (ULONG{at[2]} << 16))) &
        paint.mask;
    at[0] = static_cast<BYTE>(v), at[1] = static_cast<BYTE>(v >> 8), at[2] = static_cast<BYTE>(v >> 16);
  }
  return true;
}

void PaintSpan(SURFOBJ* pso, const SpanPaint& paint, LONG row, LONG x0, LONG x1) {
  if (paint.uniform && paint.rop2 == R2_COPYPEN) {
    WriteRun(pso, row, x0, x1, paint.value & paint.mask);
    return;
  }
  if (!paint.uniform && paint.cellWidth > 0 && paint.cellHeight > 0) {
    const LONG ox = paint.origin ? paint.origin->x : 0, oy = paint.origin ? paint.origin->y : 0;
    const LONG cellRow = Wrap(row - oy, paint.cellHeight);
    if (cellRow != paint.cellRow) {
      // BrushPixel with no origin reads the cell at (x, y) itself.
      paint.row.resize(static_cast<size_t>(paint.cellWidth));
      for (LONG x = 0; x < paint.cellWidth; ++x)
        paint.row[static_cast<size_t>(x)] = BrushPixel(paint.brush, nullptr, x, cellRow);
      paint.cellRow = cellRow;
    }
    const ULONG* cells = paint.row.data();
    const LONG width = paint.cellWidth;
    LONG at = Wrap(std::max<LONG>(x0, 0) - ox, width);
    if (PaintRowBytes(pso, paint, row, x0, x1, [&](LONG) {
          const ULONG p = cells[at];
          if (++at == width) at = 0;
          return p;
        }))
      return;
    at = Wrap(x0 - ox, width);
    for (LONG x = x0; x < x1; ++x) {
      const ULONG p = paint.row[static_cast<size_t>(at)];
      if (++at == paint.cellWidth) at = 0;
      const ULONG d = paint.rop2 == R2_COPYPEN ? 0 : ReadPixel(pso, x, row);
      WritePixel(pso, x, row, ApplyRop2(paint.rop2, p, d) & paint.mask);
    }
    return;
  }
  if (paint.uniform && PaintRowBytes(pso, paint, row, x0, x1, [&](LONG) { return paint.value; })) return;
  for (LONG x = x0; x < x1; ++x) {
    ULONG p = paint.uniform ? paint.value : BrushPixel(paint.brush, paint.origin, x, row);
    WritePixel(pso, x, row, ApplyRop2(paint.rop2, p, ReadPixel(pso, x, row)) & paint.mask);
  }
}

bool ValidDrawing(SURFOBJ* pso, PATHOBJ* ppo) {
  if (SurfaceOf(pso) && PathOf(ppo)) return true;
  SetLastError(ERROR_INVALID_PARAMETER);
  return false;
}
}  // namespace

void StrokePieces::AddPolygon(const POINTFIX* corners, size_t n) {
  points.insert(points.end(), corners, corners + n);
  ends.push_back(static_cast<uint32_t>(points.size()));
  disc.push_back(0);
}

void StrokePieces::AddDisc(const POINTFIX& centre) {
  points.push_back(centre);
  ends.push_back(static_cast<uint32_t>(points.size()));
  disc.push_back(1);
}

std::vector<std::vector<POINTFIX>> StrokePieces::Polygons() const {
  std::vector<std::vector<POINTFIX>> polygons(size());
  for (size_t i = 0; i < size(); ++i) {
    if (!disc[i]) {
      polygons[i].assign(points.begin() + static_cast<std::ptrdiff_t>(Begin(i)),
                         points.begin() + static_cast<std::ptrdiff_t>(ends[i]));
      continue;
    }
    const POINTFIX c = points[Begin(i)];
    for (const POINTFIX& o : discCorners) polygons[i].push_back(POINTFIX{c.x + o.x, c.y + o.y});
  }
  return polygons;
}

bool WideStrokePolygons(PATHOBJ* ppo, XFORMOBJ* pxo, const LINEATTRS* la, StrokePieces* pieces,
                        const RECTL* pixels) {
  Path* path = PathOf(ppo);
  if (!path || !la || !(la->fl & LA_GEOMETRIC)) return false;
  double width = DeviceWidth(pxo, la) * 16;
  if (!(width > 16)) return false;
  bool styled = (la->fl & LA_STYLED) && la->cstyle && la->pstyle;
  std::vector<std::vector<POINTFIX>> figures;
  std::vector<bool> closed;
  // Dashes are measured along the whole figure, so only a solid line may lose the curves that
  // stay out of reach. Each of their pieces lies within the curve's box widened by half the
  // width (a square cap's corner by half the diagonal): a whole width and a pixel is enough.
  FlattenPath(path, figures, closed, styled ? nullptr : pixels, width + 16);
  double scale = DeviceWidth(pxo, la) / (la->elWidth.e > 0 ? la->elWidth.e : 1) * 16;
  Reach reach = {};
  if (pixels)
    reach = Reach{pixels->left * 16.0, pixels->top * 16.0, (pixels->right - 1) * 16.0,
                  (pixels->bottom - 1) * 16.0};
  const Reach* within = pixels ? &reach : nullptr;
  Disc disc{width / 2, false};
  POINTFIX corners[16];
  if (DiscOffsets(disc.radius, corners)) {
    if (pieces->discCorners.empty()) pieces->discCorners.assign(std::begin(corners), std::end(corners));
    disc.shared = std::equal(std::begin(corners), std::end(corners), pieces->discCorners.begin(),
                             pieces->discCorners.end(),
                             [](const POINTFIX& a, const POINTFIX& b) { return a.x == b.x && a.y == b.y; });
  }
  for (size_t i = 0; i < figures.size(); ++i) {
    if (figures[i].empty()) continue;
    if (!styled) {
      WideLinePolygons(figures[i], closed[i], width, la, disc, within, *pieces);
      continue;
    }
    std::vector<std::vector<POINTFIX>> dashes;
    DashPieces(figures[i], closed[i], la, scale, dashes);
    for (const auto& piece : dashes) WideLinePolygons(piece, false, width, la, disc, within, *pieces);
  }
  return true;
}

bool WideStrokePolygons(PATHOBJ* ppo, XFORMOBJ* pxo, const LINEATTRS* la,
                        std::vector<std::vector<POINTFIX>>* polygons, const RECTL* pixels) {
  StrokePieces pieces;
  if (!WideStrokePolygons(ppo, pxo, la, &pieces, pixels)) return false;
  for (auto& polygon : pieces.Polygons()) polygons->push_back(std::move(polygon));
  return true;
}

void PolygonSpans(const std::vector<std::vector<POINTFIX>>& polygons, bool winding, LONG firstRow,
                  LONG lastRow, const std::function<void(LONG, LONG, LONG)>& span) {
  // The sweep holds only the edges near its row: polygons wait by their first row, their edges
  // then wait in `pending` (a heap by first row) until their own first row, and are active down
  // to their last. A band of a long wide line has hundreds of thousands of edges, and a table
  // of them all cost more in fresh memory than the sweep itself.
  std::vector<PolygonStart> starts;
  for (size_t i = 0; i < polygons.size(); ++i) {
    LONG top = lastRow;
    bool crosses = false;
    ForEachScanEdge(polygons[i], firstRow, lastRow, [&](const ScanEdge& e) {
      top = std::min(top, e.firstRow);
      crosses = true;
    });
    if (crosses) starts.push_back(PolygonStart{top, static_cast<uint32_t>(i)});
  }
  std::sort(starts.begin(), starts.end(),
            [](const PolygonStart& a, const PolygonStart& b) { return a.firstRow < b.firstRow; });
  auto later = [](const ScanEdge& a, const ScanEdge& b) { return a.firstRow > b.firstRow; };
  std::vector<ScanEdge> pending, active;
  std::vector<std::pair<double, int>> crossings;
  size_t next = 0;
  long long row = 0;
  while (next < starts.size() || !pending.empty() || !active.empty()) {
    // Rows between edges hold nothing: the sweep goes on at the next edge's first row.
    if (active.empty()) {
      row = next < starts.size() ? starts[next].firstRow : pending.front().firstRow;
      if (!pending.empty()) row = std::min<long long>(row, pending.front().firstRow);
    }
    for (; next < starts.size() && starts[next].firstRow <= row; ++next)
      ForEachScanEdge(polygons[starts[next].index], firstRow, lastRow, [&](const ScanEdge& e) {
        pending.push_back(e);
        std::push_heap(pending.begin(), pending.end(), later);
      });
    while (!pending.empty() && pending.front().firstRow <= row) {
      std::pop_heap(pending.begin(), pending.end(), later);
      active.push_back(pending.back());
      pending.pop_back();
    }
    double yc = static_cast<double>(row) * 16.0;
    crossings.clear();
    for (const ScanEdge& e : active) crossings.push_back({e.x0 + (yc - e.y0) * e.dx / e.dy, e.direction});
    std::sort(crossings.begin(), crossings.end());
    EmitRow(static_cast<LONG>(row), crossings, winding, span);
    active.erase(
        std::remove_if(active.begin(), active.end(), [row](const ScanEdge& e) { return e.lastRow == row; }),
        active.end());
    ++row;
  }
}

namespace {
// The pixels a fill on the surface may reach: the clip's rectangles on it, as one box.
RECTL FillReach(SURFOBJ* pso, CLIPOBJ* pco) {
  const std::vector<RECTL> rects = ClipRects(pso, pco, RECTL{0, 0, pso->sizlBitmap.cx, pso->sizlBitmap.cy});
  if (rects.empty()) return RECTL{0, 0, 0, 0};
  RECTL bounds = rects[0];
  for (const RECTL& r : rects)
    bounds = RECTL{std::min(bounds.left, r.left), std::min(bounds.top, r.top),
                   std::max(bounds.right, r.right), std::max(bounds.bottom, r.bottom)};
  return bounds;
}
}  // namespace

namespace {
// The crossings of one convex piece with one row: its left and right ends.
struct PieceRow {
  double x[2];
  LONG direction[2];
  int count;
};

// A piece's pixels on one row, [x0, x1) (none when x0 >= x1), and the direction of its left edge.
struct PieceRun {
  LONG x0, x1, direction;
};

// The runs of a convex polygon on the rows from firstRow to lastRow, from the sweep's own
// crossings: *first is the first row with one, runs[k] is row *first + k. False when a row
// is not crossed exactly twice.
bool ConvexRuns(const POINTFIX* polygon, size_t n, LONG firstRow, LONG lastRow, LONG* first,
                std::vector<PieceRun>& runs, std::vector<PieceRow>& rows) {
  LONG top = lastRow, bottom = firstRow;
  bool crosses = false;
  ForEachScanEdge(polygon, n, firstRow, lastRow, [&](const ScanEdge& e) {
    top = std::min(top, e.firstRow), bottom = std::max(bottom, e.lastRow);
    crosses = true;
  });
  runs.clear();
  *first = top;
  if (!crosses) return true;
  rows.assign(static_cast<size_t>(bottom - top) + 1, PieceRow{{0, 0}, {0, 0}, 0});
  bool convex = true;
  ForEachScanEdge(polygon, n, firstRow, lastRow, [&](const ScanEdge& e) {
    for (LONG row = e.firstRow; row <= e.lastRow; ++row) {
      PieceRow& r = rows[static_cast<size_t>(row - top)];
      if (r.count == 2) {
        convex = false;
        return;
      }
      double yc = static_cast<double>(row) * 16.0;
      r.x[r.count] = e.x0 + (yc - e.y0) * e.dx / e.dy;
      r.direction[r.count++] = e.direction;
    }
  });
  if (!convex) return false;
  for (PieceRow& r : rows) {
    if (r.count != 2) return false;
    // The sweep's order: by place, then by direction.
    if (std::make_pair(r.x[1], r.direction[1]) < std::make_pair(r.x[0], r.direction[0]))
      std::swap(r.x[0], r.x[1]), std::swap(r.direction[0], r.direction[1]);
    runs.push_back(PieceRun{static_cast<LONG>(std::ceil(r.x[0] / 16)),
                            static_cast<LONG>(std::ceil(r.x[1] / 16)), r.direction[0]});
  }
  return true;
}

// The runs of a line's discs by where the centre lies within its pixel (a sixteenth each way),
// made when first asked for. A disc moved by whole pixels has its runs moved by as many: its
// rows and crossings differ from those of its copy at (x & 15, y & 15) by multiples of 16 in
// exact integers, or in one rounding far from any pixel's edge.
class DiscRunTable {
 public:
  explicit DiscRunTable(const std::vector<POINTFIX>& corners) : corners_(corners) {}
  // False when the disc is not one run a row (it is then taken as a polygon of its own).
  bool Runs(const POINTFIX& centre, LONG* firstRow, const PieceRun** begin, const PieceRun** end) {
    Entry& entry = entries_[static_cast<size_t>((centre.y & 15) * 16 + (centre.x & 15))];
    if (!entry.made) Make(entry, centre.x & 15, centre.y & 15);
    if (!entry.convex) return false;
    *firstRow = (centre.y >> 4) + entry.first;
    *begin = runs_.data() + entry.begin;
    *end = runs_.data() + entry.end;
    return true;
  }

 private:
  struct Entry {
    bool made = false, convex = false;
    LONG first = 0;
    size_t begin = 0, end = 0;
  };
  void Make(Entry& entry, LONG sx, LONG sy) {
    POINTFIX polygon[16];
    for (size_t i = 0; i < 16; ++i) polygon[i] = POINTFIX{sx + corners_[i].x, sy + corners_[i].y};
    entry.made = true;
    entry.convex = ConvexRuns(polygon, 16, -(1 << 24), 1 << 24, &entry.first, scratch_, rows_);
    // Runs are made relative to the centre's pixel column: the moved disc adds its own.
    entry.begin = runs_.size();
    runs_.insert(runs_.end(), scratch_.begin(), scratch_.end());
    entry.end = runs_.size();
  }
  const std::vector<POINTFIX>& corners_;
  Entry entries_[256];
  std::vector<PieceRun> runs_, scratch_;
  std::vector<PieceRow> rows_;
};

// The pieces of a wide line (quads and discs) are convex and all turned the same way, so their
// winding fill is their union: a pixel is inside exactly when it lies within one of them. Each
// piece marks its own runs in a mask of the rows and columns it reaches, and the mask is painted
// once, at a cost of what the pieces cover instead of a sweep whose rows hold every piece's
// edges at once. The crossings are the sweep's own, so the pixels are the same. False, with
// nothing painted, when a piece is not one run a row or turns the other way.
bool FillConvexPieces(SURFOBJ* pso, const std::vector<RECTL>& clip, const StrokePieces& pieces,
                      const SpanPaint& paint) {
  RECTL box = clip[0];
  for (const RECTL& r : clip)
    box = RECTL{std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
                std::max(box.bottom, r.bottom)};
  // Cut to what the pieces reach, so that a short line marks a small mask.
  long long left = box.right, top = box.bottom, right = box.left, bottom = box.top;
  LONG discLeft = 0, discTop = 0, discRight = 0, discBottom = 0;
  for (const POINTFIX& o : pieces.discCorners) {
    discLeft = std::min(discLeft, o.x), discRight = std::max(discRight, o.x);
    discTop = std::min(discTop, o.y), discBottom = std::max(discBottom, o.y);
  }
  auto reaches = [&](LONG x0, LONG y0, LONG x1, LONG y1) {
    left = std::min<long long>(left, x0 >> 4), right = std::max<long long>(right, (x1 >> 4) + 2);
    top = std::min<long long>(top, y0 >> 4), bottom = std::max<long long>(bottom, (y1 >> 4) + 2);
  };
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (pieces.disc[i]) {
      const POINTFIX c = pieces.points[pieces.Begin(i)];
      reaches(c.x + discLeft, c.y + discTop, c.x + discRight, c.y + discBottom);
      continue;
    }
    for (size_t k = pieces.Begin(i); k < pieces.ends[i]; ++k) {
      const POINTFIX& p = pieces.points[k];
      reaches(p.x, p.y, p.x, p.y);
    }
  }
  box = RECTL{static_cast<LONG>(std::max<long long>(box.left, left)),
              static_cast<LONG>(std::max<long long>(box.top, top)),
              static_cast<LONG>(std::min<long long>(box.right, right)),
              static_cast<LONG>(std::min<long long>(box.bottom, bottom))};
  if (box.left >= box.right || box.top >= box.bottom) return true;
  const auto width = static_cast<size_t>(box.right - box.left),
             height = static_cast<size_t>(box.bottom - box.top);
  // Kept by the thread: a band's wide line marks megabytes, and fresh pages of them cost more
  // than clearing the rows that were marked.
  thread_local std::vector<uint8_t> mask;
  std::vector<PieceRun> runs;
  std::vector<PieceRow> rows;
  if (mask.size() < width * height) mask.assign(width * height, 0);
  std::vector<LONG> from(height, box.right), to(height, box.left);
  auto clear = [&] {
    for (size_t y = 0; y < height; ++y)
      if (from[y] < to[y])
        std::fill(
            mask.begin() + static_cast<std::ptrdiff_t>(y * width + static_cast<size_t>(from[y] - box.left)),
            mask.begin() + static_cast<std::ptrdiff_t>(y * width + static_cast<size_t>(to[y] - box.left)),
            uint8_t{0});
  };
  LONG turn = 0;
  // Marks one row of a piece; false when the piece turns the other way from the first.
  auto mark = [&](LONG row, LONG x0, LONG x1, LONG direction) {
    if (x0 >= x1) return true;
    if (turn == 0) turn = direction;
    if (direction != turn) return false;
    x0 = std::max(x0, box.left), x1 = std::min(x1, box.right);
    if (x0 >= x1) return true;
    const auto y = static_cast<size_t>(row - box.top);
    uint8_t* at = mask.data() + y * width - box.left;
    std::fill(at + x0, at + x1, uint8_t{1});
    from[y] = std::min(from[y], x0), to[y] = std::max(to[y], x1);
    return true;
  };
  auto markPolygon = [&](const POINTFIX* polygon, size_t n) {
    LONG first = 0;
    if (!ConvexRuns(polygon, n, box.top, box.bottom - 1, &first, runs, rows)) return false;
    for (size_t k = 0; k < runs.size(); ++k)
      if (!mark(first + static_cast<LONG>(k), runs[k].x0, runs[k].x1, runs[k].direction)) return false;
    return true;
  };
  DiscRunTable discs(pieces.discCorners);
  for (size_t i = 0; i < pieces.size(); ++i) {
    const POINTFIX* points = pieces.points.data() + pieces.Begin(i);
    bool painted = true;
    if (!pieces.disc[i]) {
      painted = markPolygon(points, pieces.ends[i] - pieces.Begin(i));
    } else {
      const POINTFIX c = points[0];
      LONG row = 0;
      const PieceRun *run = nullptr, *end = nullptr;
      if (discs.Runs(c, &row, &run, &end)) {
        const LONG column = c.x >> 4;
        for (; run != end && painted; ++run, ++row)
          if (row >= box.top && row < box.bottom)
            painted = mark(row, column + run->x0, column + run->x1, run->direction);
      } else {
        POINTFIX polygon[16];
        for (size_t k = 0; k < 16; ++k)
          polygon[k] = POINTFIX{c.x + pieces.discCorners[k].x, c.y + pieces.discCorners[k].y};
        painted = markPolygon(polygon, 16);
      }
    }
    if (!painted) {
      clear();
      return false;
    }
  }
  for (size_t y = 0; y < height; ++y) {
    if (from[y] >= to[y]) continue;
    const LONG row = box.top + static_cast<LONG>(y);
    const uint8_t* marks = mask.data() + y * width - box.left;
    // The marks are read eight at a time: a wide band's row is thousands of them.
    auto word = [marks](LONG x) {
      uint64_t w;
      std::memcpy(&w, marks + x, sizeof w);
      return w;
    };
    const uint64_t kAllMarked = 0x0101010101010101u;
    for (LONG x = from[y]; x < to[y];) {
      while (x + 8 <= to[y] && word(x) == 0) x += 8;
      if (!marks[x]) {
        ++x;
        continue;
      }
      LONG end = x + 1;
      while (end + 8 <= to[y] && word(end) == kAllMarked) end += 8;
      while (end < to[y] && marks[end]) ++end;
      for (const RECTL& r : clip) {
        if (row < r.top || row >= r.bottom) continue;
        LONG l = std::max(x, r.left), rr = std::min(end, r.right);
        if (l < rr) PaintSpan(pso, paint, row, l, rr);
      }
      x = end;
    }
  }
  clear();
  return true;
}
}  // namespace

void FillStrokePieces(SURFOBJ* pso, CLIPOBJ* pco, const StrokePieces& pieces, BRUSHOBJ* pbo,
                      POINTL* brushOrigin, MIX mix) {
  const std::vector<RECTL> clip = ClipRects(pso, pco, RECTL{0, 0, pso->sizlBitmap.cx, pso->sizlBitmap.cy});
  if (clip.empty()) return;
  if (FillConvexPieces(pso, clip, pieces, PaintOf(pso, pbo, brushOrigin, mix))) return;
  FillPolygons(pso, pco, pieces.Polygons(), true, pbo, brushOrigin, mix);
}

void FillStrokePieces(SURFOBJ* pso, CLIPOBJ* pco, const std::vector<std::vector<POINTFIX>>& pieces,
                      BRUSHOBJ* pbo, POINTL* brushOrigin, MIX mix) {
  StrokePieces block;
  for (const auto& piece : pieces) block.AddPolygon(piece.data(), piece.size());
  FillStrokePieces(pso, pco, block, pbo, brushOrigin, mix);
}

void FillPolygons(SURFOBJ* pso, CLIPOBJ* pco, const std::vector<std::vector<POINTFIX>>& polygons,
                  bool winding, BRUSHOBJ* pbo, POINTL* brushOrigin, MIX mix) {
  // The clip is cut to the surface once; each span is cut by it, row by row.
  const std::vector<RECTL> clip = ClipRects(pso, pco, RECTL{0, 0, pso->sizlBitmap.cx, pso->sizlBitmap.cy});
  if (clip.empty()) return;
  const SpanPaint paint = PaintOf(pso, pbo, brushOrigin, mix);
  PolygonSpans(polygons, winding, 0, pso->sizlBitmap.cy - 1, [&](LONG row, LONG x0, LONG x1) {
    for (const RECTL& r : clip) {
      if (row < r.top || row >= r.bottom) continue;
      LONG left = std::max(x0, r.left), right = std::min(x1, r.right);
      if (left < right) PaintSpan(pso, paint, row, left, right);
    }
  });
}
}  // namespace winsub::gdi

using namespace winsub::gdi;

WINSUB_API BOOL EngFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                            MIX mix, FLONG flOptions) {
  if (!ValidDrawing(pso, ppo)) return FALSE;
  if (LogIfDevice(pso, "EngFillPath")) return TRUE;
  std::vector<std::vector<POINTFIX>> figures;
  std::vector<bool> closed;
  FlattenPath(PathOf(ppo), figures, closed);
  FillPolygons(pso, pco, figures, (flOptions & FP_WINDINGMODE) != 0, pbo, pptlBrushOrg, mix);
  return TRUE;
}

WINSUB_API BOOL EngStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                              POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix) {
  if (!ValidDrawing(pso, ppo)) return FALSE;
  if (LogIfDevice(pso, "EngStrokePath")) return TRUE;
  StrokePieces pieces;
  const RECTL reach = FillReach(pso, pco);
  if (WideStrokePolygons(ppo, pxo, plineattrs, &pieces, &reach)) {
    FillStrokePieces(pso, pco, pieces, pbo, pptlBrushOrg, mix);
    return TRUE;
  }
  std::vector<std::vector<POINTFIX>> figures;
  std::vector<bool> closed;
  FlattenPath(PathOf(ppo), figures, closed);
  StyleState style{plineattrs, StyleSteps{}};
  if (const Surface* surface = SurfaceOf(pso); surface && surface->device)
    style.steps = surface->device->styleSteps;
  for (size_t i = 0; i < figures.size(); ++i) {
    const auto& figure = figures[i];
    ResetStyle(style);
    for (size_t k = 0; k + 1 < figure.size(); ++k)
      CosmeticLine(pso, pco, Round(figure[k]), Round(figure[k + 1]), style, pbo, pptlBrushOrg, mix);
    if (closed[i] && figure.size() > 1)
      CosmeticLine(pso, pco, Round(figure.back()), Round(figure.front()), style, pbo, pptlBrushOrg, mix);
  }
  return TRUE;
}

WINSUB_API BOOL EngStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                                     BRUSHOBJ* pboStroke, LINEATTRS* plineattrs, BRUSHOBJ* pboFill,
                                     POINTL* pptlBrushOrg, MIX mixFill, FLONG flOptions) {
  if (!ValidDrawing(pso, ppo)) return FALSE;
  if (LogIfDevice(pso, "EngStrokeAndFillPath")) return TRUE;
  if (!EngFillPath(pso, ppo, pco, pboFill, pptlBrushOrg, mixFill, flOptions)) return FALSE;
  return EngStrokePath(pso, ppo, pco, pxo, pboStroke, pptlBrushOrg, plineattrs, mixFill);
}
