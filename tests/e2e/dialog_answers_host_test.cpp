// The fuller model's dialogs offer one set of buttons, and kolthost ui's `ok` and `cancel` answer
// each: the maintenance dialog's Close, the user-code question's Yes and No. The device sheet's
// option list shows an option in its field whenever the page opens.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "full_model_host.h"

namespace {

// The standard buttons' ids.
constexpr long long kYes = 6, kNo = 7, kClose = 8, kHelp = 9;

class DialogAnswers : public FullModelHost {
 protected:
  DialogAnswers() : FullModelHost("dialog-answers") {}
};

// The ids of a window's visible push buttons among the standard ones (OK 1 to Help 9).
std::set<long long> StandardButtons(const JsonValue& window) {
  std::set<long long> ids;
  for (const JsonValue& c : window["controls"].items)
    if (c["class"].text == "Button" && c["visible"].boolean && c["id"].number >= 1 && c["id"].number <= 9)
      ids.insert(c["id"].number);
  return ids;
}

TEST_F(DialogAnswers, EachDialogOffersOneSetOfButtonsAndOkAndCancelAnswerIt) {
  struct Case {
    const char* opening;  // steps that open the dialog
    long long dialog;
    std::set<long long> buttons;
    long long backTo;  // the page that shows again once the dialog is answered
  };
  const Case cases[] = {
      {"open document\nclick 2002\n", 1007, {kClose, kHelp}, 1001},
      {"open device\npage 1008\nclick 2306\n", 1026, {kYes, kNo}, 1008},
  };
  // The user code's Change... is an administrator's: the printer keeps the code for every user.
  ASSERT_EQ(Run("machine set " + root + " user.admin=1").exit, 0);
  for (const Case& c : cases)
    for (const char* answer : {"ok", "cancel"}) {
      SCOPED_TRACE(std::string(c.opening) + answer);
      HostResult r = Ui(std::string(c.opening) + "state\n" + answer + "\nstate\ncancel\n");
      ASSERT_EQ(r.exit, 0) << r.err;
      const JsonValue& steps = r.json["steps"];
      const size_t asked = steps.items.size() - 4;
      const JsonValue& dialog = steps[asked]["window"];
      ASSERT_EQ(dialog["page"].number, c.dialog) << r.out.substr(0, 400);
      EXPECT_EQ(StandardButtons(dialog), c.buttons);
      EXPECT_TRUE(steps[asked + 1]["done"].boolean) << answer;
      EXPECT_EQ(steps[asked + 2]["window"]["page"].number, c.backTo);
    }
}

// The user code typed on User Code Settings counts once its Change... question is answered Yes:
// printer data keeps it in force and the next job carries it. A code typed and answered No leaves
// the code as it was: the field shows it again, printer data and the job keep it.
TEST_F(DialogAnswers, TheUserCodeQuestionDecidesWhetherTheTypedCodeCounts) {
  ASSERT_EQ(Run("machine set " + root + " user.admin=1").exit, 0);
  auto printerData = [&](const std::string& name) {
    HostResult r = Run("printer-data --root " + root + " --printer Full --json");
    EXPECT_EQ(r.exit, 0) << r.err;
    for (const JsonValue& value : r.json.items)
      if (value["name"].text == name) return value["value"].text;
    return std::string("<missing>");
  };
  struct Case {
    const char* typed;
    const char* answer;  // the question's Yes ("ok") or No ("cancel")
    const char* shown;   // the field once the question is answered
    const char* stored;  // printer data "UserCode", nine bytes
    const char* job;
  };
  const Case cases[] = {
      {"1234", "ok", "1234", "313233340000000000", "@PJL SET USERCODE=\"1234\"\r\n"},
      {"5678", "cancel", "1234", "313233340000000000", "@PJL SET USERCODE=\"1234\"\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    HostResult r = Ui(std::string("open device\npage 1008\nset RPD_IDC_USERCODE_EDIT_USERCODE \"") + c.typed +
                      "\"\nclick RPD_IDC_USERCODE_BUTTON_CHANGE\n" + c.answer + "\nstate\nok\n");
    ASSERT_EQ(r.exit, 0) << r.err;
    const JsonValue& steps = r.json["steps"];
    const JsonValue& page = steps[steps.items.size() - 2]["window"];
    ASSERT_EQ(page["page"].number, 1008) << r.out.substr(0, 400);
    for (const JsonValue& control : page["controls"].items)
      if (control["name"].text == "RPD_IDC_USERCODE_EDIT_USERCODE") EXPECT_EQ(control["text"].text, c.shown);
    EXPECT_EQ(printerData("UserCode"), c.stored);
    EXPECT_EQ(printerData("UserCodeUse"), "01");
    HostResult dump = DumpBlankJob();
    ASSERT_EQ(dump.exit, 0) << dump.err;
    EXPECT_NE(JobText(dump.json).find(c.job), std::string::npos) << JobText(dump.json);
  }
}

// The option list's field: the first option when none is installed; the installed one (toggled on
// with the space key) once the sheet was closed with OK and opened again.
TEST_F(DialogAnswers, TheOptionListShowsAnOptionWheneverTheDeviceSheetOpens) {
  auto shown = [](const HostResult& r, size_t step) {
    for (const JsonValue& c : r.json["steps"][step]["window"]["controls"].items)
      if (c["id"].number == 2164) return c["text"].text;
    return std::string("<missing>");
  };
  ASSERT_EQ(Run("machine set " + root + " user.admin=1").exit, 0);
  HostResult first = Ui("open device\nstate\ncancel\n");
  ASSERT_EQ(first.exit, 0) << first.err;
  EXPECT_EQ(shown(first, 1), "Fan folder");
  HostResult toggled = Ui("open device\nset 2164 \"Folder\"\ntype 2164 \" \"\nok\n");
  ASSERT_EQ(toggled.exit, 0) << toggled.err;
  HostResult again = Ui("open device\nstate\ncancel\n");
  ASSERT_EQ(again.exit, 0) << again.err;
  EXPECT_EQ(shown(again, 1), "Folder");
}

}  // namespace
