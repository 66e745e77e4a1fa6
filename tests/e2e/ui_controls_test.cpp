// The pointer over the property sheet through kolthost ui: a control's tip comes after a second
// of hovering and names its control; the cursor is reported.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "full_model_host.h"
#include "json_value.h"

namespace {

class UiControls : public FullModelHost {
 protected:
  UiControls() : FullModelHost("uictl") {}
};

// The preset page's change button carries a tip text.
const long long kChangeButton = 2003;

TEST_F(UiControls, HoveringAControlShowsItsTipOnlyAfterASecond) {
  HostResult r = Ui("open document\nhover 2003\nwait 500\nstate\nwait 600\nstate\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err;
  const JsonValue& steps = r.json["steps"];
  ASSERT_EQ(steps.items.size(), 7u);
  const JsonValue& early = steps.items[3]["window"];
  EXPECT_EQ(early["tip"].type, JsonValue::kNull) << r.out;
  EXPECT_EQ(early["cursor"].text, "arrow");
  const JsonValue& later = steps.items[5]["window"];
  ASSERT_EQ(later["tip"].type, JsonValue::kObject) << r.out;
  EXPECT_EQ(later["tip"]["control"].number, kChangeButton);
}

// A control that stays active while the switch beside it is off says why in its tip: the
// quality set list also picks the set User settings... opens.
TEST_F(UiControls, ControlsActiveUnderASwitchOffSayWhyInTheirTips) {
  struct Case {
    const char* page;
    int control;
    const char* tip;
  };
  const Case cases[] = {
      {"1006", 2134, "The set User settings... opens. It prints only with Use custom quality ticked."},
  };
  std::string script = "open document\n";
  for (const Case& c : cases)
    script += std::string("page ") + c.page + "\nhover " + std::to_string(c.control) + "\nwait 1100\nstate\n";
  HostResult r = Ui(script + "cancel\n");
  ASSERT_EQ(r.exit, 0) << r.err;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const JsonValue& tip = r.json["steps"].items[1 + 4 * i + 3]["window"]["tip"];
    ASSERT_EQ(tip.type, JsonValue::kObject) << cases[i].control << r.out.substr(0, 400);
    EXPECT_EQ(tip["text"].text, cases[i].tip);
  }
}

// The copies edit runs from 1 to 999: the arrow keys step it by one and stop at either end.
const long long kCopiesEdit = 2029;

std::string TextOf(const JsonValue& step, long long id) {
  for (const JsonValue& c : step["window"]["controls"].items)
    if (c["id"].number == id) return c["text"].text;
  return "(none)";
}

TEST_F(UiControls, TheArrowKeysStepANumericEditAndStopAtItsRange) {
  HostResult r =
      Ui("open document\nkey 2029 VK_UP\nstate\nkey 2029 VK_DOWN\nkey 2029 VK_DOWN\nstate\n"
         "set 2029 999\nkey 2029 VK_UP\nstate\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err;
  const JsonValue& steps = r.json["steps"];
  ASSERT_EQ(steps.items.size(), 10u);
  EXPECT_EQ(TextOf(steps.items[2], kCopiesEdit), "2");
  EXPECT_EQ(TextOf(steps.items[5], kCopiesEdit), "1");
  EXPECT_EQ(TextOf(steps.items[8], kCopiesEdit), "999");
}

TEST_F(UiControls, APointerStepForAControlTheWindowLacksIsTheScriptsFault) {
  HostResult r = Ui("open document\nhover 2999\ncancel\n");
  EXPECT_EQ(r.exit, 2);
  EXPECT_NE(r.err.find("no control 2999 on the window"), std::string::npos) << r.err;
}
}  // namespace
