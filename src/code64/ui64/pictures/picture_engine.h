// The picture engine of the property pages: pictures of the two UI resource modules by id or
// name and BMP files, laid out by the picture layout table, drawn layer over layer with a
// transparent colour key into an off-screen cache that reaches the window in one copy, with
// palette colour adjustment; icons of the UI resource module; the help file's language.
#pragma once
#include <cstddef>
#include <cstdint>

#include "kolt/page_records.h"
#include "winsub/files.h"
#include "winsub/gdi.h"
#include "winsub/user.h"

struct PrinterContext;

// How a layer is placed and blended.
enum PictureDrawFlag : DWORD {
  kPictureOver = 0x0001,    // transparent parts show what the target already holds
  kPictureBase = 0x0002,    // natural size at the origin, palette adjusted; the flush stretches
  kPictureOpaque = 0x0004,  // copied as a rectangle, no transparent key
  kPictureCentreX = 0x0010,
  kPictureRight = 0x0020,
  kPictureCentreY = 0x0040,
  kPictureBottom = 0x0080,
  kPictureCentred = kPictureCentreX | kPictureCentreY,
  kPictureCompanionAnd = 0x1000,  // the companion is ANDed, the picture laid over it
  kPictureBlendAnd = 0x2000,
  kPictureBlendMergePaint = 0x4000,
};

// The fixed transparent colour of every layer but 4-bit ones (red 0xCC, green 0, blue 0x33).
inline constexpr COLORREF kPictureKeyColour = 0x003300CC;
// The plain colours the pages paint with.
inline constexpr COLORREF kWhite = 0x00FFFFFF;
inline constexpr COLORREF kBlack = 0x00000000;
// A picture reference below this is a picture id; above, a pointer to a wide text.
inline constexpr uint64_t kPictureIdLimit = 0x10000;

// Which resource module holds a range of picture ids; searched in order, a zero row ends.
struct PictureModuleRange {
  int32_t firstId;
  int32_t lastId;
  int32_t secondModule;  // 1: resource module 2, 0: module 1
};
const PictureModuleRange* PictureModuleRanges();

// Resource module 2, loaded on first use and kept in the context; null when it cannot be
// loaded (tried again at the next call).
HMODULE GetSecondResourceModule(PrinterContext* context);
// The bitmap of a picture id from the module its range names; null when none. The caller
// deletes it.
HBITMAP LoadPictureBitmap(PrinterContext* context, int pictureId);
// The packed RT_BITMAP data of a picture id (header, palette, bits), from the same module;
// size, when given, receives its byte count. Null when none.
HGLOBAL FindPictureResource(PrinterContext* context, int pictureId, DWORD* size = nullptr);
// A bitmap resource of module 2 by name; null without the module or the resource.
HBITMAP LoadNamedPictureBitmap(PrinterContext* context, const WCHAR* name);
// A device bitmap of a BMP file, null when the file is no valid bitmap; width and height hold
// the header's values once it was read and passed the checks, else 0.
HBITMAP LoadDibFile(const WCHAR* path, LONG* width, LONG* height);
// Reads count bytes of pixel rows from the file into the memory, in pieces; a short file
// leaves the rest of the (zero-filled) memory as it was.
void ReadBmpBits(HFILE file, HGLOBAL memory, DWORD count);

// Lays one picture out by its layout row and draws it (its companion first) into the window's
// paint DC, or with a null window into the published paint DC at the rectangle.
void ComposePicture(PrinterContext* context, const PageRecord* page, const ControlRecord* control,
                    HWND window, const RECT* rect, int pictureId, DWORD flags, int noTheme);
// One layer into the target, or into the cache while it is active. The reference is 0 (the
// overlay slot's bitmap, centred), a picture id, or a pointer to a wide text (a BMP file path
// "X:..." or a resource name of module 2).
void DrawPictureLayer(PrinterContext* context, const PageRecord* page, const ControlRecord* control,
                      HDC target, const RECT* rect, int x, int y, uint64_t reference, DWORD flags,
                      int noTheme);
// One layer at its natural size, key masked and (kPictureBase) palette adjusted; nothing when
// flags are 0.
void DrawAdjustedPictureLayer(PrinterContext* context, HDC target, const RECT* rect, int x, int y,
                              int pictureId, DWORD flags);

// Begin composing off-screen; the flush copies (or stretches from the base picture's size)
// the cache into the window's client area or the rectangle and frees it.
void BeginPictureCache(PrinterContext* context);
void FlushPictureCache(PrinterContext* context, HWND window, const RECT* rect);

// The colour under the context's six picture adjustments (grey: a monochrome machine).
COLORREF AdjustPictureColor(PrinterContext* context, COLORREF colour, int grey);
// Null DC: (HPALETTE)1 when the display is a palette device, else null. Index >= 0: sets that
// entry of the process's logical palette, null. Index -1: selects and realises the palette
// into the DC and answers the palette it displaced (null on a display without palettes). The
// palette-device test runs once per process.
HPALETTE UpdatePicturePalette(HDC dc, int index, COLORREF colour);
// comctl32's version as major * 100 + minor; 0 when it cannot be read.
int GetCommonControlsVersion();

// A selected picture is marked the way a person reads a chosen picture: on a light tint of the
// highlight colour, framed in the highlight colour, never hidden behind a dark band.
COLORREF PictureSelectionTint();
// The frame round a picture list's chosen entry, this many pixels thick inside the entry; a
// greyed list keeps its choice framed in the greyed text colour.
inline constexpr int kPictureSelectionFrameWidth = 2;
void DrawPictureSelectionFrame(HDC dc, const RECT* rect, bool greyed = false);

// A picture of a greyed control, colour by colour: its brightness, washed halfway into the
// face colour it stands on, so that it keeps its form but reads as off. A strong colour greys
// darker and is washed less, so a coloured mark stays darker than a black outline. The face
// stays the face.
COLORREF GreyedPictureColour(COLORREF colour, COLORREF face);
// Greys the pixels of a 32-bit top-down bitmap (blue first), count pixels, on the face colour.
void GreyPictureBits(uint8_t* bits, size_t count, COLORREF face);

// An icon of resource module 1 at x, y of the DC; on a window at its 0, 0.
void DrawResourceIcon(PrinterContext* context, HDC dc, int x, int y, int iconId);
void DrawResourceIconOnWindow(PrinterContext* context, HWND window, int iconId);

// The language number and two-letter code of the driver's help file name (1 and "us" when
// it cannot be read). Both overwrite the context's scratch text.
SHORT GetHelpFileLanguage(PrinterContext* context);
const WCHAR* GetHelpFileLanguageCode(PrinterContext* context);
