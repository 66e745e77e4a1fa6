// The scripted user: a test (or kolthost) plays the person in front of winsub's headless
// windows. Gestures act through the messages Windows would send, to each window's current
// procedure, so subclass procedures see them first. Steps queued for later run when a modal
// loop (a dialog box, a sheet) waits with nothing to do; boxes and menus take the queued answers.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "winsub/host/user_host.h"
#include "winsub/user.h"

namespace winsub::host::ui {
// A handler for the next idle wait of a modal loop: called with the loop's window.
void QueueStep(std::function<void(HWND modalWindow)> step);
void QueueBoxAnswer(int answer);
// The command id the user picks in the next popup menu (0: the menu is dismissed).
void QueueMenuChoice(UINT_PTR id);

// The pointer, in the window's client coordinates: WM_NCHITTEST, WM_SETCURSOR and WM_MOUSEMOVE
// (to the capturing window while one captures the mouse).
bool MoveTo(HWND hwnd, POINT client);
// Left button down and up at a point (the window's centre when no point is given).
bool Press(HWND hwnd, POINT client);
bool Release(HWND hwnd, POINT client);
bool Click(HWND hwnd);
bool Click(HWND hwnd, POINT client);
bool DoubleClick(HWND hwnd);
// Right button down and up, then WM_CONTEXTMENU with the screen point.
bool RightClick(HWND hwnd);
// One WM_CHAR per character, to the window (give it the focus first for a real typist).
bool Type(HWND hwnd, const std::u16string& text);
// WM_KEYDOWN then WM_KEYUP of a virtual key.
bool Key(HWND hwnd, UINT virtualKey);
bool Focus(HWND hwnd);
// A combo box or list box entry, by index or by its item data.
bool ChooseItem(HWND hwnd, int index);
bool ChooseItemData(HWND hwnd, ULONG_PTR data);
// A scroll bar's or slider's arrows, pages and thumb (SB_ codes).
bool Scroll(HWND hwnd, int code, int position = 0);
// A list box's or multi-line edit's own horizontal bar (SB_ codes).
bool ScrollAcross(HWND hwnd, int code, int position = 0);
bool SelectTab(HWND hwnd, int index);
// The sheet frame's OK, Cancel, Apply (0x3021) or Help button.
bool PressSheetButton(HWND sheet, int id);
bool DropDown(HWND hwnd, bool open);
// The clipboard holds the text alone (an empty text: no text at all), as when the user copied
// it in another program; then a paste into the window (WM_PASTE, which its procedures may refuse).
bool PutClipboardText(const std::u16string& text);
bool Paste(HWND hwnd);
// Lets milliseconds pass: the manual clock moves in timer-sized steps and the thread's
// messages (timers included) are dispatched on the way; a real clock sleeps.
void Wait(unsigned milliseconds);

// One window's state as a person would read it off the screen.
struct WindowState {
  bool exists = false;
  std::u16string className;
  int id = 0;
  std::u16string text;
  LRESULT value = 0;       // a scroll bar's or slider's position
  LRESULT check = 0;       // a button's BST_ state
  LRESULT selection = -1;  // a combo box's, list box's or tab control's current index
  std::vector<std::u16string> items;
  bool itemsHaveText = true;  // false: an owner-drawn list without strings, its items empty
  bool enabled = false;
  bool visible = false;
};
WindowState Read(HWND hwnd);
// The first descendant of a window with that control id (dialog items, pages of a sheet).
HWND FindControl(HWND root, int id);
}  // namespace winsub::host::ui
