// The graphics engine's driver interface: the records GDI and a printer graphics DLL
// exchange and the engine services the DLL calls back (Eng*, *OBJ_*). winsub's builders of
// engine objects for tests live in winsub/host/gdi_host.h.
// Written from the public description of the contract; fixed-width, 64-bit layouts.
#pragma once
#include "winsub/geometry.h"
#include "winsub/types.h"

// ---- Scalars and handles -------------------------------------------------------------
typedef ULONG FLONG;
// One pixel is 16 units: 2.5 is stored as 40 and -0.5 as -8. Shifting right by 4 gives the whole
// pixel, rounded down.
typedef LONG FIX;  // 28.4 fixed point
typedef float FLOATL;
// A decimal with four implied places: 0.3127 is stored as 3127.
typedef LONG LDECI4;
typedef ULONG HGLYPH;
typedef ULONG MIX;
// Two ternary raster operations in one value: the low byte applies where the mask is 1, the next
// byte where it is 0. A plain source copy is 0xCCCC, the same operation in both.
typedef ULONG ROP4;
typedef ULONG IDENT;
typedef WORD FWORD;
typedef BYTE* PBYTE;
typedef DWORD* PDWORD;
typedef USHORT* PUSHORT;
typedef struct _devicemodeW DEVMODEW;
typedef ULONG* PULONG;
// The same four bytes seen as a float or as an integer. Nothing in the union tells which was
// stored; for line attributes LA_GEOMETRIC decides.
typedef union {
  FLOATL e;
  LONG l;
} FLOAT_LONG, *PFLOAT_LONG;
typedef struct {
  LONGLONG QuadPart;
} LARGE_INTEGER_DDI;

WINSUB_DECLARE_HANDLE(HSURF);
WINSUB_DECLARE_HANDLE(DHSURF);
WINSUB_DECLARE_HANDLE(DHPDEV);
WINSUB_DECLARE_HANDLE(HDEV);
WINSUB_DECLARE_HANDLE(HBM);
WINSUB_DECLARE_HANDLE(HPALETTE);
typedef HANDLE HDRVOBJ;
// A placeholder signature for a table entry. Cast it back to the function's real type, as PfnAs
// does below, before calling through it.
typedef INT_PTR(WINAPI* PFN)();

#define HGLYPH_INVALID ((HGLYPH)-1)

typedef struct _POINTFIX {
  FIX x;
  FIX y;
} POINTFIX, *PPOINTFIX;

typedef struct _RECTFX {
  FIX xLeft;
  FIX yTop;
  FIX xRight;
  FIX yBottom;
} RECTFX, *PRECTFX;

typedef struct _POINTQF {
  LARGE_INTEGER_DDI x;
  LARGE_INTEGER_DDI y;
} POINTQF;

// A point maps as x' = x * eM11 + y * eM21 + eDx and y' = x * eM12 + y * eM22 + eDy. With eM11 2,
// eM21 0 and eDx 10, x = 5 gives 20.
typedef struct _XFORML {
  FLOATL eM11, eM12, eM21, eM22, eDx, eDy;
} XFORML, *PXFORML;

// ---- Fonts and colour adjustment as applications describe them ------------------------
#define LF_FACESIZE 32
typedef struct tagLOGFONTW {
  // A negative height asks for the character height without internal leading, a positive one for
  // the full cell height; 0 leaves the choice to the font mapper.
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  // The 32 characters include the terminator, so a face name has at most 31.
  WCHAR lfFaceName[LF_FACESIZE];
} LOGFONTW, *PLOGFONTW, *LPLOGFONTW;
// Five LONGs (20), eight BYTEs (8) and 32 two-byte characters (64) make 92, with no padding.
// DEVINFO embeds three of these, so a change here also moves its later fields.
static_assert(sizeof(LOGFONTW) == 92);

typedef struct tagCOLORADJUSTMENT {
  WORD caSize;
  WORD caFlags;
  WORD caIlluminantIndex;
  WORD caRedGamma;
  WORD caGreenGamma;
  WORD caBlueGamma;
  WORD caReferenceBlack;
  WORD caReferenceWhite;
  SHORT caContrast;
  SHORT caBrightness;
  SHORT caColorfulness;
  SHORT caRedGreenTint;
} COLORADJUSTMENT, *PCOLORADJUSTMENT;
static_assert(sizeof(COLORADJUSTMENT) == 24);

// ---- Driver enable: version, hook table ----------------------------------------------
#define DDI_DRIVER_VERSION_NT4 0x00020000u
#define DDI_DRIVER_VERSION_SP3 0x00020003u
#define DDI_DRIVER_VERSION_NT5 0x00030000u
#define DDI_DRIVER_VERSION_NT5_01 0x00030100u
#define DDI_DRIVER_VERSION_NT5_01_SP1 0x00030101u
#define DDI_ERROR 0xFFFFFFFFu

#define DRVQUERY_USERMODE 1u

// One row of the driver's function table. A row is identified by iFunc and not by its place, so a
// driver lists what it implements in any order and leaves out the rest.
typedef struct _DRVFN {
  ULONG iFunc;
  PFN pfn;
} DRVFN, *PDRVFN;
static_assert(sizeof(DRVFN) == 16);

// What the driver hands back when it is enabled: its interface version, the number of rows in c
// and a pointer to them. The table stays the driver's own memory and must remain valid while the
// driver is enabled.
typedef struct tagDRVENABLEDATA {
  ULONG iDriverVersion;
  ULONG c;
  DRVFN* pdrvfn;
} DRVENABLEDATA, *PDRVENABLEDATA;
static_assert(sizeof(DRVENABLEDATA) == 16);

// Indices of the driver functions in a DRVFN table.
#define INDEX_DrvEnablePDEV 0u
// The indices have gaps, for example from 4 to 7, because the numbers are fixed by the interface.
// Don't renumber them, and size an array indexed by them from INDEX_LAST, not from the number of
// names here.
#define INDEX_DrvCompletePDEV 1u
#define INDEX_DrvDisablePDEV 2u
#define INDEX_DrvEnableSurface 3u
#define INDEX_DrvDisableSurface 4u
#define INDEX_DrvResetPDEV 7u
#define INDEX_DrvRealizeBrush 12u
#define INDEX_DrvDitherColor 13u
#define INDEX_DrvStrokePath 14u
#define INDEX_DrvFillPath 15u
#define INDEX_DrvStrokeAndFillPath 16u
#define INDEX_DrvBitBlt 18u
#define INDEX_DrvCopyBits 19u
#define INDEX_DrvStretchBlt 20u
#define INDEX_DrvTextOut 23u
#define INDEX_DrvEscape 24u
#define INDEX_DrvQueryFont 26u
#define INDEX_DrvQueryFontTree 27u
#define INDEX_DrvQueryFontData 28u
#define INDEX_DrvSendPage 32u
#define INDEX_DrvStartPage 33u
#define INDEX_DrvEndDoc 34u
#define INDEX_DrvStartDoc 35u
#define INDEX_DrvGetGlyphMode 37u
#define INDEX_DrvQueryAdvanceWidths 53u
#define INDEX_DrvStartBanding 57u
#define INDEX_DrvNextBand 58u
#define INDEX_DrvIcmCreateColorTransform 64u
#define INDEX_DrvIcmDeleteColorTransform 65u
#define INDEX_DrvStretchBltROP 69u
#define INDEX_LAST 89u

// ---- Device capabilities: GDIINFO and DEVINFO ----------------------------------------
typedef struct _CIECHROMA {
  LDECI4 x;
  LDECI4 y;
  LDECI4 Y;
} CIECHROMA;

typedef struct _COLORINFO {
  CIECHROMA Red, Green, Blue, Cyan, Magenta, Yellow, AlignmentWhite;
  LDECI4 RedGamma, GreenGamma, BlueGamma;
  LDECI4 MagentaInCyanDye, YellowInCyanDye, CyanInMagentaDye;
  LDECI4 YellowInMagentaDye, CyanInYellowDye, MagentaInYellowDye;
} COLORINFO, *PCOLORINFO;
// Seven chromaticities of 12 bytes (84) and nine LDECI4 values (36) make 120.
static_assert(sizeof(COLORINFO) == 120);

typedef struct _GDIINFO {
  ULONG ulVersion;
  ULONG ulTechnology;
  ULONG ulHorzSize;
  ULONG ulVertSize;
  ULONG ulHorzRes;
  ULONG ulVertRes;
  ULONG cBitsPixel;
  ULONG cPlanes;
  ULONG ulNumColors;
  ULONG flRaster;
  ULONG ulLogPixelsX;
  ULONG ulLogPixelsY;
  ULONG flTextCaps;
  ULONG ulDACRed;
  ULONG ulDACGreen;
  ULONG ulDACBlue;
  ULONG ulAspectX;
  ULONG ulAspectY;
  // The diagonal that belongs to the two aspects before it, the root of the sum of their squares:
  // 3 and 4 give 5.
  ULONG ulAspectXY;
  LONG xStyleStep;
  LONG yStyleStep;
  LONG denStyleStep;
  POINTL ptlPhysOffset;
  SIZEL szlPhysSize;
  ULONG ulNumPalReg;
  COLORINFO ciDevice;
  ULONG ulDevicePelsDPI;
  ULONG ulPrimaryOrder;
  ULONG ulHTPatternSize;
  ULONG ulHTOutputFormat;
  ULONG flHTFlags;
  ULONG ulVRefresh;
  ULONG ulBltAlignment;
  ULONG ulPanningHorzRes;
  ULONG ulPanningVertRes;
  ULONG xPanningAlignment;
  ULONG yPanningAlignment;
  ULONG cxHTPat;
  ULONG cyHTPat;
  LPBYTE pHTPatA;
  LPBYTE pHTPatB;
  LPBYTE pHTPatC;
  ULONG flShadeBlend;
  ULONG ulPhysicalPixelCharacteristics;
  ULONG ulPhysicalPixelGamma;
} GDIINFO, *PGDIINFO;
// The driver fills this record through a plain ULONG pointer (pdevcaps), so the compiler can't
// catch a shifted field there. The first offset covers the 27 ULONG-sized slots before the
// colours, the second the alignment of the pattern pointers.
static_assert(offsetof(GDIINFO, ciDevice) == 108 && offsetof(GDIINFO, pHTPatA) == 280);

typedef struct tagDEVINFO {
  FLONG flGraphicsCaps;
  LOGFONTW lfDefaultFont;
  LOGFONTW lfAnsiVarFont;
  LOGFONTW lfAnsiFixFont;
  ULONG cFonts;
  ULONG iDitherFormat;
  USHORT cxDither;
  USHORT cyDither;
  HPALETTE hpalDefault;
  FLONG flGraphicsCaps2;
} DEVINFO, *PDEVINFO;
// The caps (4), three fonts (276), two ULONGs and two USHORTs end at 292; four bytes of padding
// put the palette handle at 296.
static_assert(offsetof(DEVINFO, hpalDefault) == 296 && sizeof(DEVINFO) == 312);

#define DT_RASDISPLAY 1u
#define DT_RASPRINTER 2u
#define GDI_DRIVER_VERSION 0x4000u

#define TC_OP_CHARACTER 0x0001u
#define TC_OP_STROKE 0x0002u
#define TC_CP_STROKE 0x0004u
#define TC_CR_90 0x0008u
#define TC_CR_ANY 0x0010u
#define TC_SA_DOUBLE 0x0040u
#define TC_UA_ABLE 0x0800u
#define TC_SO_ABLE 0x1000u
#define TC_VA_ABLE 0x4000u

#define PRIMARY_ORDER_ABC 0u
#define PRIMARY_ORDER_CBA 4u
// The code is the pattern's side less one: 2x2 is 1, 8x8 is 7, 16x16 is 15.
#define HT_PATSIZE_2x2_M 1u
#define HT_PATSIZE_4x4_M 3u
#define HT_PATSIZE_6x6_M 5u
#define HT_PATSIZE_8x8_M 7u
#define HT_PATSIZE_10x10_M 9u
#define HT_PATSIZE_12x12_M 11u
#define HT_PATSIZE_14x14_M 13u
#define HT_PATSIZE_16x16_M 15u
#define HT_FORMAT_1BPP 0u
#define HT_FORMAT_24BPP 6u
#define HT_FLAG_HAS_BLACK_DYE 0x00000002u

#define GCAPS_BEZIERS 0x00000001u
#define GCAPS_GEOMETRICWIDE 0x00000002u
#define GCAPS_ALTERNATEFILL 0x00000004u
#define GCAPS_WINDINGFILL 0x00000008u
#define GCAPS_HALFTONE 0x00000010u
#define GCAPS_COLOR_DITHER 0x00000020u
#define GCAPS_MONO_DITHER 0x00000400u
#define GCAPS_DONTJOURNAL 0x00002000u
#define GCAPS_FORCEDITHER 0x00800000u
#define GCAPS_ICM 0x02000000u

// ---- Surfaces --------------------------------------------------------------------------
#define BMF_1BPP 1u
#define BMF_4BPP 2u
#define BMF_8BPP 3u
#define BMF_16BPP 4u
#define BMF_24BPP 5u
#define BMF_32BPP 6u

// Flags for the bitmap's fjBitmap, a separate set from the format codes above although the first
// values coincide.
#define BMF_TOPDOWN 0x0001u
#define BMF_NOZEROINIT 0x0002u
#define BMF_DONTCACHE 0x0004u

#define STYPE_BITMAP 0u
#define STYPE_DEVICE 1u
#define STYPE_DEVBITMAP 3u

// Each bit promises that the driver implements that call for a surface; drawing without its bit is
// done by the engine. They are passed to EngAssociateSurface and need matching rows in the DRVFN
// table.
#define HOOK_BITBLT 0x00000001u
#define HOOK_STRETCHBLT 0x00000002u
#define HOOK_PLGBLT 0x00000004u
#define HOOK_TEXTOUT 0x00000008u
#define HOOK_PAINT 0x00000010u
#define HOOK_STROKEPATH 0x00000020u
#define HOOK_FILLPATH 0x00000040u
#define HOOK_STROKEANDFILLPATH 0x00000080u
#define HOOK_LINETO 0x00000100u
#define HOOK_COPYBITS 0x00000400u
#define HOOK_STRETCHBLTROP 0x00002000u

typedef struct _SURFOBJ {
  DHSURF dhsurf;
  HSURF hsurf;
  DHPDEV dhpdev;
  HDEV hdev;
  SIZEL sizlBitmap;
  ULONG cjBits;
  PVOID pvBits;
  // Address rows from here and not from pvBits: row y starts at pvScan0 + y * lDelta. In a
  // bottom-up bitmap lDelta is negative, so with -32 row 2 lies 64 bytes below the top row in
  // memory.
  PVOID pvScan0;
  LONG lDelta;
  ULONG iUniq;
  ULONG iBitmapFormat;
  USHORT iType;
  USHORT fjBitmap;
} SURFOBJ;
static_assert(sizeof(SURFOBJ) == 80 && offsetof(SURFOBJ, pvScan0) == 56);

// ---- Palettes and colour translation ---------------------------------------------------
#define PAL_INDEXED 0x00000001u
#define PAL_BITFIELDS 0x00000002u
#define PAL_RGB 0x00000004u
#define PAL_BGR 0x00000008u

// Flags for flXlate. Trivial means that colours pass unchanged; with a table, pulXlate is indexed
// by the source colour and cEntries bounds that index.
#define XO_TRIVIAL 0x00000001u
#define XO_TABLE 0x00000002u
#define XO_TO_MONO 0x00000004u
#define XO_FROM_CMYK 0x00000008u
#define XO_DEVICE_ICM 0x00000010u
#define XO_HOST_ICM 0x00000020u

// Selectors for XLATEOBJ_cGetPalette's iPal, numbers rather than flags, though they share the XO_
// prefix and some values with the set above.
#define XO_SRCPALETTE 1u
#define XO_DESTPALETTE 2u
#define XO_DESTDCPALETTE 3u
#define XO_SRCBITFIELDS 4u
#define XO_DESTBITFIELDS 5u

typedef struct _XLATEOBJ {
  ULONG iUniq;
  FLONG flXlate;
  USHORT iSrcType;
  USHORT iDstType;
  ULONG cEntries;
  ULONG* pulXlate;
} XLATEOBJ;
static_assert(sizeof(XLATEOBJ) == 24);

// ---- Clipping ------------------------------------------------------------------------
#define DC_TRIVIAL 0u
#define DC_RECT 1u
#define DC_COMPLEX 3u
#define FC_RECT 1u
#define FC_RECT4 2u
#define FC_COMPLEX 3u
// The clip object's iMode. TC_ is also the prefix of the text capabilities above, where 2 is
// TC_OP_STROKE, so don't mix the sets.
#define TC_RECTANGLES 0u
#define TC_PATHOBJ 2u
#define OC_BANK_CLIP 1u
#define CT_RECTANGLES 0u
// Bit 0 means leftwards and bit 1 upwards, so left and up together make 3. CD_ANY, 4, stands
// outside that scheme. The order matters when a copy overlaps its own source.
#define CD_RIGHTDOWN 0u
#define CD_LEFTDOWN 1u
#define CD_RIGHTUP 2u
#define CD_LEFTUP 3u
#define CD_ANY 4u

typedef struct _CLIPOBJ {
  ULONG iUniq;
  RECTL rclBounds;
  BYTE iDComplexity;
  BYTE iFComplexity;
  BYTE iMode;
  BYTE fjOptions;
} CLIPOBJ;
static_assert(sizeof(CLIPOBJ) == 24);

// A header for a variable number of rectangles: arcl is declared with one, but c tells how many
// follow. A buffer for 10 needs 4 + 10 * 16 = 164 bytes, and CLIPOBJ_bEnum takes that size in
// bytes.
typedef struct _ENUMRECTS {
  ULONG c;
  RECTL arcl[1];
} ENUMRECTS;

// ---- Paths and line attributes -----------------------------------------------------------
#define PO_BEZIERS 0x00000001u
#define PO_ELLIPSE 0x00000002u
#define PO_ALL_INTEGERS 0x00000004u

#define PD_BEGINSUBPATH 0x00000001u
#define PD_ENDSUBPATH 0x00000002u
#define PD_RESETSTYLE 0x00000004u
#define PD_CLOSEFIGURE 0x00000008u
// With this flag the points come in threes, two controls and an end. A record that also begins a
// subpath has the start point in front, so 7 points are a start and two curves.
#define PD_BEZIERS 0x00000010u

#define FP_ALTERNATEMODE 1u
#define FP_WINDINGMODE 2u

typedef struct _PATHOBJ {
  FLONG fl;
  ULONG cCurves;
} PATHOBJ;

// One run of a path as PATHOBJ_bEnum gives it out. The points belong to the path object, so use
// them before the path is deleted.
typedef struct _PATHDATA {
  FLONG flags;
  ULONG count;
  POINTFIX* pptfx;
} PATHDATA, *PPATHDATA;
static_assert(sizeof(PATHDATA) == 16);

// Decides how the rest of LINEATTRS is read: for a geometric line the width and style lengths are
// floats in world units, otherwise integers in device terms.
#define LA_GEOMETRIC 0x00000001u
#define LA_ALTERNATE 0x00000002u
#define LA_STARTGAP 0x00000004u
#define LA_STYLED 0x00000008u
#define JOIN_ROUND 0u
#define JOIN_BEVEL 1u
#define JOIN_MITER 2u
#define ENDCAP_ROUND 0u
#define ENDCAP_SQUARE 1u
#define ENDCAP_BUTT 2u

typedef struct _LINEATTRS {
  FLONG fl;
  ULONG iJoin;
  ULONG iEndCap;
  FLOAT_LONG elWidth;
  FLOATL eMiterLimit;
  // The number of lengths at pstyle, dashes and gaps in turn; 0 goes with a solid line.
  // LA_STARTGAP makes the first length a gap.
  ULONG cstyle;
  PFLOAT_LONG pstyle;
  FLOAT_LONG elStyleState;
} LINEATTRS, *PLINEATTRS;
static_assert(sizeof(LINEATTRS) == 40);

// ---- Transforms ----------------------------------------------------------------------
#define GX_IDENTITY 0u
#define GX_OFFSET 1u
#define GX_SCALE 2u
#define GX_GENERAL 3u
// The mode fixes the point types on both sides. XF_LTOFX takes integers and gives FIX, so 3 under
// an identity comes out as 48; XF_INV_FXTOL takes FIX and goes backwards to integers.
#define XF_LTOL 0u
#define XF_INV_LTOL 1u
#define XF_LTOFX 2u
#define XF_INV_FXTOL 3u

// An opaque handle in practice: the matrix is not here and is asked for through the XFORMOBJ_
// services.
typedef struct _XFORMOBJ {
  ULONG ulReserved;
} XFORMOBJ;

// ---- Brushes -----------------------------------------------------------------------------
#define BR_DEVICE_ICM 0x00000001u
#define BR_HOST_ICM 0x00000002u
#define BR_CMYKCOLOR 0x00000004u
#define BR_ORIGCOLOR 0x00000008u

#define HS_HORIZONTAL 0u
#define HS_VERTICAL 1u
#define HS_FDIAGONAL 2u
#define HS_BDIAGONAL 3u
#define HS_CROSS 4u
#define HS_DIAGCROSS 5u
#define HS_DDI_MAX 6u

// Marks iHatch in DrvRealizeBrush as a colour to dither instead of a hatch number. The low 24 bits
// then hold the RGB value, so test this bit before comparing with HS_DDI_MAX.
#define RB_DITHERCOLOR 0x80000000u

typedef struct _BRUSHOBJ {
  // 0xFFFFFFFF here means that the brush is not a solid colour; the pattern then comes from
  // BRUSHOBJ_pvGetRbrush.
  ULONG iSolidColor;
  PVOID pvRbrush;
  FLONG flColorType;
} BRUSHOBJ;
static_assert(sizeof(BRUSHOBJ) == 24);

// Mixes: foreground binary raster operation in the low byte, background in the next.
#define R2_BLACK 1
// Codes run from 1 to 16, and the code less one is the truth table, with bit (pen * 2 +
// destination) as the result. R2_XORPEN gives 6, binary 0110: 1 where pen and destination differ.
// A plain copy in both halves of a MIX is 0x0D0D.
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16

// Stretch modes.
#define BLACKONWHITE 1u
#define WHITEONBLACK 2u
#define COLORONCOLOR 3u
#define HALFTONE 4u

// ---- Fonts and text ------------------------------------------------------------------------
#define FO_TYPE_RASTER 0x00000001u
#define FO_TYPE_DEVICE 0x00000002u
#define FO_TYPE_TRUETYPE 0x00000004u
#define FO_TYPE_OPENTYPE 0x00000008u
#define FO_SIM_BOLD 0x00002000u
#define FO_SIM_ITALIC 0x00004000u
#define FO_EM_HEIGHT 0x00008000u
#define FO_GRAY16 0x00010000u
#define FO_NOGRAY16 0x00020000u
#define FO_CFF 0x00100000u
#define FO_POSTSCRIPT 0x00200000u
#define FO_VERT_FACE 0x00800000u

// Glyph forms, one number at a time, and not flags like the FO_ values above; FO_PATHOBJ equals
// FO_TYPE_DEVICE. The form asked for also tells which member of GLYPHDEF is valid.
#define FO_HGLYPHS 0u
#define FO_GLYPHBITS 1u
#define FO_PATHOBJ 2u

#define SO_FLAG_DEFAULT_PLACEMENT 0x00000001u
#define SO_HORIZONTAL 0x00000002u
#define SO_VERTICAL 0x00000004u
#define SO_REVERSED 0x00000008u
#define SO_ZERO_BEARINGS 0x00000010u
#define SO_CHAR_INC_EQUAL_BM_BASE 0x00000020u
#define SO_MAXEXT_EQUAL_BM_SIDE 0x00000040u
#define SO_DO_NOT_SUBSTITUTE_DEVICE_FONT 0x00000080u
#define SO_GLYPHINDEX_TEXTOUT 0x00000100u
#define SO_ESC_NOT_ORIENT 0x00000200u
#define SO_DXDY 0x00000400u
#define SO_CHARACTER_EXTRA 0x00000800u
#define SO_BREAK_EXTRA 0x00001000u

#define DEVICE_FONTTYPE 0x0002u
#define TRUETYPE_FONTTYPE 0x0004u

typedef struct _GLYPHBITS {
  POINTL ptlOrigin;
  SIZEL sizlBitmap;
  // The bitmap continues past this one byte. In a monochrome glyph each row is padded to a whole
  // byte, so 10 by 7 pixels take 2 * 7 = 14 bytes.
  BYTE aj[1];
} GLYPHBITS;

typedef union _GLYPHDEF {
  GLYPHBITS* pgb;
  PATHOBJ* ppo;
} GLYPHDEF;

typedef struct _GLYPHPOS {
  HGLYPH hg;
  GLYPHDEF* pgdf;
  POINTL ptl;
} GLYPHPOS, *PGLYPHPOS;
static_assert(sizeof(GLYPHPOS) == 24);

typedef struct _GLYPHDATA {
  GLYPHDEF gdf;
  HGLYPH hg;
  FIX fxD;
  // The distances run along the baseline from the glyph's origin: A to the start of the ink, AB to
  // its end, D to the next glyph. With A 16, AB 144 and D 160 the ink is 8 pixels wide and 1 pixel
  // of space follows.
  FIX fxA;
  FIX fxAB;
  FIX fxInkTop;
  FIX fxInkBottom;
  RECTL rclInk;
  POINTQF ptqD;
} GLYPHDATA;
static_assert(sizeof(GLYPHDATA) == 64);

typedef struct _STROBJ {
  ULONG cGlyphs;
  FLONG flAccel;
  // Non-zero for a fixed pitch. Then just the first glyph's position counts and the others follow
  // from it: start 100 and increment 12 put the fourth glyph of horizontal text at 136.
  ULONG ulCharInc;
  RECTL rclBkGround;
  // May be null, when the glyphs don't come in one array; they are then fetched in batches through
  // STROBJ_bEnum.
  GLYPHPOS* pgp;
  LPWSTR pwszOrg;
} STROBJ;
static_assert(sizeof(STROBJ) == 48);

typedef struct _FONTOBJ {
  // Identifies the realized font, so a driver can key its glyph cache on it.
  ULONG iUniq;
  ULONG iFace;
  ULONG cxMax;
  FLONG flFontType;
  ULONG_PTR iTTUniq;
  ULONG_PTR iFile;
  SIZE sizLogResPpi;
  ULONG ulStyleSize;
  // A slot for the driver that draws with the font to keep its own data; pvProducer is the one for
  // the driver that supplies the font.
  PVOID pvConsumer;
  PVOID pvProducer;
} FONTOBJ;
static_assert(sizeof(FONTOBJ) == 64);

// A byte offset from the start of the IFIMETRICS record and not a pointer. Convert the record's
// address to a byte pointer before adding it.
typedef LONG PTRDIFF;
typedef struct _PANOSE {
  BYTE bFamilyType, bSerifStyle, bWeight, bProportion, bContrast;
  BYTE bStrokeVariation, bArmStyle, bLetterform, bMidline, bXHeight;
} PANOSE;

typedef struct _IFIMETRICS {
  ULONG cjThis;
  ULONG cjIfiExtra;
  PTRDIFF dpwszFamilyName;
  PTRDIFF dpwszStyleName;
  PTRDIFF dpwszFaceName;
  PTRDIFF dpwszUniqueName;
  PTRDIFF dpFontSim;
  LONG lEmbedId;
  LONG lItalicAngle;
  LONG lCharBias;
  PTRDIFF dpCharSets;
  BYTE jWinCharSet;
  BYTE jWinPitchAndFamily;
  USHORT usWinWeight;
  ULONG flInfo;
  USHORT fsSelection;
  USHORT fsType;
  // The scale of the design-unit metrics below: pixels are value * pixels per em / this. With 2048
  // units to the em, 1024 at 24 pixels per em is 12.
  FWORD fwdUnitsPerEm;
  FWORD fwdLowestPPEm;
  FWORD fwdWinAscender;
  FWORD fwdWinDescender;
  FWORD fwdMacAscender;
  FWORD fwdMacDescender;
  FWORD fwdMacLineGap;
  FWORD fwdTypoAscender;
  FWORD fwdTypoDescender;
  FWORD fwdTypoLineGap;
  FWORD fwdAveCharWidth;
  FWORD fwdMaxCharInc;
  FWORD fwdCapHeight;
  FWORD fwdXHeight;
  FWORD fwdSubscriptXSize;
  FWORD fwdSubscriptYSize;
  FWORD fwdSubscriptXOffset;
  FWORD fwdSubscriptYOffset;
  FWORD fwdSuperscriptXSize;
  FWORD fwdSuperscriptYSize;
  FWORD fwdSuperscriptXOffset;
  FWORD fwdSuperscriptYOffset;
  FWORD fwdUnderscoreSize;
  FWORD fwdUnderscorePosition;
  FWORD fwdStrikeoutSize;
  FWORD fwdStrikeoutPosition;
  BYTE chFirstChar;
  BYTE chLastChar;
  BYTE chDefaultChar;
  BYTE chBreakChar;
  WCHAR wcFirstChar;
  WCHAR wcLastChar;
  WCHAR wcDefaultChar;
  WCHAR wcBreakChar;
  POINTL ptlBaseline;
  POINTL ptlAspect;
  POINTL ptlCaret;
  RECTL rclFontBox;
  BYTE achVendId[4];
  ULONG cKerningPairs;
  ULONG ulPanoseCulture;
  PANOSE panose;
} IFIMETRICS, *PIFIMETRICS;
static_assert(offsetof(IFIMETRICS, fwdUnitsPerEm) == 56);

// ---- Driver functions the engine calls -------------------------------------------------------
typedef BOOL(WINAPI* PFN_DrvEnableDriver)(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded);
typedef void(WINAPI* PFN_DrvDisableDriver)(void);
typedef BOOL(WINAPI* PFN_DrvQueryDriverInfo)(DWORD dwMode, PVOID pBuffer, DWORD cbBuf, PDWORD pcbNeeded);
// Returns the driver's own device handle, which the engine passes back in later calls. The hdev
// may not be complete yet; DrvCompletePDEV delivers the final one, and DrvDisablePDEV ends the
// handle's life after its surface is disabled.
typedef DHPDEV(WINAPI* PFN_DrvEnablePDEV)(DEVMODEW* pdm, LPWSTR pwszLogAddress, ULONG cPat,
                                          HSURF* phsurfPatterns, ULONG cjCaps, ULONG* pdevcaps,
                                          ULONG cjDevInfo, DEVINFO* pdi, HDEV hdev, LPWSTR pwszDeviceName,
                                          HANDLE hDriver);
typedef void(WINAPI* PFN_DrvCompletePDEV)(DHPDEV dhpdev, HDEV hdev);
typedef void(WINAPI* PFN_DrvDisablePDEV)(DHPDEV dhpdev);
// Carries state from the old device to the new one when settings change within a document; both
// are valid during the call.
typedef BOOL(WINAPI* PFN_DrvResetPDEV)(DHPDEV dhpdevOld, DHPDEV dhpdevNew);
typedef HSURF(WINAPI* PFN_DrvEnableSurface)(DHPDEV dhpdev);
typedef void(WINAPI* PFN_DrvDisableSurface)(DHPDEV dhpdev);
typedef BOOL(WINAPI* PFN_DrvStartDoc)(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId);
typedef BOOL(WINAPI* PFN_DrvEndDoc)(SURFOBJ* pso, FLONG fl);
typedef BOOL(WINAPI* PFN_DrvStartPage)(SURFOBJ* pso);
typedef BOOL(WINAPI* PFN_DrvSendPage)(SURFOBJ* pso);
// Starts a page drawn in strips and gives the first strip's origin. DrvNextBand prints the current
// strip and gives the next, with -1, -1 when none is left, and the page is replayed for each
// strip.
typedef BOOL(WINAPI* PFN_DrvStartBanding)(SURFOBJ* pso, POINTL* pptl);
typedef BOOL(WINAPI* PFN_DrvNextBand)(SURFOBJ* pso, POINTL* pptl);
typedef ULONG(WINAPI* PFN_DrvEscape)(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut,
                                     PVOID pvOut);
// The source, mask and brush are optional, depending on what rop4 reads. The target rectangle
// excludes its right and bottom edges, and pptlSrc is the source pixel that lands on its top left.
typedef BOOL(WINAPI* PFN_DrvBitBlt)(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                    XLATEOBJ* pxlo, RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask,
                                    BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4);
typedef BOOL(WINAPI* PFN_DrvCopyBits)(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo,
                                      RECTL* prclDest, POINTL* pptlSrc);
typedef BOOL(WINAPI* PFN_DrvStretchBlt)(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                        XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg,
                                        RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask, ULONG iMode);
typedef BOOL(WINAPI* PFN_DrvStretchBltROP)(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                           XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg,
                                           RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask, ULONG iMode,
                                           BRUSHOBJ* pbo, DWORD rop4);
typedef BOOL(WINAPI* PFN_DrvStrokePath)(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                                        BRUSHOBJ* pbo, POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix);
typedef BOOL(WINAPI* PFN_DrvFillPath)(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo,
                                      POINTL* pptlBrushOrg, MIX mix, FLONG flOptions);
typedef BOOL(WINAPI* PFN_DrvStrokeAndFillPath)(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                                               BRUSHOBJ* pboStroke, LINEATTRS* plineattrs, BRUSHOBJ* pboFill,
                                               POINTL* pptlBrushOrg, MIX mixFill, FLONG flOptions);
typedef BOOL(WINAPI* PFN_DrvTextOut)(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco,
                                     RECTL* prclExtra, RECTL* prclOpaque, BRUSHOBJ* pboFore,
                                     BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix);
// Called back from within BRUSHOBJ_pvGetRbrush when a brush has no realization yet. The driver
// takes memory with BRUSHOBJ_pvAllocRbrush and fills it there.
typedef BOOL(WINAPI* PFN_DrvRealizeBrush)(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern,
                                          SURFOBJ* psoMask, XLATEOBJ* pxlo, ULONG iHatch);
typedef ULONG(WINAPI* PFN_DrvDitherColor)(DHPDEV dhpdev, ULONG iMode, ULONG rgb, ULONG* pul);
// DrvDitherColor's mode and answers: a solid index, the driver's own cell, or GDI's halftone.
#define DM_DEFAULT 0u
#define DM_MONOCHROME 1u
#define DCR_SOLID 0u
#define DCR_DRIVER 1u
#define DCR_HALFTONE 2u
typedef ULONG(WINAPI* PFN_DrvGetGlyphMode)(DHPDEV dhpdev, FONTOBJ* pfo);
typedef HANDLE(WINAPI* PFN_DrvIcmCreateColorTransform)(DHPDEV dhpdev, void* pLogColorSpace,
                                                       PVOID pvSourceProfile, ULONG cjSourceProfile,
                                                       PVOID pvDestProfile, ULONG cjDestProfile,
                                                       PVOID pvTargetProfile, ULONG cjTargetProfile,
                                                       DWORD dwReserved);
typedef BOOL(WINAPI* PFN_DrvIcmDeleteColorTransform)(DHPDEV dhpdev, HANDLE hcmXform);

// A bit of DrvEndDoc's fl: the job is being cancelled rather than finished.
#define ED_ABORTDOC 0x00000001u
#define FM_INFO_TECH_TRUETYPE 0x00000001u

// ---- Engine services ---------------------------------------------------------------------------
WINSUB_API HBM EngCreateBitmap(SIZEL sizl, LONG lWidth, ULONG iFormat, FLONG fl, PVOID pvBits);
WINSUB_API HSURF EngCreateDeviceSurface(DHSURF dhsurf, SIZEL sizl, ULONG iFormatCompat);
// Ties a new surface to its device and names the calls the driver hooks, so it comes after
// creation and before the surface is handed to the engine.
WINSUB_API BOOL EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG flHooks);
WINSUB_API BOOL EngMarkBandingSurface(HSURF hsurf);
// Pair a successful lock with EngUnlockSurface; the pointer is good between the two, and the
// surface should be unlocked before it is deleted.
WINSUB_API SURFOBJ* EngLockSurface(HSURF hsurf);
WINSUB_API void EngUnlockSurface(SURFOBJ* pso);
WINSUB_API BOOL EngDeleteSurface(HSURF hsurf);
WINSUB_API BOOL EngEraseSurface(SURFOBJ* pso, RECTL* prcl, ULONG iColor);
WINSUB_API HPALETTE EngCreatePalette(ULONG iMode, ULONG cColors, ULONG* pulColors, FLONG flRed, FLONG flGreen,
                                     FLONG flBlue);
WINSUB_API BOOL EngDeletePalette(HPALETTE hpal);

WINSUB_API BOOL EngCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                            POINTL* pptlSrc);
WINSUB_API BOOL EngBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                          RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush,
                          ROP4 rop4);
WINSUB_API BOOL EngStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                              XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest,
                              RECTL* prclSrc, POINTL* pptlMask, ULONG iMode);
WINSUB_API BOOL EngStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                 XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest,
                                 RECTL* prclSrc, POINTL* pptlMask, ULONG iMode, BRUSHOBJ* pbo, DWORD rop4);
WINSUB_API BOOL EngTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                           RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg,
                           MIX mix);
WINSUB_API BOOL EngStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                              POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix);
WINSUB_API BOOL EngFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                            MIX mix, FLONG flOptions);
WINSUB_API BOOL EngStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                                     BRUSHOBJ* pboStroke, LINEATTRS* plineattrs, BRUSHOBJ* pboFill,
                                     POINTL* pptlBrushOrg, MIX mixFill, FLONG flOptions);

WINSUB_API PATHOBJ* EngCreatePath(void);
WINSUB_API void EngDeletePath(PATHOBJ* ppo);
WINSUB_API BOOL PATHOBJ_bMoveTo(PATHOBJ* ppo, POINTFIX ptfx);
WINSUB_API BOOL PATHOBJ_bPolyLineTo(PATHOBJ* ppo, POINTFIX* pptfx, ULONG cptfx);
// Takes points in threes, continuing from the current position, so cptfx is a multiple of 3.
WINSUB_API BOOL PATHOBJ_bPolyBezierTo(PATHOBJ* ppo, POINTFIX* pptfx, ULONG cptfx);
WINSUB_API BOOL PATHOBJ_bCloseFigure(PATHOBJ* ppo);
WINSUB_API void PATHOBJ_vEnumStart(PATHOBJ* ppo);
// A result of FALSE means that this was the last record, not that the record is empty. Handle ppd
// first and test the result afterwards, or the end of the path is lost. CLIPOBJ_bEnum and
// STROBJ_bEnum follow the same pattern.
WINSUB_API BOOL PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* ppd);
WINSUB_API void PATHOBJ_vGetBounds(PATHOBJ* ppo, PRECTFX prectfx);

// cLimit caps the counting: when there are more rectangles the answer is 0xFFFFFFFF, although they
// can still be enumerated. With 0 nothing is counted.
WINSUB_API ULONG CLIPOBJ_cEnumStart(CLIPOBJ* pco, BOOL bAll, ULONG iType, ULONG iDirection, ULONG cLimit);
WINSUB_API BOOL CLIPOBJ_bEnum(CLIPOBJ* pco, ULONG cj, ULONG* pul);
// The path is a copy that belongs to the caller, who frees it with EngDeletePath.
WINSUB_API PATHOBJ* CLIPOBJ_ppoGetPath(CLIPOBJ* pco);

WINSUB_API void STROBJ_vEnumStart(STROBJ* pstro);
WINSUB_API BOOL STROBJ_bEnum(STROBJ* pstro, ULONG* pc, PGLYPHPOS* ppgpos);
WINSUB_API DWORD STROBJ_dwGetCodePage(STROBJ* pstro);

WINSUB_API ULONG FONTOBJ_cGetGlyphs(FONTOBJ* pfo, ULONG iMode, ULONG cGlyph, HGLYPH* phg, PVOID* ppvGlyph);
WINSUB_API IFIMETRICS* FONTOBJ_pifi(FONTOBJ* pfo);
WINSUB_API XFORMOBJ* FONTOBJ_pxoGetXform(FONTOBJ* pfo);

WINSUB_API ULONG XFORMOBJ_iGetXform(XFORMOBJ* pxo, XFORML* pxform);
WINSUB_API BOOL XFORMOBJ_bApplyXform(XFORMOBJ* pxo, ULONG iMode, ULONG cPoints, PVOID pvIn, PVOID pvOut);

// The memory belongs to the brush and is released with it, so the driver must not free it.
WINSUB_API PVOID BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* pbo, ULONG cj);
WINSUB_API PVOID BRUSHOBJ_pvGetRbrush(BRUSHOBJ* pbo);
WINSUB_API ULONG BRUSHOBJ_ulGetBrushColor(BRUSHOBJ* pbo);

WINSUB_API ULONG XLATEOBJ_iXlate(XLATEOBJ* pxlo, ULONG iColor);
WINSUB_API ULONG XLATEOBJ_cGetPalette(XLATEOBJ* pxlo, ULONG iPal, ULONG cPal, ULONG* pPal);

WINSUB_API ULONG EngGetCurrentCodePage(PUSHORT OemCodePage, PUSHORT AnsiCodePage);
// Sizes on both sides are bytes: five UTF-16 characters are passed as 10. No terminator is added.
WINSUB_API void EngUnicodeToMultiByteN(LPSTR MultiByteString, ULONG MaxBytesInMultiByteString,
                                       PULONG BytesInMultiByteString, LPWSTR UnicodeString,
                                       ULONG BytesInUnicodeString);
WINSUB_API void EngMultiByteToUnicodeN(LPWSTR UnicodeString, ULONG MaxBytesInUnicodeString,
                                       PULONG BytesInUnicodeString, LPSTR MultiByteString,
                                       ULONG BytesInMultiByteString);

// Unlike SYSTEMTIME, which has the weekday third, this record keeps it last, so copy between them
// field by field although both are 16 bytes.
typedef struct _ENG_TIME_FIELDS {
  USHORT usYear;
  USHORT usMonth;
  USHORT usDay;
  USHORT usHour;
  USHORT usMinute;
  USHORT usSecond;
  USHORT usMilliseconds;
  USHORT usWeekday;
} ENG_TIME_FIELDS, *PENG_TIME_FIELDS;
static_assert(sizeof(ENG_TIME_FIELDS) == 16);
WINSUB_API void EngQueryLocalTime(PENG_TIME_FIELDS ptf);

// Nearest integer of a * b / c; -1 when c is 0 or the result does not fit.
WINSUB_API INT MulDiv(INT nNumber, INT nNumerator, INT nDenominator);

namespace winsub::ddi {
// A driver function as the PFN a DRVFN table carries, and back.
template <class F>
PFN AsPfn(F* function) {
  // The step through void* drops the signature. F is a function type here, deduced from the
  // argument, whereas PfnAs takes a pointer type.
  return reinterpret_cast<PFN>(reinterpret_cast<void*>(function));
}
// The caller names the type, as in PfnAs<PFN_DrvStartPage>(row.pfn), and nothing checks it against
// iFunc; a wrong name shows up when the function is called. A null entry stays null, so test the
// result before calling it.
template <class F>
F PfnAs(PFN pfn) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(pfn));
}
}  // namespace winsub::ddi
