// The commit of the property sheets: the device sheet's job-credential steps (the network key
// kept or emptied in the plug-in and on its page, the secure mode following authentication),
// the republication and result of an Apply, the document sheet's fMode 0, and the DEVMODE handed
// out without secrets and with the collate rule.
#include "ui64/sheet/sheet_commit.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "context/printer_context.h"
#include "foundation/context_records.h"
#include "foundation/paths.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "sheet_call_log.h"
#include "tables/setting_ids.h"
#include "test_machine.h"
#include "ui64/session/interface_session.h"
#include "ui64/session/page_lookups.h"
#include "ui64/sheet/sheet_state.h"
#include "ui_context_fixture.h"
#include "winsub/host.h"
#include "winsub/machine.h"
#include "winsub/prsht.h"
#include "winsub/user.h"
#include "winsub/wtext.h"

namespace {

constexpr WORD kNetworkKeyEdit = 2988;  // RPD_IDC_ADVANCED_EDIT_NETWORK_KEY
constexpr int kNetworkKeyValue = 11;    // the plug-in's value id of the network key

class SheetCommitTest : public UiContextTest {
 protected:
  void PrepareMachine() override {
    ASSERT_TRUE(
        winsub::host::InstallFile(FAKE_JOB_CREDENTIALS_PATH, test_machine::kDriverDir + u"QEVJC64.DLL"));
    gSheetCalls.clear();
    winsub::spooler::ResetPublicationLog();
  }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(UiContextTest::SetUp());
    session_ = GetInterfaceSession(context_);
    ASSERT_NE(session_, nullptr);
    // A commit saves into the per-user INI, whose folder the installer makes.
    const WCHAR* ini = UserIniPath(context_);
    ASSERT_NE(ini, nullptr);
    std::u16string folder(ini);
    ASSERT_TRUE(test_machine::MakeDriveDirectory(folder.substr(0, folder.find_last_of(u'\\'))));
  }
  void TearDown() override {
    if (page_) DestroyWindow(page_);
    UiContextTest::TearDown();
  }
  void OpenAsSheet(WORD kind) {
    session_->sheetKind = kind;
    session_->sheetCallback = RecordSheetCall;
    session_->sheetHandle = &session_;
  }
  // The advanced page open with its network-key edit holding text.
  HWND OpenAdvancedPage(const char16_t* text) {
    page_ =
        CreateWindowExW(0, u"#32770", u"page", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    HWND edit =
        CreateWindowExW(0, u"EDIT", text, WS_CHILD, 0, 0, 100, 20, page_,
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kNetworkKeyEdit)), nullptr, nullptr);
    PageRecord* page = ContextPage(context_, FindPageRecord(context_, kPage_RPD_IDD_ADVANCED));
    EXPECT_NE(page, nullptr);
    if (page) page->window = page_;
    return edit;
  }
  static std::string Held(int id) {
    return winsub::machine::GetSetting("fake.jc.value." + std::to_string(id), "<absent>");
  }
  static void Hold(int id, const std::string& value) {
    ASSERT_TRUE(winsub::host::SetSetting("fake.jc.value." + std::to_string(id), value));
  }
  std::u16string Text(WORD settingId) {
    WCHAR text[256] = {};
    GetItemTextById(context_, settingId, text, 256);
    return text;
  }
  void SetText(WORD settingId, const char16_t* text) {
    ASSERT_NE(SetItemText(context_, FindItemById(context_, settingId), text), nullptr);
  }
  static std::u16string WindowText(HWND window) {
    WCHAR text[64] = {};
    GetWindowTextW(window, text, 64);
    return text;
  }

  InterfaceSession* session_ = nullptr;
  HWND page_ = nullptr;
};

// An Apply of the device sheet keeps a network key only while authentication and its secure
// mode are on and a key is entered; otherwise the plug-in's key, the setting and the open edit
// are emptied. Authentication off turns the secure mode off.
TEST_F(SheetCommitTest, TheDeviceCommitKeepsOrEmptiesTheNetworkKey) {
  struct Case {
    const char* what;
    INT_PTR authentication, secure;
    const char16_t* key;
    std::string held;  // the plug-in's key afterwards
    INT_PTR secureAfter;
  } cases[] = {
      {"a key entered", 1, 1, u"k1", "k1", 1},
      {"secure mode off", 1, 0, u"k1", "", 0},
      {"authentication off", 0, 1, u"k1", "", 0},
      {"an empty key", 1, 1, u"", "", 1},
  };
  OpenAsSheet(kSheetKindDevice);
  HWND edit = OpenAdvancedPage(u"");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Hold(kNetworkKeyValue, "old");
    SetItemValue(context_, kSetting_rdmPrnFuncAuthenticationMode, c.authentication);
    SetItemValue(context_, kSetting_rdmPrnFuncAuthenticationSecureMode, c.secure);
    SetText(kSetting_wdmAuthenticationNetworkKey, c.key);
    SetWindowTextW(edit, u"typed");
    EXPECT_EQ(CommitSheetSettings(context_), 1);
    EXPECT_EQ(Held(kNetworkKeyValue), c.held);
    EXPECT_EQ(winsub::Utf16ToUtf8(Text(kSetting_wdmAuthenticationNetworkKey)), c.held);
    EXPECT_EQ(WindowText(edit), c.held.empty() ? u"" : u"typed");
    EXPECT_EQ(GetItemValue(context_, kSetting_rdmPrnFuncAuthenticationSecureMode), c.secureAfter);
  }
}

// An Apply marks the sheet applied, asks the spooler to republish a device's printer and reports
// the result; a document sheet reports it only when its caller asked for a DEVMODE, a device
// sheet only when its user may change the printer.
TEST_F(SheetCommitTest, AnApplyRepublishesTheDeviceAndReportsTheResult) {
  struct Case {
    WORD kind;
    DWORD mode;
    DWORD mayChange;
    size_t publications;
    bool reported;
  } cases[] = {
      {kSheetKindDevice, 0, 1, 1, true},
      {kSheetKindDevice, 0, 0, 0, false},
      {kSheetKindDocument, DM_COPY, 0, 0, true},
      {kSheetKindDocument, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.mode) + " " + std::to_string(c.mayChange));
    OpenAsSheet(c.kind);
    session_->mayChangePrinter = c.mayChange;
    GetSheetState(context_)->appliedFlag = 0;
    context_->workArea->docPropsMode = c.mode;
    gSheetCalls.clear();
    winsub::spooler::ResetPublicationLog();
    EXPECT_EQ(CommitSheet(context_), 1);
    EXPECT_EQ(GetSheetState(context_)->appliedFlag, 1u);
    std::vector<std::string> publications = winsub::spooler::PublicationLog();
    ASSERT_EQ(publications.size(), c.publications);
    if (c.publications) EXPECT_EQ(publications[0], "Sample 2");  // DSPRINT_UPDATE
    ASSERT_EQ(gSheetCalls.size(), c.reported ? 1u : 0u);
    if (!c.reported) continue;
    EXPECT_EQ(gSheetCalls[0].function, static_cast<UINT>(CPSFUNC_SET_RESULT));
    EXPECT_EQ(gSheetCalls[0].lParam1, 0);
    EXPECT_EQ(gSheetCalls[0].lParam2, CPSUI_OK);
  }
}

// A document sheet applied with fMode 0 writes no DEVMODE, exports no compact block and keeps
// the secrets; with DM_COPY the DEVMODE handed out holds none of them, and the context has them
// back from the plug-in after the commit.
TEST_F(SheetCommitTest, SecretsNeverLeaveInTheDevmodeAndComeBackAfterTheCommit) {
  OpenAsSheet(kSheetKindDocument);
  Hold(kNetworkKeyValue, "Secret3");
  std::vector<BYTE> output = DevmodeBuffer();
  GetSheetState(context_)->callerOutput = AsDevmode(output);
  for (DWORD mode : {DWORD{0}, DWORD{DM_COPY}}) {
    SCOPED_TRACE(mode);
    SetText(kSetting_wdmAuthenticationPassword, u"Secret1");
    SetText(kSetting_rdmUserID, u"Secret2");
    SetText(kSetting_wdmAuthenticationNetworkKey, u"Secret3");
    std::fill(output.begin(), output.end(), BYTE{0xA5});
    context_->workArea->docPropsMode = mode;
    EXPECT_EQ(WriteDevmodeOutAndSave(context_), 1);
    if (mode == 0) {
      EXPECT_TRUE(std::all_of(output.begin(), output.end(), [](BYTE b) { return b == 0xA5; }));
      EXPECT_EQ(Text(kSetting_wdmAuthenticationPassword), u"Secret1");
      EXPECT_EQ(Text(kSetting_rdmUserID), u"Secret2");
      continue;
    }
    EXPECT_EQ(AsDevmode(output)->dmSize, kPublicDevmodeBytes);
    std::string bytes(output.begin(), output.end());
    for (const char* secret : {"Secret1", "Secret2", "Secret3"}) {
      EXPECT_EQ(bytes.find(secret), std::string::npos) << secret;
      std::u16string wide = winsub::Utf8ToUtf16(secret);
      EXPECT_EQ(bytes.find(std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * 2)),
                std::string::npos)
          << secret;
    }
    EXPECT_EQ(Text(kSetting_wdmAuthenticationPassword), u"");
  }
  // The commit reads what the plug-in holds back into the settings.
  context_->workArea->docPropsMode = DM_COPY;
  EXPECT_EQ(CommitSheet(context_), 1);
  EXPECT_EQ(Text(kSetting_wdmAuthenticationNetworkKey), u"Secret3");
}

// The collate field of the DEVMODE handed out: a caller's own choice stands while it edits a
// document's settings or on Windows 5.0 before service pack 4; otherwise the sort setting decides.
TEST_F(SheetCommitTest, TheCollateRule) {
  struct Case {
    const char* what;
    bool callerCollates;
    BYTE callSrc;
    int servicePack;  // -1: a current system
    INT_PTR sort;
    bool sortDecides;
    SHORT collate;
  } cases[] = {
      {"sort on", false, 1, -1, 1, true, 1},
      {"sort off", false, 1, -1, 0, true, 0},
      {"caller's choice, editing a document", true, 0, -1, 0, false, 1},
      {"caller's choice, editing the defaults", true, 1, -1, 0, true, 0},
      {"caller's choice on 5.0 SP3", true, 1, 3, 0, false, 1},
      {"caller's choice on 5.0 SP4", true, 1, 4, 0, true, 0},
  };
  std::vector<BYTE> input = DevmodeBuffer();
  std::vector<BYTE> output = DevmodeBuffer();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    winsub::host::SetSetting("os.major", c.servicePack < 0 ? "10" : "5");
    winsub::host::SetSetting("os.minor", "0");
    winsub::host::SetSetting("os.sp.major", std::to_string(std::max(c.servicePack, 0)));
    ASSERT_EQ(WriteDevmodeOut(context_, nullptr, AsDevmode(input), DM_COPY, 0), 1);
    AsDevmode(input)->dmFields = c.callerCollates ? DM_COLLATE : 0;
    // The image carries the caller's choice as a merge would have left it.
    SetItemValue(context_, kSetting_dmCollate, 1);
    SetCallSrc(context_, c.callSrc);
    SetItemValue(context_, kSetting_rdmFuncSelectSort, c.sort);
    std::fill(output.begin(), output.end(), BYTE{0});
    ASSERT_EQ(WriteDevmodeOut(context_, AsDevmode(input), AsDevmode(output), DM_COPY, 0), 1);
    if (c.sortDecides) EXPECT_TRUE(AsDevmode(output)->dmFields & DM_COLLATE);
    EXPECT_EQ(AsDevmode(output)->dmCollate, c.collate);
  }
}

}  // namespace
