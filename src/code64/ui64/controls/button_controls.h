// The owner-drawn picture buttons (kinds 21 and 24): their captions from the caption table,
// their faces with the pictures of their setting's values, the step groups that move several
// sliders at once; and the small painting and selection routines the other kinds share.
#pragma once
#include "kolt/page_records.h"
#include "ui64/ui_tables/button_captions.h"
#include "winsub/gdi.h"
#include "winsub/user.h"

struct PrinterContext;

// The button-caption id of a button without a caption row: its face shows its window text.
inline constexpr WORD kButtonCaptionNoRow = 0;

// Sets the context's button-caption id to the caption of the control's row in the caption
// table, 0 when it has none; the id set.
WORD LookupButtonCaption(PrinterContext* context, const ControlRecord* control);
// Sets the button-caption id to 0.
void ClearButtonCaption(PrinterContext* context);
// The caption text of the current button-caption id: for 0 the window's text, or "..." when
// it has none (or there is no window); "" for 0xFFFF, else the string (at most capacity - 1
// characters).
void ButtonCaptionText(PrinterContext* context, HWND window, WCHAR* buffer, int capacity);

// Kind 21: the caption row's string as the window text. 1.
INT_PTR InitPictureButton(PrinterContext* context, const PageRecord* page, ControlRecord* control);
// Kind 24: "title text" of the two-line caption block as the window text. 1.
INT_PTR InitTwoLineButton(PrinterContext* context, const PageRecord* page, ControlRecord* control);
// A press checks the setting's alerts and applies the change when no alert fired. 1.
INT_PTR OnPictureButtonCommand(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                               WPARAM wParam, LPARAM lParam);
// WM_MEASUREITEM (the button's client size) and WM_DRAWITEM (face, caption, value pictures);
// 1 for those, 0 for every other message.
INT_PTR DrawPictureButton(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                          UINT message, WPARAM wParam, LPARAM lParam);
// Moves each control of the button's step group on the same page by its row's delta, within
// its range, without judging; controls missing or without item or range are skipped. 1.
INT_PTR ApplyStepGroup(PrinterContext* context, const PageRecord* page, const ControlRecord* control);

// An owner-drawn button face in rectangle (the rectangle is not changed): style 2 a two-ring
// bevel, style 4 the quadrant pictures; with a window its font and the button-caption id's
// caption. The caption's width, 0 without a caption.
int DrawButtonFace(PrinterContext* context, const PageRecord* page, const ControlRecord* control, HWND window,
                   HDC dc, const RECT* rectangle, UINT style, BOOL pushed, BOOL focused);
// The rectangle filled and framed in one solid colour.
void FillRectColor(HDC dc, const RECT* rectangle, COLORREF colour);
