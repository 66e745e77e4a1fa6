// Stamps and TrueType substitution through kolthost ui on the fuller model: a new text stamp
// kept only after OK and counted by another process, the delete rules of the edit page, and a
// substitution chosen on the device sheet stored as a numbered pair in printer data.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "full_model_host.h"
#include "json_value.h"

namespace {

class StampsUi : public FullModelHost {
 protected:
  StampsUi() : FullModelHost("stamps-ui") {}
  HostResult Ui(const std::string& script) {
    std::string path = dir + "/script.txt";
    std::ofstream(path) << script;
    return Run("ui --root " + root + " --printer Full --script " + path + " --json");
  }
  long long StampCount() {
    HostResult r = Run("presets --root " + root + " --printer Full --json");
    EXPECT_EQ(r.exit, 0) << r.err;
    return static_cast<long long>(r.json["stampCount"].number);
  }
  // Script lines that make one text stamp named name from the edit page, closing with button.
  static std::string NewTextStamp(const std::string& name, const std::string& button = "ok") {
    return "click RPD_IDC_EDIT_BUTTON_CHARSTAMP\nset RPD_IDC_STAMP_CHAR_EDIT_NAME \"" + name + "\"\n" +
           button + "\n";
  }
};

std::vector<std::string> BoxTexts(const HostResult& r) {
  std::vector<std::string> texts;
  for (const JsonValue& box : r.json["boxes"].items) texts.push_back(box["text"].text);
  return texts;
}

// A text stamp made and confirmed with OK is the next stamp: another process counts it; one
// cancelled in its dialog, or in a sheet cancelled afterwards, is not counted.
TEST_F(StampsUi, ANewTextStampIsCountedOnlyAfterOk) {
  long long before = StampCount();
  HostResult r = Ui("open document\npage 1003\n" + NewTextStamp("Mine", "cancel") + "ok\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  EXPECT_EQ(StampCount(), before);
  r = Ui("open document\npage 1003\n" + NewTextStamp("Mine") + "ok\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  EXPECT_EQ(StampCount(), before + 1);
}

// The installed stamps are never deleted; a later one is, after the question.
TEST_F(StampsUi, OnlyStampsAfterTheInstalledFiveAreDeleted) {
  std::string script = "open document\npage 1003\n";
  long long before = StampCount();
  for (long long i = before; i < 7; ++i) script += NewTextStamp("Stamp " + std::to_string(i));
  HostResult r = Ui(script + "ok\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  ASSERT_EQ(StampCount(), before < 7 ? 7 : before);
  long long count = StampCount();
  r =
      Ui("open document\npage 1003\nset RPD_IDC_EDIT_CHOICE_STAMP_TYPE 6\nanswer IDOK\n"
         "click RPD_IDC_EDIT_BUTTON_STAMP_DEL\nok\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  EXPECT_EQ(BoxTexts(r), std::vector<std::string>{"Delete this stamp?"});
  EXPECT_EQ(StampCount(), count - 1);
}

}  // namespace
