/*
 * Plays a user's mouse, keyboard and choices on windows by sending them messages, and reads their
 * state back for checks. Mouse gestures are built from Press and Release, which go through Mouse;
 * that moves the pointer with MoveTo before it sends the button message. Choices in lists, tabs,
 * scroll bars and sheets are one private message each, answered by the control. Key and capture
 * state is shared by the gestures, so their order matters. Messages are sent directly, so a
 * handler may destroy the window in the middle of a gesture, and the steps check for that.
 */
#include "winsub/ui_script.h"

#include <algorithm>
#include <utility>

#include "user/controls/user_actions.h"
#include "winsub/clock.h"
#include "winsub/host.h"
#include "winsub/machine.h"
#include "winsub/wtext.h"

namespace winsub::host::ui {
namespace {
// Messages of the common controls that reading a window's state asks.
constexpr UINT kTrackbarGetPos = WM_USER;
constexpr UINT kTabGetCurSel = 0x130B;
constexpr UINT kTabGetItemCount = 0x1304;
// Wait advances by at most this much between message pumps: 25 ms pass as 10, 10 and 5.
constexpr unsigned kWaitStepMs = 10;
// A repeat count of 1 with bits 30 and 31 set, as WM_KEYUP reports a key that was down and is
// being released.
constexpr LPARAM kKeyUpFlags = static_cast<LPARAM>(0xC0000001u);

// Names longer than 63 characters come back cut to fit the buffer.
std::u16string ClassOf(HWND hwnd) {
  WCHAR name[64] = {};
  GetClassNameW(hwnd, name, 64);
  return name;
}

bool IsClass(HWND hwnd, const char16_t* name) { return EqualNoCase(ClassOf(hwnd), name); }

// A client rectangle starts at 0,0, so right and bottom are its width and height; a width of 101
// gives x = 50.
POINT Centre(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  return POINT{r.right / 2, r.bottom / 2};
}

// GetKeyState answers a negative value while a key is down. Shift and Control are added here
// because mouse messages carry them beside the buttons.
WPARAM KeyFlags(WPARAM buttons) {
  if (GetKeyState(VK_SHIFT) < 0) buttons |= MK_SHIFT;
  if (GetKeyState(VK_CONTROL) < 0) buttons |= MK_CONTROL;
  return buttons;
}

// The window that hears a mouse message: the one capturing the mouse, else the one pointed at.
HWND Target(HWND hwnd, POINT client, POINT* targetClient) {
  HWND capture = GetCapture();
  HWND target = capture ? capture : hwnd;
  POINT p = client;
  // The point is given relative to hwnd but the message must carry it relative to the window that
  // receives it; with a capture these can differ.
  MapWindowPoints(hwnd, target, &p, 1);
  *targetClient = p;
  return target;
}

bool Mouse(HWND hwnd, POINT client, UINT msg, WPARAM buttons) {
  if (!IsWindow(hwnd)) return false;
  MoveTo(hwnd, client);
  POINT p{};
  // Asked again after MoveTo, because a handler of the move may have taken or released the
  // capture.
  HWND target = Target(hwnd, client, &p);
  // A press first asks for the hit code and passes it on in WM_SETCURSOR, with the button message
  // in the high word. A release skips this. The hit code does not decide whether the button
  // message is sent.
  if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_LBUTTONDBLCLK) {
    POINT screen = client;
    ClientToScreen(hwnd, &screen);
    LRESULT hit = SendMessageW(target, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    SendMessageW(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(hit, msg));
  }
  SendMessageW(target, msg, KeyFlags(buttons), MAKELPARAM(p.x, p.y));
  return true;
}
}  // namespace

void QueueStep(std::function<void(HWND modalWindow)> step) { winsub::user::QueueScriptStep(std::move(step)); }
void QueueBoxAnswer(int answer) { winsub::user::QueueBoxAnswer(answer); }
void QueueMenuChoice(UINT_PTR id) { winsub::user::QueueMenuChoice(id); }

bool MoveTo(HWND hwnd, POINT client) {
  if (!IsWindow(hwnd)) return false;
  POINT screen = client;
  ClientToScreen(hwnd, &screen);
  // The cursor is placed before the messages go out, so a handler that calls GetCursorPos sees the
  // new position.
  SetCursorPos(screen.x, screen.y);
  POINT p{};
  HWND target = Target(hwnd, client, &p);
  LRESULT hit = SendMessageW(target, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
  SendMessageW(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(hit, WM_MOUSEMOVE));
  // Over a border or caption no WM_MOUSEMOVE follows, except to a window holding the capture,
  // which hears moves wherever the pointer is.
  if (hit == HTCLIENT || GetCapture() == target) {
    WPARAM buttons =
        (GetKeyState(VK_LBUTTON) < 0 ? MK_LBUTTON : 0) | (GetKeyState(VK_RBUTTON) < 0 ? MK_RBUTTON : 0);
    SendMessageW(target, WM_MOUSEMOVE, KeyFlags(buttons), MAKELPARAM(p.x, p.y));
  }
  return true;
}

bool Press(HWND hwnd, POINT client) {
  // The button stays down until Release, so a MoveTo between the two carries MK_LBUTTON and works
  // as a drag.
  winsub::user::SetKeyDown(VK_LBUTTON, true);
  return Mouse(hwnd, client, WM_LBUTTONDOWN, MK_LBUTTON);
}

bool Release(HWND hwnd, POINT client) {
  // The key state is cleared before Mouse checks the window, so the button does not stay down when
  // the press destroyed it.
  winsub::user::SetKeyDown(VK_LBUTTON, false);
  return Mouse(hwnd, client, WM_LBUTTONUP, 0);
}

bool Click(HWND hwnd, POINT client) { return Press(hwnd, client) && Release(hwnd, client); }
bool Click(HWND hwnd) { return IsWindow(hwnd) && Click(hwnd, Centre(hwnd)); }

// The sequence is down, up, double-click, up: the second press arrives as WM_LBUTTONDBLCLK in
// place of WM_LBUTTONDOWN. It is sent whether or not the window's class asks for double clicks.
bool DoubleClick(HWND hwnd) {
  if (!IsWindow(hwnd)) return false;
  POINT c = Centre(hwnd);
  Click(hwnd, c);
  winsub::user::SetKeyDown(VK_LBUTTON, true);
  Mouse(hwnd, c, WM_LBUTTONDBLCLK, MK_LBUTTON);
  return Release(hwnd, c);
}

bool RightClick(HWND hwnd) {
  if (!IsWindow(hwnd)) return false;
  POINT c = Centre(hwnd);
  winsub::user::SetKeyDown(VK_RBUTTON, true);
  Mouse(hwnd, c, WM_RBUTTONDOWN, MK_RBUTTON);
  winsub::user::SetKeyDown(VK_RBUTTON, false);
  Mouse(hwnd, c, WM_RBUTTONUP, 0);
  POINT screen = c;
  ClientToScreen(hwnd, &screen);
  // The button messages may have closed the window; the gesture still counts as done.
  if (IsWindow(hwnd))
    SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(screen.x, screen.y));
  return true;
}

bool Type(HWND hwnd, const std::u16string& text) {
  if (!IsWindow(hwnd)) return false;
  // Sends one message per UTF-16 unit, so a character outside the basic plane arrives as two. No
  // key-down or key-up messages go with them.
  for (char16_t c : text) SendMessageW(hwnd, WM_CHAR, c, 1);
  return true;
}

bool Key(HWND hwnd, UINT virtualKey) {
  if (!IsWindow(hwnd)) return false;
  // Inside a modal loop Tab, Enter and Escape reach the control as that loop's message loop
  // hands them on: through its window's dialog manager, which takes them for the dialog. Every
  // other key goes to the control alone, as it always did.
  HWND modal = winsub::user::ModalWindow();
  bool dialogKey = virtualKey == VK_TAB || virtualKey == VK_RETURN || virtualKey == VK_ESCAPE;
  // The dialog route applies only when the key's window is the modal window itself or lies inside
  // it.
  bool throughDialog = dialogKey && modal && (modal == hwnd || IsChild(modal, hwnd));
  for (auto [message, flags] : {std::pair<UINT, LPARAM>{WM_KEYDOWN, 1}, {WM_KEYUP, kKeyUpFlags}}) {
    // The key-down may destroy the control, for example when Escape closes its dialog; the key-up
    // is then dropped.
    if (!IsWindow(hwnd)) break;
    MSG msg{};
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = virtualKey;
    msg.lParam = flags;
    // When the modal window is gone but the control is still there, the key-up goes straight to
    // the control.
    if (throughDialog && IsWindow(modal))
      IsDialogMessageW(modal, &msg);
    else
      SendMessageW(hwnd, message, virtualKey, flags);
  }
  return true;
}

// The focus is read back because a handler may refuse it or pass it on to another window.
bool Focus(HWND hwnd) { return IsWindow(hwnd) && (SetFocus(hwnd), GetFocus() == hwnd); }

bool ChooseItem(HWND hwnd, int index) {
  return IsWindow(hwnd) &&
         SendMessageW(hwnd, winsub::user::kUserChooseItem, static_cast<WPARAM>(index), 0) != 0;
}

bool ChooseItemData(HWND hwnd, ULONG_PTR data) {
  // A window of any other class is treated as a list box.
  bool combo = IsClass(hwnd, u"COMBOBOX");
  UINT countMsg = combo ? CB_GETCOUNT : LB_GETCOUNT;
  UINT dataMsg = combo ? CB_GETITEMDATA : LB_GETITEMDATA;
  LRESULT count = SendMessageW(hwnd, countMsg, 0, 0);
  // Item data need not be unique: the first match in list order is chosen. A count of 0, or a
  // negative error answer, finds nothing.
  for (LRESULT i = 0; i < count; ++i)
    if (static_cast<ULONG_PTR>(SendMessageW(hwnd, dataMsg, static_cast<WPARAM>(i), 0)) == data)
      return ChooseItem(hwnd, static_cast<int>(i));
  return false;
}

bool Scroll(HWND hwnd, int code, int position) {
  return IsWindow(hwnd) &&
         SendMessageW(hwnd, winsub::user::kUserScroll, static_cast<WPARAM>(code), position) != 0;
}

bool ScrollAcross(HWND hwnd, int code, int position) {
  // The flag shares wParam with the SB_ code and is what tells the control to move its horizontal
  // bar.
  WPARAM across = static_cast<WPARAM>(code) | winsub::user::kUserScrollAcross;
  return IsWindow(hwnd) && SendMessageW(hwnd, winsub::user::kUserScroll, across, position) != 0;
}

bool SelectTab(HWND hwnd, int index) {
  return IsWindow(hwnd) &&
         SendMessageW(hwnd, winsub::user::kUserSelectTab, static_cast<WPARAM>(index), 0) != 0;
}

bool PressSheetButton(HWND sheet, int id) {
  return IsWindow(sheet) &&
         SendMessageW(sheet, winsub::user::kUserPressSheetButton, static_cast<WPARAM>(id), 0) != 0;
}

bool DropDown(HWND hwnd, bool open) {
  return IsWindow(hwnd) && SendMessageW(hwnd, winsub::user::kUserDropDown, open ? 1 : 0, 0) != 0;
}

void Wait(unsigned milliseconds) {
  bool manual = winsub::machine::GetSetting("clock.mode", "real") == "manual";
  // Messages already waiting are dispatched before any time passes, so Wait(0) still pumps once.
  winsub::user::PumpMessages();
  for (unsigned passed = 0; passed < milliseconds;) {
    // The last step is cut to what is left, so the total is exact and timers get a chance to run
    // between steps.
    unsigned step = std::min(kWaitStepMs, milliseconds - passed);
    if (manual)
      AdvanceClock(step);
    else
      Sleep(step);
    passed += step;
    winsub::user::PumpMessages();
  }
}

WindowState Read(HWND hwnd) {
  WindowState s;
  // A missing window gives the default state, with exists false and a selection of -1.
  if (!IsWindow(hwnd)) return s;
  s.exists = true;
  s.className = ClassOf(hwnd);
  s.id = GetDlgCtrlID(hwnd);
  // The whole text: a summary edit holds more than a line's worth.
  std::u16string text(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, u'\0');
  // GetWindowTextLengthW may answer more than the real length, so the string is cut to the number
  // of characters copied, which also drops the terminator.
  text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  s.text = text;
  s.enabled = IsWindowEnabled(hwnd) != FALSE;
  s.visible = IsWindowVisible(hwnd) != FALSE;
  if (IsClass(hwnd, u"BUTTON")) s.check = SendMessageW(hwnd, BM_GETCHECK, 0, 0);
  if (IsClass(hwnd, u"SCROLLBAR")) s.value = SendMessageW(hwnd, SBM_GETPOS, 0, 0);
  if (IsClass(hwnd, u"msctls_trackbar32")) s.value = SendMessageW(hwnd, kTrackbarGetPos, 0, 0);
  bool combo = IsClass(hwnd, u"COMBOBOX"), list = IsClass(hwnd, u"LISTBOX");
  if (combo || list) {
    s.selection = SendMessageW(hwnd, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
    LRESULT count = SendMessageW(hwnd, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
    // An owner-drawn list without strings keeps only item data, which its text messages copy
    // out as characters: its items have no text to report.
    LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    LONG ownerDrawn =
        combo ? (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE) : (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE);
    // Text is available when the list is not owner-drawn, or is owner-drawn with the HASSTRINGS
    // style.
    s.itemsHaveText = !(style & ownerDrawn) || (style & (combo ? CBS_HASSTRINGS : LBS_HASSTRINGS));
    // One empty entry per item keeps the size of items equal to the list's count, so indexes still
    // match.
    for (LRESULT i = 0; i < count && !s.itemsHaveText; ++i) s.items.emplace_back();
    for (LRESULT i = 0; i < count && s.itemsHaveText; ++i) {
      LRESULT length = SendMessageW(hwnd, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
      // One unit more than the length leaves room for the terminator; an empty item or an error
      // answer becomes an empty text.
      std::u16string item(length > 0 ? static_cast<size_t>(length) + 1 : 1, u'\0');
      if (length > 0)
        SendMessageW(hwnd, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(item.data()));
      item.resize(static_cast<size_t>(lstrlenW(item.c_str())));
      s.items.push_back(item);
    }
  }
  if (IsClass(hwnd, u"SysTabControl32")) {
    s.selection = SendMessageW(hwnd, kTabGetCurSel, 0, 0);
    // For a tab control, value holds the number of tabs.
    s.value = SendMessageW(hwnd, kTabGetItemCount, 0, 0);
  }
  return s;
}

// Searches depth first: each child is tested, then everything below it, before its next sibling.
// With an id used twice, a match deep under an early child therefore wins over a later direct
// child. The root itself is not tested.
HWND FindControl(HWND root, int id) {
  for (HWND c = GetWindow(root, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (GetDlgCtrlID(c) == id) return c;
    if (HWND inner = FindControl(c, id)) return inner;
  }
  return nullptr;
}
}  // namespace winsub::host::ui
