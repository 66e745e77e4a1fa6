/*
 * Translates the settings held in a Pdev into the two records GDI asks for when it creates a
 * device. FillGdiInfo derives sizes, colour format and halftoning, and also stores the surface
 * size in the Pdev. FillDevInfo derives the drawing flags, default fonts and dithering, and
 * replaces the palette the Pdev keeps. Both build a complete local record and copy out as much as
 * the caller has room for. BandedMonochrome is the shared test that keeps colour format, halftone
 * output and palette in agreement on the banded path.
 */
#include "ddi/device_caps.h"

#include <algorithm>
#include <cstring>

#include "pdev/pdev.h"

const CharsetCodePage CharsetCodePageTable[14] = {
    {0, 1252},   {128, 932},  {129, 949},  {130, 1361}, {134, 936},  {136, 950},  {177, 1255},
    {178, 1256}, {161, 1253}, {162, 1254}, {186, 1257}, {238, 1250}, {204, 1251}, {222, 874},
};

// Neighbouring pattern sizes, the plain one and its _M form, share a cell size: entries 6 and 7
// both give 8.
const uint8_t DitherSizeTable[16] = {2, 2, 4, 4, 6, 6, 8, 8, 10, 10, 12, 12, 14, 14, 16, 16};

namespace {
// The face the device's default font names when there is one.
const WCHAR kDefaultDeviceFace[] = u"明朝";

// Chromaticities and gammas are scaled by 10000: the white point 3127, 3290 means x 0.3127 and y
// 0.3290, and gamma 12500 means 1.25.
void FillColorInfo(COLORINFO* c) {
  c->Red = {6380, 3350, 0};
  c->Green = {2345, 6075, 0};
  c->Blue = {1410, 932, 0};
  c->Cyan = {2000, 2450, 0};
  c->Magenta = {5210, 2100, 0};
  c->Yellow = {4750, 5100, 0};
  c->AlignmentWhite = {3127, 3290, 0};
  c->RedGamma = c->GreenGamma = c->BlueGamma = 12500;
  c->MagentaInCyanDye = 585;
  c->YellowInCyanDye = 120;
  c->CyanInMagentaDye = 0;
  c->YellowInMagentaDye = 0;
  c->CyanInYellowDye = 0;
  c->MagentaInYellowDye = 10000;
}

struct ColorFormat {
  ULONG bitsPixel, planes, colors, paletteRegisters;
};

ColorFormat ColorFormatOf(const Pdev* pdev) {
  // The banded path must be settled first: there colour process 2 reports three planes of 8 bits,
  // not the single 24-bit plane it gets below.
  if (pdev->imagePrint) {
    if (BandedMonochrome(pdev)) return {1, 1, 2, 2};
    return {8, 3, 0xFFFFFF, 0xFFFFFF};
  }
  if (pdev->colorProcess == 1) return pdev->color == 2 ? ColorFormat{1, 1, 8, 20} : ColorFormat{1, 1, 2, 2};
  if (pdev->colorProcess == 2) return {24, 1, 0xFFFFFF, 0xFFFFFF};
  return {8, 3, 0xFFFFFF, 0xFFFFFF};
}

// The halftone output is 1 bit where the surface is: the monochrome band, or the 1-bit
// device surface of the mono surface switch.
bool MonochromeSurface(const Pdev* pdev) {
  if (pdev->imagePrint) return BandedMonochrome(pdev);
  // Without monoSurface the halftone output stays 24-bit, although ColorFormatOf reports 1 bit for
  // the same process and colour.
  return pdev->colorProcess == 1 && pdev->color == 1 && pdev->monoSurface;
}
}  // namespace

bool BandedMonochrome(const Pdev* pdev) {
  return pdev->imagePrint && pdev->colorProcess == 1 && pdev->color == 1;
}

uint32_t CharsetOfCurrentCodePage() {
  USHORT oem = 0, ansi = 0;
  EngGetCurrentCodePage(&oem, &ansi);
  for (const CharsetCodePage& row : CharsetCodePageTable)
    if (row.codePage == ansi) return row.charset;
  // 0 is also the charset listed for 1252, so a caller can't tell an unlisted code page from that
  // one.
  return 0;
}

ULONG HalftonePatternSize(ULONG resolutionX, ULONG resolutionY) {
  // The thresholds run downwards and the first one reached wins. 600 by 1200 counts as 600, misses
  // 900, passes 400 and gives the 8x8 pattern.
  ULONG r = std::min(resolutionX, resolutionY);
  if (r >= 2400) return HT_PATSIZE_16x16_M;
  if (r >= 1800) return HT_PATSIZE_14x14_M;
  if (r >= 1200) return HT_PATSIZE_12x12_M;
  if (r >= 900) return HT_PATSIZE_10x10_M;
  if (r >= 400) return HT_PATSIZE_8x8_M;
  if (r >= 180) return HT_PATSIZE_6x6_M;
  return HT_PATSIZE_4x4_M;
}

void FillGdiInfo(Pdev* pdev, ULONG capsBytes, ULONG* caps) {
  GDIINFO info;
  std::memset(&info, 0, sizeof info);
  ULONG resolution = pdev->resolution;
  info.ulVersion = 0x500;
  info.ulTechnology = DT_RASPRINTER;
  // The Mm fields count tenths of a millimetre: 2100 becomes 210 whole millimetres here, or
  // -210000 micrometres in the other branch.
  if (pdev->extPrintArea == 2) {
    info.ulHorzSize = static_cast<ULONG>(pdev->printableWidthMm / 10);
    info.ulVertSize = static_cast<ULONG>(pdev->printableLengthMm / 10);
  } else {
    // Negative: micrometres (in 64 bits, so that an outsized page wraps instead of overflowing).
    info.ulHorzSize = static_cast<ULONG>(int64_t{pdev->printableWidthMm} * -100);
    info.ulVertSize = static_cast<ULONG>(int64_t{pdev->printableLengthMm} * -100);
  }
  info.ulHorzRes = static_cast<ULONG>(pdev->printableWidth);
  info.ulVertRes = static_cast<ULONG>(pdev->printableLength);
  // The surface size is kept in the Pdev even when caps is null.
  pdev->surfaceWidth = pdev->printableWidth;
  pdev->surfaceHeight = pdev->printableLength;
  ColorFormat format = ColorFormatOf(pdev);
  info.cBitsPixel = format.bitsPixel;
  info.cPlanes = format.planes;
  info.ulNumColors = format.colors;
  info.ulNumPalReg = format.paletteRegisters;
  info.flRaster = 0;
  info.ulLogPixelsX = info.ulLogPixelsY = resolution;
  info.ulAspectX = info.ulAspectY = resolution;
  // The diagonal is the resolution times the square root of 2, multiplied before dividing to keep
  // precision: 600 gives 848.
  info.ulAspectXY = resolution * 1414 / 1000;
  info.flTextCaps = TC_OP_CHARACTER | TC_OP_STROKE | TC_CP_STROKE | TC_CR_90 | TC_CR_ANY | TC_UA_ABLE |
                    TC_SO_ABLE | TC_VA_ABLE;
  info.xStyleStep = info.yStyleStep = 1;
  // One style unit of a dashed line is 1/25 inch: 24 dots at 600 dpi.
  info.denStyleStep = static_cast<LONG>(resolution / 25);
  info.ptlPhysOffset = {pdev->xOffset, pdev->yOffset};
  info.szlPhysSize = {static_cast<LONG>(pdev->physicalWidth), static_cast<LONG>(pdev->physicalLength)};
  FillColorInfo(&info.ciDevice);
  info.ulPrimaryOrder = PRIMARY_ORDER_CBA;
  info.ulHTPatternSize = HalftonePatternSize(resolution, resolution);
  info.ulHTOutputFormat = MonochromeSurface(pdev) ? HT_FORMAT_1BPP : HT_FORMAT_24BPP;
  info.flHTFlags = HT_FLAG_HAS_BLACK_DYE;
  if (caps) std::memcpy(caps, &info, std::min<size_t>(capsBytes, sizeof info));
}

int FillDevInfo(Pdev* pdev, ULONG devInfoBytes, DEVINFO* devInfo, ULONG patternSize) {
  DEVINFO info;
  std::memset(&info, 0, sizeof info);
  if (pdev->imagePrint)
    info.flGraphicsCaps = GCAPS_HALFTONE | GCAPS_COLOR_DITHER | GCAPS_MONO_DITHER;
  else
    info.flGraphicsCaps =
        GCAPS_BEZIERS | GCAPS_GEOMETRICWIDE | GCAPS_ALTERNATEFILL | GCAPS_WINDINGFILL | GCAPS_HALFTONE;
  // The engine may spool the job as a metafile only when emfSpooling is set and rawForced is 0.
  if (!(pdev->emfSpooling && pdev->rawForced == 0)) info.flGraphicsCaps |= GCAPS_DONTJOURNAL;
  if (pdev->color == 2 && pdev->colorMatching == 1 && pdev->icmType == 1) info.flGraphicsCaps |= GCAPS_ICM;

  if (!pdev->imagePrint && pdev->language == 0 && pdev->defaultDeviceFont) {
    LOGFONTW& font = info.lfDefaultFont;
    // 10.5 points in dots, rounded down: at 600 dpi, 6300 / 72 gives a height of 87 and then a
    // width of 43.
    font.lfHeight = static_cast<LONG>((pdev->resolution * 10u + pdev->resolution / 2u) / 72u);
    font.lfWidth = font.lfHeight / 2;
    font.lfWeight = 400;
    font.lfCharSet = 128;
    font.lfOutPrecision = 1;
    font.lfClipPrecision = 2;
    font.lfPitchAndFamily = 0x11;
    std::memcpy(font.lfFaceName, kDefaultDeviceFace, sizeof kDefaultDeviceFace);
    info.lfAnsiVarFont = font;
    info.lfAnsiFixFont = font;
    info.lfAnsiVarFont.lfCharSet = 0;
    info.lfAnsiFixFont.lfCharSet = 0;
  }
  // Done after the two copies, so they keep charset 0 while the default font follows the current
  // code page: 932 gives 128, 1252 gives 0. It also applies when no device font was filled in.
  info.lfDefaultFont.lfCharSet = static_cast<BYTE>(CharsetOfCurrentCodePage());

  if (pdev->palette) EngDeletePalette(pdev->palette);
  // Cleared before the new palette is made, so that a failure below can't leave a deleted handle
  // to be deleted again on the next call.
  pdev->palette = nullptr;
  HPALETTE palette;
  if (BandedMonochrome(pdev)) {
    // The mask keeps the index inside the 16 entries; pattern size 7 gives an 8 by 8 cell.
    ULONG size = DitherSizeTable[patternSize & 15];
    info.cxDither = info.cyDither = static_cast<USHORT>(size);
    info.iDitherFormat = BMF_1BPP;
    info.flGraphicsCaps |= GCAPS_FORCEDITHER;
    ULONG colors[2] = {0x000000, 0xFFFFFF};
    palette = EngCreatePalette(PAL_INDEXED, 2, colors, 0, 0, 0);
  } else {
    info.iDitherFormat = BMF_24BPP;
    palette = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
  }
  // On failure devInfo is left unwritten and the Pdev holds no palette.
  if (!palette) return 0;
  pdev->palette = palette;
  info.hpalDefault = palette;
  if (devInfo) std::memcpy(devInfo, &info, std::min<size_t>(devInfoBytes, sizeof info));
  return 1;
}
