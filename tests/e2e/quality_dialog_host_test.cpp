// The colour-balance dialog of the user quality sets through kolthost ui on the fuller model:
// the print-quality page's user button opens it, and its adjust-target buttons rebind the
// brightness edit and slider to the chosen object's own setting, so each object keeps what was
// typed for it and the whole-page setting is left alone. Its OK asks in the save dialog for the
// slot the set goes to; the set saved there loads again from the user list of a later sheet,
// and a cancelled dialog saves nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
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

  // The user's quality list names three sets' files, none written yet, as the per-user INI of a
  // user with three sets lists them (the fuller model installs none).
  void ListThreeQualitySets() {
    std::string ini;
    std::filesystem::path found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream file(entry.path());
      std::stringstream body;
      body << file.rdbuf();
      if (body.str().find("PresetList0=") == std::string::npos) continue;
      ini = body.str();
      found = entry.path();
    }
    ASSERT_FALSE(found.empty()) << "no per-user INI lists the standard preset";
    size_t section = ini.find("[Full]");
    ASSERT_NE(section, std::string::npos);
    size_t lineEnd = ini.find('\n', section);
    ASSERT_NE(lineEnd, std::string::npos);
    std::string eol = lineEnd > 0 && ini[lineEnd - 1] == '\r' ? "\r\n" : "\n";
    std::string lines = "QualityCount=3" + eol;
    for (int slot = 0; slot < 3; ++slot)
      lines += "QualityList" + std::to_string(slot) + "=C:\\Windows\\Temp\\" + SetFile(slot) + eol;
    ini.insert(lineEnd + 1, lines);
    std::ofstream(found, std::ios::binary) << ini;
  }
  static std::string SetFile(int slot) { return "kolt-set" + std::to_string(slot) + ".rsr"; }
  bool SetWritten(int slot) const {
    return std::filesystem::exists(root + "/drives/c/Windows/Temp/" + SetFile(slot));
  }
};

// Set 1 chosen in the user list, its colour balance edited, then the sheet's OK: the save
// dialog asks for the slot (6371: the third), and its OK saves the set there.
constexpr char kEditSetOne[] =
    "open document\npage 1006\nset RPD_IDC_PRINTQUALITY_CHOICE_USER_TYPE 30121\n"
    "click RPD_IDC_PRINTQUALITY_BUTTON_USER\nset RPD_IDC_USER_QUALITY_EDIT_BRIGHTNESS \"25\"\nok\nstate\n";

TEST_F(QualityDialogUi, TheAdjustTargetRebindsBrightnessToEachObjectsOwnSetting) {
  // 2634: adjust per object; 2635 text, 2637 image.
  HostResult r =
      Ui("open document\npage 1006\nclick RPD_IDC_PRINTQUALITY_BUTTON_USER\nstate\n"
         "set RPD_RADIOLIST_15 2634\nset RPD_RADIOLIST_16 2635\nset RPD_IDC_USER_QUALITY_EDIT_BRIGHTNESS "
         "\"10\"\n"
         "set RPD_RADIOLIST_16 2637\nstate\n"
         "set RPD_IDC_USER_QUALITY_EDIT_BRIGHTNESS \"30\"\n"
         "set RPD_RADIOLIST_16 2635\nstate\n"
         "set RPD_RADIOLIST_16 2637\nstate\nok\nok\nok\n",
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

TEST_F(QualityDialogUi, ASetSavedIntoTheChosenSlotLoadsAgainFromTheUserList) {
  ListThreeQualitySets();
  HostResult r = Ui(std::string(kEditSetOne) + "set RPD_IDC_SAVE_USER_CHOICE_USER_TYPE 6371\nok\nok\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  EXPECT_EQ(r.json["steps"][6]["window"]["page"].number, 1033);
  ASSERT_EQ(r.json["result"].number, 1);
  EXPECT_FALSE(SetWritten(0));
  ASSERT_TRUE(SetWritten(2));

  // A later sheet starts from the printer's settings: the third set loads what was saved, the
  // first, never saved, leaves them.
  struct Choice {
    const char* row;
    double brightness;
  };
  for (const Choice c : {Choice{"30122", 25}, Choice{"30120", 0}}) {
    SCOPED_TRACE(c.row);
    r = Ui(std::string("open document\npage 1006\nset RPD_IDC_PRINTQUALITY_CHOICE_USER_TYPE ") + c.row +
               "\nok\n",
           " --out " + dir + "/out.bin");
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
    ASSERT_EQ(r.json["result"].number, 1);
    EXPECT_EQ(Setting(r, "rdmBrightness"), c.brightness);
  }
}

TEST_F(QualityDialogUi, ACancelledDialogSavesNoSet) {
  ListThreeQualitySets();
  struct Case {
    const char* name;
    std::string script;
  };
  const Case cases[] = {
      // The save dialog's Cancel keeps the sheet open; the sheet's own Cancel then ends it.
      {"the save dialog, then the sheet",
       std::string(kEditSetOne) + "set RPD_IDC_SAVE_USER_CHOICE_USER_TYPE 6371\ncancel\ncancel\nok\n"},
      // A sheet cancelled before its OK never asks.
      {"the sheet",
       "open document\npage 1006\nset RPD_IDC_PRINTQUALITY_CHOICE_USER_TYPE 30121\n"
       "click RPD_IDC_PRINTQUALITY_BUTTON_USER\nset RPD_IDC_USER_QUALITY_EDIT_BRIGHTNESS "
       "\"25\"\ncancel\nok\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostResult r = Ui(c.script);
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
    EXPECT_EQ(r.json["result"].number, 1);
    // Neither the slot chosen nor the one the rolled-back dialog would name holds a set.
    for (int slot : {0, 2}) EXPECT_FALSE(SetWritten(slot)) << slot;
  }
}

}  // namespace
