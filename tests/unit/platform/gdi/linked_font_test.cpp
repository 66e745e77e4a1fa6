// Screen text in a face without Japanese: the characters come from the machine's Japanese face,
// as a dialog's font links to one, and not as the face's empty boxes; printer fonts do not link.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "machine_fixture.h"
#include "winsub/ddi.h"
#include "winsub/gdi.h"
#include "winsub/host/gdi_host.h"
#include "winsub/machine.h"

namespace linked_font_test {

namespace {
// The names of the font tables' Japanese faces.
const char16_t* const kNames[] = {u"\u660E\u671D", u"\uFF7A\uFF9E\uFF7C\uFF6F\uFF78",
                                  u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF"};
constexpr LONG kSide = 32;

LOGFONTW Logfont(const char16_t* face, LONG height) {
  LOGFONTW lf = {};
  lf.lfHeight = height;
  std::char_traits<char16_t>::copy(lf.lfFaceName, face, std::char_traits<char16_t>::length(face));
  return lf;
}

class LinkedFontTest : public MachineTest {
 protected:
  // Each character of the text drawn alone in the face on a white bitmap, as its black pixels;
  // the drawing log's missing characters of the whole text go to missing.
  std::vector<std::vector<bool>> Drawn(const char16_t* face, const std::u16string& text,
                                       std::u16string* missing) {
    struct {
      BITMAPINFOHEADER header;
    } info = {{sizeof(BITMAPINFOHEADER), kSide, -kSide, 1, 24, BI_RGB, 0, 0, 0, 0, 0}};
    HDC dc = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    HBITMAP bitmap =
        CreateDIBSection(dc, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    EXPECT_NE(bitmap, nullptr);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    const LOGFONTW lf = Logfont(face, -16);
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ oldFont = SelectObject(dc, font);
    std::vector<std::vector<bool>> out;
    for (char16_t c : text) {
      PatBlt(dc, 0, 0, kSide, kSide, WHITENESS);
      EXPECT_TRUE(TextOutW(dc, 4, 4, &c, 1));
      std::vector<bool> ink;
      for (LONG i = 0; i < kSide * kSide; ++i) ink.push_back(static_cast<const BYTE*>(bits)[i * 3] < 0x80);
      out.push_back(ink);
    }
    winsub::gdi::SetDrawingLog(true);
    RECT box = {0, 0, kSide * 8, kSide};
    DrawTextW(dc, text.data(), static_cast<INT>(text.size()), &box, DT_SINGLELINE | DT_NOCLIP);
    winsub::gdi::SetDrawingLog(false);
    missing->clear();
    for (const winsub::gdi::DrawRecord& d : winsub::gdi::DrawingLog()) missing->append(d.missing);
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(font);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return out;
  }
};

std::u16string WithoutSpaces(const std::u16string& text) {
  std::u16string out;
  for (char16_t c : text)
    if (c != u' ') out.push_back(c);
  return out;
}

// Every character drawn is ink of its own: the empty box is one picture for all of them.
TEST_F(LinkedFontTest, JapaneseNamesInTheDialogFacesAreTheirOwnGlyphs) {
  for (const char16_t* face : {u"MS Shell Dlg", u"Times New Roman"})
    for (const char16_t* name : kNames) {
      const std::u16string text = WithoutSpaces(name);
      std::u16string missing;
      const std::vector<std::vector<bool>> drawn = Drawn(face, text, &missing);
      std::set<std::vector<bool>> distinct(drawn.begin(), drawn.end());
      EXPECT_EQ(distinct.size(), text.size()) << "each character its own picture";
      for (const std::vector<bool>& ink : drawn) EXPECT_NE(std::count(ink.begin(), ink.end(), true), 0);
      EXPECT_EQ(missing, u"");
    }
}

// Without a linked face (the setting empty) the same names are the face's boxes, and the drawing
// log names the characters drawn so; ASCII stays in the face's own glyphs either way.
TEST_F(LinkedFontTest, WithoutALinkedFaceTheCharactersAreBoxesTheLogNames) {
  ASSERT_TRUE(winsub::machine::SetSetting("gdi.linked_fonts", ""));
  for (const char16_t* name : kNames) {
    const std::u16string text = WithoutSpaces(name);
    std::u16string missing;
    const std::vector<std::vector<bool>> drawn = Drawn(u"MS Shell Dlg", text, &missing);
    EXPECT_EQ(std::set<std::vector<bool>>(drawn.begin(), drawn.end()).size(), 1u) << "one box for all";
    EXPECT_EQ(missing, text);
  }
  std::u16string missing;
  Drawn(u"MS Shell Dlg", u"Gothic", &missing);
  EXPECT_EQ(missing, u"");
}

// A screen font's glyph of a character its face lacks is the linked face's, with its advance and
// bitmap; a printer's font keeps its face's missing glyph, so what prints stays as it was.
TEST_F(LinkedFontTest, OnlyScreenFontsLink) {
  const long long live = winsub::ddi::LiveFontRealizations();
  const LOGFONTW lf = Logfont(u"MS Shell Dlg", -16);
  FONTOBJ* screen = winsub::ddi::CreateFont(lf, 96, true);
  FONTOBJ* printer = winsub::ddi::CreateFont(lf, 600);
  ASSERT_NE(screen, nullptr);
  ASSERT_NE(printer, nullptr);
  for (char16_t c : std::u16string(u"\u660E\u30B4\uFF7A")) {
    EXPECT_EQ(winsub::ddi::GlyphOfChar(printer, c), 0u);
    HGLYPH hg = winsub::ddi::GlyphOfChar(screen, c);
    ASSERT_NE(hg, 0u);
    EXPECT_GT(winsub::ddi::GlyphAdvance(screen, hg), 0);
    GLYPHDATA* data = nullptr;
    ASSERT_EQ(FONTOBJ_cGetGlyphs(screen, FO_GLYPHBITS, 1, &hg, reinterpret_cast<PVOID*>(&data)), 1u);
    EXPECT_GT(data->gdf.pgb->sizlBitmap.cx, 0);
    ASSERT_EQ(FONTOBJ_cGetGlyphs(screen, FO_PATHOBJ, 1, &hg, reinterpret_cast<PVOID*>(&data)), 1u);
    EXPECT_NE(data->gdf.ppo, nullptr);
  }
  // The face's own characters stay its own.
  EXPECT_EQ(winsub::ddi::GlyphOfChar(screen, u'A'), winsub::ddi::GlyphOfChar(printer, u'A'));
  winsub::ddi::DeleteFont(screen);
  winsub::ddi::DeleteFont(printer);
  EXPECT_EQ(winsub::ddi::LiveFontRealizations(), live);
}
}  // namespace
}  // namespace linked_font_test
