/*
 * Checks how help requests travel through the emulated Windows calls. WinHelpW and the HTML Help
 * entry each leave a record in one process-wide log, and the tests make a call, then read the
 * record's kind, window, file and data back. Other tests follow the HTML Help control itself:
 * found by ordinal or name, switched off by a setting, and named in the registry. The last one
 * takes the help key from a focused control to its parent's window procedure.
 */
#include "user_fixture.h"
#include "winsub/host/help_host.h"
#include "winsub/machine.h"
#include "winsub/registry.h"

namespace {
using winsub::help::HelpKind;
using winsub::help::HelpLog;

constexpr char kServerKey[] = "CLSID\\{ADB880A6-D8FF-11CF-9377-00AA003B7A11}\\InprocServer32";

class HelpTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    // Emptied after the base fixture is up, so the record counts below cover the test's own calls
    // alone.
    winsub::help::ResetHelpLog();
  }
};

TEST_F(HelpTest, WinHelpReadsTheFourWordListOfControlHelp) {
  // Pairs of control id and help topic id, ended by a pair of zeros: control 2007 has topic 10102.
  const DWORD ids[] = {2007, 10102, 0, 0};
  HWND owner = Recorder(u"owner");
  struct Case {
    UINT command;
    bool hasIds;
  };
  // The first two commands pass the address of the pair list, while HELP_CONTEXT passes a plain
  // topic number in the same argument. The command alone tells them apart, so 22001 must be logged
  // as a number and not followed as an address.
  for (Case c : {Case{HELP_WM_HELP, true}, Case{HELP_CONTEXTMENU, true}, Case{HELP_CONTEXT, false}}) {
    // Each case needs an empty log, as it expects exactly one record and reads it at index 0.
    winsub::help::ResetHelpLog();
    ULONG_PTR data = c.hasIds ? reinterpret_cast<ULONG_PTR>(ids) : 22001;
    EXPECT_TRUE(WinHelpW(owner, u"C:\\drv\\help.hlp", c.command, data));
    std::vector<winsub::help::HelpRecord> log = HelpLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].kind, HelpKind::kWinHelp);
    EXPECT_EQ(log[0].window, owner);
    EXPECT_EQ(log[0].file, u"C:\\drv\\help.hlp");
    EXPECT_EQ(log[0].command, c.command);
    EXPECT_EQ(log[0].hasIds, c.hasIds) << c.command;
    if (c.hasIds) {
      // All four words are kept, the closing zeros included: 2007, 10102, 0, 0.
      EXPECT_EQ(log[0].ids, std::vector<DWORD>(ids, ids + 4));
    } else {
      EXPECT_EQ(log[0].data, 22001u);
    }
  }
  DestroyWindow(owner);
}

// The wide entry of the HTML Help control is reached by ordinal 15, as a driver takes it.
TEST_F(HelpTest, HtmlHelpControlAnswersOrdinalFifteen) {
  HMODULE control = LoadLibraryW(u"hhctrl.ocx");
  ASSERT_NE(control, nullptr);
  // The ordinal travels in the name argument as a small number in place of a string pointer. The
  // result is cast to the entry's real signature before it is called.
  auto entry =
      winsub::ProcAs<HTMLHELPW_PROC>(GetProcAddress(control, WINSUB_ORDINAL_NAME(HTMLHELP_ORDINAL_W)));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(winsub::ProcAs<HTMLHELPW_PROC>(GetProcAddress(control, "HtmlHelpW")), entry);
  // Cleared first, so that the code read afterwards must come from the refused ordinal 16.
  SetLastError(0);
  EXPECT_EQ(GetProcAddress(control, WINSUB_ORDINAL_NAME(16)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));

  HWND owner = Recorder(u"owner");
  const WCHAR topic[] = u"kolt_rtf/IDH_TAB_SETUP.htm#inputtray";
  entry(owner, u"C:\\drv\\help.chm", HH_DISPLAY_TOPIC, reinterpret_cast<DWORD_PTR>(topic));
  // The same command with zero data still logs a record, but one marked as having no topic.
  entry(owner, u"C:\\drv\\help.chm", HH_DISPLAY_TOPIC, 0);
  std::vector<winsub::help::HelpRecord> log = HelpLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].kind, HelpKind::kHtmlHelp);
  EXPECT_EQ(log[0].window, owner);
  EXPECT_EQ(log[0].file, u"C:\\drv\\help.chm");
  EXPECT_TRUE(log[0].hasTopic);
  EXPECT_EQ(log[0].topic, topic);
  EXPECT_FALSE(log[1].hasTopic);  // the file's default topic
  DestroyWindow(owner);
  FreeLibrary(control);
}

// The ordinal that finds an entry in hhctrl.ocx gives null and ERROR_PROC_NOT_FOUND in
// compstui.dll. A null name must be refused too, not read as a string.
TEST_F(HelpTest, OrdinalsAreRefusedWhereNoneIsListed) {
  HMODULE compstui = LoadLibraryW(u"compstui.dll");
  ASSERT_NE(compstui, nullptr);
  SetLastError(0);
  EXPECT_EQ(GetProcAddress(compstui, WINSUB_ORDINAL_NAME(HTMLHELP_ORDINAL_W)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  EXPECT_EQ(GetProcAddress(compstui, nullptr), nullptr);
  FreeLibrary(compstui);
}

TEST_F(HelpTest, SwitchedOffControlIsMissing) {
  // The setting's key is "builtin." followed by the module's file name. With "0" the load fails by
  // bare name and by full system path alike.
  ASSERT_TRUE(winsub::machine::SetSetting("builtin.hhctrl.ocx", "0"));
  SetLastError(0);
  EXPECT_EQ(LoadLibraryW(u"hhctrl.ocx"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_EQ(LoadLibraryW(u"C:\\Windows\\System32\\hhctrl.ocx"), nullptr);
}

// A new machine registers the control's in-process server, which loads the built-in control.
TEST_F(HelpTest, MachineRegistersTheHtmlHelpServer) {
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, kServerKey, 0, KEY_READ, &key), ERROR_SUCCESS);
  char path[260] = {};
  // The size goes in as the buffer's capacity in bytes and comes back as the length of the data.
  DWORD size = sizeof path, type = 0;
  // A null value name reads the key's default value, which is where COM keeps the server's path.
  ASSERT_EQ(RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(path), &size),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_STREQ(path, "C:\\Windows\\System32\\hhctrl.ocx");
  HMODULE control = LoadLibraryA(path);
  ASSERT_NE(control, nullptr);
  // This load returns the same handle but counts as a second one, hence the two FreeLibrary calls.
  EXPECT_EQ(control, LoadLibraryW(u"hhctrl.ocx"));
  FreeLibrary(control);
  FreeLibrary(control);
  // The classes are the machine's: a standard user reads them and writes none.
  EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, kServerKey, 0, KEY_WRITE, &key), ERROR_ACCESS_DENIED);
}

// A window procedure is a plain function pointer with no test object at hand, so it leaves what it
// saw in these globals.
HWND gHelpTarget = nullptr;
int gHelpControlId = 0;
LRESULT CALLBACK HelpParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_HELP) {
    const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
    gHelpTarget = static_cast<HWND>(info->hItemHandle);
    gHelpControlId = info->iCtrlId;
    return 1;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

TEST_F(HelpTest, HelpKeyReachesTheParentWithTheControl) {
  HWND parent = Recorder(u"page");
  // Takes the place of the recorder's procedure, and must do so before the key press for
  // HelpParentProc to get WM_HELP.
  SetWindowLongPtrW(parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HelpParentProc));
  // For a child window the menu argument holds the control id, so 2007 is what iCtrlId must
  // report.
  HWND control = CreateWindowExW(0, u"BUTTON", u"b", WS_CHILD | WS_VISIBLE, 0, 0, 20, 10, parent,
                                 reinterpret_cast<HMENU>(2007), nullptr, nullptr);
  ASSERT_NE(control, nullptr);
  gHelpTarget = nullptr;
  ASSERT_TRUE(winsub::help::PressHelpKey(control));
  EXPECT_EQ(gHelpTarget, control);
  EXPECT_EQ(gHelpControlId, 2007);
  EXPECT_EQ(GetFocus(), control);
  EXPECT_FALSE(winsub::help::PressHelpKey(parent));  // a top-level window has no dialog to tell
  DestroyWindow(parent);
}
}  // namespace
