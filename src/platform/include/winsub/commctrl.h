// The common controls the system's pages use (trackbar, tab strip, tree view, list view), the
// version query of "comctl32.dll" and the visual-styles calls of "UxTheme.DLL". Both DLLs are
// built-in modules: callers load them by name and look their functions up.
#pragma once
#include "winsub/gdi.h"
#include "winsub/prsht.h"
#include "winsub/user.h"

#define TRACKBAR_CLASSW u"msctls_trackbar32"
#define WC_TABCONTROLW u"SysTabControl32"
#define WC_TREEVIEWW u"SysTreeView32"
#define WC_LISTVIEWW u"SysListView32"

// ---- Trackbar ----
#define TBS_AUTOTICKS 0x0001u
#define TBS_VERT 0x0002u
// Horizontal is the absence of TBS_VERT: the value is 0, so masking a style with it gives 0 for
// either direction. Test TBS_VERT instead.
#define TBS_HORZ 0x0000u
#define TBS_NOTICKS 0x0010u
// Numbers from WM_USER up are private to a window class, so these mean a trackbar message when
// sent to a trackbar and something else elsewhere.
#define TBM_GETPOS (WM_USER)
#define TBM_GETRANGEMIN (WM_USER + 1)
#define TBM_GETRANGEMAX (WM_USER + 2)
#define TBM_SETPOS (WM_USER + 5)
#define TBM_SETRANGE (WM_USER + 6)
#define TBM_SETRANGEMIN (WM_USER + 7)
#define TBM_SETRANGEMAX (WM_USER + 8)
#define TBM_SETPAGESIZE (WM_USER + 21)
#define TBM_GETPAGESIZE (WM_USER + 22)
#define TBM_SETLINESIZE (WM_USER + 23)
#define TBM_GETLINESIZE (WM_USER + 24)
// The scroll codes a trackbar sends its parent in WM_HSCROLL / WM_VSCROLL.
#define TB_LINEUP 0
#define TB_LINEDOWN 1
#define TB_PAGEUP 2
#define TB_PAGEDOWN 3
// The two thumb codes bring the position in the high word of wParam, so 16 bits of it; for the
// other codes the parent asks with TBM_GETPOS.
#define TB_THUMBPOSITION 4
#define TB_THUMBTRACK 5
#define TB_TOP 6
#define TB_BOTTOM 7
#define TB_ENDTRACK 8

// ---- Edit: the grey hint shown while it is empty ----
#define ECM_FIRST 0x1500u
#define EM_SETCUEBANNER (ECM_FIRST + 1)
#define EM_GETCUEBANNER (ECM_FIRST + 2)

// ---- Tab strip ----
#define TCM_FIRST 0x1300u
#define TCM_GETITEMCOUNT (TCM_FIRST + 4)
#define TCM_DELETEITEM (TCM_FIRST + 8)
#define TCM_DELETEALLITEMS (TCM_FIRST + 9)
#define TCM_GETITEMRECT (TCM_FIRST + 10)
#define TCM_GETCURSEL (TCM_FIRST + 11)
#define TCM_SETCURSEL (TCM_FIRST + 12)
// Converts both ways between the strip's outer rectangle and the page area inside it; wParam picks
// the direction and the RECT is changed in place.
#define TCM_ADJUSTRECT (TCM_FIRST + 40)
#define TCM_GETITEMW (TCM_FIRST + 60)
#define TCM_SETITEMW (TCM_FIRST + 61)
#define TCM_INSERTITEMW (TCM_FIRST + 62)
// Notification codes count down from a negative base held as unsigned: 0u - 550u wraps to
// 4294966746, and TCN_SELCHANGE, one lower, reads as -551 in an int.
#define TCN_FIRST (0u - 550u)
#define TCN_SELCHANGE (TCN_FIRST - 1)
#define TCN_SELCHANGING (TCN_FIRST - 2)
#define TCIF_TEXT 0x0001u
#define TCIF_IMAGE 0x0002u
// The part bits differ between controls: 0x0008 is the parameter here but the state in TVIF_ and
// LVIF_, where the parameter is 0x0004.
#define TCIF_PARAM 0x0008u
#define TCIF_STATE 0x0010u
// The mask tells which other fields count. When text is read back, pszText is the caller's buffer
// and cchTextMax its size in characters, not bytes.
typedef struct tagTCITEMW {
  UINT mask;
  DWORD dwState;
  DWORD dwStateMask;
  LPWSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
} TCITEMW, *LPTCITEMW;

// ---- Tree view ----
struct _TREEITEM;
typedef struct _TREEITEM* HTREEITEM;
#ifdef __cplusplus
// The int is sign-extended on its way to pointer width, so -0x10000 becomes 0xFFFFFFFFFFFF0000 in
// 64 bits. These are marker values, not addresses, and must not be dereferenced.
#define WINSUB_TREEITEM(n) (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(n)))
#else
#define WINSUB_TREEITEM(n) ((HTREEITEM)(ULONG_PTR)(n))
#endif
#define TVI_ROOT WINSUB_TREEITEM(-0x10000)
#define TVI_FIRST WINSUB_TREEITEM(-0x0FFFF)
#define TVI_LAST WINSUB_TREEITEM(-0x0FFFE)
#define TVI_SORT WINSUB_TREEITEM(-0x0FFFD)
#define TVS_HASBUTTONS 0x0001u
#define TVS_HASLINES 0x0002u
#define TVS_LINESATROOT 0x0004u
#define TV_FIRST 0x1100u
#define TVM_DELETEITEM (TV_FIRST + 1)
#define TVM_EXPAND (TV_FIRST + 2)
#define TVM_GETCOUNT (TV_FIRST + 5)
#define TVM_GETNEXTITEM (TV_FIRST + 10)
#define TVM_SELECTITEM (TV_FIRST + 11)
#define TVM_INSERTITEMW (TV_FIRST + 50)
#define TVM_GETITEMW (TV_FIRST + 62)
#define TVGN_ROOT 0x0000u
#define TVGN_NEXT 0x0001u
#define TVGN_PREVIOUS 0x0002u
#define TVGN_PARENT 0x0003u
#define TVGN_CHILD 0x0004u
// Serves two messages: with TVM_GETNEXTITEM it asks for the selected item, with TVM_SELECTITEM it
// moves the selection.
#define TVGN_CARET 0x0009u
#define TVIS_SELECTED 0x0002u
#define TVIS_EXPANDED 0x0020u
#define TVN_FIRST (0u - 400u)
// Sent before the selection moves, when a non-zero answer from the parent refuses it;
// TVN_SELCHANGEDW follows once it has moved. As ints they are -450 and -451.
#define TVN_SELCHANGINGW (TVN_FIRST - 50)
#define TVN_SELCHANGEDW (TVN_FIRST - 51)
#define TVC_UNKNOWN 0x0000u
#define TVC_BYMOUSE 0x0001u
#define TVC_BYKEYBOARD 0x0002u
#define TVE_COLLAPSE 0x0001u
#define TVE_EXPAND 0x0002u
#define TVIF_TEXT 0x0001u
#define TVIF_IMAGE 0x0002u
#define TVIF_PARAM 0x0004u
#define TVIF_STATE 0x0008u
#define TVIF_HANDLE 0x0010u
#define TVIF_SELECTEDIMAGE 0x0020u
#define TVIF_CHILDREN 0x0040u
typedef struct tagTVITEMW {
  UINT mask;
  HTREEITEM hItem;
  UINT state;
  UINT stateMask;
  LPWSTR pszText;
  int cchTextMax;
  int iImage;
  int iSelectedImage;
  int cChildren;
  LPARAM lParam;
} TVITEMW, *LPTVITEMW;
// The fields up to lParam repeat TVITEMW in the same order. The union in TVINSERTSTRUCTW relies on
// that, so change both together.
typedef struct tagTVITEMEXW {
  UINT mask;
  HTREEITEM hItem;
  UINT state;
  UINT stateMask;
  LPWSTR pszText;
  int cchTextMax;
  int iImage;
  int iSelectedImage;
  int cChildren;
  LPARAM lParam;
  int iIntegral;
  UINT uStateEx;
  HWND hwnd;
  int iExpandedImage;
  int iReserved;
} TVITEMEXW;
typedef struct tagNMTREEVIEWW {
  NMHDR hdr;
  UINT action;
  TVITEMW itemOld;
  TVITEMW itemNew;
  POINT ptDrag;
} NMTREEVIEWW, *LPNMTREEVIEWW;
typedef struct tagTVINSERTSTRUCTW {
  HTREEITEM hParent;
  HTREEITEM hInsertAfter;
  union {
    TVITEMEXW itemex;
    TVITEMW item;
  };
} TVINSERTSTRUCTW, *LPTVINSERTSTRUCTW;

// ---- List view (report view: rows of a text and a parameter under a row of column headers) ----
#define LVS_REPORT 0x0001u
#define LVS_SINGLESEL 0x0004u
#define LVS_SHOWSELALWAYS 0x0008u
#define LVS_OWNERDRAWFIXED 0x0400u
#define LVM_FIRST 0x1000u
#define LVM_GETITEMCOUNT (LVM_FIRST + 4)
#define LVM_DELETEITEM (LVM_FIRST + 8)
#define LVM_DELETEALLITEMS (LVM_FIRST + 9)
#define LVM_GETNEXTITEM (LVM_FIRST + 12)
#define LVM_GETITEMRECT (LVM_FIRST + 14)
#define LVM_DELETECOLUMN (LVM_FIRST + 28)
#define LVM_GETCOLUMNWIDTH (LVM_FIRST + 29)
#define LVM_SETCOLUMNWIDTH (LVM_FIRST + 30)
#define LVM_SETITEMSTATE (LVM_FIRST + 43)
#define LVM_GETITEMSTATE (LVM_FIRST + 44)
#define LVM_GETITEMW (LVM_FIRST + 75)
#define LVM_SETITEMW (LVM_FIRST + 76)
#define LVM_INSERTITEMW (LVM_FIRST + 77)
#define LVM_INSERTCOLUMNW (LVM_FIRST + 97)
#define LVN_FIRST (0u - 100u)
#define LVN_ITEMCHANGING (LVN_FIRST - 0)
#define LVN_ITEMCHANGED (LVN_FIRST - 1)
#define LVIF_TEXT 0x0001u
#define LVIF_IMAGE 0x0002u
#define LVIF_PARAM 0x0004u
#define LVIF_STATE 0x0008u
#define LVIS_FOCUSED 0x0001u
#define LVIS_SELECTED 0x0002u
#define LVNI_ALL 0x0000u
#define LVNI_FOCUSED 0x0001u
#define LVNI_SELECTED 0x0002u
#define LVIR_BOUNDS 0
#define LVCF_FMT 0x0001u
#define LVCF_WIDTH 0x0002u
#define LVCF_TEXT 0x0004u
#define LVCF_SUBITEM 0x0008u
#define ODT_LISTVIEW 102
// A state change takes two fields: stateMask names the bits to touch and state gives their values.
// To deselect a row, pass state 0 with stateMask LVIS_SELECTED (2); a mask of 0 changes nothing.
typedef struct tagLVITEMW {
  UINT mask;
  int iItem;
  int iSubItem;
  UINT state;
  UINT stateMask;
  LPWSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
  int iIndent;
  int iGroupId;
  UINT cColumns;
  UINT* puColumns;
  int* piColFmt;
  int iGroup;
} LVITEMW, *LPLVITEMW;
typedef struct tagLVCOLUMNW {
  UINT mask;
  int fmt;
  int cx;
  LPWSTR pszText;
  int cchTextMax;
  int iSubItem;
  int iImage;
  int iOrder;
  int cxMin;
  int cxDefault;
  int cxIdeal;
} LVCOLUMNW, *LPLVCOLUMNW;
// What LVN_ITEMCHANGING and LVN_ITEMCHANGED tell the parent: the row, its states before and
// after, and which of its parts changed (LVIF_STATE).
typedef struct tagNMLISTVIEW {
  NMHDR hdr;
  int iItem;
  int iSubItem;
  // The new state stands before the old one. A row has just been selected when LVIS_SELECTED is
  // set here and clear in uOldState, as with 3 here and 1 there.
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
} NMLISTVIEW, *LPNMLISTVIEW;

// ---- The scroll-bar calls of USER32: SCROLLBAR controls (SB_CTL), a window's own bars (SB_VERT/HORZ) ----
WINSUB_API BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows);
// The caller fills the structure's size and mask first. With a page size set, the highest position
// is max - page + 1: a range of 0 to 99 with a page of 10 stops at 90.
WINSUB_API INT SetScrollInfo(HWND hwnd, INT bar, const SCROLLINFO* info, BOOL redraw);
WINSUB_API BOOL GetScrollInfo(HWND hwnd, INT bar, SCROLLINFO* info);
WINSUB_API INT SetScrollPos(HWND hwnd, INT bar, INT pos, BOOL redraw);
WINSUB_API INT GetScrollPos(HWND hwnd, INT bar);
WINSUB_API BOOL SetScrollRange(HWND hwnd, INT bar, INT min, INT max, BOOL redraw);

// ---- COM results of the two DLLs (S_OK and the common failures come with winsub/user.h) ----
#ifndef E_HANDLE
#ifdef __cplusplus
#define E_HANDLE (static_cast<HRESULT>(0x80070006u))
#else
// An HRESULT made from a Win32 error: the failure bit, facility 7 and code 6, the invalid-handle
// error.
#define E_HANDLE ((HRESULT)0x80070006u)
#endif
#endif

// ---- "comctl32.dll": DllGetVersion ----
#define DLLVER_PLATFORM_WINDOWS 0x00000001u
#define DLLVER_PLATFORM_NT 0x00000002u
// The caller sets cbSize before the call, so that the DLL can tell which layout it has been given.
typedef struct _DllVersionInfo {
  DWORD cbSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformID;
} DLLVERSIONINFO;
typedef HRESULT(CALLBACK* DLLGETVERSIONPROC)(DLLVERSIONINFO* info);

// ---- "UxTheme.DLL" ----
typedef HANDLE HTHEME;
#define TABP_PANE 9
// Types for functions found by name at run time. Nothing checks the cast from the looked-up
// address, so the arguments and the calling convention here must match the exported function.
typedef HTHEME(WINAPI* PFNOPENTHEMEDATA)(HWND hwnd, LPCWSTR classList);
typedef HRESULT(WINAPI* PFNCLOSETHEMEDATA)(HTHEME theme);
typedef HRESULT(WINAPI* PFNDRAWTHEMEBACKGROUND)(HTHEME theme, HDC hdc, int partId, int stateId,
                                                const RECT* rect, const RECT* clip);
typedef BOOL(WINAPI* PFNISTHEMEACTIVE)(void);
typedef HRESULT(WINAPI* PFNSETWINDOWTHEME)(HWND hwnd, LPCWSTR subAppName, LPCWSTR subIdList);

// The sizes include 64-bit padding: three 4-byte fields end at 12, the text pointer starts at 16
// and lParam ends at 40. These checks stop the build if an edit shifts a layout shared with
// callers.
static_assert(sizeof(TCITEMW) == 40, "TCITEMW size");
static_assert(sizeof(TVITEMW) == 56, "TVITEMW size");
// Two 8-byte handles plus the larger union member, the 80-byte TVITEMEXW, make 96.
static_assert(sizeof(TVINSERTSTRUCTW) == 96, "TVINSERTSTRUCTW size");
static_assert(sizeof(DLLVERSIONINFO) == 20, "DLLVERSIONINFO size");
static_assert(sizeof(LVITEMW) == 88, "LVITEMW size");
static_assert(sizeof(LVCOLUMNW) == 56, "LVCOLUMNW size");
static_assert(sizeof(NMLISTVIEW) == 64, "NMLISTVIEW size");
