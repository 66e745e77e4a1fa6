// The scripted user's clipboard: text put as another program would put it, read back by the
// paste filters in the ANSI code page, and the paste gesture, which a subclass may refuse.
#include <string>

#include "controls_fixture.h"
#include "winsub/codepage.h"
#include "winsub/machine.h"
#include "winsub/memory.h"
#include "winsub/ui_script.h"

namespace ui = winsub::host::ui;

namespace clipboard_script_test {
const int kEditId = 301;

std::u16string EditText(HWND hwnd) {
  WCHAR text[64] = {};
  GetWindowTextW(hwnd, text, 64);
  return text;
}

std::string AnsiClipboard() {
  std::string text = "(none)";
  if (!OpenClipboard(nullptr)) return "(closed)";
  if (HANDLE block = GetClipboardData(CF_TEXT)) text = static_cast<const char*>(GlobalLock(block));
  CloseClipboard();
  return text;
}

WNDPROC gEditProc = nullptr;
// Refuses every paste, as the password fields' filter does.
LRESULT CALLBACK RefusingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PASTE) return 0;
  return CallWindowProcW(gEditProc, hwnd, message, wParam, lParam);
}

class ClipboardScriptTest : public ControlsTest {
 protected:
  void TearDown() override {
    ui::PutClipboardText(u"");
    ControlsTest::TearDown();
  }
};

// The text comes back as the code page makes it: a double-byte character's lead byte first; an
// empty text leaves no text at all.
TEST_F(ClipboardScriptTest, TextIsReadBackThroughTheCodePage) {
  ASSERT_TRUE(ui::PutClipboardText(u"ab12"));
  EXPECT_EQ(AnsiClipboard(), "ab12");
  ASSERT_TRUE(winsub::machine::SetSetting("codepage", "932"));
  ASSERT_TRUE(ui::PutClipboardText(u"\u3042b"));
  std::string ansi = AnsiClipboard();
  ASSERT_EQ(ansi.size(), 3u);
  EXPECT_TRUE(IsDBCSLeadByte(static_cast<BYTE>(ansi[0])));
  EXPECT_EQ(ansi[2], 'b');
  ASSERT_TRUE(ui::PutClipboardText(u""));
  EXPECT_EQ(AnsiClipboard(), "(none)");
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  CloseClipboard();
}

// A paste inserts the clipboard's text unless the window's procedure refuses the message.
TEST_F(ClipboardScriptTest, APasteReachesTheWindowsOwnProcedureFirst) {
  HWND edit = MakeControl(u"EDIT", ES_LEFT, kEditId);
  ASSERT_TRUE(ui::PutClipboardText(u"abc"));
  ASSERT_TRUE(ui::Paste(edit));
  EXPECT_EQ(EditText(edit), u"abc");
  HWND guarded = MakeControl(u"EDIT", ES_LEFT, kEditId + 1);
  gEditProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(guarded, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RefusingProc)));
  ASSERT_TRUE(ui::Paste(guarded));
  EXPECT_EQ(EditText(guarded), u"");
  EXPECT_FALSE(ui::Paste(nullptr));
  TakeHeard();
}
}  // namespace clipboard_script_test
