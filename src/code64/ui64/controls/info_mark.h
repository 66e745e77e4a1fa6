// The information marks beside disabled or locked controls: their window procedure, which
// draws the information picture and shows the information or lock text.
#pragma once
#include "winsub/user.h"
#include "winsub/windows.h"

// The window procedure of an information mark (its GWLP_USERDATA is the control record, its
// parent's DWLP_USER the context): the information or lock text in a box when clicked, a
// focus rectangle, the hand cursor over it.
LRESULT CALLBACK InfoButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The STATIC procedure the marks had before subclassing: one for all marks of the process.
void SetMarkClassProc(WNDPROC procedure);
WNDPROC GetMarkClassProc();
