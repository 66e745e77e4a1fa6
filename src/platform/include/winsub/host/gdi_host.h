// Host inspection of winsub's graphics engine, not part of Windows: the logs and facts of a DC,
// the live-object counters of leak checks, and the builders of engine objects for tests that
// call a driver's hooks with objects GDI would not make (the printer DC builds its own objects
// through the same functions; every Create has its Delete). Used by kolthost, tests, tools,
// benchmarks and fuzzers; the driver DLLs never include it.
#pragma once
#include <string>
#include <vector>

#include "winsub/ddi.h"
#include "winsub/gdi.h"
#include "winsub/icm.h"

namespace winsub::gdi {
struct EscapeRecord {
  ULONG escape;
  std::vector<BYTE> input;
  ULONG answer;
};
// What ExtEscape sent to the driver of this DC, in order.
WINSUB_CXX_API std::vector<EscapeRecord> EscapeLog(HDC hdc);
// The engine device of a DC (its call log holds the drawing that reached the engine on a
// device surface).
WINSUB_CXX_API HDEV DeviceOfDc(HDC hdc);
// What a printer DC's driver reported at enable and the surface it made (kolthost's
// device-capability listing).
struct DcFacts {
  GDIINFO gdiinfo;
  DEVINFO devinfo;
  USHORT surfaceType;  // STYPE_DEVICE or STYPE_BITMAP
  ULONG format;        // BMF_*
  SIZEL size;          // for a banding surface, one band
  FLONG hooks;
  bool banding;
};
WINSUB_CXX_API bool GetDcFacts(HDC hdc, DcFacts* facts);
// The driver instance of a printer DC.
WINSUB_CXX_API DHPDEV DriverInstance(HDC hdc);
// Hands the profile's bytes to the driver's DrvIcmCreateColorTransform as the destination
// profile (sRGB source); null when the driver has no such hook or refuses.
WINSUB_CXX_API HANDLE IcmCreateColorTransform(HDC hdc, HPROFILE destination);
WINSUB_CXX_API BOOL IcmDeleteColorTransform(HDC hdc, HANDLE transform);
// Live DCs and GDI objects of this process (leak checks). The stock objects and the screen's
// bitmap last as long as the process and are not counted.
WINSUB_CXX_API long long LiveDcs();
WINSUB_CXX_API long long LiveGdiObjects();

// One drawing call on a raster DC (the screen, a window or a memory DC), as the drawing log
// keeps it so that a test checks where things were drawn without comparing pixels.
// Coordinates are the DC's own, as the caller gave them.
struct DrawRecord {
  std::string call;          // "PatBlt", "BitBlt", "FillRect", "ExtTextOutW", "DrawTextW", ...
  HWND window = nullptr;     // the window of a window DC; null for the screen and memory DCs
  RECT rect = {0, 0, 0, 0};  // the rectangle drawn (blits: the destination); empty when none
  POINT point = {0, 0};      // text: where the line starts; blits: the source; lines: the end
  std::u16string text;       // text calls: the characters drawn (DrawTextW: one record a line)
  std::u16string missing;    // text calls: the characters drawn as the missing-glyph box
  std::u16string face;       // the selected font
  LONG height = 0;           // its lfHeight
  LONG escapement = 0;       // its lfEscapement, tenths of a degree
  COLORREF textColor = 0;
  COLORREF bkColor = 0;
  COLORREF brushColor = 0;  // the brush given, or else the one selected
  COLORREF penColor = 0;
  DWORD rop = 0;     // blits: the raster operation as given
  UINT options = 0;  // ExtTextOutW's options, DrawTextW's format
};
// Switched on, the log starts empty and takes every drawing call of every thread on raster DCs
// (printer DCs are never logged); switched off, it keeps what it holds for DrawingLog.
WINSUB_CXX_API void SetDrawingLog(bool on);
WINSUB_CXX_API std::vector<DrawRecord> DrawingLog();
}  // namespace winsub::gdi

namespace winsub::ddi {
// The engine's record of one device: the driver's hook table and instance, and the log of
// drawing calls that reached the engine on a device surface.
WINSUB_CXX_API HDEV CreateDevice(const DRVFN* functions, ULONG count, DHPDEV dhpdev);
WINSUB_CXX_API void DeleteDevice(HDEV hdev);
WINSUB_CXX_API void SetDeviceInstance(HDEV hdev, DHPDEV dhpdev);
// The driver function at a DDI index, or null when the table lacks it.
WINSUB_CXX_API PFN DeviceFunction(HDEV hdev, ULONG index);
WINSUB_CXX_API std::vector<std::string> CallLog(HDEV hdev);
WINSUB_CXX_API void ClearCallLog(HDEV hdev);
WINSUB_CXX_API void AppendCallLog(HDEV hdev, const std::string& line);
// Live engine objects of each kind (surfaces, palettes, paths, clips, ...), for leak checks.
WINSUB_CXX_API long long LiveSurfaces();
WINSUB_CXX_API long long LivePalettes();
WINSUB_CXX_API long long LiveObjects();

// Pixels of a locked bitmap as raw values of its format (index or packed colour).
WINSUB_CXX_API ULONG GetPixel(const SURFOBJ* pso, LONG x, LONG y);
WINSUB_CXX_API void SetPixel(SURFOBJ* pso, LONG x, LONG y, ULONG value);
// A bitmap with its palette: indexed formats get a grey ramp (2: black and white), 16 bpp
// 5-5-5 fields, 24 and 32 bpp PAL_BGR. Delete with EngDeleteSurface.
WINSUB_CXX_API HSURF CreateBitmapWithPalette(LONG cx, LONG cy, ULONG format, FLONG fl);
WINSUB_CXX_API HPALETTE SurfacePalette(HSURF hsurf);
WINSUB_CXX_API void SetSurfacePalette(HSURF hsurf, HPALETTE hpal);

// Clips: no rectangle is the trivial clip, one a rectangle clip, more a complex region.
// Each region built gets its own iUniq; the trivial clip has 0.
WINSUB_CXX_API CLIPOBJ* CreateClip(const RECTL* rects, ULONG count);
WINSUB_CXX_API void DeleteClip(CLIPOBJ* pco);

// Colour translation from one palette to another; null palettes give the trivial one.
WINSUB_CXX_API XLATEOBJ* CreateXlate(HPALETTE source, HPALETTE destination);
WINSUB_CXX_API void DeleteXlate(XLATEOBJ* pxlo);

// Brushes: solid (a colour of the target's format), hatched or a pattern bitmap. A pattern
// brush is realised by the driver of hdev through BRUSHOBJ_pvGetRbrush.
WINSUB_CXX_API BRUSHOBJ* CreateSolidBrush(ULONG color);
WINSUB_CXX_API BRUSHOBJ* CreatePatternBrush(HDEV hdev, SURFOBJ* target, HSURF pattern, XLATEOBJ* pxlo,
                                            ULONG iHatch);
WINSUB_CXX_API void SetHatchColors(BRUSHOBJ* pbo, ULONG foreground, ULONG background);
WINSUB_CXX_API void DeleteBrush(BRUSHOBJ* pbo);
// Calls made to DrvRealizeBrush for this brush.
WINSUB_CXX_API ULONG RealizeCount(BRUSHOBJ* pbo);

WINSUB_CXX_API XFORMOBJ* CreateXform(const XFORML& xform);
WINSUB_CXX_API void DeleteXform(XFORMOBJ* pxo);

// A path of one figure through integer device points (converted to 28.4).
WINSUB_CXX_API PATHOBJ* CreatePolygonPath(const POINTL* points, ULONG count, bool close);
// A path holding these runs as they stand (flags and points copied, no check), for drivers'
// handling of runs GDI would not make; cCurves counts line points and Bézier triples.
WINSUB_CXX_API PATHOBJ* CreatePathOfRuns(const PATHDATA* runs, ULONG count);

// A string of glyphs at device positions. With givePositions the STROBJ carries pgp;
// else STROBJ_bEnum hands out batches of batchSize.
WINSUB_CXX_API STROBJ* CreateString(const HGLYPH* glyphs, const POINTL* positions, ULONG count,
                                    bool givePositions, ULONG batchSize, const RECTL& background);
// The characters the glyphs came from, and the string's SO_ flags.
WINSUB_CXX_API void SetStringText(STROBJ* pstro, const WCHAR* text, ULONG count, FLONG flAccel);
WINSUB_CXX_API void DeleteString(STROBJ* pstro);

// ---- Fonts of the machine ------------------------------------------------------------------
// The machine setting "gdi.fonts" lists faces, one "face=file" a line; a file is a Windows
// path of the virtual drive, a host path, or a bare name looked for in C:\Windows\Fonts and
// then in the directories of the setting "gdi.font_dirs" (':'-separated). Without the
// setting, the faces the driver names map to the DejaVu files.
struct FontFace {
  std::u16string face;
  std::string file;      // as listed
  std::string hostPath;  // where it was found, empty when nowhere
  bool opens = false;    // FreeType reads it as a scalable face
  std::string family;    // the family name inside the file
};
WINSUB_CXX_API std::vector<FontFace> MachineFonts();

// A font realised from a LOGFONTW for a device of dpi dots per inch: null with the last error
// ERROR_FILE_NOT_FOUND when the face has no readable file, ERROR_INVALID_DATA when FreeType
// cannot read it. Each realisation has its own iUniq. With linkFaces (a screen's font) a
// character the face lacks comes from the linked face (machine setting "gdi.linked_fonts").
WINSUB_CXX_API FONTOBJ* CreateFont(const LOGFONTW& logfont, ULONG dpi, bool linkFaces = false);
WINSUB_CXX_API void DeleteFont(FONTOBJ* pfo);
// The glyph of a character (0 for none), and its advance in 28.4 device units.
WINSUB_CXX_API HGLYPH GlyphOfChar(FONTOBJ* pfo, WCHAR character);
WINSUB_CXX_API FIX GlyphAdvance(FONTOBJ* pfo, HGLYPH glyph);
// The em height in device pixels and the ascent above the baseline.
WINSUB_CXX_API LONG FontEmPixels(FONTOBJ* pfo);
WINSUB_CXX_API LONG FontAscentPixels(FONTOBJ* pfo);
// Realised fonts alive in the process, and the font files open under them (one face per file,
// shared by its realisations), for leak and memory checks. A screen's font let go is kept a while
// for the next DC that asks for the same one; kept fonts are not counted.
WINSUB_CXX_API long long LiveFontRealizations();
WINSUB_CXX_API long long OpenFontFaces();
}  // namespace winsub::ddi
