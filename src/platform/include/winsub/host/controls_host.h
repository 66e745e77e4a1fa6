// Host inspection of winsub's controls, sheet host and built-in DLLs, not part of Windows: what
// the sheet UI asked of compstui's sheet function, what SetWindowTheme was told, and the
// live counts of leak checks. Used by kolthost, tests and benchmarks; the driver DLLs never
// include it.
#pragma once
#include <string>
#include <vector>

#include "winsub/commctrl.h"

namespace winsub::controls {
// One call of the sheet function that compstui hands its UI (pfnComPropSheet), with the answer.
struct ComPropSheetCall {
  UINT function;
  LPARAM lParam1, lParam2;
  LONG_PTR answer;
};
// Every such call since the last reset, in order.
WINSUB_CXX_API std::vector<ComPropSheetCall> ComPropSheetLog();
WINSUB_CXX_API void ResetComPropSheetLog();

// One SetWindowTheme call (a null string is kept as "<null>").
struct ThemeCall {
  HWND hwnd;
  std::u16string subAppName, subIdList;
};
WINSUB_CXX_API std::vector<ThemeCall> ThemeCallLog();
WINSUB_CXX_API void ResetThemeCallLog();
// Theme handles open now.
WINSUB_CXX_API long long LiveThemes();
// Property-sheet pages made by CreatePropertySheetPageW and not destroyed.
WINSUB_CXX_API long long LivePropertySheetPages();
// The pages of an open sheet frame in tab order, each as its template's integer resource id (0
// when named by a string), and the current page's index; false when the window is no sheet frame.
WINSUB_CXX_API bool SheetPages(HWND frame, std::vector<UINT_PTR>* templateIds, int* current);
}  // namespace winsub::controls
