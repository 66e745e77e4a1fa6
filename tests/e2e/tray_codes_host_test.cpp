// The trays of the fuller model as the sheets show them: the printer options page lists the
// model's trays, and a click on the basic page's printer picture chooses a tray.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "full_model_host.h"
#include "json_value.h"

namespace {

constexpr int kOptionTrayList = 2287;
constexpr int kTrayCombo = 2007;

class TrayCodesHost : public FullModelHost {
 protected:
  TrayCodesHost() : FullModelHost("traycodes") {}
  void Prepare() override { ASSERT_EQ(Run("machine set " + root + " user.admin=1").exit, 0); }

  // The control of the last state step's window.
  const JsonValue* StateControl(const HostResult& r, int id) {
    const JsonValue* found = nullptr;
    for (const JsonValue& step : r.json["steps"].items) {
      if (!step.Has("window") || !step["window"].Has("controls")) continue;
      for (const JsonValue& control : step["window"]["controls"].items)
        if (control["id"].number == id) found = &control;
    }
    return found;
  }
};

TEST_F(TrayCodesHost, TheOptionsPageListsTheModelsTrays) {
  HostResult r = Ui("open device\npage RPD_IDD_DIALOG_OPTION\nstate\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  const JsonValue* list = StateControl(r, kOptionTrayList);
  ASSERT_NE(list, nullptr);
  std::set<long long> trays;
  for (const JsonValue& item : (*list)["items"].items) trays.insert(item["data"].number);
  // Tray 1 to 3 and the manual feed, by their option codes.
  for (long long code : {2, 3, 5, 4})
    EXPECT_EQ(trays.count(code), 1u) << code << " " << r.out.substr(0, 3000);
}

TEST_F(TrayCodesHost, AClickOnThePrinterPictureChoosesATray) {
  HostResult r =
      Ui("open document\npage RPD_IDD_BASIC\nset 2007 7\nclick RPD_IDC_BASIC_BMP_PRINTER\nstate\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  const JsonValue* combo = StateControl(r, kTrayCombo);
  ASSERT_NE(combo, nullptr);
  EXPECT_NE((*combo)["value"].number, 7) << r.out.substr(0, 3000);
}

}  // namespace
