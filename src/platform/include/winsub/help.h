// Help calls of the window system: WinHelp by context number and the HTML Help control's
// commands that the driver uses. The HTML Help control itself is a module ("hhctrl.ocx")
// whose wide entry is exported by ordinal only.
#pragma once
#include "winsub/user.h"

#define HELP_CONTEXT 0x0001u
#define HELP_QUIT 0x0002u
#define HELP_CONTEXTMENU 0x000Au
#define HELP_WM_HELP 0x000Cu

#define HH_DISPLAY_TOPIC 0x0000u

// The ordinal of the HTML Help control's wide entry, HtmlHelpW.
#define HTMLHELP_ORDINAL_W 15
typedef HWND(WINAPI* HTMLHELPW_PROC)(HWND caller, LPCWSTR file, UINT command, DWORD_PTR data);

// Shows the help file's topic. HELP_WM_HELP and HELP_CONTEXTMENU take the address of a list of
// {control id, help id} pairs ended by a zero pair; HELP_CONTEXT a context number.
WINSUB_API BOOL WinHelpW(HWND window, LPCWSTR helpFile, UINT command, ULONG_PTR data);
