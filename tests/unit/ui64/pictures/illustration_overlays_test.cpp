// The watermark and copy-guard overlays drawn into a picture cache of their own: what they
// leave on the sheet (pixels) and where they wrote their texts (the drawing log).
#include "ui64/pictures/illustration_overlays.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "mini_page.h"
#include "picture_support.h"
#include "settings/item_store.h"
#include "test_machine.h"
#include "ui64/pictures/picture_state.h"
#include "ui64/session/interface_session.h"
#include "winsub/host/gdi_host.h"

namespace {
constexpr LONG kCacheWidth = 100, kCacheHeight = 100;
constexpr COLORREF kSheet = 0x00A0B0C0;
constexpr RECT kArea{0, 0, kCacheWidth, kCacheHeight};
constexpr int64_t kPortraitWidth = 50, kPortraitHeight = 69;

class OverlayTest : public MiniPageTest {
 protected:
  void SetUp() override {
    MiniPageTest::SetUp();
    ASSERT_NE(Open(""), nullptr);
    pictures_ = GetPictureState(context_);
    HDC screen = GetDC(nullptr);
    cache_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, kCacheWidth, kCacheHeight);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(cache_, bitmap_);
    HBRUSH sheet = CreateSolidBrush(kSheet);
    RECT all = kArea;
    FillRect(cache_, &all, sheet);
    DeleteObject(sheet);
    pictures_->pictureCacheDc = cache_;
    // An A4 sheet at 600 dpi: the short side is 8 whole inches.
    Set(kSetting_rdmDstPaperWidthDot, 4960);
    Set(kSetting_rdmDstPaperLengthDot, 7016);
    Set(kSetting_rdmDstResolutionW, 600);
    block_.head.tag = kWatermarkPreviewBlockTag;
    const WORD refs[14] = {kSetting_wdmWmChar,      kSetting_wdmWmFontName,  kSetting_wdmWmFontStyle,
                           kSetting_wdmWmEffect,    kSetting_wdmWmColor,     kSetting_wdmWmDensity,
                           kSetting_wdmWmAngle,     kSetting_wdmWmFontPoint, kSetting_wdmWmImage,
                           kSetting_wdmWmFontScale, kSetting_wdmWmPosi,      kSetting_wdmWmPosiTile,
                           kSetting_wdmWmOpaque,    kSetting_wdmWmPage};
    std::copy(std::begin(refs), std::end(refs), block_.refs);
    control_.controlId = 2039;
    control_.extraBlock = &block_.head;
    control_.window = Control(kMiniMedia)->window;
    SetCode(kSetting_rdmFuncSelectWaterMark, 1);
    SetCode(kSetting_rdmWmKind, 1);
    SetText(kSetting_wdmWmChar, u"AB");
    // A face the machine has (a face without a file gives the text no extent: nothing drawn).
    SetText(kSetting_wdmWmFontName, u"MS Sans Serif");
    SetCode(kSetting_wdmWmFontPoint, 72);
    SetCode(kSetting_wdmWmDensity, 100);
  }
  void TearDown() override {
    winsub::gdi::SetDrawingLog(false);
    pictures_->pictureCacheDc = nullptr;
    SelectObject(cache_, old_);
    DeleteObject(bitmap_);
    DeleteDC(cache_);
    MiniPageTest::TearDown();
  }

  void Set(WORD setting, INT_PTR value) {
    SetItemValue(context_, setting, value);
    ASSERT_EQ(GetItemValue(context_, setting), value) << setting;
  }
  // A setting the overlays read as an option code.
  void SetCode(WORD setting, INT_PTR code) {
    SetMappedValue(context_, setting, code);
    ASSERT_EQ(GetMappedValue(context_, setting), code) << setting;
  }
  void SetText(WORD setting, const std::u16string& text) {
    ASSERT_NE(SetItemText(context_, FindItemById(context_, setting), text.c_str()), nullptr);
  }
  std::vector<COLORREF> Pixels() {
    std::vector<COLORREF> pixels;
    for (LONG y = 0; y < kCacheHeight; ++y)
      for (LONG x = 0; x < kCacheWidth; ++x) pixels.push_back(GetPixel(cache_, x, y));
    return pixels;
  }
  std::vector<winsub::gdi::DrawRecord> Texts() {
    std::vector<winsub::gdi::DrawRecord> texts;
    for (const winsub::gdi::DrawRecord& r : winsub::gdi::DrawingLog())
      if (r.call == "ExtTextOutW" || r.call == "TextOutW") texts.push_back(r);
    return texts;
  }
  void Watermark() {
    winsub::gdi::SetDrawingLog(true);
    DrawWatermarkPreview(context_, &control_, kPortraitWidth, kPortraitHeight, nullptr, &kArea);
    winsub::gdi::SetDrawingLog(false);
  }
  void CopyGuard(WORD controlId) {
    control_.controlId = controlId;
    winsub::gdi::SetDrawingLog(true);
    DrawCopyGuardPreview(context_, &control_, kPortraitWidth, kPortraitHeight, nullptr, &kArea);
    winsub::gdi::SetDrawingLog(false);
  }

  PictureState* pictures_ = nullptr;
  WatermarkPreviewBlock block_{};
  ControlRecord control_{};
  HDC cache_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

// Blended (not opaque), a watermark of density 0 is white and leaves the sheet as it was; at
// density 100 the same text marks it. The overlay slot is empty afterwards.
TEST_F(OverlayTest, DensityZeroBlendedLeavesTheSheetUnchanged) {
  std::vector<COLORREF> before = Pixels();
  SetCode(kSetting_wdmWmDensity, 0);
  Watermark();
  EXPECT_EQ(Pixels(), before);
  ASSERT_FALSE(Texts().empty());
  EXPECT_EQ(pictures_->overlayBitmap, nullptr);
  SetCode(kSetting_wdmWmDensity, 100);
  Watermark();
  EXPECT_NE(Pixels(), before);
}

// Codes 1 to 6 raise their channels to full; 0 and codes above 6 keep a grey of the base
// (density 50: 128).
TEST_F(OverlayTest, ColourCodesOutsideOneToSixGiveGrey) {
  SetCode(kSetting_wdmWmDensity, 50);
  struct Case {
    INT_PTR code;
    COLORREF colour;
  };
  for (Case c : {Case{0, 0x00808080}, Case{7, 0x00808080}, Case{1, 0x008080FF}, Case{4, 0x00FFFF80},
                 Case{6, 0x0080FFFF}}) {
    Set(kSetting_wdmWmColor, c.code);
    Watermark();
    std::vector<winsub::gdi::DrawRecord> texts = Texts();
    ASSERT_FALSE(texts.empty()) << c.code;
    EXPECT_EQ(texts[0].textColor, c.colour) << c.code;
  }
}

// A height of 2 stays at angle 0 and becomes 3 on a turned line (72 points on 8 inches: 50 / 8
// = 6; 24 points: 17 / 8 = 2).
TEST_F(OverlayTest, SmallHeightsAreRaisedOnTurnedLines) {
  SetCode(kSetting_wdmWmFontPoint, 24);
  struct Case {
    INT_PTR angle;
    LONG height;
  };
  for (Case c : {Case{0, 2}, Case{45, 3}, Case{90, 3}}) {
    SetCode(kSetting_wdmWmAngle, c.angle);
    Watermark();
    std::vector<winsub::gdi::DrawRecord> texts = Texts();
    ASSERT_FALSE(texts.empty()) << c.angle;
    EXPECT_EQ(texts[0].height, c.height) << c.angle;
    EXPECT_EQ(texts[0].escapement, c.angle * 10) << c.angle;
  }
}

// Tiled, the text starts at (1, 5) of each box and the boxes follow each other one pixel apart:
// one step across, one step down, over the whole frame.
TEST_F(OverlayTest, TiledTextStepsByTheBoxPlusOne) {
  SetCode(kSetting_wdmWmFontPoint, 24);
  Set(kSetting_wdmWmPosiTile, 1);
  Watermark();
  std::vector<winsub::gdi::DrawRecord> texts = Texts();
  ASSERT_GE(texts.size(), 4u);
  EXPECT_EQ(texts[0].point.x, 1);
  EXPECT_EQ(texts[0].point.y, 5);
  std::set<LONG> xs, ys;
  for (const auto& t : texts) {
    xs.insert(t.point.x);
    ys.insert(t.point.y);
  }
  ASSERT_GE(xs.size(), 2u);
  ASSERT_GE(ys.size(), 2u);
  std::set<LONG> xSteps, ySteps;
  for (auto a = xs.begin(), b = std::next(a); b != xs.end(); ++a, ++b) xSteps.insert(*b - *a);
  for (auto a = ys.begin(), b = std::next(a); b != ys.end(); ++a, ++b) ySteps.insert(*b - *a);
  EXPECT_EQ(xSteps.size(), 1u);
  EXPECT_EQ(ySteps.size(), 1u);
  // The box is the text's height plus 10, and the step one more.
  EXPECT_GT(*ySteps.begin(), 11);
  EXPECT_EQ(texts.size(), xs.size() * ys.size());
  EXPECT_LT(*xs.rbegin(), kPortraitWidth - 2);
  EXPECT_LT(*ys.rbegin(), kPortraitHeight - 2 + 5);
}

// The printed preview is one tint over its whole frame; the copied one, with copy guard on,
// fills with the density's description default (0 in this description: white) instead of the
// user's 5 (black), and shows its rows with every second one reversed from the right edge.
// The image watermark's file is read when its path changes, not on every repaint: a preview
// painted again after the file went still shows it; a new path loads the new file.
TEST_F(OverlayTest, TheWatermarkImageIsLoadedOncePerPath) {
  auto writeImage = [](const std::u16string& path, COLORREF colour) {
    pictures_test::Dib d;
    d.bits = 24;
    d.width = d.height = 10;
    d.pixels.assign(100, static_cast<int>(colour));
    return test_machine::WriteDriveFile(path, pictures_test::BmpFile(d));
  };
  auto whiteSheet = [&] {
    HBRUSH white = CreateSolidBrush(0x00FFFFFF);
    RECT all = kArea;
    FillRect(cache_, &all, white);
    DeleteObject(white);
  };
  auto colours = [&] {
    std::vector<COLORREF> pixels = Pixels();
    return std::set<COLORREF>(pixels.begin(), pixels.end());
  };
  ASSERT_TRUE(writeImage(u"C:\\marks\\red.bmp", 0x000000FF));
  ASSERT_TRUE(writeImage(u"C:\\marks\\blue.bmp", 0x00FF0000));
  SetCode(kSetting_rdmWmKind, 2);
  SetCode(kSetting_wdmWmFontScale, 10);
  SetText(kSetting_wdmWmImage, u"C:\\marks\\red.bmp");
  whiteSheet();
  Watermark();
  ASSERT_EQ(colours().count(0x000000FF), 1u);
  ASSERT_TRUE(DeleteFileW(u"C:\\marks\\red.bmp"));
  whiteSheet();
  Watermark();
  EXPECT_EQ(colours().count(0x000000FF), 1u);
  SetText(kSetting_wdmWmImage, u"C:\\marks\\blue.bmp");
  whiteSheet();
  Watermark();
  EXPECT_EQ(colours().count(0x000000FF), 0u);
  EXPECT_EQ(colours().count(0x00FF0000), 1u);
  // A path whose file gives no picture draws nothing.
  SetText(kSetting_wdmWmImage, u"C:\\marks\\red.bmp");
  whiteSheet();
  Watermark();
  EXPECT_EQ(colours(), (std::set<COLORREF>{0x00FFFFFF}));
}

// An image watermark is drawn at its printed size, upright whichever way the file stores its
// rows: on a 300-dot short side at 600 dpi a 20 x 20 image at 100 % covers 20 x 20, red rows
// above blue ones, centred in the frame (at 25 + 14, 15 + 23) or tiled from the frame's corner.
TEST_F(OverlayTest, ImageWatermarksAreDrawnUprightWhicheverWayTheirRowsRun) {
  constexpr COLORREF kRed = 0x000000FF, kBlue = 0x00FF0000, kWhite = 0x00FFFFFF;
  Set(kSetting_rdmDstPaperWidthDot, 300);
  Set(kSetting_rdmDstPaperLengthDot, 400);
  SetCode(kSetting_rdmWmKind, 2);
  SetCode(kSetting_wdmWmFontScale, 100);
  struct Case {
    bool topDown;
    INT_PTR tile;
    POINT corner;  // the image's top-left pixel in the cache
  };
  const Case cases[] = {{false, 0, {39, 38}}, {true, 0, {39, 38}}, {false, 1, {25, 15}}, {true, 1, {25, 15}}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "top-down " << c.topDown << " tile " << c.tile);
    pictures_test::Dib d;
    d.bits = 24;
    d.width = d.height = 20;
    d.topDown = c.topDown;
    for (int i = 0; i < 400; ++i) d.pixels.push_back(static_cast<int>(i < 200 ? kRed : kBlue));
    // A new path each time: the session keeps the image of a path it has read.
    std::u16string path = u"C:\\marks\\m" + std::u16string(1, static_cast<char16_t>(u'0' + n++)) + u".bmp";
    ASSERT_TRUE(test_machine::WriteDriveFile(path, pictures_test::BmpFile(d)));
    SetText(kSetting_wdmWmImage, path);
    Set(kSetting_wdmWmPosiTile, c.tile);
    HBRUSH white = CreateSolidBrush(kWhite);
    RECT all = kArea;
    FillRect(cache_, &all, white);
    DeleteObject(white);
    Watermark();
    LONG x = c.corner.x, y = c.corner.y;
    EXPECT_EQ(GetPixel(cache_, x, y), kRed);
    EXPECT_EQ(GetPixel(cache_, x + 19, y + 9), kRed);
    EXPECT_EQ(GetPixel(cache_, x, y + 10), kBlue);
    EXPECT_EQ(GetPixel(cache_, x + 19, y + 19), kBlue);
    if (c.tile) {
      EXPECT_EQ(GetPixel(cache_, x + 20, y), kRed);  // the next tile, exactly one image on
      EXPECT_EQ(GetPixel(cache_, x, y + 20), kRed);
    } else {
      EXPECT_EQ(GetPixel(cache_, x - 1, y), kWhite);
      EXPECT_EQ(GetPixel(cache_, x + 20, y + 19), kWhite);
      EXPECT_EQ(GetPixel(cache_, x, y + 20), kWhite);
    }
  }
}

// A frame too large for its bitmap adds nothing to the picture: no blit reaches the cache.
TEST_F(OverlayTest, AnOverlayWithoutItsBitmapLeavesThePictureAlone) {
  Set(kSetting_rdmFuncSelectCopyProtect, 1);
  std::vector<COLORREF> before = Pixels();
  for (bool guard : {false, true}) {
    SCOPED_TRACE(guard);
    winsub::gdi::SetDrawingLog(true);
    if (guard) {
      control_.controlId = 2931;
      DrawCopyGuardPreview(context_, &control_, 10000, 10000, nullptr, &kArea);
    } else {
      DrawWatermarkPreview(context_, &control_, 10000, 10000, nullptr, &kArea);
    }
    winsub::gdi::SetDrawingLog(false);
    for (const winsub::gdi::DrawRecord& r : winsub::gdi::DrawingLog())
      EXPECT_NE(r.call, "BitBlt") << r.rect.right - r.rect.left;
    EXPECT_EQ(Pixels(), before);
    EXPECT_EQ(pictures_->overlayBitmap, nullptr);
  }
}

TEST_F(OverlayTest, CopyGuardPreviews) {
  Set(kSetting_rdmFuncSelectCopyProtect, 1);
  SetCode(kSetting_rdmCopyProtectDensity, 5);
  SetText(kSetting_rdmCopyProtectChar, u"COPY");
  SetCode(kSetting_rdmCopyProtectFontPoint, 72);
  CopyGuard(2931);
  // The frame is 48 x 67 at (cx - 24 - 2, cy - 33 - 2).
  std::set<COLORREF> tint;
  for (LONG y = 15; y < 15 + 67; ++y)
    for (LONG x = 24; x < 24 + 48; ++x) tint.insert(GetPixel(cache_, x, y));
  EXPECT_EQ(tint, (std::set<COLORREF>{0x00000000}));
  EXPECT_TRUE(Texts().empty());

  Set(kSetting_rdmCopyProtectFuncSelectCopyGuard, 1);
  Set(kSetting_rdmCopyProtectFuncSelectRepeat, 1);
  Set(kSetting_rdmCopyProtectFuncSelectReverse, 1);
  CopyGuard(2943);
  EXPECT_EQ(GetPixel(cache_, 24, 15), 0x00FFFFFF);
  std::vector<winsub::gdi::DrawRecord> texts = Texts();
  ASSERT_GE(texts.size(), 2u);
  std::set<LONG> normal, reversed;
  for (const auto& t : texts) (t.escapement == 0 ? normal : reversed).insert(t.point.y);
  ASSERT_FALSE(normal.empty());
  ASSERT_FALSE(reversed.empty());
  EXPECT_LT(*normal.begin(), *reversed.begin());  // the first row runs forwards
  for (const auto& t : texts)
    if (t.escapement == 1800 && t.point.y == *reversed.begin()) {
      EXPECT_LE(t.point.x, 48);  // from the right edge leftwards
      EXPECT_GT(t.point.x, 0);
      break;
    }
}
}  // namespace
