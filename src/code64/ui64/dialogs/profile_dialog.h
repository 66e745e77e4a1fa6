// The colour-profile file dialog's hook and the header test it applies: only a profile of
// this printer family may be added to the colour-profile list.
#pragma once
#include "winsub/windows.h"

// 1 when the file opens and the five fields of its profile header hold this family's values.
int CheckColorProfileFile(const WCHAR* path);
// The hook of the old-style open dialog of the colour-profile pages.
UINT_PTR CALLBACK ProfileDialogHookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
