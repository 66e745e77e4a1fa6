// The print-type row's interface half made through the sheet's dialog procedure: the paste
// filters on the clipboard's ANSI text, the confirmations asked again on OK and Apply, the
// job-merge file name, the authentication credentials handed to the job-credential fake, the
// printer-data values of the small dialogs, the focus after an undone change and the commands.
#include "ui64/features/print_type_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "font_pages_fixture.h"
#include "settings/services/setting_services.h"
#include "ui64/module_calls/print_type_clipboard.h"
#include "ui64/session/page_lookups.h"
#include "winsub/host.h"
#include "winsub/ui_script.h"

namespace print_type_page_test {

namespace ui = winsub::host::ui;

enum : WORD {
  kUserId = 2416,
  kMergeName = 2418,
  kJobPassword = 2420,
  kStoredPassword = 2422,
  kSavePassword = 2423,
  kPrintSavePassword = 2424,
  kDocument = 2432,
  kOwner = 2437,
  kConfirmJob = 3106,
  kAuthUser = 2889,
  kAuthPassword = 2892,
  kAtPassword = 2880,
  kNetworkKey = 2988,
  kKeyInput = 2884,
  kDiskLimitEdit = 2962,
};

const std::u16string kJobMismatch = u"Job passwords differ";
const std::u16string kAuthMismatch = u"Authentication passwords differ";
const std::u16string kKeyMismatch = u"Keys differ";
const std::u16string kMergeExists = u"That file exists";
const std::u16string kMergeIllegal = u"Not a file name";

class PrintTypePageTest : public FontPagesTest {
 public:
  static inline PrintTypePageTest* current_ = nullptr;
  PrinterContext* Context() { return context_; }

 protected:
  void SetUp() override {
    FontPagesTest::SetUp();
    current_ = this;
    ASSERT_TRUE(
        winsub::host::InstallFile(FAKE_JOB_CREDENTIALS_PATH, test_machine::kDriverDir + u"QEVJC64.DLL"));
    BuildModule({kPage_RPD_IDD_DIALOG_PRINTTYPE, kPage_RPD_IDD_DIALOG_PASSWORD_INPUT,
                 kPage_RPD_IDD_DIALOG_AUTHENTICATION, kPage_RPD_IDD_DIALOG_ATPASSWORD_INPUT,
                 kPage_RPD_IDD_ADVANCED, kPage_RPD_IDD_DIALOG_NETWORK_KEY_INPUT,
                 kPage_RPD_IDD_DIALOG_DISKLIMIT, kPage_RPD_IDD_DIALOG_HIDDEN_FUNC},
                {},
                {{kMessage_JobPasswordMismatch, kJobMismatch},
                 {kMessage_AuthPasswordMismatch, kAuthMismatch},
                 {kMessage_NetworkKeyMismatch, kKeyMismatch},
                 {kMessage_JobMergeFileExists, kMergeExists},
                 {kMessage_JobMergeNameIllegal, kMergeIllegal}});
  }
  void TearDown() override {
    ui::PutClipboardText(u"");
    current_ = nullptr;
    FontPagesTest::TearDown();
  }

  // A dialog-level command of the page (OK, Cancel), as the sheet's dialog procedure offers it.
  int DialogCommand(WORD pageId, WORD id) {
    return PrintTypePageHook(context_, Page(pageId), nullptr, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
  }
  int Notify(WORD pageId, UINT code) {
    NMHDR header{Page(pageId)->window, 0, code};
    return PrintTypePageHook(context_, Page(pageId), nullptr, WM_NOTIFY, 0,
                             reinterpret_cast<uint64_t>(&header));
  }
  std::u16string EditText(HWND page, WORD id) { return ui::Read(GetDlgItem(page, id)).text; }
  std::u16string ControlText(WORD id) {
    WCHAR text[260] = {};
    GetControlText(context_, id, text);
    return text;
  }
  // The next modal dialog gets text typed into the edit, then the button.
  static void AnswerDialog(WORD edit, const std::u16string& text, int button) {
    static WORD sEdit;
    static std::u16string sText;
    static int sButton;
    sEdit = edit;
    sText = text;
    sButton = button;
    ui::QueueStep([](HWND dialog) {
      SetWindowTextW(GetDlgItem(dialog, sEdit), sText.c_str());
      EXPECT_TRUE(ui::Click(GetDlgItem(dialog, sButton)));
    });
  }
  std::vector<std::u16string> BoxTexts() {
    std::vector<std::u16string> texts;
    for (const winsub::user::BoxRecord& box : winsub::user::BoxLog()) texts.push_back(box.text);
    return texts;
  }
  DWORD PrinterDword(const char16_t* name, DWORD* found) {
    DWORD type = 0, value = 0, needed = 0;
    std::u16string valueName = name;
    *found = GetPrinterDataW(printer_, valueName.data(), &type, reinterpret_cast<BYTE*>(&value), sizeof value,
                             &needed) == ERROR_SUCCESS;
    return value;
  }
  static std::vector<std::string> CredentialCalls() {
    std::vector<std::string> calls;
    std::string log = winsub::machine::GetSetting("fake.jc.log", "");
    size_t start = 0;
    for (size_t end; (end = log.find('\n', start)) != std::string::npos; start = end + 1) {
      std::string line = log.substr(start, end - start);
      if (line.rfind("interface", 0) != 0 && line.rfind("dispose", 0) != 0) calls.push_back(line);
    }
    return calls;
  }
};

// ---- Paste filters ------------------------------------------------------------------------------

// The tests behind every paste: the user ID's first 8 bytes must be ASCII letters and digits,
// a name's first bytes must stay in the name class, and the name fields take no double quote
// in their first bytes; a double-byte lead byte is refused where the Part says so. Only the
// head counts, so a long text is judged by its first bytes, and no text refuses nothing.
TEST_F(PrintTypePageTest, PasteFiltersJudgeTheHeadOfTheAnsiText) {
  ASSERT_TRUE(winsub::machine::SetSetting("codepage", "932"));
  const std::string longDigits(300, '7');
  struct Case {
    const char* what;
    const char* text;
    bool alphanumericRefused;  // first 8 bytes
    bool nameRefused;          // first 128 bytes
    bool quoteFound;           // first 16 bytes
  };
  const Case cases[] = {
      {"letters and digits", "ab12CD34", false, false, false},
      {"a hyphen", "ab-12", true, false, false},
      {"a hyphen after 8 bytes", "abcdefgh-", false, false, false},
      {"a lead byte", "a\x82\xa0", true, true, false},
      {"a colon", "a:b", true, true, false},
      {"a quote", "ab\"c", true, true, true},
      {"a quote after 16 bytes", "abcdefghijklmnop\"", false, true, false},
      {"300 characters", longDigits.c_str(), false, false, false},
      {"nothing", "", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(AnsiRefusedUnlessAlphanumeric(c.text, 8), c.alphanumericRefused);
    EXPECT_EQ(AnsiRefusedOutsideNames(c.text, 128), c.nameRefused);
    EXPECT_EQ(AnsiHoldsQuote(c.text, 16), c.quoteFound);
  }
  EXPECT_FALSE(AnsiRefusedUnlessAlphanumeric(nullptr, 8));
}

// On the dialog's own edits: letters and digits paste into the user ID, a text with a hyphen
// does nothing; a password field refuses every paste; the owner refuses a quote.
TEST_F(PrintTypePageTest, PastesIntoTheDialogsEditsFollowTheFilters) {
  HWND page = MakePage(kPage_RPD_IDD_DIALOG_PRINTTYPE);
  ASSERT_NE(page, nullptr);
  struct Case {
    WORD edit;
    std::u16string clip;
    std::u16string after;
  };
  const Case cases[] = {
      {kUserId, u"ab12", u"ab12"},  {kUserId, u"ab-1", u""},        {kJobPassword, u"abc", u""},
      {kSavePassword, u"abc", u""}, {kOwner, u"Ann\"s", u""},       {kOwner, u"Ann", u"Ann"},
      {kDocument, u"Doc", u"Doc"},  {kMergeName, u"re\"port", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(winsub::Utf16ToUtf8(c.clip));
    HWND edit = GetDlgItem(page, c.edit);
    SetWindowTextW(edit, u"");
    ASSERT_TRUE(ui::PutClipboardText(c.clip));
    ASSERT_TRUE(ui::Paste(edit));
    EXPECT_EQ(ui::Read(edit).text, c.after);
  }
}

// Typing: a double quote never reaches a name field; the authentication edits keep to their
// classes; the key fields take printable ASCII and backspace only.
TEST_F(PrintTypePageTest, TypedCharactersKeepToEachFieldsClass) {
  struct Case {
    WORD pageId;
    WORD edit;
    WCHAR character;
    int refused;
  };
  const Case cases[] = {
      {kPage_RPD_IDD_DIALOG_PRINTTYPE, kOwner, u'"', 1},
      {kPage_RPD_IDD_DIALOG_PRINTTYPE, kOwner, u'a', 0},
      {kPage_RPD_IDD_DIALOG_PRINTTYPE, kUserId, u'"', 0},  // left to the edit's own filter
      {kPage_RPD_IDD_DIALOG_AUTHENTICATION, kAuthUser, u':', 1},
      {kPage_RPD_IDD_DIALOG_AUTHENTICATION, kAuthPassword, u':', 0},
      {kPage_RPD_IDD_DIALOG_AUTHENTICATION, kAuthPassword, u'\u00e9', 1},
      {kPage_RPD_IDD_DIALOG_ATPASSWORD_INPUT, kAtPassword, u'\t', 1},
      {kPage_RPD_IDD_DIALOG_NETWORK_KEY_INPUT, kKeyInput, 8, 0},
      {kPage_RPD_IDD_DIALOG_NETWORK_KEY_INPUT, kKeyInput, 127, 1},
      {kPage_RPD_IDD_ADVANCED, kNetworkKey, u'~', 0},
      {kPage_RPD_IDD_ADVANCED, kNetworkKey, 31, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pageId << " " << c.edit << " " << static_cast<int>(c.character));
    EXPECT_EQ(PrintTypePageHook(context_, Page(c.pageId), Control(c.pageId, c.edit), WM_CHAR, c.character, 0),
              c.refused);
  }
}

// ---- The print-type OK --------------------------------------------------------------------------

// OK asks the password again only after it was edited and when it is not empty; a mismatch
// shows 10034, empties the field and keeps the dialog, a cancelled confirmation empties it too;
// a match closes the dialog and clears the edited bit.
TEST_F(PrintTypePageTest, OkConfirmsAnEditedPassword) {
  struct Case {
    const char* what;
    INT_PTR method;
    WORD field;
    const char16_t* typed;  // null: the field is not touched
    const char16_t* again;  // null: no confirmation expected
    int button;
    int result;
    bool boxShown;
    const char16_t* fieldAfter;
  };
  const Case cases[] = {
      {"untouched", 1, kJobPassword, nullptr, nullptr, 0, 0, false, u""},
      {"emptied", 1, kJobPassword, u"", nullptr, 0, 0, false, u""},
      {"matching", 1, kJobPassword, u"1234", u"1234", IDOK, 0, false, u"1234"},
      {"differing", 3, kStoredPassword, u"1234", u"1243", IDOK, 1, true, u""},
      {"cancelled", 9, kSavePassword, u"1234", u"1234", IDCANCEL, 1, false, u""},
      {"print and save uses the last field", 10, kPrintSavePassword, u"77", u"78", IDOK, 1, true, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    winsub::user::ResetScript();
    ClearChangeBits(context_, kChangePrintTypePassword);
    SetItemValue(context_, kSetting_rdmPrnMethod, c.method);
    HWND page = MakePage(kPage_RPD_IDD_DIALOG_PRINTTYPE);
    ASSERT_NE(page, nullptr);
    // A new dialog, as before its first refresh: an earlier case's refresh (the confirmation's
    // loop runs it) hid the fields of that case's print type.
    Control(kPage_RPD_IDD_DIALOG_PRINTTYPE, c.field)->state = 0;
    if (c.typed) {
      ui::Type(GetDlgItem(page, c.field), u"x");
      SetWindowTextW(GetDlgItem(page, c.field), c.typed);
    }
    if (c.again) AnswerDialog(kConfirmJob, c.again, c.button);
    if (c.boxShown) ui::QueueBoxAnswer(IDOK);
    EXPECT_EQ(DialogCommand(kPage_RPD_IDD_DIALOG_PRINTTYPE, IDOK), c.result);
    EXPECT_EQ(winsub::user::PendingScriptSteps(), 0u);
    EXPECT_EQ(BoxTexts(),
              c.boxShown ? std::vector<std::u16string>{kJobMismatch} : std::vector<std::u16string>{});
    EXPECT_EQ(ControlText(c.field), c.fieldAfter);
    if (c.result == 0) EXPECT_EQ(GetChangeState(context_) & kChangePrintTypePassword, 0u);
    DestroyWindow(page);
    pages_.clear();
  }
}

// Cancel forgets an edited password, so the next OK asks nothing.
TEST_F(PrintTypePageTest, CancelClearsTheEditedPasswordBit) {
  SetItemValue(context_, kSetting_rdmPrnMethod, 1);
  HWND page = MakePage(kPage_RPD_IDD_DIALOG_PRINTTYPE);
  ASSERT_NE(page, nullptr);
  ui::Type(GetDlgItem(page, kJobPassword), u"99");
  ASSERT_NE(GetChangeState(context_) & kChangePrintTypePassword, 0u);
  EXPECT_EQ(DialogCommand(kPage_RPD_IDD_DIALOG_PRINTTYPE, IDCANCEL), 0);
  EXPECT_EQ(GetChangeState(context_) & kChangePrintTypePassword, 0u);
  EXPECT_EQ(DialogCommand(kPage_RPD_IDD_DIALOG_PRINTTYPE, IDOK), 0);
}

// The job-merge name: the default folder is the Windows directory's Temp\Rmp, an existing file
// refuses with 10050, a name with a path character refuses with 10051 before any file is
// looked at, "<OSDRIVE>" takes the Windows drive, and a folder setting of 300 characters is
// read as its first 260.
TEST_F(PrintTypePageTest, JobMergeNamesResolveAndRefuse) {
  const std::u16string ini = UserIniPath(context_);
  const WCHAR* section = GetUserIniSection(context_);
  ASSERT_NE(section, nullptr);
  WCHAR windows[260] = {};
  ASSERT_GT(GetWindowsDirectoryW(windows, 260), 0u);
  WCHAR folder[1024];
  ResolveJobMergeFolder(context_, folder, 1024);
  EXPECT_EQ(std::u16string(folder), std::u16string(windows) + u"\\Temp\\Rmp");
  EXPECT_EQ(CheckJobMergeFileName(context_, u"report"), 0u);
  ASSERT_TRUE(test_machine::MakeDriveDirectory(std::u16string(windows) + u"\\Temp\\Rmp"));
  ASSERT_TRUE(test_machine::WriteDriveFile(std::u16string(windows) + u"\\Temp\\Rmp\\report.rmp", "x"));
  EXPECT_EQ(CheckJobMergeFileName(context_, u"report"), kMessage_JobMergeFileExists);
  EXPECT_EQ(CheckJobMergeFileName(context_, u"other"), 0u);
  EXPECT_EQ(CheckJobMergeFileName(context_, u""), 0u);
  for (const char16_t* name : {u"re/port", u"a:b", u"x|y", u"q?"})
    EXPECT_EQ(CheckJobMergeFileName(context_, name), kMessage_JobMergeNameIllegal)
        << winsub::Utf16ToUtf8(name);

  ASSERT_TRUE(WritePrivateProfileStringW(section, u"DrvDefJobMergePath", u"<OSDRIVE>\\x", ini.c_str()));
  ResolveJobMergeFolder(context_, folder, 1024);
  EXPECT_EQ(std::u16string(folder), std::u16string(windows, 2) + u"\\x");
  const std::u16string longFolder = u"D:\\" + std::u16string(297, u'f');
  ASSERT_TRUE(WritePrivateProfileStringW(section, u"DrvDefJobMergePath", longFolder.c_str(), ini.c_str()));
  ResolveJobMergeFolder(context_, folder, 1024);
  EXPECT_EQ(std::u16string(folder), longFolder.substr(0, 260));
  ASSERT_TRUE(WritePrivateProfileStringW(section, u"DrvDefJobMergePath", u"C:\\jobs", ini.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringW(section, u"DrvDefJobMergeFileExt", u"txt", ini.c_str()));
  ASSERT_TRUE(test_machine::MakeDriveDirectory(u"C:\\jobs"));
  ASSERT_TRUE(test_machine::WriteDriveFile(u"C:\\jobs\\report.txt", "x"));
  EXPECT_EQ(CheckJobMergeFileName(context_, u"report"), kMessage_JobMergeFileExists);

  // An installation writes both keys empty: they count as not set, not as the drive's root.
  ASSERT_TRUE(WritePrivateProfileStringW(section, u"DrvDefJobMergePath", u"", ini.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringW(section, u"DrvDefJobMergeFileExt", u"", ini.c_str()));
  ResolveJobMergeFolder(context_, folder, 1024);
  EXPECT_EQ(std::u16string(folder), std::u16string(windows) + u"\\Temp\\Rmp");
  EXPECT_EQ(CheckJobMergeFileName(context_, u"report"), kMessage_JobMergeFileExists);
}

// On the dialog, a refused job-merge name shows its message and keeps the dialog; with a name
// given, the job's character set becomes the ANSI code page's.
TEST_F(PrintTypePageTest, OkChecksTheJobMergeNameAndSetsTheCharacterSet) {
  SetItemValue(context_, kSetting_rdmPrnMethod, 5);
  SetItemValue(context_, kSetting_rdmCharSet, 77);
  HWND page = MakePage(kPage_RPD_IDD_DIALOG_PRINTTYPE);
  ASSERT_NE(page, nullptr);
  SetWindowTextW(GetDlgItem(page, kMergeName), u"a/b");
  ui::QueueBoxAnswer(IDOK);
  EXPECT_EQ(DialogCommand(kPage_RPD_IDD_DIALOG_PRINTTYPE, IDOK), 1);
  EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{kMergeIllegal});
  EXPECT_EQ(GetFocus(), GetDlgItem(page, kMergeName));
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmCharSet), 77);
  SetWindowTextW(GetDlgItem(page, kMergeName), u"fine");
  EXPECT_EQ(DialogCommand(kPage_RPD_IDD_DIALOG_PRINTTYPE, IDOK), 0);
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmCharSet), GetAcpCharset());
}

// ---- Authentication and the network key --------------------------------------------------------

// OK with an empty user name deletes the stored user name (type 9) and empties the setting; a
// password typed again wrongly shows 12013, empties it and keeps the dialog.
TEST_F(PrintTypePageTest, AuthenticationOkHandsTheCredentialsOn) {
  SetItemValue(context_, kSetting_rdmPrnFuncAuthenticationMode, 1);
  SetText(kSetting_wdmAuthenticationUserName, u"");
  SetText(kSetting_wdmAuthenticationPassword, u"");
  ASSERT_NE(MakePage(kPage_RPD_IDD_DIALOG_AUTHENTICATION), nullptr);
  ASSERT_TRUE(winsub::host::SetSetting("fake.jc.log", ""));
  EXPECT_EQ(DialogCommand(kPage_RPD_IDD_DIALOG_AUTHENTICATION, IDOK), 0);
  std::vector<std::string> calls = CredentialCalls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "delete 9"), calls.end());
  EXPECT_EQ(Text(kSetting_wdmAuthenticationUserName), u"");
  EXPECT_TRUE(BoxTexts().empty());

  SetText(kSetting_wdmAuthenticationUserName, u"ann");
  SetText(kSetting_wdmAuthenticationPassword, u"secret");
  AnswerDialog(kAtPassword, u"secreT", IDOK);
  ui::QueueBoxAnswer(IDOK);
  EXPECT_EQ(DialogCommand(kPage_RPD_IDD_DIALOG_AUTHENTICATION, IDOK), 1);
  EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{kAuthMismatch});
  EXPECT_EQ(Text(kSetting_wdmAuthenticationPassword), u"");
  EXPECT_EQ(Text(kSetting_wdmAuthenticationUserName), u"ann");

  SetText(kSetting_wdmAuthenticationPassword, u"secret");
  AnswerDialog(kAtPassword, u"secret", IDOK);
  ASSERT_TRUE(winsub::host::SetSetting("fake.jc.log", ""));
  EXPECT_EQ(DialogCommand(kPage_RPD_IDD_DIALOG_AUTHENTICATION, IDOK), 0);
  EXPECT_EQ(Text(kSetting_wdmAuthenticationPassword), u"secret");
  calls = CredentialCalls();
  EXPECT_EQ(std::find(calls.begin(), calls.end(), "delete 9"), calls.end());
}

// A network key entered and then typed again wrongly keeps the sheet on the advanced page with
// the key emptied; typed again rightly, Apply goes on and forgets the entry; Reset forgets it.
TEST_F(PrintTypePageTest, ANetworkKeyConfirmedWronglyKeepsTheAdvancedPage) {
  SetItemValue(context_, kSetting_rdmPrnFuncAuthenticationMode, 1);
  SetItemValue(context_, kSetting_rdmPrnFuncAuthenticationSecureMode, 1);
  HWND page = MakePage(kPage_RPD_IDD_ADVANCED);
  ASSERT_NE(page, nullptr);
  HWND key = GetDlgItem(page, kNetworkKey);
  ASSERT_TRUE(ui::Focus(key));
  EXPECT_NE(GetChangeState(context_) & kChangeNetworkKey, 0u);
  SetWindowTextW(key, u"k3y");
  EXPECT_EQ(Text(kSetting_wdmAuthenticationNetworkKey), u"k3y");

  AnswerDialog(kKeyInput, u"k3x", IDOK);
  ui::QueueBoxAnswer(IDOK);
  EXPECT_EQ(Notify(kPage_RPD_IDD_ADVANCED, static_cast<UINT>(PSN_APPLY)), 1);
  EXPECT_EQ(GetWindowLongPtrW(page, DWLP_MSGRESULT), PSNRET_INVALID_NOCHANGEPAGE);
  EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{kKeyMismatch});
  EXPECT_EQ(Text(kSetting_wdmAuthenticationNetworkKey), u"");
  EXPECT_EQ(GetFocus(), key);

  SetText(kSetting_wdmAuthenticationNetworkKey, u"k3y");
  AnswerDialog(kKeyInput, u"k3y", IDOK);
  EXPECT_EQ(Notify(kPage_RPD_IDD_ADVANCED, static_cast<UINT>(PSN_APPLY)), 0);
  EXPECT_EQ(GetWindowLongPtrW(page, DWLP_MSGRESULT), PSNRET_NOERROR);
  EXPECT_EQ(GetChangeState(context_) & kChangeNetworkKey, 0u);
  EXPECT_EQ(Text(kSetting_wdmAuthenticationNetworkKey), u"k3y");
  // Without a new entry Apply asks nothing.
  EXPECT_EQ(Notify(kPage_RPD_IDD_ADVANCED, static_cast<UINT>(PSN_APPLY)), 0);
  EXPECT_EQ(winsub::user::PendingScriptSteps(), 0u);

  MarkChanged(context_, kChangeNetworkKey);
  EXPECT_EQ(Notify(kPage_RPD_IDD_ADVANCED, static_cast<UINT>(PSN_RESET)), 0);
  EXPECT_EQ(GetChangeState(context_) & kChangeNetworkKey, 0u);
  EXPECT_EQ(PrintTypePageHook(context_, Page(kPage_RPD_IDD_ADVANCED),
                              Control(kPage_RPD_IDD_ADVANCED, kNetworkKey), WM_PASTE, 0, 0),
            1);
}

// ---- Disk limit and hidden functions ------------------------------------------------------------

// The disk limit lands in printer data unless it was not entered (-1), which keeps the dialog;
// the hidden functions write ZTFSave and RDFSave while set and delete them while 0.
TEST_F(PrintTypePageTest, SmallDialogsWriteTheirPrinterData) {
  ASSERT_NE(MakePage(kPage_RPD_IDD_DIALOG_DISKLIMIT), nullptr);
  DWORD found = 0;
  SetItemValue(context_, kSetting_rdmDiskSpace, -1);
  EXPECT_EQ(DialogCommand(kPage_RPD_IDD_DIALOG_DISKLIMIT, IDOK), 1);
  PrinterDword(u"DiskLimit", &found);
  EXPECT_FALSE(found);
  SetItemValue(context_, kSetting_rdmDiskSpace, 4096);
  EXPECT_EQ(DialogCommand(kPage_RPD_IDD_DIALOG_DISKLIMIT, IDOK), 0);
  EXPECT_EQ(PrinterDword(u"DiskLimit", &found), 4096u);
  EXPECT_TRUE(found);
  EXPECT_EQ(PrintTypePageHook(context_, Page(kPage_RPD_IDD_DIALOG_DISKLIMIT),
                              Control(kPage_RPD_IDD_DIALOG_DISKLIMIT, kDiskLimitEdit), WM_PASTE, 0, 0),
            1);

  ASSERT_NE(MakePage(kPage_RPD_IDD_DIALOG_HIDDEN_FUNC), nullptr);
  SetItemValue(context_, kSetting_rdmHidden2Func3, 1);
  SetItemValue(context_, kSetting_rdmHidden2Func4, 1);
  SetItemValue(context_, kSetting_rdmHidden2Func5, 0);
  EXPECT_EQ(DialogCommand(kPage_RPD_IDD_DIALOG_HIDDEN_FUNC, IDOK), 0);
  EXPECT_EQ(PrinterDword(u"ZTFSave", &found), 1u);
  EXPECT_TRUE(found);
  EXPECT_EQ(PrinterDword(u"RDFSave", &found), 1u);
  SetItemValue(context_, kSetting_rdmHidden2Func4, 0);
  EXPECT_EQ(DialogCommand(kPage_RPD_IDD_DIALOG_HIDDEN_FUNC, IDOK), 0);
  PrinterDword(u"RDFSave", &found);
  EXPECT_FALSE(found);
  EXPECT_EQ(PrinterDword(u"ZTFSave", &found), 1u);

  // With the disk limit asked too, a cancelled disk-limit dialog keeps this one open.
  SetItemValue(context_, kSetting_rdmHidden2Func5, 1);
  ui::QueueStep([](HWND dialog) { EXPECT_TRUE(ui::Click(GetDlgItem(dialog, IDCANCEL))); });
  EXPECT_EQ(DialogCommand(kPage_RPD_IDD_DIALOG_HIDDEN_FUNC, IDOK), 1);
  EXPECT_EQ(winsub::user::PendingScriptSteps(), 0u);
}

// The disk-limit edit shows rdmDiskSpace and stores what is typed into it: the number typed is
// the one OK writes as DiskLimit.
TEST_F(PrintTypePageTest, TheDiskLimitTypedIsTheOneWritten) {
  SetItemValue(context_, kSetting_rdmDiskSpace, 512);
  HWND page = MakePage(kPage_RPD_IDD_DIALOG_DISKLIMIT);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(EditText(page, kDiskLimitEdit), u"512");
  SetWindowTextW(GetDlgItem(page, kDiskLimitEdit), u"2048");
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmDiskSpace), 2048);
  EXPECT_EQ(DialogCommand(kPage_RPD_IDD_DIALOG_DISKLIMIT, IDOK), 0);
  DWORD found = 0;
  EXPECT_EQ(PrinterDword(u"DiskLimit", &found), 2048u);
  EXPECT_TRUE(found);
  // More digits than 32 bits hold keep the largest limit.
  SetWindowTextW(GetDlgItem(page, kDiskLimitEdit), u"99999999999");
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmDiskSpace), 0x7FFFFFFF);
  // Emptied, the limit is not entered: OK keeps the dialog and the stored limit.
  SetWindowTextW(GetDlgItem(page, kDiskLimitEdit), u"");
  EXPECT_EQ(static_cast<int32_t>(GetItemValue(context_, kSetting_rdmDiskSpace)), -1);
  EXPECT_EQ(DialogCommand(kPage_RPD_IDD_DIALOG_DISKLIMIT, IDOK), 1);
  EXPECT_EQ(PrinterDword(u"DiskLimit", &found), 2048u);
}

// ---- Undone changes and commands ----------------------------------------------------------------

// kMessageValueRefused names the undone alert: a missing user ID puts the focus into the user ID, any
// other alert empties the current method's password and focuses it; the authentication dialog
// focuses the field its alert names. It is consumed on every page.
TEST_F(PrintTypePageTest, AnUndoneChangeMovesTheFocus) {
  SetItemValue(context_, kSetting_rdmPrnMethod, 1);
  HWND page = MakePage(kPage_RPD_IDD_DIALOG_PRINTTYPE);
  ASSERT_NE(page, nullptr);
  const MessageRow* userIdMissing = FindMessageByName(context_, "RPD_ProofUserIDNullMessage");
  const MessageRow* other = FindMessageByName(context_, "RPD_CopiesIllegalMessage");
  ASSERT_NE(userIdMissing, nullptr);
  ASSERT_NE(other, nullptr);
  SetWindowTextW(GetDlgItem(page, kJobPassword), u"12");
  EXPECT_EQ(PrintTypePageHook(context_, Page(kPage_RPD_IDD_DIALOG_PRINTTYPE), nullptr, kMessageValueRefused,
                              userIdMissing->messageId, 0),
            1);
  EXPECT_EQ(GetFocus(), GetDlgItem(page, kUserId));
  EXPECT_EQ(ControlText(kJobPassword), u"12");
  EXPECT_EQ(PrintTypePageHook(context_, Page(kPage_RPD_IDD_DIALOG_PRINTTYPE), nullptr, kMessageValueRefused,
                              other->messageId, 0),
            1);
  EXPECT_EQ(GetFocus(), GetDlgItem(page, kJobPassword));
  EXPECT_EQ(ControlText(kJobPassword), u"");

  HWND auth = MakePage(kPage_RPD_IDD_DIALOG_AUTHENTICATION);
  ASSERT_NE(auth, nullptr);
  const MessageRow* passwordMissing = FindMessageByName(context_, "RPD_AuthenticationPasswordNullMessage");
  ASSERT_NE(passwordMissing, nullptr);
  EXPECT_EQ(PrintTypePageHook(context_, Page(kPage_RPD_IDD_DIALOG_AUTHENTICATION), nullptr,
                              kMessageValueRefused, passwordMissing->messageId, 0),
            1);
  EXPECT_EQ(GetFocus(), GetDlgItem(auth, kAuthPassword));
  EXPECT_EQ(PrintTypePageHook(context_, Page(kPage_RPD_IDD_ADVANCED), nullptr, kMessageValueRefused, 0, 0),
            1);
}

// The row's command hook answers its own commands and those of the data half, nothing else;
// 901 copies the copies into the separation cycle as the data half does.
TEST_F(PrintTypePageTest, TheCommandHookAnswersItsCommands) {
  for (WORD command : {250, 324, 329, 330, 331, 901})
    EXPECT_EQ(PrintTypeCommandHook(context_, command, nullptr), 1);
  for (WORD command : {249, 312, 328, 902}) EXPECT_EQ(PrintTypeCommandHook(context_, command, nullptr), 0);
  SetItemValue(context_, kSetting_dmCopies, 3);
  SetItemValue(context_, kSetting_rdmSeparationSheetCycle, 1);
  EXPECT_EQ(PrintTypeCommandHook(context_, 901, nullptr), 1);
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmSeparationSheetCycle), 3);
}

}  // namespace print_type_page_test
