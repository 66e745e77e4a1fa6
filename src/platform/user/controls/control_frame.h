// The frame of every built-in control's window procedure: the window's state, made at
// WM_NCCREATE and dropped at WM_NCDESTROY, and the messages that controls answer alike, each
// from the control's row. The control's own handler sees every other message.
#pragma once
#include "user/controls/control_common.h"
#include "winsub/user.h"

namespace winsub::controls {
// What WM_ENABLE repaints.
enum class EnableRepaint {
  kNone,            // nothing: the control leaves WM_ENABLE to its own handler
  kWhole,           // the control, background and all
  kKeepBackground,  // the control over its background as it stands
};

template <class State>
struct ControlFrame {
  // The control's own messages; it leaves what it does not take to DefWindowProcW.
  LRESULT (*own)(HWND hwnd, State* state, UINT message, WPARAM wParam, LPARAM lParam);
  // WM_PAINT (WM_ERASEBKGND answers 1: every control paints its own background).
  LRESULT (*paint)(HWND hwnd, const State& state);
  // WM_GETDLGCODE's answer; `asked` is the key message the dialog manager asks about, or null.
  LRESULT (*dialogCode)(HWND hwnd, const MSG* asked);
  EnableRepaint enable = EnableRepaint::kNone;
  // The font WM_SETFONT keeps and WM_GETFONT answers; null leaves both to the own handler.
  HFONT State::*font = nullptr;
  StateTable<State> states{};
};

// A WM_GETDLGCODE answer that does not depend on the window.
template <LRESULT kCode>
LRESULT FixedDialogCode(HWND /*hwnd*/, const MSG* /*asked*/) {
  return kCode;
}

template <class State>
LRESULT RunControl(ControlFrame<State>& frame, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) frame.states.Make(hwnd);
  State* state = frame.states.Find(hwnd);
  if (message == WM_NCDESTROY || state == nullptr) {
    frame.states.Drop(hwnd);
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  switch (message) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      return frame.paint(hwnd, *state);
    case WM_GETDLGCODE:
      return frame.dialogCode(hwnd, reinterpret_cast<const MSG*>(lParam));
    case WM_ENABLE:
      if (frame.enable == EnableRepaint::kNone) break;
      InvalidateRect(hwnd, nullptr, frame.enable == EnableRepaint::kWhole ? TRUE : FALSE);
      return 0;
    case WM_SETFONT:
    case WM_GETFONT:
      if (frame.font == nullptr) break;
      return FontMessage(hwnd, message, wParam, lParam, &(state->*frame.font));
    default:
      break;
  }
  return frame.own(hwnd, state, message, wParam, lParam);
}
}  // namespace winsub::controls
