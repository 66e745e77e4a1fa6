// kolthost ui on the fuller model's edits: what a person types into a numeric edit is what
// the sheet commits, a character a numeric edit does not take never reaches it, and the text
// is reformatted once the focus leaves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "full_model_host.h"
#include "json_value.h"

namespace {

class EditControlsHost : public FullModelHost {
 protected:
  EditControlsHost() : FullModelHost("edits") {}
};

const long long kCopiesEdit = 2029;  // RPD_IDC_PRESET_EDIT_COPIES

const JsonValue* Control(const JsonValue& step, long long id) {
  for (const JsonValue& c : step["window"]["controls"].items)
    if (c["id"].number == id) return &c;
  return nullptr;
}

TEST_F(EditControlsHost, TypedCopiesAreWhatOkCommits) {
  HostResult r =
      Ui("open document\ntype RPD_IDC_PRESET_EDIT_COPIES \"3x\"\nstate\nok\n", " --out " + dir + "/out.dm");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 400);
  const JsonValue* copies = Control(r.json["steps"][2], kCopiesEdit);
  ASSERT_NE(copies, nullptr);
  std::string shown = (*copies)["text"].text;
  // The letter never reached the edit; the digit joined the copies shown.
  EXPECT_EQ(shown.find('x'), std::string::npos) << shown;
  ASSERT_NE(shown.find('3'), std::string::npos) << shown;
  EXPECT_EQ(r.json["devmode"]["public"]["dmCopies"].number, std::atoll(shown.c_str()));
}

// Every keystroke a numeric edit takes is stored, but its judge waits for the focus to leave:
// two keystrokes past the model's ten-copy alert show the alert once, and the copies typed
// stay what the sheet commits.
TEST_F(EditControlsHost, TheCopiesAlertComesOnceWhenTheEditIsLeft) {
  HostResult r = Ui("open document\ntype 2029 \"50\"\nstate\nfocus 2008\nok\n", " --out " + dir + "/out.dm");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 400);
  ASSERT_EQ(r.json["boxes"].items.size(), 1u) << r.out.substr(0, 600);
  EXPECT_EQ(r.json["boxes"][0]["text"].text,
            "More than ten copies will be printed. Check the number of copies.");
  const JsonValue* copies = Control(r.json["steps"][2], kCopiesEdit);
  ASSERT_NE(copies, nullptr);
  EXPECT_EQ((*copies)["text"].text, "501");
  EXPECT_EQ(r.json["devmode"]["public"]["dmCopies"].number, 501);
}

// What a person leaves in the copies edit is bounded by the copies the printer takes (1 to 999,
// as its capabilities say): the edit shows the bounded count once left, and OK commits it. The
// ten-copy alert may come first; its answer is queued for every row.
TEST_F(EditControlsHost, CopiesLeftOutsideTheirRangeComeBackToItsNearerEnd) {
  struct Case {
    const char* typed;
    long long committed;
  } const cases[] = {{"0", 1},      {"", 1},       {"1", 1},         {"999", 999},
                     {"1000", 999}, {"9999", 999}, {"99999999", 999}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    HostResult r = Ui(std::string("open document\nanswer IDOK\nset RPD_IDC_PRESET_EDIT_COPIES \"") + c.typed +
                          "\"\nstate\nok\n",
                      " --out " + dir + "/out.dm");
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 400);
    const JsonValue* copies = Control(r.json["steps"][3], kCopiesEdit);
    ASSERT_NE(copies, nullptr);
    EXPECT_EQ((*copies)["text"].text, std::to_string(c.committed));
    EXPECT_EQ(r.json["devmode"]["public"]["dmCopies"].number, c.committed);
  }
}

}  // namespace
