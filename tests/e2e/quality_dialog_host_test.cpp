// The colour-balance dialog of the user quality sets through kolthost ui on the fuller model:
// the print-quality page's user button opens it, and its adjust-target buttons rebind the
// brightness edit and slider to the chosen object's own setting, so each object keeps what was
// typed for it and the whole-page setting is left alone.
#include <gtest/gtest.h>

#include <string>

#include "full_model_host.h"
#include "json_value.h"

namespace {

class QualityDialogUi : public FullModelHost {
 protected:
  QualityDialogUi() : FullModelHost("quality-dialog-ui") {}
  void Prepare() override { ListStandardPreset(); }

  // The brightness edit's text and the slider's position in a state step's window.
  static std::string BrightnessShown(const JsonValue& step) {
    std::string edit = "<none>", slider = "<none>";
    for (const JsonValue& c : step["window"]["controls"].items) {
      if (c["name"].text == "RPD_IDC_USER_QUALITY_EDIT_BRIGHTNESS") edit = c["value"].text;
      if (c["name"].text == "RPD_IDC_USER_QUALITY_SCROLLBAR_BRIGHTNESS")
        slider = std::to_string(static_cast<long long>(c["value"].number));
    }
    return edit + "/" + slider;
  }
  static double Setting(const HostResult& r, const std::string& name) {
    for (const JsonValue& setting : r.json["devmode"]["settings"].items)
      if (setting["name"].text == name) return setting["value"].number;
    ADD_FAILURE() << "no setting " << name << " in the report";
    return -1;
  }
};

TEST_F(QualityDialogUi, TheAdjustTargetRebindsBrightnessToEachObjectsOwnSetting) {
  // 2634: adjust per object; 2635 text, 2637 image.
  HostResult r =
      Ui("open document\npage 1006\nclick RPD_IDC_PRINTQUALITY_BUTTON_USER\nstate\n"
         "set RPD_RADIOLIST_15 2634\nset RPD_RADIOLIST_16 2635\nset RPD_IDC_USER_QUALITY_EDIT_BRIGHTNESS "
         "\"10\"\n"
         "set RPD_RADIOLIST_16 2637\nstate\n"
         "set RPD_IDC_USER_QUALITY_EDIT_BRIGHTNESS \"30\"\n"
         "set RPD_RADIOLIST_16 2635\nstate\n"
         "set RPD_RADIOLIST_16 2637\nstate\nok\nok\n",
         " --out " + dir + "/out.bin");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  const JsonValue& steps = r.json["steps"];
  EXPECT_EQ(steps[3]["window"]["page"].number, 1038);
  // The image's setting is not the text's: the edit shows the image's own value at first,
  // and each object shows again what was typed for it.
  EXPECT_EQ(BrightnessShown(steps[8]), "0/0");
  EXPECT_EQ(BrightnessShown(steps[11]), "10/10");
  EXPECT_EQ(BrightnessShown(steps[13]), "30/30");
  ASSERT_EQ(r.json["result"].number, 1);
  EXPECT_EQ(Setting(r, "rdmAdjustMode"), 1);
  EXPECT_EQ(Setting(r, "rdmAdjustObject"), 2);
  // Nothing typed reached the whole-page setting.
  EXPECT_EQ(Setting(r, "rdmBrightness"), 0);
}

}  // namespace
