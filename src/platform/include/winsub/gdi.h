// GDI under Windows names: printer device contexts that load a printer's graphics DLL and
// send drawing to its hooks (or to the engine), memory DCs with DIB sections, and the pens,
// brushes, fonts and regions those calls need. Coordinates are device units (MM_TEXT).
#pragma once
#include "winsub/ddi.h"
#include "winsub/geometry.h"
#include "winsub/icm.h"
#include "winsub/types.h"

WINSUB_DECLARE_HANDLE(HDC);
WINSUB_DECLARE_HANDLE(HGDIOBJ);
typedef HGDIOBJ HPEN;
typedef HGDIOBJ HBRUSH;
typedef HGDIOBJ HFONT;
typedef HGDIOBJ HRGN;
typedef HGDIOBJ HBITMAP;
typedef DWORD COLORREF;

#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define CLR_INVALID 0xFFFFFFFFu
#define GDI_ERROR 0xFFFFFFFFu
#define HGDI_ERROR ((HGDIOBJ)(LONG_PTR)-1)

// ---- Documents ---------------------------------------------------------------------------
typedef struct _DOCINFOW {
  INT cbSize;
  LPCWSTR lpszDocName;
  LPCWSTR lpszOutput;
  LPCWSTR lpszDatatype;
  DWORD fwType;
} DOCINFOW;
static_assert(sizeof(DOCINFOW) == 40);

// Events of the configuration DLL's DrvDocumentEvent.
#define DOCUMENTEVENT_CREATEDCPRE 1
#define DOCUMENTEVENT_CREATEDCPOST 2
#define DOCUMENTEVENT_RESETDCPRE 3
#define DOCUMENTEVENT_RESETDCPOST 4
#define DOCUMENTEVENT_STARTDOC 5
#define DOCUMENTEVENT_STARTPAGE 6
#define DOCUMENTEVENT_ENDPAGE 7
#define DOCUMENTEVENT_ENDDOC 8
#define DOCUMENTEVENT_ABORTDOC 9
#define DOCUMENTEVENT_DELETEDC 10
#define DOCUMENTEVENT_ESCAPE 11
#define DOCUMENTEVENT_ENDDOCPOST 12
#define DOCUMENTEVENT_STARTDOCPOST 13
#define DOCUMENTEVENT_SUCCESS 1
#define DOCUMENTEVENT_UNSUPPORTED 0
#define DOCUMENTEVENT_FAILURE (-1)
typedef INT(WINAPI* PFN_DrvDocumentEvent)(HANDLE hPrinter, HDC hdc, INT iEsc, ULONG cbIn, PVOID pvIn,
                                          ULONG cbOut, PVOID pvOut);

// ---- Device capabilities -------------------------------------------------------------------
#define DRIVERVERSION 0
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMCOLORS 24
#define TEXTCAPS 34
#define RASTERCAPS 38
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define PHYSICALWIDTH 110
#define PHYSICALHEIGHT 111
#define PHYSICALOFFSETX 112
#define PHYSICALOFFSETY 113

// ---- Raster operations, modes ---------------------------------------------------------------
#define SRCCOPY 0x00CC0020u
#define SRCPAINT 0x00EE0086u
#define SRCAND 0x008800C6u
#define SRCINVERT 0x00660046u
#define PATCOPY 0x00F00021u
#define PATINVERT 0x005A0049u
#define DSTINVERT 0x00550009u
#define BLACKNESS 0x00000042u
#define WHITENESS 0x00FF0062u
#define NOTSRCCOPY 0x00330008u
#define NOTSRCERASE 0x001100A6u
#define SRCERASE 0x00440328u
#define MERGECOPY 0x00C000CAu
#define MERGEPAINT 0x00BB0226u
#define PATPAINT 0x00FB0A09u
#define MAKEROP4(fore, back) ((DWORD)((((back) << 8) & 0xFF000000u) | (fore)))

#define TRANSPARENT 1
#define OPAQUE 2
#define ALTERNATE 1
#define WINDING 2

// ---- Pens, brushes, fonts ------------------------------------------------------------------
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_USERSTYLE 7
#define PS_ALTERNATE 8
#define PS_STYLE_MASK 0x0000000Fu
#define PS_ENDCAP_ROUND 0x00000000u
#define PS_ENDCAP_SQUARE 0x00000100u
#define PS_ENDCAP_FLAT 0x00000200u
#define PS_JOIN_ROUND 0x00000000u
#define PS_JOIN_BEVEL 0x00001000u
#define PS_JOIN_MITER 0x00002000u
#define PS_COSMETIC 0x00000000u
#define PS_GEOMETRIC 0x00010000u

#define BS_SOLID 0
#define BS_NULL 1
#define BS_HATCHED 2
#define BS_DIBPATTERNPT 6
#define DIB_RGB_COLORS 0u
#define DIB_PAL_COLORS 1u

typedef struct tagLOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  ULONG_PTR lbHatch;
} LOGBRUSH;

// ETO_OPAQUE fills the rectangle with the background colour first; ETO_CLIPPED keeps the text
// inside it.
#define ETO_OPAQUE 0x0002u
#define ETO_CLIPPED 0x0004u
#define ETO_GLYPH_INDEX 0x0010u

// ---- Bitmaps ---------------------------------------------------------------------------------
#define BI_RGB 0u
#define BI_RLE8 1u
#define BI_RLE4 2u
#define CBM_INIT 4u
typedef struct tagBITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;  // negative for top-down rows
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
} BITMAPINFOHEADER;
static_assert(sizeof(BITMAPINFOHEADER) == 40);
typedef struct tagRGBQUAD {
  BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved;
} RGBQUAD;
typedef struct tagBITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
} BITMAPINFO;

// ---- Regions -------------------------------------------------------------------------------
#define ERROR_REGION 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5

// ---- Screen and installed fonts ------------------------------------------------------------
// The desktop window: a fixed handle that is never null. GetDC gives the screen DC for it or
// for null, and a window DC (drawing origin at the client area's top-left corner, clipped to
// the client area) for a window; GetWindowDC the same for the whole window. A window that
// does not exist answers null with ERROR_INVALID_WINDOW_HANDLE. ReleaseDC frees a DC that one
// of them gave (1); anything else answers 0.
WINSUB_API HWND GetDesktopWindow(void);
WINSUB_API HDC GetDC(HWND hwnd);
WINSUB_API HDC GetWindowDC(HWND hwnd);
WINSUB_API INT ReleaseDC(HWND hwnd, HDC hdc);

#define RASTER_FONTTYPE 0x0001u
#define DEVICE_FONTTYPE 0x0002u
#define LF_FULLFACESIZE 64
typedef struct tagTEXTMETRICW {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  WCHAR tmFirstChar;
  WCHAR tmLastChar;
  WCHAR tmDefaultChar;
  WCHAR tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
} TEXTMETRICW, *LPTEXTMETRICW;
typedef struct tagENUMLOGFONTW {
  LOGFONTW elfLogFont;
  WCHAR elfFullName[LF_FULLFACESIZE];
  WCHAR elfStyle[LF_FACESIZE];
} ENUMLOGFONTW, *LPENUMLOGFONTW;
typedef INT(CALLBACK* FONTENUMPROCW)(const LOGFONTW* logfont, const TEXTMETRICW* metric, DWORD fontType,
                                     LPARAM lParam);
// One call per face of the machine's font list (machine setting "gdi.fonts"), or only for the
// face named by family (case ignored): logfont points at an ENUMLOGFONTW. The kind is
// RASTER_FONTTYPE for a ".fon" or ".fnt" file, else TRUETYPE_FONTTYPE; vertical faces keep
// their "@". The callback's 0 stops the walk; the answer is its last answer (1 when it was
// never called), 0 for a null DC or callback.
WINSUB_API INT EnumFontFamiliesW(HDC hdc, LPCWSTR family, FONTENUMPROCW proc, LPARAM lParam);

// ---- Device contexts -------------------------------------------------------------------------
// The driver name "DISPLAY" (case ignored) gives a screen DC; any other, a printer DC: OpenPrinterW, the
// graphics DLL loaded from the driver directory, its DrvEnableDriver (engine version from the machine setting
// "gdi.engine_version"), DrvEnablePDEV, DrvCompletePDEV and DrvEnableSurface; the configuration DLL hears
// DOCUMENTEVENT_CREATEDCPRE and _CREATEDCPOST.
WINSUB_API HDC CreateDCW(LPCWSTR pwszDriver, LPCWSTR pwszDevice, LPCWSTR pszPort, const DEVMODEW* pdm);
// A new driver instance with DrvResetPDEV(old, new); the old one is then disabled.
WINSUB_API HDC ResetDCW(HDC hdc, const DEVMODEW* lpdm);
WINSUB_API BOOL DeleteDC(HDC hdc);
WINSUB_API HDC CreateCompatibleDC(HDC hdc);
WINSUB_API INT GetDeviceCaps(HDC hdc, INT index);
WINSUB_API INT StartDocW(HDC hdc, const DOCINFOW* lpdi);
WINSUB_API INT StartPage(HDC hdc);
WINSUB_API INT EndPage(HDC hdc);
WINSUB_API INT EndDoc(HDC hdc);
WINSUB_API INT AbortDoc(HDC hdc);
// To DrvEscape; every escape is kept in the DC's escape log.
WINSUB_API INT ExtEscape(HDC hdc, INT iEscape, INT cjInput, LPCSTR lpInData, INT cjOutput, LPSTR lpOutData);

WINSUB_API HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h);
WINSUB_API BOOL DeleteObject(HGDIOBJ ho);
WINSUB_API HPEN CreatePen(INT iStyle, INT cWidth, COLORREF color);
WINSUB_API HPEN ExtCreatePen(DWORD iPenStyle, DWORD cWidth, const LOGBRUSH* plbrush, DWORD cStyle,
                             const DWORD* pstyle);
WINSUB_API HBRUSH CreateSolidBrush(COLORREF color);
WINSUB_API HBRUSH CreateHatchBrush(INT iHatch, COLORREF color);
WINSUB_API HBRUSH CreateDIBPatternBrushPt(const void* lpPackedDIB, UINT iUsage);
WINSUB_API HFONT CreateFontIndirectW(const LOGFONTW* lplf);
WINSUB_API HRGN CreateRectRgn(INT x1, INT y1, INT x2, INT y2);
WINSUB_API INT CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, INT iMode);
WINSUB_API HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits,
                                    HANDLE hSection, DWORD offset);

WINSUB_API COLORREF SetTextColor(HDC hdc, COLORREF color);
WINSUB_API COLORREF SetBkColor(HDC hdc, COLORREF color);
WINSUB_API INT SetBkMode(HDC hdc, INT mode);
WINSUB_API INT SetROP2(HDC hdc, INT rop2);
WINSUB_API INT SetPolyFillMode(HDC hdc, INT mode);
WINSUB_API BOOL SetBrushOrgEx(HDC hdc, INT x, INT y, POINT* lppt);
WINSUB_API INT IntersectClipRect(HDC hdc, INT left, INT top, INT right, INT bottom);
WINSUB_API INT SelectClipRgn(HDC hdc, HRGN hrgn);

WINSUB_API BOOL PatBlt(HDC hdc, INT x, INT y, INT w, INT h, DWORD rop);
WINSUB_API BOOL Rectangle(HDC hdc, INT left, INT top, INT right, INT bottom);
WINSUB_API BOOL Polygon(HDC hdc, const POINT* apt, INT cpt);
WINSUB_API BOOL PolyPolygon(HDC hdc, const POINT* apt, const INT* asz, INT csz);
WINSUB_API BOOL Polyline(HDC hdc, const POINT* apt, INT cpt);
WINSUB_API BOOL PolyBezier(HDC hdc, const POINT* apt, DWORD cpt);
// The current position, and lines and Béziers from it.
WINSUB_API BOOL MoveToEx(HDC hdc, INT x, INT y, POINT* lppt);
WINSUB_API BOOL GetCurrentPositionEx(HDC hdc, POINT* lppt);
WINSUB_API BOOL LineTo(HDC hdc, INT x, INT y);
WINSUB_API BOOL PolylineTo(HDC hdc, const POINT* apt, DWORD cpt);
WINSUB_API BOOL PolyBezierTo(HDC hdc, const POINT* apt, DWORD cpt);
// Paths: between BeginPath and EndPath the figure calls above (and Rectangle, Polygon,
// PolyPolygon, Polyline, PolyBezier) add figures instead of drawing; StrokePath, FillPath,
// StrokeAndFillPath and SelectClipPath then use the path once. Fills close open figures.
WINSUB_API BOOL BeginPath(HDC hdc);
WINSUB_API BOOL EndPath(HDC hdc);
WINSUB_API BOOL AbortPath(HDC hdc);
WINSUB_API BOOL CloseFigure(HDC hdc);
WINSUB_API BOOL StrokePath(HDC hdc);
WINSUB_API BOOL FillPath(HDC hdc);
WINSUB_API BOOL StrokeAndFillPath(HDC hdc);
// The path's inside (by the DC's fill mode) combined with the clip by RGN_AND, RGN_OR,
// RGN_XOR, RGN_DIFF or RGN_COPY.
WINSUB_API BOOL SelectClipPath(HDC hdc, INT mode);
WINSUB_API BOOL ExtTextOutW(HDC hdc, INT x, INT y, UINT options, const RECT* lprect, LPCWSTR lpString, UINT c,
                            const INT* lpDx);
WINSUB_API BOOL BitBlt(HDC hdc, INT x, INT y, INT cx, INT cy, HDC hdcSrc, INT x1, INT y1, DWORD rop);
WINSUB_API BOOL MaskBlt(HDC hdcDest, INT xDest, INT yDest, INT width, INT height, HDC hdcSrc, INT xSrc,
                        INT ySrc, HBITMAP hbmMask, INT xMask, INT yMask, DWORD rop);
WINSUB_API BOOL StretchBlt(HDC hdcDest, INT xDest, INT yDest, INT wDest, INT hDest, HDC hdcSrc, INT xSrc,
                           INT ySrc, INT wSrc, INT hSrc, DWORD rop);
WINSUB_API INT StretchDIBits(HDC hdc, INT xDest, INT yDest, INT DestWidth, INT DestHeight, INT xSrc, INT ySrc,
                             INT SrcWidth, INT SrcHeight, const void* lpBits, const BITMAPINFO* lpbmi,
                             UINT iUsage, DWORD rop);
WINSUB_API INT SetDIBitsToDevice(HDC hdc, INT xDest, INT yDest, DWORD w, DWORD h, INT xSrc, INT ySrc,
                                 UINT StartScan, UINT cLines, const void* lpvBits, const BITMAPINFO* lpbmi,
                                 UINT ColorUse);

// ---- Display GDI ---------------------------------------------------------------------------
// The screen is a virtual display of 1024 x 768 pixels of 32 bits, 96 dots an inch, that lasts
// as long as the process (it starts black). Screen and window DCs draw on it; a window DC's
// coordinates start at its window's origin and it never draws outside the window's area.
// Memory DCs start with a 1 x 1 monochrome bitmap selected.

// Stock objects: shared by the process, never deleted (DeleteObject answers TRUE and keeps
// them). The fonts are the UI faces of the machine's font list.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17
WINSUB_API HGDIOBJ GetStockObject(INT i);

typedef struct tagBITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
} BITMAP, *PBITMAP, *LPBITMAP;
static_assert(sizeof(BITMAP) == 32);

// Device-dependent bitmaps of 1 or 32 bits a pixel (planes 1). lpBits, when given, holds the
// rows top-down, each padded to a multiple of 16 bits; a bitmap of no width or height is a
// 1 x 1 monochrome one. A size whose bits would not be allocated is refused with
// ERROR_NOT_ENOUGH_MEMORY. In a monochrome bitmap a set bit is white.
WINSUB_API HBITMAP CreateBitmap(INT nWidth, INT nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits);
// Of the DC's format: monochrome for a memory DC holding a monochrome bitmap, else 32 bits.
WINSUB_API HBITMAP CreateCompatibleBitmap(HDC hdc, INT cx, INT cy);
// BITMAP for a bitmap (bmBits set for a DIB section; a shorter buffer answers 0), LOGFONTW for
// a font (a shorter buffer takes its first c bytes); a null buffer asks for the size. 0 for
// other objects.
WINSUB_API INT GetObjectW(HANDLE h, INT c, LPVOID pv);

// Blits between a monochrome device bitmap and a colour one follow the DCs' colours: a
// monochrome source draws its black (0) pixels in the destination DC's text colour and its
// white (1) pixels in its background colour; a colour source drawn into a monochrome bitmap
// gives white where it has the source DC's background colour and black elsewhere.

// The clip less the rectangle; the answer is the kind of region left.
WINSUB_API INT ExcludeClipRect(HDC hdc, INT left, INT top, INT right, INT bottom);
// The rectangle (right and bottom edges excluded) filled with the brush; FrameRect draws its
// one-pixel border with the brush; DrawFocusRect inverts every other pixel of the border, so
// that drawing it twice puts the pixels back.
WINSUB_API INT FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
WINSUB_API INT FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
WINSUB_API BOOL DrawFocusRect(HDC hDC, const RECT* lprc);
// CLR_INVALID outside the DC's bitmap or clip.
WINSUB_API COLORREF GetPixel(HDC hdc, INT x, INT y);

// Text. The text runs from (x, y), the top-left corner of its line.
WINSUB_API BOOL TextOutW(HDC hdc, INT x, INT y, LPCWSTR lpString, INT c);
WINSUB_API BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, INT c, SIZE* psizl);
WINSUB_API BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* lptm);
typedef struct _ABC {
  INT abcA;
  UINT abcB;
  INT abcC;
} ABC, *PABC, *LPABC;
WINSUB_API BOOL GetCharABCWidthsW(HDC hdc, UINT wFirst, UINT wLast, ABC* lpABC);

#define DT_TOP 0x00000000u
#define DT_LEFT 0x00000000u
#define DT_CENTER 0x00000001u
#define DT_RIGHT 0x00000002u
#define DT_VCENTER 0x00000004u
#define DT_BOTTOM 0x00000008u
#define DT_WORDBREAK 0x00000010u
#define DT_SINGLELINE 0x00000020u
#define DT_EXPANDTABS 0x00000040u
#define DT_NOCLIP 0x00000100u
#define DT_EXTERNALLEADING 0x00000200u
#define DT_CALCRECT 0x00000400u
#define DT_NOPREFIX 0x00000800u
#define DT_END_ELLIPSIS 0x00008000u
#define DT_HIDEPREFIX 0x00100000u
// Text in a rectangle: lines broken at line ends (none with DT_SINGLELINE) and, with
// DT_WORDBREAK, between words that would pass the right edge; "&x" underlines x and "&&" is
// "&" unless DT_NOPREFIX; tabs move to every eighth average character width with
// DT_EXPANDTABS; a line too wide ends in "..." with DT_END_ELLIPSIS; DT_VCENTER and DT_BOTTOM
// place a single line. Drawing is clipped to the rectangle unless DT_NOCLIP. DT_CALCRECT draws
// nothing and moves the rectangle's right and bottom edges to the text's. cchText -1: up to
// the terminating null. The answer is the text's height (with DT_VCENTER or DT_BOTTOM, from
// the rectangle's top to the text's bottom), 0 on failure.
WINSUB_API INT DrawTextW(HDC hdc, LPCWSTR lpchText, INT cchText, RECT* lprc, UINT format);

// The channels of a COLORREF.
inline constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
inline constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
inline constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

// ---- Resource pictures, palettes and icons -----------------------------------------------------
// A device bitmap compatible with the DC (the screen's when null) of the DIB's size; with
// CBM_INIT it holds the picture (BI_RGB, or BI_RLE8 / BI_RLE4 read up to biSizeImage;
// DIB_RGB_COLORS only).
WINSUB_API HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* pbmih, DWORD flInit, const void* pjBits,
                                  const BITMAPINFO* pbmi, UINT iUsage);
// An RT_BITMAP resource (a packed DIB: header, colour table of biClrUsed or all entries, rows;
// 1 to 32 bits, BI_RGB, BI_RLE8 or BI_RLE4) as a bitmap compatible with the screen. Null when
// the module lacks it or its data holds less than its header claims.
WINSUB_API HBITMAP LoadBitmapW(HINSTANCE hInstance, LPCWSTR lpBitmapName);

typedef struct tagPALETTEENTRY {
  BYTE peRed, peGreen, peBlue, peFlags;
} PALETTEENTRY;
typedef struct tagLOGPALETTE {
  WORD palVersion;  // 0x300
  WORD palNumEntries;
  PALETTEENTRY palPalEntry[1];
} LOGPALETTE;
// Logical palettes are GDI objects (DeleteObject frees one not selected). The screen keeps 32
// bits a pixel: SelectPalette keeps the palette with the DC and answers the one it displaced
// (a stock default palette at first); RealizePalette answers the selected palette's entries.
WINSUB_API HPALETTE CreatePalette(const LOGPALETTE* plpal);
WINSUB_API HPALETTE SelectPalette(HDC hdc, HPALETTE hPal, BOOL bForceBkgd);
WINSUB_API UINT RealizePalette(HDC hdc);
// The colour itself, unless the machine setting "ui.palette_device" is 1: then the nearest of
// a fixed palette of 256 colours (8 levels of red and green, 4 of blue).
WINSUB_API COLORREF GetNearestColor(HDC hdc, COLORREF color);

// The part of the ellipse in the box from the radial through (x3, y3) counter-clockwise to
// the radial through (x4, y4), with the pen; in an open path, its lines join the path.
WINSUB_API BOOL Arc(HDC hdc, INT x1, INT y1, INT x2, INT y2, INT x3, INT y3, INT x4, INT y4);

// Icons in winsub's own RT_ICON form: "WSICON1" and a zero byte, u32 width, u32 height (1 to
// 256), width x height u32 pixels 0x00RRGGBB top row first, then one byte a pixel, 1 where
// the icon is transparent. DrawIcon draws it at its size; its transparent pixels leave the
// DC as it was.
struct HICON__;
WINSUB_API struct HICON__* LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName);
WINSUB_API BOOL DrawIcon(HDC hDC, INT X, INT Y, struct HICON__* hIcon);
WINSUB_API BOOL DestroyIcon(struct HICON__* hIcon);

namespace winsub::gdi {
// The device coordinates GDI takes: the integer part of a 28.4 fixed-point number in 32 bits.
// Scripts and the DC refuse what lies outside them.
inline constexpr LONG kMinDeviceCoordinate = -(LONG{1} << 27);
inline constexpr LONG kMaxDeviceCoordinate = (LONG{1} << 27) - 1;
}  // namespace winsub::gdi
