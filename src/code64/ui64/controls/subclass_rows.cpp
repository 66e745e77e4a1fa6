// The window procedure installed on every framework control: the control hooks first, then
// the rows by message (typing filters, the drawn pictures and sliders, the pointer, the
// arrow keys of numeric edits, the repeat buttons), then the control's own procedure.
#include "ui64/controls/subclass_rows.h"

#include "bus/module_bus.h"
#include "description/desc_image.h"
#include "foundation/context_records.h"
#include "foundation/kolt_assert.h"
#include "kolt/feature_modules.h"
#include "settings/free_size_limits.h"
#include "settings/item_store.h"
#include "settings/length_units.h"
#include "ui64/controls/button_controls.h"
#include "ui64/controls/control_hooks.h"
#include "ui64/controls/control_kinds.h"
#include "ui64/controls/control_state.h"
#include "ui64/controls/control_tips.h"
#include "ui64/controls/edit_controls.h"
#include "ui64/controls/kind_support.h"
#include "ui64/controls/kind_table.h"
#include "ui64/controls/page_refresh.h"
#include "ui64/controls/slider_controls.h"
#include "ui64/pictures/layered_picture.h"
#include "ui64/pictures/picture_state.h"
#include "ui64/session/page_lookups.h"

namespace {
// A numeric edit whose arrow keys move the caret, not the value.
constexpr DWORD kNoArrowStep = 0x200000;
// A numeric edit of a length shown in display units.
constexpr DWORD kDisplayUnitLength = 0x80000000;
constexpr WORD kRepeatBlockTag = 5;
// The repeat message's wParam when the space key started it: the pointer does not matter.
constexpr WPARAM kRepeatByKey = WM_KEYDOWN;
// Ticks that pass after the first step before the steps repeat.
constexpr int kRepeatDelayTicks = 3;

OptionItem* ItemOf(const ControlRecord* control) {
  return const_cast<OptionItem*>(static_cast<const OptionItem*>(control->optionItem));
}

void PostPaint(HWND window) {
  if (window) PostMessageW(window, WM_PAINT, 0, 0);
}

bool IsRepeatButton(const ControlRecord* control) {
  return control->kind == kControlPictureButton && GetControlExtra(control, kRepeatBlockTag);
}

// ---- Backgrounds and painting ------------------------------------------------------------------

LRESULT EraseListBackground(PrinterContext* context, const ControlRecord* control, HWND window, HDC dc) {
  PictureState* pictures = FindPictureState(context);
  HBRUSH brush = nullptr;
  if (ControlDisabledNow(control))
    brush = pictures ? pictures->buttonFaceBrush : nullptr;
  else if (control->kind != kControlOwnerDrawnList && pictures)
    brush = pictures->whiteBrush;
  if (!brush && ControlDisabledNow(control)) brush = GetSysColorBrush(COLOR_BTNFACE);
  if (!brush) brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  RECT client{};
  GetClientRect(window, &client);
  FillRect(dc, &client, brush);
  return 1;
}

// The lists and the preview picture repeated on many pages paint their own background.
bool ErasesOwnBackground(const ControlRecord* control) {
  if (control->kind == kControlOwnerDrawnList || control->kind == kControlIconList) return true;
  return control->kind == kControlLayeredPicture &&
         (control->controlId == kControl_RPD_IDC_BASIC_STATIC_PREVIEW || control->controlId == 0);
}

bool Encloses(const RECT& outer, const RECT& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

// Siblings above the control in the z-order keep their pixels; frames enclosing it do not.
void ExcludeSiblingsAbove(HWND window, HDC dc) {
  RECT own{};
  GetWindowRect(window, &own);
  for (HWND sibling = GetWindow(window, GW_HWNDPREV); sibling; sibling = GetWindow(sibling, GW_HWNDPREV)) {
    RECT rect{};
    if (!GetWindowRect(sibling, &rect) || Encloses(rect, own)) continue;
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
    ExcludeClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
  }
}

LRESULT PaintDrawnControl(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                          HWND window) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window, &paint);
  PictureState* pictures = GetPictureState(context);
  if (dc) ExcludeSiblingsAbove(window, dc);
  // Paints do not nest: the inner one would leave the outer one without its DC.
  KOLT_ASSERT(!pictures || !pictures->paintDc);
  if (pictures) pictures->paintDc = dc;
  if (control->kind == kControlLayeredPicture) {
    DrawLayeredPicture(context, page, control, nullptr, nullptr);
  } else {
    // The slider paints through its own window DC, clipped by the same siblings.
    if (pictures) pictures->paintDc = nullptr;
    if (IsSliderMirrored(context, control))
      PaintMirroredSlider(context, page, control);
    else
      PaintSlider(context, page, control);
  }
  if (pictures) pictures->paintDc = nullptr;
  EndPaint(window, &paint);
  return 0;
}

// ---- Typing -----------------------------------------------------------------------------------

// The check list hears the key first; a numeric edit takes digits, its decimal separator and a
// minus; a text edit keeps to its character set and its item's bytes.
bool RefusesChar(PrinterContext* context, const PageRecord* page, ControlRecord* control, HWND window,
                 UINT message, WPARAM wParam, LPARAM lParam) {
  if (control->kind == kControlHiddenFunctionList) {
    RunKindMessage(context, page, control, message, wParam, lParam);
    return false;
  }
  if (control->kind == kControlNumericEdit) {
    // A minus reaches every numeric edit: one whose range has no sign refuses the whole number
    // when it is left, rather than taking "-5" for 5.
    if (wParam == u'-') return false;
    MarkSignedEdit(context, control);
    int allowed = IsNumericEditChar(context, static_cast<UINT>(wParam));
    ClearSignedEdit(context);
    return !allowed;
  }
  return TextEditRefusesChar(context, control, window, static_cast<WCHAR>(wParam)) != 0;
}

// ---- The arrow keys of a numeric edit ------------------------------------------------------------

bool NumericRangeOf(const ControlRecord* control, LONG* minimum, LONG* maximum) {
  const auto* node = static_cast<const DescItem*>(control->constraintNode);
  if (!node || !control->optionItem) return false;
  DescItem item = ImgRead(node);
  if ((DescBaseType(item.type) & 0xFF) != kUiNumeric || !item.values) return false;
  NumericRange range = ImgRead(static_cast<const NumericRange*>(item.values));
  *minimum = range.minimum;
  *maximum = range.maximum;
  return true;
}

// One step up or down, stopping at the range's ends; no judge runs until the focus leaves.
void StepNumericEdit(PrinterContext* context, const PageRecord* page, ControlRecord* control, HWND window,
                     WPARAM key) {
  LONG minimum = 0, maximum = 0;
  if (!NumericRangeOf(control, &minimum, &maximum)) return;
  LONG value = static_cast<LONG>(GetItemMappedValue(context, ItemOf(control)));
  LONG step = 1;
  if (control->flags & kDisplayUnitLength) {
    step = SetItemFromDisplayUnits(context, 0, 1);
    GetFreeSizeEditLimits(context, control, &maximum, &minimum);
  }
  if (key == VK_UP) {
    if (value + step > maximum) {
      if (value == maximum) return;
      value = maximum;
    } else {
      value += step;
    }
  } else {
    if (value - step < minimum) {
      if (value == minimum) return;
      value = minimum;
    } else {
      value -= step;
    }
  }
  ControlValueEventParams params{control, static_cast<uint64_t>(static_cast<int64_t>(value))};
  BroadcastModuleEvent(context, kModuleEventEditStoreInternalValueAgain, &params);
  SetItemMappedValue(context, ItemOf(control), value);
  PostPaint(window);
  PostPaint(page->window);
}

// ---- Repeat buttons -----------------------------------------------------------------------------

// The page shows each step at once: the edits and sliders the step moved are refreshed before
// the next message, as a slider's own step refreshes them.
void RepeatStep(PrinterContext* context, const PageRecord* page, ControlRecord* control) {
  ApplyStepGroup(context, page, control);
  if (PageRecord* own = ContextPage(context, page)) RefreshPage(context, own, 0);
  PostPaint(page->window);
}

bool PointerOverControl(const PageRecord* page, const ControlRecord* control) {
  POINT cursor{};
  GetCursorPos(&cursor);
  return ControlAtPoint(page, cursor.x, cursor.y) == control;
}

// The loop ends by itself when the gesture that holds it is over: the button (or the space
// key) is up, or the control lost the capture.
bool GestureOver(HWND window, WPARAM startedBy) {
  if (GetCapture() != window) return true;
  return GetKeyState(startedBy == kRepeatByKey ? VK_SPACE : VK_LBUTTON) >= 0;
}

// After the press's own step, the next on the fourth tick, then one per tick while the pointer
// stays on the control. The loop keeps the capture and waits for messages between them.
LRESULT RunRepeatLoop(PrinterContext* context, const PageRecord* page, ControlRecord* control, HWND window,
                      WPARAM startedBy) {
  SetCapture(window);
  SetTimer(window, kRepeatTimerId, kRepeatTickMs, nullptr);
  int countdown = kRepeatDelayTicks;
  bool inside = true;
  for (;;) {
    MSG msg{};
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (GestureOver(window, startedBy) || !WaitMessage()) break;
      continue;
    }
    if (msg.message == kMessageRepeat) break;
    // Only the loop's own timer paces the steps; a tip's or a page's timer passing meanwhile
    // would add a step.
    if (msg.message == WM_TIMER && msg.hwnd == window && msg.wParam == kRepeatTimerId) {
      if (startedBy != kRepeatByKey) inside = PointerOverControl(page, control);
      if (countdown > 0)
        --countdown;
      else if (inside)
        RepeatStep(context, page, control);
    }
    if (msg.message == WM_MOUSEMOVE && startedBy != kRepeatByKey) {
      POINT point{static_cast<SHORT>(LOWORD(msg.lParam)), static_cast<SHORT>(HIWORD(msg.lParam))};
      ClientToScreen(window, &point);
      inside = ControlAtPoint(page, point.x, point.y) == control;
    }
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    if (!IsWindow(window) || GestureOver(window, startedBy)) break;
  }
  if (IsWindow(window)) KillTimer(window, kRepeatTimerId);
  if (GetCapture() == window) ReleaseCapture();
  return 0;
}

// The press steps at once, so that a click shows its step before anything else happens; the
// loop that repeats it runs once the press's message is done.
void StartRepeat(PrinterContext* context, const PageRecord* page, ControlRecord* control, HWND window,
                 WPARAM startedBy) {
  if (!IsRepeatButton(control)) return;
  RepeatStep(context, page, control);
  PostMessageW(window, kMessageRepeat, startedBy, 0);
}

// ---- Presses and releases -------------------------------------------------------------------------

// A drawn slider's press: a dead arrow does nothing; otherwise the bar's own tracking runs
// with the pressed arrow shown over it.
bool PressSlider(PrinterContext* context, const PageRecord* page, ControlRecord* control, HWND window,
                 UINT message, WPARAM wParam, LPARAM lParam, LRESULT* answer) {
  if (ControlHiddenNow(control) || ControlDisabledNow(control)) return *answer = 0, true;
  POINT point{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
  ClientToScreen(window, &point);
  int dead = IsDeadSliderArrow(context, control, point);
  if (dead < 0) return false;
  if (dead == 1) return *answer = 0, true;
  UpdateControlTip(context, nullptr, page->window, 0, 0);
  HWND pressed = ShowSliderArrowPress(context, control, lParam);
  *answer = CallSavedProc(control, window, message, wParam, lParam);
  if (pressed) DestroyWindow(pressed);
  return true;
}

bool OnButtonDown(PrinterContext* context, const PageRecord* page, ControlRecord* control, HWND window,
                  UINT message, WPARAM wParam, LPARAM lParam, LRESULT* answer) {
  if (message == WM_LBUTTONDOWN) PressHandCursor(context);
  StartRepeat(context, page, control, window, message);
  if (control->kind == kControlSlider)
    return PressSlider(context, page, control, window, message, wParam, lParam, answer);
  return false;
}

bool OnButtonUp(PrinterContext* context, const PageRecord* page, ControlRecord* control, HWND window,
                UINT message, WPARAM wParam, LPARAM lParam, LRESULT* answer) {
  PostMessageW(window, kMessageRepeat, 0, 0);
  ReleaseHandCursor(context);
  if (control->kind == kControlHiddenFunctionList) {
    RunKindMessage(context, page, control, message, wParam, lParam);
    return false;
  }
  if (control->kind == kControlSlider && (ControlHiddenNow(control) || ControlDisabledNow(control)))
    return *answer = 0, true;
  if (!OnControlClick(context, page, control, window, message, wParam, lParam)) return false;
  *answer = 0;
  return true;
}

// The rows by message; false for the default path.
bool RunRow(PrinterContext* context, const PageRecord* page, ControlRecord* control, HWND window,
            UINT message, WPARAM wParam, LPARAM lParam, LRESULT* answer) {
  switch (message) {
    case WM_CHAR:
      return RefusesChar(context, page, control, window, message, wParam, lParam) ? (*answer = 0, true)
                                                                                  : false;
    case WM_PASTE:
      return TextEditRefusesPaste(context, control, window) ? (*answer = 0, true) : false;
    case WM_KILLFOCUS:
      if (control->kind == kControlSlider) InvalidateRect(window, nullptr, FALSE);
      if (control->kind == kControlNumericEdit)
        RunKindMessage(context, page, control, message, wParam, lParam);
      return false;
    case WM_PAINT:
      if (control->kind != kControlLayeredPicture && control->kind != kControlSlider) return false;
      *answer = PaintDrawnControl(context, page, control, window);
      return true;
    case WM_ERASEBKGND:
      if (!ErasesOwnBackground(control)) return false;
      *answer = EraseListBackground(context, control, window, reinterpret_cast<HDC>(wParam));
      return true;
    case WM_SETCURSOR:
      return IsHandCursor(context, GetCursor()) ? (*answer = 1, true) : false;
    case WM_NCHITTEST:
      return OnControlHitTest(context, page, control, window, lParam, answer) != 0;
    case WM_MOUSEMOVE:
      if (wParam & MK_LBUTTON) PressHandCursor(context);
      return false;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      return OnButtonDown(context, page, control, window, message, wParam, lParam, answer);
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && IsRepeatButton(control))
        return OnButtonDown(context, page, control, window, WM_KEYDOWN, wParam, lParam, answer);
      if ((wParam == VK_UP || wParam == VK_DOWN) && control->kind == kControlNumericEdit &&
          !(control->flags & kNoArrowStep)) {
        StepNumericEdit(context, page, control, window, wParam);
        return *answer = 0, true;
      }
      return false;
    case WM_KEYUP:
      if (wParam != VK_SPACE || !IsRepeatButton(control)) return false;
      return OnButtonUp(context, page, control, window, WM_LBUTTONUP, 0, lParam, answer);
    case WM_LBUTTONUP:
      return OnButtonUp(context, page, control, window, message, wParam, lParam, answer);
    case WM_RBUTTONDOWN:
      // A right press during a left drag ends the drag as a release would.
      if (wParam & MK_LBUTTON) PostMessageW(window, WM_LBUTTONUP, wParam, lParam);
      return false;
    case kMessageRepeat:
      if (control->kind != kControlPictureButton) return false;
      *answer = wParam && IsRepeatButton(control) ? RunRepeatLoop(context, page, control, window, wParam) : 0;
      return true;
    default:
      return false;
  }
}
}  // namespace

bool ControlHiddenNow(const ControlRecord* control) { return (control->state & kControlHiddenMask) != 0; }
bool ControlDisabledNow(const ControlRecord* control) { return (control->state & kControlDisabledMask) != 0; }

bool ClientPointInWindow(HWND window, LPARAM lParam) {
  POINT point{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
  ClientToScreen(window, &point);
  RECT rect{};
  GetWindowRect(window, &rect);
  return point.x >= rect.left && point.x <= rect.right && point.y >= rect.top && point.y <= rect.bottom;
}

bool IsHandCursor(PrinterContext* context, HCURSOR cursor) {
  const ControlState* controls = FindControlState(context);
  return controls && cursor && (cursor == controls->handCursor || cursor == controls->pressedHandCursor);
}

void PressHandCursor(PrinterContext* context) {
  const ControlState* controls = FindControlState(context);
  if (controls && controls->handCursor && GetCursor() == controls->handCursor && controls->pressedHandCursor)
    SetCursor(controls->pressedHandCursor);
}

void ReleaseHandCursor(PrinterContext* context) {
  const ControlState* controls = FindControlState(context);
  if (controls && controls->pressedHandCursor && GetCursor() == controls->pressedHandCursor &&
      controls->handCursor)
    SetCursor(controls->handCursor);
}

LRESULT CallSavedProc(const ControlRecord* control, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto saved = reinterpret_cast<WNDPROC>(control->savedWindowProc);
  return saved ? CallWindowProcW(saved, window, message, wParam, lParam)
               : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK ControlSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* control = reinterpret_cast<ControlRecord*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!control) return 0;
  HWND pageWindow = GetParent(window);
  auto* context = reinterpret_cast<PrinterContext*>(GetWindowLongPtrW(pageWindow, DWLP_USER));
  const PageRecord* page = context ? FindPageByWindow(context, pageWindow) : nullptr;
  if (!context || !page) return CallSavedProc(control, window, message, wParam, lParam);
  if (RunControlHooks(context, page, control, message, wParam, lParam) == 1) return 0;
  LRESULT answer = 0;
  if (RunRow(context, page, control, window, message, wParam, lParam, &answer)) return answer;
  return CallSavedProc(control, window, message, wParam, lParam);
}

LRESULT CALLBACK PictureButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!GetWindowLongPtrW(window, GWLP_USERDATA)) return 0;
  return ControlSubclassProc(window, message, wParam, lParam);
}
