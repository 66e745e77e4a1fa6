// Turned, vertical and simulated fonts: the transform, flags and glyph positions GDI hands
// a printer driver's text hook, and the glyphs FreeType gives for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../../../fakes/recorded_text.h"
#include "gdi_machine.h"
#include "winsub/ddi.h"
#include "winsub/gdi.h"
#include "winsub/host/gdi_host.h"
#include "winsub/machine.h"
#include "winsub/modules.h"

namespace turned_text_test {

namespace {
const char16_t kDriverFile[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\TESTGR.DLL";
constexpr double kPi = 3.14159265358979323846;
constexpr LONG kEm = 40;
// DejaVu Sans at 40 pixels to the em: notional units to device pixels.
constexpr double kScale = 40.0 / 2048.0;

LOGFONTW Logfont(const char16_t* face, LONG height, LONG escapement = 0, LONG weight = 400, BYTE italic = 0) {
  LOGFONTW lf = {};
  lf.lfHeight = height;
  lf.lfEscapement = lf.lfOrientation = escapement;
  lf.lfWeight = weight;
  lf.lfItalic = italic;
  std::char_traits<char16_t>::copy(lf.lfFaceName, face, std::char_traits<char16_t>::length(face));
  return lf;
}

class TurnedTextTest : public GdiMachineTest {
 protected:
  void SetUp() override {
    GdiMachineTest::SetUp();
    InstallPrinter(RECORDING_DRIVER_PATH, RECORDING_CONFIG_PATH);
    driver_ = LoadLibraryW(kDriverFile);
    ASSERT_NE(driver_, nullptr);
    winsub::ProcAs<void (*)()>(GetProcAddress(driver_, "ResetRecordedCalls"))();
    hdc_ = CreateDCW(nullptr, u"Test Printer", nullptr, nullptr);
    ASSERT_NE(hdc_, nullptr);
    DOCINFOW doc = {sizeof(DOCINFOW), u"Text", nullptr, nullptr, 0};
    ASSERT_GT(StartDocW(hdc_, &doc), 0);
    ASSERT_EQ(StartPage(hdc_), 1);
  }
  void TearDown() override {
    EndPage(hdc_);
    EndDoc(hdc_);
    DeleteDC(hdc_);
    FreeLibrary(driver_);
    GdiMachineTest::TearDown();
  }
  // Draws `text` at (x, y) in the font and answers what the hook received.
  RecordedText Draw(const LOGFONTW& lf, LONG x, LONG y, const std::u16string& text, const INT* dx) {
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(hdc_, font);
    EXPECT_TRUE(ExtTextOutW(hdc_, x, y, 0, nullptr, text.data(), static_cast<UINT>(text.size()), dx));
    SelectObject(hdc_, old);
    DeleteObject(font);
    const auto* seen =
        winsub::ProcAs<const std::vector<RecordedText>* (*)()>(GetProcAddress(driver_, "RecordedTexts"))();
    return seen->empty() ? RecordedText{} : seen->back();
  }
  HMODULE driver_ = nullptr;
  HDC hdc_ = nullptr;
};

TEST_F(TurnedTextTest, EscapementTurnsTheTransformThePositionsAndTheBox) {
  const INT dx[] = {30, 30};
  const LONG x = 200, y = 300;
  // The ascent of the face at this size: the distance from the line's top to its baseline.
  const RecordedText flat = Draw(Logfont(u"Arial", -kEm), x, y, u"AB", dx);
  ASSERT_EQ(flat.positions.size(), 2u);
  const LONG ascent = flat.positions[0].y - y;
  ASSERT_GT(ascent, kEm / 2);
  struct Row {
    LONG escapement;
    FLONG accel;  // of SO_HORIZONTAL and SO_VERTICAL
    RECTL box;    // around the line's turned cells: 60 pixels along, one em across
  };
  const Row kRows[] = {
      {0, SO_HORIZONTAL, {x, y, x + 60, y + kEm}},
      {900, 0, {x, y - 60, x + kEm, y}},
      {1800, 0, {x - 60, y - kEm, x, y}},
      // Corners (0, 0), (51.96, -30), (20, 34.64) and (71.96, 4.64) from (x, y).
      {300, 0, {x, y - 30, x + 72, y + 35}},
      {-900, 0, {x - kEm, y, x, y + 60}},  // the same as 2700
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.escapement);
    const RecordedText seen = Draw(Logfont(u"Arial", -kEm, row.escapement), x, y, u"AB", dx);
    const double a = row.escapement * kPi / 1800, c = std::cos(a), s = std::sin(a);
    EXPECT_NEAR(seen.eM11, kScale * c, 1e-6);
    EXPECT_NEAR(seen.eM12, -kScale * s, 1e-6);
    EXPECT_NEAR(seen.eM21, kScale * s, 1e-6);
    EXPECT_NEAR(seen.eM22, kScale * c, 1e-6);
    EXPECT_EQ(seen.accel & (SO_HORIZONTAL | SO_VERTICAL), row.accel);
    EXPECT_EQ(seen.accel & SO_FLAG_DEFAULT_PLACEMENT, 0u);  // the advances were given
    // The first origin lies ascent pixels down across the line, the second 30 along it.
    ASSERT_EQ(seen.positions.size(), 2u);
    EXPECT_EQ(seen.positions[0].x, std::lround(x + ascent * s));
    EXPECT_EQ(seen.positions[0].y, std::lround(y + ascent * c));
    EXPECT_EQ(seen.positions[1].x, std::lround(x + ascent * s + 30 * c));
    EXPECT_EQ(seen.positions[1].y, std::lround(y + ascent * c - 30 * s));
    const RECTL& b = seen.background;
    EXPECT_EQ((std::vector<LONG>{b.left, b.top, b.right, b.bottom}),
              (std::vector<LONG>{row.box.left, row.box.top, row.box.right, row.box.bottom}));
  }
}

// The background of a turned line is its turned box, filled as a polygon before the text;
// the text itself then comes without an opaque rectangle.
TEST_F(TurnedTextTest, OpaqueBackgroundOfTurnedTextIsThePolygonOfItsCells) {
  SetBkMode(hdc_, OPAQUE);
  const INT dx[] = {30, 30};
  const auto* calls =
      winsub::ProcAs<const std::vector<std::string>* (*)()>(GetProcAddress(driver_, "RecordedCalls"))();
  const size_t mark = calls->size();
  const RecordedText seen = Draw(Logfont(u"Arial", -kEm, 900), 200, 300, u"AB", dx);
  EXPECT_FALSE(seen.opaque);
  ASSERT_EQ(calls->size(), mark + 2);
  const std::string polygon = "DrvFillPath [3200,4800 3200,3840 3840,3840 3840,4800 z]";
  EXPECT_EQ((*calls)[mark].substr(0, polygon.size()), polygon);
  EXPECT_EQ((*calls)[mark + 1].substr(0, 10), "DrvTextOut");
}

// On a bitmap: a line turned by 45 degrees over a red square blanks its own turned box and
// leaves every red pixel beside it.
TEST_F(TurnedTextTest, AnOpaqueTurnedLineLeavesThePixelsBesideItsBox) {
  constexpr LONG kSide = 160;
  struct {
    BITMAPINFOHEADER header;
  } info = {{sizeof(BITMAPINFOHEADER), kSide, -kSide, 1, 24, BI_RGB, 0, 0, 0, 0, 0}};
  HDC dc = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  HBITMAP bitmap =
      CreateDIBSection(dc, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bitmap, nullptr);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  HBRUSH red = CreateSolidBrush(0x0000FF);
  HGDIOBJ oldBrush = SelectObject(dc, red);
  ASSERT_TRUE(PatBlt(dc, 0, 0, kSide, kSide, PATCOPY));
  const LOGFONTW lf = Logfont(u"Arial", -20, 450);  // em 20 pixels, 45 degrees
  HFONT font = CreateFontIndirectW(&lf);
  HGDIOBJ oldFont = SelectObject(dc, font);
  const INT dx[] = {20, 20, 20, 20, 20};
  const LONG x = 20, y = 120;
  ASSERT_TRUE(ExtTextOutW(dc, x, y, 0, nullptr, u"HHHHH", 5, dx));  // OPAQUE, white background
  const double c = std::cos(kPi / 4), s = std::sin(kPi / 4);
  int outsideChanged = 0, outside = 0, insideWhite = 0;
  for (LONG py = 0; py < kSide; ++py)
    for (LONG px = 0; px < kSide; ++px) {
      const BYTE* pixel = static_cast<const BYTE*>(bits) + (py * kSide + px) * 3;
      const bool isRed = pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0xFF;
      const bool isWhite = pixel[0] == 0xFF && pixel[1] == 0xFF && pixel[2] == 0xFF;
      // Along the line u = (cos, -sin) and across it n = (sin, cos), from (x, y).
      const double along = (px - x) * c - (py - y) * s, across = (px - x) * s + (py - y) * c;
      const bool beside = along < -2 || along > 102 || across < -2 || across > 22;
      const bool within = along > 2 && along < 98 && across > 2 && across < 18;
      if (beside) ++outside, outsideChanged += isRed ? 0 : 1;
      if (within && isWhite) ++insideWhite;
    }
  EXPECT_GT(outside, kSide * kSide / 2);
  EXPECT_EQ(outsideChanged, 0);
  EXPECT_GT(insideWhite, 500) << "the turned box is filled with the background";
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldBitmap);
  DeleteObject(font);
  DeleteObject(red);
  DeleteDC(dc);
  DeleteObject(bitmap);
}

TEST_F(TurnedTextTest, VerticalFaceSetsAColumnOfUprightCharacters) {
  const INT dx[] = {30, 30, 30};
  const LONG x = 200, y = 300;
  const LONG ascent = Draw(Logfont(u"Arial", -kEm), x, y, u"A", dx).positions.at(0).y - y;
  struct Row {
    LONG escapement;      // of the line
    double frameDegrees;  // of the upright characters, in the transform
    LONG stepX, stepY;    // from one position to the next
    POINTL first;         // the first upright character's origin
    RECTL box;
  };
  const Row kRows[] = {
      // Down the page: the characters upright, their cells one em left of (x, y).
      {2700, 0, 0, 30, {x - kEm, y + ascent}, {x - kEm, y, x, y + 90}},
      // Along x: the characters a quarter turn counter-clockwise from it.
      {0, 90, 30, 0, {x + ascent, y + kEm}, {x, y, x + 90, y + kEm}},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.escapement);
    const RecordedText seen = Draw(Logfont(u"@Arial", -kEm, row.escapement), x, y, u"ABC", dx);
    EXPECT_EQ(seen.accel & (SO_HORIZONTAL | SO_VERTICAL), SO_VERTICAL);
    EXPECT_EQ(seen.fontType & FO_VERT_FACE, FO_VERT_FACE);
    const double a = row.frameDegrees * kPi / 180;
    EXPECT_NEAR(seen.eM11, kScale * std::cos(a), 1e-6);
    EXPECT_NEAR(seen.eM12, -kScale * std::sin(a), 1e-6);
    ASSERT_EQ(seen.positions.size(), 3u);
    EXPECT_EQ(seen.positions[0].x, row.first.x);
    EXPECT_EQ(seen.positions[0].y, row.first.y);
    for (size_t i = 1; i < 3; ++i) {
      EXPECT_EQ(seen.positions[i].x - seen.positions[i - 1].x, row.stepX);
      EXPECT_EQ(seen.positions[i].y - seen.positions[i - 1].y, row.stepY);
    }
    const RECTL& b = seen.background;
    EXPECT_EQ((std::vector<LONG>{b.left, b.top, b.right, b.bottom}),
              (std::vector<LONG>{row.box.left, row.box.top, row.box.right, row.box.bottom}));
  }
}

TEST_F(TurnedTextTest, SimulationFlagsOnlyWhatTheFileLacks) {
  ASSERT_TRUE(winsub::machine::SetSetting(
      "gdi.fonts",
      "Plain=DejaVuSans.ttf\nBoldFile=DejaVuSans-Bold.ttf\nObliqueFile=DejaVuSans-Oblique.ttf\n"));
  struct Row {
    const char16_t* face;
    LONG weight;
    BYTE italic;
    FLONG simulated;
  };
  const Row kRows[] = {
      {u"Plain", 400, 0, 0},
      {u"Plain", 500, 0, 0},
      {u"Plain", 600, 0, FO_SIM_BOLD},
      {u"Plain", 700, 0, FO_SIM_BOLD},
      {u"Plain", 400, 1, FO_SIM_ITALIC},
      {u"Plain", 700, 1, FO_SIM_BOLD | FO_SIM_ITALIC},
      {u"BoldFile", 700, 0, 0},
      {u"BoldFile", 700, 1, FO_SIM_ITALIC},
      {u"ObliqueFile", 400, 1, 0},
      {u"ObliqueFile", 700, 1, FO_SIM_BOLD},
  };
  for (const Row& row : kRows) {
    const RecordedText seen = Draw(Logfont(row.face, -kEm, 0, row.weight, row.italic), 10, 10, u"A", nullptr);
    EXPECT_EQ(seen.fontType & (FO_SIM_BOLD | FO_SIM_ITALIC), row.simulated)
        << std::string(row.face, row.face + 5) << " " << row.weight << " " << int{row.italic};
    EXPECT_EQ(seen.accel & SO_FLAG_DEFAULT_PLACEMENT, SO_FLAG_DEFAULT_PLACEMENT);
  }
}

// The glyphs themselves, from fonts realised directly.
class TurnedGlyphTest : public MachineTest {
 protected:
  struct Ink {
    RECTL box;  // bitmap cells from the glyph's origin, y down
    RECTFX outline;
    FIX advance;
    bool empty;
  };
  Ink InkOf(const LOGFONTW& lf, char16_t c) {
    FONTOBJ* font = winsub::ddi::CreateFont(lf, 600);
    EXPECT_NE(font, nullptr);
    if (!font) return Ink{};
    HGLYPH hg = winsub::ddi::GlyphOfChar(font, c);
    GLYPHDATA* bits = nullptr;
    GLYPHDATA* path = nullptr;
    EXPECT_EQ(FONTOBJ_cGetGlyphs(font, FO_GLYPHBITS, 1, &hg, reinterpret_cast<PVOID*>(&bits)), 1u);
    EXPECT_EQ(FONTOBJ_cGetGlyphs(font, FO_PATHOBJ, 1, &hg, reinterpret_cast<PVOID*>(&path)), 1u);
    Ink ink = {};
    const GLYPHBITS* gb = bits->gdf.pgb;
    ink.box = RECTL{gb->ptlOrigin.x, gb->ptlOrigin.y, gb->ptlOrigin.x + gb->sizlBitmap.cx,
                    gb->ptlOrigin.y + gb->sizlBitmap.cy};
    ink.empty = gb->sizlBitmap.cx == 0;
    PATHOBJ_vGetBounds(path->gdf.ppo, &ink.outline);
    ink.advance = bits->fxD;
    winsub::ddi::DeleteFont(font);
    return ink;
  }
  static LONG Width(const RECTL& r) { return r.right - r.left; }
  static LONG Height(const RECTL& r) { return r.bottom - r.top; }
};

TEST_F(TurnedGlyphTest, GlyphsTurnWithTheEscapementAndKeepTheirAdvance) {
  // The letter l: a tall bar standing on the baseline, a little right of the origin.
  const Ink upright = InkOf(Logfont(u"Arial", -kEm), u'l');
  ASSERT_GT(Height(upright.box), 3 * Width(upright.box));
  struct Row {
    LONG escapement;
    bool lying;   // the bar across rather than up
    RECTL where;  // limits of the ink from the origin: left ≥, top ≥, right ≤, bottom ≤
  };
  const Row kRows[] = {
      {0, false, {0, -kEm, kEm / 2, 1}},      // above the baseline
      {900, true, {-kEm, -kEm / 2, 1, 0}},    // left of it, going up
      {1800, false, {-kEm / 2, -1, 1, kEm}},  // below it, upside down
      {2700, true, {-1, 0, kEm, kEm / 2}},    // right of it, going down
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.escapement);
    const Ink ink = InkOf(Logfont(u"Arial", -kEm, row.escapement), u'l');
    EXPECT_EQ(ink.advance, upright.advance);
    const RECTL& b = ink.box;
    if (row.lying)
      EXPECT_GT(Width(b), 3 * Height(b));
    else
      EXPECT_GT(Height(b), 3 * Width(b));
    EXPECT_GE(b.left, row.where.left);
    EXPECT_GE(b.top, row.where.top);
    EXPECT_LE(b.right, row.where.right);
    EXPECT_LE(b.bottom, row.where.bottom);
    // The outline (28.4) lies where the bitmap does.
    EXPECT_NEAR(ink.outline.xLeft / 16.0, b.left, 2);
    EXPECT_NEAR(ink.outline.yTop / 16.0, b.top, 2);
    EXPECT_NEAR(ink.outline.xRight / 16.0, b.right, 2);
    EXPECT_NEAR(ink.outline.yBottom / 16.0, b.bottom, 2);
  }
}

TEST_F(TurnedGlyphTest, SimulatedBoldWidensAndSimulatedItalicSlants) {
  const Ink plain = InkOf(Logfont(u"Arial", -kEm), u'l');
  const Ink bold = InkOf(Logfont(u"Arial", -kEm, 0, 700), u'l');
  const Ink italic = InkOf(Logfont(u"Arial", -kEm, 0, 400, 1), u'l');
  EXPECT_GT(Width(bold.box), Width(plain.box));
  EXPECT_GT(bold.advance, plain.advance);
  // The slant moves the bar's top right by about a fifth of its height.
  EXPECT_GT(Width(italic.box), Width(plain.box) + Height(plain.box) / 8);
  EXPECT_EQ(italic.advance, plain.advance);
  EXPECT_NEAR(Height(italic.box), Height(plain.box), 1);
}

TEST_F(TurnedGlyphTest, VerticalFaceLaysLatinAlongTheColumnAndKeepsCjkUpright) {
  // The column runs down (escapement 2700): its upright frame is unturned.
  const LOGFONTW column = Logfont(u"@Arial", -kEm, 2700);
  const Ink lying = InkOf(column, u'l');
  EXPECT_GT(Width(lying.box), 3 * Height(lying.box));
  // Drawn from the upright character's origin, the bar sits inside the column's em, on the
  // line's baseline: its ink runs from the baseline (one em minus the ascent across) to the
  // column's right edge.
  EXPECT_GE(lying.box.left, -1);
  EXPECT_LE(lying.box.right, kEm + 1);
  // A hexagram (U+4DC0) of the vertical writing systems stands as it does upright.
  const Ink hexagram = InkOf(Logfont(u"Arial", -kEm), u'\u4dc0');
  ASSERT_FALSE(hexagram.empty);
  const Ink standing = InkOf(column, u'\u4dc0');
  EXPECT_EQ(
      (std::vector<LONG>{standing.box.left, standing.box.top, standing.box.right, standing.box.bottom}),
      (std::vector<LONG>{hexagram.box.left, hexagram.box.top, hexagram.box.right, hexagram.box.bottom}));
}
}  // namespace

}  // namespace turned_text_test
