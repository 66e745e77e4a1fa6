/*
 * Turns the messages a control sends its parent into a list that tests can compare. ParentProc
 * passes each message of interest to Record, which runs the probe at that moment and appends to
 * gHeard; TakeHeard hands the list over and empties it. The globals steer the probe and the
 * parent's answers, and SetUp resets them, so a test sets them after SetUp has run.
 */
#include "controls_fixture.h"

#include <mutex>

std::function<LRESULT(HWND control)> gProbe;
LRESULT gNotifyAnswer = 0;
UINT gMeasuredHeight = 0;
HBRUSH gColourBrush = nullptr;

namespace {
const char16_t kParentClass[] = u"ControlsTestParent";
std::vector<Heard> gHeard;

LRESULT Probe(HWND control) { return gProbe ? gProbe(control) : 0; }

void Record(UINT message, int id, int code, HWND control) {
  // The probe runs before the entry is added, so a notification that the probe itself sets off
  // would be listed first.
  gHeard.push_back({message, id, code, Probe(control)});
}

LRESULT CALLBACK ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      Record(message, LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      Record(message, static_cast<int>(header->idFrom), static_cast<int>(header->code), header->hwndFrom);
      return gNotifyAnswer;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
      Record(message, GetDlgCtrlID(reinterpret_cast<HWND>(lParam)), LOWORD(wParam),
             reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // MEASUREITEMSTRUCT carries no window handle, so a probe set during this message is called
      // with null and must cope with it.
      Record(message, static_cast<int>(item->CtlID), static_cast<int>(item->itemID), nullptr);
      // Zero keeps the height the control proposed.
      if (gMeasuredHeight != 0) item->itemHeight = gMeasuredHeight;
      return TRUE;
    }
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      Record(message, static_cast<int>(item->CtlID), static_cast<int>(item->itemID), item->hwndItem);
      return TRUE;
    }
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR:
      Record(message, GetDlgCtrlID(reinterpret_cast<HWND>(lParam)), 0, reinterpret_cast<HWND>(lParam));
      return reinterpret_cast<LRESULT>(gColourBrush);
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
      return 0;  // the control's own colours
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}
}  // namespace

void ControlsTest::SetUp() {
  MachineTest::SetUp();
  winsub::user::ResetScript();
  gHeard.clear();
  gProbe = nullptr;
  gNotifyAnswer = 0;
  gMeasuredHeight = 0;
  gColourBrush = nullptr;
  // Counted before the parent exists, so TearDown can expect the same number once the parent is
  // gone.
  liveWindows_ = winsub::user::LiveWindows();
  WNDCLASSW wc{};
  wc.lpfnWndProc = ParentProc;
  wc.lpszClassName = kParentClass;
  RegisterClassW(&wc);
  parent_ = CreateWindowExW(0, kParentClass, u"parent", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                            nullptr, nullptr, nullptr);
  ASSERT_NE(parent_, nullptr);
}

void ControlsTest::TearDown() {
  // Destroying the parent destroys its children too, so tests need not destroy their controls. It
  // comes before UnregisterClassW, which fails while a window of the class exists.
  DestroyWindow(parent_);
  UnregisterClassW(kParentClass, nullptr);
  EXPECT_EQ(winsub::user::LiveWindows(), liveWindows_);
  EXPECT_TRUE(winsub::user::RecordedErrors().empty());
  gProbe = nullptr;
  MachineTest::TearDown();
}

HWND ControlsTest::MakeControl(LPCWSTR className, DWORD style, int id, LPCWSTR text, RECT rect) {
  // The rectangle holds edges, while CreateWindowExW wants a size: the default {10, 10, 110, 40}
  // becomes 100 by 30. For a child window the menu argument carries the control id.
  return CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, rect.left, rect.top,
                         rect.right - rect.left, rect.bottom - rect.top, parent_,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

std::vector<Heard> ControlsTest::TakeHeard() {
  std::vector<Heard> heard;
  heard.swap(gHeard);
  return heard;
}
