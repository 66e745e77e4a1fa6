// Host inspection of the help calls, not part of Windows: what WinHelpW and the built-in HTML
// Help control were asked to show, and the F1 key of the scripted user.
#pragma once
#include <string>
#include <vector>

#include "winsub/help.h"

namespace winsub::help {
enum class HelpKind { kWinHelp, kHtmlHelp };
struct HelpRecord {
  HelpKind kind;
  HWND window;
  std::u16string file;
  UINT command;
  bool hasTopic;  // HTML Help: the data was a non-null text
  std::u16string topic;
  bool hasIds;                 // WinHelp with HELP_WM_HELP or HELP_CONTEXTMENU and a list
  std::vector<DWORD> ids;      // the list's four words
  ULONG_PTR data;              // the data argument as it came
};
WINSUB_CXX_API std::vector<HelpRecord> HelpLog();
WINSUB_CXX_API void ResetHelpLog();
// F1 on a control as Windows delivers it: the control takes the focus, then its dialog gets
// WM_HELP with a HELPINFO for the control. False for a window that is no child of a dialog.
WINSUB_CXX_API bool PressHelpKey(HWND control);
}  // namespace winsub::help
