// winsub's pictures of resource modules: RT_BITMAP data plain and run-length encoded, DIBs
// made device bitmaps, the nearest colour of a palette display, icons of winsub's own form and
// arcs.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "machine_fixture.h"
#include "winsub/gdi.h"
#include "winsub/machine.h"
#include "winsub/modules.h"
#include "winsub/resource_builder.h"
#include "winsub/user.h"

namespace {
// A COLORREF keeps red in its lowest byte, the reverse of a DIB's colour table, where red is
// 0xFF0000. Mixing the two swaps red and blue.
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kBlue = 0xFF0000;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kGreen = 0x00FF00;

// Appends the value's bytes as they lie in memory. Callers name T outright, since a bare literal
// would be written as an int, four bytes even where the header field is a two-byte WORD.
template <typename T>
void Put(std::string& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof(value));
}

// A packed DIB: header, colours (0x00RRGGBB as a file keeps them), then the given rows.
std::string PackedDib(WORD bits, LONG width, LONG height, DWORD compression,
                      const std::vector<DWORD>& colours, const std::string& rows, DWORD sizeImage = 0) {
  std::string out;
  Put<DWORD>(out, 40);
  Put<LONG>(out, width);
  Put<LONG>(out, height);
  Put<WORD>(out, 1);
  Put<WORD>(out, bits);
  Put<DWORD>(out, compression);
  // Zero means the caller gives no size, and the length of the rows is used.
  Put<DWORD>(out, sizeImage ? sizeImage : static_cast<DWORD>(rows.size()));
  Put<LONG>(out, 0);
  Put<LONG>(out, 0);
  Put<DWORD>(out, static_cast<DWORD>(colours.size()));
  Put<DWORD>(out, 0);
  // Each colour takes four bytes, so the rows begin at 40 + 4 * count: at 48 for two colours.
  for (DWORD c : colours) Put<DWORD>(out, c);
  return out + rows;
}

// Gives each test a white 32 x 32 picture to draw on and, when asked, one loaded module. Both are
// released in TearDown.
class ResourcePicturesTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    // Made from the screen's DC, because a new memory DC holds a monochrome bitmap and a bitmap
    // compatible with it would have no colours.
    bitmap_ = CreateCompatibleBitmap(screen, 32, 32);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(dc_, bitmap_);
    // The white ground lets a test tell a pixel left alone from a drawn one.
    PatBlt(dc_, 0, 0, 32, 32, WHITENESS);
  }
  void TearDown() override {
    // GDI does not delete a bitmap that is still selected, so the old one goes back first.
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
    if (module_) FreeLibrary(module_);
    MachineTest::TearDown();
  }
  // Builds a module from (type, (id, data)) items, writes it to disk and loads it. The fixture
  // keeps a single handle, so call this once per test: a second call would lose the first handle
  // before it is freed.
  HMODULE Module(const std::vector<std::pair<uint32_t, std::pair<uint32_t, std::string>>>& items) {
    winsub::host::ResourceModuleBuilder builder;
    for (const auto& [type, named] : items)
      winsub::host::AddResource(builder, {type, {}}, {named.first, {}}, named.second);
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before it is loaded.
    std::ofstream(HostPath(u"C:\\Windows\\PICS.DLL"), std::ios::binary)
        << winsub::host::BuildResourceModule(builder);
    module_ = LoadLibraryW(u"C:\\Windows\\PICS.DLL");
    return module_;
  }
  // Selects the bitmap into a DC of its own to read one pixel, counting y from the top. The bitmap
  // must not be selected elsewhere at the time.
  COLORREF PixelOf(HBITMAP bitmap, int x, int y) {
    HDC probe = CreateCompatibleDC(dc_);
    HGDIOBJ old = SelectObject(probe, bitmap);
    COLORREF c = GetPixel(probe, x, y);
    SelectObject(probe, old);
    DeleteDC(probe);
    return c;
  }
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  HMODULE module_ = nullptr;
};

TEST_F(ResourcePicturesTest, BitmapsOfPlainAndRunLengthRows) {
  // 4 x 2 at 8 bits: the bottom row red, red, blue, blue; the top row white.
  std::string plain = std::string("\x01\x01\x02\x02", 4) + std::string("\x00\x00\x00\x00", 4);
  // The same picture as runs: 2 x 1, 2 x 2, end of line, 4 x 0, end of picture.
  std::string rle8 = std::string("\x02\x01\x02\x02\x00\x00\x04\x00\x00\x01", 10);
  // 4 bits: runs of alternating nibbles.
  std::string rle4 = std::string("\x02\x11\x02\x22\x00\x00\x04\x00\x00\x01", 10);
  // Index 0 is white, 1 red and 2 blue.
  const std::vector<DWORD> colours = {0xFFFFFF, 0xFF0000, 0x0000FF};
  HMODULE module = Module({{2, {1, PackedDib(8, 4, 2, BI_RGB, colours, plain)}},
                           {2, {2, PackedDib(8, 4, 2, BI_RLE8, colours, rle8)}},
                           {2, {3, PackedDib(4, 4, 2, BI_RLE4, colours, rle4)}},
                           // Rows the data does not hold: refused.
                           {2, {4, PackedDib(8, 4, 2, BI_RGB, colours, plain.substr(0, 5))}}});
  ASSERT_NE(module, nullptr);
  // The three encodings must show the same picture. Rows are stored from the bottom up, so the
  // first stored row is y = 1 and the white one, stored last, is y = 0.
  for (int id : {1, 2, 3}) {
    HBITMAP bitmap = LoadBitmapW(module, MAKEINTRESOURCEW(id));
    ASSERT_NE(bitmap, nullptr) << id;
    EXPECT_EQ(PixelOf(bitmap, 0, 0), kWhite) << id;
    EXPECT_EQ(PixelOf(bitmap, 1, 1), kRed) << id;
    EXPECT_EQ(PixelOf(bitmap, 3, 1), kBlue) << id;
    DeleteObject(bitmap);
  }
  // Picture 4 holds 5 of the 8 bytes its two rows need; number 5 is not in the module at all.
  EXPECT_EQ(LoadBitmapW(module, MAKEINTRESOURCEW(4)), nullptr);
  EXPECT_EQ(LoadBitmapW(module, MAKEINTRESOURCEW(5)), nullptr);
}

TEST_F(ResourcePicturesTest, ADibBecomesADeviceBitmapWithItsPicture) {
  // One row of two pixels, indices 0 and 1, padded with two zero bytes because a DIB row fills a
  // multiple of four.
  std::string packed = PackedDib(8, 2, 1, BI_RGB, {0x00FF00, 0xFF0000}, std::string("\x00\x01\x00\x00", 4));
  const auto* info = reinterpret_cast<const BITMAPINFO*>(packed.data());
  // The rows start at byte 48: a header of 40 bytes and two colours of four.
  HBITMAP bitmap = CreateDIBitmap(dc_, &info->bmiHeader, CBM_INIT, packed.data() + 48, info, DIB_RGB_COLORS);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(PixelOf(bitmap, 0, 0), kGreen);
  EXPECT_EQ(PixelOf(bitmap, 1, 0), kRed);
  DeleteObject(bitmap);
}

TEST_F(ResourcePicturesTest, TheNearestColourOfAPaletteDisplay) {
  // Without a palette the colour comes back unchanged. With one, 0x33 in green and red moves to
  // 0x24, while components at 0xFF stay as they are.
  EXPECT_EQ(GetNearestColor(dc_, 0x00FF3333), 0x00FF3333u);
  ASSERT_TRUE(winsub::machine::SetSetting("ui.palette_device", "1"));
  EXPECT_EQ(GetNearestColor(dc_, 0x00FF3333), 0x00FF2424u);
  EXPECT_EQ(GetNearestColor(dc_, 0x00FFFFFF), 0x00FFFFFFu);
  // Puts the display back so that palette mode ends with this test.
  ASSERT_TRUE(winsub::machine::SetSetting("ui.palette_device", "0"));
}

TEST_F(ResourcePicturesTest, PalettesGoInAndComeBack) {
  // LOGPALETTE declares room for a single entry, so the second is laid directly behind it to form
  // the run of two that the header counts.
  struct {
    LOGPALETTE head;
    PALETTEENTRY more[1];
  } two{{0x300, 2, {{255, 0, 0, 0}}}, {{0, 0, 255, 0}}};
  HPALETTE palette = CreatePalette(&two.head);
  ASSERT_NE(palette, nullptr);
  // The palette that was selected before is kept: it must go back before the new one can be
  // deleted.
  HPALETTE first = SelectPalette(dc_, palette, FALSE);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(RealizePalette(dc_), 2u);
  EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(palette)));  // still selected
  EXPECT_EQ(SelectPalette(dc_, first, FALSE), palette);
  EXPECT_TRUE(DeleteObject(reinterpret_cast<HGDIOBJ>(palette)));
}

TEST_F(ResourcePicturesTest, AnIconLeavesItsClearPixelsAlone) {
  // The length is given because the tag ends in a zero byte that would otherwise be lost. After it
  // come width, height, one colour per pixel and one mask byte per pixel.
  std::string icon("WSICON1\0", 8);
  Put<DWORD>(icon, 2);
  Put<DWORD>(icon, 1);
  Put<DWORD>(icon, 0x00FF0000);  // red as 0x00RRGGBB
  Put<DWORD>(icon, 0x000000FF);
  // The 1 marks the second pixel as clear, so its blue must not reach the picture.
  icon += std::string("\x00\x01", 2);
  // Icon 8 is shorter than the tag itself and has to be refused.
  HMODULE module = Module({{3, {7, icon}}, {3, {8, "WSICON1"}}});
  HICON loaded = LoadIconW(module, MAKEINTRESOURCEW(7));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(LoadIconW(module, MAKEINTRESOURCEW(8)), nullptr);
  // The icon's left pixel lands on (3, 4) and its clear one on (4, 4).
  EXPECT_TRUE(DrawIcon(dc_, 3, 4, loaded));
  EXPECT_EQ(GetPixel(dc_, 3, 4), kRed);
  EXPECT_EQ(GetPixel(dc_, 4, 4), kWhite);
  EXPECT_TRUE(DestroyIcon(loaded));
  EXPECT_FALSE(DrawIcon(dc_, 3, 4, loaded));
}

TEST_F(ResourcePicturesTest, AnArcRunsCounterClockwiseFromStartToEnd) {
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  HGDIOBJ old = SelectObject(dc_, pen);
  // The upper half of a circle of radius 10 round (15, 15): from the right to the left.
  ASSERT_TRUE(Arc(dc_, 5, 5, 25, 25, 25, 15, 5, 15));
  // The pen is deselected first, since a selected one can't be deleted.
  SelectObject(dc_, old);
  DeleteObject(pen);
  // Counter-clockwise from (25, 15) to (5, 15) passes the top, and clockwise would pass the
  // bottom, so the two pixels together settle the direction.
  EXPECT_EQ(GetPixel(dc_, 15, 5), 0u);       // top
  EXPECT_EQ(GetPixel(dc_, 15, 25), kWhite);  // bottom: not drawn
}
}  // namespace
