// The window manager's tests: a fresh machine with a manual clock, a recording window class,
// and a fixture that fails on what the scripted user met unasked (boxes, menus, idle waits)
// and on windows left behind.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "machine_fixture.h"
#include "winsub/errors.h"
#include "winsub/host.h"
#include "winsub/host/user_host.h"
#include "winsub/modules.h"
#include "winsub/resource_builder.h"
#include "winsub/ui_script.h"
#include "winsub/user.h"
#include "winsub/wtext.h"

// What the recording class's windows heard, as "name:message" (names are window texts).
inline std::vector<std::string>& HeardLog() {
  static std::vector<std::string> log;
  return log;
}

inline std::string MessageName(UINT msg) {
  switch (msg) {
    case WM_CREATE:
      return "CREATE";
    case WM_DESTROY:
      return "DESTROY";
    case WM_NCDESTROY:
      return "NCDESTROY";
    case WM_PAINT:
      return "PAINT";
    case WM_TIMER:
      return "TIMER";
    case WM_SETFOCUS:
      return "SETFOCUS";
    case WM_KILLFOCUS:
      return "KILLFOCUS";
    case WM_CAPTURECHANGED:
      return "CAPTURECHANGED";
    case WM_NCHITTEST:
      return "NCHITTEST";
    case WM_SETCURSOR:
      return "SETCURSOR";
    case WM_MOUSEMOVE:
      return "MOUSEMOVE";
    case WM_LBUTTONDOWN:
      return "LBUTTONDOWN";
    case WM_LBUTTONUP:
      return "LBUTTONUP";
    case WM_RBUTTONDOWN:
      return "RBUTTONDOWN";
    case WM_RBUTTONUP:
      return "RBUTTONUP";
    case WM_CONTEXTMENU:
      return "CONTEXTMENU";
    case WM_CHAR:
      return "CHAR";
    case WM_KEYDOWN:
      return "KEYDOWN";
    case WM_KEYUP:
      return "KEYUP";
    case WM_COMMAND:
      return "COMMAND";
    case WM_SETFONT:
      return "SETFONT";
    case WM_INITDIALOG:
      return "INITDIALOG";
    default:
      return msg >= WM_APP ? "APP+" + std::to_string(msg - WM_APP) : "";
  }
}

inline std::string WindowName(HWND hwnd) {
  WCHAR text[64] = {};
  // Read straight from the record: a WM_GETTEXT would itself be heard.
  DefWindowProcW(hwnd, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(text));
  return winsub::Utf16ToUtf8(text);
}

inline LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  std::string name = MessageName(msg);
  if (!name.empty()) HeardLog().push_back(WindowName(hwnd) + ":" + name);
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

inline const char16_t kRecorderClass[] = u"Recorder";

class UserTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    winsub::user::ResetScript();
    HeardLog().clear();
    ASSERT_TRUE(winsub::host::UseManualClock(1000, 1700000000000LL));
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = kRecorderClass;
    RegisterClassExW(&wc);  // once per process: later tests find it registered
    windowsBefore_ = winsub::user::LiveWindows();
  }

  void TearDown() override {
    if (!allowErrors_) {
      for (const std::string& e : winsub::user::RecordedErrors()) ADD_FAILURE() << "scripted user: " << e;
    }
    EXPECT_EQ(winsub::user::LiveWindows(), windowsBefore_) << "windows left behind";
    EXPECT_EQ(winsub::user::PendingScriptSteps(), 0u) << "scripted steps never taken";
    winsub::user::ResetScript();
    MachineTest::TearDown();
  }

  // The test expects the scripted user to record errors (it checks them itself).
  void AllowErrors() { allowErrors_ = true; }

  HWND Recorder(const char16_t* name, HWND parent = nullptr, DWORD style = WS_VISIBLE,
                RECT r = {0, 0, 100, 50}) {
    if (parent) style |= WS_CHILD;
    return CreateWindowExW(0, kRecorderClass, name, style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                           parent, nullptr, nullptr, nullptr);
  }

  // A data module with the builder's resources, loaded as a resource DLL is.
  HMODULE LoadModule(const winsub::host::ResourceModuleBuilder& builder, const std::u16string& name) {
    std::ofstream(HostPath(u"C:\\Windows\\" + name), std::ios::binary)
        << winsub::host::BuildResourceModule(builder);
    return LoadLibraryExW((u"C:\\Windows\\" + name).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  }

  std::vector<std::string> TakeHeard() {
    std::vector<std::string> out = HeardLog();
    HeardLog().clear();
    return out;
  }

  long long windowsBefore_ = 0;
  bool allowErrors_ = false;
};
