// The exports of the built-in "UxTheme.DLL", "comctl32.dll", "compstui.dll" and "hhctrl.ocx",
// which builtin_modules.cpp lists by name.
#pragma once
#include "winsub/commctrl.h"
#include "winsub/host/controls_host.h"

namespace winsub::internal {
HTHEME WINAPI ThemeOpenThemeData(HWND hwnd, LPCWSTR classList);
HRESULT WINAPI ThemeCloseThemeData(HTHEME theme);
HRESULT WINAPI ThemeDrawThemeBackground(HTHEME theme, HDC hdc, int partId, int stateId, const RECT* rect,
                                        const RECT* clip);
BOOL WINAPI ThemeIsThemeActive();
HRESULT WINAPI ThemeSetWindowTheme(HWND hwnd, LPCWSTR subAppName, LPCWSTR subIdList);

HRESULT CALLBACK ComctlDllGetVersion(DLLVERSIONINFO* info);

LONG WINAPI CompstuiCommonPropertySheetUIW(HWND owner, PFNPROPSHEETUI ui, LPARAM lParam, LPDWORD result);

HWND WINAPI HhctrlHtmlHelpW(HWND caller, LPCWSTR file, UINT command, DWORD_PTR data);
}  // namespace winsub::internal
