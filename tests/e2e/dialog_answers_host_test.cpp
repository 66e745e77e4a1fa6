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
