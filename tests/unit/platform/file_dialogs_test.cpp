// The old-style common file dialogs: the caller's template with the standard items added, the
// hook heard before the dialog's own handling, the answer only when it fits, several names,
// the folder that must exist, the extended error; and the documents folder.
#include "user_fixture.h"
#include "winsub/commdlg.h"
#include "winsub/files.h"
#include "winsub/host/file_dialog_host.h"
#include "winsub/machine.h"
#include "winsub/shlobj.h"

namespace ui = winsub::host::ui;

namespace {
// Runs the open and save dialogs without a user. A test fills a request with Request(), queues the
// steps a user would take, and then makes the blocking call, which plays those steps on the open
// dialog before it returns. The outcome is read from the request, from file_, from the messages
// the hook recorded and from the dialog logs. Steps must therefore be queued before the call, and
// the last one has to close the dialog. The hook's record and the logs are global, so SetUp clears
// them for each test.
constexpr WORD kTemplate = 300;
constexpr int kOwnButton = 5001;

struct HookLog {
  std::vector<UINT> messages;
  LPARAM initParam = 0;
  int vetoes = 0;  // IDOK presses the hook still refuses
};
// The hook is a plain callback without an object of its own, so its record has to be global.
HookLog gHook;

// A nonzero answer tells the dialog that the message is dealt with, so it skips its own handling.
// With vetoes at 1 the first OK is swallowed and the second goes through. The control's id is in
// the low word of wParam.
UINT_PTR CALLBACK RecordingHook(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  gHook.messages.push_back(message);
  if (message == WM_INITDIALOG) gHook.initParam = lParam;
  if (message == WM_COMMAND && LOWORD(wParam) == IDOK && gHook.vetoes > 0) {
    --gHook.vetoes;
    return 1;
  }
  return 0;
}

class FileDialogsTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    gHook = HookLog{};
    winsub::user::ResetFileDialogLog();
    winsub::user::DialogTemplate dialog;
    dialog.style = WS_POPUP | WS_CAPTION;
    dialog.cx = 240;
    dialog.cy = 140;
    winsub::user::DialogControl button;
    button.style = WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON;
    button.x = 180;
    button.y = 100;
    button.cx = 50;
    button.cy = 14;
    button.id = kOwnButton;
    button.className = u"BUTTON";
    button.text = u"Own";
    dialog.controls.push_back(button);
    winsub::user::DialogControl files;
    // The list asks for sorting but not for owner drawing; a later test checks that the dialog
    // adds the drawing style and keeps the sorting.
    files.style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | LBS_SORT | LBS_HASSTRINGS;
    files.x = 8;
    files.y = 150;
    files.cx = 100;
    files.cy = 60;
    files.id = kFileList;
    files.className = u"LISTBOX";
    dialog.controls.push_back(files);
    winsub::host::ResourceModuleBuilder builder;
    winsub::host::AddDialog(builder, {kTemplate, u""}, dialog);
    // The dialog looks up its template in a module's resources, so the built template is loaded as
    // a DLL and its handle goes into hInstance.
    module_ = LoadModule(builder, u"FILEDLG.DLL");
    ASSERT_NE(module_, nullptr);
    // CreateDirectoryW makes one level at a time, so the parent has to come first.
    ASSERT_TRUE(CreateDirectoryW(u"C:\\data", nullptr));
    ASSERT_TRUE(CreateDirectoryW(u"C:\\data\\sub", nullptr));
  }
  void TearDown() override {
    FreeLibrary(module_);
    UserTest::TearDown();
  }
  // Gives a valid request that each test then changes. The structure points at the fixture's
  // file_, which is not reset here: a second request in the same test starts with whatever the
  // first one left in the buffer.
  OPENFILENAMEW Request(DWORD flags = 0) {
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hInstance = module_;
    ofn.lpTemplateName = MAKEINTRESOURCEW(kTemplate);
    ofn.lpfnHook = RecordingHook;
    ofn.Flags = OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | flags;
    ofn.lpstrFile = file_;
    ofn.nMaxFile = 260;
    ofn.lpstrInitialDir = u"C:\\data\\sub";
    // The filter is a list of pairs, a label and its pattern, ended by an empty string. The
    // literal's own terminator supplies that last null.
    ofn.lpstrFilter = u"Text files\0*.txt\0Every file\0*.*\0";
    // The filter index counts from 1, so 2 means "Every file", which is row 1 in the dialog's
    // list.
    ofn.nFilterIndex = 2;
    ofn.lpstrDefExt = u"txt";
    ofn.lpstrTitle = u"Pick";
    return ofn;
  }
  // Types the text into the name edit and presses OK.
  static void QueueName(const std::u16string& text) {
    // The text is captured by value because the step runs later, when the caller's string may be
    // gone.
    ui::QueueStep([text](HWND dialog) {
      SetDlgItemTextW(dialog, kFileNameEdit, text.c_str());
      EXPECT_TRUE(ui::Click(ui::FindControl(dialog, IDOK)));
    });
  }
  static void QueueCancel() {
    ui::QueueStep([](HWND dialog) { EXPECT_TRUE(ui::Click(ui::FindControl(dialog, IDCANCEL))); });
  }

  HMODULE module_ = nullptr;
  WCHAR file_[260] = u"*.txt";
};

TEST_F(FileDialogsTest, TheTemplateGainsTheStandardItemsFilledFromTheRequest) {
  OPENFILENAMEW ofn = Request();
  ui::QueueStep([](HWND dialog) {
    ui::WindowState edit = ui::Read(ui::FindControl(dialog, kFileNameEdit));
    EXPECT_EQ(edit.text, u"*.txt");
    ui::WindowState folders = ui::Read(ui::FindControl(dialog, kFileFolderList));
    // The initial folder is split into one row for each part of the path, and the deepest one is
    // selected.
    EXPECT_EQ(folders.items, (std::vector<std::u16string>{u"C:\\", u"data", u"sub"}));
    EXPECT_EQ(folders.selection, 2);
    ui::WindowState types = ui::Read(ui::FindControl(dialog, kFileTypeList));
    EXPECT_EQ(types.items, (std::vector<std::u16string>{u"Text files", u"Every file"}));
    EXPECT_EQ(types.selection, 1);
    EXPECT_NE(ui::FindControl(dialog, kOwnButton), nullptr);
    WCHAR title[32] = {};
    GetWindowTextW(dialog, title, 32);
    EXPECT_EQ(std::u16string(title), u"Pick");
    EXPECT_TRUE(ui::Click(ui::FindControl(dialog, IDCANCEL)));
  });
  EXPECT_FALSE(GetOpenFileNameW(&ofn));
  // Cancelling also makes the call answer false; the extended error 0 is what tells it from a
  // failure.
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  ASSERT_FALSE(gHook.messages.empty());
  EXPECT_EQ(gHook.messages[0], static_cast<UINT>(WM_INITDIALOG));
  // The hook receives the address of the caller's own structure, not of a copy.
  EXPECT_EQ(gHook.initParam, reinterpret_cast<LPARAM>(&ofn));
}

TEST_F(FileDialogsTest, OkFinishesOnlyWhenTheHookAnswersZero) {
  OPENFILENAMEW ofn = Request();
  gHook.vetoes = 1;
  // Two presses are queued: the hook refuses the first, which must leave the dialog open for the
  // second.
  QueueName(u"a");
  QueueName(u"a");
  EXPECT_TRUE(GetSaveFileNameW(&ofn));
  EXPECT_EQ(std::u16string(file_), u"C:\\data\\sub\\a.txt");
  // The folder with its trailing backslash takes 12 characters, so the name starts at index 12,
  // the dot is at 13 and the extension starts at 14.
  EXPECT_EQ(ofn.nFileOffset, 12);
  EXPECT_EQ(ofn.nFileExtension, 14);
  auto log = winsub::user::FileDialogLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].templateId, kTemplate);
  EXPECT_EQ(log[0].button, IDOK);
}

TEST_F(FileDialogsTest, AnAnswerThatDoesNotFitFailsWithTheSizeNeeded) {
  const std::u16string answer = u"C:\\data\\sub\\a.txt";
  // The answer has 17 characters and needs 18 with its null, so the loop tries 17, 18 and 19.
  const DWORD needed = static_cast<DWORD>(answer.size() + 1);
  for (DWORD room : {needed - 1, needed, needed + 1}) {
    SCOPED_TRACE(room);
    OPENFILENAMEW ofn = Request();
    ofn.nMaxFile = room;
    // The buffer still holds the previous round's result, which would otherwise become the initial
    // name of this one.
    lstrcpynW(file_, u"", 260);
    QueueName(u"a");
    SetLastError(0xDEADBEEF);
    BOOL chosen = GetOpenFileNameW(&ofn);
    EXPECT_EQ(chosen != FALSE, room >= needed);
    if (room < needed) {
      EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
      // When the answer does not fit, the first character of the buffer carries the size needed
      // instead of text, here 18.
      EXPECT_EQ(static_cast<DWORD>(file_[0]), needed);
    } else {
      EXPECT_EQ(CommDlgExtendedError(), 0u);
      EXPECT_EQ(std::u16string(file_), answer);
    }
  }
}

TEST_F(FileDialogsTest, SeveralNamesComeAfterTheFolderSeparatedBySpaces) {
  OPENFILENAMEW ofn = Request(OFN_ALLOWMULTISELECT | OFN_NOLONGNAMES);
  QueueName(u"a.txt b.txt");
  EXPECT_TRUE(GetOpenFileNameW(&ofn));
  EXPECT_EQ(std::u16string(file_), u"C:\\data\\sub a.txt b.txt");
  // The folder stands without a trailing backslash: 11 characters and a space, so the first name
  // starts at 12.
  EXPECT_EQ(ofn.nFileOffset, 12);
}

TEST_F(FileDialogsTest, ChoosingAFolderItemNamesItsFolder) {
  OPENFILENAMEW ofn = Request();
  ui::QueueStep(
      [](HWND dialog) { EXPECT_TRUE(ui::ChooseItem(ui::FindControl(dialog, kFileFolderList), 1)); });
  QueueName(u"b");
  EXPECT_TRUE(GetOpenFileNameW(&ofn));
  EXPECT_EQ(std::u16string(file_), u"C:\\data\\b.txt");
}

// The template's file list shows the folder's files of the chosen type, or of a pattern typed
// as the name, and never its folders; choosing a file names it, and OK answers it.
TEST_F(FileDialogsTest, TheFileListShowsTheFolderFilesOfTheTypeAndChoosingOneNamesIt) {
  for (const char16_t* name :
       {u"C:\\data\\sub\\b.txt", u"C:\\data\\sub\\a.txt", u"C:\\data\\sub\\c.ini", u"C:\\data\\a.txt"}) {
    HANDLE file = CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
  }
  // The folder's name matches *.txt on purpose: it has to be kept out because it is a folder, not
  // because of its name.
  ASSERT_TRUE(CreateDirectoryW(u"C:\\data\\sub\\folder.txt", nullptr));
  OPENFILENAMEW ofn = Request();
  ofn.nFilterIndex = 1;
  auto files = [](HWND dialog) { return ui::Read(ui::FindControl(dialog, kFileList)).items; };
  // Capturing by reference works here because the step runs inside GetOpenFileNameW, while the
  // test's locals are still alive.
  ui::QueueStep([&](HWND dialog) {
    EXPECT_EQ(files(dialog), (std::vector<std::u16string>{u"a.txt", u"b.txt"}));
    EXPECT_TRUE(ui::ChooseItem(ui::FindControl(dialog, kFileTypeList), 1));
    EXPECT_EQ(files(dialog), (std::vector<std::u16string>{u"a.txt", u"b.txt", u"c.ini"}));
    SetDlgItemTextW(dialog, kFileNameEdit, u"*.ini");
    // OK on a pattern filters the list and keeps the dialog open; it is not taken as an answer.
    EXPECT_TRUE(ui::Click(ui::FindControl(dialog, IDOK)));
    EXPECT_EQ(files(dialog), (std::vector<std::u16string>{u"c.ini"}));
    // Choosing a type replaces the typed pattern, so the list is a.txt and b.txt again and row 1
    // is b.txt.
    EXPECT_TRUE(ui::ChooseItem(ui::FindControl(dialog, kFileTypeList), 0));
    EXPECT_TRUE(ui::ChooseItem(ui::FindControl(dialog, kFileList), 1));
    EXPECT_EQ(ui::Read(ui::FindControl(dialog, kFileNameEdit)).text, u"b.txt");
    EXPECT_TRUE(ui::Click(ui::FindControl(dialog, IDOK)));
  });
  EXPECT_TRUE(GetOpenFileNameW(&ofn));
  EXPECT_EQ(std::u16string(file_), u"C:\\data\\sub\\b.txt");
  // The folder above lists its own files once it is chosen.
  ofn = Request();
  ui::QueueStep([&](HWND dialog) {
    HWND folders = ui::FindControl(dialog, kFileFolderList);
    EXPECT_TRUE(ui::ChooseItem(folders, 1));
    // The new request is back on *.*, which would match "sub" too, so its absence shows that
    // folders are left out.
    EXPECT_EQ(files(dialog), (std::vector<std::u16string>{u"a.txt"}));
    EXPECT_TRUE(ui::Click(ui::FindControl(dialog, IDCANCEL)));
  });
  EXPECT_FALSE(GetOpenFileNameW(&ofn));
}

// The folder list reads as a path: each step a row one level deeper than the one above, the
// folders inside the one shown a level deeper still, each row's depth in its item data for the
// dialog's own drawing. Choosing a folder opens it; a folder without files of the type shows a
// grey row saying so, which is no file to choose.
TEST_F(FileDialogsTest, TheFolderListIsAPathWithTheFoldersInsideOneLevelDeeper) {
  // Made in the opposite order to the one expected, so the listing cannot simply be following
  // creation.
  ASSERT_TRUE(CreateDirectoryW(u"C:\\data\\sub\\b", nullptr));
  ASSERT_TRUE(CreateDirectoryW(u"C:\\data\\sub\\A", nullptr));
  auto depths = [](HWND list) {
    std::vector<LRESULT> found;
    for (LRESULT i = 0; i < SendMessageW(list, LB_GETCOUNT, 0, 0); ++i)
      found.push_back(SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
    return found;
  };
  OPENFILENAMEW ofn = Request();
  ofn.nFilterIndex = 1;
  ui::QueueStep([&](HWND dialog) {
    HWND folders = ui::FindControl(dialog, kFileFolderList);
    EXPECT_EQ(ui::Read(folders).items, (std::vector<std::u16string>{u"C:\\", u"data", u"sub", u"A", u"b"}));
    EXPECT_EQ(depths(folders), (std::vector<LRESULT>{0, 1, 2, 3, 3}));
    EXPECT_EQ(ui::Read(folders).selection, 2);
    // Both lists are drawn by the dialog, and the template's sorted file list stays sorted.
    const DWORD drawn = LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
    // The mask covers LBS_SORT as well, so the comparison fails if the folder list is sorted.
    // Sorting by name would break the path order of the rows.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(folders, GWL_STYLE)) & (drawn | LBS_SORT), drawn);
    HWND files = ui::FindControl(dialog, kFileList);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(files, GWL_STYLE)) & (drawn | LBS_SORT), drawn | LBS_SORT);
    EXPECT_TRUE(ui::ChooseItem(folders, 4));
    // Opening b drops its neighbour A: the list holds the path to the open folder and what lies
    // inside it, and b has no folders.
    EXPECT_EQ(ui::Read(folders).items, (std::vector<std::u16string>{u"C:\\", u"data", u"sub", u"b"}));
    EXPECT_EQ(ui::Read(folders).selection, 3);
    EXPECT_EQ(ui::Read(files).items, (std::vector<std::u16string>{u"No files of this type."}));
    EXPECT_TRUE(ui::ChooseItem(files, 0));
    // Choosing the grey row is undone, and the name edit keeps its pattern instead of taking over
    // the message.
    EXPECT_EQ(ui::Read(files).selection, -1);
    EXPECT_EQ(ui::Read(ui::FindControl(dialog, kFileNameEdit)).text, u"*.txt");
  });
  QueueName(u"x");
  EXPECT_TRUE(GetOpenFileNameW(&ofn));
  EXPECT_EQ(std::u16string(file_), u"C:\\data\\sub\\b\\x.txt");
}

TEST_F(FileDialogsTest, AMissingFolderIsRefusedWhenThePathMustExist) {
  OPENFILENAMEW ofn = Request(OFN_PATHMUSTEXIST);
  // The refusal shows a message box, so its answer is queued beforehand.
  ui::QueueBoxAnswer(IDOK);
  QueueName(u"C:\\nowhere\\x");
  // The dialog stays open after the refusal, and this step is what ends the call.
  QueueCancel();
  EXPECT_FALSE(GetOpenFileNameW(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  ASSERT_EQ(winsub::user::BoxLog().size(), 1u);
  // Without the flag the same name is answered.
  ofn = Request();
  QueueName(u"C:\\nowhere\\x");
  EXPECT_TRUE(GetOpenFileNameW(&ofn));
  EXPECT_EQ(std::u16string(file_), u"C:\\nowhere\\x.txt");
}

TEST_F(FileDialogsTest, BadRequestsAndTheTestSwitchFailWithTheirCodes) {
  struct Case {
    const char* name;
    DWORD code;
    // Each case damages one field of an otherwise valid request, so the code can be traced to that
    // field.
    void (*spoil)(OPENFILENAMEW* ofn);
  };
  const Case cases[] = {
      {"structure size", CDERR_STRUCTSIZE, [](OPENFILENAMEW* ofn) { ofn->lStructSize = 76; }},
      {"no template", CDERR_NOTEMPLATE, [](OPENFILENAMEW* ofn) { ofn->Flags &= ~OFN_ENABLETEMPLATE; }},
      {"template missing", CDERR_FINDRESFAILURE,
       [](OPENFILENAMEW* ofn) { ofn->lpTemplateName = MAKEINTRESOURCEW(kTemplate + 1); }},
      {"no buffer", CDERR_INITIALIZATION, [](OPENFILENAMEW* ofn) { ofn->nMaxFile = 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OPENFILENAMEW ofn = Request();
    c.spoil(&ofn);
    EXPECT_FALSE(GetOpenFileNameW(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), c.code);
  }
  // While this setting holds a code, even a valid request fails with it.
  ASSERT_TRUE(winsub::machine::SetSetting("commdlg.error", std::to_string(CDERR_DIALOGFAILURE)));
  OPENFILENAMEW ofn = Request();
  EXPECT_FALSE(GetOpenFileNameW(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_DIALOGFAILURE));
  // The hook's record has not been cleared since SetUp, so this covers all the failed calls above:
  // none of them got as far as sending the hook a message.
  EXPECT_TRUE(gHook.messages.empty());
  // Put back to 0 so that later dialogs open again.
  ASSERT_TRUE(winsub::machine::SetSetting("commdlg.error", "0"));
}

TEST_F(FileDialogsTest, TheDocumentsFolderIsUnderTheUsersProfile) {
  WCHAR path[MAX_PATH] = {};
  EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
  EXPECT_EQ(std::u16string(path), u"C:\\Users\\User\\Documents");
  EXPECT_NE(GetFileAttributesW(path) & FILE_ATTRIBUTE_DIRECTORY, 0u);
  // The create flag is combined with the folder's number, and the folder must still be recognised
  // with it set.
  EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, nullptr, 0, path), S_OK);
  EXPECT_EQ(SHGetFolderPathW(nullptr, 0x001A, nullptr, 0, path), E_INVALIDARG);
  EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, 0, nullptr), E_INVALIDARG);
}
}  // namespace
