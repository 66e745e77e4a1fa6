/*
 * Turns a GDI hatch index or pattern bitmap into a 32 x 32 brush cell of 1 or 24 bits per pixel.
 * DrvRealizeBrush checks the input, gets the brush memory from GDI and picks a path: hatch rows, a
 * monochrome cell for 1-bit patterns and 8 x 8 ones of at most two colours, or a colour cell. Each
 * path calls Begin before it draws, since Begin clears the record and its cell. The pattern paths
 * fill the cell in memory order or top row first, and a bottom-up pattern read in memory order is
 * reversed at the end.
 */
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "brush/brush_patterns.h"
#include "image/image_output.h"
#include "pdev/hooks.h"
#include "pdev/pdev.h"
#include "pdev/realized_brush.h"

// Indexed directly by iHatch, so the rows must stay in the order of the HS_ values.
const uint8_t HatchTable[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},  // HS_HORIZONTAL
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // HS_FDIAGONAL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // HS_BDIAGONAL
    {0x08, 0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08},  // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // HS_DIAGCROSS
};

namespace {
constexpr int kMonoRowBytes = kBrushCell / 8;
constexpr int kColorRowBytes = kBrushCell * 3;

// A missing table or an index past its end gives the fallback, so a short palette never causes a
// read out of range.
uint32_t Entry(const XLATEOBJ* xlate, uint32_t index, uint32_t fallback) {
  return xlate && xlate->pulXlate && index < xlate->cEntries ? xlate->pulXlate[index] : fallback;
}

// Must run before any pixel is set: SetBit only turns bits on and relies on the zeroed cell.
void Begin(RealizedBrush* brush, uint16_t kind, uint16_t bitsPerPixel, uint32_t foreground,
           uint32_t background) {
  std::memset(brush, 0, sizeof *brush);
  brush->kind = kind;
  brush->bitsPerPixel = bitsPerPixel;
  brush->cellSize = kBrushCell;
  brush->foregroundColor = foreground;
  brush->backgroundColor = background;
}

void SetBit(uint8_t* cell, int x, int y) {
  // A monochrome row takes 4 bytes: pixel (10, 1) is byte 1 * 4 + 1 = 5, mask 0x80 >> 2 = 0x20.
  cell[y * kMonoRowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
}

void SetPixel(uint8_t* cell, int x, int y, const uint8_t* bgr) {
  std::memcpy(cell + static_cast<ptrdiff_t>(y) * kColorRowBytes + static_cast<ptrdiff_t>(x) * 3, bgr, 3);
}

void ReverseRows(uint8_t* cell, int rowBytes) {
  const ptrdiff_t step = rowBytes;
  // Row 0 changes places with row 31, and so on until 15 with 16.
  for (int top = 0, bottom = kBrushCell - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(cell + top * step, cell + (top + 1) * step, cell + bottom * step);
}

bool BottomUp(const SURFOBJ* pattern) { return !(pattern->fjBitmap & BMF_TOPDOWN); }

// An 8 x 8 monochrome pattern (bit 7 leftmost), each pixel 2 x 2, repeated twice each way.
void DoubledMonoCell(const uint8_t rows[8], uint8_t* cell) {
  // Cell column 19 reads pattern column (19 / 2) % 8 = 1; one doubled copy spans 16 cell pixels.
  for (int y = 0; y < kBrushCell; ++y)
    for (int x = 0; x < kBrushCell; ++x)
      if (rows[(y / 2) % 8] & (0x80 >> ((x / 2) % 8))) SetBit(cell, x, y);
}

// An 8 x 8 block of 24-bit pixels repeated 4 x 4.
void RepeatedColorCell(const uint8_t block[8][8][3], uint8_t* cell) {
  for (int y = 0; y < kBrushCell; ++y)
    for (int x = 0; x < kBrushCell; ++x) SetPixel(cell, x, y, block[y % 8][x % 8]);
}

// Three bytes, low first, as one 24-bit color.
uint32_t Bgr(const uint8_t* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16; }

void ColorBytes(uint32_t color, uint8_t* out) {
  out[0] = static_cast<uint8_t>(color);
  out[1] = static_cast<uint8_t>(color >> 8);
  out[2] = static_cast<uint8_t>(color >> 16);
}

// Pixel (x, y) of a pattern, counted from its top row, as 24-bit bytes.
void PatternPixel(const SURFOBJ* pattern, const XLATEOBJ* xlate, int x, int y, uint8_t* out) {
  // lDelta is signed, so a bottom-up surface steps back through memory while y still counts down
  // from the top.
  const auto* row =
      static_cast<const uint8_t*>(pattern->pvScan0) + static_cast<ptrdiff_t>(y) * pattern->lDelta;
  switch (pattern->iBitmapFormat) {
    case BMF_4BPP:
      // The high nibble is the left pixel: x = 5 reads the low nibble of byte 2. An index without
      // a palette entry comes out black.
      ColorBytes(Entry(xlate, (x % 2) ? row[x / 2] & 0x0F : row[x / 2] >> 4, 0), out);
      return;
    case BMF_8BPP:
      ColorBytes(Entry(xlate, row[x], 0), out);
      return;
    case BMF_16BPP: {
      const uint8_t* p = row + static_cast<ptrdiff_t>(x) * 2;
      // Read low byte first as five bits a channel, blue lowest; a channel of 16 becomes 16 * 255
      // / 32 = 127. The palette is not consulted for this format or the wider ones.
      const uint32_t v = uint32_t{p[0]} | uint32_t{p[1]} << 8;
      out[0] = static_cast<uint8_t>((v & 0x1F) * 255 / 32);
      out[1] = static_cast<uint8_t>(((v >> 5) & 0x1F) * 255 / 32);
      out[2] = static_cast<uint8_t>(((v >> 10) & 0x1F) * 255 / 32);
      return;
    }
    case BMF_24BPP:
      std::memcpy(out, row + static_cast<ptrdiff_t>(x) * 3, 3);
      return;
    case BMF_32BPP:
      std::memcpy(out, row + static_cast<ptrdiff_t>(x) * 4, 3);
      return;
    default:
      std::memset(out, 0, 3);
  }
}

// The pattern tiled at its own size, top row first whichever way its rows lie in memory.
void TiledColorCell(const SURFOBJ* pattern, const XLATEOBJ* xlate, uint8_t* cell) {
  const int width = pattern->sizlBitmap.cx, height = pattern->sizlBitmap.cy;
  uint8_t bgr[3];
  for (int y = 0; y < kBrushCell; ++y)
    for (int x = 0; x < kBrushCell; ++x) {
      // Width and height must be above zero for the remainders; DrvRealizeBrush has turned other
      // sizes away.
      PatternPixel(pattern, xlate, x % width, y % height, bgr);
      SetPixel(cell, x, y, bgr);
    }
}

// An 8 x 8 pattern read from the start of its bits at the format's fixed row step.
void EightByEightColorCell(const SURFOBJ* pattern, const XLATEOBJ* xlate, uint8_t* cell) {
  // Works on a copy so that GDI's surface keeps its own start and step. The rows are read in
  // memory order here, and RealizeColor reverses the cell when the pattern is bottom-up. Reversing
  // all 32 rows equals reversing each 8-row copy, because 8 divides 32.
  SURFOBJ fixed = *pattern;
  fixed.pvScan0 = pattern->pvBits;
  fixed.lDelta = static_cast<LONG>(ImageBytesPerRow(pattern->iBitmapFormat, 8));
  uint8_t block[8][8][3];
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) PatternPixel(&fixed, xlate, x, y, block[y][x]);
  RepeatedColorCell(block, cell);
}

bool RealizeMonochrome(const SURFOBJ* pattern, const XLATEOBJ* xlate, RealizedBrush* brush) {
  const auto* bits = static_cast<const uint8_t*>(pattern->pvBits);
  const int width = pattern->sizlBitmap.cx, height = pattern->sizlBitmap.cy;
  const bool eight = width == 8 && height == 8;
  if (pattern->iBitmapFormat == BMF_1BPP) {
    // Foreground is palette entry 0 and a set cell bit means foreground, so source bits, where 0
    // selects entry 0, have to be inverted in both branches below.
    Begin(brush, kBrushMonochrome, 1, Entry(xlate, 0, 0x000000), Entry(xlate, 1, 0xFFFFFF));
    if (eight) {
      uint8_t rows[8];
      // Rows lie 4 bytes apart because bitmap rows are padded to 32 bits. A source row of 0x0F is
      // stored as 0xF0.
      for (int y = 0; y < 8; ++y) rows[y] = static_cast<uint8_t>(~bits[static_cast<ptrdiff_t>(y) * 4]);
      DoubledMonoCell(rows, brush->cell);
    } else {
      // The walk starts at pvBits and goes forward, so the negative step of a bottom-up pattern is
      // made positive.
      const size_t step = static_cast<size_t>(std::labs(pattern->lDelta));
      for (int y = 0; y < kBrushCell; ++y)
        for (int x = 0; x < kBrushCell; ++x) {
          const int px = x % width;
          if (bits[static_cast<size_t>(y % height) * step + static_cast<size_t>(px / 8)] & (0x80 >> (px % 8)))
            SetBit(brush->cell, x, y);
        }
      for (int i = 0; i < kBrushCell * kMonoRowBytes; ++i)
        brush->cell[i] = static_cast<uint8_t>(~brush->cell[i]);
    }
  } else {
    uint32_t colors[2];
    // Called again only for the colours: the caller sends a 24-bit pattern here only after this
    // same test has passed.
    IsTwoColorPattern(bits, colors);
    Begin(brush, kBrushMonochrome, 1, colors[0], colors[1]);
    uint8_t rows[8] = {};
    // Pixels equal to the first one become foreground: pixel 10 sets mask 0x20 of row 1. Eight
    // pixels take 24 bytes, a multiple of 4, so the 64 pixels follow each other without padding.
    for (int i = 0; i < 64; ++i)
      if (std::memcmp(bits + static_cast<ptrdiff_t>(i) * 3, bits, 3) == 0)
        rows[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
    DoubledMonoCell(rows, brush->cell);
  }
  if (BottomUp(pattern)) ReverseRows(brush->cell, kMonoRowBytes);
  return true;
}

void RealizeColor(Pdev* pdev, SURFOBJ* pattern, XLATEOBJ* xlate, RealizedBrush* brush) {
  Begin(brush, kBrushColor, 24, 0x000000, 0xFFFFFF);
  const ULONG format = pattern->iBitmapFormat;
  const bool eight = pattern->sizlBitmap.cx == 8 && pattern->sizlBitmap.cy == 8;
  bool topFirst = false;  // a tiling through pvScan0 comes out top row first already
  // A pattern of another format keeps the zeroed cell from Begin, which is all black.
  if (format == BMF_4BPP || format == BMF_8BPP || format == BMF_16BPP || format == BMF_24BPP ||
      format == BMF_32BPP) {
    if (eight) {
      EightByEightColorCell(pattern, xlate, brush->cell);
    } else if ((format == BMF_8BPP || format == BMF_24BPP) &&
               ExpandColorPattern(pdev, pattern, xlate, brush->cell)) {
      // stretched by the engine
    } else {
      std::memset(brush->cell, 0, sizeof brush->cell);
      TiledColorCell(pattern, xlate, brush->cell);
      topFirst = true;
    }
  }
  if (BottomUp(pattern) && !topFirst) ReverseRows(brush->cell, kColorRowBytes);
}
}  // namespace

bool IsTwoColorPattern(const uint8_t* bits, uint32_t colors[2]) {
  colors[0] = Bgr(bits);
  colors[1] = 0;
  // A separate flag is needed because black is 0, the same value that colors[1] holds while no
  // second colour has been found.
  bool second = false;
  for (int i = 1; i < 64; ++i) {
    const uint32_t c = Bgr(bits + static_cast<ptrdiff_t>(i) * 3);
    if (c == colors[0] || (second && c == colors[1])) continue;
    if (second) return false;
    colors[1] = c;
    second = true;
  }
  return true;
}

bool ExpandColorPattern(Pdev* pdev, SURFOBJ* psoPattern, XLATEOBJ* pxlo, uint8_t* cell) {
  const LONG width = psoPattern->sizlBitmap.cx, height = psoPattern->sizlBitmap.cy;
  if (width == 8 && height == 8) return false;
  // Width 3 gives 8, width 9 gives 16 and width 11 gives 32. Each size divides 32, so the copies
  // fill the cell evenly. Height plays no part in the choice: the whole pattern is scaled into the
  // square.
  const int square = width <= 2 ? 4 : width <= 4 ? 8 : width > 10 ? 32 : 16;
  SURFOBJ* bitmap = CreateWorkBitmap(pdev, square, square, BMF_24BPP);
  if (!bitmap) return false;
  RECTL into = {0, 0, square, square};
  RECTL from = {0, 0, width, height};
  if (!EngStretchBlt(bitmap, psoPattern, nullptr, nullptr, pxlo, nullptr, nullptr, &into, &from, nullptr,
                     COLORONCOLOR)) {
    ReleaseWorkBitmap(bitmap);
    return false;
  }
  const auto* bits = static_cast<const uint8_t*>(bitmap->pvScan0);
  for (int y = 0; y < kBrushCell; ++y)
    for (int x = 0; x < kBrushCell; ++x)
      SetPixel(cell, x, y,
               bits + static_cast<ptrdiff_t>(y % square) * bitmap->lDelta +
                   static_cast<ptrdiff_t>(x % square) * 3);
  ReleaseWorkBitmap(bitmap);
  // The caller reverses bottom-up patterns; the engine already gave the rows top first.
  if (psoPattern->lDelta < 0) ReverseRows(cell, kColorRowBytes);
  return true;
}

BOOL WINAPI DrvRealizeBrush(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern, SURFOBJ*, XLATEOBJ* pxlo,
                            ULONG iHatch) {
  Pdev* pdev = CheckedSurfacePdev(psoTarget);
  if (!pdev) return FALSE;
  if (iHatch >= HS_DDI_MAX) {
    // A pattern without pixels to read is left to GDI.
    if (!psoPattern || !psoPattern->pvBits || !psoPattern->pvScan0 || psoPattern->sizlBitmap.cx <= 0 ||
        psoPattern->sizlBitmap.cy <= 0)
      return FALSE;
  }
  // GDI owns this memory and frees it with the brush, so no path here releases it.
  auto* brush = static_cast<RealizedBrush*>(BRUSHOBJ_pvAllocRbrush(pbo, sizeof(RealizedBrush)));
  if (!brush) return FALSE;
  if (iHatch < HS_DDI_MAX) {
    // The entries are the other way round from a 1-bit pattern: set hatch bits are drawn as they
    // stand, without inversion.
    Begin(brush, kBrushMonochrome, 1, Entry(pxlo, 1, 0x000000), Entry(pxlo, 0, 0xFFFFFF));
    // Each hatch pixel becomes 4 x 4, so one 8 x 8 hatch fills the cell: x = 13 reads column 3.
    for (int y = 0; y < kBrushCell; ++y)
      for (int x = 0; x < kBrushCell; ++x)
        if (HatchTable[iHatch][y / 4] & (0x80 >> (x / 4))) SetBit(brush->cell, x, y);
    return TRUE;
  }
  const bool eight = psoPattern->sizlBitmap.cx == 8 && psoPattern->sizlBitmap.cy == 8;
  uint32_t colors[2];
  // The order of the tests matters: the colour test reads 192 bytes from pvBits, which only the 8
  // x 8 24-bit check before it vouches for.
  const bool monochrome = psoPattern->iBitmapFormat == BMF_1BPP ||
                          (psoPattern->iBitmapFormat == BMF_24BPP && eight &&
                           IsTwoColorPattern(static_cast<const uint8_t*>(psoPattern->pvBits), colors));
  if (monochrome)
    RealizeMonochrome(psoPattern, pxlo, brush);
  else
    RealizeColor(pdev, psoPattern, pxlo, brush);
  return TRUE;
}
