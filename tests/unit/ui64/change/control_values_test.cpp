// ApplyControlValue's acceptance rule: which answers keep a new value, the numeric edit's deferred alert
// taken as OK, and the alert box of a rule without a message row.
#include "ui64/change/control_values.h"

#include <gtest/gtest.h>

#include "foundation/trace.h"
#include "mini_page.h"
#include "ui64/change/alert_state.h"
#include "ui64/change/messages.h"
#include "winsub/machine.h"

namespace {

// Builds the smallest rule text that can raise an alert: a judge that holds when the duplex choice
// is 1, one alert row with the given message, icon and buttons, and an entry tying that alert to
// the duplex control. Storing 1 therefore triggers the box, while a stored 0 would not.
std::string DuplexAlert(const char* message, const char* icon, const char* buttons) {
  return std::string("*Judge 1=DuplexOn: RPD_IDC_EDIT_CHOICE_DUPLEX == 1\n*Alert 1=Warn: { { DuplexOn ") +
         message + " " + icon + " " + buttons +
         " AlertAtOnce NULL } }\n*Exclusive: { RPD_IDC_EDIT_CHOICE_DUPLEX NULL NULL NULL Warn NULL NULL NULL "
         "}\n";
}

class ControlValuesTest : public MiniPageTest {};

TEST_F(ControlValuesTest, TheAnswerKeepsTheValueOnlyForAnAcceptance) {
  struct Case {
    const char* icon;
    const char* buttons;
    int answer;
    WORD control;
    bool accepted;
    bool boxNow;  // false: the box waits in the page's queue
  };
  // The answer alone does not decide. IDOK keeps the value on an OK/Cancel box or an information
  // box, but an exclamation box with a lone OK refuses it, and so does IDYES on a question.
  const Case cases[] = {
      {"MB_ICONEXCLAMATION", "MB_OKCANCEL", IDOK, kMiniDuplex, true, true},
      {"MB_ICONEXCLAMATION", "MB_OKCANCEL", IDCANCEL, kMiniDuplex, false, true},
      {"MB_ICONINFORMATION", "MB_OK", IDOK, kMiniDuplex, true, true},
      {"MB_ICONEXCLAMATION", "MB_OK", IDOK, kMiniDuplex, false, true},
      {"MB_ICONQUESTION", "MB_YESNO", IDYES, kMiniDuplex, false, true},
      // A numeric edit still has the focus: its box is posted and the answer taken as OK.
      {"MB_ICONEXCLAMATION", "MB_OKCANCEL", IDCANCEL, kMiniNumericEdit, true, false},
      {"MB_ICONEXCLAMATION", "MB_OK", IDOK, kMiniNumericEdit, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.icon) + " " + c.buttons + " answered " + std::to_string(c.answer) + " on " +
                 std::to_string(c.control));
    ASSERT_TRUE(Open(DuplexAlert("RPD_DuplexOnMessage", c.icon, c.buttons)));
    winsub::user::QueueBoxAnswer(c.answer);
    // Cleared after Open so that the count below covers only this one change.
    hookCalls_.clear();

    // The result runs opposite to the stored value: 0 means kept, 1 means refused, and a refused
    // change leaves the setting at 0.
    EXPECT_EQ(StoreControlValue(context_, page_, Control(c.control), 1), c.accepted ? 0 : 1);

    EXPECT_EQ(Value(kSetting_rdmFuncSelectDuplex), c.accepted ? 1 : 0);
    EXPECT_EQ(Raised(kModuleEventClampInchSize), !c.accepted);
    EXPECT_EQ(hookCalls_.size(), c.accepted ? 0u : 1u);
    EXPECT_EQ(winsub::user::BoxLog().size(), c.boxNow ? 1u : 0u);
    // The filter's lower and upper bounds are the same message, so other queued messages cannot
    // match. PM_REMOVE takes the alert out of the queue once it is found.
    MSG queued{};
    bool deferred =
        PeekMessageW(&queued, page_->window, kMessageDeferredAlert, kMessageDeferredAlert, PM_REMOVE);
    EXPECT_EQ(deferred, !c.boxNow);
    if (deferred) {
      EXPECT_EQ(queued.wParam, kMiniNumericEdit);
      EXPECT_NE(queued.lParam, 0);
    }
    // A deferred row never consumes its queued answer, so the script is reset before the next row
    // queues its own.
    winsub::user::ResetScript();
  }
}

TEST_F(ControlValuesTest, WithoutAPageOrANodeNothingIsJudged) {
  ASSERT_TRUE(Open(DuplexAlert("RPD_DuplexOnMessage", "MB_ICONEXCLAMATION", "MB_OKCANCEL")));
  // A null page also returns 0, so 0 by itself does not prove that a value was stored.
  EXPECT_EQ(StoreControlValue(context_, nullptr, Control(kMiniDuplex), 1), 0);
  EXPECT_EQ(Value(kSetting_rdmFuncSelectDuplex), 0);
  // A control without a node stores its value and is never refused.
  ControlRecord* media = Control(kMiniMedia);
  media->constraintNode = nullptr;
  EXPECT_EQ(StoreControlValue(context_, page_, media, Code("IDS_MEDIATYPE_THICK")), 0);
  EXPECT_EQ(Value(kSetting_rdmMediaType), Code("IDS_MEDIATYPE_THICK"));
  EXPECT_TRUE(winsub::user::BoxLog().empty());
}

TEST_F(ControlValuesTest, ARuleWithoutAMessageRowGetsNoBoxAndZero) {
  ASSERT_TRUE(Open(""));
  AlertRule rule{};
  rule.messageId = 9999;
  rule.buttonStyle = MB_OKCANCEL;
  // 0 is no button's id, so a caller can tell "no box" from a real answer.
  EXPECT_EQ(ShowAlertMessage(context_, &rule, page_->window), 0);
  EXPECT_EQ(ShowAlertMessage(context_, nullptr, page_->window), 0);
  EXPECT_TRUE(winsub::user::BoxLog().empty());
}

TEST_F(ControlValuesTest, TheAlertGuardEndsWithTheMessagesThatCloseADialog) {
  ASSERT_TRUE(Open(""));
  struct Case {
    UINT message;
    WPARAM wParam;
    UINT notifyCode;
    bool clears;
  };
  const Case cases[] = {
      {WM_COMMAND, IDOK, 0, true},     {WM_COMMAND, IDCANCEL, 0, true}, {WM_COMMAND, IDYES, 0, true},
      {WM_COMMAND, IDNO, 0, true},     {WM_COMMAND, IDCLOSE, 0, true},  {WM_COMMAND, IDHELP, 0, false},
      {WM_NOTIFY, 0, PSN_APPLY, true}, {WM_NOTIFY, 0, PSN_RESET, true}, {WM_NOTIFY, 0, PSN_SETACTIVE, false},
      {WM_PAINT, 0, 0, false},
  };
  AlertState* alerts = GetAlertState(context_);
  for (const Case& c : cases) {
    // Set again for each row, because an earlier row may have cleared it.
    alerts->alertGuard = {1, Node(kMiniDuplex)};
    NMHDR header{page_->window, 0, c.notifyCode};
    EXPECT_EQ(ClearPendingAlert(context_, c.message, c.wParam, reinterpret_cast<LPARAM>(&header), 0),
              c.clears ? 1 : 0);
    EXPECT_EQ(alerts->alertGuard.pending, c.clears ? 0u : 1u);
  }
  // The table's last row leaves the guard pending, and WM_PAINT did not clear it there. Here the
  // last argument of 1 is what ends it.
  EXPECT_EQ(ClearPendingAlert(context_, WM_PAINT, 0, 0, 1), 1);
}

// The alert path under the sheet's trace: the box's message and its answer, and a rule whose
// message has no row, which shows no box.
TEST_F(ControlValuesTest, TheAlertPathLeavesSheetLines) {
  ASSERT_TRUE(Open(DuplexAlert("RPD_DuplexOnMessage", "MB_ICONEXCLAMATION", "MB_OKCANCEL")));
  ASSERT_TRUE(winsub::machine::SetSetting("trace.sheet", "1"));
  ForgetTraceSwitches();
  winsub::user::QueueBoxAnswer(IDCANCEL);
  testing::internal::CaptureStderr();
  StoreControlValue(context_, page_, Control(kMiniDuplex), 1);
  AlertRule rule{};
  rule.messageId = 9999;
  ShowAlertMessage(context_, &rule, page_->window);
  std::string lines = testing::internal::GetCapturedStderr();
  ForgetTraceSwitches();
  // This finds the first alert line, the one from the duplex change, because that call ran before
  // the rule with id 9999.
  size_t box = lines.find("sheet: alert message ");
  ASSERT_NE(box, std::string::npos) << lines;
  // The prefix is 21 characters long, so the search for a space starts at the message number and
  // stops just after it. The 12 characters from there are the answer, 2 for IDCANCEL, and the
  // line's end.
  EXPECT_EQ(lines.substr(lines.find(' ', box + 21), 12), " answered 2\n") << lines;
  EXPECT_NE(lines.find("sheet: alert message 9999 has no row: no box\n"), std::string::npos) << lines;
}

}  // namespace
