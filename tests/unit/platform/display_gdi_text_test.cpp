// Text on raster DCs as dialogs and controls measure and place it: extents and metrics of the
// UI faces, DrawTextW's lines and flags (read back from the drawing log), the end ellipsis
// fitting its rectangle, ETO_CLIPPED keeping ink inside its rectangle.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "machine_fixture.h"
#include "winsub/gdi.h"
#include "winsub/host/gdi_host.h"

namespace display_gdi_text_test {

namespace {
// Measures and draws text on a 300 x 120 memory bitmap and checks it in three ways: by the sizes
// returned, by the records of the drawing log and by scanning the pixels. The fixture owns the DC,
// its bitmap and the current font, which UseFont replaces. Expected positions are mostly worked
// out from Extent and Metrics rather than written as numbers, so they hold only while the same
// font stays selected. Ink is whatever is not black, so a test that counts it calls Clear before
// it draws.
constexpr COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255);

// A memory DC with a 32-bit bitmap, black, and a font of the face and height selected.
class DisplayGdiText : public MachineTest {
 protected:
  // UseFont comes last because it needs the DC; this first call also saves the font the DC started
  // with.
  void SetUp() override {
    MachineTest::SetUp();
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
    oldBitmap_ = SelectObject(dc_, bitmap_);
    UseFont(u"MS Shell Dlg", -11);
  }
  // The DC gets its first bitmap and font back before the fixture's own are deleted, and the base
  // fixture goes down last.
  void TearDown() override {
    winsub::gdi::SetDrawingLog(false);
    SelectObject(dc_, oldBitmap_);
    SelectObject(dc_, oldFont_);
    DeleteObject(font_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
    MachineTest::TearDown();
  }
  // The new font is selected before the previous one is deleted, so a font in use is never
  // deleted. Only the first call stores what SelectObject returns, the DC's original font; later
  // calls get back font_, which the fixture already owns. The face is copied without its
  // terminator, which the zeroed LOGFONTW supplies, so it must be shorter than 32 units.
  void UseFont(const char16_t* face, LONG height, LONG escapement = 0) {
    LOGFONTW lf = {};
    lf.lfHeight = height;
    lf.lfEscapement = escapement;
    std::char_traits<char16_t>::copy(lf.lfFaceName, face, std::char_traits<char16_t>::length(face));
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(dc_, font);
    if (font_) DeleteObject(font_);
    if (!oldFont_) oldFont_ = old;
    font_ = font;
  }
  // Starts at -1, so a call that writes nothing cannot pass for an empty extent.
  SIZE Extent(const std::u16string& text) {
    SIZE size = {-1, -1};
    EXPECT_TRUE(GetTextExtentPoint32W(dc_, text.data(), static_cast<INT>(text.size()), &size));
    return size;
  }
  TEXTMETRICW Metrics() {
    TEXTMETRICW tm = {};
    EXPECT_TRUE(GetTextMetricsW(dc_, &tm));
    return tm;
  }
  // BLACKNESS ignores the selected brush and the text colours, so this works whatever a test has
  // set.
  void Clear() { PatBlt(dc_, 0, 0, kWidth, kHeight, BLACKNESS); }
  // Pixels that are not black, inside and outside the rectangle.
  void CountInk(const RECT& r, int* inside, int* outside) {
    *inside = *outside = 0;
    for (LONG y = 0; y < kHeight; ++y)
      for (LONG x = 0; x < kWidth; ++x) {
        if (GetPixel(dc_, x, y) == kBlack) continue;
        // Right and bottom are exclusive, as in GDI. An empty rectangle therefore contains no
        // pixel, and all ink counts as outside.
        const bool in = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        ++*(in ? inside : outside);
      }
  }
  // The lines DrawTextW drew, from the drawing log.
  std::vector<winsub::gdi::DrawRecord> Draw(const std::u16string& text, RECT rect, UINT format, INT* answer) {
    // Switching on empties the log, so the records returned belong to this call alone. The
    // rectangle is taken by value: what DrawTextW writes into it does not reach the caller.
    winsub::gdi::SetDrawingLog(true);
    *answer = DrawTextW(dc_, text.data(), static_cast<INT>(text.size()), &rect, format);
    winsub::gdi::SetDrawingLog(false);
    return winsub::gdi::DrawingLog();
  }
  static constexpr LONG kWidth = 300, kHeight = 120;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  // Null until the first UseFont, which tells it that there is no font to delete and none saved
  // yet.
  HFONT font_ = nullptr;
  HGDIOBJ oldBitmap_ = nullptr, oldFont_ = nullptr;
};

TEST_F(DisplayGdiText, ExtentsGrowWithTheTextAndTheFontHeight) {
  // Ordered from small to large, and each text below begins with the one before it, so every
  // extent must be strictly greater than its neighbour in both directions.
  const LONG heights[] = {-8, -11, -16, -24};
  const std::u16string texts[] = {u"I", u"Il", u"Illustrate", u"Illustrate the width"};
  // Holds each text's size at the previous height; the zeros let the first height pass.
  std::vector<SIZE> previousHeight(std::size(texts), SIZE{0, 0});
  for (LONG height : heights) {
    UseFont(u"MS Shell Dlg", height);
    const TEXTMETRICW tm = Metrics();
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    // A negative height asks for characters that tall, and the cell adds any internal leading: -11
    // gives a cell of 11 or more.
    EXPECT_GE(tm.tmHeight, -height);
    EXPECT_GT(tm.tmAveCharWidth, 0);
    EXPECT_LE(tm.tmAveCharWidth, tm.tmMaxCharWidth);
    SIZE previousText = {0, 0};
    for (size_t i = 0; i < std::size(texts); ++i) {
      SCOPED_TRACE(std::to_string(height) + " " + std::string(texts[i].begin(), texts[i].end()));
      const SIZE size = Extent(texts[i]);
      EXPECT_EQ(size.cy, tm.tmHeight);
      EXPECT_GT(size.cx, previousText.cx);
      EXPECT_GT(size.cx, previousHeight[i].cx);
      EXPECT_GT(size.cy, previousHeight[i].cy);
      // The A, B and C widths of the characters add up to the extent.
      LONG sum = 0;
      for (char16_t c : texts[i]) {
        ABC abc = {};
        ASSERT_TRUE(GetCharABCWidthsW(dc_, c, c, &abc));
        // A and C can be negative where glyphs overhang, while abcB is unsigned; the cast keeps
        // the whole sum signed.
        sum += abc.abcA + static_cast<LONG>(abc.abcB) + abc.abcC;
      }
      EXPECT_EQ(sum, size.cx);
      previousText = size;
      previousHeight[i] = size;
    }
  }
  SIZE empty = {-1, -1};
  EXPECT_TRUE(GetTextExtentPoint32W(dc_, u"", 0, &empty));
  EXPECT_EQ(empty.cx, 0);
}

TEST_F(DisplayGdiText, EndEllipsisFitsItsRectangle) {
  const std::u16string text = u"Paper size: A4 (210 x 297 mm), Tray 1";
  const LONG full = Extent(text).cx;
  // The two edge cases are full - 1, the widest rectangle that must still shorten the text, and
  // full, the narrowest that must leave it whole.
  const LONG widths[] = {20, 60, 100, full - 1, full, 1000};
  for (LONG width : widths) {
    SCOPED_TRACE(width);
    const RECT rect = {10, 10, 10 + width, 40};
    INT answer = 0;
    const auto log = Draw(text, rect, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX, &answer);
    ASSERT_EQ(log.size(), 1u);
    const std::u16string& drawn = log[0].text;
    EXPECT_EQ(answer, Metrics().tmHeight);
    EXPECT_LE(Extent(drawn).cx, width);
    if (width >= full) {
      EXPECT_EQ(drawn, text);
      continue;
    }
    // Guards the subtractions below, which would wrap round for a shorter string. It also means
    // that the three dots are drawn even at width 20.
    ASSERT_GE(drawn.size(), 3u);
    EXPECT_EQ(drawn.substr(drawn.size() - 3), u"...");
    // What stands before the dots is the untouched beginning of the text.
    EXPECT_EQ(text.substr(0, drawn.size() - 3), drawn.substr(0, drawn.size() - 3));
    // Measuring with the same flags must give the width of the shortened text, not that of the
    // full one.
    RECT measured = rect;
    DrawTextW(dc_, text.data(), -1, &measured, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX | DT_CALCRECT);
    EXPECT_EQ(measured.right - measured.left, Extent(drawn).cx);
  }
}

TEST_F(DisplayGdiText, EtoClippedKeepsTheTextInsideItsRectangle) {
  // Large enough to overflow the rectangle: the text starts at 10, 5, which is 20 left of it and
  // 15 above.
  UseFont(u"MS Shell Dlg", -60);
  SetTextColor(dc_, kWhite);
  // Not black, so a filled background counts as ink just as the glyphs do.
  SetBkColor(dc_, RGB(0x40, 0x40, 0x40));
  const RECT rect = {30, 20, 90, 60};
  // A row with rectFilled needs all 60 x 40 = 2400 pixels inked. The fill comes from ETO_OPAQUE or
  // from the OPAQUE mode, where the text's own background covers the rectangle and is clipped to
  // it. The other rows only need some ink inside.
  struct Case {
    const char* name;
    UINT options;
    INT bkMode;
    bool inkOutside;
    bool rectFilled;
  } cases[] = {
      {"clipped", ETO_CLIPPED, TRANSPARENT, false, false},
      {"clipped and opaque", ETO_CLIPPED | ETO_OPAQUE, TRANSPARENT, false, true},
      {"opaque background of the line, clipped", ETO_CLIPPED, OPAQUE, false, true},
      {"not clipped", 0, TRANSPARENT, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    SetBkMode(dc_, c.bkMode);
    ASSERT_TRUE(ExtTextOutW(dc_, 10, 5, c.options, &rect, u"WMWM", 4, nullptr));
    int inside = 0, outside = 0;
    CountInk(rect, &inside, &outside);
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside > 0, c.inkOutside);
    if (c.rectFilled) {
      EXPECT_EQ(inside, (rect.right - rect.left) * (rect.bottom - rect.top));
    }
  }
  SetBkMode(dc_, OPAQUE);
}

TEST_F(DisplayGdiText, DrawTextPlacesItsLinesByItsFlags) {
  const RECT rect = {20, 10, 220, 90};
  const LONG h = Metrics().tmHeight;
  auto left = [&](const std::u16string&) { return rect.left; };
  // The spare width is halved in integers: a text 21 wide in this rectangle of 200 starts at 20 +
  // 179 / 2 = 109.
  auto centre = [&](const std::u16string& t) {
    return rect.left + (rect.right - rect.left - Extent(t).cx) / 2;
  };
  auto right = [&](const std::u16string& t) { return rect.right - Extent(t).cx; };
  // x is a function of the text, so one table can hold left, centred and right lines without fixed
  // widths.
  struct Line {
    std::u16string text;
    std::function<LONG(const std::u16string&)> x;
    LONG y;
  };
  // Two pixels to spare: enough for the first two words but not for a third.
  const LONG wrapWidth = Extent(u"alpha beta").cx + 2;
  // The answer is the distance from the rectangle's top to the bottom of the text, not just the
  // text's height. With h = 13 in the 80 high rectangle, centring gives 33 + 13 = 46 and DT_BOTTOM
  // gives 80.
  struct Case {
    const char* name;
    std::u16string text;
    UINT format;
    LONG width;  // of the rectangle, when not the usual one
    std::vector<Line> lines;
    INT answer;
  } cases[] = {
      {"top left", u"OK", DT_SINGLELINE, 0, {{u"OK", left, rect.top}}, h},
      {"centred both ways",
       u"OK",
       DT_SINGLELINE | DT_CENTER | DT_VCENTER,
       0,
       {{u"OK", centre, rect.top + (rect.bottom - rect.top - h) / 2}},
       (rect.bottom - rect.top - h) / 2 + h},
      {"bottom right",
       u"OK",
       DT_SINGLELINE | DT_RIGHT | DT_BOTTOM,
       0,
       {{u"OK", right, rect.bottom - h}},
       rect.bottom - rect.top},
      {"a prefix", u"&File", DT_SINGLELINE, 0, {{u"File", left, rect.top}}, h},
      {"no prefix", u"&File", DT_SINGLELINE | DT_NOPREFIX, 0, {{u"&File", left, rect.top}}, h},
      {"a doubled ampersand", u"Save && Close", DT_SINGLELINE, 0, {{u"Save & Close", left, rect.top}}, h},
      {"line ends",
       u"one\r\ntwo\nthree",
       DT_CENTER,
       0,
       {{u"one", centre, rect.top}, {u"two", centre, rect.top + h}, {u"three", centre, rect.top + 2 * h}},
       3 * h},
      {"words broken to the width",
       u"alpha beta gamma",
       DT_WORDBREAK,
       wrapWidth,
       {{u"alpha beta", left, rect.top}, {u"gamma", left, rect.top + h}},
       2 * h},
      {"a word wider than the line stays whole",
       u"a verywidewordindeed b",
       DT_WORDBREAK,
       Extent(u"a ").cx + 1,
       {{u"a", left, rect.top}, {u"verywidewordindeed", left, rect.top + h}, {u"b", left, rect.top + 2 * h}},
       3 * h},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RECT r = rect;
    if (c.width) r.right = r.left + c.width;
    INT answer = 0;
    const auto log = Draw(c.text, r, c.format, &answer);
    EXPECT_EQ(answer, c.answer);
    // One record per line drawn; the test stops here on a mismatch because the loop indexes both
    // lists.
    ASSERT_EQ(log.size(), c.lines.size());
    for (size_t i = 0; i < log.size(); ++i) {
      EXPECT_EQ(log[i].call, "DrawTextW");
      EXPECT_EQ(log[i].text, c.lines[i].text);
      // Computed from the text as drawn, so a removed ampersand takes no width.
      EXPECT_EQ(log[i].point.x, c.lines[i].x(c.lines[i].text));
      EXPECT_EQ(log[i].point.y, c.lines[i].y);
      // The record holds the rectangle given to the call, not the box of the single line.
      EXPECT_EQ(log[i].rect.right, r.right);
    }
  }
}

TEST_F(DisplayGdiText, CalcRectMeasuresWithoutDrawing) {
  const TEXTMETRICW tm = Metrics();
  // Width and height are those of the rectangle after the call. A tab at the start moves the next
  // character to 8 average widths, and an empty text collapses the rectangle to nothing.
  struct Case {
    const char* name;
    std::u16string text;
    UINT format;
    LONG width, height;
  } cases[] = {
      {"one line", u"Hello", DT_SINGLELINE, Extent(u"Hello").cx, tm.tmHeight},
      {"the widest of two lines", u"a\r\nbbbb", 0, Extent(u"bbbb").cx, 2 * tm.tmHeight},
      {"a tab to the eighth average width", u"\tb", DT_SINGLELINE | DT_EXPANDTABS,
       8 * tm.tmAveCharWidth + Extent(u"b").cx, tm.tmHeight},
      {"no text", u"", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    // Wider than any of the texts and only 2 high, so both right and bottom have to be changed by
    // the call.
    RECT r = {5, 7, 500, 9};
    INT answer = 0;
    const auto log = Draw(c.text, r, c.format | DT_CALCRECT, &answer);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(answer, c.height);
    int inside = 0, outside = 0;
    // With an empty rectangle all ink falls outside, so one count shows that the bitmap stayed
    // black.
    CountInk(RECT{0, 0, 0, 0}, &inside, &outside);
    EXPECT_EQ(outside, 0);
    // Draw measured into its own copy, so the call is repeated here to see the rectangle itself.
    RECT measured = {5, 7, 500, 9};
    DrawTextW(dc_, c.text.data(), static_cast<INT>(c.text.size()), &measured, c.format | DT_CALCRECT);
    EXPECT_EQ(measured.left, 5);
    EXPECT_EQ(measured.top, 7);
    EXPECT_EQ(measured.right - measured.left, c.width);
    EXPECT_EQ(measured.bottom - measured.top, c.height);
  }
}
}  // namespace

// Text inside a path bracket draws nothing until the path is used; filled, the outlines
// cover the same pixels as the text drawn directly, and stroked, only its edges.
TEST_F(DisplayGdiText, TextInAPathBecomesTheOutlinesOfItsGlyphs) {
  UseFont(u"Arial", -60);
  SetBkMode(dc_, TRANSPARENT);
  SetTextColor(dc_, kWhite);
  // Takes a snapshot, row by row, so the same index means the same pixel in two snapshots.
  auto inkAt = [&] {
    std::vector<bool> ink(kWidth * kHeight);
    for (LONG y = 0; y < kHeight; ++y)
      for (LONG x = 0; x < kWidth; ++x) ink[y * kWidth + x] = GetPixel(dc_, x, y) != kBlack;
    return ink;
  };
  const RECT all = {0, 0, kWidth, kHeight};
  Clear();
  ASSERT_TRUE(TextOutW(dc_, 20, 20, u"HOB", 3));
  const std::vector<bool> drawn = inkAt();

  Clear();
  ASSERT_TRUE(BeginPath(dc_));
  ASSERT_TRUE(TextOutW(dc_, 20, 20, u"HOB", 3));
  ASSERT_TRUE(EndPath(dc_));
  // The rectangle covers the whole bitmap, so inside is all the ink there is; it must be none
  // until the path is filled.
  int inside = 0, outside = 0;
  CountInk(all, &inside, &outside);
  EXPECT_EQ(inside, 0);
  HBRUSH white = CreateSolidBrush(kWhite);
  HGDIOBJ oldBrush = SelectObject(dc_, white);
  // Keeps the DC's original pen; the later switch to the white pen ignores its return value, which
  // is only this null pen.
  HGDIOBJ oldPen = SelectObject(dc_, GetStockObject(NULL_PEN));
  // Painting uses up the path, which is why the text is recorded again before StrokePath.
  ASSERT_TRUE(FillPath(dc_));
  const std::vector<bool> filled = inkAt();
  int both = 0, onlyDrawn = 0, onlyFilled = 0;
  for (size_t i = 0; i < drawn.size(); ++i) {
    both += drawn[i] && filled[i];
    onlyDrawn += drawn[i] && !filled[i];
    onlyFilled += !drawn[i] && filled[i];
  }
  // Makes sure that there is enough shared ink for the ratio below to mean something: with 1000
  // shared pixels, fewer than 200 may differ.
  ASSERT_GT(both, 500);
  // The drawn glyphs are hinted, their outlines not: they differ at the edges only.
  EXPECT_LT(onlyDrawn + onlyFilled, both / 5) << both;

  Clear();
  SelectObject(dc_, GetStockObject(WHITE_PEN));
  ASSERT_TRUE(BeginPath(dc_));
  ASSERT_TRUE(TextOutW(dc_, 20, 20, u"HOB", 3));
  ASSERT_TRUE(EndPath(dc_));
  ASSERT_TRUE(StrokePath(dc_));
  CountInk(all, &inside, &outside);
  EXPECT_GT(inside, 100);
  // Stroking inks only a thin line along the edges, so it must cover less than the filled glyphs.
  EXPECT_LT(inside, both);
  // The white brush has to leave the DC before it is deleted.
  SelectObject(dc_, oldPen);
  SelectObject(dc_, oldBrush);
  DeleteObject(white);
}

}  // namespace display_gdi_text_test
