// How long a printer DC keeps the fonts it realised for its font objects: until the object is
// deleted (and, on a banded page, until the page that drew with it has gone out), not until
// the DC is; and one FreeType face per font file, whatever the sizes.
#include <gtest/gtest.h>

#include <string>

#include "gdi_machine.h"
#include "winsub/ddi.h"
#include "winsub/gdi.h"
#include "winsub/host/gdi_host.h"
#include "winsub/machine.h"

namespace font_lifetime_test {

namespace {
HFONT DejaVu(LONG height) {
  LOGFONTW lf = {};
  lf.lfHeight = height;
  std::char_traits<char16_t>::copy(lf.lfFaceName, u"DejaVu Sans", 11);
  return CreateFontIndirectW(&lf);
}

class FontLifetimeTest : public GdiMachineTest {
 protected:
  void SetUp() override {
    GdiMachineTest::SetUp();
    InstallPrinter(RECORDING_DRIVER_PATH, RECORDING_CONFIG_PATH);
  }
  HDC StartedPage() {
    HDC hdc = CreateDCW(nullptr, u"Test Printer", nullptr, nullptr);
    DOCINFOW doc = {sizeof(DOCINFOW), u"Fonts", nullptr, nullptr, 0};
    EXPECT_NE(hdc, nullptr);
    EXPECT_GT(StartDocW(hdc, &doc), 0);
    EXPECT_EQ(StartPage(hdc), 1);
    return hdc;
  }
  static void Draw(HDC hdc, HFONT font) {
    HGDIOBJ old = SelectObject(hdc, font);
    EXPECT_TRUE(ExtTextOutW(hdc, 10, 40, 0, nullptr, u"Ag", 2, nullptr));
    SelectObject(hdc, old);
  }
  static void EndJob(HDC hdc) {
    EndPage(hdc);
    EndDoc(hdc);
    DeleteDC(hdc);
  }
};

// Rows: the recording driver's surface; on a banding one the text is drawn when the page ends.
struct Surface {
  const char* setting;
  bool banded;
};
class FontLifetimeBySurface : public FontLifetimeTest, public ::testing::WithParamInterface<Surface> {};

TEST_P(FontLifetimeBySurface, ADeletedFontObjectFreesItsRealisation) {
  ASSERT_TRUE(winsub::machine::SetSetting("test.surface", GetParam().setting));
  const long long before = winsub::ddi::LiveFontRealizations();
  HDC hdc = StartedPage();
  for (int i = 0; i < 3; ++i) {
    HFONT font = DejaVu(-40 - 8 * i);
    ASSERT_NE(font, nullptr);
    Draw(hdc, font);
    EXPECT_TRUE(DeleteObject(font));
  }
  // A banded page still has its text to draw: the realisations wait for it.
  EXPECT_EQ(winsub::ddi::LiveFontRealizations(), before + (GetParam().banded ? 3 : 0));
  EXPECT_EQ(EndPage(hdc), 1);
  EXPECT_EQ(winsub::ddi::LiveFontRealizations(), before);
  EXPECT_EQ(winsub::ddi::OpenFontFaces(), 0);
  EndDoc(hdc);
  DeleteDC(hdc);
}

INSTANTIATE_TEST_SUITE_P(Surfaces, FontLifetimeBySurface,
                         ::testing::Values(Surface{"device", false}, Surface{"bands", true}),
                         [](const ::testing::TestParamInfo<Surface>& info) {
                           return std::string(info.param.setting);
                         });

TEST_F(FontLifetimeTest, ALiveFontObjectKeepsItsRealisationUntilTheDcGoes) {
  const long long before = winsub::ddi::LiveFontRealizations();
  HDC hdc = StartedPage();
  HFONT font = DejaVu(-40);
  Draw(hdc, font);
  Draw(hdc, font);  // realised once for the DC
  EXPECT_EQ(winsub::ddi::LiveFontRealizations(), before + 1);
  EndJob(hdc);
  EXPECT_EQ(winsub::ddi::LiveFontRealizations(), before);
  EXPECT_TRUE(DeleteObject(font));
}

TEST_F(FontLifetimeTest, RealisationsOfOneFileShareOneFace) {
  HDC hdc = StartedPage();
  HFONT small = DejaVu(-20), large = DejaVu(-90);
  Draw(hdc, small);
  Draw(hdc, large);
  EXPECT_EQ(winsub::ddi::OpenFontFaces(), 1);
  EXPECT_TRUE(DeleteObject(small));
  EXPECT_EQ(winsub::ddi::OpenFontFaces(), 1);
  EXPECT_TRUE(DeleteObject(large));
  EXPECT_EQ(winsub::ddi::OpenFontFaces(), 0);
  EndJob(hdc);
}
}  // namespace

}  // namespace font_lifetime_test
