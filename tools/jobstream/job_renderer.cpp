// The renderer: walks a page's records in order, keeping the attribute state they set, and
// paints each drawing record's coverage through the clip and the raster operation.
#include "job_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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

// Dash pieces past this many on one path are drawn solid instead.
constexpr size_t kMaxDashPieces = 200000;
// A glyph bitmap above this many pixels is not drawn.
constexpr uint64_t kMaxGlyphPixels = 16u << 20;

template <class T>
T Load(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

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
  void Geometry(uint8_t operation, const std::vector<Contour>& contours, bool closed);
  void Stroke(const std::vector<Contour>& contours, bool closed, Rgb color);
  void SetClip(const std::vector<Span>& spans);
  void Image(const uint8_t* r, uint32_t size);
  void Spans(const uint8_t* r, uint32_t size);
  void DrawGlyph(const Glyph& glyph, double x, double y);
  bool GlyphFromRecord(const uint8_t* bits, uint32_t length, uint32_t width, uint32_t height,
                       uint8_t compression, Glyph* glyph);
  void GlyphRecord(uint8_t op, const uint8_t* r, uint32_t size);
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

void Renderer::Stroke(const std::vector<Contour>& contours, bool closed, Rgb color) {
  render::Pen pen = pen_;
  pen.width = std::max(1.0, penWidthDots_ * (sx_ + sy_) / 2);
  std::vector<Contour> pieces;
  size_t dashes = 0;
  const double bit = std::max(dashUnitDots_ * (sx_ + sy_) / 2, 1e-3);
  for (const Contour& c0 : contours) {
    // A pen is centred on the pixels its points name, half a dot in from their corners.
    Contour c = c0;
    for (Pt& p : c) p = {p.x + sx_ / 2, p.y + sy_ / 2};
    if (closed && c.size() > 1) c.push_back(c.front());
    if (dash_ == 0xFFFFFFFF) {
      render::StrokeOutline(c, closed, pen, &pieces);
      continue;
    }
    // The pattern's bits lie along the line from its phase; each run of 1 bits is a dash.
    double along = 0;
    Contour piece;
    auto lit = [&](uint64_t bitIndex) {
      return (dash_ >> (31 - (bitIndex + uint64_t(dashOffset_)) % 32) & 1) != 0;
    };
    for (size_t i = 0; i + 1 < c.size() && dashes < kMaxDashPieces; ++i) {
      const Pt a = c[i], b = c[i + 1];
      const double len = std::hypot(b.x - a.x, b.y - a.y);
      double t = 0;
      while (t < len && dashes < kMaxDashPieces) {
        // Jump to where the pattern next changes between dash and gap.
        const double pos = along + t;
        const uint64_t k = static_cast<uint64_t>(std::floor(pos / bit));
        const bool on = lit(k);
        uint64_t j = k + 1;
        while (j < k + 32 && lit(j) == on) ++j;
        const double step = std::min(len - t, std::max(static_cast<double>(j) * bit - pos, 1e-9));
        const Pt p{a.x + (b.x - a.x) * t / len, a.y + (b.y - a.y) * t / len};
        if (on) {
          if (piece.empty()) piece.push_back(p);
        } else if (!piece.empty()) {
          piece.push_back(p);
          render::StrokeOutline(piece, false, pen, &pieces);
          piece.clear();
          ++dashes;
        }
        t += step;
      }
      along += len;
      if (!piece.empty()) piece.push_back(b);
    }
    if (!piece.empty()) render::StrokeOutline(piece, false, pen, &pieces);
  }
  if (dashes >= kMaxDashPieces) {
    Note("a dashed path of more than " + std::to_string(kMaxDashPieces) + " dashes is drawn solid");
    pieces.clear();
    for (Contour c : contours) {
      for (Pt& p : c) p = {p.x + sx_ / 2, p.y + sy_ / 2};
      render::StrokeOutline(c, closed, pen, &pieces);
    }
  }
  std::vector<Span> spans;
  render::Rasterize(pieces, true, width_, height_, &spans);
  PaintSolid(spans, color);
}

void Renderer::Geometry(uint8_t operation, const std::vector<Contour>& contours, bool closed) {
  const uint8_t kind = operation & 7;
  if (kind == 5 || kind == 6) {
    std::vector<Span> spans;
    render::Rasterize(contours, true, width_, height_, &spans);
    return SetClip(spans);
  }
  if (kind != 0) {
    std::vector<Span> spans;
    render::Rasterize(contours, kind == 2 || kind == 4, width_, height_, &spans);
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

void Renderer::Image(const uint8_t* r, uint32_t size) {
  const ImageRecordHeader h = Load<ImageRecordHeader>(r);
  const uint32_t code = h.format[1] & 0x0F;
  const uint32_t bpp = code == 0 ? 1 : code == 1 ? 4 : code == 2 ? 8 : 24;
  const bool gray = h.format[1] & kImageGray;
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
  const uint8_t* palette = r + 56;
  const uint8_t* pixels = r + 56 + paletteBytes;
  auto color = [&](uint32_t px, uint32_t row) -> Rgb {
    const uint8_t* line = pixels + rowBytes * row;
    if (bpp == 24) {
      const uint8_t* p = line + size_t{px} * 3;
      return {p[2], p[1], p[0]};
    }
    uint32_t index = bpp == 8   ? uint32_t{line[px]}
                     : bpp == 4 ? static_cast<uint32_t>((line[px / 2] >> (px % 2 ? 0 : 4)) & 15)
                                : static_cast<uint32_t>(line[px / 8] >> (7 - px % 8) & 1);
    if (paletteBytes) {
      const uint8_t* e = palette + size_t{index} * 3;
      return {e[2], e[1], e[0]};
    }
    const uint8_t v = static_cast<uint8_t>(bpp == 8 ? index : bpp == 4 ? index * 17 : index * 255);
    (void)gray;
    return {v, v, v};
  };
  // The destination in canvas pixels; a reversed rectangle mirrors the image.
  const double left = h.dest.left * sx_, right = h.dest.right * sx_;
  const double top = h.dest.top * sy_, bottom = h.dest.bottom * sy_;
  const double x0 = std::min(left, right), x1 = std::max(left, right);
  const double y0 = std::min(top, bottom), y1 = std::max(top, bottom);
  if (x1 - x0 <= 0 || y1 - y0 <= 0) return;
  std::vector<Span> spans;
  const int64_t rowFirst = std::max<int64_t>(0, static_cast<int64_t>(std::ceil(y0 - 0.5)));
  const int64_t rowEnd = std::min<int64_t>(height_, static_cast<int64_t>(std::ceil(y1 - 0.5)));
  const int32_t colFirst = static_cast<int32_t>(std::clamp(std::ceil(x0 - 0.5), 0.0, double(width_)));
  const int32_t colEnd = static_cast<int32_t>(std::clamp(std::ceil(x1 - 0.5), 0.0, double(width_)));
  for (int64_t y = rowFirst; y < rowEnd; ++y) spans.push_back({static_cast<int32_t>(y), colFirst, colEnd});
  const bool mirrorX = right < left, mirrorY = bottom < top;
  Paint(spans, [&](int32_t x, int32_t y, Rgb* s) {
    double fx = (x + 0.5 - x0) / (x1 - x0), fy = (y + 0.5 - y0) / (y1 - y0);
    if (mirrorX) fx = 1 - fx;
    if (mirrorY) fy = 1 - fy;
    const uint32_t px =
        std::min<uint32_t>(h.pixelsPerRow - 1, static_cast<uint32_t>(std::max(0.0, fx * h.pixelsPerRow)));
    const uint32_t row = std::min<uint32_t>(h.rows - 1, static_cast<uint32_t>(std::max(0.0, fy * h.rows)));
    *s = color(px, row);
    return true;
  });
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

void Renderer::Record(uint8_t op, const uint8_t* r, uint32_t size) {
  switch (op) {
    case kRecordColors: {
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
      return;
    }
    case kRecordRop:
      rop_ = r[1];
      return;
    case kRecordBackgroundMode:
      bkMode_ = r[1];
      return;
    case kRecordLine: {
      const LineRecord line = Load<LineRecord>(r);
      penWidthDots_ = std::max<double>(1, line.width);
      dash_ = line.dash;
      dashUnitDots_ = std::max<uint8_t>(1, line.dashUnit);
      return;
    }
    case kRecordDashOffset:
      dashOffset_ = r[1] % 32;
      return;
    case kRecordCap:
      pen_.cap = r[1] <= 2 ? r[1] : 0;
      return;
    case kRecordJoin: {
      const JoinRecord join = Load<JoinRecord>(r);
      pen_.join = join.join <= 2 ? join.join : 0;
      pen_.miterLimit = std::max(1.0, join.miterLimit / 256.0);
      return;
    }
    case kRecordClipReset:
      clip_ = render::ClipRegion{true, {}};
      return;
    case kRecordPattern: {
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
      return;
    }
    case kRecordRectangle: {
      const JobRect rect = Load<JobRect>(r + 8);
      const Pt a = Dot(rect.left, rect.top), b = Dot(rect.right, rect.bottom);
      Geometry(r[2], {{a, {b.x, a.y}, b, {a.x, b.y}}}, true);
      return;
    }
    case kRecordCurvePath:
    case kRecordLinePath: {
      std::vector<Contour> contours;
      if (!ReadSubpaths(r, sizeof(PathRecordHeader), size, &contours))
        Note("a path record with a broken subpath is drawn up to the break");
      Geometry(r[2], contours, r[2] & kPathClosed);
      return;
    }
    case kRecordSpans:
      return Spans(r, size);
    case kRecordImage:
      return Image(r, size);
    case kRecordFont:
    case kRecordDownloadedFont: {
      // The same font record again (another used in between) finds the glyphs sent under it.
      const auto entry = fontIds_.try_emplace(std::string(reinterpret_cast<const char*>(r), size),
                                              static_cast<uint32_t>(fontIds_.size() + 1));
      fontSerial_ = entry.first->second;
      return text_.SelectFont(r, size, op == kRecordDownloadedFont, notes_);
    }
    case kRecordCharacter: {
      const CharacterRecordHeader h = Load<CharacterRecordHeader>(r);
      if (r[2] & kCharacterOutline) {
        // The outline's points are relative to the glyph's top-left corner, the record's point.
        std::vector<Contour> contours;
        ReadSubpaths(r, kCharacterRecordSize + 4, size, &contours, h.x, h.y);
        std::vector<Span> spans;
        render::Rasterize(contours, true, width_, height_, &spans);
        return PaintSolid(spans, fg_);
      }
      std::vector<Span> spans;
      text_.CellCoverage(h.code, h.x, h.y, sx_, sy_, width_, height_, &spans);
      return PaintSolid(spans, fg_);
    }
    case kRecordCharacterRun: {
      const CharacterRecordHeader h = Load<CharacterRecordHeader>(r);
      const bool perChar = r[2] & kRunDeltaPerChar;
      const uint32_t count = h.code, deltas = perChar ? count : 1;
      if (36 + 2 * uint64_t{deltas + count} > size) return;
      std::vector<uint16_t> codes(count);
      std::vector<int16_t> steps(deltas);
      for (uint32_t i = 0; i < deltas; ++i) steps[i] = Load<int16_t>(r + 36 + 2 * size_t{i});
      for (uint32_t i = 0; i < count; ++i)
        codes[i] = Load<uint16_t>(r + 36 + 2 * size_t{deltas} + 2 * size_t{i});
      std::vector<Span> spans;
      text_.RunCoverage(codes, steps, h.x, h.y, sx_, sy_, width_, height_, &spans);
      return PaintSolid(spans, fg_);
    }
    case kRecordCachedGlyph:
    case kRecordUncachedGlyph:
    case kRecordGlyphDownload:
    case kRecordGlyphRun:
      return GlyphRecord(op, r, size);
    default:
      return;
  }
}
}  // namespace

bool RenderPage(const Page& page, const RenderOptions& options, Picture* picture, std::string* error,
                std::vector<std::string>* notes) {
  *picture = Picture();
  Renderer renderer(options, picture, notes);
  bool begun = false;
  for (const Record& record : page.records) {
    if (record.offset + record.size > page.data.size() || record.size < 4) continue;
    const uint8_t* r = page.data.data() + record.offset;
    if (!begun) {
      if (record.op != kRecordPageBegin || record.size < kPageBeginRecordSize) continue;
      if (!renderer.Begin(r, error)) return false;
      begun = true;
      continue;
    }
    if (record.op == kRecordPageEnd) break;
    renderer.Record(record.op, r, record.size);
  }
  if (!begun) {
    *error = page.data.empty() && !page.records.empty() ? "the page was decoded without its data"
                                                        : "the page has no page-begin record";
    return false;
  }
  return true;
}

}  // namespace jobstream
