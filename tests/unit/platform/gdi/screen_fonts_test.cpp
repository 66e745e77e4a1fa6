// The screen DC and the font families of the machine's font list.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "machine_fixture.h"
#include "winsub/codepage.h"
#include "winsub/gdi.h"
#include "winsub/machine.h"

namespace screen_fonts_test {

namespace {
class ScreenFontsTest : public MachineTest {};

struct Seen {
  std::vector<std::pair<std::u16string, DWORD>> faces;
  int stopAfter = 1000;
};

INT CALLBACK Collect(const LOGFONTW* logfont, const TEXTMETRICW*, DWORD fontType, LPARAM lParam) {
  auto* seen = reinterpret_cast<Seen*>(lParam);
  const auto* full = reinterpret_cast<const ENUMLOGFONTW*>(logfont);
  seen->faces.emplace_back(reinterpret_cast<const char16_t*>(full->elfLogFont.lfFaceName), fontType);
  return static_cast<int>(seen->faces.size()) < seen->stopAfter ? 1 : 0;
}

TEST_F(ScreenFontsTest, ScreenDcIsReleasedOnce) {
  HWND desktop = GetDesktopWindow();
  EXPECT_NE(desktop, nullptr);
  HDC dc = GetDC(desktop);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(ReleaseDC(desktop, dc), 1);
  EXPECT_EQ(ReleaseDC(desktop, dc), 0);
  HDC memory = CreateCompatibleDC(nullptr);
  EXPECT_EQ(ReleaseDC(desktop, memory), 0);  // not a DC that GetDC gave
  DeleteDC(memory);
}

TEST_F(ScreenFontsTest, FamiliesWithTheirKinds) {
  ASSERT_TRUE(winsub::machine::SetSetting(
      "gdi.fonts",
      "MS Shell Dlg=DejaVuSans.ttf\nArial=DejaVuSans.ttf\n@Arial=DejaVuSans.ttf\n"
      "Small Fonts=SMALLE.FON\nArial=other.ttf\nms shell dlg 2=DejaVuSans.ttf\n"));
  HDC dc = GetDC(nullptr);
  ASSERT_NE(dc, nullptr);
  using Faces = std::vector<std::pair<std::u16string, DWORD>>;
  struct Case {
    const char16_t* family;
    int stopAfter;
    INT answer;
    Faces faces;
  } cases[] = {
      {nullptr,
       1000,
       1,
       {{u"Arial", TRUETYPE_FONTTYPE}, {u"@Arial", TRUETYPE_FONTTYPE}, {u"Small Fonts", RASTER_FONTTYPE}}},
      {u"small fonts", 1000, 1, {{u"Small Fonts", RASTER_FONTTYPE}}},
      {u"Missing", 1000, 1, {}},
      // The dialog font's aliases draw (the list gives them a file) but are no family.
      {u"MS Shell Dlg", 1000, 1, {}},
      {nullptr, 1, 0, {{u"Arial", TRUETYPE_FONTTYPE}}},  // the callback's 0 stops the walk
  };
  for (const Case& c : cases) {
    Seen seen;
    seen.stopAfter = c.stopAfter;
    EXPECT_EQ(EnumFontFamiliesW(dc, c.family, Collect, reinterpret_cast<LPARAM>(&seen)), c.answer);
    EXPECT_EQ(seen.faces, c.faces);
  }
  EXPECT_EQ(EnumFontFamiliesW(nullptr, nullptr, Collect, 0), 0);
  ReleaseDC(nullptr, dc);
}

// Without a font list of its own a machine lists a vertical face, a raster face and the
// Japanese interface face beside the faces the driver names.
TEST_F(ScreenFontsTest, TheDefaultListHasEveryKindOfFace) {
  HDC dc = GetDC(nullptr);
  ASSERT_NE(dc, nullptr);
  for (const auto& [face, kind] : std::vector<std::pair<std::u16string, DWORD>>{
           {u"@Arial", TRUETYPE_FONTTYPE},
           {u"Small Fonts", RASTER_FONTTYPE},
           {u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF", TRUETYPE_FONTTYPE}}) {
    Seen seen;
    EXPECT_EQ(EnumFontFamiliesW(dc, face.c_str(), Collect, reinterpret_cast<LPARAM>(&seen)), 1);
    EXPECT_EQ(seen.faces, (std::vector<std::pair<std::u16string, DWORD>>{{face, kind}}));
  }
  ReleaseDC(nullptr, dc);
}
// Each family says its character set, as a machine's fonts do: a face named in Japanese (kana,
// kanji, the half-width forms) is a Japanese face; the others are Western.
TEST_F(ScreenFontsTest, FamiliesSayTheirCharacterSet) {
  HDC dc = GetDC(nullptr);
  ASSERT_NE(dc, nullptr);
  struct Case {
    const char16_t* face;
    BYTE charset;
  } const cases[] = {
      {u"Arial", ANSI_CHARSET},
      {u"Small Fonts", ANSI_CHARSET},
      {u"\u660E\u671D", SHIFTJIS_CHARSET},
      {u"\uFF7A\uFF9E\uFF7C\uFF6F\uFF78", SHIFTJIS_CHARSET},
      {u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF", SHIFTJIS_CHARSET},
  };
  for (const Case& c : cases) {
    BYTE charset = 0xFF;
    auto keep = [](const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM out) -> INT {
      *reinterpret_cast<BYTE*>(out) = font->lfCharSet;
      return 1;
    };
    EXPECT_EQ(EnumFontFamiliesW(dc, c.face, keep, reinterpret_cast<LPARAM>(&charset)), 1);
    EXPECT_EQ(charset, c.charset);
  }
  ReleaseDC(nullptr, dc);
}
}  // namespace

}  // namespace screen_fonts_test
