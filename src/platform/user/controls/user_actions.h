// winsub-private messages for the scripted user's gestures that only a control knows how to
// carry out. A control's procedure handles each exactly as the person's gesture would: it
// changes its state and notifies its parent as Windows does (a CB_SETCURSEL sent by code
// notifies nothing; the user's choice does). Each answers nonzero when the gesture applied.
#pragma once
#include "winsub/user.h"

namespace winsub::user {
// COMBOBOX, LISTBOX: choose entry wParam (an index) as a click on it would.
inline constexpr UINT kUserChooseItem = 0x7F01;
// SCROLLBAR, msctls_trackbar32, and the own bars of a LISTBOX or a multi-line EDIT:
// wParam an SB_ code (arrow, page, top, bottom; SB_THUMBPOSITION drags the thumb to position
// lParam, with SB_THUMBTRACK on the way). With kUserScrollAcross in wParam, the window's own
// horizontal bar.
inline constexpr UINT kUserScroll = 0x7F02;
inline constexpr WPARAM kUserScrollAcross = 0x10000;
// SysTabControl32: select tab wParam as a click on it would (TCN_SELCHANGING, TCN_SELCHANGE).
inline constexpr UINT kUserSelectTab = 0x7F03;
// The sheet frame: press its button with id wParam (IDOK, IDCANCEL, the Apply id 0x3021, IDHELP).
inline constexpr UINT kUserPressSheetButton = 0x7F04;
// COMBOBOX: open (wParam 1) or close (wParam 0) the drop-down list.
inline constexpr UINT kUserDropDown = 0x7F05;
// SysTreeView32: select the item lParam (an HTREEITEM) as a click on it would.
inline constexpr UINT kUserSelectTreeItem = 0x7F06;
}  // namespace winsub::user
