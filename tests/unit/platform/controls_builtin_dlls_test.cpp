// The built-in "uxtheme.dll" and "comctl32.dll" as the pages load them: by name, functions
// looked up, machine settings deciding what they answer.
#include <gtest/gtest.h>

#include <cstring>

#include "machine_fixture.h"
#include "winsub/commctrl.h"
#include "winsub/errors.h"
#include "winsub/host/controls_host.h"
#include "winsub/machine.h"
#include "winsub/modules.h"

namespace {
class BuiltinDllsTest : public MachineTest {};

// One value of the "ui.comctl32" setting and the version DllGetVersion must report for it.
struct VersionCase {
  const char* setting;  // nullptr: not set
  DWORD major, minor;
};

TEST_F(BuiltinDllsTest, CommonControlsVersionFollowsTheMachineSetting) {
  // The unset row has to stay first: the loop never clears the setting, so a later null row would
  // still see the value of the row before it.
  const VersionCase cases[] = {
      {nullptr, 6, 10},  // the default
      {"5.82", 5, 82},
      {"6.0", 6, 0},
      {"six", 6, 10},  // unreadable: the default
  };
  for (const VersionCase& c : cases) {
    SCOPED_TRACE(c.setting ? c.setting : "unset");
    if (c.setting != nullptr) ASSERT_TRUE(winsub::machine::SetSetting("ui.comctl32", c.setting));
    HMODULE module = LoadLibraryW(u"comctl32.dll");
    ASSERT_NE(module, nullptr);
    auto getVersion = winsub::ProcAs<DLLGETVERSIONPROC>(GetProcAddress(module, "DllGetVersion"));
    ASSERT_NE(getVersion, nullptr);
    DLLVERSIONINFO info{};
    // The caller states the record's size before the call, and the function checks it before
    // answering.
    info.cbSize = sizeof info;
    EXPECT_EQ(getVersion(&info), 0);
    EXPECT_EQ(info.dwMajorVersion, c.major);
    EXPECT_EQ(info.dwMinorVersion, c.minor);
    info.cbSize = 8;  // a record of another size is refused
    EXPECT_LT(getVersion(&info), 0);
    EXPECT_TRUE(FreeLibrary(module));
  }
}

struct ThemeFunctions {
  PFNOPENTHEMEDATA open;
  PFNCLOSETHEMEDATA close;
  PFNDRAWTHEMEBACKGROUND draw;
  PFNISTHEMEACTIVE active;
  PFNSETWINDOWTHEME setWindowTheme;
};

// The values fill ThemeFunctions by position, so the order must match its fields. Nothing is
// checked here; the first theme test asserts that all five were found.
ThemeFunctions LookUp(HMODULE module) {
  return {winsub::ProcAs<PFNOPENTHEMEDATA>(GetProcAddress(module, "OpenThemeData")),
          winsub::ProcAs<PFNCLOSETHEMEDATA>(GetProcAddress(module, "CloseThemeData")),
          winsub::ProcAs<PFNDRAWTHEMEBACKGROUND>(GetProcAddress(module, "DrawThemeBackground")),
          winsub::ProcAs<PFNISTHEMEACTIVE>(GetProcAddress(module, "IsThemeActive")),
          winsub::ProcAs<PFNSETWINDOWTHEME>(GetProcAddress(module, "SetWindowTheme"))};
}

TEST_F(BuiltinDllsTest, ThemesAreOffUnlessTheMachineTurnsThemOn) {
  // The odd capitals are deliberate input: module names match without regard to case.
  HMODULE module = LoadLibraryW(u"UxTheme.DLL");
  ASSERT_NE(module, nullptr);
  ThemeFunctions theme = LookUp(module);
  ASSERT_TRUE(theme.open && theme.close && theme.draw && theme.active && theme.setWindowTheme);
  EXPECT_FALSE(theme.active());
  // With themes off there is no handle to be had, which tells a caller to draw the classic look.
  EXPECT_EQ(theme.open(nullptr, u"Tab"), nullptr);
  // The module stays loaded and the same pointers are used, so the setting must be read at the
  // call and not at load time.
  ASSERT_TRUE(winsub::machine::SetSetting("ui.themes", "1"));
  EXPECT_TRUE(theme.active());
  HTHEME handle = theme.open(nullptr, u"Tab");
  ASSERT_NE(handle, nullptr);
  // LiveThemes counts open handles. The second close must fail and leave the count at 0, not take
  // it below.
  EXPECT_EQ(winsub::controls::LiveThemes(), 1);
  EXPECT_EQ(theme.close(handle), 0);
  EXPECT_LT(theme.close(handle), 0);  // closed already
  EXPECT_EQ(winsub::controls::LiveThemes(), 0);
  EXPECT_TRUE(FreeLibrary(module));
}

// The themed background is one fixed colour, drawn only inside both the rectangle and the clip.
TEST_F(BuiltinDllsTest, ThemedBackgroundFillsTheClippedRectangle) {
  ASSERT_TRUE(winsub::machine::SetSetting("ui.themes", "1"));
  HMODULE module = LoadLibraryW(u"uxtheme.dll");
  ThemeFunctions theme = LookUp(module);
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = 8;
  // A negative height puts the top row first in memory, so pixel() can index by y * 8 + x. Rows of
  // 32-bit pixels need no padding.
  info.bmiHeader.biHeight = -8;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bitmap, nullptr);
  // Starting from zero lets any pixel that was not drawn read as 0 in the checks below.
  std::memset(bits, 0, 8 * 8 * 4);
  HGDIOBJ old = SelectObject(dc, bitmap);
  HTHEME handle = theme.open(nullptr, u"Tab");
  RECT rect{1, 1, 6, 6};
  RECT clip{0, 0, 4, 8};
  // The overlap of the two rectangles is {1, 1, 4, 6}, with right and bottom exclusive: x runs
  // from 1 to 3 and y from 1 to 5. So (3, 5) is the last pixel filled, while (4, 1) and (2, 6) lie
  // just outside.
  EXPECT_EQ(theme.draw(handle, dc, TABP_PANE, 0, &rect, &clip), 0);
  // The mask drops the top byte, which holds no colour in a 32-bit RGB bitmap.
  auto pixel = [&](int x, int y) { return static_cast<const DWORD*>(bits)[y * 8 + x] & 0xFFFFFFu; };
  EXPECT_EQ(pixel(1, 1), 0xF3F3F3u);
  EXPECT_EQ(pixel(3, 5), 0xF3F3F3u);
  EXPECT_EQ(pixel(4, 1), 0u);  // outside the clip
  EXPECT_EQ(pixel(0, 0), 0u);  // outside the rectangle
  EXPECT_EQ(pixel(2, 6), 0u);
  // The null handle is what fails here; the rectangle is valid and the clip is optional.
  EXPECT_LT(theme.draw(nullptr, dc, TABP_PANE, 0, &rect, nullptr), 0);
  theme.close(handle);
  // The old bitmap goes back first, because a bitmap should not be deleted while it is selected
  // into a DC.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  FreeLibrary(module);
}

TEST_F(BuiltinDllsTest, SetWindowThemeIsLogged) {
  // The log must start empty, or earlier calls would upset the count of two below.
  winsub::controls::ResetThemeCallLog();
  HMODULE module = LoadLibraryW(u"uxtheme.dll");
  ThemeFunctions theme = LookUp(module);
  // No such window is created; the value only has to come back unchanged in the log.
  HWND window = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x1234));
  EXPECT_EQ(theme.setWindowTheme(window, u" ", u" "), 0);
  // A null name and an empty one are different requests, so the log writes null as "<null>" and
  // keeps the empty text empty.
  EXPECT_EQ(theme.setWindowTheme(window, nullptr, u""), 0);
  auto log = winsub::controls::ThemeCallLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].hwnd, window);
  EXPECT_EQ(log[0].subAppName, u" ");
  EXPECT_EQ(log[0].subIdList, u" ");
  EXPECT_EQ(log[1].subAppName, u"<null>");
  EXPECT_EQ(log[1].subIdList, u"");
  FreeLibrary(module);
}

// Each built-in can be switched off to test the path where the system lacks it.
TEST_F(BuiltinDllsTest, ASwitchedOffBuiltinIsNotFound) {
  for (const char* name : {"uxtheme.dll", "comctl32.dll"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(winsub::machine::SetSetting(std::string("builtin.") + name, "0"));
    std::u16string wide(name, name + std::strlen(name));
    SetLastError(0);
    EXPECT_EQ(LoadLibraryW(wide.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  }
}
}  // namespace
