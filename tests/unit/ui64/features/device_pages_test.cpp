// The pages the print-type row serves besides its own dialogs, made through the sheet's dialog
// procedure: the version dialogs' dummy version, the tray-name edits' focus number, the A4-fit
// caption, the user-code button's language record, the options button's failed read, the
// print-area warning and the preset page's paper choices.
#include "ui64/features/device_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "font_pages_fixture.h"
#include "ui64/features/print_type_page.h"
#include "ui64/features/settings_summary.h"
#include "ui64/session/page_lookups.h"
#include "winsub/host.h"
#include "winsub/ui_script.h"
#include "winsub/wtext.h"

namespace device_pages_test {

namespace ui = winsub::host::ui;

enum : WORD {
  kTrayName3 = 2316,
  kTrayName4 = 2318,
  kTrayNameDefault = 2329,
  kA4Fit = 2230,
  kUserCode = 2570,
  kOptionButton = 2237,
  kPrintArea = 2218,
  kPaperSize = 2017,
  kUserId = 2261,
  kUserIdCopy = 2262,
};

const std::u16string kA4Text = u"A4 fits Letter";
const std::u16string kLetterText = u"Letter fits A4";
const std::u16string kAreaWarning = u"The print area changed";
const std::u16string kBidiWarning = u"The printer could not be read";

std::vector<UINT> gFrameMessages;
WNDPROC gFrameProc = nullptr;
LRESULT CALLBACK RecordingFrame(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == PSM_CHANGED) gFrameMessages.push_back(message);
  return CallWindowProcW(gFrameProc, hwnd, message, wParam, lParam);
}

class DevicePagesTest : public FontPagesTest {
 protected:
  void SetUp() override {
    FontPagesTest::SetUp();
    BuildModule({kPage_RPD_IDD_PRESET, kPage_RPD_IDD_DIALOG_INIT, kPage_RPD_IDD_DIALOG_PRINTPOST,
                 kPage_RPD_IDD_DIALOG_VERSION, kPage_RPD_IDD_DIALOG_VERSION2},
                {},
                {{kString_A4FitText, kA4Text},
                 {kString_A4FitTextLetter, kLetterText},
                 {kMessage_PrintAreaChanged, kAreaWarning},
                 {kMessage_BidiFailed, kBidiWarning},
                 {13001, u"Copyright (C) maker"},
                 {13002, u"All rights reserved."},
                 {kStringNoUserCode, u"No user code is set."},
                 {kStringUserCodeUse, u"(jobs are charged to it)"}});
  }
  int Hook(WORD pageId, WORD controlId, UINT message, WPARAM wParam = 0) {
    return PrintTypePageHook(context_, Page(pageId), Control(pageId, controlId), message, wParam, 0);
  }
  int DialogCommand(WORD pageId, WORD id) {
    return PrintTypePageHook(context_, Page(pageId), nullptr, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
  }
  std::vector<std::u16string> BoxTexts() {
    std::vector<std::u16string> texts;
    for (const winsub::user::BoxRecord& box : winsub::user::BoxLog()) texts.push_back(box.text);
    return texts;
  }
  void WriteDummyVersion(const std::u16string& value) {
    ASSERT_TRUE(
        WritePrivateProfileStringW(u"common", u"DummyVersion", value.c_str(), DriverIniPath(context_)));
  }
};

// Without DummyVersion the version dialogs show and keep the real version; with one, the first
// 8 characters are shown while the dialog is open and OK or Cancel puts the real version back.
TEST_F(DevicePagesTest, TheVersionDialogsShowTheDummyVersionOnlyWhileOpen) {
  SetText(kSetting_wdmDriverVersion, u"9.01.000");
  const std::u16string real = Text(kSetting_wdmDriverVersion);
  ASSERT_FALSE(real.empty());
  struct Case {
    WORD pageId;
    const char16_t* dummy;
    const char16_t* shown;  // null: the real version
    WORD closedWith;
  };
  const Case cases[] = {
      {kPage_RPD_IDD_DIALOG_VERSION, u"", nullptr, IDOK},
      {kPage_RPD_IDD_DIALOG_VERSION, u"TEST", u"TEST", IDOK},
      {kPage_RPD_IDD_DIALOG_VERSION, u"TEST", u"TEST", IDCANCEL},
      {kPage_RPD_IDD_DIALOG_VERSION2, u"ABCDEFGHIJKLMNOPQRST", u"ABCDEFGH", IDOK},
      {kPage_RPD_IDD_DIALOG_VERSION2, u"ABCDEFGHIJKLMNOPQRST", u"ABCDEFGH", IDCANCEL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(winsub::Utf16ToUtf8(c.dummy));
    WriteDummyVersion(c.dummy);
    HWND dialog = MakePage(c.pageId);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Text(kSetting_wdmDriverVersion), c.shown ? std::u16string(c.shown) : real);
    EXPECT_EQ(DialogCommand(c.pageId, c.closedWith), 0);
    EXPECT_EQ(Text(kSetting_wdmDriverVersion), real);
    DestroyWindow(dialog);
    pages_.clear();
  }
}

// The version dialog opens with its fields filled: the driver's version, the deployed user
// code, the versions the printer reported (a version it has not reported is left out with its
// label: the driver cannot know it), the driver maker's
// copyright, and no bare label for the copyrights the model has no text for.
TEST_F(DevicePagesTest, TheVersionDialogFillsItsFields) {
  SetText(kSetting_wdmDriverVersion, u"9.01");
  SetText(kSetting_rdmUserCode, u"4711");
  SetItemValue(context_, kSetting_rdmSystemVersion, 0);
  SetItemValue(context_, kSetting_rdmEmulationVersion, 203);
  HWND dialog = MakePage(kPage_RPD_IDD_DIALOG_VERSION);
  ASSERT_NE(dialog, nullptr);
  auto text = [&](WORD id) { return ui::Read(GetDlgItem(dialog, id)).text; };
  auto shown = [&](WORD id) { return (GetWindowLongW(GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0; };
  // Each known value stands on its label's line, one space after the label ("Driver version:
  // 9.01"), as in the other version box: a field of its own began where the widest label ended.
  struct Line {
    WORD label;
    WORD field;
    const char16_t* value;
  };
  const Line lines[] = {
      {kControl_RPD_IDC_VERSION_STATIC_DRIVER_VERSION, kControl_RPD_IDC_VERSION_EDIT_DRIVER_VERSION, u"9.01"},
      // The code says what it is for, as the other version box's line does: a bare "1" there read
      // as a switch or a stand-in.
      {kControl_RPD_IDC_VERSION_STATIC_USERCODE, kControl_RPD_IDC_VERSION_EDIT_USERCODE,
       u"4711 (jobs are charged to it)"},
      {kControl_RPD_IDC_VERSION_STATIC_KOLT, kControl_RPD_IDC_VERSION_EDIT_KOLT, u"203"},
  };
  for (const Line& line : lines) {
    std::u16string said = text(line.label);
    EXPECT_TRUE(said.ends_with(line.value)) << winsub::Utf16ToUtf8(said);
    EXPECT_TRUE(shown(line.label));
    EXPECT_FALSE(shown(line.field));
  }
  EXPECT_FALSE(shown(kControl_RPD_IDC_VERSION_EDIT_SYSTEM));
  EXPECT_FALSE(shown(kControl_RPD_IDC_VERSION_STATIC_SYSTEM));
  // The copyright on two lines, as the other version box has it.
  EXPECT_EQ(text(kControl_RPD_IDC_VERSION_STATIC_COPYRIGHT_MELVO), u"Copyright (C) maker");
  EXPECT_EQ(text(kControl_RPD_IDC_VERSION_STATIC_COPYRIGHT_OEM), u"All rights reserved.");
  EXPECT_EQ(text(kControl_RPD_IDC_VERSION_STATIC_COPYRIGHT_MS), u"");
  EXPECT_FALSE(text(kControl_RPD_IDC_VERSION_STATIC_DRIVER_NAME).empty());
  DestroyWindow(dialog);
  pages_.clear();
  // No user code in use is a fact the driver knows: it is said in words across the label's and
  // the field's row, where a field reading "None" looked like a value left to fill in.
  SetText(kSetting_rdmUserCode, u"");
  dialog = MakePage(kPage_RPD_IDD_DIALOG_VERSION);
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(shown(kControl_RPD_IDC_VERSION_EDIT_USERCODE));
  EXPECT_TRUE(shown(kControl_RPD_IDC_VERSION_STATIC_USERCODE));
  EXPECT_EQ(text(kControl_RPD_IDC_VERSION_STATIC_USERCODE), u"No user code is set.");
  RECT label{}, field{};
  GetWindowRect(GetDlgItem(dialog, kControl_RPD_IDC_VERSION_STATIC_USERCODE), &label);
  GetWindowRect(GetDlgItem(dialog, kControl_RPD_IDC_VERSION_EDIT_USERCODE), &field);
  EXPECT_EQ(label.right, field.right);
  DestroyWindow(dialog);
}

// Tabbing from tray-name edit 3 to edit 4 leaves the focus number at 0, then at 4.
TEST_F(DevicePagesTest, TheTrayNameEditsNameTheFocusedTray) {
  HWND dialog = MakePage(kPage_RPD_IDD_DIALOG_PRINTPOST);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(ui::Focus(GetDlgItem(dialog, kTrayName3)));
  EXPECT_EQ(GetMappedValue(context_, kSetting_wdmPrintPostTrayNo), 3);
  EXPECT_EQ(Hook(kPage_RPD_IDD_DIALOG_PRINTPOST, kTrayName3, WM_KILLFOCUS), 0);
  EXPECT_EQ(GetMappedValue(context_, kSetting_wdmPrintPostTrayNo), 0);
  EXPECT_EQ(Hook(kPage_RPD_IDD_DIALOG_PRINTPOST, kTrayName4, WM_SETFOCUS), 0);
  EXPECT_EQ(GetMappedValue(context_, kSetting_wdmPrintPostTrayNo), 4);
  ASSERT_TRUE(ui::Focus(GetDlgItem(dialog, kTrayNameDefault)));
  EXPECT_EQ(GetMappedValue(context_, kSetting_wdmPrintPostTrayNo), 0);
}

// The A4-fit caption is string 10101 in a Letter-size region and 10100 elsewhere.
TEST_F(DevicePagesTest, TheA4FitCaptionFollowsTheRegion) {
  HWND page = MakePage(kPage_RPD_IDD_DIALOG_INIT);
  ASSERT_NE(page, nullptr);
  // A hidden caption is left alone.
  SetWindowTextW(GetDlgItem(page, kA4Fit), u"as made");
  EXPECT_EQ(Hook(kPage_RPD_IDD_DIALOG_INIT, kA4Fit, WM_PAINT), 0);
  EXPECT_EQ(ui::Read(GetDlgItem(page, kA4Fit)).text, u"as made");
  ShowWindow(frame_, SW_SHOW);
  ShowWindow(page, SW_SHOW);
  ShowWindow(GetDlgItem(page, kA4Fit), SW_SHOW);
  struct Case {
    INT_PTR driverType;
    INT_PTR locale;
    std::u16string caption;
  };
  const Case cases[] = {{1, 1, kLetterText}, {0, 1, kA4Text}, {1, 0, kA4Text}};
  for (const Case& c : cases) {
    SetItemValue(context_, kSetting_rdmHiddenFunc16, 0);
    SetItemValue(context_, kSetting_rdmDriverType, c.driverType);
    SetItemValue(context_, kSetting_rdmLocaleID, c.locale);
    EXPECT_EQ(Hook(kPage_RPD_IDD_DIALOG_INIT, kA4Fit, WM_PAINT), 0);
    EXPECT_EQ(ui::Read(GetDlgItem(page, kA4Fit)).text, c.caption);
  }
}

// The user ID shows once, in the field its label names: the second edit of the same setting stays
// hidden through a refresh.
TEST_F(DevicePagesTest, TheUserIdShowsOnce) {
  HWND page = MakePage(kPage_RPD_IDD_DIALOG_INIT);
  ASSERT_NE(page, nullptr);
  ShowWindow(GetDlgItem(page, kUserIdCopy), SW_SHOW);
  EXPECT_EQ(Hook(kPage_RPD_IDD_DIALOG_INIT, kUserIdCopy, WM_PAINT), 1);
  EXPECT_FALSE(GetWindowLongW(GetDlgItem(page, kUserIdCopy), GWL_STYLE) & WS_VISIBLE);
  EXPECT_EQ(Hook(kPage_RPD_IDD_DIALOG_INIT, kUserId, WM_PAINT), 0);
}

// The user-code button hands the language of rdmLanguageID to the job-credential plug-in.
TEST_F(DevicePagesTest, TheUserCodeButtonSendsTheLanguage) {
  ASSERT_TRUE(
      winsub::host::InstallFile(FAKE_JOB_CREDENTIALS_PATH, test_machine::kDriverDir + u"QEVJC64.DLL"));
  ASSERT_NE(MakePage(kPage_RPD_IDD_DIALOG_INIT), nullptr);
  ASSERT_TRUE(winsub::host::SetSetting("fake.jc.log", ""));
  EXPECT_EQ(Hook(kPage_RPD_IDD_DIALOG_INIT, kUserCode, WM_COMMAND, MAKEWPARAM(kUserCode, BN_CLICKED)), 0);
  std::string log = winsub::machine::GetSetting("fake.jc.log", "");
  EXPECT_NE(log.find("open "), std::string::npos);
  EXPECT_NE(log.find("data 1 "), std::string::npos);
  EXPECT_NE(log.find("close"), std::string::npos);
  EXPECT_NE(winsub::machine::GetSetting("fake.jc.data.1", ""), "");
}

// A device read from the options button that fails shows 7002 and leaves rdmBiDirect at 1.
TEST_F(DevicePagesTest, AFailedDeviceReadWarnsAndTurnsTheBackChannelOn) {
  ASSERT_NE(MakePage(kPage_RPD_IDD_DIALOG_INIT), nullptr);
  SetItemValue(context_, kSetting_rdmBiDirect, 0);
  ui::QueueBoxAnswer(IDOK);
  EXPECT_EQ(Hook(kPage_RPD_IDD_DIALOG_INIT, kOptionButton, WM_COMMAND, MAKEWPARAM(kOptionButton, BN_CLICKED)),
            1);
  EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{kBidiWarning});
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmBiDirect), 1);
}

// Choosing another print area warns; choosing the area already set says nothing.
TEST_F(DevicePagesTest, AnotherPrintAreaWarns) {
  HWND page = MakePage(kPage_RPD_IDD_DIALOG_INIT);
  ASSERT_NE(page, nullptr);
  HWND combo = GetDlgItem(page, kPrintArea);
  INT_PTR current = GetControlValue(context_, Control(kPage_RPD_IDD_DIALOG_INIT, kPrintArea));
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  for (INT_PTR data : {current, current + 1}) {
    auto row = static_cast<WPARAM>(SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"area")));
    SendMessageW(combo, CB_SETITEMDATA, row, data);
  }
  const WPARAM changed = MAKEWPARAM(kPrintArea, CBN_SELCHANGE);
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  EXPECT_EQ(Hook(kPage_RPD_IDD_DIALOG_INIT, kPrintArea, WM_COMMAND, changed), 0);
  EXPECT_TRUE(BoxTexts().empty());
  SendMessageW(combo, CB_SETCURSEL, 1, 0);
  ui::QueueBoxAnswer(IDOK);
  EXPECT_EQ(Hook(kPage_RPD_IDD_DIALOG_INIT, kPrintArea, WM_COMMAND, changed), 0);
  EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{kAreaWarning});
}

// A paper choice on the preset page marks the sheet changed.
TEST_F(DevicePagesTest, APaperChoiceMarksTheSheetChanged) {
  HWND page = MakePage(kPage_RPD_IDD_PRESET);
  ASSERT_NE(page, nullptr);
  gFrameMessages.clear();
  gFrameProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(frame_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingFrame)));
  HWND combo = GetDlgItem(page, kPaperSize);
  auto count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
  ASSERT_GE(count, 2);
  auto current = static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
  ASSERT_TRUE(ui::ChooseItem(combo, current == 0 ? 1 : 0));
  SetWindowLongPtrW(frame_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(gFrameProc));
  ASSERT_FALSE(gFrameMessages.empty());
  EXPECT_EQ(gFrameMessages[0], static_cast<UINT>(PSM_CHANGED));
  auto data =
      static_cast<INT_PTR>(SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(current == 0 ? 1 : 0), 0));
  EXPECT_EQ(GetControlValue(context_, Control(kPage_RPD_IDD_PRESET, kPaperSize)), data);
}

}  // namespace device_pages_test
