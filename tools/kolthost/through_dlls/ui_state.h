// What kolthost ui's state step reports of a window: its page, title and controls as a person
// reads them off the screen, the page table's controls first in its order, then the children
// only the dialog template made; then the tip showing over it and the pointer's cursor.
#pragma once
#include <string>

#include "winsub/user.h"

// The "window" object of a page or dialog window. pageId: the page the window shows (its
// controls are taken in that page's table order), or 0 when unknown (reported as null).
std::string WindowStateJson(HWND window, int pageId);
// The mark the page refresh placed beside control (its information or lock mark), or null.
HWND MarkBeside(HWND control);
// A mark the page refresh placed beside a control: a bitmap STATIC without id holding a
// control record, right after the control in the z-order.
bool IsControlMark(HWND hwnd);
// Whether the mark shows the padlock (an administrator's lock), as the driver paints it.
bool MarkShowsLock(HWND mark);
// How wide text stands in control's font, in pixels.
int TextWidth(HWND control, const std::u16string& text);

// A button of check-box or radio style (their states are a check, not a press).
bool IsCheckButton(HWND hwnd);
