// What kolthost ui check counts as cut text: a control whose font cuts its caption or chosen
// entry, and a line a control's paint drew past the rectangle it clipped it to (a list's entry,
// a report list's cell or column header, an owner-drawn button's caption).
#pragma once
#include <string>

#include "winsub/host/gdi_host.h"
#include "winsub/user.h"

// A static that shows text (not a picture, frame or rectangle).
bool IsTextStatic(HWND hwnd);
// Whether the control's font cuts the text shown in it (a static's, a button's, a combo box's
// chosen entry), or a text box's lines or a list's rows run under its bottom, or past its right
// edge without wrapping, with no scroll bar that reaches them.
bool IsClipped(HWND hwnd, const std::u16string& text);
// Whether a line of a control's paint, drawn clipped to its rectangle, runs past it.
bool IsDrawnPastItsClip(const winsub::gdi::DrawRecord& d);
