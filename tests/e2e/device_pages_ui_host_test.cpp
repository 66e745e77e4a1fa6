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

}  // namespace
