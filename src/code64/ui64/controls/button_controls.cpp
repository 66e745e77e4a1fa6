#include "ui64/controls/button_controls.h"

WORD LookupButtonCaption(PrinterContext*, const ControlRecord*) { return 0; }
void ClearButtonCaption(PrinterContext*) {}
void ButtonCaptionText(PrinterContext*, WCHAR* buffer, int capacity) {
  if (buffer && capacity > 0) buffer[0] = 0;
}
INT_PTR InitPictureButton(PrinterContext*, const PageRecord*, ControlRecord*) { return 1; }
INT_PTR InitTwoLineButton(PrinterContext*, const PageRecord*, ControlRecord*) { return 1; }
INT_PTR OnPictureButtonCommand(PrinterContext*, const PageRecord*, ControlRecord*, WPARAM, LPARAM) {
  return 1;
}
INT_PTR DrawPictureButton(PrinterContext*, const PageRecord*, ControlRecord*, UINT, WPARAM, LPARAM) {
  return 0;
}
LRESULT CALLBACK PictureButtonProc(HWND, UINT, WPARAM, LPARAM) { return 0; }
INT_PTR ApplyStepGroup(PrinterContext*, const PageRecord*, const ControlRecord*) { return 1; }
int DrawButtonFace(PrinterContext*, const PageRecord*, const ControlRecord*, HWND, HDC, const RECT*, UINT,
                   BOOL, BOOL) {
  return 0;
}
void FillRectColor(HDC, const RECT*, COLORREF) {}
INT_PTR SelectComboByItemData(PrinterContext*, const PageRecord*, WORD, INT_PTR) { return 0; }
