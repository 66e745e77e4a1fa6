// Dialogs from templates: winsub-rc's DIALOG block, the pixel rectangles of 6 x 13 base units,
// the default dialog procedure, damaged templates and what is left after a dialog closes.
#include <cstdlib>
#include <filesystem>

#include "user_fixture.h"
#include "winsub/host/gdi_host.h"

namespace user_dialog_test {

namespace {
using Strings = std::vector<std::string>;

// Gives each test two recording window classes for its templates to name, and a way to turn a
// script into a loaded module. A window that a test leaves open fails the count in
// UserTest::TearDown.
class UserDialogTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    RegisterProbe(u"Probe");
    RegisterProbe(u"Gauge");
  }

  // CS_GLOBALCLASS lets a template in a loaded module find the class, though it is registered
  // without a module handle. The result is ignored because the class outlives a test: registering
  // it again fails and the old one serves.
  static void RegisterProbe(const char16_t* name) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = name;
    RegisterClassExW(&wc);
  }

  // Compiles a script with winsub-rc and loads the module; exit code in *code.
  HMODULE Compile(const std::string& script, int* code) {
    std::string dir = root_ + "/rc";
    std::filesystem::create_directories(dir);
    // The stream is a temporary, so the script is flushed and closed at the end of this statement,
    // before winsub-rc reads it.
    std::ofstream(dir + "/ui.rc") << script;
    std::string out = HostPath(u"C:\\Windows\\UIDLG.DLL");
    std::string command = std::string(WINSUB_RC_PATH) + " " + dir + "/ui.rc -o " + out + " 2>/dev/null";
    *code = WEXITSTATUS(std::system(command.c_str()));
    return *code == 0 ? LoadLibraryExW(u"C:\\Windows\\UIDLG.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE)
                      : nullptr;
  }

  // The control's rectangle in the dialog's client coordinates.
  static RECT ClientRectOf(HWND dialog, HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    // A RECT is two POINTs in a row, so a count of 2 maps both corners from the screen to the
    // dialog's client area.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
};

// Covers several forms of a CONTROL line: text as a string or as the number of a string table
// entry, a class name bare or quoted, a style as one number or as parts joined with |, and an
// optional extended style. Only 1001 has the tab stop bit 0x00010000.
const char kPage[] =
    "STRINGTABLE\n"
    "  3001 \"From the table\"\n"
    "END\n"
    "DIALOG 200 10 10 200 120\n"
    "  STYLE 0x80C80040\n"  // WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT
    "  CAPTION \"Page\"\n"
    "  FONT 8 \"MS Shell Dlg\"\n"
    "  CONTROL \"First\" 1001 Probe 0x50010000 7 7 50 14\n"
    "  CONTROL 3001 1002 Gauge 0x50000000 7 30 186 9 0x20000\n"
    "  CONTROL \"Third\" 1003 \"Probe\" 0x40000000|0x10000000 143 99 50 14\n"
    "END\n";

TEST_F(UserDialogTest, ATemplateGivesEveryControlItsClassStyleAndPixelRectangle) {
  int code = 0;
  HMODULE module = Compile(kPage, &code);
  ASSERT_EQ(code, 0);
  ASSERT_NE(module, nullptr);
  HWND dialog = CreateDialogParamW(module, MAKEINTRESOURCEW(200), nullptr, nullptr, 0);
  ASSERT_NE(dialog, nullptr);

  RECT client{};
  GetClientRect(dialog, &client);
  EXPECT_EQ(client.right, 300) << "200 units of 6/4 pixels";
  EXPECT_EQ(client.bottom, 195) << "120 units of 13/8 pixels";
  WCHAR caption[16];
  GetWindowTextW(dialog, caption, 16);
  EXPECT_EQ(std::u16string(caption), u"Page");

  struct Row {
    int id;
    const char16_t* className;
    DWORD style;
    DWORD exStyle;
    const char16_t* text;
    RECT pixels;
  };
  // Horizontal units are multiplied by 6/4 and vertical ones by 13/8, halves go up, and position
  // and size are rounded apart. For 1002, y is 30 * 13/8 = 48.75, so 49, and the height 9 * 13/8 =
  // 14.625, so 15, which puts the bottom at 64; rounding the lower edge 39 * 13/8 = 63.375 in one
  // go would give 63.
  const Row rows[] = {
      {1001, u"Probe", 0x50010000, 0, u"First", {11, 11, 86, 34}},
      {1002, u"Gauge", 0x50000000, 0x20000, u"From the table", {11, 49, 290, 64}},
      {1003, u"Probe", 0x50000000, 0, u"Third", {215, 161, 290, 184}},
  };
  for (const Row& row : rows) {
    HWND control = GetDlgItem(dialog, row.id);
    ASSERT_NE(control, nullptr) << row.id;
    auto state = winsub::host::ui::Read(control);
    EXPECT_EQ(state.className, row.className) << row.id;
    EXPECT_EQ(state.text, row.text) << row.id;
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE)), row.style) << row.id;
    // The dialog manager may add WS_EX_NOPARENTNOTIFY to a control by itself, so that bit is
    // masked out before the comparison with the template.
    EXPECT_EQ(
        static_cast<DWORD>(GetWindowLongW(control, GWL_EXSTYLE)) & ~static_cast<DWORD>(WS_EX_NOPARENTNOTIFY),
        row.exStyle)
        << row.id;
    RECT r = ClientRectOf(dialog, control);
    EXPECT_TRUE(EqualRect(&r, &row.pixels))
        << row.id << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
  DestroyWindow(dialog);
  FreeLibrary(module);
}

// Filled by LoggingDialog and shared by the tests that use it, so a test that reads the list must
// clear it before it opens its dialog.
Strings gDialogHeard;
LPARAM gInitParam = 0;
// Answers in three ways: TRUE with the result in DWLP_MSGRESULT, a brush returned as the value
// itself for a colour message, or FALSE to leave the message to the default procedure.
// WM_CTLCOLORLISTBOX takes the first way, where TRUE must not be mistaken for a brush handle.
INT_PTR CALLBACK LoggingDialog(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_SETFONT) gDialogHeard.push_back("dialog:SETFONT");
  if (msg == WM_INITDIALOG) {
    gDialogHeard.push_back("dialog:INITDIALOG");
    gInitParam = lParam;
    return TRUE;
  }
  if (msg == WM_NOTIFY) {
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 5);
    return TRUE;
  }
  if (msg == WM_CTLCOLORSTATIC) return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_WINDOW));
  if (msg == WM_CTLCOLORLISTBOX) {
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, reinterpret_cast<LONG_PTR>(GetSysColorBrush(COLOR_INFOBK)));
    return TRUE;
  }
  if (msg == WM_COMMAND && LOWORD(wParam) == 1001) EndDialog(dialog, 77);
  return FALSE;
}

TEST_F(UserDialogTest, TheFontComesFirstThenInitDialogWithItsParameterThenEndDialogsCode) {
  int code = 0;
  HMODULE module = Compile(kPage, &code);
  ASSERT_NE(module, nullptr);
  gDialogHeard.clear();
  HWND focused = nullptr;
  // Queued first because DialogBoxParamW does not return until the dialog ends; its modal loop
  // runs the step once it is idle. The step has to end the dialog, here through command 1001,
  // since an idle loop with no step left cancels the dialog and records an error that fails the
  // test in TearDown.
  winsub::host::ui::QueueStep([&](HWND dialog) {
    focused = GetFocus();
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(1001, BN_CLICKED), 0);
  });
  EXPECT_EQ(DialogBoxParamW(module, MAKEINTRESOURCEW(200), nullptr, LoggingDialog, 0x5EED), 77);
  EXPECT_EQ(gDialogHeard, (Strings{"dialog:SETFONT", "dialog:INITDIALOG"}));
  EXPECT_EQ(gInitParam, 0x5EED);
  EXPECT_NE(focused, nullptr) << "TRUE from WM_INITDIALOG focuses the first tab stop";
  FreeLibrary(module);
}

TEST_F(UserDialogTest, TheDefaultProcedureAnswersThroughDwlpMsgResultAndKeepsBrushesOfColourMessages) {
  int code = 0;
  HMODULE module = Compile(kPage, &code);
  HWND dialog = CreateDialogParamW(module, MAKEINTRESOURCEW(200), nullptr, LoggingDialog, 0);
  ASSERT_NE(dialog, nullptr);
  NMHDR header{GetDlgItem(dialog, 1001), 1001, 0};
  EXPECT_EQ(SendMessageW(dialog, WM_NOTIFY, 1001, reinterpret_cast<LPARAM>(&header)), 5);
  EXPECT_EQ(SendMessageW(dialog, WM_CTLCOLORSTATIC, 0, 0),
            reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW)));
  EXPECT_EQ(SendMessageW(dialog, WM_CTLCOLORLISTBOX, 0, 0),
            reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_INFOBK)));
  // The dialog slots are the window's own.
  SetWindowLongPtrW(dialog, DWLP_USER, 0x1234);
  EXPECT_EQ(GetWindowLongPtrW(dialog, DWLP_USER), 0x1234);
  DestroyWindow(dialog);
  FreeLibrary(module);
}

TEST_F(UserDialogTest, ATemplateNamingAnUnknownClassFailsTheDialog) {
  int code = 0;
  HMODULE module = Compile(
      "DIALOG 300 0 0 100 50\n"
      "  CONTROL \"ok\" 1 Probe 0x50000000 0 0 10 10\n"
      "  CONTROL \"no\" 2 NoSuchClass 0x50000000 0 20 10 10\n"
      "END\n",
      &code);
  ASSERT_NE(module, nullptr);
  // The first control is valid and may already exist when the second one's class is not found, so
  // the failure also has to take down what was made; the window count in TearDown would show a
  // leftover.
  EXPECT_EQ(CreateDialogParamW(module, MAKEINTRESOURCEW(300), nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
  EXPECT_EQ(DialogBoxParamW(module, MAKEINTRESOURCEW(300), nullptr, nullptr, 0), -1);
  FreeLibrary(module);
}

TEST_F(UserDialogTest, ADamagedTemplateFailsWithoutReadingPastItsEnd) {
  winsub::user::DialogTemplate d;
  d.caption = u"Caption";
  d.fontFace = u"MS Shell Dlg";
  winsub::user::DialogControl c;
  c.className = u"Probe";
  c.text = u"text";
  d.controls = {c, c};
  std::string bytes = winsub::user::WriteDialogTemplate(d);
  winsub::user::DialogTemplate read;
  ASSERT_TRUE(winsub::user::ReadDialogTemplate(bytes.data(), bytes.size(), &read));
  EXPECT_EQ(read.controls.size(), 2u);
  // Every cut fails, each in a buffer of exactly its size (the sanitizers see any read past it).
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    // At cut 0 the vector is empty and data() may be null, so the reader has to look at the size
    // before it touches the data.
    std::vector<char> exact(bytes.begin(), bytes.begin() + static_cast<long>(cut));
    EXPECT_FALSE(winsub::user::ReadDialogTemplate(exact.data(), exact.size(), &read)) << cut;
  }
  struct Damage {
    const char* what;
    size_t at;
    char value;
  };
  // The offsets point into the bytes written for d above, so a change of the format may move them.
  // The first row raises the count from 2 controls to 3, and the reader has to notice that the
  // data ends before a third.
  const Damage damages[] = {{"control count past the end", 6, 3},
                            {"caption length past the end", 27, 0x7F},
                            {"version", 4, 2},
                            {"magic", 0, 'X'}};
  for (const Damage& damage : damages) {
    std::string broken = bytes;
    broken[damage.at] = damage.value;
    EXPECT_FALSE(winsub::user::ReadDialogTemplate(broken.data(), broken.size(), &read)) << damage.what;
  }
  // Through a module the dialog fails with ERROR_INVALID_DATA.
  winsub::host::ResourceModuleBuilder builder;
  // AddResource stores raw bytes under type 5 (a dialog) and id 9, which gets a template cut by
  // three bytes into a module. The module still loads; the damage shows when a dialog is made from
  // it.
  winsub::host::AddResource(builder, winsub::host::ResourceId{5, {}}, winsub::host::ResourceId{9, {}},
                            bytes.substr(0, bytes.size() - 3));
  HMODULE module = LoadModule(builder, u"BROKEN.DLL");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(CreateDialogParamW(module, MAKEINTRESOURCEW(9), nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
  FreeLibrary(module);
}

TEST_F(UserDialogTest, WinsubRcRefusesBrokenDialogBlocks) {
  // Each script has one fault. A CONTROL line needs a text, id, class, style and four rectangle
  // numbers, so the third script, ending in 0 0 10, lacks the height; 70000 is past the 65535 that
  // 16 bits hold.
  const char* scripts[] = {
      "DIALOG 1 0 0 10 10\n",                                            // no END
      "DIALOG 1 0 0 10\nEND\n",                                          // a short rectangle
      "DIALOG 1 0 0 10 10\n  CONTROL \"a\" 1 Probe 0 0 0 10\nEND\n",     // a short control
      "DIALOG 1 0 0 10 10\n  CONTROL \"a\" x Probe 0 0 0 10 10\nEND\n",  // a bad id
      "DIALOG 1 0 0 10 10\n  STYLE 0x1|\nEND\n",                         // a bad style
      "DIALOG 1 0 0 10 10\n  MENU 5\nEND\n",                             // an unknown statement
      "DIALOG 1 0 0 70000 10\nEND\n",                                    // units past 16 bits
  };
  for (const char* script : scripts) {
    int code = 0;
    EXPECT_EQ(Compile(script, &code), nullptr) << script;
    // A null module alone could come from a failed load; code 2 shows that winsub-rc itself turned
    // the script down.
    EXPECT_EQ(code, 2) << script;
  }
}

TEST_F(UserDialogTest, WinsubRcTakesADialogFileOnlyInTheTemplateForm) {
  std::string dir = root_ + "/rc";
  std::filesystem::create_directories(dir);
  winsub::user::DialogTemplate d;
  d.cx = 40;
  d.cy = 20;
  // The file goes beside ui.rc because the script names it without a directory.
  std::ofstream(dir + "/good.dlg", std::ios::binary) << winsub::user::WriteDialogTemplate(d);
  std::ofstream(dir + "/bad.dlg", std::ios::binary) << "not a template";
  int code = 0;
  HMODULE module = Compile("DIALOG 5 \"good.dlg\"\n", &code);
  ASSERT_NE(module, nullptr);
  HWND dialog = CreateDialogParamW(module, MAKEINTRESOURCEW(5), nullptr, nullptr, 0);
  EXPECT_NE(dialog, nullptr);
  DestroyWindow(dialog);
  FreeLibrary(module);
  EXPECT_EQ(Compile("DIALOG 5 \"bad.dlg\"\n", &code), nullptr);
  EXPECT_EQ(code, 2);
}

std::vector<int> gCommands;
// Leaves the dialog open even on IDCANCEL, so a test can press several keys in a row and compare
// the whole list. The notification code in the high word is dropped, so an edit's notifications
// land in the list as well.
INT_PTR CALLBACK CommandDialog(HWND, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_COMMAND) gCommands.push_back(LOWORD(wParam));
  return FALSE;
}

TEST_F(UserDialogTest, DialogKeysMoveTheFocusAlongTabStopsAndPressTheDefaultAndCancelButtons) {
  int code = 0;
  HMODULE module = Compile(
      "DIALOG 400 0 0 100 100\n"
      "  CONTROL \"a\" 11 Probe 0x50010000 0 0 10 10\n"   // tab stop
      "  CONTROL \"b\" 12 Probe 0x58010000 0 20 10 10\n"  // tab stop, disabled
      "  CONTROL \"c\" 13 Probe 0x50000000 0 40 10 10\n"  // no tab stop
      "  CONTROL \"d\" 14 Probe 0x50010000 0 60 10 10\n"  // tab stop
      "END\n",
      &code);
  ASSERT_NE(module, nullptr);
  gCommands.clear();
  HWND dialog = CreateDialogParamW(module, MAKEINTRESOURCEW(400), nullptr, CommandDialog, 0);
  ASSERT_NE(dialog, nullptr);
  HWND a = GetDlgItem(dialog, 11), d = GetDlgItem(dialog, 14);
  SetFocus(a);
  auto press = [&](UINT key) {
    MSG msg{GetFocus(), WM_KEYDOWN, key, 1, 0, {0, 0}, 0};
    return IsDialogMessageW(dialog, &msg);
  };
  EXPECT_TRUE(press(VK_TAB));
  EXPECT_EQ(GetFocus(), d) << "the disabled and the unstopped controls are passed over";
  EXPECT_TRUE(press(VK_TAB));
  EXPECT_EQ(GetFocus(), a) << "the walk wraps";
  EXPECT_TRUE(press(VK_ESCAPE));
  EXPECT_TRUE(press(VK_RETURN));
  // The template has no button with either id: Escape gives IDCANCEL, and Enter, with no default
  // button to press, falls back to IDOK.
  EXPECT_EQ(gCommands, (std::vector<int>{IDCANCEL, IDOK}));
  MSG other{nullptr, WM_KEYDOWN, VK_TAB, 1, 0, {0, 0}, 0};
  EXPECT_FALSE(IsDialogMessageW(dialog, &other)) << "a message of no window of the dialog";
  DestroyWindow(dialog);
  FreeLibrary(module);
}

// Enter presses the push button that has the focus; elsewhere the default button, and nothing
// while that button is disabled. Escape cancels from any control, a multi-line edit too.
TEST_F(UserDialogTest, EnterPressesTheFocusedPushButtonElseAnEnabledDefaultButton) {
  int code = 0;
  HMODULE module = Compile(
      "DIALOG 401 0 0 100 100\n"
      "  CONTROL \"go\" 21 Button 0x50010001 0 0 40 14\n"     // default push button
      "  CONTROL \"more\" 22 Button 0x50010000 0 20 40 14\n"  // push button
      "  CONTROL \"e\" 23 Edit 0x50010000 0 40 40 14\n"
      "  CONTROL \"text\" 24 Edit 0x50010004 0 60 40 28\n"  // multi-line
      "END\n",
      &code);
  ASSERT_NE(module, nullptr);
  gCommands.clear();
  HWND dialog = CreateDialogParamW(module, MAKEINTRESOURCEW(401), nullptr, CommandDialog, 0);
  ASSERT_NE(dialog, nullptr);
  auto press = [&](HWND focus, UINT key) {
    SetFocus(focus);
    MSG msg{focus, WM_KEYDOWN, key, 1, 0, {0, 0}, 0};
    return IsDialogMessageW(dialog, &msg);
  };
  HWND go = GetDlgItem(dialog, 21), more = GetDlgItem(dialog, 22), edit = GetDlgItem(dialog, 23);
  EXPECT_TRUE(press(more, VK_RETURN));
  EXPECT_TRUE(press(edit, VK_RETURN));
  EnableWindow(go, FALSE);
  EXPECT_TRUE(press(edit, VK_RETURN));
  EXPECT_TRUE(press(edit, VK_ESCAPE));
  HWND text = GetDlgItem(dialog, 24);
  EXPECT_TRUE(press(text, VK_RETURN)) << "a multi-line edit keeps Enter for its text";
  EXPECT_TRUE(press(text, VK_ESCAPE));
  std::vector<int> buttons;  // the edits' own notifications left out
  for (int id : gCommands)
    if (id != 23 && id != 24) buttons.push_back(id);
  // 22 is Enter on the focused button, 21 Enter in the edit while the default button was enabled.
  // Enter with that button disabled and Enter in the multi-line edit add nothing, and the two
  // Escapes give one IDCANCEL each.
  EXPECT_EQ(buttons, (std::vector<int>{22, 21, IDCANCEL, IDCANCEL}));
  DestroyWindow(dialog);
  FreeLibrary(module);
}

TEST_F(UserDialogTest, CursorsComeFromTheModuleOrTheStockSet) {
  std::string dir = root_ + "/rc";
  std::filesystem::create_directories(dir);
  // The literal starts with a NUL character, so its length of 6 is given; without it the string
  // would be empty.
  std::ofstream(dir + "/hand.cur", std::ios::binary) << std::string("\0\0\2\0\1\0", 6);
  int code = 0;
  HMODULE module = Compile("CURSOR 7 \"hand.cur\"\nCURSOR Grab \"hand.cur\"\n", &code);
  ASSERT_NE(module, nullptr);
  HCURSOR seven = LoadCursorW(module, MAKEINTRESOURCEW(7));
  ASSERT_NE(seven, nullptr);
  EXPECT_EQ(LoadCursorW(module, MAKEINTRESOURCEW(7)), seven) << "a shared cursor";
  // The script spells the name Grab, so this also shows that names are matched without regard to
  // case.
  EXPECT_NE(LoadCursorW(module, u"grab"), nullptr);
  EXPECT_EQ(LoadCursorW(module, MAKEINTRESOURCEW(8)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  for (LPCWSTR stock : {IDC_ARROW, IDC_WAIT, IDC_HAND}) {
    HCURSOR c = LoadCursorW(nullptr, stock);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(LoadCursorW(nullptr, stock), c);
  }
  EXPECT_NE(LoadCursorW(nullptr, IDC_WAIT), LoadCursorW(nullptr, IDC_ARROW));
  // SetCursor returns the cursor it replaces, so the last call both puts the old one back and
  // proves that the wait cursor was set.
  HCURSOR before = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
  EXPECT_EQ(SetCursor(before), LoadCursorW(nullptr, IDC_WAIT));
  FreeLibrary(module);
}

TEST_F(UserDialogTest, EveryWindowDcAndGdiObjectIsGoneAfterADialogCloses) {
  int code = 0;
  HMODULE module = Compile(kPage, &code);
  ASSERT_NE(module, nullptr);
  GetSysColorBrush(COLOR_BTNFACE);  // the system's brushes are made once and kept
  // The counts are taken after the module is loaded and the brush made, so that a difference at
  // the end belongs to the dialog.
  long long windows = winsub::user::LiveWindows();
  long long dcs = winsub::gdi::LiveDcs();
  long long objects = winsub::gdi::LiveGdiObjects();
  winsub::host::ui::QueueStep([](HWND dialog) {
    winsub::host::ui::Wait(50);  // paints the dialog and its controls
    EndDialog(dialog, IDOK);
  });
  EXPECT_EQ(DialogBoxParamW(module, MAKEINTRESOURCEW(200), nullptr, LoggingDialog, 0), IDOK);
  EXPECT_EQ(winsub::user::LiveWindows(), windows);
  EXPECT_EQ(winsub::gdi::LiveDcs(), dcs);
  EXPECT_EQ(winsub::gdi::LiveGdiObjects(), objects);
  FreeLibrary(module);
}
}  // namespace

}  // namespace user_dialog_test
