// The window system under Windows names: windows and their classes, messages and queues,
// timers, dialogs from RT_DIALOG templates, focus and capture, cursors, system metrics and
// colours, menus, message boxes and the clipboard, with the messages, styles and
// notifications of the built-in controls (BUTTON, STATIC, EDIT, COMBOBOX, LISTBOX, SCROLLBAR).
// Headless: nothing is shown; a scripted user (winsub/ui_script.h, host side) plays the person.
#pragma once
#include "winsub/gdi.h"
#include "winsub/geometry.h"
#include "winsub/resources.h"
#include "winsub/types.h"

// Declares the C interface through which programs build and drive windows: handle types, records
// shared with window procedures, numeric constants and exported functions. A program registers a
// class with its procedure, creates windows of it, then runs a loop in which GetMessageW takes a
// message and DispatchMessageW hands it to the procedure; SendMessageW skips the queue and calls
// the procedure directly. Controls report back to their parent through WM_COMMAND and WM_NOTIFY,
// and dialogs add a second procedure on top of the window's own. Records have their sizes checked
// at compile time because callers exchange them by memory layout, so fields, order and values form
// a fixed contract.
WINSUB_DECLARE_HANDLE(HMENU);
WINSUB_DECLARE_HANDLE(HICON);
// Cursors share the icon's handle type, so the compiler catches a menu or window passed for a
// cursor but not an icon passed for one.
typedef HICON HCURSOR;

#ifndef WINSUB_HRESULT_DEFINED
#define WINSUB_HRESULT_DEFINED
// The guard covers the type and its codes as one block, so whichever header comes first supplies
// them all. HRESULT must stay a signed 32-bit type, because success and failure are told apart by
// the sign.
typedef LONG HRESULT;
#define S_OK static_cast<HRESULT>(0)
#define S_FALSE static_cast<HRESULT>(1)
// The cast matters where long has 64 bits: 0x80004001L is then the positive number 2147500033, and
// turning it into a 32-bit HRESULT gives -2147467263. Without the cast, comparing a returned
// HRESULT with the constant would be false and FAILED could not see a negative value.
#define E_NOTIMPL static_cast<HRESULT>(0x80004001L)
#define E_FAIL static_cast<HRESULT>(0x80004005L)
#define E_INVALIDARG static_cast<HRESULT>(0x80070057L)
#define E_OUTOFMEMORY static_cast<HRESULT>(0x8007000EL)
#define RPC_E_CHANGED_MODE static_cast<HRESULT>(0x80010106L)
// This tests the sign and not equality with S_OK, so S_FALSE, which is 1, counts as success too.
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)
#endif

#define ERROR_INVALID_WINDOW_HANDLE 1400L
#define ERROR_INVALID_MENU_HANDLE 1401L
#define ERROR_INVALID_CURSOR_HANDLE 1402L
#define ERROR_WINDOW_OF_OTHER_THREAD 1408L
#define ERROR_CLASS_ALREADY_EXISTS 1410L
#define ERROR_CLASS_DOES_NOT_EXIST 1411L
#define ERROR_CLASS_HAS_WINDOWS 1412L
#define ERROR_INVALID_INDEX 1413L
#define ERROR_TLW_WITH_WSCHILD 1406L
#define ERROR_CANNOT_FIND_WND_CLASS 1407L
#define ERROR_INVALID_DWP_HANDLE 1405L
#define ERROR_NO_WILDCARD_CHARACTERS 1417L
#define ERROR_CLIPBOARD_NOT_OPEN 1418L
#define ERROR_CONTROL_ID_NOT_FOUND 1421L

// Both halves are cut to 16 bits before they are joined, so a negative low half cannot spill into
// the high one: l = -1 and h = 2 give 0x0002FFFF. The high half is widened to an unsigned DWORD
// before the shift, which keeps a set top bit out of signed arithmetic.
#define MAKEWPARAM(l, h)                                         \
  static_cast<WPARAM>(static_cast<DWORD>(static_cast<WORD>(l)) | \
                      (static_cast<DWORD>(static_cast<WORD>(h)) << 16))
// The pair passes through an unsigned DWORD, so the upper 32 bits of the 64-bit LPARAM are zero
// even for negative coordinates. For x = -5 and y = -1 the result is 0xFFFFFFFB, a positive
// LPARAM; the signs come back only when the halves are read with GET_X_LPARAM and GET_Y_LPARAM.
#define MAKELPARAM(l, h)                                         \
  static_cast<LPARAM>(static_cast<DWORD>(static_cast<WORD>(l)) | \
                      (static_cast<DWORD>(static_cast<WORD>(h)) << 16))
#define MAKELRESULT(l, h)                                         \
  static_cast<LRESULT>(static_cast<DWORD>(static_cast<WORD>(l)) | \
                       (static_cast<DWORD>(static_cast<WORD>(h)) << 16))
// LOWORD and HIWORD look at the low 32 bits only and answer unsigned values. The static_cast
// accepts integers and refuses pointers, so a handle must be converted explicitly first.
#define LOWORD(l) static_cast<WORD>(static_cast<DWORD_PTR>(l) & 0xFFFF)
#define HIWORD(l) static_cast<WORD>((static_cast<DWORD_PTR>(l) >> 16) & 0xFFFF)
// Going through short restores the sign. A packed x of 0xFFFB reads as -5 here, while plain LOWORD
// would give 65531 and place a point left of the origin far to the right.
#define GET_X_LPARAM(lp) static_cast<int>(static_cast<short>(LOWORD(lp)))
#define GET_Y_LPARAM(lp) static_cast<int>(static_cast<short>(HIWORD(lp)))

// ---- Procedures and records ------------------------------------------------------------------
typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
// INT_PTR and LRESULT are both intptr_t, so this is the same type as WNDPROC and the compiler
// cannot catch one passed for the other. The contracts differ: by the Windows convention a dialog
// procedure answers whether it handled the message, and leaves most message results in the
// DWLP_MSGRESULT slot.
typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void(CALLBACK* TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);
// By the Windows convention a FALSE answer stops the enumeration, so a callback that wants every
// window must return TRUE explicitly.
typedef BOOL(CALLBACK* WNDENUMPROC)(HWND, LPARAM);

// The 48 bytes include four of padding after message, which align wParam to 8. The last three
// fields, at offsets 32, 36 and 44, fill the rest exactly.
typedef struct tagMSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
  DWORD lPrivate;
} MSG, *LPMSG;
static_assert(sizeof(MSG) == 48, "MSG size");

// Callers set cbSize to sizeof(WNDCLASSEXW), 80 here, before passing the record. It differs from
// WNDCLASSW in that leading size and the trailing small icon, so neither record can be cast to the
// other.
typedef struct tagWNDCLASSEXW {
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  INT cbClsExtra;
  INT cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
  HICON hIconSm;
} WNDCLASSEXW, *LPWNDCLASSEXW;
static_assert(sizeof(WNDCLASSEXW) == 80, "WNDCLASSEXW size");

typedef struct tagWNDCLASSW {
  UINT style;
  WNDPROC lpfnWndProc;
  INT cbClsExtra;
  INT cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
} WNDCLASSW;
static_assert(sizeof(WNDCLASSW) == 72, "WNDCLASSW size");

typedef struct tagCREATESTRUCTW {
  // Carries the last argument of CreateWindowExW to the new window's procedure, the usual way to
  // hand an object pointer to a window while it is being created.
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  // Height comes before width and y before x, the reverse of the parameters of CreateWindowExW.
  // Filling this record by position from that argument list would swap both pairs.
  INT cy;
  INT cx;
  INT y;
  INT x;
  // The style is signed here but an unsigned DWORD in CreateWindowExW, so any style with WS_POPUP
  // reads as a negative number. Test its bits with masks, not by magnitude.
  LONG style;
  LPCWSTR lpszName;
  LPCWSTR lpszClass;
  DWORD dwExStyle;
} CREATESTRUCTW, *LPCREATESTRUCTW;
static_assert(sizeof(CREATESTRUCTW) == 80, "CREATESTRUCTW size");

// BeginPaint fills this and EndPaint needs the same record back, so it has to live across the
// whole painting step. The fields end at byte 68, and the pointer alignment of hdc rounds the size
// up to 72.
typedef struct tagPAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
} PAINTSTRUCT, *LPPAINTSTRUCT;
static_assert(sizeof(PAINTSTRUCT) == 72, "PAINTSTRUCT size");

// Sent with WM_DRAWITEM. CtlType holds an ODT_ value, while itemAction and itemState are sets of
// ODA_ and ODS_ bits, to be tested with masks. Four bytes of padding follow itemState so that
// hwndItem is aligned.
typedef struct tagDRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemAction;
  UINT itemState;
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  ULONG_PTR itemData;
} DRAWITEMSTRUCT, *LPDRAWITEMSTRUCT;
static_assert(sizeof(DRAWITEMSTRUCT) == 64, "DRAWITEMSTRUCT size");

// Travels both ways with WM_MEASUREITEM: the sender fills in the identity of the item, and the
// receiver writes itemWidth and itemHeight back into the same record before returning.
typedef struct tagMEASUREITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemWidth;
  UINT itemHeight;
  ULONG_PTR itemData;
} MEASUREITEMSTRUCT, *LPMEASUREITEMSTRUCT;
static_assert(sizeof(MEASUREITEMSTRUCT) == 32, "MEASUREITEMSTRUCT size");

typedef struct tagDELETEITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  HWND hwndItem;
  ULONG_PTR itemData;
} DELETEITEMSTRUCT;
static_assert(sizeof(DELETEITEMSTRUCT) == 32, "DELETEITEMSTRUCT size");

// The header of every WM_NOTIFY record.
typedef struct tagNMHDR {
  // A receiver of WM_NOTIFY casts lParam to this header first and picks the full record type by
  // code. That works only while the header is the first member of the larger record. Its 20 bytes
  // of fields are padded to 24, so a following member starts at offset 24.
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
} NMHDR, *LPNMHDR;
static_assert(sizeof(NMHDR) == 24, "NMHDR size");

// iContextType says how to read hItemHandle: HELPINFO_WINDOW makes it a window and
// HELPINFO_MENUITEM a menu. Check it before converting the untyped handle.
typedef struct tagHELPINFO {
  UINT cbSize;
  INT iContextType;
  INT iCtrlId;
  HANDLE hItemHandle;
  DWORD_PTR dwContextId;
  POINT MousePos;
} HELPINFO, *LPHELPINFO;
static_assert(sizeof(HELPINFO) == 40, "HELPINFO size");
#define HELPINFO_WINDOW 0x0001
#define HELPINFO_MENUITEM 0x0002

// fMask selects, by SIF_ bits, which of the other fields take part in a call, so a caller can
// change the position without touching the range. By the Windows rule the highest reachable
// position is nMax - nPage + 1 when a page is set: a range of 0 to 99 with a page of 10 stops at
// 90.
typedef struct tagSCROLLINFO {
  UINT cbSize;
  UINT fMask;
  INT nMin;
  INT nMax;
  UINT nPage;
  INT nPos;
  INT nTrackPos;
} SCROLLINFO, *LPSCROLLINFO;
static_assert(sizeof(SCROLLINFO) == 28, "SCROLLINFO size");

// Both position messages pass a pointer to this. On Windows a procedure may edit the record during
// WM_WINDOWPOSCHANGING to alter the move, while WM_WINDOWPOSCHANGED reports what has already
// happened.
typedef struct tagWINDOWPOS {
  HWND hwnd;
  HWND hwndInsertAfter;
  INT x;
  INT y;
  INT cx;
  INT cy;
  UINT flags;
} WINDOWPOS;
static_assert(sizeof(WINDOWPOS) == 40, "WINDOWPOS size");

// ---- Window messages ---------------------------------------------------------------------------
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
// This one ends message loops: GetMessageW answers 0 when it takes it, so it does not reach a
// window procedure through the usual loop.
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SYSCOLORCHANGE 0x0015
#define WM_SHOWWINDOW 0x0018
#define WM_ACTIVATEAPP 0x001C
#define WM_CANCELMODE 0x001F
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_GETMINMAXINFO 0x0024
#define WM_NEXTDLGCTL 0x0028
#define WM_DRAWITEM 0x002B
#define WM_MEASUREITEM 0x002C
#define WM_DELETEITEM 0x002D
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_NOTIFY 0x004E
#define WM_HELP 0x0053
#define WM_CONTEXTMENU 0x007B
#define WM_STYLECHANGING 0x007C
#define WM_STYLECHANGED 0x007D
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCCALCSIZE 0x0083
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_NCACTIVATE 0x0086
#define WM_GETDLGCODE 0x0087
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENUPOPUP 0x0117
#define WM_MENUSELECT 0x011F
#define WM_ENTERIDLE 0x0121
#define WM_CHANGEUISTATE 0x0127
#define WM_UPDATEUISTATE 0x0128
#define WM_QUERYUISTATE 0x0129
#define WM_CTLCOLORMSGBOX 0x0132
#define WM_CTLCOLOREDIT 0x0133
#define WM_CTLCOLORLISTBOX 0x0134
#define WM_CTLCOLORBTN 0x0135
#define WM_CTLCOLORDLG 0x0136
#define WM_CTLCOLORSCROLLBAR 0x0137
#define WM_CTLCOLORSTATIC 0x0138
// WM_MOUSEFIRST and WM_MOUSELAST are bounds for the filter arguments of PeekMessageW and
// GetMessageW. They span 0x0200 to 0x020A, which takes in the buttons and the wheel but leaves out
// WM_CAPTURECHANGED, WM_MOUSEHOVER and WM_MOUSELEAVE.
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MOUSEWHEEL 0x020A
#define WM_MOUSELAST 0x020A
#define WM_CAPTURECHANGED 0x0215
#define WM_MOUSEHOVER 0x02A1
#define WM_MOUSELEAVE 0x02A3
#define WM_CUT 0x0300
#define WM_COPY 0x0301
#define WM_PASTE 0x0302
#define WM_CLEAR 0x0303
#define WM_UNDO 0x0304
#define WM_PRINTCLIENT 0x0318
#define WM_THEMECHANGED 0x031A
// Numbers from here up to 0x7FFF are private to a window class, so the same number can mean
// different things to different classes. Dialogs already use the first two as DM_GETDEFID and
// DM_SETDEFID; a dialog's own messages should start higher or use WM_APP.
#define WM_USER 0x0400
#define WM_APP 0x8000

// WM_ACTIVATE, WM_SIZE, WM_SHOWWINDOW
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2
#define SIZE_RESTORED 0

// WM_NCHITTEST answers
#define HTERROR (-2)
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTSYSMENU 3
#define HTHSCROLL 6
#define HTVSCROLL 7
#define HTBORDER 18
#define HTHELP 21

// WM_GETDLGCODE answers
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
// WANTALLKEYS and WANTMESSAGE are the same bit, so an answer cannot distinguish them.
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

// Mouse-message key states (wParam)
#define MK_LBUTTON 0x0001
// These are bits that may be combined in wParam, unlike the VK_ codes, which each name one key.
// MK_MBUTTON is 0x0010 and VK_SHIFT is 0x10, so mixing the families compiles and tests the wrong
// thing.
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

// Virtual keys
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_F1 0x70
#define VK_F4 0x73

// Owner-draw records
#define ODT_MENU 1
#define ODT_LISTBOX 2
#define ODT_COMBOBOX 3
#define ODT_BUTTON 4
#define ODT_STATIC 5
#define ODA_DRAWENTIRE 0x0001
#define ODA_SELECT 0x0002
#define ODA_FOCUS 0x0004
#define ODS_SELECTED 0x0001
#define ODS_GRAYED 0x0002
#define ODS_DISABLED 0x0004
#define ODS_CHECKED 0x0008
#define ODS_FOCUS 0x0010
#define ODS_DEFAULT 0x0020
#define ODS_HOTLIGHT 0x0040
#define ODS_INACTIVE 0x0080
#define ODS_NOACCEL 0x0100
#define ODS_NOFOCUSRECT 0x0200
#define ODS_COMBOBOXEDIT 0x1000

// ---- Window styles, classes, long slots ---------------------------------------------------------
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
// A caption is the border and dialog-frame bits together: 0x00800000 | 0x00400000. A window with
// just a border already makes style & WS_CAPTION nonzero, so a test for a caption must compare the
// masked value with WS_CAPTION itself.
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
// WS_GROUP and WS_TABSTOP share their bits with WS_MINIMIZEBOX and WS_MAXIMIZEBOX below. Whether
// 0x00020000 starts a control group or asks for a minimise box depends on the window being a child
// control or a framed top-level window, so look at that before reading the bit.
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_OVERLAPPEDWINDOW \
  (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)

#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_TRANSPARENT 0x00000020L
#define WS_EX_TOOLWINDOW 0x00000080L
#define WS_EX_WINDOWEDGE 0x00000100L
#define WS_EX_CLIENTEDGE 0x00000200L
#define WS_EX_CONTEXTHELP 0x00000400L
#define WS_EX_RIGHT 0x00001000L
#define WS_EX_RTLREADING 0x00002000L
#define WS_EX_LEFTSCROLLBAR 0x00004000L
#define WS_EX_CONTROLPARENT 0x00010000L
#define WS_EX_STATICEDGE 0x00020000L
#define WS_EX_APPWINDOW 0x00040000L
#define WS_EX_LAYOUTRTL 0x00400000L
#define WS_EX_NOACTIVATE 0x08000000L

// The smallest 32-bit integer, -2147483648, serves as a marker because it is no useful coordinate.
// The cast makes it an INT, so that it compares equal to a stored x or width.
#define CW_USEDEFAULT static_cast<INT>(0x80000000u)

#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_SAVEBITS 0x0800
#define CS_GLOBALCLASS 0x4000

// Built-in window slots are negative, which leaves 0 and up for byte offsets into a window's own
// cbWndExtra bytes. The class slots below reuse some of the same numbers, such as -8, -12, -16 and
// -20, so an index is meaningful only with the matching window or class function.
#define GWLP_WNDPROC (-4)
#define GWLP_HINSTANCE (-6)
#define GWLP_HWNDPARENT (-8)
#define GWLP_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWLP_USERDATA (-21)
#define GCLP_MENUNAME (-8)
#define GCLP_HBRBACKGROUND (-10)
#define GCLP_HCURSOR (-12)
#define GCLP_HICON (-14)
#define GCLP_HMODULE (-16)
#define GCL_CBWNDEXTRA (-18)
#define GCL_CBCLSEXTRA (-20)
#define GCLP_WNDPROC (-24)
#define GCL_STYLE (-26)
#define GCW_ATOM (-32)
// A dialog's own slots, at these byte offsets of its extra bytes.
#define DWLP_MSGRESULT 0
// The dialog slots lie 8 bytes apart because each holds a pointer-sized value; read and write them
// with the LongPtr functions. The 32-bit forms would cut a procedure address in half.
#define DWLP_DLGPROC 8
#define DWLP_USER 16
// The three slots end at byte 24, inside these 30. A class that builds on the default dialog
// procedure must reserve at least this many extra bytes and place its own data after them.
#define DLGWINDOWEXTRA 30

// The dialog class's atom as a class name.
#define WC_DIALOG MAKEINTRESOURCEW(0x8002)

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10

// The SWP_NO... flags switch off parts of SetWindowPos, so passing 0 resizes, moves, reorders and
// activates all at once. To change just the size without reordering, pass SWP_NOMOVE |
// SWP_NOZORDER, which is 0x0006; the x, y and insertAfter arguments are then ignored.
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOOWNERZORDER 0x0200
#define HWND_TOP static_cast<HWND>(nullptr)
// This and the other small values below are markers, not windows, and have meaning only where a
// function expects them. HWND_TOP is null, so a forgotten insertAfter argument means the top of
// the order, not no change.
#define HWND_BOTTOM reinterpret_cast<HWND>(static_cast<LONG_PTR>(1))
#define HWND_TOPMOST reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1))
#define HWND_NOTOPMOST reinterpret_cast<HWND>(static_cast<LONG_PTR>(-2))
#define HWND_MESSAGE reinterpret_cast<HWND>(static_cast<LONG_PTR>(-3))
#define HWND_BROADCAST reinterpret_cast<HWND>(static_cast<LONG_PTR>(0xFFFF))

#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5
#define GA_PARENT 1
#define GA_ROOT 2
#define GA_ROOTOWNER 3

#define RDW_INVALIDATE 0x0001
#define RDW_INTERNALPAINT 0x0002
#define RDW_ERASE 0x0004
#define RDW_VALIDATE 0x0008
#define RDW_NOINTERNALPAINT 0x0010
#define RDW_NOERASE 0x0020
#define RDW_NOCHILDREN 0x0040
#define RDW_ALLCHILDREN 0x0080
#define RDW_UPDATENOW 0x0100
#define RDW_ERASENOW 0x0200
#define RDW_FRAME 0x0400
#define RDW_NOFRAME 0x0800

// ---- Dialog styles and answers ---------------------------------------------------------------
#define DS_ABSALIGN 0x0001L
#define DS_SYSMODAL 0x0002L
#define DS_3DLOOK 0x0004L
#define DS_FIXEDSYS 0x0008L
#define DS_NOFAILCREATE 0x0010L
#define DS_LOCALEDIT 0x0020L
#define DS_SETFONT 0x0040L
#define DS_MODALFRAME 0x0080L
#define DS_NOIDLEMSG 0x0100L
#define DS_SETFOREGROUND 0x0200L
#define DS_CONTROL 0x0400L
#define DS_CENTER 0x0800L
#define DS_CENTERMOUSE 0x1000L
#define DS_CONTEXTHELP 0x2000L
// Two bits together, 0x0048. Since either bit may be set alone, test for it by comparing style &
// DS_SHELLFONT with DS_SHELLFONT.
#define DS_SHELLFONT (DS_SETFONT | DS_FIXEDSYS)

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDCLOSE 8
#define IDHELP 9
#define IDTRYAGAIN 10
#define IDCONTINUE 11

#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
// Marks a real answer to DM_GETDEFID. By the Windows convention the high word holds this value and
// the low word the button id, so a default of IDOK answers 0x534B0001; an answer of 0 means there
// is no default button.
#define DC_HASDEFID 0x534B

// ---- BUTTON --------------------------------------------------------------------------------------
#define BS_PUSHBUTTON 0x00000000L
#define BS_DEFPUSHBUTTON 0x00000001L
#define BS_CHECKBOX 0x00000002L
#define BS_AUTOCHECKBOX 0x00000003L
#define BS_RADIOBUTTON 0x00000004L
#define BS_3STATE 0x00000005L
#define BS_AUTO3STATE 0x00000006L
#define BS_GROUPBOX 0x00000007L
#define BS_USERBUTTON 0x00000008L
#define BS_AUTORADIOBUTTON 0x00000009L
#define BS_PUSHBOX 0x0000000AL
#define BS_OWNERDRAW 0x0000000BL
// The low four bits are one number, not flags: BS_AUTOCHECKBOX is 3, which equals BS_DEFPUSHBUTTON
// | BS_CHECKBOX. Mask the style first and compare the result for equality, or an automatic check
// box is taken for a default button.
#define BS_TYPEMASK 0x0000000FL
#define BS_LEFTTEXT 0x00000020L
#define BS_TEXT 0x00000000L
#define BS_ICON 0x00000040L
#define BS_BITMAP 0x00000080L
#define BS_LEFT 0x00000100L
#define BS_RIGHT 0x00000200L
// Both horizontal bits set mean centred, and BS_VCENTER does the same with top and bottom. Check
// for the combination before testing BS_LEFT or BS_RIGHT alone.
#define BS_CENTER 0x00000300L
#define BS_TOP 0x00000400L
#define BS_BOTTOM 0x00000800L
#define BS_VCENTER 0x00000C00L
#define BS_PUSHLIKE 0x00001000L
#define BS_MULTILINE 0x00002000L
#define BS_NOTIFY 0x00004000L
#define BS_FLAT 0x00008000L

#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BM_GETSTATE 0x00F2
#define BM_SETSTATE 0x00F3
#define BM_SETSTYLE 0x00F4
#define BM_CLICK 0x00F5
#define BM_GETIMAGE 0x00F6
#define BM_SETIMAGE 0x00F7
#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#define BST_INDETERMINATE 0x0002
// Pushed and focus are bits above the two-bit check state, so a BM_GETSTATE answer must be masked
// with 0x0003 before it is compared with the three check values. A checked button held down reads
// 0x0005.
#define BST_PUSHED 0x0004
#define BST_FOCUS 0x0008

// Notification codes arrive in the high word of the wParam of WM_COMMAND. A menu choice also has 0
// there, so lParam, which holds the control's window or null for a menu, separates the two. Codes
// are numbered per control class, so identify the control before reading the code.
#define BN_CLICKED 0
#define BN_PAINT 1
#define BN_DOUBLECLICKED 5
#define BN_DBLCLK 5
#define BN_SETFOCUS 6
#define BN_KILLFOCUS 7

// ---- STATIC ---------------------------------------------------------------------------------------
#define SS_LEFT 0x00000000L
#define SS_CENTER 0x00000001L
#define SS_RIGHT 0x00000002L
#define SS_ICON 0x00000003L
#define SS_BLACKRECT 0x00000004L
#define SS_GRAYRECT 0x00000005L
#define SS_WHITERECT 0x00000006L
#define SS_BLACKFRAME 0x00000007L
#define SS_GRAYFRAME 0x00000008L
#define SS_WHITEFRAME 0x00000009L
#define SS_SIMPLE 0x0000000BL
#define SS_LEFTNOWORDWRAP 0x0000000CL
#define SS_OWNERDRAW 0x0000000DL
#define SS_BITMAP 0x0000000EL
#define SS_ETCHEDHORZ 0x00000010L
#define SS_ETCHEDVERT 0x00000011L
#define SS_ETCHEDFRAME 0x00000012L
// Covers five bits because the kinds run up to SS_ETCHEDFRAME, 0x12. As with buttons, the masked
// value is compared as a number: SS_ICON is 3, not SS_CENTER with SS_RIGHT.
#define SS_TYPEMASK 0x0000001FL
#define SS_NOPREFIX 0x00000080L
#define SS_NOTIFY 0x00000100L
#define SS_CENTERIMAGE 0x00000200L
#define SS_REALSIZEIMAGE 0x00000800L
#define SS_SUNKEN 0x00001000L
#define SS_ENDELLIPSIS 0x00004000L

#define STM_SETICON 0x0170
#define STM_GETICON 0x0171
#define STM_SETIMAGE 0x0172
#define STM_GETIMAGE 0x0173
#define STN_CLICKED 0
#define STN_DBLCLK 1
#define STN_ENABLE 2
#define STN_DISABLE 3

#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define IMAGE_CURSOR 2

// ---- EDIT ----------------------------------------------------------------------------------------
#define ES_LEFT 0x0000L
#define ES_CENTER 0x0001L
#define ES_RIGHT 0x0002L
#define ES_MULTILINE 0x0004L
#define ES_UPPERCASE 0x0008L
#define ES_LOWERCASE 0x0010L
#define ES_PASSWORD 0x0020L
#define ES_AUTOVSCROLL 0x0040L
#define ES_AUTOHSCROLL 0x0080L
#define ES_NOHIDESEL 0x0100L
#define ES_OEMCONVERT 0x0400L
#define ES_READONLY 0x0800L
#define ES_WANTRETURN 0x1000L
#define ES_NUMBER 0x2000L

#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1
#define EM_GETRECT 0x00B2
#define EM_SETRECT 0x00B3
#define EM_SCROLL 0x00B5
#define EM_LINESCROLL 0x00B6
#define EM_SCROLLCARET 0x00B7
#define EM_GETMODIFY 0x00B8
#define EM_SETMODIFY 0x00B9
#define EM_GETLINECOUNT 0x00BA
#define EM_LINEINDEX 0x00BB
#define EM_LINELENGTH 0x00C1
#define EM_REPLACESEL 0x00C2
#define EM_GETLINE 0x00C4
#define EM_LIMITTEXT 0x00C5
#define EM_SETLIMITTEXT EM_LIMITTEXT
#define EM_CANUNDO 0x00C6
#define EM_UNDO 0x00C7
#define EM_LINEFROMCHAR 0x00C9
#define EM_SETPASSWORDCHAR 0x00CC
#define EM_EMPTYUNDOBUFFER 0x00CD
#define EM_SETREADONLY 0x00CF
#define EM_GETPASSWORDCHAR 0x00D2
#define EM_GETLIMITTEXT 0x00D5

#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_ERRSPACE 0x0500
#define EN_MAXTEXT 0x0501
#define EN_HSCROLL 0x0601
#define EN_VSCROLL 0x0602

// ---- COMBOBOX ------------------------------------------------------------------------------------
#define CBS_SIMPLE 0x0001L
#define CBS_DROPDOWN 0x0002L
// The low two bits number the kind of combo box, and the drop-down list is both of them set.
// Testing style & CBS_DROPDOWN is true for it as well, so compare style & 3.
#define CBS_DROPDOWNLIST 0x0003L
#define CBS_OWNERDRAWFIXED 0x0010L
#define CBS_OWNERDRAWVARIABLE 0x0020L
#define CBS_AUTOHSCROLL 0x0040L
#define CBS_OEMCONVERT 0x0080L
#define CBS_SORT 0x0100L
#define CBS_HASSTRINGS 0x0200L
#define CBS_NOINTEGRALHEIGHT 0x0400L
#define CBS_DISABLENOSCROLL 0x0800L

#define CB_GETEDITSEL 0x0140
#define CB_LIMITTEXT 0x0141
#define CB_SETEDITSEL 0x0142
#define CB_ADDSTRING 0x0143
#define CB_DELETESTRING 0x0144
#define CB_DIR 0x0145
#define CB_GETCOUNT 0x0146
#define CB_GETCURSEL 0x0147
// The message carries no buffer size. Ask CB_GETLBTEXTLEN first and provide room for one character
// more, for the terminator. LB_GETTEXT and LB_GETTEXTLEN form the same pair for list boxes.
#define CB_GETLBTEXT 0x0148
#define CB_GETLBTEXTLEN 0x0149
#define CB_INSERTSTRING 0x014A
#define CB_RESETCONTENT 0x014B
#define CB_FINDSTRING 0x014C
#define CB_SELECTSTRING 0x014D
#define CB_SETCURSEL 0x014E
#define CB_SHOWDROPDOWN 0x014F
#define CB_GETITEMDATA 0x0150
#define CB_SETITEMDATA 0x0151
#define CB_GETDROPPEDCONTROLRECT 0x0152
#define CB_SETITEMHEIGHT 0x0153
#define CB_GETITEMHEIGHT 0x0154
#define CB_SETEXTENDEDUI 0x0155
#define CB_GETEXTENDEDUI 0x0156
#define CB_GETDROPPEDSTATE 0x0157
#define CB_FINDSTRINGEXACT 0x0158
#define CB_GETTOPINDEX 0x015B
#define CB_SETTOPINDEX 0x015C
#define CB_GETDROPPEDWIDTH 0x015F
#define CB_SETDROPPEDWIDTH 0x0160
#define CB_OKAY 0
// Results come back as a signed LRESULT, so compare with CB_ERR before using one as an index or
// storing it in an unsigned variable. CB_ERRSPACE is negative too; index 0 is a valid answer.
#define CB_ERR (-1)
#define CB_ERRSPACE (-2)

// As a notification this passes through a 16-bit word, so HIWORD(wParam) yields 65535 and does not
// equal -1. Cast the constant to WORD for the comparison. LBN_ERRSPACE needs the same and appears
// as 65534.
#define CBN_ERRSPACE (-1)
#define CBN_SELCHANGE 1
#define CBN_DBLCLK 2
#define CBN_SETFOCUS 3
#define CBN_KILLFOCUS 4
#define CBN_EDITCHANGE 5
#define CBN_EDITUPDATE 6
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8
#define CBN_SELENDOK 9
#define CBN_SELENDCANCEL 10

// ---- LISTBOX -------------------------------------------------------------------------------------
#define LBS_NOTIFY 0x0001L
#define LBS_SORT 0x0002L
#define LBS_NOREDRAW 0x0004L
#define LBS_MULTIPLESEL 0x0008L
#define LBS_OWNERDRAWFIXED 0x0010L
#define LBS_OWNERDRAWVARIABLE 0x0020L
#define LBS_HASSTRINGS 0x0040L
#define LBS_USETABSTOPS 0x0080L
#define LBS_NOINTEGRALHEIGHT 0x0100L
#define LBS_MULTICOLUMN 0x0200L
#define LBS_WANTKEYBOARDINPUT 0x0400L
#define LBS_EXTENDEDSEL 0x0800L
#define LBS_DISABLENOSCROLL 0x1000L
#define LBS_NODATA 0x2000L
#define LBS_NOSEL 0x4000L

#define LB_ADDSTRING 0x0180
#define LB_INSERTSTRING 0x0181
#define LB_DELETESTRING 0x0182
#define LB_SELITEMRANGEEX 0x0183
#define LB_RESETCONTENT 0x0184
#define LB_SETSEL 0x0185
#define LB_SETCURSEL 0x0186
#define LB_GETSEL 0x0187
#define LB_GETCURSEL 0x0188
#define LB_GETTEXT 0x0189
#define LB_GETTEXTLEN 0x018A
#define LB_GETCOUNT 0x018B
#define LB_SELECTSTRING 0x018C
#define LB_DIR 0x018D
#define LB_GETTOPINDEX 0x018E
#define LB_FINDSTRING 0x018F
#define LB_GETSELCOUNT 0x0190
#define LB_GETSELITEMS 0x0191
#define LB_SETTABSTOPS 0x0192
#define LB_GETHORIZONTALEXTENT 0x0193
#define LB_SETHORIZONTALEXTENT 0x0194
#define LB_SETCOLUMNWIDTH 0x0195
#define LB_SETTOPINDEX 0x0197
#define LB_GETITEMRECT 0x0198
#define LB_GETITEMDATA 0x0199
#define LB_SETITEMDATA 0x019A
#define LB_SELITEMRANGE 0x019B
#define LB_SETCARETINDEX 0x019E
#define LB_GETCARETINDEX 0x019F
#define LB_SETITEMHEIGHT 0x01A0
#define LB_GETITEMHEIGHT 0x01A1
#define LB_FINDSTRINGEXACT 0x01A2
#define LB_ITEMFROMPOINT 0x01A9
#define LB_OKAY 0
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)

#define LBN_ERRSPACE (-2)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SELCANCEL 3
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5

// ---- SCROLLBAR -----------------------------------------------------------------------------------
#define SBS_HORZ 0x0000L
#define SBS_VERT 0x0001L
// Top and left alignment share one bit, as do bottom and right. SBS_VERT decides which direction
// is meant.
#define SBS_TOPALIGN 0x0002L
#define SBS_LEFTALIGN 0x0002L
#define SBS_BOTTOMALIGN 0x0004L
#define SBS_RIGHTALIGN 0x0004L
#define SBS_SIZEBOX 0x0008L

#define SBM_SETPOS 0x00E0
#define SBM_GETPOS 0x00E1
#define SBM_SETRANGE 0x00E2
#define SBM_GETRANGE 0x00E3
#define SBM_ENABLE_ARROWS 0x00E4
#define SBM_SETRANGEREDRAW 0x00E6
#define SBM_SETSCROLLINFO 0x00E9
#define SBM_GETSCROLLINFO 0x00EA

// SB_HORZ to SB_BOTH choose a scroll bar, while the codes from SB_LINEUP on say what the user did.
// The two families overlap in value, so the compiler cannot notice one used for the other.
#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
#define SB_BOTH 3
#define SB_LINEUP 0
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
// The position that comes with a thumb code sits in the high word of wParam and has just 16 bits:
// 70000 arrives as 4464. For larger ranges, fetch nTrackPos or nPos through SCROLLINFO.
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8

#define ESB_ENABLE_BOTH 0x0000
#define ESB_DISABLE_BOTH 0x0003
#define ESB_DISABLE_LEFT 0x0001
#define ESB_DISABLE_RIGHT 0x0002
#define ESB_DISABLE_UP 0x0001
#define ESB_DISABLE_DOWN 0x0002
#define ESB_DISABLE_LTUP ESB_DISABLE_LEFT
#define ESB_DISABLE_RTDN ESB_DISABLE_RIGHT

#define SIF_RANGE 0x0001
#define SIF_PAGE 0x0002
#define SIF_POS 0x0004
#define SIF_DISABLENOSCROLL 0x0008
#define SIF_TRACKPOS 0x0010
// The sum is 0x0017 and leaves out SIF_DISABLENOSCROLL, which is a request about showing the bar
// and not a field to copy.
#define SIF_ALL (SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS)

// ---- Menus and message boxes -------------------------------------------------------------------
#define MF_STRING 0x00000000L
#define MF_ENABLED 0x00000000L
#define MF_UNCHECKED 0x00000000L
// Several menu flags are zero and describe the default, so they cannot be found with a bit test.
// An item is enabled when neither MF_GRAYED nor MF_DISABLED is set, and an id is taken as a
// command unless MF_BYPOSITION is given.
#define MF_BYCOMMAND 0x00000000L
#define MF_GRAYED 0x00000001L
#define MF_DISABLED 0x00000002L
#define MF_BITMAP 0x00000004L
#define MF_CHECKED 0x00000008L
#define MF_POPUP 0x00000010L
#define MF_MENUBARBREAK 0x00000020L
#define MF_MENUBREAK 0x00000040L
#define MF_OWNERDRAW 0x00000100L
#define MF_BYPOSITION 0x00000400L
#define MF_SEPARATOR 0x00000800L

#define TPM_LEFTBUTTON 0x0000
#define TPM_RIGHTBUTTON 0x0002
#define TPM_LEFTALIGN 0x0000
#define TPM_CENTERALIGN 0x0004
#define TPM_RIGHTALIGN 0x0008
#define TPM_TOPALIGN 0x0000
#define TPM_VCENTERALIGN 0x0010
#define TPM_BOTTOMALIGN 0x0020
#define TPM_NONOTIFY 0x0080
#define TPM_RETURNCMD 0x0100

#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
#define MB_CANCELTRYCONTINUE 0x00000006L
#define MB_ICONHAND 0x00000010L
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x00000020L
// The icon field is a number in four bits, and 0x30 contains both the hand's and the question
// mark's bits. Compare type & MB_ICONMASK for equality.
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x00000040L
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_DEFBUTTON3 0x00000200L
#define MB_DEFBUTTON4 0x00000300L
#define MB_APPLMODAL 0x00000000L
#define MB_SYSTEMMODAL 0x00001000L
#define MB_TASKMODAL 0x00002000L
#define MB_HELP 0x00004000L
#define MB_NOFOCUS 0x00008000L
#define MB_SETFOREGROUND 0x00010000L
#define MB_DEFAULT_DESKTOP_ONLY 0x00020000L
#define MB_TOPMOST 0x00040000L
#define MB_RIGHT 0x00080000L
#define MB_RTLREADING 0x00100000L
#define MB_SERVICE_NOTIFICATION 0x00200000L
// These masks split the type argument into independent fields. For MB_YESNO | MB_ICONWARNING |
// MB_DEFBUTTON2, which is 0x0134, they give 4 for the buttons, 0x30 for the icon and 0x100 for the
// default button.
#define MB_TYPEMASK 0x0000000FL
#define MB_ICONMASK 0x000000F0L
#define MB_DEFMASK 0x00000F00L
#define MB_MODEMASK 0x00003000L
#define MB_MISCMASK 0x0000C000L

// ---- Cursors, metrics, colours -------------------------------------------------------------------
#define RT_CURSOR MAKEINTRESOURCEW(1)
#define RT_GROUP_CURSOR MAKEINTRESOURCEW(12)
#define IDC_ARROW MAKEINTRESOURCEW(32512)
#define IDC_IBEAM MAKEINTRESOURCEW(32513)
#define IDC_WAIT MAKEINTRESOURCEW(32514)
#define IDC_CROSS MAKEINTRESOURCEW(32515)
#define IDC_UPARROW MAKEINTRESOURCEW(32516)
#define IDC_SIZEALL MAKEINTRESOURCEW(32646)
#define IDC_NO MAKEINTRESOURCEW(32648)
#define IDC_HAND MAKEINTRESOURCEW(32649)
#define IDC_APPSTARTING MAKEINTRESOURCEW(32650)
#define IDC_HELP MAKEINTRESOURCEW(32651)

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CYVTHUMB 9
#define SM_CXHTHUMB 10
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_CYVSCROLL 20
#define SM_CXHSCROLL 21
#define SM_SWAPBUTTON 23
#define SM_CXMIN 28
#define SM_CYMIN 29
#define SM_CXSIZE 30
#define SM_CYSIZE 31
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_MENUDROPALIGNMENT 40
#define SM_CMOUSEBUTTONS 43
#define SM_CXEDGE 45
#define SM_CYEDGE 46
#define SM_CXSMICON 49
#define SM_CYSMICON 50
#define SM_CXDRAG 68
#define SM_CYDRAG 69
#define SM_CXMENUCHECK 71
#define SM_CYMENUCHECK 72
#define SM_CXVIRTUALSCREEN 78
#define SM_CYVIRTUALSCREEN 79
#define SM_CMONITORS 80
#define SM_REMOTESESSION 0x1000

// Index 0 is a real colour. For this reason the Windows convention for a class background given as
// a colour is the index plus one, which keeps it distinct from a null brush.
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_DESKTOP 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_3DFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_3DSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_3DHIGHLIGHT 20
#define COLOR_3DHILIGHT 20
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22
#define COLOR_INFOTEXT 23
#define COLOR_INFOBK 24
#define COLOR_HOTLIGHT 26
#define COLOR_GRADIENTACTIVECAPTION 27
#define COLOR_GRADIENTINACTIVECAPTION 28
#define COLOR_MENUHILIGHT 29
#define COLOR_MENUBAR 30

// ---- Clipboard ------------------------------------------------------------------------------------
#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_UNICODETEXT 13

// ---- Classes and windows ---------------------------------------------------------------------------
// Class atoms count up from 0xC000; the built-in control classes exist before any registration.
WINSUB_API WORD RegisterClassExW(const WNDCLASSEXW* wc);
// By the Windows convention the answer is the class atom, with 0 for failure, and the atom can
// stand in for the name when it is wrapped in MAKEINTRESOURCEW.
WINSUB_API WORD RegisterClassW(const WNDCLASSW* wc);
WINSUB_API BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance);
// A built-in class answers its own procedure whatever the instance.
WINSUB_API BOOL GetClassInfoExW(HINSTANCE instance, LPCWSTR className, LPWNDCLASSEXW wc);
WINSUB_API INT GetClassNameW(HWND hwnd, LPWSTR className, INT maxCount);
WINSUB_API ULONG_PTR GetClassLongPtrW(HWND hwnd, INT index);

// On Windows, param reaches the procedure as lpCreateParams, and menu means the control id when
// the style has WS_CHILD. The procedure receives WM_NCCREATE and WM_CREATE before this call
// returns, so it must not rely on the caller having stored the returned handle yet.
WINSUB_API HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, INT x,
                                INT y, INT width, INT height, HWND parent, HMENU menu, HINSTANCE instance,
                                LPVOID param);
// The window hears WM_DESTROY before its children do; WM_NCDESTROY comes children first.
WINSUB_API BOOL DestroyWindow(HWND hwnd);
WINSUB_API BOOL IsWindow(HWND hwnd);
WINSUB_API BOOL IsWindowVisible(HWND hwnd);
WINSUB_API BOOL IsWindowEnabled(HWND hwnd);
WINSUB_API BOOL IsWindowUnicode(HWND hwnd);
// On Windows the answer tells whether the window was disabled before, not whether the call worked.
// ShowWindow likewise answers the earlier visibility.
WINSUB_API BOOL EnableWindow(HWND hwnd, BOOL enable);
WINSUB_API BOOL ShowWindow(HWND hwnd, INT cmdShow);
WINSUB_API BOOL IsChild(HWND parent, HWND hwnd);
// On Windows a popup answers its owner here, while GetAncestor with GA_PARENT looks at the true
// parent alone. Use the latter when walking the window tree.
WINSUB_API HWND GetParent(HWND hwnd);
WINSUB_API HWND SetParent(HWND child, HWND newParent);
WINSUB_API HWND GetAncestor(HWND hwnd, UINT flags);
WINSUB_API HWND GetWindow(HWND hwnd, UINT cmd);
WINSUB_API HWND GetTopWindow(HWND hwnd);
WINSUB_API DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId);
WINSUB_API BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam);
WINSUB_API HWND FindWindowW(LPCWSTR className, LPCWSTR windowName);
WINSUB_API HWND FindWindowExW(HWND parent, HWND childAfter, LPCWSTR className, LPCWSTR windowName);
WINSUB_API HWND WindowFromPoint(POINT point);
WINSUB_API HWND ChildWindowFromPoint(HWND parent, POINT point);

// This form carries 32 bits. Styles and ids fit, but procedures, instance handles and user
// pointers do not on a 64-bit build; those need GetWindowLongPtrW.
WINSUB_API LONG GetWindowLongW(HWND hwnd, INT index);
WINSUB_API LONG SetWindowLongW(HWND hwnd, INT index, LONG value);
WINSUB_API LONG_PTR GetWindowLongPtrW(HWND hwnd, INT index);
// Setting GWLP_WNDPROC answers the procedure it replaces.
WINSUB_API LONG_PTR SetWindowLongPtrW(HWND hwnd, INT index, LONG_PTR value);
// maxCount includes the terminator, whereas GetWindowTextLengthW leaves it out. A buffer for the
// whole text therefore needs the length plus one: 6 characters for a five-letter title.
WINSUB_API INT GetWindowTextW(HWND hwnd, LPWSTR text, INT maxCount);
WINSUB_API INT GetWindowTextLengthW(HWND hwnd);
WINSUB_API BOOL SetWindowTextW(HWND hwnd, LPCWSTR text);
WINSUB_API INT GetDlgCtrlID(HWND hwnd);
WINSUB_API BOOL SetPropW(HWND hwnd, LPCWSTR name, HANDLE data);
WINSUB_API HANDLE GetPropW(HWND hwnd, LPCWSTR name);
WINSUB_API HANDLE RemovePropW(HWND hwnd, LPCWSTR name);

// Geometry: window rectangles in screen coordinates, client rectangles from (0, 0).
WINSUB_API BOOL GetWindowRect(HWND hwnd, RECT* rect);
WINSUB_API BOOL GetClientRect(HWND hwnd, RECT* rect);
WINSUB_API BOOL MoveWindow(HWND hwnd, INT x, INT y, INT width, INT height, BOOL repaint);
WINSUB_API BOOL SetWindowPos(HWND hwnd, HWND insertAfter, INT x, INT y, INT cx, INT cy, UINT flags);
WINSUB_API BOOL ClientToScreen(HWND hwnd, POINT* point);
WINSUB_API BOOL ScreenToClient(HWND hwnd, POINT* point);
// A null window stands for the screen. A RECT can be converted as two points with a count of 2,
// since it is laid out as two corner points.
WINSUB_API INT MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
WINSUB_API BOOL SetRect(RECT* rect, INT left, INT top, INT right, INT bottom);
WINSUB_API BOOL SetRectEmpty(RECT* rect);
WINSUB_API BOOL CopyRect(RECT* dst, const RECT* src);
WINSUB_API BOOL InflateRect(RECT* rect, INT dx, INT dy);
WINSUB_API BOOL OffsetRect(RECT* rect, INT dx, INT dy);
WINSUB_API BOOL IsRectEmpty(const RECT* rect);
WINSUB_API BOOL EqualRect(const RECT* a, const RECT* b);
// The right and bottom edges lie outside the rectangle, as everywhere in this geometry: with 0, 0,
// 10, 10 the point (9, 9) is inside and (10, 10) is not.
WINSUB_API BOOL PtInRect(const RECT* rect, POINT point);
WINSUB_API BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b);
WINSUB_API BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b);

// ---- Painting ------------------------------------------------------------------------------------
WINSUB_API BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
// A window with an invalid area keeps being asked to paint. A WM_PAINT handler that calls neither
// this nor BeginPaint would be sent the message again and again.
WINSUB_API BOOL ValidateRect(HWND hwnd, const RECT* rect);
WINSUB_API BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
WINSUB_API BOOL UpdateWindow(HWND hwnd);
WINSUB_API BOOL RedrawWindow(HWND hwnd, const RECT* update, HRGN region, UINT flags);
// A window DC clipped to the update rectangle; the window is valid afterwards.
WINSUB_API HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint);
// Pairs with BeginPaint and takes the record it filled. Skipping it on an early return leaves the
// painting step open.
WINSUB_API BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);

// ---- Messages -------------------------------------------------------------------------------------
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

// Runs the procedure at once. A window of another thread answers 0 with
// ERROR_WINDOW_OF_OTHER_THREAD; it never waits.
WINSUB_API LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
WINSUB_API LRESULT SendDlgItemMessageW(HWND dialog, INT id, UINT msg, WPARAM wParam, LPARAM lParam);
// Queues on the window's thread (the current thread for a null window).
WINSUB_API BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Only records the request: the call returns and the code after it still runs. The exit code turns
// up as the wParam of the WM_QUIT that the loop takes later.
WINSUB_API void PostQuitMessage(INT exitCode);
// Returns at once, with FALSE when nothing matches. Without PM_REMOVE the message stays queued, so
// a loop that peeks and dispatches that way meets the same message each time. Both filters at 0
// let all messages through.
WINSUB_API BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove);
// Waits when idle as modal loops do: the next scripted step, else the next timer of the manual
// clock, else a WM_QUIT that ends the loop as cancelled (and an error is recorded).
WINSUB_API BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax);
WINSUB_API BOOL WaitMessage(void);
// Belongs between GetMessageW and DispatchMessageW: it turns key presses into WM_CHAR messages
// that are queued behind them. Leave it out and edit controls see keys but no typed characters.
WINSUB_API BOOL TranslateMessage(const MSG* msg);
WINSUB_API LRESULT DispatchMessageW(const MSG* msg);
// A nonzero answer means the message was dealt with, including its dispatch. The loop must then
// skip TranslateMessage and DispatchMessageW, or the message would be handled twice.
WINSUB_API BOOL IsDialogMessageW(HWND dialog, LPMSG msg);
WINSUB_API LONG GetMessageTime(void);
WINSUB_API DWORD GetMessagePos(void);
// For a procedure that has replaced another: pass on the messages it does not handle to the
// procedure that SetWindowLongPtrW answered. Calling its own address here would recurse without
// end.
WINSUB_API LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
WINSUB_API LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// This calls the dialog's own DLGPROC first, so a DLGPROC must not call it to get default
// handling. It returns FALSE instead.
WINSUB_API LRESULT DefDlgProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Timers on the machine clock: WM_TIMER comes when the queue is empty and a timer is due.
WINSUB_API UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
WINSUB_API BOOL KillTimer(HWND hwnd, UINT_PTR id);

// ---- Dialogs --------------------------------------------------------------------------------------
// From an RT_DIALOG template of the module (winsub's own form, base units 6 x 13). A null
// procedure gives a dialog that only the default procedure serves.
WINSUB_API HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc,
                                   LPARAM initParam);
// Runs its own message loop and does not return until EndDialog is called; the result given there
// becomes the answer. On Windows 0 and -1 also report failure, so dialogs do better to end with
// other values, such as IDOK or IDCANCEL.
WINSUB_API INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc,
                                   LPARAM initParam);
// For dialogs run by DialogBoxParamW. The current procedure carries on to its end before the
// dialog goes away. A dialog from CreateDialogParamW is closed with DestroyWindow.
WINSUB_API BOOL EndDialog(HWND dialog, INT_PTR result);
WINSUB_API HWND GetDlgItem(HWND dialog, INT id);
WINSUB_API UINT GetDlgItemTextW(HWND dialog, INT id, LPWSTR text, INT maxCount);
WINSUB_API BOOL SetDlgItemTextW(HWND dialog, INT id, LPCWSTR text);
// An answer of 0 may be a typed zero or text that is no number, so translated is the way to tell
// them apart. With isSigned set, convert the UINT back to INT to recover a negative value.
WINSUB_API UINT GetDlgItemInt(HWND dialog, INT id, BOOL* translated, BOOL isSigned);
WINSUB_API BOOL SetDlgItemInt(HWND dialog, INT id, UINT value, BOOL isSigned);
WINSUB_API BOOL CheckDlgButton(HWND dialog, INT id, UINT check);
WINSUB_API UINT IsDlgButtonChecked(HWND dialog, INT id);
// Clears the buttons from firstId to lastId and checks one, so the ids of a radio group must be
// consecutive and nothing else may be numbered among them.
WINSUB_API BOOL CheckRadioButton(HWND dialog, INT firstId, INT lastId, INT checkId);
WINSUB_API HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
WINSUB_API HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
// Converts dialog units to pixels by the Windows rule of quarter widths and eighth heights. With
// base units of 6 x 13, a size of 50 x 16 units becomes 50 * 6 / 4 = 75 by 16 * 13 / 8 = 26
// pixels.
WINSUB_API BOOL MapDialogRect(HWND dialog, RECT* rect);
WINSUB_API LONG GetDialogBaseUnits(void);

// ---- Input: focus, capture, keys, pointer, cursors ------------------------------------------------
WINSUB_API HWND SetFocus(HWND hwnd);
WINSUB_API HWND GetFocus(void);
WINSUB_API HWND GetActiveWindow(void);
WINSUB_API HWND SetActiveWindow(HWND hwnd);
WINSUB_API HWND GetForegroundWindow(void);
WINSUB_API BOOL SetForegroundWindow(HWND hwnd);
WINSUB_API HWND SetCapture(HWND hwnd);
WINSUB_API HWND GetCapture(void);
WINSUB_API BOOL ReleaseCapture(void);
// The top bit of the SHORT says that the key is down, so a pressed key reads as negative, and the
// lowest bit is the toggle state. Test the sign, not for nonzero.
WINSUB_API SHORT GetKeyState(INT virtKey);
WINSUB_API SHORT GetAsyncKeyState(INT virtKey);
WINSUB_API BOOL GetCursorPos(POINT* point);
WINSUB_API BOOL SetCursorPos(INT x, INT y);
// From the module's RT_CURSOR resources, or with a null instance the stock arrow, wait, hand ...
WINSUB_API HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
WINSUB_API HCURSOR SetCursor(HCURSOR cursor);
WINSUB_API HCURSOR GetCursor(void);
WINSUB_API BOOL DestroyCursor(HCURSOR cursor);
// By the Windows convention this changes a counter and the cursor is visible while the counter is
// at least 0, so each hiding call needs a matching showing call.
WINSUB_API INT ShowCursor(BOOL show);

// One fixed table: a 1024 x 768 screen, classic metrics and colours.
WINSUB_API INT GetSystemMetrics(INT index);
WINSUB_API DWORD GetSysColor(INT index);
// A brush that belongs to the system: deleting it does nothing.
WINSUB_API HBRUSH GetSysColorBrush(INT index);

// ---- Menus, boxes, beeps, clipboard ---------------------------------------------------------------
WINSUB_API HMENU CreatePopupMenu(void);
WINSUB_API HMENU CreateMenu(void);
// With MF_POPUP, idNewItem carries the submenu's handle instead of a command id. On Windows the
// submenu then belongs to this menu and goes with it in DestroyMenu, so it must not be destroyed
// separately.
WINSUB_API BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR idNewItem, LPCWSTR newItem);
WINSUB_API DWORD CheckMenuItem(HMENU menu, UINT idCheckItem, UINT check);
WINSUB_API BOOL EnableMenuItem(HMENU menu, UINT idEnableItem, UINT enable);
WINSUB_API INT GetMenuItemCount(HMENU menu);
WINSUB_API BOOL DestroyMenu(HMENU menu);
// The scripted user's choice: with TPM_RETURNCMD its id, else the command goes to the owner
// as WM_COMMAND and the answer is nonzero; 0 when the user chose nothing.
WINSUB_API BOOL TrackPopupMenu(HMENU menu, UINT flags, INT x, INT y, INT reserved, HWND owner,
                               const RECT* rect);
// The scripted user's answer; a style with undefined bits answers 0 and ERROR_INVALID_PARAMETER.
WINSUB_API INT MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
WINSUB_API BOOL MessageBeep(UINT type);

// Clipboard work runs between this and CloseClipboard. A writer calls EmptyClipboard before
// SetClipboardData, and should close on every path out so that others can open it.
WINSUB_API BOOL OpenClipboard(HWND owner);
WINSUB_API BOOL CloseClipboard(void);
WINSUB_API BOOL EmptyClipboard(void);
WINSUB_API HANDLE GetClipboardData(UINT format);
// On success the clipboard takes over the memory behind data, so the caller must not free or
// change it afterwards; on failure it stays with the caller. A handle from GetClipboardData
// likewise belongs to the clipboard.
WINSUB_API HANDLE SetClipboardData(UINT format, HANDLE data);
WINSUB_API BOOL IsClipboardFormatAvailable(UINT format);

// ---- COM's per-thread start (a count, nothing more) -----------------------------------------------
WINSUB_API HRESULT CoInitialize(LPVOID reserved);
// Balances one successful CoInitialize on the same thread. S_FALSE is a success and needs its own
// call here, while a failure such as RPC_E_CHANGED_MODE needs none.
WINSUB_API void CoUninitialize(void);
