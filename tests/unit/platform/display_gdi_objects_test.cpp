// The display's objects: device bitmaps (their forms, their bits, the sizes refused), the
// format CreateCompatibleBitmap takes from a DC, what GetObjectW reports of bitmaps and fonts,
// the stock objects, and the screen DC's facts.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "machine_fixture.h"
#include "winsub/errors.h"
#include "winsub/gdi.h"
#include "winsub/host/gdi_host.h"

namespace {
// Creates bitmaps, fonts, brushes and DCs and reads them back through GetObjectW, GetPixel and
// GetDeviceCaps. BitmapOf is the common reader for bitmaps, so the tests compare plain BITMAP
// fields. Two tests also compare the count of live GDI objects before and after, which catches an
// object left behind by a refused creation or a stock object that is wrongly counted. Selected
// objects are put back before anything is deleted.
class DisplayGdiObjects : public MachineTest {};

// A failed read is only recorded, since a function returning a value cannot use ASSERT; the caller
// then gets an all-zero BITMAP.
BITMAP BitmapOf(HGDIOBJ bitmap) {
  BITMAP bm = {};
  EXPECT_EQ(GetObjectW(bitmap, sizeof bm, &bm), static_cast<INT>(sizeof bm));
  return bm;
}

TEST_F(DisplayGdiObjects, DeviceBitmapsAndTheSizesRefused) {
  // Taken before the first creation, so the check at the end also covers the refused sizes: they
  // must leave no object behind.
  const long long live = winsub::gdi::LiveGdiObjects();
  // Refused rows leave the bm fields at 0, as the loop never reads them. Row bytes are rounded up
  // to 2: 3 monochrome pixels take 2 bytes, 17 take 4. Of the sizes refused for memory, 16384 x
  // 16384 at 4 bytes a pixel comes to 2^30 bytes, while the largest has a byte count beyond a
  // signed 64-bit integer.
  struct Case {
    INT width, height;
    UINT planes, bits;
    DWORD error;  // 0: made
    LONG bmWidth = 0, bmHeight = 0, bmWidthBytes = 0;
    WORD bmBitsPixel = 0;
  } cases[] = {
      {3, 2, 1, 1, 0, 3, 2, 2, 1},
      {17, 1, 1, 1, 0, 17, 1, 4, 1},  // rows padded to 16 bits
      {3, 2, 1, 32, 0, 3, 2, 12, 32},
      {0, 5, 1, 32, 0, 1, 1, 2, 1},  // no width: 1 x 1 monochrome
      {-1, 5, 1, 32, ERROR_INVALID_PARAMETER},
      {4, 4, 1, 8, ERROR_INVALID_PARAMETER},
      {4, 4, 2, 1, ERROR_INVALID_PARAMETER},
      {0x7FFFFFFF, 0x7FFFFFFF, 1, 32, ERROR_NOT_ENOUGH_MEMORY},
      {100000, 100000, 1, 1, ERROR_NOT_ENOUGH_MEMORY},
      {16384, 16384, 1, 32, ERROR_NOT_ENOUGH_MEMORY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " x " << c.bits);
    // A marker value, so that the error read below must have been set by this call.
    SetLastError(0xDEADBEEF);
    HBITMAP bitmap = CreateBitmap(c.width, c.height, c.planes, c.bits, nullptr);
    if (c.error) {
      EXPECT_EQ(bitmap, nullptr);
      EXPECT_EQ(GetLastError(), c.error);
      continue;
    }
    ASSERT_NE(bitmap, nullptr);
    const BITMAP bm = BitmapOf(bitmap);
    EXPECT_EQ(bm.bmWidth, c.bmWidth);
    EXPECT_EQ(bm.bmHeight, c.bmHeight);
    EXPECT_EQ(bm.bmWidthBytes, c.bmWidthBytes);
    EXPECT_EQ(bm.bmBitsPixel, c.bmBitsPixel);
    EXPECT_EQ(bm.bmPlanes, 1);
    // A device bitmap does not show its bits; a DIB section, tested further down, does.
    EXPECT_EQ(bm.bmBits, nullptr);
    EXPECT_TRUE(DeleteObject(bitmap));
  }
  HDC screen = GetDC(nullptr);
  SetLastError(0xDEADBEEF);
  // The same refusal by the other route: 70000 x 70000 at 4 bytes is 19.6 billion bytes, more than
  // 32 bits can count.
  EXPECT_EQ(CreateCompatibleBitmap(screen, 70000, 70000), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(winsub::gdi::LiveGdiObjects(), live);
}

TEST_F(DisplayGdiObjects, MonochromeBitsAreRowsOfSixteenBitsWithSetBitsWhite) {
  // Each row takes two bytes, the second being padding here. The highest bit is the leftmost
  // pixel, so 0xA0 reads 1, 0, 1 and 0x40 reads 0, 1, 0.
  const BYTE bits[] = {0xA0, 0x00, 0x40, 0x00};  // 101 / 010
  HBITMAP bitmap = CreateBitmap(3, 2, 1, 1, bits);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const COLORREF w = RGB(255, 255, 255), b = RGB(0, 0, 0);
  const COLORREF expected[2][3] = {{w, b, w}, {b, w, b}};
  for (INT y = 0; y < 2; ++y)
    for (INT x = 0; x < 3; ++x) EXPECT_EQ(GetPixel(dc, x, y), expected[y][x]) << x << ", " << y;
  // Column 3 is the first one past the right edge.
  EXPECT_EQ(GetPixel(dc, 3, 0), CLR_INVALID);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

TEST_F(DisplayGdiObjects, CompatibleBitmapsTakeTheDcsFormat) {
  HDC screen = CreateDCW(u"display", nullptr, nullptr, nullptr);
  ASSERT_NE(screen, nullptr);
  // Nothing is ever selected into this DC, so it keeps the bitmap it was created with.
  HDC fresh = CreateCompatibleDC(screen);
  HDC colour = CreateCompatibleDC(screen);
  HBITMAP colourBitmap = CreateCompatibleBitmap(screen, 4, 4);
  HGDIOBJ oldColour = SelectObject(colour, colourBitmap);
  HDC mono = CreateCompatibleDC(screen);
  HBITMAP monoBitmap = CreateBitmap(4, 4, 1, 1, nullptr);
  HGDIOBJ oldMono = SelectObject(mono, monoBitmap);
  // The last row shows that a zero width outranks the DC's format: the screen is 32-bit, yet the
  // result is 1 x 1 monochrome.
  struct Case {
    const char* name;
    HDC dc;
    INT cx, cy;
    LONG width;
    WORD bits;
  } cases[] = {
      {"the screen", screen, 5, 3, 5, 32},
      {"a new memory DC, holding its first 1 x 1 monochrome bitmap", fresh, 5, 3, 5, 1},
      {"a memory DC holding a colour bitmap", colour, 5, 3, 5, 32},
      {"a memory DC holding a monochrome bitmap", mono, 5, 3, 5, 1},
      {"no size", screen, 0, 3, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HBITMAP bitmap = CreateCompatibleBitmap(c.dc, c.cx, c.cy);
    ASSERT_NE(bitmap, nullptr);
    const BITMAP bm = BitmapOf(bitmap);
    EXPECT_EQ(bm.bmWidth, c.width);
    EXPECT_EQ(bm.bmBitsPixel, c.bits);
    DeleteObject(bitmap);
  }
  // The first bitmap of a memory DC comes back when another is selected.
  const BITMAP first = BitmapOf(oldMono);
  EXPECT_EQ(first.bmWidth, 1);
  EXPECT_EQ(first.bmBitsPixel, 1);
  // The bitmaps leave their DCs first, as the deletions below are expected to succeed.
  SelectObject(colour, oldColour);
  SelectObject(mono, oldMono);
  for (HGDIOBJ h : {static_cast<HGDIOBJ>(colourBitmap), static_cast<HGDIOBJ>(monoBitmap)})
    EXPECT_TRUE(DeleteObject(h));
  for (HDC dc : {fresh, colour, mono, screen}) EXPECT_TRUE(DeleteDC(dc));
  const struct {
    INT index, value;
  } caps[] = {{HORZRES, 1024},
              {VERTRES, 768},
              {BITSPIXEL, 32},
              {PLANES, 1},
              {LOGPIXELSX, 96},
              {LOGPIXELSY, 96},
              {TECHNOLOGY, DT_RASDISPLAY}};
  // The DC from CreateDCW was ended with DeleteDC; this one comes from GetDC and goes back with
  // ReleaseDC.
  HDC again = GetDC(nullptr);
  for (const auto& cap : caps) EXPECT_EQ(GetDeviceCaps(again, cap.index), cap.value) << cap.index;
  ReleaseDC(nullptr, again);
}

TEST_F(DisplayGdiObjects, GetObjectOfBitmapsAndFonts) {
  BITMAPINFO info = {};
  // The negative height makes the rows run top-down, and GetObjectW must still report 2. Three
  // pixels of 24 bits fill 9 bytes, which the padding raises to 12.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 3, -2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(section, nullptr);
  const BITMAP bm = BitmapOf(section);
  EXPECT_EQ(bm.bmWidthBytes, 12);  // a DIB's rows are padded to 32 bits
  EXPECT_EQ(bm.bmBitsPixel, 24);
  EXPECT_EQ(bm.bmHeight, 2);
  EXPECT_EQ(bm.bmBits, bits);
  BITMAP small = {};
  // One byte too few gives 0 and no partial copy, unlike a font below. A null buffer asks for the
  // size needed.
  EXPECT_EQ(GetObjectW(section, sizeof small - 1, &small), 0);
  EXPECT_EQ(GetObjectW(section, 0, nullptr), static_cast<INT>(sizeof(BITMAP)));

  LOGFONTW lf = {};
  lf.lfHeight = -13;
  lf.lfWeight = 700;
  lf.lfEscapement = 900;
  std::char_traits<char16_t>::copy(lf.lfFaceName, u"MS Sans Serif", 14);
  HFONT font = CreateFontIndirectW(&lf);
  // Five LONGs and eight bytes make 28, and 32 UTF-16 units of face name add 64: 92 in all.
  EXPECT_EQ(GetObjectW(font, 0, nullptr), 92);
  LOGFONTW back;
  // The fill differs from the zeroed tail of lf, so the comparison fails if any byte of the
  // structure is left unwritten, including those after the face name.
  std::memset(&back, 0xCC, sizeof back);
  EXPECT_EQ(GetObjectW(font, sizeof back, &back), 92);
  EXPECT_EQ(std::memcmp(&back, &lf, sizeof lf), 0);
  // A shorter buffer takes the first bytes.
  std::memset(&back, 0xCC, sizeof back);
  // 28 bytes end exactly where lfFaceName begins, so its first unit must still hold the fill.
  EXPECT_EQ(GetObjectW(font, 28, &back), 28);
  EXPECT_EQ(back.lfHeight, -13);
  EXPECT_EQ(back.lfWeight, 700);
  EXPECT_EQ(back.lfFaceName[0], 0xCCCC);

  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  EXPECT_EQ(GetObjectW(pen, 64, &back), 0);
  EXPECT_EQ(GetObjectW(nullptr, 64, &back), 0);
  for (HGDIOBJ h : {section, font, pen}) DeleteObject(h);
}

TEST_F(DisplayGdiObjects, StockObjectsAreSharedAndNeverDeleted) {
  HDC dc = CreateCompatibleDC(nullptr);
  // The greys need a colour bitmap; the one a new memory DC starts with is monochrome.
  HBITMAP bitmap = CreateBitmap(1, 1, 1, 32, nullptr);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  const RECT dot = {0, 0, 1, 1};
  struct Brush {
    INT index;
    COLORREF color;
  } brushes[] = {{WHITE_BRUSH, RGB(255, 255, 255)},
                 {LTGRAY_BRUSH, RGB(0xC0, 0xC0, 0xC0)},
                 {GRAY_BRUSH, RGB(0x80, 0x80, 0x80)},
                 {DKGRAY_BRUSH, RGB(0x40, 0x40, 0x40)},
                 {BLACK_BRUSH, RGB(0, 0, 0)},
                 {NULL_BRUSH, RGB(0, 0, 0)}};  // paints nothing over the black before it
  for (const Brush& b : brushes) {
    EXPECT_TRUE(FillRect(dc, &dot, static_cast<HBRUSH>(GetStockObject(b.index))));
    EXPECT_EQ(GetPixel(dc, 0, 0), b.color) << b.index;
  }
  // A negative height is that of the characters, a positive one that of the whole cell, so the
  // sign is part of what is compared.
  struct Font {
    INT index;
    const char16_t* face;
    LONG height;
  } fonts[] = {{DEFAULT_GUI_FONT, u"MS Shell Dlg", -11},
               {SYSTEM_FONT, u"MS Sans Serif", 16},
               {ANSI_VAR_FONT, u"MS Sans Serif", 12},
               {ANSI_FIXED_FONT, u"Courier New", 12}};
  for (const Font& f : fonts) {
    HGDIOBJ font = GetStockObject(f.index);
    LOGFONTW lf = {};
    ASSERT_EQ(GetObjectW(font, sizeof lf, &lf), 92);
    EXPECT_EQ(std::u16string(lf.lfFaceName), f.face);
    EXPECT_EQ(lf.lfHeight, f.height);
    // Each face draws: the machine's font list maps it.
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW tm = {};
    EXPECT_TRUE(GetTextMetricsW(dc, &tm)) << f.index;
    SelectObject(dc, old);
  }
  // Counted after the DC and bitmap exist, so only the stock object calls below could change it.
  const long long live = winsub::gdi::LiveGdiObjects();
  HGDIOBJ white = GetStockObject(WHITE_BRUSH);
  EXPECT_EQ(GetStockObject(WHITE_BRUSH), white);
  // Deleting a stock object reports success but does nothing: the same handle must still paint
  // white afterwards.
  EXPECT_TRUE(DeleteObject(white));
  EXPECT_TRUE(FillRect(dc, &dot, static_cast<HBRUSH>(white)));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
  // No stock object has this index.
  EXPECT_EQ(GetStockObject(9), nullptr);
  EXPECT_EQ(winsub::gdi::LiveGdiObjects(), live);
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
}
}  // namespace
