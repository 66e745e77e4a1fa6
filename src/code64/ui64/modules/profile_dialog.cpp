/*
 * Answers 0 to profile checks and to profile dialog messages.
 */
#include "ui64/modules/profile_dialog.h"

int CheckColorProfileFile(const WCHAR*) { return 0; }
UINT_PTR CALLBACK ProfileDialogHookProc(HWND, UINT, WPARAM, LPARAM) { return 0; }
