// Packed-DIB pattern brushes: every well-formed layout (1 to 32 bits a pixel, either row
// order, the longer headers, a colour table of its own length) paints its pixels where they
// belong; a malformed one gives no brush.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "winsub/errors.h"
#include "winsub/gdi.h"

namespace dib_pattern_brush_test {

namespace {
// The pattern's pixels as colours 0xRRGGBB, top row first.
using Pixels = std::vector<unsigned>;

const RGBQUAD kBlack = {0, 0, 0, 0}, kWhite = {255, 255, 255, 0}, kRed = {0, 0, 255, 0},
              kGreen = {0, 255, 0, 0}, kBlue = {255, 0, 0, 0};

struct Dib {
  LONG width = 2, height = 2;  // a positive height is bottom-up
  WORD bits = 24;
  DWORD headerSize = sizeof(BITMAPINFOHEADER);
  WORD planes = 1;
  DWORD compression = BI_RGB;
  DWORD colorsUsed = 0;
  std::vector<RGBQUAD> table;
  std::vector<std::vector<BYTE>> rows;  // top row first, unpadded
};

// The packed DIB: header (zero-extended to its size), colour table, rows padded to 4 bytes in
// the header's order.
std::vector<BYTE> Pack(const Dib& d) {
  std::vector<BYTE> out(d.headerSize);
  BITMAPINFOHEADER h = {d.headerSize, d.width, d.height, d.planes, d.bits, d.compression, 0, 0, 0,
                        d.colorsUsed, 0};
  std::memcpy(out.data(), &h, sizeof h);
  for (const RGBQUAD& q : d.table) out.insert(out.end(), {q.rgbBlue, q.rgbGreen, q.rgbRed, 0});
  std::vector<std::vector<BYTE>> rows = d.rows;
  if (d.height > 0) rows.assign(d.rows.rbegin(), d.rows.rend());
  for (std::vector<BYTE> row : rows) {
    row.resize((row.size() + 3) / 4 * 4);
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

// The brush painted over a 2 x 2 24-bit DIB section from the origin.
Pixels Paint(HBRUSH brush) {
  BITMAPINFO info = {};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, -2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  HDC dc = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  HBITMAP target = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  SelectObject(dc, target);
  HGDIOBJ old = SelectObject(dc, brush);
  EXPECT_TRUE(PatBlt(dc, 0, 0, 2, 2, PATCOPY));
  Pixels out;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) {
      const BYTE* p = static_cast<const BYTE*>(bits) + y * 8 + x * 3;  // rows of 6 bytes padded to 8
      out.push_back(unsigned{p[2]} << 16 | unsigned{p[1]} << 8 | p[0]);
    }
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(target);
  return out;
}

Dib Rows(WORD bits, LONG height, std::vector<RGBQUAD> table, std::vector<std::vector<BYTE>> rows) {
  Dib d;
  d.bits = bits;
  d.height = height;
  d.table = std::move(table);
  d.rows = std::move(rows);
  return d;
}

TEST(DibPatternBrush, EveryWellFormedLayoutPaintsItsPixels) {
  const std::vector<RGBQUAD> kFive = {kBlack, kRed, kGreen, kBlue, kWhite};
  std::vector<RGBQUAD> sixteen(16, kBlack), all(256, kBlack);
  for (size_t i = 0; i < kFive.size(); ++i) sixteen[i] = all[i] = kFive[i];
  const Pixels kFour = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};  // red, green / blue, white
  struct Case {
    const char* name;
    Dib dib;
    Pixels expected;
  };
  std::vector<Case> cases = {
      {"1 bpp top-down", Rows(1, -2, {kBlack, kWhite}, {{0x40}, {0x80}}), {0, 0xFFFFFF, 0xFFFFFF, 0}},
      {"1 bpp bottom-up", Rows(1, 2, {kBlack, kWhite}, {{0x40}, {0x80}}), {0, 0xFFFFFF, 0xFFFFFF, 0}},
      {"4 bpp, 16 colours", Rows(4, 2, sixteen, {{0x12}, {0x34}}), kFour},
      {"8 bpp, 256 colours top-down", Rows(8, -2, all, {{1, 2}, {3, 4}}), kFour},
      {"16 bpp 5-5-5", Rows(16, 2, {}, {{0x00, 0x7C, 0xE0, 0x03}, {0x1F, 0x00, 0xFF, 0x7F}}), kFour},
      {"24 bpp", Rows(24, 2, {}, {{0, 0, 255, 0, 255, 0}, {255, 0, 0, 255, 255, 255}}), kFour},
      {"32 bpp top-down", Rows(32, -2, {}, {{0, 0, 255, 0, 0, 255, 0, 0}, {255, 0, 0, 0, 255, 255, 255, 0}}),
       kFour},
  };
  // A table of biClrUsed entries, shorter than the bits index but naming every pixel.
  Case shortTable = {"4 bpp, 5 colours used", Rows(4, 2, kFive, {{0x12}, {0x34}}), kFour};
  shortTable.dib.colorsUsed = 5;
  cases.push_back(shortTable);
  // The longer headers: the colour table follows the whole header.
  Case v5 = {"8 bpp, 124-byte header", Rows(8, 2, kFive, {{1, 2}, {3, 4}}), kFour};
  v5.dib.headerSize = 124;
  v5.dib.colorsUsed = 5;
  cases.push_back(v5);
  Case v4 = {"24 bpp, 108-byte header",
             Rows(24, -2, {}, {{0, 0, 255, 0, 255, 0}, {255, 0, 0, 255, 255, 255}}), kFour};
  v4.dib.headerSize = 108;
  cases.push_back(v4);
  // Past 8 bits a table of biClrUsed entries may precede the bits; no pixel uses it.
  Case unused = {"24 bpp with 2 table entries",
                 Rows(24, 2, {kWhite, kWhite}, {{0, 0, 255, 0, 255, 0}, {255, 0, 0, 255, 255, 255}}), kFour};
  unused.dib.colorsUsed = 2;
  cases.push_back(unused);

  for (const Case& c : cases) {
    std::vector<BYTE> packed = Pack(c.dib);
    HBRUSH brush = CreateDIBPatternBrushPt(packed.data(), DIB_RGB_COLORS);
    ASSERT_NE(brush, nullptr) << c.name;
    EXPECT_EQ(Paint(brush), c.expected) << c.name;
    EXPECT_TRUE(DeleteObject(brush)) << c.name;
  }
}

TEST(DibPatternBrush, MalformedDibsGiveNoBrush) {
  auto with = [](auto change) {
    Dib d = Rows(4, 2, {kBlack, kWhite}, {{0x01}, {0x10}});
    d.colorsUsed = 2;
    change(d);
    return d;
  };
  struct Case {
    const char* name;
    Dib dib;
    UINT usage;
  };
  const Case kCases[] = {
      {"a pixel past a short colour table", with([](Dib& d) {
         d.rows = {{0x05}, {0x10}};
       }),
       DIB_RGB_COLORS},
      {"more colours than the bits index", with([](Dib& d) { d.colorsUsed = 17; }), DIB_RGB_COLORS},
      {"24 bpp with a table past 256", with([](Dib& d) { d.bits = 24, d.colorsUsed = 257; }), DIB_RGB_COLORS},
      {"zero width", with([](Dib& d) { d.width = 0; }), DIB_RGB_COLORS},
      {"negative width", with([](Dib& d) { d.width = -2; }), DIB_RGB_COLORS},
      {"zero height", with([](Dib& d) { d.height = 0; }), DIB_RGB_COLORS},
      {"the most negative height", with([](Dib& d) { d.height = INT_MIN; }), DIB_RGB_COLORS},
      {"rows past 4 GiB", with([](Dib& d) { d.width = 0x7FFFFFFF, d.bits = 32, d.colorsUsed = 0; }),
       DIB_RGB_COLORS},
      {"2 bits a pixel", with([](Dib& d) { d.bits = 2; }), DIB_RGB_COLORS},
      {"two planes", with([](Dib& d) { d.planes = 2; }), DIB_RGB_COLORS},
      {"run-length compressed", with([](Dib& d) { d.compression = 2; }), DIB_RGB_COLORS},
      {"a header of 64 bytes", with([](Dib& d) { d.headerSize = 64; }), DIB_RGB_COLORS},
      {"palette indices", with([](Dib&) {}), DIB_PAL_COLORS},
  };
  for (const Case& c : kCases) {
    std::vector<BYTE> packed = Pack(c.dib);
    SetLastError(0);
    EXPECT_EQ(CreateDIBPatternBrushPt(packed.data(), c.usage), nullptr) << c.name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << c.name;
  }
  EXPECT_EQ(CreateDIBPatternBrushPt(nullptr, DIB_RGB_COLORS), nullptr);
}
}  // namespace

}  // namespace dib_pattern_brush_test
