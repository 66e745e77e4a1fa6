// The HTML Help control, loaded once per process and asked through its wide entry.
#pragma once
#include "winsub/windows.h"

// Calls the control's HtmlHelpW entry with the four arguments and answers its result; 0 when
// the control or the entry cannot be had. A failed load is not tried again in this process.
HWND CallHtmlHelp(HWND caller, const WCHAR* helpFile, UINT command, DWORD_PTR data);
// Frees the control and forgets an earlier failure, so that the next call loads it again: the
// process's end, and tests that start afresh.
void ReleaseHtmlHelp();
