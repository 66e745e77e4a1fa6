// A parent window that records what its controls tell it, for the controls' contract tests.
// Each test ends with no recorded error of the scripted user and no window left behind.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "machine_fixture.h"
#include "winsub/commctrl.h"
#include "winsub/host/user_host.h"
#include "winsub/user.h"

// One notification as the parent heard it, with what the probe read off the control then.
struct Heard {
  UINT message;  // WM_COMMAND, WM_NOTIFY, WM_HSCROLL, WM_VSCROLL, WM_DRAWITEM, WM_MEASUREITEM, WM_CTLCOLOR*
  int id;        // the control's id (0 for the scroll messages, which name the window)
  int code;      // notification or scroll code; the item id for the owner-draw messages
  LRESULT probe;
};

class ControlsTest : public MachineTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A child of the recording parent.
  HWND MakeControl(LPCWSTR className, DWORD style, int id, LPCWSTR text = u"", RECT rect = {10, 10, 110, 40});
  // What the parent heard, then forget it.
  std::vector<Heard> TakeHeard();

  HWND parent_ = nullptr;
  long long liveWindows_ = 0;
};

// Read off the control at each notification (the value a handler would see); the default reads 0.
extern std::function<LRESULT(HWND control)> gProbe;
// What the parent answers to WM_NOTIFY, WM_MEASUREITEM fills in, WM_CTLCOLOR* answers.
extern LRESULT gNotifyAnswer;
extern UINT gMeasuredHeight;
extern HBRUSH gColourBrush;
