// The dialog procedure's help paths on a modal dialog of the page table: the Help button and
// PSN_HELP give the page's topic, F1 and the help menu's command the control's.
#include "sheet_fixture.h"
#include "ui64/dialogs/context_help.h"
#include "ui64/session/interface_session.h"
#include "ui64/sheet/sheet_pages.h"
#include "ui64/sheet/sheet_state.h"
#include "ui64/texts/html_help.h"
#include "winsub/host/help_host.h"

namespace {
class PageHelpTest : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    winsub::help::ResetHelpLog();
    ReleaseHtmlHelp();
  }
  void TearDown() override {
    ReleaseHtmlHelp();
    SheetTest::TearDown();
  }
  // Runs the dialog; the step gets its window while it is open, then the dialog is cancelled.
  void RunWith(WORD pageId, const std::function<void(HWND)>& step) {
    UseResourceModule({pageId});
    context_->currentPageId = pageId;
    winsub::host::ui::QueueStep([&](HWND window) {
      step(window);
      SendMessageW(window, WM_COMMAND, IDCANCEL, 0);
    });
    DialogBoxParamW(context_->resourceModule, MAKEINTRESOURCEW(pageId), nullptr, &DialogProc,
                    reinterpret_cast<LPARAM>(context_));
  }
  std::vector<std::u16string> Topics() {
    std::vector<std::u16string> topics;
    for (const winsub::help::HelpRecord& record : winsub::help::HelpLog()) topics.push_back(record.topic);
    return topics;
  }
};

const WORD kUnitDialog = kPage_RPD_IDD_DIALOG_UNIT;
const std::u16string kUnitTopic = u"kolt_rtf/IDH_DLG_PRESET_TOOLS_MMINCH.htm";
const std::u16string kOkTopic = u"koltContext_rtf/IDH_KEY_COM_OK.htm";

TEST_F(PageHelpTest, HelpButtonAndPsnHelpShowThePageTopic) {
  RunWith(kUnitDialog, [](HWND window) {
    SendMessageW(window, WM_COMMAND, IDHELP, 0);
    NMHDR header{window, 0, static_cast<UINT>(PSN_HELP)};
    SendMessageW(window, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
  });
  EXPECT_EQ(Topics(), (std::vector<std::u16string>{kUnitTopic, kUnitTopic}));
}

TEST_F(PageHelpTest, HelpKeyAndHelpMenuCommandShowTheControlsTopic) {
  RunWith(kUnitDialog, [this](HWND window) {
    HWND ok = GetDlgItem(window, IDOK);
    winsub::help::PressHelpKey(ok);
    FindSheetState(context_)->helpMenuTarget = ok;
    SendMessageW(window, WM_COMMAND, kCommandContextHelp, 0);
  });
  EXPECT_EQ(Topics(), (std::vector<std::u16string>{kOkTopic, kOkTopic}));
  for (const winsub::help::HelpRecord& record : winsub::help::HelpLog()) EXPECT_NE(record.window, nullptr);
}
// A dialog whose page has no help id has no topic for its Help button to show: the button is
// not offered. A dialog with a topic keeps it.
TEST_F(PageHelpTest, AHelpButtonShowsOnlyWhereThePageHasATopic) {
  struct Case {
    WORD pageId;
    bool helpShown;
  };
  for (Case c : {Case{kPage_RPD_IDD_DIALOG_PAPER_POS, false}, Case{kUnitDialog, true}}) {
    bool shown = !c.helpShown;
    RunWith(c.pageId, [&shown](HWND window) {
      UpdateWindow(window);
      HWND help = GetDlgItem(window, IDHELP);
      ASSERT_NE(help, nullptr);
      shown = IsWindowVisible(help) != FALSE;
    });
    EXPECT_EQ(shown, c.helpShown) << c.pageId;
  }
}
}  // namespace
