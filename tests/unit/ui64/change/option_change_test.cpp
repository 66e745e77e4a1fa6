// One change on the miniature page: the first alert that holds in list order, what its answer
// keeps or restores, the forcing rules with their follow-up dialog under the alert guard, and
// the change classes.
#include "ui64/change/option_change.h"

#include <gtest/gtest.h>

#include "foundation/trace.h"
#include "mini_page.h"
#include "ui64/change/control_values.h"
#include "winsub/machine.h"

namespace change_option_change_test {

namespace {

// Duplex on warns twice: on thick media (a Yes/No question whose Yes focuses the media
// choice) and on transparencies (OK forces plain media); only the second alert is reached on
// transparencies. Without an alert duplex raises change class 2 and opens page 1004.
const char kRules[] =
    "*Judge 1=DuplexOn: RPD_IDC_EDIT_CHOICE_DUPLEX == 1\n"
    "*Judge 2=IsThick: RPD_IDC_PRESET_CHOICE_MEDIATYPE == IDS_MEDIATYPE_THICK\n"
    "*Judge 3=IsTransparency: RPD_IDC_PRESET_CHOICE_MEDIATYPE == IDS_MEDIATYPE_TRANSPARENCY\n"
    "*Judge 4=DuplexOnThick: (DuplexOn) && (IsThick)\n"
    "*Judge 5=DuplexOnTransparency: (DuplexOn) && (IsTransparency)\n"
    "*Action 1=MediaPlain: { RPD_IDC_PRESET_CHOICE_MEDIATYPE IDS_MEDIATYPE_NORMAL }\n"
    "*Action 2=ShowFinishing: { RPD_IDD_FINISH 0 }\n"
    "*Action 3=RulesChanged: { RPD_BuiltInFunc 2 }\n"
    "*Transact 1=ForcePlain: { { NULL MediaPlain } }\n"
    "*Transact 2=DuplexRules: { { DuplexOn RulesChanged } { DuplexOn ShowFinishing } }\n"
    "*AlertAction 1=AnswerTransparency: { { IDOKBUTTON ForcePlain NULL NULL } { IDCANCELBUTTON NULL NULL "
    "NULL } }\n"
    "*AlertAction 2=AnswerThick: { { IDYESBUTTON NULL RPD_IDD_EDIT RPD_IDC_PRESET_CHOICE_MEDIATYPE }"
    " { IDNOBUTTON NULL NULL NULL } }\n"
    "*Alert 1=DuplexAlerts: {"
    " { DuplexOnThick RPD_PrintSizeIllegalMessage MB_ICONQUESTION MB_YESNO AlertAtOnce AnswerThick }"
    " { DuplexOnTransparency RPD_DuplexOnMessage MB_ICONEXCLAMATION MB_OKCANCEL AlertAtOnce "
    "AnswerTransparency } }\n"
    "*Exclusive: { RPD_IDC_EDIT_CHOICE_DUPLEX NULL NULL NULL DuplexAlerts DuplexRules NULL NULL }\n";

const std::map<UINT, std::u16string> kStrings = {
    {kMessage_DuplexOn, u"No duplex on transparencies."},
    {kMessage_PrintSizeIllegal, u"The paper is too small."},
};

class OptionChangeTest : public MiniPageTest {
 protected:
  int ChangeDuplex() { return StoreControlValue(context_, page_, Control(kMiniDuplex), 1); }
  // The page the duplex rules' stop action names.
  PageRecord* SecondPage() { return const_cast<PageRecord*>(FindPageRecord(context_, kMiniSecondPageId)); }
  WORD MessageKey(const char* name) { return FindMessageByName(context_, name)->messageId; }
  std::vector<HookCall> Refusals() const {
    std::vector<HookCall> found;
    for (const HookCall& call : hookCalls_)
      if (call.message == kMessageValueRefused) found.push_back(call);
    return found;
  }
};

TEST_F(OptionChangeTest, TheAnswerToTheFirstAlertThatHoldsKeepsOrRestoresTheValue) {
  struct Case {
    const char* media;
    int answer;  // 0: no box expected
    int result;
    INT_PTR duplexAfter;
    const char* mediaAfter;
    const char16_t* text;
    UINT style;
    const char* refusedMessage;  // the message the hooks are told, or null
    bool focusOnMedia;
  };
  const Case cases[] = {
      // Cancel restores the value; OK keeps it and runs the OK row (plain media).
      {"IDS_MEDIATYPE_TRANSPARENCY", IDCANCEL, 1, 0, "IDS_MEDIATYPE_TRANSPARENCY",
       u"No duplex on transparencies.", MB_ICONEXCLAMATION | MB_OKCANCEL, "RPD_DuplexOnMessage", false},
      {"IDS_MEDIATYPE_TRANSPARENCY", IDOK, 0, 1, "IDS_MEDIATYPE_NORMAL", u"No duplex on transparencies.",
       MB_ICONEXCLAMATION | MB_OKCANCEL, nullptr, false},
      // A Yes/No question is never an acceptance; Yes still runs its row and moves the focus.
      {"IDS_MEDIATYPE_THICK", IDYES, 1, 0, "IDS_MEDIATYPE_THICK", u"The paper is too small.",
       MB_ICONQUESTION | MB_YESNO, "RPD_PrintSizeIllegalMessage", true},
      {"IDS_MEDIATYPE_THICK", IDNO, 1, 0, "IDS_MEDIATYPE_THICK", u"The paper is too small.",
       MB_ICONQUESTION | MB_YESNO, "RPD_PrintSizeIllegalMessage", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.media + std::string(" answered ") + std::to_string(c.answer));
    ASSERT_TRUE(Open(kRules, kStrings));
    SetMappedValue(context_, kSetting_rdmMediaType, Code(c.media));
    SetFocus(Control(kMiniPlainButton)->window);
    winsub::user::QueueBoxAnswer(c.answer);
    hookCalls_.clear();

    EXPECT_EQ(ChangeDuplex(), c.result);

    EXPECT_EQ(Value(kSetting_rdmFuncSelectDuplex), c.duplexAfter);
    EXPECT_EQ(Value(kSetting_rdmMediaType), Code(c.mediaAfter));
    std::vector<winsub::user::BoxRecord> boxes = winsub::user::BoxLog();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].style, c.style);
    EXPECT_EQ(boxes[0].owner, page_->window);
    EXPECT_EQ(Raised(kModuleEventClampInchSize), c.refusedMessage != nullptr);
    std::vector<HookCall> refusals = Refusals();
    if (c.refusedMessage) {
      ASSERT_EQ(refusals.size(), 1u);
      EXPECT_EQ(refusals[0].wParam, MessageKey(c.refusedMessage));
      EXPECT_EQ(refusals[0].controlId, kMiniDuplex);
    } else {
      EXPECT_TRUE(refusals.empty());
    }
    EXPECT_EQ(GetFocus() == Control(kMiniMedia)->window, c.focusOnMedia);
    // An alert path never runs the node's own rules.
    EXPECT_TRUE(dialogCalls_.empty());
    winsub::user::ResetScript();
  }
}

constexpr WORD kDialogPage = 0x0004;
constexpr WORD kDocumentSheetPage = 0x0001;

TEST_F(OptionChangeTest, WithoutAnAlertTheRulesRunAndTheStopActionsDialogOpensUnderTheGuard) {
  struct Case {
    INT_PTR dialogEnd;
    int refreshes;  // a cancelled dialog rolled the settings back: the page is shown again
  };
  for (Case c : {Case{IDOK, 0}, Case{IDCANCEL, 1}}) {
    SCOPED_TRACE(c.dialogEnd);
    ASSERT_TRUE(Open(kRules, kStrings));
    SecondPage()->flags = kDialogPage;
    dialogAnswer_ = c.dialogEnd;
    refreshes_ = 0;
    static int nestedAnswer;
    static size_t nestedEvents;
    nestedAnswer = -1;
    // A control of the follow-up dialog bound to the same node stores its value but runs no rules.
    insideDialog_ = [](MiniPageTest* test) {
      auto* self = static_cast<OptionChangeTest*>(test);
      size_t before = self->events_.size();
      nestedAnswer = ApplyRulesAndFollowUp(self->context_, self->page_, self->Node(kMiniDuplex), 0);
      nestedEvents = self->events_.size() - before;
    };

    EXPECT_EQ(ChangeDuplex(), 0);

    EXPECT_TRUE(winsub::user::BoxLog().empty());
    EXPECT_EQ(Value(kSetting_rdmFuncSelectDuplex), 1);
    // Change class 2 from the rules: the change-state bit, and no setting written.
    EXPECT_TRUE(GetChangeState(context_) & kChangeStateRulesChanged);
    EXPECT_EQ(GetItemValue(context_, kSetting_wdmBuiltInFunc), 0);
    EXPECT_TRUE(Raised(kModuleEventFreeSizeDialogApplied));
    ASSERT_EQ(dialogCalls_.size(), 1u);
    EXPECT_EQ(dialogCalls_[0].pageId, kMiniSecondPageId);
    EXPECT_EQ(dialogCalls_[0].kind, kFollowUpDialogKind);
    EXPECT_TRUE(dialogCalls_[0].guardPending);
    EXPECT_EQ(nestedAnswer, 0);
    EXPECT_EQ(nestedEvents, 0u);
    EXPECT_EQ(refreshes_, c.refreshes);
    // The dialog's end clears the guard; the node's rules run again after it.
    EXPECT_EQ(ClearPendingAlert(context_, WM_COMMAND, IDOK, 0, 0), 1);
    EXPECT_EQ(ApplyRulesAndFollowUp(context_, page_, Node(kMiniDuplex), 0), 1);
    insideDialog_ = nullptr;
    dialogCalls_.clear();
  }
}

// A stop action naming a page of a sheet that is no dialog opens no dialog: shown as one it would
// stand without a frame or buttons. The page is no tab of the sheet open (a window that selects
// no page), or no sheet is open, so nothing shows, and the sheet's trace says which.
TEST_F(OptionChangeTest, AStopActionNamingAPageOfASheetOpensNoDialog) {
  struct Case {
    bool inSheet;
    const char* why;
  };
  for (const Case& c : {Case{true, "the open sheet has no such page"}, Case{false, "no sheet is open"}}) {
    SCOPED_TRACE(c.why);
    ASSERT_TRUE(Open(kRules, kStrings));
    SecondPage()->flags = kDocumentSheetPage;
    HWND sheet = nullptr;
    if (c.inSheet) {
      sheet = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
      // A tab of a sheet is a child window of the sheet.
      SetWindowLongW(page_->window, GWL_STYLE,
                     (GetWindowLongW(page_->window, GWL_STYLE) & ~static_cast<LONG>(WS_POPUP)) | WS_CHILD);
      SetParent(page_->window, sheet);
      page_->flags |= kDocumentSheetPage;
    }
    ASSERT_TRUE(winsub::machine::SetSetting("trace.sheet", "1"));
    ForgetTraceSwitches();
    testing::internal::CaptureStderr();
    EXPECT_EQ(ChangeDuplex(), 0);
    std::string lines = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(winsub::machine::SetSetting("trace.sheet", "0"));
    ForgetTraceSwitches();
    std::string expected = "sheet: follow-up page " + std::to_string(kMiniSecondPageId) + " of page " +
                           std::to_string(page_->pageId) + ": " + c.why + ", nothing opened\n";
    EXPECT_NE(lines.find(expected), std::string::npos) << lines;
    EXPECT_EQ(Value(kSetting_rdmFuncSelectDuplex), 1);
    EXPECT_TRUE(dialogCalls_.empty());
    // The rules ran and no guard is left pending: the node's rules run again at the next change.
    EXPECT_EQ(ApplyRulesAndFollowUp(context_, page_, Node(kMiniDuplex), 0), 1);
    if (sheet) {
      SetParent(page_->window, nullptr);
      DestroyWindow(sheet);
    }
  }
}

TEST_F(OptionChangeTest, CheckOptionChangeShowsTheAlertAndRunsTheAnswersRowOnly) {
  ASSERT_TRUE(Open(kRules, kStrings));
  SetMappedValue(context_, kSetting_rdmMediaType, Code("IDS_MEDIATYPE_TRANSPARENCY"));
  SetMappedValue(context_, kSetting_rdmFuncSelectDuplex, 1);
  winsub::user::QueueBoxAnswer(IDOK);
  EXPECT_EQ(CheckOptionChange(context_, page_, Node(kMiniDuplex)), IDOK);
  EXPECT_EQ(Value(kSetting_rdmMediaType), Code("IDS_MEDIATYPE_NORMAL"));
  // Plain media: no alert holds, nothing is shown.
  EXPECT_EQ(CheckOptionChange(context_, page_, Node(kMiniDuplex)), 0);
  EXPECT_EQ(CheckOptionChange(context_, page_, nullptr), 0);
  EXPECT_EQ(winsub::user::BoxLog().size(), 1u);
  EXPECT_TRUE(dialogCalls_.empty());
}

TEST_F(OptionChangeTest, ChangeClassesReDeriveMarkOrGoToTheModulesCommandHooks) {
  ASSERT_TRUE(Open(""));
  ClearChangeBits(context_, kChangeStateRulesChanged);
  DispatchChangeClass(context_, 2);
  EXPECT_TRUE(GetChangeState(context_) & kChangeStateRulesChanged);
  EXPECT_TRUE(commands_.empty());
  // 0 and the table's module codes are commands; a negative class is one too, as 16 bits.
  for (WORD changeClass : {WORD{0}, WORD{104}, WORD{250}}) DispatchChangeClass(context_, changeClass);
  EXPECT_EQ(commands_, (std::vector<WORD>{0, 104, 250}));
  // The common entry reaches the interface's classes through the variant.
  commands_.clear();
  ApplyChangeClass(context_, 205);
  EXPECT_EQ(commands_, std::vector<WORD>{205});
  DispatchChangeClass(nullptr, 205);
  EXPECT_EQ(commands_.size(), 1u);
}

}  // namespace

}  // namespace change_option_change_test
