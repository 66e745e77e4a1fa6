// The radio buttons of settings without a value list, on the fuller model's dialogs: each
// dialog opens with the button of its setting's default chosen, as a person meets it on a
// printer just installed (the custom sizes' orientation is the installed slot's: portrait).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "full_model_host.h"
#include "json_value.h"

namespace {

class DialogRadioDefaults : public FullModelHost {
 protected:
  DialogRadioDefaults() : FullModelHost("radio-defaults") {}
};

// The checked state of each radio button (kind 41) of the window, by id.
std::vector<std::pair<long long, bool>> Radios(const JsonValue& window) {
  std::vector<std::pair<long long, bool>> radios;
  for (const JsonValue& control : window["controls"].items)
    if (control["kind"].number == 41 && control["visible"].boolean)
      radios.emplace_back(control["id"].number, control["checked"].boolean);
  return radios;
}

TEST_F(DialogRadioDefaults, EachDialogOpensWithItsDefaultButtonChosen) {
  struct Case {
    const char* opens;  // the steps that open the dialog
    int depth;          // the windows then open: the sheet and its dialogs
    int page;
    std::vector<std::pair<long long, bool>> radios;
  } const cases[] = {
      // Custom sizes: the orientation shown (the roll orientations show only with a roll holder).
      {"page 1010\nclick RPD_IDC_INIT_BUTTON_FREESIZE", 2, 1017, {{3616, true}, {3617, false}}},
      // The job's custom size, opened by choosing the custom paper size.
      {"page 1001\nset RPD_IDC_PRESET_CHOICE_PAPERSIZE 30034", 2, 1041, {{3601, true}, {3602, false}}},
      {"page RPD_IDD_BASIC\nclick RPD_IDC_BASIC_BUTTON_COVER\nclick RPD_IDC_CVRMARK_BUTTON_BACKCOVER",
       3,
       1043,
       {{3640, true}, {3641, false}, {3642, false}}},
      {"page RPD_IDD_BASIC\nclick RPD_IDC_BASIC_BUTTON_COVER\nclick RPD_IDC_CVRMARK_BUTTON_REVERSECOVER",
       3,
       4014,
       {{3643, true}, {3644, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    std::string script = "open document\n" + std::string(c.opens) + "\nstate\n";
    for (int i = 0; i < c.depth; ++i) script += "cancel\n";
    HostResult r = Ui(script);
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
    const JsonValue* window = nullptr;
    for (const JsonValue& step : r.json["steps"].items)
      if (step["step"].text == "state") window = &step["window"];
    ASSERT_NE(window, nullptr);
    ASSERT_EQ((*window)["page"].number, c.page);
    EXPECT_EQ(Radios(*window), c.radios);
  }
}

}  // namespace
