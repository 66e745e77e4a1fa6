// The job's custom paper size through kolthost ui on the fuller model: choosing the user size
// as the paper opens the input dialog, and a size typed there in millimetres comes back in the
// sheet's output DEVMODE after OK; a cancelled dialog keeps none of it.
#include <gtest/gtest.h>

#include <string>

#include "full_model_host.h"
#include "json_value.h"

namespace {

class FreeSizeInputUi : public FullModelHost {
 protected:
  FreeSizeInputUi() : FullModelHost("freesize-input-ui") {}
  // The installer gives a machine of country 1, shown in inches: the application's DEVMODE
  // asks for millimetres, so the sizes are typed as a metric user types them.
  void Prepare() override {
    metricDevmode = dir + "/metric.bin";
    HostResult r =
        Run("devmode default --root " + root + " --printer Full --raw rdmDspUnit=0 --out " + metricDevmode);
    ASSERT_EQ(r.exit, 0) << r.err;
  }
  // The user size chosen on the presets page, 210 x 297 (within the printer's custom sizes)
  // typed into the input dialog it opens,
  // the dialog ended with the button given and the sheet with OK (30034: the user size).
  HostResult TypedSize(const std::string& button) {
    return Ui(
        "open document\npage 1001\nset RPD_IDC_PRESET_CHOICE_PAPERSIZE 30034\nstate\n"
        "set RPD_IDC_FREE_EDIT_WIDTH1 \"210.0\"\nset RPD_IDC_FREE_EDIT_LENGTH1 \"297.0\"\n" +
            button + "\nok\n",
        " --in " + metricDevmode + " --out " + dir + "/out.bin");
  }
  static double Setting(const HostResult& r, const std::string& name) {
    for (const JsonValue& setting : r.json["devmode"]["settings"].items)
      if (setting["name"].text == name) return setting["value"].number;
    ADD_FAILURE() << "no setting " << name << " in the report";
    return -1;
  }

  std::string metricDevmode;
};

TEST_F(FreeSizeInputUi, ASizeTypedInTheInputDialogComesBackInTheOutputDevmode) {
  struct Case {
    const char* button;
    double width, length;  // 1/1200 inch
  };
  // 210.0 and 297.0 mm in 1/1200 inch, the largest even values not above them; nothing after
  // Cancel.
  const Case cases[] = {{"ok", 9920, 14030}, {"cancel", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    HostResult r = TypedSize(c.button);
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
    // The paper's choice opened the custom-size input dialog.
    EXPECT_EQ(r.json["steps"][3]["window"]["page"].number, 1041);
    ASSERT_EQ(r.json["result"].number, 1);
    EXPECT_EQ(r.json["devmode"]["public"]["dmPaperSize"].number, 256);
    EXPECT_EQ(Setting(r, "rdmPaperFreeSizeWidth"), c.width);
    EXPECT_EQ(Setting(r, "rdmPaperFreeSizeLength"), c.length);
    EXPECT_EQ(Setting(r, "rdmDspUnit"), 0);
  }
}

}  // namespace
