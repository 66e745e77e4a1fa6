// Blits between memory DCs holding monochrome and 32-bit device bitmaps: each raster
// operation as Windows applies it, a monochrome source drawn in the destination DC's text and
// background colours, a colour source turned monochrome by the source DC's background colour.
#include <gtest/gtest.h>

#include <vector>

#include "winsub/gdi.h"
#include "winsub/host/gdi_host.h"

namespace display_gdi_blit_test {

namespace {
enum Depth { kNone, kMono, kColour };

// Two pixels each. Monochrome source: black then white; colour source: red then green, with
// green as its DC's background colour.
constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0);
constexpr COLORREF kDest0 = RGB(0x12, 0x34, 0x56), kDest1 = RGB(0xF0, 0x0F, 0xF0);
constexpr COLORREF kText = RGB(0, 0, 255), kBackground = RGB(255, 255, 0), kGrey = RGB(0x80, 0x80, 0x80);
constexpr COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255);

// A memory DC holding a two-pixel device bitmap of the depth, painted with the two colours.
struct Surface {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  Surface(Depth depth, COLORREF first, COLORREF second) {
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateBitmap(2, 1, 1, depth == kMono ? 1 : 32, nullptr);
    old = SelectObject(dc, bitmap);
    Paint(0, first);
    Paint(1, second);
  }
  ~Surface() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  void Paint(int x, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    RECT r = {x, 0, x + 1, 1};
    FillRect(dc, &r, brush);
    DeleteObject(brush);
  }
  std::vector<COLORREF> Pixels() const { return {GetPixel(dc, 0, 0), GetPixel(dc, 1, 0)}; }
};

struct Case {
  const char* name;
  Depth source, dest;
  DWORD rop;
  int brush;  // stock brush, -1 for grey
  std::vector<COLORREF> expected;
};

TEST(DisplayGdiBlit, RasterOperationsBetweenMonochromeAndColourBitmaps) {
  const long long liveBefore = winsub::gdi::LiveGdiObjects();
  const Case cases[] = {
      // The monochrome source in the destination's text colour (0) and background colour (1).
      {"mono onto colour, SRCCOPY", kMono, kColour, SRCCOPY, -1, {kText, kBackground}},
      {"mono onto colour, SRCAND", kMono, kColour, SRCAND, -1, {RGB(0, 0, 0x56), RGB(0xF0, 0x0F, 0)}},
      {"mono onto colour, SRCPAINT",
       kMono,
       kColour,
       SRCPAINT,
       -1,
       {RGB(0x12, 0x34, 0xFF), RGB(0xFF, 0xFF, 0xF0)}},
      {"mono onto colour, MERGEPAINT",
       kMono,
       kColour,
       MERGEPAINT,
       -1,
       {RGB(0xFF, 0xFF, 0x56), RGB(0xF0, 0x0F, 0xFF)}},
      {"mono onto mono, SRCCOPY", kMono, kMono, SRCCOPY, -1, {kBlack, kWhite}},
      {"colour onto colour, SRCCOPY", kColour, kColour, SRCCOPY, -1, {kRed, kGreen}},
      {"colour onto colour, SRCAND", kColour, kColour, SRCAND, -1, {RGB(0x12, 0, 0), RGB(0, 0x0F, 0)}},
      // The source's background colour (green) is white, every other colour black.
      {"colour onto mono, SRCCOPY", kColour, kMono, SRCCOPY, -1, {kBlack, kWhite}},
      {"colour onto mono, SRCAND", kColour, kMono, SRCAND, -1, {kBlack, kBlack}},
      {"colour onto mono, SRCPAINT", kColour, kMono, SRCPAINT, -1, {kWhite, kWhite}},
      {"colour onto mono, MERGEPAINT", kColour, kMono, MERGEPAINT, -1, {kWhite, kBlack}},
      // No source: the destination and the selected brush.
      {"DSTINVERT, colour", kNone, kColour, DSTINVERT, -1, {RGB(0xED, 0xCB, 0xA9), RGB(0x0F, 0xF0, 0x0F)}},
      {"DSTINVERT, mono", kNone, kMono, DSTINVERT, -1, {kBlack, kWhite}},
      {"PATCOPY, colour", kNone, kColour, PATCOPY, -1, {kGrey, kGrey}},
      {"PATCOPY, mono", kNone, kMono, PATCOPY, BLACK_BRUSH, {kBlack, kBlack}},
      {"destination or pattern, colour",
       kNone,
       kColour,
       0x00FA0089,
       -1,
       {RGB(0x92, 0xB4, 0xD6), RGB(0xF0, 0x8F, 0xF0)}},
      {"destination or pattern, mono", kNone, kMono, 0x00FA0089, BLACK_BRUSH, {kWhite, kBlack}},
      {"destination and pattern, colour", kNone, kColour, 0x00A000C9, -1, {kBlack, RGB(0x80, 0, 0x80)}},
      {"destination and pattern, mono", kNone, kMono, 0x00A000C9, WHITE_BRUSH, {kWhite, kBlack}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A monochrome destination starts white then black.
    Surface dest(c.dest, c.dest == kMono ? kWhite : kDest0, c.dest == kMono ? kBlack : kDest1);
    Surface source(c.source == kMono ? kMono : kColour, c.source == kMono ? kBlack : kRed,
                   c.source == kMono ? kWhite : kGreen);
    SetTextColor(dest.dc, kText);
    SetBkColor(dest.dc, kBackground);
    SetBkColor(source.dc, kGreen);
    HBRUSH grey = CreateSolidBrush(kGrey);
    HGDIOBJ oldBrush = SelectObject(dest.dc, c.brush < 0 ? grey : GetStockObject(c.brush));
    if (c.source == kNone)
      EXPECT_TRUE(PatBlt(dest.dc, 0, 0, 2, 1, c.rop));
    else
      EXPECT_TRUE(BitBlt(dest.dc, 0, 0, 2, 1, source.dc, 0, 0, c.rop));
    EXPECT_EQ(dest.Pixels(), c.expected);
    SelectObject(dest.dc, oldBrush);
    DeleteObject(grey);
  }
  EXPECT_EQ(winsub::gdi::LiveGdiObjects(), liveBefore);
}

// The monochrome rule follows the colours of the DC at the time of the blit.
TEST(DisplayGdiBlit, AMonochromeSourceTakesTheDestinationsColoursOfTheMoment) {
  Surface mono(kMono, kBlack, kWhite);
  Surface dest(kColour, kBlack, kBlack);
  const COLORREF pairs[][2] = {{kRed, kGreen}, {kWhite, kBlack}};
  for (const auto& pair : pairs) {
    SetTextColor(dest.dc, pair[0]);
    SetBkColor(dest.dc, pair[1]);
    ASSERT_TRUE(BitBlt(dest.dc, 0, 0, 2, 1, mono.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(dest.Pixels(), (std::vector<COLORREF>{pair[0], pair[1]}));
  }
}
}  // namespace

}  // namespace display_gdi_blit_test
