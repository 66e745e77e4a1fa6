// What an instance reports to GDI: the device capabilities (GDIINFO), the drawing
// capabilities with the default font and palette (DEVINFO), and the settings they come from.
#pragma once
#include <cstdint>

#include "winsub/ddi.h"

struct Pdev;

struct CharsetCodePage {
  uint32_t charset;
  uint32_t codePage;
};
extern const CharsetCodePage CharsetCodePageTable[14];
// Dither cell width and height by halftone pattern size 0 to 15.
extern const uint8_t DitherSizeTable[16];

// The character set whose code page is the engine's current ANSI code page; 0 when none.
uint32_t CharsetOfCurrentCodePage();
// HT_PATSIZE_*_M for the smaller of two resolutions.
ULONG HalftonePatternSize(ULONG resolutionX, ULONG resolutionY);

// Reads the instance's settings from its context; 0 only when a block of its heap cannot be
// allocated.
int ReadPdevSettings(Pdev* pdev);
// Builds the whole GDIINFO and copies its first min(capsBytes, its size) bytes to caps.
void FillGdiInfo(Pdev* pdev, ULONG capsBytes, ULONG* caps);
// Builds the whole DEVINFO and copies its first min(devInfoBytes, its size) bytes to devInfo;
// makes the default palette (deleting an earlier one). 0 when the palette cannot be made.
int FillDevInfo(Pdev* pdev, ULONG devInfoBytes, DEVINFO* devInfo, ULONG patternSize);
// Rows of the band of a banding surface width dots wide on a page length dots long; 0 when
// either is not positive.
LONG BandHeight(LONG width, LONG length);
// True on the banded path with a monochrome band (colour process 1 and dmColor 1).
bool BandedMonochrome(const Pdev* pdev);
