// The file pages through the launcher and winsub's file dialogs, over the sample model's page
// rows and a resource module of bare templates (winsub adds the standard items) whose strings
// name their ids: the dialog's fields, the hook's refusals and questions, what happens after.
#include "ui64/dialogs/file_dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "context/printer_context.h"
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/os_env.h"
#include "foundation/paths.h"
#include "persistence/device_store.h"
#include "persistence/settings_file.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "ui64/change/alert_state.h"
#include "ui64/dialogs/dialog_state.h"
#include "ui64/session/context_services.h"
#include "ui64/session/interface_session.h"
#include "ui64/sheet/sub_dialog.h"
#include "ui_context_fixture.h"
#include "winsub/host/file_dialog_host.h"
#include "winsub/host/user_host.h"
#include "winsub/resource_builder.h"
#include "winsub/shlobj.h"
#include "winsub/ui_script.h"

namespace ui = winsub::host::ui;

namespace {
// Each of these pages gets the same template in SetUp, so differences between the dialogs come
// from the page rows and the code, not from the resources.
constexpr WORD kFilePages[] = {4001, 4002, 4003, 4007, 4008, 4009, 4015};
// Every string here reads as its own marker. A test that expects a message or title with an id
// missing from this list would not find it.
constexpr WORD kStrings[] = {374,   375,   376,   377,   433,   5002,  5003,  5004,  5008,  5009,  5010,
                             10023, 10024, 10025, 10026, 10027, 10028, 10043, 10049, 10060, 13965, 13966};
constexpr WORD kTemplateButtons[] = {5001, 5002, 5003, 2887, 2897};

// Marker(10023) is "M10023". No id in kStrings begins with another one, so a search for a marker
// inside a longer text cannot hit the wrong string.
std::u16string Marker(WORD id) { return u"M" + winsub::Utf8ToUtf16(std::to_string(id)); }

// Puts the buttons in one row: 50 units wide at steps of 56, so x runs 4, 60, 116, 172, 228 and
// the last ends at 278, inside the width of 300. Only 2897 is a check box; it toggles by itself
// when clicked.
winsub::user::DialogTemplate FileTemplate() {
  winsub::user::DialogTemplate dialog;
  dialog.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
  dialog.cx = 300;
  dialog.cy = 160;
  int16_t x = 4;
  for (DWORD id : kTemplateButtons) {
    winsub::user::DialogControl button;
    button.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (id == 2897 ? BS_AUTOCHECKBOX : BS_PUSHBUTTON);
    button.x = x;
    button.y = 140;
    button.cx = 50;
    button.cy = 14;
    button.id = id;
    button.className = u"BUTTON";
    dialog.controls.push_back(button);
    x = static_cast<int16_t>(x + 56);
  }
  return dialog;
}

// The launcher runs its dialog modally, so a test first queues the steps and box answers, then
// calls OpenSubDialog, and afterwards looks at the boxes, the files and the context.
class FileDialogTest : public UiContextTest {
 protected:
  // The script and the dialog log live outside the fixture; steps left over from an earlier test
  // would otherwise run in this test's first dialog.
  void PrepareMachine() override {
    winsub::user::ResetScript();
    winsub::user::ResetFileDialogLog();
  }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(UiContextTest::SetUp());
    winsub::host::ResourceModuleBuilder builder;
    for (WORD id : kFilePages) winsub::host::AddDialog(builder, {id, u""}, FileTemplate());
    for (WORD id : kStrings) ASSERT_TRUE(winsub::host::AddString(builder, id, Marker(id)));
    // The module goes to the system folder because LoadLibraryW below gets a bare file name and
    // finds it there through the DLL search order.
    ASSERT_TRUE(test_machine::WriteDriveFile(u"C:\\Windows\\System32\\FILEPAGE.DLL",
                                             winsub::host::BuildResourceModule(builder)));
    context_->resourceModule = LoadLibraryW(u"FILEPAGE.DLL");
    ASSERT_NE(context_->resourceModule, nullptr);
    // SetUserList asserts that its write to this ini succeeds, so the folder, the path up to its
    // last backslash, is made beforehand.
    std::u16string ini = UserIniPath(context_);
    ASSERT_TRUE(test_machine::MakeDriveDirectory(ini.substr(0, ini.rfind(u'\\'))));
  }
  void TearDown() override {
    // The context goes first so that errors recorded while it is being destroyed are caught by the
    // check that follows.
    DestroyContext();
    EXPECT_TRUE(winsub::user::RecordedErrors().empty());
    UiContextTest::TearDown();
  }
  const PageRecord* Page(WORD id) { return FindPageRecord(context_, id); }
  // The dialogs start in the documents folder: nothing is remembered for this model.
  static std::u16string Documents() {
    WCHAR documents[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, documents);
    return documents;
  }
  void WriteSettingsFile(const std::u16string& path, DWORD mask = 0) {
    // A fatal assertion in a helper returns only from the helper: the test is marked as failed but
    // its body goes on.
    ASSERT_EQ(SaveSettingsFile(printer_, path.c_str(), mask, context_), 1);
  }
  void SetUserList(const char16_t* key, const std::u16string& value) {
    ASSERT_TRUE(IniPutString(GetUserIniSection(context_), key, value.c_str(), UserIniPath(context_)));
  }
  // Types the name and presses the button inside the dialog the launcher opens.
  static void Queue(const std::u16string& name, int button) {
    // The step runs later, inside OpenSubDialog, when this function has long returned; name and
    // button are therefore captured by value.
    ui::QueueStep([name, button](HWND dialog) {
      SetDlgItemTextW(dialog, kFileNameEdit, name.c_str());
      EXPECT_TRUE(ui::Click(ui::FindControl(dialog, button)));
    });
  }
  // Has to follow a step the dialog refuses: the dialog is still open then, and this one closes it
  // so that OpenSubDialog can return.
  static void QueueCancel() {
    ui::QueueStep([](HWND dialog) { EXPECT_TRUE(ui::Click(ui::FindControl(dialog, IDCANCEL))); });
  }
  static std::vector<std::u16string> Boxes() {
    std::vector<std::u16string> texts;
    for (const auto& box : winsub::user::BoxLog()) texts.push_back(box.text);
    return texts;
  }
  static bool Showed(WORD id) {
    // Searches for the marker anywhere in the box text, so a message that has a file name or other
    // words around the string still counts.
    for (const auto& text : Boxes())
      if (text.find(Marker(id)) != std::u16string::npos) return true;
    return false;
  }
  // The reason mark of a greyed control: a picture without id; null when the dialog has none.
  static HWND Mark(HWND dialog) {
    // Static types are numbers in the low style bits, not separate flags, so the style is masked
    // before it is compared with SS_BITMAP. A hidden picture is passed over: a mark that was only
    // hidden counts as gone.
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
      if (GetDlgCtrlID(child) == 0 && (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP &&
          IsWindowVisible(child))
        return child;
    return nullptr;
  }
};

// The spool folder the machine keeps for every printer; "(none)" when the value is missing.
std::u16string StoredSpoolDirectory() {
  WCHAR value[260] = {};
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\MELVO\\KoltDrv", 0, KEY_READ, &key) != ERROR_SUCCESS)
    return u"(none)";
  // The size goes in and out in bytes, not characters: 520 for the 260 characters of the buffer.
  DWORD bytes = sizeof value;
  LONG read =
      RegQueryValueExW(key, u"SpoolDirectory", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &bytes);
  RegCloseKey(key);
  // A stored empty string gives "" and a missing value "(none)", which lets a test tell an emptied
  // setting from one never written.
  return read == ERROR_SUCCESS ? std::u16string(value) : u"(none)";
}

TEST_F(FileDialogTest, PreparationFollowsThePageRow) {
  struct Case {
    WORD page;
    DWORD flags;
    WORD filter;
    const char16_t* pattern;
    WORD title;
  };
  // All six rows share the bits of 0x64; 4001 adds 0x40200 and 4002 adds 0x800. The filter string
  // goes with the pattern: 376 with *.rst, 377 with *.bmp, 433 with *.rpo.
  const Case cases[] = {
      {4001, 0x40264, 376, u"*.rst", 5002}, {4002, 0x864, 376, u"*.rst", 5003},
      {4003, 0x64, 377, u"*.bmp", 5004},    {4007, 0x64, 433, u"*.rpo", 5008},
      {4008, 0x64, 433, u"*.rpo", 5009},    {4009, 0x64, 376, u"*.rst", 5010},
  };
  WCHAR documents[MAX_PATH] = {}, system[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, documents);
  GetSystemDirectoryW(system, MAX_PATH);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    FileDialogBlock block = {};
    // The dialog structure holds only pointers, so they are aimed at the block's own buffers
    // before PrepareFileDialog fills those through them.
    block.dialog.lpstrFile = block.file;
    block.dialog.lpstrFilter = block.filter;
    block.dialog.lpstrTitle = block.title;
    block.dialog.lpstrInitialDir = block.folder;
    PrepareFileDialog(context_, Page(c.page), &block.dialog);
    EXPECT_EQ(block.dialog.Flags, c.flags);
    EXPECT_EQ(std::u16string(block.filter), Marker(c.filter));
    // A filter is a label, a null, a pattern, a null and a closing null. For 4002 that is "M376"
    // at 0, "*.rst" at 5, its terminator at 10 and the closing null at 11, the index the next
    // check computes.
    EXPECT_EQ(std::u16string(block.filter + lstrlenW(block.filter) + 1), c.pattern);
    EXPECT_EQ(block.filter[lstrlenW(block.filter) + 1 + lstrlenW(c.pattern) + 1], 0);
    EXPECT_EQ(std::u16string(block.title), Marker(c.title));
    EXPECT_EQ(std::u16string(block.file), c.pattern);
    // With no folder remembered for the model, the starting folder depends on the Windows version:
    // the documents folder from Vista on, the system folder before it.
    EXPECT_EQ(std::u16string(block.folder), IsVistaOrLater() ? documents : system);
  }
}

TEST_F(FileDialogTest, PatternExtensionTakesUpperCaseAndTheAnyPattern) {
  struct Case {
    const char16_t* four;
    int answer;
  };
  // Page 4007 has the pattern *.rpo. Letters match in either case, even mixed as in ".rPo", but
  // all four characters count: "xrpo" fails on its missing dot.
  for (const Case c :
       {Case{u".rpo", 1}, Case{u".RPO", 1}, Case{u".rPo", 1}, Case{u".bmp", 0}, Case{u"xrpo", 0}})
    EXPECT_EQ(HasPatternExtension(Page(4007), c.four), c.answer) << winsub::Utf16ToUtf8(c.four);
}

TEST_F(FileDialogTest, SaveAppendsTheExtensionAndWritesTheFile) {
  Queue(u"saved", kFileButtonSave);
  EXPECT_NE(OpenSubDialog(context_, nullptr, 4002, 0), 0);
  auto log = winsub::user::FileDialogLog();
  ASSERT_EQ(log.size(), 1u);
  // Only "saved" was typed; the extension comes from the page's pattern. The same full path must
  // show up in the log, on the drive and in the dialog state.
  EXPECT_EQ(log[0].path, Documents() + u"\\saved.rst");
  EXPECT_TRUE(test_machine::DriveFileExists(Documents() + u"\\saved.rst"));
  EXPECT_EQ(std::u16string(GetDialogState(context_)->lastDialogPath), Documents() + u"\\saved.rst");
}

TEST_F(FileDialogTest, RefusalsKeepTheDialogOpen) {
  WriteSettingsFile(Documents() + u"\\used.rst");
  WriteSettingsFile(Documents() + u"\\locked.rst");
  // Marks locked.rst as read-only inside the file itself, in the section named after the printer;
  // loading it is then refused with 374.
  IniPutString(PrinterNameWithServer(context_), u"Readonly", u"1", (Documents() + u"\\locked.rst").c_str());
  struct Case {
    WORD page;
    std::u16string name;
    int button;
    WORD message;
  };
  // Each row reaches another refusal: a file that is not there for Load and for Delete, a name of
  // 260 characters that already fills MAX_PATH without its folder, a read-only file, and a file
  // that is no bitmap for the image page.
  const Case cases[] = {
      {4002, u"missing", kFileButtonLoad, 10023},
      {4002, u"missing", kFileButtonDelete, 10027},
      {4002, std::u16string(260, u'n'), kFileButtonSave, 10024},
      {4002, u"locked", kFileButtonLoad, 374},
      {4003, u"used.rst", IDOK, 10043},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    winsub::user::ResetScript();
    // The refusal opens a message box within the button click, so its answer is queued along with
    // the steps. The first step is refused and the second cancels, which makes the launcher answer
    // 0.
    ui::QueueBoxAnswer(IDOK);
    Queue(c.name, c.button);
    QueueCancel();
    EXPECT_EQ(OpenSubDialog(context_, nullptr, c.page, 0), 0);
    EXPECT_TRUE(Showed(c.message));
  }
  EXPECT_TRUE(test_machine::DriveFileExists(Documents() + u"\\used.rst"));
}

// OK of the image dialog (a stamp's bitmap) or of the overlay-reference dialog with a file it
// cannot take shows 10043 and keeps the dialog open: the next step still finds it there, and
// nothing is chosen.
TEST_F(FileDialogTest, AFileTheImageOrOverlayDialogCannotTakeKeepsItOpen) {
  // The extension fits the page's pattern, so this case can only be refused for what the file
  // contains.
  WriteSettingsFile(Documents() + u"\\text.bmp");  // a file, but no bitmap
  struct Case {
    WORD page;
    const char16_t* name;
  };
  const Case cases[] = {{4003, u"missing.bmp"}, {4003, u"text.bmp"}, {4008, u"missing.rpo"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(winsub::Utf16ToUtf8(c.name));
    // Also empties the box log, which is why exactly one box can be expected after each case.
    winsub::user::ResetScript();
    ui::QueueBoxAnswer(IDOK);
    Queue(c.name, IDOK);
    // Stays false if the dialog closes after OK, because the second step then never gets to set
    // it. Capturing it by reference works since OpenSubDialog returns before the variable goes out
    // of scope.
    bool stillOpen = false;
    ui::QueueStep([&stillOpen](HWND dialog) {
      stillOpen = GetDlgItem(dialog, kFileNameEdit) != nullptr;
      EXPECT_TRUE(ui::Click(ui::FindControl(dialog, IDCANCEL)));
    });
    EXPECT_EQ(OpenSubDialog(context_, nullptr, c.page, 0), 0);
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(Showed(10043));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(context_->workArea->dialogAcceptedFlag, 0u);
  }
}

// An export the user confirms is an accepted dialog, as any other page's OK: the file is
// written and the accept flag is up.
TEST_F(FileDialogTest, AnExportAcceptsItsDialog) {
  Queue(u"exported", IDOK);
  EXPECT_NE(OpenSubDialog(context_, nullptr, 4009, 0), 0);
  EXPECT_TRUE(test_machine::DriveFileExists(Documents() + u"\\exported.rst"));
  EXPECT_EQ(context_->workArea->dialogAcceptedFlag, 1u);
}

TEST_F(FileDialogTest, DeleteAsksAndDeletes) {
  WriteSettingsFile(Documents() + u"\\old.rst");
  // OK answers the question 10028, which comes up before the file is deleted. Unlike a refusal, a
  // confirmed Delete ends the dialog, so no cancel step follows.
  ui::QueueBoxAnswer(IDOK);
  Queue(u"old", kFileButtonDelete);
  EXPECT_NE(OpenSubDialog(context_, nullptr, 4002, 0), 0);
  EXPECT_TRUE(Showed(10028));
  EXPECT_FALSE(test_machine::DriveFileExists(Documents() + u"\\old.rst"));
}

TEST_F(FileDialogTest, OverlayNameWithAnotherExtensionIsAskedAndReplaced) {
  ui::QueueBoxAnswer(IDOK);
  Queue(u"x.bmp", IDOK);
  EXPECT_NE(OpenSubDialog(context_, nullptr, 4007, 0), 0);
  EXPECT_TRUE(Showed(10060));
  WCHAR overlay[kFileDialogChars] = {};
  GetItemTextById(context_, kSetting_wdmOvlPath, overlay, kFileDialogChars);
  // The foreign extension is replaced, not added to: x.bmp becomes x.rpo and not x.bmp.rpo. The
  // overlay item keeps the full path.
  EXPECT_EQ(std::u16string(overlay), Documents() + u"\\x.rpo");
}

TEST_F(FileDialogTest, SpoolFolderDefaultWritesAnEmptyValue) {
  SetItemValue(context_, kSetting_wdmSpoolDirectoryAll, 0);
  ui::QueueStep([](HWND dialog) {
    EXPECT_TRUE(ui::Click(ui::FindControl(dialog, 2897)));  // for every printer
  });
  ui::QueueStep([](HWND dialog) { EXPECT_TRUE(ui::Click(ui::FindControl(dialog, kSpoolDefaultButton))); });
  ui::QueueStep([](HWND dialog) { EXPECT_TRUE(ui::Click(ui::FindControl(dialog, IDOK))); });
  CreateDirectoryW(u"C:\\Windows\\temp", nullptr);
  // This page answers 0 even though OK was pressed, so the result says nothing about success; the
  // stored value does. It must be empty, which is different from "(none)" for a missing one.
  EXPECT_EQ(OpenSubDialog(context_, nullptr, 4015, 0), 0);
  EXPECT_EQ(StoredSpoolDirectory(), u"");
}

// Save, Load and Delete act on the file the name edit names: greyed while it holds the pattern,
// offered as soon as a name is typed, greyed again when the name is a pattern once more. OK, which
// saves here, rests with them, so that it never offers to save into the pattern.
TEST_F(FileDialogTest, SettingsFileButtonsAreOfferedOnceANameIsTyped) {
  // Gives the enabled states in the order OK, 5001, 5002, 5003. The comparison with FALSE turns
  // each BOOL into a plain bool for the vector.
  auto offered = [](HWND dialog) {
    std::vector<bool> states;
    for (int id : {IDOK, 5001, 5002, 5003})
      states.push_back(IsWindowEnabled(ui::FindControl(dialog, id)) != FALSE);
    return states;
  };
  // The whole sequence fits in one step because the buttons follow the edit's text at once: each
  // SetDlgItemTextW has taken effect by the time it returns.
  ui::QueueStep([&](HWND dialog) {
    EXPECT_EQ(offered(dialog), (std::vector<bool>{false, false, false, false}));
    ASSERT_NE(Mark(dialog), nullptr);
    // Clicking the mark opens a message box, and the click does not return until that is answered,
    // so the answer is queued first.
    ui::QueueBoxAnswer(IDOK);
    EXPECT_TRUE(ui::Click(Mark(dialog)));
    SetDlgItemTextW(dialog, kFileNameEdit, u"mine");
    EXPECT_EQ(offered(dialog), (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(Mark(dialog), nullptr);
    SetDlgItemTextW(dialog, kFileNameEdit, u"*.rst");
    EXPECT_EQ(offered(dialog), (std::vector<bool>{false, false, false, false}));
    EXPECT_NE(Mark(dialog), nullptr);
    EXPECT_TRUE(ui::Click(ui::FindControl(dialog, IDCANCEL)));
  });
  EXPECT_EQ(OpenSubDialog(context_, nullptr, 4002, 0), 0);
  EXPECT_TRUE(Showed(13965));  // the mark says why OK, the dialog's save, rests
}

// The edit under the spool folder's "Folders:" label names the folder the list has open, as the
// dialog opens and after another is chosen; OK with that name in it stores that folder.
TEST_F(FileDialogTest, SpoolFolderEditNamesTheOpenFolderWhichOkStores) {
  CreateDirectoryW(u"C:\\Windows\\temp", nullptr);
  auto edit = [](HWND dialog) { return ui::Read(ui::FindControl(dialog, kFileNameEdit)).text; };
  ui::QueueStep([&](HWND dialog) {
    EXPECT_EQ(edit(dialog), u"C:\\Windows\\temp");
    // The list shows the default folder: Default rests, its mark saying why.
    EXPECT_FALSE(IsWindowEnabled(ui::FindControl(dialog, kSpoolDefaultButton)));
    ASSERT_NE(Mark(dialog), nullptr);
    ui::QueueBoxAnswer(IDOK);
    EXPECT_TRUE(ui::Click(Mark(dialog)));
    EXPECT_TRUE(ui::Click(ui::FindControl(dialog, 2897)));  // for every printer
    // Index 1 is C:\Windows, the parent of the temp folder the dialog opened with, as the next
    // step reads from the edit.
    EXPECT_TRUE(ui::ChooseItem(ui::FindControl(dialog, kFileFolderList), 1));
  });
  // With another folder open than the default one, Default is offered again and its mark goes
  // away. The box with 13966 is the one the click on the mark opened in the first step.
  ui::QueueStep([&](HWND dialog) {
    EXPECT_EQ(edit(dialog), u"C:\\Windows");
    EXPECT_TRUE(IsWindowEnabled(ui::FindControl(dialog, kSpoolDefaultButton)));
    EXPECT_EQ(Mark(dialog), nullptr);
    EXPECT_TRUE(Showed(13966));
    EXPECT_TRUE(ui::Click(ui::FindControl(dialog, IDOK)));
  });
  EXPECT_EQ(OpenSubDialog(context_, nullptr, 4015, 0), 0);
  EXPECT_EQ(StoredSpoolDirectory(), u"C:\\Windows");
}

TEST_F(FileDialogTest, FailedDialogClearsTheAlertGuard) {
  // Raised by hand, so that the last check shows the launcher taking it down although no dialog
  // ever came up.
  GetAlertState(context_)->alertGuard.pending = 1;
  // Makes the common dialog fail instead of opening, so no step is queued. The setting belongs to
  // the machine and is put back to 0 before the last check; the check in between is not fatal, so
  // that line is always reached.
  winsub::machine::SetSetting("commdlg.error", std::to_string(CDERR_DIALOGFAILURE));
  EXPECT_EQ(OpenSubDialog(context_, nullptr, 4002, 0), 0);
  winsub::machine::SetSetting("commdlg.error", "0");
  EXPECT_EQ(GetAlertState(context_)->alertGuard.pending, 0u);
}

TEST_F(FileDialogTest, WidePathsOutsideTheCodePageOpen) {
  // Four Cyrillic letters, which a conversion to a Western code page would lose; the file is only
  // found if the path stays UTF-16 all the way.
  std::u16string wide = Documents() + u"\\\u0434\u0430\u043D\u043E.rst";
  WriteSettingsFile(wide);
  EXPECT_EQ(CanOpenFile(wide.c_str()), 1);
  EXPECT_EQ(CanOpenFile((Documents() + u"\\none.rst").c_str()), 0);
}
TEST_F(FileDialogTest, RememberedFolderIsCutAtTheLastBackslashKeepingARoot) {
  struct Case {
    const char16_t* chosen;
    const char16_t* folder;
  };
  // The file name is cut off together with its backslash, except after a drive: "C:" alone would
  // mean the current folder of that drive, so "C:\" keeps its backslash. Neither folder is made
  // here; only the text is handled.
  for (const Case c : {Case{u"C:\\data\\x.rst", u"C:\\data"}, Case{u"C:\\x.rst", u"C:\\"}}) {
    SCOPED_TRACE(winsub::Utf16ToUtf8(c.chosen));
    RememberFileFolder(context_, Page(4002), c.chosen);
    FileDialogBlock block = {};
    block.dialog.lpstrFile = block.file;
    block.dialog.lpstrFilter = block.filter;
    block.dialog.lpstrTitle = block.title;
    block.dialog.lpstrInitialDir = block.folder;
    PrepareFileDialog(context_, Page(4002), &block.dialog);
    EXPECT_EQ(std::u16string(block.folder), c.folder);
  }
  // The spool folder's page keeps no folder.
  EXPECT_EQ(FileFolderKeyName(Page(4015)), nullptr);
}

TEST_F(FileDialogTest, SeveralNamesCountAgainstTheSixteenPresets) {
  // Preset files, as the open dialog's names are.
  for (const char16_t* name : {u"a.rst", u"b.rst", u"c.rst"})
    WriteSettingsFile(Documents() + u"\\" + name, 4);
  struct Case {
    const char16_t* presets;
    bool refused;
  };
  // Three names are chosen. With 14 presets stored they would make 17, over the limit, and 10049
  // is shown; with 13 they make exactly 16, which still fits.
  for (const Case c : {Case{u"14", true}, Case{u"13", false}}) {
    SCOPED_TRACE(winsub::Utf16ToUtf8(c.presets));
    winsub::user::ResetScript();
    winsub::user::ResetFileDialogLog();
    SetUserList(u"Count", c.presets);
    if (c.refused) ui::QueueBoxAnswer(IDOK);
    Queue(u"a b c", IDOK);
    if (c.refused) QueueCancel();
    INT_PTR answer = OpenSubDialog(context_, nullptr, 4001, 0);
    EXPECT_EQ(Showed(10049), c.refused);
    EXPECT_EQ(answer != 0, !c.refused);
    auto log = winsub::user::FileDialogLog();
    ASSERT_EQ(log.size(), 1u);
    // The folder, then the names with their extensions, separated by spaces.
    EXPECT_EQ(log[0].path, c.refused ? u"" : Documents() + u" a.rst b.rst c.rst");
  }
}

TEST_F(FileDialogTest, SettingsFileAPresetNamesStaysAndNothingIsMarked) {
  std::u16string used = Documents() + u"\\used.rst", other = Documents() + u"\\other.rst";
  WriteSettingsFile(used);
  WriteSettingsFile(other);
  // The contents are kept to show later that neither the refused deletion nor the in-use checks
  // wrote anything into the files.
  std::string usedBefore = test_machine::ReadDriveFile(used),
              otherBefore = test_machine::ReadDriveFile(other);
  SetUserList(u"Count", u"2");
  SetUserList(u"PresetList0", other);
  std::u16string upper = used;
  // Only a to z are shifted, by 32, so the list names the same file in capitals. It is the second
  // entry as well: the search has to ignore case and go past the first preset.
  for (char16_t& c : upper) c = c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
  SetUserList(u"PresetList1", upper);
  ui::QueueBoxAnswer(IDOK);
  Queue(u"used", kFileButtonDelete);
  QueueCancel();
  EXPECT_EQ(OpenSubDialog(context_, nullptr, 4002, 0), 0);
  EXPECT_TRUE(Showed(375));
  EXPECT_EQ(test_machine::ReadDriveFile(used), usedBefore);
  EXPECT_EQ(test_machine::ReadDriveFile(other), otherBefore);
  // An in-use file answers 1 and one no preset names answers 0; free.rst does not even exist, so
  // the check works on the list.
  EXPECT_EQ(IsSettingsFileInUse(context_, other.c_str()), 1);
  EXPECT_EQ(IsSettingsFileInUse(context_, (Documents() + u"\\free.rst").c_str()), 0);
}

// Another spelling of a listed file (".", "..", another case) is the same file.
TEST_F(FileDialogTest, AnySpellingOfAListedFileIsInUse) {
  std::u16string used = Documents() + u"\\used.rst";
  WriteSettingsFile(used);
  SetUserList(u"Count", u"1");
  SetUserList(u"PresetList0", used);
  size_t slash = Documents().rfind(u'\\');
  ASSERT_NE(slash, std::u16string::npos);
  // The last part of the documents path, needed to step up with ".." and come back down into the
  // same folder.
  std::u16string folder = Documents().substr(slash + 1);
  // No folder "sub" is made here, so the third spelling matches only if ".." is resolved in the
  // text of the path; it also differs in case.
  for (const std::u16string& spelling :
       {Documents() + u"\\.\\used.rst", Documents() + u"\\..\\" + folder + u"\\used.rst",
        Documents() + u"\\sub\\..\\USED.RST"}) {
    EXPECT_EQ(IsSettingsFileInUse(context_, spelling.c_str()), 1)
        << std::string(spelling.begin(), spelling.end());
  }
}
}  // namespace
