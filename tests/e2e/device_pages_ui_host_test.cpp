// The device options page through kolthost ui on the fuller model, with the scripted clipboard
// and boxes: a failed device read from the options button warns, another print area warns once,
// the A4-fit caption is the one outside a Letter-size region, and the user ID takes a pasted
// text of letters and digits but not one with a hyphen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "full_model_host.h"
#include "json_value.h"

namespace {

class DevicePagesUi : public FullModelHost {
 protected:
  DevicePagesUi() : FullModelHost("devicepages-ui") {}
};

// The text of a control in the window the state step saw.
std::string ControlText(const JsonValue& window, int id) {
  for (const JsonValue& control : window["controls"].items)
    if (control["id"].number == id) return control["text"].text;
  return "<missing>";
}

TEST_F(DevicePagesUi, TheOptionsPageWarnsAndFiltersAsTheUserWorks) {
  HostResult r =
      Ui("open document\npage 1010\n"
         "answer IDOK\nclick RPD_IDC_INIT_BUTTON_OPTION\n"
         "answer IDOK\nset RPD_IDC_INIT_CHOICE_PRINTAREA 30132\nset RPD_IDC_INIT_CHOICE_PRINTAREA 30132\n"
         "clip \"ab12\"\npaste RPD_IDC_PRINTTYPE_EDIT_USERID\nclip \"a-b\"\npaste "
         "RPD_IDC_PRINTTYPE_EDIT_USERID\n"
         "state\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  JsonValue run = JsonReader(r.out).Read();
  std::vector<std::string> boxes;
  for (const JsonValue& box : run["boxes"].items) boxes.push_back(box["text"].text);
  EXPECT_EQ(boxes, (std::vector<std::string>{
                       "The printer's options could not be read from the printer: it has no two-way "
                       "connection. Set the options installed on the Options page of the "
                       "printer's properties.",
                       "The print area was changed. Check the layout of your documents."}));
  const JsonValue* window = nullptr;
  for (const JsonValue& step : run["steps"].items)
    if (step.Has("window")) window = &step["window"];
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(ControlText(*window, 2230), "Fit A4 to Letter");
  EXPECT_EQ(ControlText(*window, 2261), "ab12");
}

// The two version boxes say the same facts the same way: the driver's name (which names the
// printer model) first, its version, the copyright on two lines, and no user code in use said
// in words, not a "None" that reads as a value left to fill in. The question whether to use a
// user code just typed names that code.
TEST_F(DevicePagesUi, TheVersionBoxesAndTheUserCodeQuestionSayWhatTheyMean) {
  HostResult r =
      Ui("open document\nclick 2012\nstate\nok\npage 1010\nclick 2251\nstate\nok\n"
         "click 2570\nset 3099 \"4711\"\nok\nstate\ncancel\ncancel\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  JsonValue run = JsonReader(r.out).Read();
  std::vector<const JsonValue*> windows;
  for (const JsonValue& step : run["steps"].items)
    if (step.Has("window") && step["window"].type != JsonValue::kNull) windows.push_back(&step["window"]);
  ASSERT_EQ(windows.size(), 3u) << r.out.substr(0, 600);
  const JsonValue& about = *windows[0];
  const JsonValue& summary = *windows[1];
  const JsonValue& question = *windows[2];
  ASSERT_EQ(about["page"].number, 1025);
  ASSERT_EQ(summary["page"].number, 4027);
  ASSERT_EQ(question["page"].number, 1028);
  const std::string name = ControlText(about, 3084);
  EXPECT_NE(name.find("KOLT"), std::string::npos) << name;
  EXPECT_EQ(ControlText(about, 3089), "Copyright (C) 2026 MELVO");
  EXPECT_EQ(ControlText(about, 3087), "All rights reserved.");
  std::string lines = ControlText(summary, 3086);
  EXPECT_EQ(lines.rfind(name + "\r\nDriver version: ", 0), 0u) << lines;
  EXPECT_NE(lines.find("Copyright (C) 2026 MELVO\r\nAll rights reserved."), std::string::npos) << lines;
  EXPECT_EQ(lines.find("None"), std::string::npos) << lines;
  EXPECT_EQ(lines.find("User code: \r"), std::string::npos) << lines;
  for (const JsonValue& control : about["controls"].items)
    EXPECT_FALSE(control["id"].number == 3091 && control["visible"].boolean) << "an empty user code field";
  EXPECT_EQ(ControlText(question, 3101), "User code: 4711");
}
}  // namespace
