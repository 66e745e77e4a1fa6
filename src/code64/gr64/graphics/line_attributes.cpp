// GDI's line attributes as the printer's pen: width in dots, cap, join, miter limit and a
// 32-bit dash pattern with its unit and phase.
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "graphics/graphics_state.h"
#include "pdev/pdev.h"

namespace {
constexpr int kScaleIdentity = -1;
constexpr int kScaleUnequal = 0;
constexpr uint32_t kPatternBits = 32;

// A float truncated towards zero, saturated to the int range (NaN gives 0).
int64_t Truncate(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int64_t>(value);
}

// -1 for the identity, 0 for a scaling that differs between x and y, else the mean scale x 256.
int TransformScale(XFORMOBJ* xform) {
  if (!xform) return kScaleIdentity;
  XFORML m{};
  ULONG complexity = XFORMOBJ_iGetXform(xform, &m);
  if (complexity == GX_IDENTITY || complexity == DDI_ERROR) return kScaleIdentity;
  if (complexity == GX_SCALE && Truncate(m.eM11 * 8.0) != Truncate(m.eM22 * 8.0)) return kScaleUnequal;
  int64_t mean = (std::llabs(Truncate(m.eM11 * 256.0)) + std::llabs(Truncate(m.eM22 * 256.0))) / 2;
  return static_cast<int>(mean > INT_MAX ? INT_MAX : mean);
}

int16_t JoinOf(ULONG join) {
  switch (join) {
    case JOIN_BEVEL:
      return 1;
    case JOIN_MITER:
      return 2;
    default:
      return 0;
  }
}

int16_t CapOf(ULONG cap) {
  switch (cap) {
    case ENDCAP_BUTT:
      return 1;
    case ENDCAP_SQUARE:
      return 2;
    default:
      return 0;
  }
}

// A style entry in dots, never negative.
uint64_t StyleEntry(const FLOAT_LONG& entry, bool geometric, uint64_t cosmeticUnit, int scale) {
  if (!geometric) return entry.l > 0 ? static_cast<uint64_t>(entry.l) * cosmeticUnit : 0;
  int64_t length = Truncate(entry.e);
  if (length <= 0) return 0;
  if (scale > 0) return (static_cast<uint64_t>(length) * static_cast<uint64_t>(scale)) >> 8;
  return static_cast<uint64_t>(length);
}

enum class DashResult { kSolid, kPattern, kFail };

// The dash entries of a style in a work array from the private heap; a second, longer one
// replaces it when the pattern is written out several times.
struct DashEntries {
  Pdev* pdev;
  uint64_t* at;
  uint32_t n;
  ~DashEntries() { PrivateFree(pdev->heap, at); }
};

// Shapes entries of a total g > 32 into exactly 32 bits with a unit of g / 32 dots.
DashResult ScaleDash(DashEntries& e, uint64_t g, bool geometric, PenAttributes* pen) {
  uint64_t unit = g / kPatternBits;
  if (unit > 255) {
    if (geometric) return DashResult::kFail;
    unit = 255;
  }
  pen->dashUnit = static_cast<uint16_t>(unit);
  uint64_t total = 0;
  for (uint32_t i = 0; i < e.n; ++i) {
    e.at[i] = (e.at[i] * kPatternBits / g) & 0xFF;
    if (e.at[i] == 0) e.at[i] = 1;
    total += e.at[i];
  }
  if (total > kPatternBits) return geometric ? DashResult::kFail : DashResult::kSolid;
  for (uint32_t i = 0; i < e.n && total < kPatternBits; ++i, ++total) ++e.at[i];
  uint64_t others = 0;
  for (uint32_t i = 0; i + 1 < e.n; ++i) others += e.at[i];
  e.at[e.n - 1] = (kPatternBits - others) & 0xFF;
  return DashResult::kPattern;
}

// Fills 32 bits with entries of a total g <= 32: written out 32 / g times (when a longer
// array can be had), the remainder spread over the first entries and then the last bit.
void WriteDash(DashEntries& e, uint64_t g, PenAttributes* pen) {
  uint64_t r = kPatternBits / g;
  int64_t x = static_cast<int64_t>(kPatternBits % g);
  if (r > 1) {
    auto* repeated = static_cast<uint64_t*>(PrivateAlloc(e.pdev->heap, e.n * r * sizeof(uint64_t)));
    if (repeated) {
      for (uint64_t k = 0; k < r; ++k) std::memcpy(repeated + k * e.n, e.at, e.n * sizeof(uint64_t));
      PrivateFree(e.pdev->heap, e.at);
      e.at = repeated;
      e.n *= static_cast<uint32_t>(r);
      r = 1;
      const auto spread = static_cast<uint64_t>(x);
      for (uint32_t i = 0; i < e.n; ++i) e.at[i] += spread / e.n + (i < spread % e.n ? 1 : 0);
      x = 0;
    }
  }
  uint32_t pattern = 0;
  bool dash = true;
  for (uint32_t i = 0; i < e.n; ++i, dash = !dash) {
    uint64_t bits = e.at[i] * r + (x > 0 ? 1 : 0);
    --x;
    for (uint64_t b = 0; b < bits && b < kPatternBits; ++b) pattern = (pattern << 1) | (dash ? 1u : 0u);
  }
  for (; x > 0; --x) pattern = (pattern << 1) | (pattern & 1u);
  pen->dashPattern = pattern;
}

DashResult BuildDash(Pdev* pdev, const LINEATTRS* la, bool geometric, int scale, PenAttributes* pen) {
  uint32_t n = la->cstyle;
  const FLOAT_LONG* style = la->pstyle;
  const uint64_t cosmeticUnit = pdev->resolution / 50;

  uint64_t start = 0;
  if (la->fl & LA_STARTGAP) {
    start = static_cast<uint64_t>(geometric ? Truncate(style[0].e) : style[0].l) & 0xFF;
    ++style;
    --n;
    if (n <= 1) return DashResult::kSolid;
  }

  DashEntries e{pdev, static_cast<uint64_t*>(PrivateAlloc(pdev->heap, n * sizeof(uint64_t))), n};
  if (!e.at) return geometric ? DashResult::kFail : DashResult::kSolid;
  uint64_t sum = 0;
  for (uint32_t i = 0; i < n; ++i) {
    e.at[i] = StyleEntry(style[i], geometric, cosmeticUnit, scale);
    sum += e.at[i];
  }
  if (sum == 0) return DashResult::kSolid;
  pen->dashOffset = static_cast<int16_t>(start * kPatternBits / sum);

  // A zero-length dash or gap takes its neighbour's length.
  uint64_t g = 0;
  for (uint32_t i = 0; i < n; ++i) {
    if (e.at[i] == 0) e.at[i] = i + 1 < n ? e.at[i + 1] : e.at[i - 1];
    g += e.at[i];
  }
  if (g > kPatternBits) {
    DashResult scaled = ScaleDash(e, g, geometric, pen);
    if (scaled != DashResult::kPattern) return scaled;
    g = kPatternBits;
  } else {
    pen->dashUnit = 1;
  }
  WriteDash(e, g, pen);
  return DashResult::kPattern;
}
}  // namespace

int ConvertLineAttributes(Pdev* pdev, const LINEATTRS* la, uint32_t color, XFORMOBJ* xform,
                          PenAttributes* pen, int* geometricOut) {
  std::memset(pen, 0, sizeof *pen);
  const bool geometric = (la->fl & LA_GEOMETRIC) != 0;
  *geometricOut = geometric ? 1 : 0;

  int scale = kScaleIdentity;
  pen->width = 1;
  if (geometric) {
    // Every geometric line has its scale, which styled lines also need; a width below one
    // dot (0 included) is drawn one dot wide at any scale.
    scale = TransformScale(xform);
    int64_t w = Truncate(la->elWidth.e);
    if (w >= 1) {
      if (scale == kScaleUnequal) return 0;
      int64_t width = scale == kScaleIdentity ? w : (w * scale) >> 8;
      if (width == 0) width = 1;
      pen->width = static_cast<uint16_t>(width > 0xFFFF ? 0xFFFF : width);
    }
    pen->join = JoinOf(la->iJoin);
    pen->cap = CapOf(la->iEndCap);
  }

  if (la->fl & (LA_GEOMETRIC | LA_STYLED)) {
    double m = la->eMiterLimit;
    if (!(m >= 1.0)) m = 1.0;
    if (m > 32767.0) m = 32767.0;
    pen->miterLimit = static_cast<uint32_t>(m * 256.0);
  } else {
    pen->miterLimit = 10 * 256;
  }
  pen->color = color;
  pen->dashPattern = 0xFFFFFFFFu;
  pen->dashUnit = 1;

  if (!(la->fl & (LA_GEOMETRIC | LA_STYLED)) || !la->pstyle || la->cstyle == 0) return 1;
  if (pen->width != 1) return 0;
  if (la->cstyle <= 1) return 1;
  switch (BuildDash(pdev, la, geometric, scale, pen)) {
    case DashResult::kPattern:
      return 1;
    case DashResult::kSolid:
      pen->dashPattern = 0xFFFFFFFFu;
      pen->dashUnit = 1;
      pen->dashOffset = 0;
      return 1;
    case DashResult::kFail:
      break;
  }
  return 0;
}
