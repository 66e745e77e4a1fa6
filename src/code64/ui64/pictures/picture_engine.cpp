// Stub until the picture engine's bodies: nothing is drawn or loaded.
#include "ui64/pictures/picture_engine.h"

const PictureModuleRange* PictureModuleRanges() {
  static constexpr PictureModuleRange kEnd[1] = {};
  return kEnd;
}
HMODULE GetSecondResourceModule(PrinterContext*) { return nullptr; }
HBITMAP LoadPictureBitmap(PrinterContext*, int) { return nullptr; }
HGLOBAL FindPictureResource(PrinterContext*, int, DWORD* size) {
  if (size) *size = 0;
  return nullptr;
}
HBITMAP LoadNamedPictureBitmap(PrinterContext*, const WCHAR*) { return nullptr; }
HBITMAP LoadDibFile(const WCHAR*, LONG* width, LONG* height) {
  if (width) *width = 0;
  if (height) *height = 0;
  return nullptr;
}
void ReadBmpBits(HFILE, HGLOBAL, DWORD) {}
void ComposePicture(PrinterContext*, const PageRecord*, const ControlRecord*, HWND, const RECT*, int, DWORD,
                    int) {}
void DrawPictureLayer(PrinterContext*, const PageRecord*, const ControlRecord*, HDC, const RECT*, int, int,
                      uint64_t, DWORD, int) {}
void DrawAdjustedPictureLayer(PrinterContext*, HDC, const RECT*, int, int, int, DWORD) {}
void BeginPictureCache(PrinterContext*) {}
void FlushPictureCache(PrinterContext*, HWND, const RECT*) {}
COLORREF AdjustPictureColor(PrinterContext*, COLORREF colour, int) { return colour; }
HPALETTE UpdatePicturePalette(HDC, int, COLORREF) { return nullptr; }
int GetCommonControlsVersion() { return 0; }
void DrawResourceIcon(PrinterContext*, HDC, int, int, int) {}
void DrawResourceIconOnWindow(PrinterContext*, HWND, int) {}
SHORT GetHelpFileLanguage(PrinterContext*) { return 1; }
const WCHAR* GetHelpFileLanguageCode(PrinterContext*) { return u"us"; }
