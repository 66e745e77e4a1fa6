// Fonts of the machine through FreeType, and text drawn by the engine.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "machine_fixture.h"
#include "winsub/ddi.h"
#include "winsub/errors.h"
#include "winsub/host/gdi_host.h"
#include "winsub/machine.h"

namespace font_test {

namespace {
LOGFONTW Logfont(const char16_t* face, LONG height) {
  LOGFONTW lf = {};
  lf.lfHeight = height;
  std::char_traits<char16_t>::copy(lf.lfFaceName, face, std::char_traits<char16_t>::length(face));
  return lf;
}

// Whether the face draws from a monospaced file ("fixed": 'i' and 'W' advance alike) or a
// proportional one ("variable"); empty when no font of it can be made. A screen's font (one that
// links) is kept for reuse once let go.
std::string Family(const char16_t* face, bool screen = false) {
  FONTOBJ* font = winsub::ddi::CreateFont(Logfont(face, -20), 300, screen);
  if (!font) return std::string();
  FIX narrow = winsub::ddi::GlyphAdvance(font, winsub::ddi::GlyphOfChar(font, u'i'));
  FIX wide = winsub::ddi::GlyphAdvance(font, winsub::ddi::GlyphOfChar(font, u'W'));
  winsub::ddi::DeleteFont(font);
  return std::string(narrow == wide ? "fixed" : "variable");
}

class FontTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    font_ = winsub::ddi::CreateFont(Logfont(u"DejaVu Sans", -40), 600);
    ASSERT_NE(font_, nullptr) << "fonts-dejavu-core must be installed";
  }
  void TearDown() override {
    winsub::ddi::DeleteFont(font_);
    MachineTest::TearDown();
  }
  GLYPHDATA* Glyph(WCHAR c, ULONG mode) {
    HGLYPH hg = winsub::ddi::GlyphOfChar(font_, c);
    GLYPHDATA* data = nullptr;
    EXPECT_EQ(FONTOBJ_cGetGlyphs(font_, mode, 1, &hg, reinterpret_cast<PVOID*>(&data)), 1u);
    return data;
  }
  FONTOBJ* font_ = nullptr;
};

TEST_F(FontTest, DejaVuSansMetricsBitsAndOutlines) {
  EXPECT_EQ(FONTOBJ_pifi(font_)->fwdUnitsPerEm, 2048);
  EXPECT_EQ(font_->flFontType & FO_TYPE_TRUETYPE, FO_TYPE_TRUETYPE);

  const GLYPHBITS* a = Glyph(u'A', FO_GLYPHBITS)->gdf.pgb;
  EXPECT_GT(a->sizlBitmap.cy, 20);
  EXPECT_LE(a->ptlOrigin.y + a->sizlBitmap.cy, 0);  // all ink above the baseline
  RECTFX bounds;
  PATHOBJ_vGetBounds(Glyph(u'A', FO_PATHOBJ)->gdf.ppo, &bounds);
  EXPECT_LE(bounds.yBottom, 0);
  EXPECT_LT(bounds.yTop, -20 * 16);  // 28.4 device units, y down

  PATHOBJ* o = Glyph(u'O', FO_PATHOBJ)->gdf.ppo;
  EXPECT_EQ(o->fl & PO_BEZIERS, PO_BEZIERS);
  int figures = 0, closed = 0;
  PATHDATA data;
  PATHOBJ_vEnumStart(o);
  for (bool more = true; more;) {
    more = PATHOBJ_bEnum(o, &data);
    figures += (data.flags & PD_BEGINSUBPATH) != 0;
    closed += (data.flags & PD_CLOSEFIGURE) != 0;
  }
  EXPECT_EQ(figures, 2);
  EXPECT_EQ(closed, 2);
}

TEST_F(FontTest, GlyphsAreCachedPerFontAndEachRealisationIsUnique) {
  EXPECT_EQ(Glyph(u'A', FO_GLYPHBITS), Glyph(u'A', FO_GLYPHBITS));
  EXPECT_EQ(Glyph(u'A', FO_PATHOBJ), Glyph(u'A', FO_PATHOBJ));
  FONTOBJ* again = winsub::ddi::CreateFont(Logfont(u"arial", -40), 600);  // the face list ignores case
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again->iUniq, font_->iUniq);
  winsub::ddi::DeleteFont(again);
}

TEST_F(FontTest, GlyphFreeTypeCannotRenderHasNoBits) {
  HGLYPH missing = 0xFFFFFF;
  GLYPHDATA* data = nullptr;
  ASSERT_EQ(FONTOBJ_cGetGlyphs(font_, FO_GLYPHBITS, 1, &missing, reinterpret_cast<PVOID*>(&data)), 1u);
  EXPECT_EQ(data->gdf.pgb->sizlBitmap.cx, 0);
  EXPECT_EQ(data->gdf.pgb->sizlBitmap.cy, 0);
}

TEST_F(FontTest, TruncatedOrMissingFileFailsOnlyThatFace) {
  std::string truncated = root_ + "/truncated.ttf";
  std::ofstream(truncated) << std::string(100, 'x');
  ASSERT_TRUE(winsub::machine::SetSetting(
      "gdi.fonts", "Broken=" + truncated + "\nMissing=NoSuchFont.ttf\nDejaVu Sans=DejaVuSans.ttf\n"));
  struct Case {
    const char16_t* face;
    DWORD error;
  };
  const Case kCases[] = {{u"Broken", ERROR_INVALID_DATA},
                         {u"Missing", ERROR_FILE_NOT_FOUND},
                         {u"Unlisted", ERROR_FILE_NOT_FOUND}};
  for (const Case& c : kCases) {
    SetLastError(0xDEADBEEF);
    EXPECT_EQ(winsub::ddi::CreateFont(Logfont(c.face, -10), 300), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
  FONTOBJ* good = winsub::ddi::CreateFont(Logfont(u"DejaVu Sans", -10), 300);
  EXPECT_NE(good, nullptr);
  winsub::ddi::DeleteFont(good);
  std::vector<winsub::ddi::FontFace> fonts = winsub::ddi::MachineFonts();
  ASSERT_EQ(fonts.size(), 3u);
  EXPECT_FALSE(fonts[0].opens);
  EXPECT_TRUE(fonts[1].hostPath.empty());
  EXPECT_TRUE(fonts[2].opens);
  EXPECT_EQ(fonts[2].family, "DejaVu Sans");
}

// A face's file is read once and kept; a file replaced at the same path (another size or time)
// is read anew when a font of it is next made, a printer's or a screen's (whose font of the old
// file was kept).
TEST_F(FontTest, AFontFileReplacedInPlaceIsReadAnew) {
  auto copy = [](const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream(to, std::ios::binary | std::ios::trunc) << in.rdbuf();
    return in.good();
  };
  for (bool screen : {false, true}) {
    SCOPED_TRACE(screen ? "screen" : "printer");
    std::string file = root_ + (screen ? "/swapped-screen.ttf" : "/swapped.ttf");
    ASSERT_TRUE(copy("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", file));
    ASSERT_TRUE(winsub::machine::SetSetting("gdi.fonts", "Swapped=" + file + "\n"));
    EXPECT_EQ(Family(u"Swapped", screen), "variable");
    EXPECT_EQ(Family(u"Swapped", screen), "variable");
    ASSERT_TRUE(copy("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", file));
    EXPECT_EQ(Family(u"Swapped", screen), "fixed");
  }
}

// A file the machine's Fonts folder holds comes before the host's folders, also when it is copied
// in or removed after the face was first drawn; and also when C:\Windows had not changed for long
// before the folder was made (its missing Fonts folder is then remembered with its time).
TEST_F(FontTest, AFileCopiedIntoTheFontsFolderLaterIsDrawnFromThen) {
  ASSERT_TRUE(winsub::machine::SetSetting("gdi.fonts", "Plain=DejaVuSans.ttf\n"));
  std::string windows, folder;
  ASSERT_TRUE(winsub::machine::ToHostPath(u"C:\\Windows", windows));
  ASSERT_TRUE(winsub::machine::ToHostPath(u"C:\\Windows\\Fonts", folder));
  for (bool unchangedForLong : {false, true}) {
    SCOPED_TRACE(unchangedForLong ? "C:\\Windows unchanged for an hour" : "C:\\Windows just made");
    std::filesystem::remove_all(folder);
    if (unchangedForLong)
      std::filesystem::last_write_time(windows,
                                       std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    EXPECT_EQ(Family(u"Plain"), "variable");
    EXPECT_EQ(Family(u"Plain"), "variable");
    std::filesystem::create_directories(folder);
    {
      std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", std::ios::binary);
      std::ofstream(folder + "/DejaVuSans.ttf", std::ios::binary) << in.rdbuf();
    }
    EXPECT_EQ(Family(u"Plain"), "fixed");
    std::filesystem::remove(folder + "/DejaVuSans.ttf");
    EXPECT_EQ(Family(u"Plain"), "variable");
  }
}

TEST_F(FontTest, StringsEnumerateWholeOrInBatches) {
  const HGLYPH glyphs[5] = {1, 2, 3, 4, 5};
  struct Case {
    bool givePositions;
    ULONG batch;
    std::vector<ULONG> counts;
  };
  const Case kCases[] = {{true, 2, {5}}, {false, 2, {2, 2, 1}}, {false, 5, {5}}};
  for (const Case& c : kCases) {
    STROBJ* s = winsub::ddi::CreateString(glyphs, nullptr, 5, c.givePositions, c.batch, RECTL{});
    EXPECT_EQ(s->pgp != nullptr, c.givePositions);
    std::vector<ULONG> counts;
    STROBJ_vEnumStart(s);
    for (bool more = true; more;) {
      ULONG n = 0;
      GLYPHPOS* pos = nullptr;
      more = STROBJ_bEnum(s, &n, &pos);
      counts.push_back(n);
    }
    EXPECT_EQ(counts, c.counts);
    winsub::ddi::DeleteString(s);
  }
}

TEST_F(FontTest, EngTextOutDrawsGlyphBitsAboveTheBaseline) {
  HSURF hsurf = winsub::ddi::CreateBitmapWithPalette(60, 60, BMF_1BPP, BMF_TOPDOWN);
  SURFOBJ* so = EngLockSurface(hsurf);
  HGLYPH hg = winsub::ddi::GlyphOfChar(font_, u'A');
  POINTL at = {10, 50};
  STROBJ* s = winsub::ddi::CreateString(&hg, &at, 1, true, 0, RECTL{10, 10, 40, 50});
  BRUSHOBJ* ink = winsub::ddi::CreateSolidBrush(1);
  ASSERT_TRUE(EngTextOut(so, s, font_, nullptr, nullptr, nullptr, ink, nullptr, nullptr, R2_COPYPEN));
  int above = 0, below = 0;
  for (LONG y = 0; y < 60; ++y)
    for (LONG x = 0; x < 60; ++x) (y < 50 ? above : below) += winsub::ddi::GetPixel(so, x, y);
  EXPECT_GT(above, 100);
  EXPECT_EQ(below, 0);
  winsub::ddi::DeleteBrush(ink);
  winsub::ddi::DeleteString(s);
  EngDeleteSurface(hsurf);
}
}  // namespace

}  // namespace font_test
