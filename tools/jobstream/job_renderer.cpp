// The renderer: walks a page's records in order, keeping the attribute state they set, and
// paints each drawing record's coverage through the clip and the raster operation.
#include "job_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <memory>

#include "kolt/job_stream.h"
#include "render_canvas.h"
#include "render_text.h"

namespace jobstream {

uint8_t ApplyRop3(uint8_t rop3, uint8_t p, uint8_t s, uint8_t d) {
  uint8_t out = 0;
  for (int i = 0; i < 8; ++i)
    if (rop3 >> i & 1) out |= static_cast<uint8_t>((i & 4 ? p : ~p) & (i & 2 ? s : ~s) & (i & 1 ? d : ~d));
  return out;
}

namespace {
using render::Contour;
using render::Pt;
using render::Rgb;
using render::Span;

// The rasteriser work (outline points times the rows they span) a dashed path may cost per
// canvas pixel, and at least; a path past it is drawn solid. The floor is what a short dashed
// line on a tiny canvas needs, no more: a million let one stroke on a small page cut tens of
// thousands of dashes no pixel could show apart.
constexpr uint64_t kDashWorkPerPixel = 16;
constexpr uint64_t kDashWorkFloor = 1 << 16;
// A glyph bitmap above this many pixels is not drawn.
constexpr uint64_t kMaxGlyphPixels = 16u << 20;

template <class T>
T Load(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// One source pixel (or row) of an image and how much of a canvas pixel it covers.
struct ImageTap {
  uint32_t source;
  float weight;
};

// One axis of an image on the canvas: pixels [first, end) have their centres inside it,
// pixels [lo, hi) take something from it, start[t - lo] is where pixel t's taps begin.
struct ImageAxis {
  int32_t first = 0, end = 0, lo = 0, hi = 0;
  std::vector<uint32_t> start;
  std::vector<ImageTap> taps;
};

// A canvas row where images are being gathered: per pixel the weighted sums of red, green,
// blue and of the weights, and whether an image has the pixel's centre.
struct GatherRow {
  explicit GatherRow(int32_t width) : sum(size_t(width) * 4, 0.0f), covered(size_t(width), 0) {}
  std::vector<float> sum;
  std::vector<uint8_t> covered;
};

struct Glyph {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> bits;  // rows of (width + 7) / 8 bytes, top first
};

class Renderer {
 public:
  Renderer(const RenderOptions& options, Picture* picture, std::vector<std::string>* notes)
      : options_(options), picture_(picture), notes_(notes), text_(options.fonts) {}

  bool Begin(const uint8_t* r, std::string* error);
  void Record(uint8_t op, const uint8_t* r, uint32_t size);
  void Finish() { FlushImages(height_); }

 private:
  // The colour of pattern cell pixel under canvas pixel (x, y); false when a 0 bit is left
  // alone (transparent background mode).
  bool PatternAt(int32_t x, int32_t y, Rgb* out) const;
  bool FillSource(int32_t x, int32_t y, Rgb* out) const {
    if (patternKind_ == 0) return *out = fg_, true;
    return PatternAt(x, y, out);
  }
  Rgb PatternOrForeground(int32_t x, int32_t y) const {
    Rgb p = fg_;
    if (patternKind_ != 0 && !PatternAt(x, y, &p)) p = bg_;
    return p;
  }
  // Paints spans through the clip; source gives S per pixel (false: leave the pixel).
  template <class Source>
  void Paint(const std::vector<Span>& spans, Source source);
  void PaintSolid(const std::vector<Span>& spans, Rgb color) {
    Paint(spans, [color](int32_t, int32_t, Rgb* s) { return *s = color, true; });
  }
  void PaintFill(const std::vector<Span>& spans) {
    Paint(spans, [this](int32_t x, int32_t y, Rgb* s) { return FillSource(x, y, s); });
  }

  Pt Dot(double x, double y) const { return {x * sx_, y * sy_}; }
  // Points in 28.4 dots, moved by (dx, dy) dots.
  bool ReadSubpaths(const uint8_t* r, uint32_t at, uint32_t size, std::vector<Contour>* out, double dx = 0,
                    double dy = 0) const;
  // The pixels inside the contours.
  void Fill(const std::vector<Contour>& contours, bool nonZero, std::vector<Span>* spans) const;
  void Geometry(uint8_t operation, const std::vector<Contour>& contours, bool closed);
  void Stroke(const std::vector<Contour>& contours, bool closed, Rgb color);
  void SolidPieces(const Contour& line, bool closed, const render::Pen& pen, const render::Box& view,
                   std::vector<Contour>* pieces) const;
  // False when the dashes would cost more than budget (work counts what they cost so far).
  bool DashPieces(const Contour& line, const render::Pen& pen, const render::Box& view, uint64_t budget,
                  uint64_t* work, std::vector<Contour>* pieces) const;
  void SetClip(const std::vector<Span>& spans);
  void Image(const uint8_t* r, uint32_t size);
  // Paints the gathered image rows above canvas row `below`.
  void FlushImages(int32_t below);
  void Spans(const uint8_t* r, uint32_t size);
  void DrawGlyph(const Glyph& glyph, double x, double y);
  bool GlyphFromRecord(const uint8_t* bits, uint32_t length, uint32_t width, uint32_t height,
                       uint8_t compression, Glyph* glyph);
  void GlyphRecord(uint8_t op, const uint8_t* r, uint32_t size);
  // One reader per record kind, all of one shape so that a table can hold them.
  using RecordReader = void (Renderer::*)(uint8_t op, const uint8_t* r, uint32_t size);
  struct RecordRow {
    uint8_t op;
    RecordReader read;
  };
  static const RecordRow kRecordRows[];
  void ColorsRecord(uint8_t op, const uint8_t* r, uint32_t size);
  void RopRecord(uint8_t op, const uint8_t* r, uint32_t size);
  void BackgroundModeRecord(uint8_t op, const uint8_t* r, uint32_t size);
  void LineRecordOf(uint8_t op, const uint8_t* r, uint32_t size);
  void DashOffsetRecord(uint8_t op, const uint8_t* r, uint32_t size);
  void CapRecord(uint8_t op, const uint8_t* r, uint32_t size);
  void JoinRecordOf(uint8_t op, const uint8_t* r, uint32_t size);
  void ClipResetRecord(uint8_t op, const uint8_t* r, uint32_t size);
  void PatternRecord(uint8_t op, const uint8_t* r, uint32_t size);
  void RectangleRecord(uint8_t op, const uint8_t* r, uint32_t size);
  void PathRecord(uint8_t op, const uint8_t* r, uint32_t size);
  void SpansRecord(uint8_t op, const uint8_t* r, uint32_t size);
  void ImageRecord(uint8_t op, const uint8_t* r, uint32_t size);
  void FontRecord(uint8_t op, const uint8_t* r, uint32_t size);
  void CharacterRecord(uint8_t op, const uint8_t* r, uint32_t size);
  void CharacterRunRecord(uint8_t op, const uint8_t* r, uint32_t size);
  void Note(const std::string& text) {
    if (std::find(notes_->begin(), notes_->end(), text) == notes_->end()) notes_->push_back(text);
  }

  const RenderOptions& options_;
  Picture* picture_;
  std::vector<std::string>* notes_;
  render::TextEngine text_;
  int32_t width_ = 0, height_ = 0;
  double sx_ = 1, sy_ = 1;
  Rgb fg_{0, 0, 0}, bg_{255, 255, 255}, stroke_{0, 0, 0};
  bool hasStroke_ = false;
  uint8_t rop_ = 0xCC;
  int bkMode_ = 2;
  render::Pen pen_;
  double penWidthDots_ = 1, dashUnitDots_ = 1;
  uint32_t dash_ = 0xFFFFFFFF;
  int dashOffset_ = 0;
  int patternKind_ = 0;  // 0 solid, 1 one bit per pixel, 3 24-bit
  uint32_t patternSize_ = 0;
  std::vector<uint8_t> patternBits_;
  render::ClipRegion clip_{true, {}};
  uint32_t fontSerial_ = 0;  // the font record in force: glyphs sent under it are kept by code
  std::map<std::string, uint32_t> fontIds_;
  std::map<std::pair<uint32_t, uint16_t>, Glyph> glyphs_;
  ImageAxis columns_, rows_;
  std::vector<float> reduced_;  // a source row at the canvas's columns: sums and weight
  std::deque<GatherRow> gather_;
  int32_t gatherTop_ = 0;
  std::vector<JobRect> gathered_;  // the images in gather_, in dots
};

bool Renderer::Begin(const uint8_t* r, std::string* error) {
  const PageBeginRecord page = Load<PageBeginRecord>(r);
  if (!page.xResolution || !page.yResolution || options_.dpi <= 0) {
    *error = "the page-begin record gives a resolution of 0";
    return false;
  }
  sx_ = static_cast<double>(options_.dpi) / page.xResolution;
  sy_ = static_cast<double>(options_.dpi) / page.yResolution;
  const uint64_t w =
      (uint64_t{page.width} * static_cast<uint64_t>(options_.dpi) + page.xResolution / 2) / page.xResolution;
  const uint64_t h =
      (uint64_t{page.length} * static_cast<uint64_t>(options_.dpi) + page.yResolution / 2) / page.yResolution;
  if (!w || !h) {
    *error = "the page is empty at " + std::to_string(options_.dpi) + " dpi";
    return false;
  }
  if (w > options_.maxPixels || h > options_.maxPixels || w * h > options_.maxPixels) {
    *error = "a canvas of " + std::to_string(w) + " x " + std::to_string(h) + " pixels is above " +
             std::to_string(options_.maxPixels / 1000000) + " megapixels";
    return false;
  }
  width_ = static_cast<int32_t>(w);
  height_ = static_cast<int32_t>(h);
  picture_->width = static_cast<uint32_t>(w);
  picture_->height = static_cast<uint32_t>(h);
  picture_->rgb.assign(static_cast<size_t>(w * h * 3), 255);
  return true;
}

bool Renderer::PatternAt(int32_t x, int32_t y, Rgb* out) const {
  const uint32_t n = patternSize_;
  const uint32_t cx = static_cast<uint32_t>(std::floor(x / sx_)) % n,
                 cy = static_cast<uint32_t>(std::floor(y / sy_)) % n;
  if (patternKind_ == 3) {
    const uint8_t* p = patternBits_.data() + (size_t{cy} * n + cx) * 3;
    *out = Rgb{p[2], p[1], p[0]};
    return true;
  }
  const bool on = patternBits_[size_t{cy} * (n / 8) + cx / 8] >> (7 - cx % 8) & 1;
  if (on) return *out = fg_, true;
  if (bkMode_ == 1) return false;
  return *out = bg_, true;
}

template <class Source>
void Renderer::Paint(const std::vector<Span>& spans, Source source) {
  uint8_t* rgb = picture_->rgb.data();
  auto paintRun = [&](int32_t y, int32_t x0, int32_t x1) {
    for (int32_t x = x0; x < x1; ++x) {
      Rgb s;
      if (!source(x, y, &s)) continue;
      uint8_t* d = rgb + (size_t(y) * size_t(width_) + size_t(x)) * 3;
      if (rop_ == 0xCC) {
        d[0] = s.r, d[1] = s.g, d[2] = s.b;
        continue;
      }
      const Rgb p = PatternOrForeground(x, y);
      d[0] = ApplyRop3(rop_, p.r, s.r, d[0]);
      d[1] = ApplyRop3(rop_, p.g, s.g, d[1]);
      d[2] = ApplyRop3(rop_, p.b, s.b, d[2]);
    }
  };
  for (const Span& span : spans) {
    if (span.y < 0 || span.y >= height_) continue;
    const int32_t x0 = std::max(span.x0, 0), x1 = std::min(span.x1, width_);
    if (x0 >= x1) continue;
    if (clip_.any) {
      paintRun(span.y, x0, x1);
      continue;
    }
    for (const auto& [c0, c1] : clip_.rows[size_t(span.y)]) {
      const int32_t a = std::max(x0, c0), b = std::min(x1, c1);
      if (a < b) paintRun(span.y, a, b);
    }
  }
}

void Renderer::SetClip(const std::vector<Span>& spans) {
  clip_.any = false;
  clip_.rows.assign(size_t(height_), {});
  for (const Span& s : spans)
    if (s.y >= 0 && s.y < height_ && s.x0 < s.x1) clip_.rows[size_t(s.y)].push_back({s.x0, s.x1});
}

bool Renderer::ReadSubpaths(const uint8_t* r, uint32_t at, uint32_t size, std::vector<Contour>* out,
                            double dx, double dy) const {
  auto point = [&](uint32_t from) {
    return Dot(Load<int32_t>(r + from) / 16.0 + dx, Load<int32_t>(r + from + 4) / 16.0 + dy);
  };
  while (at < size) {
    if (size - at < 12) return false;
    const uint32_t count = Load<uint32_t>(r + at);
    Contour c{point(at + 4)};
    at += 12;
    for (uint32_t i = 0; i < count; ++i) {
      if (size - at < 4) return false;
      const uint32_t kind = Load<uint32_t>(r + at);
      if (kind == kPathElementLine && size - at >= 12) {
        c.push_back(point(at + 4));
        at += 12;
      } else if (kind == kPathElementBezier && size - at >= 28) {
        const Pt p0 = c.back();
        const Pt p1 = point(at + 4), p2 = point(at + 12), p3 = point(at + 20);
        const double reach = std::hypot(p1.x - p0.x, p1.y - p0.y) + std::hypot(p2.x - p1.x, p2.y - p1.y) +
                             std::hypot(p3.x - p2.x, p3.y - p2.y);
        const int steps = std::clamp(static_cast<int>(reach / 2), 1, 64);
        for (int k = 1; k <= steps; ++k) {
          const double t = static_cast<double>(k) / steps, u = 1 - t;
          c.push_back({u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
                       u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y});
        }
        at += 28;
      } else {
        return false;
      }
    }
    out->push_back(std::move(c));
  }
  return true;
}

// What a stroke costs the rasteriser: each outline point is an edge crossed by the rows it spans.
uint64_t RasterWork(const Contour& c, int32_t height) {
  double top = c.front().y, bottom = top;
  for (const Pt& p : c) top = std::min(top, p.y), bottom = std::max(bottom, p.y);
  const double rows = std::clamp(bottom, 0.0, double(height)) - std::clamp(top, 0.0, double(height));
  return c.size() * (static_cast<uint64_t>(rows) + 1);
}

void Renderer::SolidPieces(const Contour& input, bool closed, const render::Pen& pen, const render::Box& view,
                           std::vector<Contour>* pieces) const {
  auto outside = [&view](Pt p) { return p.x < view.x0 || p.x > view.x1 || p.y < view.y0 || p.y > view.y1; };
  Contour line = input;
  // A closed line that leaves the view starts outside it, so that no join inside is lost.
  if (closed && line.size() > 2) {
    const auto out = std::find_if(line.begin(), line.end() - 1, outside);
    if (out != line.end() - 1) {
      const size_t first = static_cast<size_t>(out - line.begin());
      line.pop_back();
      std::rotate(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(first), line.end());
      line.push_back(line.front());
    }
  }
  // Runs of the line inside the view; a cut end lies beyond the pen's reach of the canvas.
  Contour run;
  bool whole = true;
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    const Pt a = line[i], b = line[i + 1];
    double t0 = 0, t1 = 0;
    const bool inside = render::ClipSegment(a, b, view, &t0, &t1);
    if (!inside || t0 > 0 || t1 < 1) whole = false;
    if (!inside) continue;
    const Pt p0{a.x + (b.x - a.x) * t0, a.y + (b.y - a.y) * t0},
        p1{a.x + (b.x - a.x) * t1, a.y + (b.y - a.y) * t1};
    if (run.empty() || t0 > 0) {
      if (!run.empty()) render::StrokeOutline(run, false, pen, pieces);
      run = {p0};
    }
    run.push_back(p1);
    if (t1 < 1) {
      render::StrokeOutline(run, false, pen, pieces);
      run.clear();
    }
  }
  if (line.size() == 1 && !outside(line[0])) run = line;
  if (!run.empty()) render::StrokeOutline(whole ? line : run, whole && closed, pen, pieces);
}

bool Renderer::DashPieces(const Contour& line, const render::Pen& pen, const render::Box& view,
                          uint64_t budget, uint64_t* work, std::vector<Contour>* pieces) const {
  const double bit = std::max(dashUnitDots_ * (sx_ + sy_) / 2, 1e-3);
  auto lit = [&](uint64_t bitIndex) {
    return (dash_ >> (31 - (bitIndex + uint64_t(dashOffset_)) % 32) & 1) != 0;
  };
  Contour piece;
  auto flush = [&] {
    if (piece.empty()) return;
    const size_t before = pieces->size();
    render::StrokeOutline(piece, false, pen, pieces);
    piece.clear();
    for (size_t i = before; i < pieces->size(); ++i) *work += RasterWork((*pieces)[i], height_);
  };
  // The pattern's bits lie along the whole line from its phase; only the part of each
  // segment within the view is cut into dashes.
  double along = 0;
  for (size_t i = 0; i + 1 < line.size() && *work <= budget; ++i) {
    const Pt a = line[i], b = line[i + 1];
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    double t0 = 0, t1 = 0;
    if (len == 0 || !render::ClipSegment(a, b, view, &t0, &t1)) {
      if (len > 0) flush();
      along += len;
      continue;
    }
    if (t0 > 0) flush();
    auto at = [&](double t) { return Pt{a.x + (b.x - a.x) * t / len, a.y + (b.y - a.y) * t / len}; };
    const double end = t1 * len;
    for (double t = t0 * len; t < end && *work <= budget; ++*work) {
      // Jump to where the pattern next changes between dash and gap.
      const double pos = along + t;
      const uint64_t k = static_cast<uint64_t>(std::floor(pos / bit));
      const bool on = lit(k);
      uint64_t j = k + 1;
      while (j < k + 32 && lit(j) == on) ++j;
      const double step = std::min(end - t, std::max(static_cast<double>(j) * bit - pos, 1e-9));
      if (on) {
        if (piece.empty()) piece.push_back(at(t));
      } else if (!piece.empty()) {
        piece.push_back(at(t));
        flush();
      }
      t += step;
    }
    if (!piece.empty()) piece.push_back(t1 < 1 ? at(end) : b);
    if (t1 < 1) flush();
    along += len;
  }
  flush();
  return *work <= budget;
}

void Renderer::Stroke(const std::vector<Contour>& contours, bool closed, Rgb color) {
  render::Pen pen = pen_;
  pen.width = std::max(1.0, penWidthDots_ * (sx_ + sy_) / 2);
  // Nothing the pen draws beyond this box reaches the canvas, so lines are cut to it first.
  const double reach = render::PenReach(pen) + 1;
  const render::Box view{-reach, -reach, width_ + reach, height_ + reach};
  std::vector<Contour> lines;
  for (const Contour& c0 : contours) {
    // A pen is centred on the pixels its points name, half a dot in from their corners.
    Contour c = c0;
    for (Pt& p : c) p = {p.x + sx_ / 2, p.y + sy_ / 2};
    if (closed && c.size() > 1) c.push_back(c.front());
    lines.push_back(std::move(c));
  }
  std::vector<Contour> pieces;
  bool solid = dash_ == 0xFFFFFFFF;
  if (!solid) {
    // Dashes finer than the canvas can show cost more than it has pixels: drawn solid.
    const uint64_t budget = kDashWorkPerPixel * uint64_t(width_) * uint64_t(height_) + kDashWorkFloor;
    uint64_t work = 0;
    for (const Contour& line : lines)
      if (!DashPieces(line, pen, view, budget, &work, &pieces)) {
        Note("a dashed path finer than the page's pixels is drawn solid");
        pieces.clear();
        solid = true;
        break;
      }
  }
  if (solid)
    for (const Contour& line : lines) SolidPieces(line, closed, pen, view, &pieces);
  std::vector<Span> spans;
  render::Rasterize(pieces, true, width_, height_, &spans);
  PaintSolid(spans, color);
}

void Renderer::Fill(const std::vector<Contour>& contours, bool nonZero, std::vector<Span>* spans) const {
  // Cut to a pixel beyond the canvas: the rasteriser then never walks what it cannot show.
  const render::Box canvas{-1, -1, width_ + 1.0, height_ + 1.0};
  std::vector<Contour> cut;
  render::ClipPolygons(contours, canvas, &cut);
  render::Rasterize(cut, nonZero, width_, height_, spans);
}

void Renderer::Geometry(uint8_t operation, const std::vector<Contour>& contours, bool closed) {
  const uint8_t kind = operation & 7;
  if (kind == 5 || kind == 6) {
    std::vector<Span> spans;
    Fill(contours, true, &spans);
    return SetClip(spans);
  }
  if (kind != 0) {
    std::vector<Span> spans;
    Fill(contours, kind == 2 || kind == 4, &spans);
    PaintFill(spans);
  }
  if (kind == 0) Stroke(contours, closed, fg_);
  if (kind == 3 || kind == 4) Stroke(contours, true, hasStroke_ ? stroke_ : fg_);
}

void Renderer::Spans(const uint8_t* r, uint32_t size) {
  const bool wide = r[2] & kSpansWide;
  const uint32_t unit = wide ? 12 : 6;
  std::vector<Span> spans;
  for (uint32_t at = 24; at + unit <= size; at += unit) {
    const int64_t y = wide ? Load<int32_t>(r + at) : Load<int16_t>(r + at);
    const int64_t x0 = wide ? Load<int32_t>(r + at + 4) : Load<int16_t>(r + at + 2);
    const int64_t x1 = wide ? Load<int32_t>(r + at + 8) : Load<int16_t>(r + at + 4);
    // A span covers dots x0 to x1 of row y, both included.
    const int64_t top = static_cast<int64_t>(std::floor(static_cast<double>(y) * sy_));
    const int64_t bottom =
        std::max(top + 1, static_cast<int64_t>(std::floor(static_cast<double>(y + 1) * sy_)));
    const int64_t left = static_cast<int64_t>(std::floor(static_cast<double>(x0) * sx_));
    const int64_t right =
        std::max(left + 1, static_cast<int64_t>(std::floor(static_cast<double>(x1 + 1) * sx_)));
    for (int64_t row = std::max<int64_t>(top, 0); row < std::min<int64_t>(bottom, height_); ++row)
      spans.push_back({static_cast<int32_t>(row), static_cast<int32_t>(std::clamp<int64_t>(left, 0, width_)),
                       static_cast<int32_t>(std::clamp<int64_t>(right, 0, width_))});
  }
  PaintFill(spans);
}

// Which source pixels make up each target pixel along one axis of an image drawn from
// canvas coordinate `from` to `to` (reversed: mirrored). Shrunk, a target pixel averages the
// source pixels it overlaps, weighted by the overlap, so that a line thinner than a pixel
// still darkens it; otherwise it takes the source pixel under its centre.
void AxisTaps(double from, double to, uint32_t count, int32_t limit, ImageAxis* axis) {
  const double lo = std::min(from, to), hi = std::max(from, to), scale = (hi - lo) / count;
  const bool mirrored = to < from;
  axis->first = static_cast<int32_t>(std::clamp(std::ceil(lo - 0.5), 0.0, double(limit)));
  axis->end = static_cast<int32_t>(std::clamp(std::ceil(hi - 0.5), 0.0, double(limit)));
  axis->start.clear();
  axis->taps.clear();
  if (axis->first >= axis->end) return;
  // Shrunk, a pixel whose centre lies outside the image may still take some of it (from a
  // band that shares the pixel with the one above it).
  const bool shrunk = scale < 1;
  axis->lo = shrunk ? static_cast<int32_t>(std::clamp(std::floor(lo), 0.0, double(limit))) : axis->first;
  axis->hi = shrunk ? static_cast<int32_t>(std::clamp(std::ceil(hi), 0.0, double(limit))) : axis->end;
  auto source = [&](uint32_t i) { return mirrored ? count - 1 - i : i; };
  for (int32_t t = axis->lo; t < axis->hi; ++t) {
    axis->start.push_back(static_cast<uint32_t>(axis->taps.size()));
    if (!shrunk) {
      const double f = (t + 0.5 - lo) / (hi - lo);
      const uint32_t i = std::min<uint32_t>(count - 1, static_cast<uint32_t>(std::max(0.0, f * count)));
      axis->taps.push_back({source(i), 1});
      continue;
    }
    const double a = std::max(double(t), lo), b = std::min(t + 1.0, hi);
    const uint32_t i0 = std::min<uint32_t>(count - 1, static_cast<uint32_t>(std::max(0.0, (a - lo) / scale)));
    for (uint32_t i = i0; i < count; ++i) {
      const double s0 = lo + i * scale, s1 = s0 + scale;
      if (s0 >= b) break;
      const double w = std::min(s1, b) - std::max(s0, a);
      if (w > 0) axis->taps.push_back({source(i), static_cast<float>(w)});
    }
  }
  axis->start.push_back(static_cast<uint32_t>(axis->taps.size()));
}

void Renderer::Image(const uint8_t* r, uint32_t size) {
  const ImageRecordHeader h = Load<ImageRecordHeader>(r);
  const uint32_t code = h.format[1] & 0x0F;
  const uint32_t bpp = code == 0 ? 1 : code == 1 ? 4 : code == 2 ? 8 : 24;
  const uint32_t paletteBytes = (h.format[1] & kImageNoPalette) ? 0
                                : bpp == 1                      ? 6
                                : bpp == 4                      ? 48
                                : bpp == 8                      ? 768
                                                                : 0;
  const uint64_t rowBytes = (uint64_t{h.pixelsPerRow} * bpp + 31) / 32 * 4;
  if (!h.pixelsPerRow || !h.rows || 56 + paletteBytes + rowBytes * h.rows > size) {
    Note("an image record whose rows do not fit it is not drawn");
    return;
  }
  // The destination in canvas pixels; a reversed rectangle mirrors the image.
  const double left = h.dest.left * sx_, right = h.dest.right * sx_;
  const double top = h.dest.top * sy_, bottom = h.dest.bottom * sy_;
  if (left == right || top == bottom) return;
  AxisTaps(left, right, h.pixelsPerRow, width_, &columns_);
  AxisTaps(top, bottom, h.rows, height_, &rows_);
  if (columns_.first >= columns_.end || rows_.first >= rows_.end) return;
  // Image rows are gathered at the canvas's resolution and painted once complete; the last
  // row waits for the next image, so that a pixel two bands share averages what both give it.
  // An image over one gathered, or under another raster operation, is painted at once.
  const JobRect dots{std::min(h.dest.left, h.dest.right), std::min(h.dest.top, h.dest.bottom),
                     std::max(h.dest.left, h.dest.right), std::max(h.dest.top, h.dest.bottom)};
  for (const JobRect& g : gathered_)
    if (dots.left < g.right && g.left < dots.right && dots.top < g.bottom && g.top < dots.bottom) {
      FlushImages(height_);
      break;
    }
  if (!gather_.empty() && rows_.lo < gatherTop_) FlushImages(height_);
  FlushImages(rows_.lo);
  if (gather_.empty()) gatherTop_ = rows_.lo;
  while (gatherTop_ + static_cast<int32_t>(gather_.size()) < rows_.hi) gather_.push_back(GatherRow(width_));
  gathered_.push_back(dots);

  const uint8_t* palette = r + 56;
  const uint8_t* pixels = r + 56 + paletteBytes;
  auto color = [&](const uint8_t* line, uint32_t px) -> Rgb {
    if (bpp == 24) {
      const uint8_t* p = line + size_t{px} * 3;
      return {p[2], p[1], p[0]};
    }
    const uint32_t index = bpp == 8   ? uint32_t{line[px]}
                           : bpp == 4 ? static_cast<uint32_t>((line[px / 2] >> (px % 2 ? 0 : 4)) & 15)
                                      : static_cast<uint32_t>(line[px / 8] >> (7 - px % 8) & 1);
    if (paletteBytes) {
      const uint8_t* e = palette + size_t{index} * 3;
      return {e[2], e[1], e[0]};
    }
    const uint8_t v = static_cast<uint8_t>(bpp == 8 ? index : bpp == 4 ? index * 17 : index * 255);
    return {v, v, v};
  };
  // Each source row is reduced to the canvas's columns once, then added to the rows it falls in.
  const int32_t columns = columns_.hi - columns_.lo;
  reduced_.assign(size_t(columns) * 4, 0);
  uint32_t reducedRow = UINT32_MAX;
  for (int32_t y = rows_.lo; y < rows_.hi; ++y) {
    // The rows above are complete: only the last row of an image can take from the next.
    FlushImages(y);
    GatherRow& out = gather_[size_t(y - gatherTop_)];
    const size_t ty = size_t(y - rows_.lo);
    for (uint32_t k = rows_.start[ty]; k < rows_.start[ty + 1]; ++k) {
      const ImageTap row = rows_.taps[k];
      if (row.source != reducedRow) {
        const uint8_t* line = pixels + rowBytes * row.source;
        for (int32_t c = 0; c < columns; ++c) {
          float* sum = reduced_.data() + size_t(c) * 4;
          sum[0] = sum[1] = sum[2] = sum[3] = 0;
          for (uint32_t j = columns_.start[size_t(c)]; j < columns_.start[size_t(c) + 1]; ++j) {
            const Rgb p = color(line, columns_.taps[j].source);
            const float w = columns_.taps[j].weight;
            sum[0] += w * static_cast<float>(p.r), sum[1] += w * static_cast<float>(p.g),
                sum[2] += w * static_cast<float>(p.b), sum[3] += w;
          }
        }
        reducedRow = row.source;
      }
      for (int32_t c = 0; c < columns; ++c) {
        float* cell = out.sum.data() + size_t(columns_.lo + c) * 4;
        const float* sum = reduced_.data() + size_t(c) * 4;
        cell[0] += row.weight * sum[0];
        cell[1] += row.weight * sum[1];
        cell[2] += row.weight * sum[2];
        cell[3] += row.weight * reduced_[size_t(c) * 4 + 3];
      }
    }
    if (y >= rows_.first && y < rows_.end)
      std::fill(out.covered.begin() + columns_.first, out.covered.begin() + columns_.end, uint8_t{1});
  }
  if (rop_ != 0xCC) FlushImages(height_);
}

void Renderer::FlushImages(int32_t below) {
  size_t done = 0;
  for (; done < gather_.size() && gatherTop_ + static_cast<int32_t>(done) < below; ++done) {
    const int32_t y = gatherTop_ + static_cast<int32_t>(done);
    const GatherRow& row = gather_[done];
    std::vector<Span> spans;
    for (int32_t x = 0; x < width_;) {
      if (!row.covered[size_t(x)]) {
        ++x;
        continue;
      }
      int32_t e = x;
      while (e < width_ && row.covered[size_t(e)]) ++e;
      spans.push_back({y, x, e});
      x = e;
    }
    Paint(spans, [&row](int32_t x, int32_t, Rgb* s) {
      const float* cell = row.sum.data() + size_t(x) * 4;
      if (cell[3] <= 0) return false;
      auto channel = [&](int i) {
        return static_cast<uint8_t>(std::clamp(cell[i] / cell[3] + 0.5f, 0.0f, 255.0f));
      };
      *s = Rgb{channel(0), channel(1), channel(2)};
      return true;
    });
  }
  gather_.erase(gather_.begin(), gather_.begin() + static_cast<std::ptrdiff_t>(done));
  gatherTop_ += static_cast<int32_t>(done);
  if (gather_.empty()) gathered_.clear();
}

bool Renderer::GlyphFromRecord(const uint8_t* bits, uint32_t length, uint32_t width, uint32_t height,
                               uint8_t compression, Glyph* glyph) {
  if (uint64_t{width} * height > kMaxGlyphPixels) {
    Note("a glyph bitmap above " + std::to_string(kMaxGlyphPixels) + " pixels is not drawn");
    return false;
  }
  const size_t bytes = static_cast<size_t>((uint64_t{width} + 7) / 8 * height);
  glyph->width = width;
  glyph->height = height;
  glyph->bits.assign(bytes, 0);
  if (compression == kGlyphCompressed) {
    if (ExpandGlyphBits(bits, length, glyph->bits.data(), bytes) < 0) {
      Note("a compressed glyph that overruns its bitmap is not drawn");
      return false;
    }
    return true;
  }
  if (bytes && length) std::memcpy(glyph->bits.data(), bits, std::min<size_t>(bytes, length));
  return true;
}

void Renderer::DrawGlyph(const Glyph& glyph, double x, double y) {
  if (!glyph.width || !glyph.height) return;
  const size_t stride = (glyph.width + 7) / 8;
  const double left = x * sx_, top = y * sy_;
  const double right = (x + glyph.width) * sx_, bottom = (y + glyph.height) * sy_;
  std::vector<Span> spans;
  const int64_t rowFirst = std::max<int64_t>(0, static_cast<int64_t>(std::ceil(top - 0.5)));
  const int64_t rowEnd = std::min<int64_t>(height_, static_cast<int64_t>(std::ceil(bottom - 0.5)));
  const int32_t colFirst = static_cast<int32_t>(std::clamp(std::ceil(left - 0.5), 0.0, double(width_)));
  const int32_t colEnd = static_cast<int32_t>(std::clamp(std::ceil(right - 0.5), 0.0, double(width_)));
  for (int64_t row = rowFirst; row < rowEnd; ++row)
    spans.push_back({static_cast<int32_t>(row), colFirst, colEnd});
  const Rgb color = fg_;
  Paint(spans, [&](int32_t px, int32_t py, Rgb* s) {
    const uint32_t gx = std::min(glyph.width - 1, static_cast<uint32_t>(std::max(0.0, (px + 0.5) / sx_ - x)));
    const uint32_t gy =
        std::min(glyph.height - 1, static_cast<uint32_t>(std::max(0.0, (py + 0.5) / sy_ - y)));
    if (!(glyph.bits[gy * stride + gx / 8] >> (7 - gx % 8) & 1)) return false;
    *s = color;
    return true;
  });
}

void Renderer::GlyphRecord(uint8_t op, const uint8_t* r, uint32_t size) {
  if (op == kRecordGlyphDownload) {
    const GlyphDownloadRecordHeader h = Load<GlyphDownloadRecordHeader>(r);
    if (h.bitmapLength > size - sizeof h) return;
    Glyph glyph;
    if (GlyphFromRecord(r + sizeof h, h.bitmapLength, h.width, h.height, h.compression, &glyph))
      glyphs_[{fontSerial_, h.code}] = std::move(glyph);
    return;
  }
  if (op == kRecordGlyphRun) {
    const GlyphRunRecordHeader h = Load<GlyphRunRecordHeader>(r);
    double x = h.x, y = h.y;
    for (uint32_t i = 0; i < h.count && sizeof h + 6 * (size_t{i} + 1) <= size; ++i) {
      const GlyphRunEntry e = Load<GlyphRunEntry>(r + sizeof h + 6 * size_t{i});
      x += e.dx;
      y += e.dy;
      const auto found = glyphs_.find({fontSerial_, e.code});
      if (found == glyphs_.end()) {
        Note("a glyph run names a code no download sent under its font");
        continue;
      }
      DrawGlyph(found->second, x, y);
    }
    return;
  }
  const GlyphRecordHeader h = Load<GlyphRecordHeader>(r);
  if (h.bitmapOffset == 0) {
    const auto found = glyphs_.find({fontSerial_, h.code});
    if (found == glyphs_.end()) return Note("a cached glyph names a code not sent earlier under its font");
    return DrawGlyph(found->second, h.cornerX, h.cornerY);
  }
  if (h.bitmapLength > size - sizeof h) return;
  Glyph glyph;
  if (!GlyphFromRecord(r + sizeof h, h.bitmapLength, h.width, h.height, h.compression, &glyph)) return;
  DrawGlyph(glyph, h.cornerX, h.cornerY);
  if (op == kRecordCachedGlyph) glyphs_[{fontSerial_, h.code}] = std::move(glyph);
}

Rgb ColorAt(const uint8_t* p) { return {p[0], p[1], p[2]}; }

// The printer counts in ink: its code 0xFF is all ink (black) and 0x00 none (white), whatever
// the colours, which is why BLACKNESS and an R2_BLACK pen arrive as 0xFF. Every other code
// reads as the standard raster operation.
uint8_t StandardRop3(uint8_t code) { return code == 0xFF ? 0x00 : code == 0x00 ? 0xFF : code; }

void Renderer::ColorsRecord(uint8_t, const uint8_t* r, uint32_t size) {
  const uint8_t flags = r[2];
  const uint32_t count = 1u + !!(flags & kColorBackground) + !!(flags & kColorStroke);
  if (size < 4 + 3 * count) return;
  const uint8_t* at = r + 4;
  fg_ = ColorAt(at);
  at += 3;
  if (flags & kColorBackground) {
    bg_ = ColorAt(at);
    at += 3;
  } else {
    bg_ = Rgb{255, 255, 255};
  }
  hasStroke_ = flags & kColorStroke;
  if (hasStroke_) stroke_ = ColorAt(at);
}

void Renderer::RopRecord(uint8_t, const uint8_t* r, uint32_t) { rop_ = StandardRop3(r[1]); }

void Renderer::BackgroundModeRecord(uint8_t, const uint8_t* r, uint32_t) { bkMode_ = r[1]; }

void Renderer::LineRecordOf(uint8_t, const uint8_t* r, uint32_t) {
  const LineRecord line = Load<LineRecord>(r);
  penWidthDots_ = std::max<double>(1, line.width);
  dash_ = line.dash;
  dashUnitDots_ = std::max<uint8_t>(1, line.dashUnit);
}

void Renderer::DashOffsetRecord(uint8_t, const uint8_t* r, uint32_t) { dashOffset_ = r[1] % 32; }

void Renderer::CapRecord(uint8_t, const uint8_t* r, uint32_t) { pen_.cap = r[1] <= 2 ? r[1] : 0; }

void Renderer::JoinRecordOf(uint8_t, const uint8_t* r, uint32_t) {
  const JoinRecord join = Load<JoinRecord>(r);
  pen_.join = join.join <= 2 ? join.join : 0;
  pen_.miterLimit = std::max(1.0, join.miterLimit / 256.0);
}

void Renderer::ClipResetRecord(uint8_t, const uint8_t*, uint32_t) { clip_ = render::ClipRegion{true, {}}; }

void Renderer::PatternRecord(uint8_t, const uint8_t* r, uint32_t size) {
  const PatternRecordHeader h = Load<PatternRecordHeader>(r);
  const uint32_t length = std::min<uint32_t>(h.dataLength, size - 8);
  patternKind_ = 0;
  if (!(h.flags & kPatternBrush) || !length) return;
  const bool color = h.flags & kPatternColor24;
  // A cell of another size than the record names is square with the data it holds.
  uint32_t n = h.cellSize;
  if (!n || (color ? n * n * 3 : n * n / 8) > length)
    n = static_cast<uint32_t>(std::sqrt(color ? length / 3.0 : length * 8.0));
  if (!color) n &= ~7u;
  if (!n) return;
  patternKind_ = color ? 3 : 1;
  patternSize_ = n;
  patternBits_.assign(r + 8, r + 8 + length);
}

void Renderer::RectangleRecord(uint8_t, const uint8_t* r, uint32_t) {
  const JobRect rect = Load<JobRect>(r + 8);
  const Pt a = Dot(rect.left, rect.top), b = Dot(rect.right, rect.bottom);
  Geometry(r[2], {{a, {b.x, a.y}, b, {a.x, b.y}}}, true);
}

void Renderer::PathRecord(uint8_t, const uint8_t* r, uint32_t size) {
  std::vector<Contour> contours;
  if (!ReadSubpaths(r, sizeof(PathRecordHeader), size, &contours))
    Note("a path record with a broken subpath is drawn up to the break");
  Geometry(r[2], contours, r[2] & kPathClosed);
}

void Renderer::SpansRecord(uint8_t, const uint8_t* r, uint32_t size) { Spans(r, size); }

void Renderer::ImageRecord(uint8_t, const uint8_t* r, uint32_t size) { Image(r, size); }

void Renderer::FontRecord(uint8_t op, const uint8_t* r, uint32_t size) {
  // The same font record again (another used in between) finds the glyphs sent under it.
  const auto entry = fontIds_.try_emplace(std::string(reinterpret_cast<const char*>(r), size),
                                          static_cast<uint32_t>(fontIds_.size() + 1));
  fontSerial_ = entry.first->second;
  text_.SelectFont(r, size, op == kRecordDownloadedFont, notes_);
}

void Renderer::CharacterRecord(uint8_t, const uint8_t* r, uint32_t size) {
  const CharacterRecordHeader h = Load<CharacterRecordHeader>(r);
  std::vector<Span> spans;
  if (r[2] & kCharacterOutline) {
    // The outline's points are relative to the glyph's top-left corner, the record's point.
    std::vector<Contour> contours;
    ReadSubpaths(r, kCharacterRecordSize + 4, size, &contours, h.x, h.y);
    Fill(contours, true, &spans);
  } else {
    text_.CellCoverage(h.code, h.x, h.y, sx_, sy_, width_, height_, &spans);
  }
  PaintSolid(spans, fg_);
}

void Renderer::CharacterRunRecord(uint8_t, const uint8_t* r, uint32_t size) {
  const CharacterRecordHeader h = Load<CharacterRecordHeader>(r);
  const bool perChar = r[2] & kRunDeltaPerChar;
  const uint32_t count = h.code, deltas = perChar ? count : 1;
  if (36 + 2 * uint64_t{deltas + count} > size) return;
  std::vector<uint16_t> codes(count);
  std::vector<int16_t> steps(deltas);
  for (uint32_t i = 0; i < deltas; ++i) steps[i] = Load<int16_t>(r + 36 + 2 * size_t{i});
  for (uint32_t i = 0; i < count; ++i) codes[i] = Load<uint16_t>(r + 36 + 2 * size_t{deltas} + 2 * size_t{i});
  std::vector<Span> spans;
  text_.RunCoverage(codes, steps, h.x, h.y, sx_, sy_, width_, height_, &spans);
  PaintSolid(spans, fg_);
}

const Renderer::RecordRow Renderer::kRecordRows[] = {
    {kRecordColors, &Renderer::ColorsRecord},
    {kRecordRop, &Renderer::RopRecord},
    {kRecordBackgroundMode, &Renderer::BackgroundModeRecord},
    {kRecordLine, &Renderer::LineRecordOf},
    {kRecordDashOffset, &Renderer::DashOffsetRecord},
    {kRecordCap, &Renderer::CapRecord},
    {kRecordJoin, &Renderer::JoinRecordOf},
    {kRecordClipReset, &Renderer::ClipResetRecord},
    {kRecordPattern, &Renderer::PatternRecord},
    {kRecordRectangle, &Renderer::RectangleRecord},
    {kRecordCurvePath, &Renderer::PathRecord},
    {kRecordLinePath, &Renderer::PathRecord},
    {kRecordSpans, &Renderer::SpansRecord},
    {kRecordImage, &Renderer::ImageRecord},
    {kRecordFont, &Renderer::FontRecord},
    {kRecordDownloadedFont, &Renderer::FontRecord},
    {kRecordCharacter, &Renderer::CharacterRecord},
    {kRecordCharacterRun, &Renderer::CharacterRunRecord},
    {kRecordCachedGlyph, &Renderer::GlyphRecord},
    {kRecordUncachedGlyph, &Renderer::GlyphRecord},
    {kRecordGlyphDownload, &Renderer::GlyphRecord},
    {kRecordGlyphRun, &Renderer::GlyphRecord},
};

void Renderer::Record(uint8_t op, const uint8_t* r, uint32_t size) {
  if (op != kRecordImage && !gather_.empty()) FlushImages(height_);
  for (const RecordRow& row : kRecordRows) {
    if (row.op == op) return (this->*row.read)(op, r, size);
  }
}
}  // namespace

struct PageRenderer::State {
  State(const RenderOptions& options, Picture* picture, std::vector<std::string>* notes)
      : renderer(options, picture, notes) {}
  Renderer renderer;
  bool begun = false, ended = false;
};

PageRenderer::PageRenderer(const RenderOptions& options, Picture* picture, std::vector<std::string>* notes)
    : state_(std::make_unique<State>(options, picture, notes)) {
  *picture = Picture();
}

PageRenderer::~PageRenderer() = default;

bool PageRenderer::Draw(uint8_t op, const uint8_t* record, uint32_t size, std::string* error) {
  if (state_->ended || size < 4) return true;
  if (!state_->begun) {
    // Records before the page-begin record have no page to draw on.
    if (op != kRecordPageBegin || size < kPageBeginRecordSize) return true;
    if (!state_->renderer.Begin(record, error)) return false;
    state_->begun = true;
    return true;
  }
  if (op == kRecordPageEnd) {
    state_->ended = true;
    return true;
  }
  state_->renderer.Record(op, record, size);
  return true;
}

bool PageRenderer::Finish(std::string* error) {
  state_->renderer.Finish();
  if (!state_->begun) *error = "the page has no page-begin record";
  return state_->begun;
}

bool RenderPage(const Page& page, const RenderOptions& options, Picture* picture, std::string* error,
                std::vector<std::string>* notes) {
  PageRenderer renderer(options, picture, notes);
  for (const Record& record : page.records) {
    if (record.offset + record.size > page.data.size()) continue;
    if (!renderer.Draw(record.op, page.data.data() + record.offset, record.size, error)) return false;
  }
  if (renderer.Finish(error)) return true;
  if (page.data.empty() && !page.records.empty()) *error = "the page was decoded without its data";
  return false;
}

}  // namespace jobstream
