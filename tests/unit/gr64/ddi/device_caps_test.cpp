// What an instance reports to GDI: GDIINFO and DEVINFO as one table over the settings that
// choose them, the settings reaching the instance through enable, and the surface.
#include "ddi/device_caps.h"

#include <gtest/gtest.h>

#include <cstring>

#include "../support/gr_machine.h"
#include "pdev/hooks.h"
#include "pdev/pdev.h"
#include "tables/setting_ids.h"
#include "winsub/host.h"
#include "winsub/host/gdi_host.h"

namespace {
// The defaults describe the plain vector case at 600 dpi, so a row names just the fields that
// depart from it. The test copies all five fields into the instance for each row, which keeps one
// row's choice from leaking into the next.
struct Choice {
  uint16_t resolution = 600;
  int16_t imagePrint = 0;
  uint32_t color = 1;
  int16_t colorProcess = 0;
  int16_t monoSurface = 0;
};
// Rows fill this by position, so a field added or moved here shifts the numbers of each row in the
// table below.
struct Expected {
  // The last two scale straight with the resolution: 848 and 24 at 600 dpi become 1696 and 48 at
  // 1200. The aspect is thus twice 848, not the truncated diagonal of 1200 by 1200, which would be
  // 1697.
  ULONG bits, planes, colors, registers, patternSize, htFormat, aspectXY, styleStep;
  FLONG caps;  // without GCAPS_DONTJOURNAL, which the spooling fields decide
  ULONG ditherFormat;
  USHORT dither;
  ULONG paletteEntries;  // 0 for the BGR palette
};

class DeviceCapsTest : public GrMachineTest {};

TEST_F(DeviceCapsTest, GdiInfoAndDevInfoByTheSettingsThatChooseThem) {
  // The vector and banded sets share just bit 0x10. Banded monochrome is the banded set plus
  // 0x800000.
  const FLONG kVector = 0x1F, kBanded = 0x430, kBandedMono = 0x800430;
  const struct {
    const char* name;
    Choice choice;
    Expected expected;
  } kCases[] = {
      {"600 dpi vector, three 8-bit planes", {}, {8, 3, 0xFFFFFF, 0xFFFFFF, 7, 6, 848, 24, kVector, 5, 0, 0}},
      {"1200 dpi vector",
       {.resolution = 1200},
       {8, 3, 0xFFFFFF, 0xFFFFFF, 11, 6, 1696, 48, kVector, 5, 0, 0}},
      {"colour process 2: 24 bits",
       {.colorProcess = 2},
       {24, 1, 0xFFFFFF, 0xFFFFFF, 7, 6, 848, 24, kVector, 5, 0, 0}},
      {"colour process 1, monochrome", {.colorProcess = 1}, {1, 1, 2, 2, 7, 6, 848, 24, kVector, 5, 0, 0}},
      {"colour process 1, colour",
       {.color = 2, .colorProcess = 1},
       {1, 1, 8, 20, 7, 6, 848, 24, kVector, 5, 0, 0}},
      {"mono surface", {.colorProcess = 1, .monoSurface = 1}, {1, 1, 2, 2, 7, 0, 848, 24, kVector, 5, 0, 0}},
      {"mono surface without colour process 1",
       {.monoSurface = 1},
       {8, 3, 0xFFFFFF, 0xFFFFFF, 7, 6, 848, 24, kVector, 5, 0, 0}},
      {"banded colour", {.imagePrint = 1}, {8, 3, 0xFFFFFF, 0xFFFFFF, 7, 6, 848, 24, kBanded, 5, 0, 0}},
      {"banded monochrome",
       {.imagePrint = 1, .colorProcess = 1},
       {1, 1, 2, 2, 7, 0, 848, 24, kBandedMono, 1, 8, 2}},
      {"banded monochrome at 1200 dpi: 12 x 12 dither cells",
       {.resolution = 1200, .imagePrint = 1, .colorProcess = 1},
       {1, 1, 2, 2, 11, 0, 1696, 48, kBandedMono, 1, 12, 2}},
      {"banded, colour process 1 in colour",
       {.imagePrint = 1, .color = 2, .colorProcess = 1},
       {8, 3, 0xFFFFFF, 0xFFFFFF, 7, 6, 848, 24, kBanded, 5, 0, 0}},
  };
  // One instance serves the whole table. Its fields are patched directly, so the rows test how the
  // two fill functions read them and not how settings are parsed.
  Pdev* pdev = Enable();
  ASSERT_NE(pdev, nullptr);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    pdev->resolution = c.choice.resolution;
    pdev->imagePrint = c.choice.imagePrint;
    pdev->color = c.choice.color;
    pdev->colorProcess = c.choice.colorProcess;
    pdev->monoSurface = c.choice.monoSurface;
    GDIINFO g{};
    DEVINFO d{};
    FillGdiInfo(pdev, sizeof g, reinterpret_cast<ULONG*>(&g));
    // The pattern size comes from the GDIINFO just filled, so FillGdiInfo has to run first. The
    // banded monochrome rows depend on it: pattern 7 gives 8 x 8 dither cells and pattern 11 gives
    // 12 x 12.
    ASSERT_TRUE(FillDevInfo(pdev, sizeof d, &d, g.ulHTPatternSize));
    const Expected& e = c.expected;
    EXPECT_EQ(g.cBitsPixel, e.bits);
    EXPECT_EQ(g.cPlanes, e.planes);
    EXPECT_EQ(g.ulNumColors, e.colors);
    EXPECT_EQ(g.ulNumPalReg, e.registers);
    EXPECT_EQ(g.ulHTPatternSize, e.patternSize);
    EXPECT_EQ(g.ulHTOutputFormat, e.htFormat);
    EXPECT_EQ(g.ulAspectXY, e.aspectXY);
    EXPECT_EQ(g.denStyleStep, static_cast<LONG>(e.styleStep));
    EXPECT_EQ(g.ulLogPixelsX, c.choice.resolution);
    // The journal bit is masked off because it follows emfSpooling and rawForced, which these rows
    // leave as enable set them.
    EXPECT_EQ(d.flGraphicsCaps & ~GCAPS_DONTJOURNAL, e.caps);
    EXPECT_EQ(d.iDitherFormat, e.ditherFormat);
    EXPECT_EQ(d.cxDither, e.dither);
    EXPECT_EQ(d.cyDither, e.dither);
    EXPECT_EQ(d.hpalDefault, pdev->palette);
    // The entry count is read through a translation object with the default palette as its source;
    // a zero count and a null buffer ask for the number alone. Two entries are expected just for
    // banded monochrome, while the one-bit vector rows still expect 0.
    XLATEOBJ* xlate = winsub::ddi::CreateXlate(d.hpalDefault, nullptr);
    EXPECT_EQ(XLATEOBJ_cGetPalette(xlate, XO_SRCPALETTE, 0, nullptr), e.paletteEntries);
    winsub::ddi::DeleteXlate(xlate);
  }
}

// The first checks read gdiinfo_ and devinfo_ as enable left them. The later ones change the
// instance and fill fresh structures, so the order of the blocks matters.
TEST_F(DeviceCapsTest, FixedFieldsGeometryAndTheDefaultFont) {
  Pdev* pdev = Enable();
  ASSERT_NE(pdev, nullptr);
  EXPECT_EQ(gdiinfo_.ulVersion, 0x500u);
  EXPECT_EQ(gdiinfo_.ulTechnology, DT_RASPRINTER);
  EXPECT_EQ(gdiinfo_.flTextCaps, 0x581Fu);
  EXPECT_EQ(gdiinfo_.ulPrimaryOrder, PRIMARY_ORDER_CBA);
  EXPECT_EQ(gdiinfo_.flHTFlags, HT_FLAG_HAS_BLACK_DYE);
  EXPECT_EQ(gdiinfo_.ciDevice.Red.x, 6380);
  EXPECT_EQ(gdiinfo_.ciDevice.MagentaInYellowDye, 10000);
  EXPECT_EQ(gdiinfo_.ulHorzRes, static_cast<ULONG>(pdev->printableWidth));
  EXPECT_EQ(gdiinfo_.ulVertRes, static_cast<ULONG>(pdev->printableLength));
  EXPECT_EQ(gdiinfo_.szlPhysSize.cx, static_cast<LONG>(pdev->physicalWidth));
  EXPECT_EQ(gdiinfo_.ptlPhysOffset.x, pdev->xOffset);
  EXPECT_EQ(pdev->surfaceWidth, pdev->printableWidth);
  EXPECT_EQ(devinfo_.cFonts, 0u);

  // Printable sizes: micrometres as negative numbers, or millimetres with rdmExtPrintArea 2.
  pdev->printableWidthMm = 2015;
  // Despite the names, these fields count tenths of a millimetre: 2015 is 201.5 mm, reported as
  // -201500 micrometres.
  pdev->printableLengthMm = 2884;
  GDIINFO g{};
  FillGdiInfo(pdev, sizeof g, reinterpret_cast<ULONG*>(&g));
  EXPECT_EQ(static_cast<LONG>(g.ulHorzSize), -201500);
  // An outsized page wraps in 32 bits rather than overflowing.
  pdev->printableWidthMm = 30000000;
  FillGdiInfo(pdev, sizeof g, reinterpret_cast<ULONG*>(&g));
  // The product is -3000000000, which does not fit in 32 signed bits; kept modulo 2^32 it is
  // 1294967296. The 64-bit factor keeps the test's own multiplication from overflowing.
  EXPECT_EQ(g.ulHorzSize, static_cast<ULONG>(int64_t{30000000} * -100));
  pdev->printableWidthMm = 2015;
  pdev->extPrintArea = 2;
  FillGdiInfo(pdev, sizeof g, reinterpret_cast<ULONG*>(&g));
  // Whole millimetres are positive and truncated: 2015 / 10 gives 201 and 2884 / 10 gives 288.
  EXPECT_EQ(g.ulHorzSize, 201u);
  EXPECT_EQ(g.ulVertSize, 288u);

  // Only the first caps-size bytes reach GDI.
  GDIINFO cut;
  // A non-zero pattern makes untouched bytes visible, which zeroed memory would hide.
  std::memset(&cut, 0xAB, sizeof cut);
  // Eight bytes cover ulVersion and ulTechnology, so ulHorzSize is the first field that must keep
  // the pattern.
  FillGdiInfo(pdev, 8, reinterpret_cast<ULONG*>(&cut));
  EXPECT_EQ(cut.ulTechnology, DT_RASPRINTER);
  EXPECT_EQ(cut.ulHorzSize, 0xABABABABu);

  // The device font: on the vector path, without a language, with the switch on.
  pdev->language = 0;
  pdev->defaultDeviceFont = 1;
  DEVINFO d{};
  ASSERT_TRUE(FillDevInfo(pdev, sizeof d, &d, 7));
  // 6300 / 72 truncates to 87, and the width below halves that to 43.
  EXPECT_EQ(d.lfDefaultFont.lfHeight, (600 * 10 + 300) / 72);
  EXPECT_EQ(d.lfDefaultFont.lfWidth, d.lfDefaultFont.lfHeight / 2);
  EXPECT_EQ(d.lfDefaultFont.lfWeight, 400);
  EXPECT_EQ(d.lfDefaultFont.lfPitchAndFamily, 0x11);
  EXPECT_EQ(std::u16string(d.lfDefaultFont.lfFaceName), u"明朝");
  EXPECT_EQ(d.lfAnsiVarFont.lfCharSet, 0);
  EXPECT_EQ(d.lfAnsiFixFont.lfHeight, d.lfDefaultFont.lfHeight);
  // Its character set is the current code page's (1252 here: 0).
  EXPECT_EQ(d.lfDefaultFont.lfCharSet, CharsetOfCurrentCodePage());
  pdev->language = 1;
  // The same structure is passed again with the font still in it, so the zero height and empty
  // name show that FillDevInfo clears old contents.
  ASSERT_TRUE(FillDevInfo(pdev, sizeof d, &d, 7));
  EXPECT_EQ(d.lfDefaultFont.lfHeight, 0);
  EXPECT_EQ(d.lfAnsiVarFont.lfFaceName[0], 0);
}

TEST_F(DeviceCapsTest, SpoolingAndColourMatchingBits) {
  Pdev* pdev = Enable();
  ASSERT_NE(pdev, nullptr);
  // Journaling is allowed only with EMF spooling on and RAW not forced. The ICM bit needs colour
  // 2, matching and icmType together; the last two rows each drop one of these and lose it.
  const struct {
    uint32_t emf;
    int32_t rawForced;
    uint32_t color;
    uint8_t matching, icm;
    FLONG dontJournal, icmBit;
  } kCases[] = {
      {1, 0, 1, 0, 0, 0, 0},
      {0, 0, 1, 0, 0, GCAPS_DONTJOURNAL, 0},
      {1, 1, 1, 0, 0, GCAPS_DONTJOURNAL, 0},
      {1, 0, 2, 1, 1, 0, GCAPS_ICM},
      {1, 0, 2, 1, 0, 0, 0},
      {1, 0, 1, 1, 1, 0, 0},
  };
  for (const auto& c : kCases) {
    pdev->emfSpooling = c.emf;
    pdev->rawForced = c.rawForced;
    pdev->color = c.color;
    pdev->colorMatching = c.matching;
    pdev->icmType = c.icm;
    DEVINFO d{};
    ASSERT_TRUE(FillDevInfo(pdev, sizeof d, &d, 7));
    EXPECT_EQ(d.flGraphicsCaps & GCAPS_DONTJOURNAL, c.dontJournal);
    EXPECT_EQ(d.flGraphicsCaps & GCAPS_ICM, c.icmBit);
  }
}

TEST_F(DeviceCapsTest, SettingsReachTheInstanceThroughEnable) {
  const struct {
    const char* name;
    // Pairs of setting id and value, laid over the printer's defaults. In the last row
    // rdmImagePrint is 1 yet imagePrint must be 0, because the other setting wins and shows as
    // rawMode 1.
    std::vector<std::pair<WORD, long long>> values;
    uint16_t resolution;
    int16_t imagePrint, colorProcess, monoSurface, rawMode;
  } kCases[] = {
      {"the printer's defaults", {}, 600, 0, 0, 0, 0},
      {"dmPrintQuality 0 is 600 dpi", {{kSetting_dmPrintQuality, 0}}, 600, 0, 0, 0, 0},
      {"rdmImagePrint", {{kSetting_rdmImagePrint, 1}}, 600, 1, 0, 0, 0},
      {"colour process 2", {{kSetting_rdmColorProcess, 2}}, 600, 0, 2, 0, 0},
      {"mono surface", {{kSetting_rdmHiddenFunc30, 1}, {kSetting_rdmColorProcess, 1}}, 600, 0, 1, 1, 0},
      {"setting 724 bit 0 turns the banded path off",
       {{kSetting_rdmSheafer, 1}, {kSetting_rdmImagePrint, 1}},
       600,
       0,
       0,
       0,
       1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Pdev* pdev = Enable(c.values);
    ASSERT_NE(pdev, nullptr);
    EXPECT_EQ(pdev->resolution, c.resolution);
    EXPECT_EQ(pdev->imagePrint, c.imagePrint);
    EXPECT_EQ(pdev->colorProcess, c.colorProcess);
    EXPECT_EQ(pdev->monoSurface, c.monoSurface);
    EXPECT_EQ(pdev->rawMode, c.rawMode);
    EXPECT_EQ(gdiinfo_.ulLogPixelsX, c.resolution);
    ASSERT_NE(pdev->devmode, nullptr);
    EXPECT_EQ(pdev->devmodeBytes, 1236u);
    // Each row enables an instance of its own, so it is released before the next one.
    Disable(pdev);
  }
}

TEST_F(DeviceCapsTest, PrintHostOnWindows8SpoolsEmfWithoutRaw) {
  // The image name matches in any case, and the version must be at least 6.2. The minor number
  // decides only within major 6: 10.0 passes although 0 is below 2, and 6.1 does not.
  const struct {
    const char* image;
    const char* major;
    const char* minor;
    bool host;
  } kCases[] = {
      {"C:\\Windows\\splwow64.exe", "6", "2", true},
      {"c:\\WINDOWS\\SPLWOW64.EXE", "10", "0", true},
      {"C:\\Windows\\splwow64.exe", "6", "1", false},
      {"C:\\Windows\\System32\\spoolsv.exe", "6", "2", false},
  };
  Pdev* pdev = Enable();
  ASSERT_NE(pdev, nullptr);
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.image) + " " + c.major + "." + c.minor);
    ASSERT_TRUE(winsub::host::SetSetting("process.image", c.image));
    ASSERT_TRUE(winsub::host::SetSetting("os.major", c.major));
    ASSERT_TRUE(winsub::host::SetSetting("os.minor", c.minor));
    // A filter plug-in asked for RAW; the settings are read again as at enable.
    pdev->rawForced = 1;
    // On the print host this clears rawForced; elsewhere the 1 set above must survive. That is why
    // the field is set again for each row.
    ReadPdevSettings(pdev);
    EXPECT_EQ(pdev->rawForced, c.host ? 0 : 1);
    if (c.host) {
      EXPECT_EQ(pdev->emfSpooling, 1u);
    }
    DEVINFO d{};
    ASSERT_TRUE(FillDevInfo(pdev, sizeof d, &d, 7));
    EXPECT_EQ((d.flGraphicsCaps & GCAPS_DONTJOURNAL) == 0, c.host);
  }
}

TEST_F(DeviceCapsTest, HalftonePatternSizes) {
  // Neighbouring rows pin the limits: 400 gives 7 and 399 gives 5, 180 gives 5 and 179 gives 3.
  // Where the axes differ the lower one decides, so 399 x 600 stays at 5 although 600 x 600 gives
  // 7.
  const struct {
    ULONG x, y, size;
  } kCases[] = {{2400, 2400, 15}, {1800, 2400, 13}, {1200, 1200, 11}, {900, 1200, 9}, {600, 600, 7},
                {400, 400, 7},    {399, 600, 5},    {180, 180, 5},    {179, 600, 3}};
  for (const auto& c : kCases) EXPECT_EQ(HalftonePatternSize(c.x, c.y), c.size) << c.x << "x" << c.y;
  // The pattern size is an index into the table, not the cell size itself: index 11 holds 12.
  EXPECT_EQ(DitherSizeTable[HalftonePatternSize(1200, 1200)], 12);
}

TEST_F(DeviceCapsTest, BandHeights) {
  // The narrower page gets the taller band, and both heights are multiples of 32. The page length
  // caps the result, and a zero width or length gives 0.
  EXPECT_EQ(BandHeight(4960, 7015), 512);
  EXPECT_EQ(BandHeight(4760, 6815), 544);
  EXPECT_EQ(BandHeight(4960, 300), 300);  // a page shorter than the band
  EXPECT_EQ(BandHeight(0, 7015), 0);
  EXPECT_EQ(BandHeight(4960, 0), 0);
}
}  // namespace
