// The colour-balance dialog of the user quality sets through kolthost ui on the fuller model:
// the print-quality page's user button opens it, and its adjust-target buttons rebind the
// brightness edit and slider to the chosen object's own setting, so each object keeps what was
// typed for it and the whole-page setting is left alone. Its OK asks in the save dialog for the
// slot the set goes to; the set saved there loads again from the user list of a later sheet,
// and a cancelled dialog saves nothing. The page's profile button opens the colour-profile
// list, whose add dialog takes its file from the profile file dialog: a file of another
// family is refused there, a full list refuses the entry. Adjusting by object, each control whose
// object's own value no job prints shows the whole page's value, which is what prints.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "full_model_host.h"
#include "json_value.h"
#include "srgb_profile.h"

namespace {

// The per-user INI of the printer (the one that lists the preset) and its text; empty when no
// file under root lists it.
std::filesystem::path FindUserIniText(const std::string& root, std::string* text) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream file(entry.path());
    std::stringstream body;
    body << file.rdbuf();
    if (body.str().find("PresetList0=") == std::string::npos) continue;
    *text = body.str();
    return entry.path();
  }
  return {};
}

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

  // The user's quality list names three sets' files in the user's settings folder, none written
  // yet, as the per-user INI of a user with three sets lists them (the fuller model installs
  // none).
  void ListThreeQualitySets() {
    std::string ini;
    std::filesystem::path found = FindUserIniText(root, &ini);
    ASSERT_FALSE(found.empty()) << "no per-user INI lists the standard preset";
    std::string lines;
    for (int slot = 0; slot < 3; ++slot)
      lines += "QualityList" + std::to_string(slot) + "=C:\\_kolt\\" + SetFile(slot) + "\n";
    ASSERT_NO_FATAL_FAILURE(AddQualityLines(found, 3, lines));
  }
  // Lines of a quality list and its count put at the top of the printer's section of an INI.
  static void AddQualityLines(const std::filesystem::path& iniPath, int count, std::string lines) {
    std::ifstream in(iniPath, std::ios::binary);
    std::string ini((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t section = ini.find("[Full]");
    ASSERT_NE(section, std::string::npos) << iniPath;
    size_t lineEnd = ini.find('\n', section);
    ASSERT_NE(lineEnd, std::string::npos);
    std::string eol = lineEnd > 0 && ini[lineEnd - 1] == '\r' ? "\r\n" : "\n";
    for (size_t at = 0; (at = lines.find('\n', at)) != std::string::npos; at += eol.size())
      lines.replace(at, 1, eol);
    ini.insert(lineEnd + 1, "QualityCount=" + std::to_string(count) + eol + lines);
    std::ofstream(iniPath, std::ios::binary) << ini;
  }
  static std::string SetFile(int slot) { return "kolt-set" + std::to_string(slot) + ".rsr"; }
  bool SetWritten(int slot) const {
    return std::filesystem::exists(root + "/drives/c/_kolt/" + SetFile(slot));
  }

  // The text of each named edit of a state step's window.
  static std::map<std::string, std::string> EditTexts(const JsonValue& step) {
    std::map<std::string, std::string> texts;
    for (const JsonValue& c : step["window"]["controls"].items)
      if (c["kind"].number == 63 || c["kind"].number == 61) texts[c["name"].text] = c["text"].text;
    return texts;
  }
};

// Set 1 chosen in the user list, its colour balance edited, then the sheet's OK: the save
// dialog asks for the slot (6371: the third), and its OK saves the set there.
constexpr char kEditSetOne[] =
    "open document\npage 1006\nset RPD_IDC_PRINTQUALITY_CHOICE_USER 1\nset "
    "RPD_IDC_PRINTQUALITY_CHOICE_USER_TYPE 30121\n"
    "click RPD_IDC_PRINTQUALITY_BUTTON_USER\nset RPD_IDC_USER_QUALITY_EDIT_BRIGHTNESS \"25\"\nok\nstate\n";

TEST_F(QualityDialogUi, TheAdjustTargetRebindsBrightnessToEachObjectsOwnSetting) {
  // 2634: adjust per object; 2635 text, 2637 image.
  HostResult r =
      Ui("open document\npage 1006\nset RPD_IDC_PRINTQUALITY_CHOICE_USER 1\nclick "
         "RPD_IDC_PRINTQUALITY_BUTTON_USER\nstate\n"
         "set RPD_RADIOLIST_15 2634\nset RPD_RADIOLIST_16 2635\nset RPD_IDC_USER_QUALITY_EDIT_BRIGHTNESS "
         "\"10\"\n"
         "set RPD_RADIOLIST_16 2637\nstate\n"
         "set RPD_IDC_USER_QUALITY_EDIT_BRIGHTNESS \"30\"\n"
         "set RPD_RADIOLIST_16 2635\nstate\n"
         "set RPD_RADIOLIST_16 2637\nstate\nok\nok\nok\n",
         " --out " + dir + "/out.bin");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  const JsonValue& steps = r.json["steps"];
  EXPECT_EQ(steps[4]["window"]["page"].number, 1038);
  // The image's setting is not the text's: the edit shows the image's own value at first,
  // and each object shows again what was typed for it.
  EXPECT_EQ(BrightnessShown(steps[9]), "0/0");
  EXPECT_EQ(BrightnessShown(steps[12]), "10/10");
  EXPECT_EQ(BrightnessShown(steps[14]), "30/30");
  ASSERT_EQ(r.json["result"].number, 1);
  EXPECT_EQ(Setting(r, "rdmAdjustMode"), 1);
  EXPECT_EQ(Setting(r, "rdmAdjustObject"), 2);
  // Nothing typed reached the whole-page setting.
  EXPECT_EQ(Setting(r, "rdmBrightness"), 0);
}

// The custom quality page's lists follow the adjust target as it is clicked, as the colour
// balance's fields do: "By object" with the image chosen shows what was picked for images, the
// text and the whole page show their own, and "By object" clicked again the image's choice. 2633: the whole
// page, 2634: by object; 2635 text, 2637 image; 30019 photo dithering.
TEST_F(QualityDialogUi, TheCustomQualityPagesListsFollowTheAdjustTargetAsItIsClicked) {
  HostResult r = Ui(
      "open document\npage 1006\nset RPD_IDC_PRINTQUALITY_CHOICE_USER 1\n"
      "click RPD_IDC_PRINTQUALITY_BUTTON_USER\npage 1021\nstate\n"
      "set RPD_RADIOLIST_13 2634\nset RPD_RADIOLIST_14 2637\nset RPD_IDC_USER_QUALITY_CHOICE_DITHERING "
      "30019\n"
      "state\nset RPD_RADIOLIST_14 2635\nstate\nset RPD_RADIOLIST_14 2637\nset RPD_RADIOLIST_13 2633\nstate\n"
      "set RPD_RADIOLIST_13 2634\nstate\ncancel\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  auto dithering = [&](int step) {
    for (const JsonValue& c : r.json["steps"][step]["window"]["controls"].items) {
      if (c["name"].text != "RPD_IDC_USER_QUALITY_CHOICE_DITHERING") continue;
      auto selected = static_cast<size_t>(c["selected"].number);
      return selected < c["items"].items.size() ? c["items"][selected]["text"].text : std::string("<none>");
    }
    return std::string("<no list>");
  };
  EXPECT_EQ(r.json["steps"][5]["window"]["page"].number, 1021);
  const std::string pageChoice = dithering(5);
  EXPECT_NE(pageChoice, "Photo");
  EXPECT_EQ(dithering(9), "Photo");      // the image's, just picked
  EXPECT_EQ(dithering(11), pageChoice);  // the text's own, never picked
  EXPECT_EQ(dithering(14), pageChoice);  // the whole page's, untouched
  EXPECT_EQ(dithering(16), "Photo");     // the image's again, "By object" clicked
}

// Controls of the custom quality dialogs whose object's own value the printer never takes (the
// model declares no item for it): the page each stands on, its name, the step's value that gives
// the whole page a value of its own ("": none given) and what the control shows of it.
struct WholePageOnlyControl {
  int page;
  const char* name;
  const char* set;
  const char* shown;  // "": a button, which shows no value
};
const WholePageOnlyControl kWholePageOnlyControls[] = {
    {1021, "RPD_IDC_USER_QUALITY_CHOICE_GLAYMODE", "\"Greyscale\"", "Greyscale"},
    {1021, "RPD_IDC_USER_OTHERS_CHOICE_COLORREVISION", "1", "ticked"},
    {1021, "RPD_IDC_ICM_CHOICE_INTENT", "\"Perceptual (photographs)\"", "Perceptual (photographs)"},
    {1021, "RPD_IDC_USER_QUALITY_CHOICE_ICMMODE", "", "None"},
    {1038, "RPD_IDC_USER_QUALITY_EDIT_CONTRAST", "\"12\"", "12"},
    {1038, "RPD_IDC_USER_QUALITY_SCROLLBAR_CONTRAST", "", "12"},
    {1038, "RPD_IDC_USER_QUALITY_EDIT_SATURATION", "\"-7\"", "-7"},
    {1038, "RPD_IDC_USER_QUALITY_SCROLLBAR_SATURATION", "", "-7"},
    {1038, "RPD_IDC_USER_QUALITY_EDIT_COLORBALANCER", "\"5\"", "5"},
    {1038, "RPD_IDC_USER_QUALITY_SCROLLBAR_COLORBALANCER", "", "5"},
    {1038, "RPD_IDC_USER_QUALITY_EDIT_COLORBALANCEG", "\"6\"", "6"},
    {1038, "RPD_IDC_USER_QUALITY_SCROLLBAR_COLORBALANCEG", "", "6"},
    {1038, "RPD_IDC_USER_QUALITY_EDIT_COLORBALANCEB", "\"-3\"", "-3"},
    {1038, "RPD_IDC_USER_QUALITY_SCROLLBAR_COLORBALANCEB", "", "-3"},
    {1038, "RPD_IDC_USER_QUALITY_BUTTON_COLORBALANCEDOWN", "", ""},
    {1038, "RPD_IDC_USER_QUALITY_BUTTON_COLORBALANCEUP", "", ""},
};
// Each object's dithering and brightness print as the object's own: they stay choices.
const char* const kObjectsOwnControls[] = {"RPD_IDC_USER_QUALITY_CHOICE_DITHERING",
                                           "RPD_IDC_USER_QUALITY_EDIT_BRIGHTNESS",
                                           "RPD_IDC_USER_QUALITY_SCROLLBAR_BRIGHTNESS"};

// What a control of a state step shows: whether a check box is ticked, a list's chosen entry, a
// scroll bar's position, an edit's text; nothing for a push button.
std::string ShownValue(const JsonValue& c) {
  if (c["checked"].type == JsonValue::kBool) return c["checked"].boolean ? "ticked" : "clear";
  if (!c["items"].items.empty()) {
    auto selected = static_cast<size_t>(c["selected"].number);
    return c["selected"].type == JsonValue::kNumber && selected < c["items"].items.size()
               ? c["items"][selected]["text"].text
               : std::string("<none>");
  }
  if (c["value"].type == JsonValue::kNumber) return std::to_string(c["value"].number);
  return c["value"].text;
}

// A person using a quality set's dialogs, an administrator and a standard user alike.
class QualityDialogByObject : public QualityDialogUi, public ::testing::WithParamInterface<bool> {
 protected:
  void Prepare() override {
    QualityDialogUi::Prepare();
    ASSERT_EQ(Run("machine set " + root + " user.admin=" + (GetParam() ? "1" : "0")).exit, 0);
  }
};

// Adjusting by object, each control whose object's own value the printer never takes shows the
// whole page's value, which is what prints, and rests with a mark saying why; the dithering and
// brightness, which print per object, stay choices. Adjusting the whole page again, each is a
// choice again, and the whole page's values reach the job printed while adjusting by object.
TEST_P(QualityDialogByObject, ControlsTheJobTakesForTheWholePageShowItsValueWhileAdjustingByObject) {
  const char kWholePageOnly[] =
      "The printer takes this for the whole page only: every object prints with the whole page's "
      "setting, shown here.";
  std::string set[2], marks[2];
  for (const WholePageOnlyControl& c : kWholePageOnlyControls) {
    int at = c.page == 1021 ? 0 : 1;
    if (c.set[0]) set[at] += std::string("set ") + c.name + " " + c.set + "\n";
    marks[at] += std::string("mark ") + c.name + "\n";
  }
  // 2633: the whole page, 2634: by object; 2637: photos. The set is saved into the third slot.
  const std::string out = dir + "/whole.dm";
  HostResult r = Ui(
      "open document\npage 1006\nset RPD_IDC_PRINTQUALITY_CHOICE_USER 1\n"
      "click RPD_IDC_PRINTQUALITY_BUTTON_USER\npage 1021\n" +
          set[0] + "page 1038\n" + set[1] + "set RPD_RADIOLIST_15 2634\nset RPD_RADIOLIST_16 2637\nstate\n" +
          marks[1] + "page 1021\nstate\n" + marks[0] +
          "set RPD_RADIOLIST_13 2633\nstate\npage 1038\nstate\n"
          "set RPD_RADIOLIST_15 2634\nok\nset RPD_IDC_SAVE_USER_EDIT_NAME \"Whole\"\n"
          "set RPD_IDC_SAVE_USER_CHOICE_USER_TYPE 6371\nok\nok\n",
      " --out " + out);
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  std::vector<const JsonValue*> states;
  for (const JsonValue& step : r.json["steps"].items)
    if (step["step"].text == "state") states.push_back(&step["window"]);
  ASSERT_EQ(states.size(), 4u);
  // By object on each dialog, then the whole page on each.
  const int pageOf[4] = {1038, 1021, 1021, 1038};
  for (size_t i = 0; i < states.size(); ++i) {
    SCOPED_TRACE(i);
    const bool byObject = i < 2;
    std::map<std::string, const JsonValue*> controls;
    for (const JsonValue& c : (*states[i])["controls"].items) controls[c["name"].text] = &c;
    for (const WholePageOnlyControl& c : kWholePageOnlyControls) {
      if (c.page != pageOf[i]) continue;
      SCOPED_TRACE(c.name);
      ASSERT_TRUE(controls.count(c.name));
      const JsonValue& shown = *controls[c.name];
      EXPECT_EQ(ShownValue(shown), c.shown);
      EXPECT_EQ(shown["enabled"].boolean, !byObject);
      EXPECT_EQ(shown["marks"].items.size(), byObject ? 1u : 0u);
    }
    for (const char* name : kObjectsOwnControls) {
      if (!controls.count(name)) continue;
      SCOPED_TRACE(name);
      EXPECT_TRUE((*controls[name])["enabled"].boolean);
      EXPECT_EQ((*controls[name])["marks"].items.size(), 0u);
    }
  }
  // Each mark says why.
  size_t reasons = 0;
  for (const JsonValue& box : r.json["boxes"].items) reasons += box["text"].text == kWholePageOnly;
  EXPECT_EQ(reasons, std::size(kWholePageOnlyControls));
  ASSERT_EQ(r.json["result"].number, 1);
  HostResult dump = DumpBlankJob(out);
  ASSERT_EQ(dump.exit, 0) << dump.err;
  const std::string job = JobText(dump.json);
  for (const char* line :
       {"@PJL SET ADJUSTMODE=1", "@PJL SET COLORMODE=1", "@PJL SET QUALITYFUNCCOLORREVISION=ON",
        "@PJL SET ICMINTENT=1", "@PJL SET CONTRAST=12", "@PJL SET SATURATION=-7", "@PJL SET COLORBALANCER=5",
        "@PJL SET COLORBALANCEG=6", "@PJL SET COLORBALANCEB=-3"})
    EXPECT_NE(job.find(line), std::string::npos) << "no " << line << "\n" << job;
}

// Each setting of the custom quality's Other Quality Settings page is what the job prints: toners
// cleared there are named off (with all four ticked the job names no toner, as the printer then
// prints with every one), the toner-saving box is the level the job's toner saving prints with,
// and an output resolution of the set's own is named.
TEST_P(QualityDialogByObject, EachSettingOfTheOtherQualitySettingsPageReachesTheJob) {
  struct Case {
    const char* name;
    const char* first;  // steps on the Print Quality page before the sheet opens
    const char* steps;  // steps on page 1029
    std::vector<const char*> present;
    std::vector<const char*> absent;
  };
  const Case cases[] = {
      {"cyan and yellow cleared",
       "",
       "set RPD_IDC_USER_OTHERS_CHOICE_C 0\nset RPD_IDC_USER_OTHERS_CHOICE_Y 0\n",
       {"@PJL SET PLANEUSECMYKCYAN=OFF\r\n", "@PJL SET PLANEUSECMYKMAGENTA=ON\r\n",
        "@PJL SET PLANEUSECMYKYELLOW=OFF\r\n", "@PJL SET PLANEUSECMYKBLACK=ON\r\n"},
       {}},
      {"all four ticked", "", "", {"@PJL SET USEUSERMACRO=1\r\n"}, {"PLANEUSE", "DSTRESOLUTIONBOTH"}},
      {"toner saving ticked while toner is saved",
       "set RPD_IDC_PRINTQUALITY_CHOICE_TONERSAVE_MODE 1\n",
       "set RPD_IDC_USER_OTHERS_CHOICE_TONERSAVE 1\n",
       {"@PJL SET FUNCSELECTTONERSAVE=ON\r\n", "@PJL SET TONERSAVE=1\r\n"},
       {"TONERSAVE=0"}},
      {"an output resolution of its own",
       "",
       "set RPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION_MODE \"300 dpi\"\n",
       {"@PJL SET DSTRESOLUTIONBOTH=1\r\n", "@PJL SET RESOLUTION=600\r\n"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = dir + "/others.dm";
    HostResult r = Ui(std::string("open document\npage 1006\nset RPD_IDC_PRINTQUALITY_CHOICE_USER 1\n") +
                          c.first + "click RPD_IDC_PRINTQUALITY_BUTTON_USER\npage 1029\n" + c.steps +
                          "ok\nset RPD_IDC_SAVE_USER_EDIT_NAME \"Others\"\n"
                          "set RPD_IDC_SAVE_USER_CHOICE_USER_TYPE 6371\nok\nok\n",
                      " --out " + out);
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
    ASSERT_EQ(r.json["result"].number, 1);
    HostResult dump = DumpBlankJob(out);
    ASSERT_EQ(dump.exit, 0) << dump.err;
    const std::string job = JobText(dump.json);
    for (const char* line : c.present)
      EXPECT_NE(job.find(line), std::string::npos) << "no " << line << "\n" << job;
    for (const char* line : c.absent)
      EXPECT_EQ(job.find(line), std::string::npos) << "a " << line << "\n" << job;
  }
}

INSTANTIATE_TEST_SUITE_P(Users, QualityDialogByObject, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Administrator" : "StandardUser");
                         });

TEST_F(QualityDialogUi, ASetSavedIntoTheChosenSlotLoadsAgainFromTheUserList) {
  ListThreeQualitySets();
  HostResult r = Ui(std::string(kEditSetOne) + "set RPD_IDC_SAVE_USER_CHOICE_USER_TYPE 6371\nok\nok\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  EXPECT_EQ(r.json["steps"][7]["window"]["page"].number, 1033);
  ASSERT_EQ(r.json["result"].number, 1);
  ASSERT_TRUE(SetWritten(2));

  // A later sheet starts from the printer's settings: the third set loads what was saved; the
  // first, stored as it was when custom quality was ticked with it in use, holds none of it.
  struct Choice {
    const char* row;
    double brightness;
  };
  for (const Choice c : {Choice{"30122", 25}, Choice{"30120", 0}}) {
    SCOPED_TRACE(c.row);
    r = Ui(std::string("open document\npage 1006\nset RPD_IDC_PRINTQUALITY_CHOICE_USER 1\nset "
                       "RPD_IDC_PRINTQUALITY_CHOICE_USER_TYPE ") +
               c.row + "\nok\n",
           " --out " + dir + "/out.bin");
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
    ASSERT_EQ(r.json["result"].number, 1);
    EXPECT_EQ(Setting(r, "rdmBrightness"), c.brightness);
  }
}

// A slot the user's list has no entry for (the fuller model installs no sets) gets one: the set
// is saved into a new file of the user's, listed under the slot, and loads again later.
TEST_F(QualityDialogUi, ASetSavedIntoAnUnlistedSlotIsListedAndLoadsAgain) {
  HostResult r = Ui(std::string(kEditSetOne) + "set RPD_IDC_SAVE_USER_CHOICE_USER_TYPE 6371\nok\nok\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  ASSERT_EQ(r.json["result"].number, 1);
  HostResult lists = Run("presets --root " + root + " --printer Full --json");
  const JsonValue& quality = lists.json["quality"];
  ASSERT_EQ(quality.items.size(), 3u) << lists.out.substr(0, 600);
  EXPECT_NE(quality[2]["path"].text, "");
  r =
      Ui("open document\npage 1006\nset RPD_IDC_PRINTQUALITY_CHOICE_USER 1\nset "
         "RPD_IDC_PRINTQUALITY_CHOICE_USER_TYPE 30122\nok\n",
         " --out " + dir + "/out.bin");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  EXPECT_EQ(Setting(r, "rdmBrightness"), 25);
}

// What the colour-balance dialog shows is what a set keeps: its name (in quotes too, which the
// list's readers would otherwise drop), the saturation and colour balance, and a minus typed
// where the range goes below zero; whether the slot was listed or not.
TEST_F(QualityDialogUi, ASavedSetComesBackWithItsNameBalanceAndSign) {
  ListThreeQualitySets();
  const std::map<std::string, std::string> typed = {
      {"RPD_IDC_USER_QUALITY_EDIT_BRIGHTNESS", "10"},    {"RPD_IDC_USER_QUALITY_EDIT_CONTRAST", "-5"},
      {"RPD_IDC_USER_QUALITY_EDIT_SATURATION", "7"},     {"RPD_IDC_USER_QUALITY_EDIT_COLORBALANCER", "3"},
      {"RPD_IDC_USER_QUALITY_EDIT_COLORBALANCEG", "-4"}, {"RPD_IDC_USER_QUALITY_EDIT_COLORBALANCEB", "5"}};
  // Slot 2 is listed, slot 4 is not.
  for (int slot : {2, 4}) {
    SCOPED_TRACE(slot);
    std::string name = slot == 2 ? "Vivid 2" : "\"Vivid 4\"";
    std::string typedName = slot == 2 ? name : "\\\"Vivid 4\\\"";
    std::string script =
        "open document\npage 1006\nset RPD_IDC_PRINTQUALITY_CHOICE_USER 1\nset "
        "RPD_IDC_PRINTQUALITY_CHOICE_USER_TYPE 30120\n"
        "click RPD_IDC_PRINTQUALITY_BUTTON_USER\n";
    for (const auto& [edit, text] : typed) script += "set " + edit + " \"" + text + "\"\n";
    script += "ok\nset RPD_IDC_SAVE_USER_EDIT_NAME \"" + typedName +
              "\"\nset RPD_IDC_SAVE_USER_CHOICE_USER_TYPE " + std::to_string(6369 + slot) + "\nok\nok\n";
    HostResult r = Ui(script);
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
    ASSERT_EQ(r.json["result"].number, 1);

    // A later sheet: the set chosen and its dialogs opened again show what was saved.
    r =
        Ui("open document\npage 1006\nset RPD_IDC_PRINTQUALITY_CHOICE_USER 1\nset "
           "RPD_IDC_PRINTQUALITY_CHOICE_USER_TYPE " +
           std::to_string(30120 + slot) +
           "\nclick RPD_IDC_PRINTQUALITY_BUTTON_USER\nstate\nok\nstate\ncancel\ncancel\ncancel\n");
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
    const JsonValue& steps = r.json["steps"];
    ASSERT_EQ(steps[5]["window"]["page"].number, 1038);
    std::map<std::string, std::string> shown = EditTexts(steps[5]);
    for (const auto& [edit, text] : typed) EXPECT_EQ(shown[edit], text) << edit;
    ASSERT_EQ(steps[7]["window"]["page"].number, 1033);
    EXPECT_EQ(EditTexts(steps[7])["RPD_IDC_SAVE_USER_EDIT_NAME"], name);
  }
  EXPECT_TRUE(SetWritten(2));
}

// A colour-balance number typed outside its slider's range (-50 to 50) is refused when the box is
// left, with a word, and the number before it stays: in the box, on the slider and in what the
// sheet commits. A number at the range's end is taken.
struct BalanceBox {
  const char* edit;
  const char* slider;
  const char* setting;
  const char* kept;     // typed first, in range
  const char* outside;  // typed next, refused
};
const BalanceBox kBalanceBoxes[] = {
    {"RPD_IDC_USER_QUALITY_EDIT_BRIGHTNESS", "RPD_IDC_USER_QUALITY_SCROLLBAR_BRIGHTNESS", "rdmBrightness",
     "7", "51"},
    {"RPD_IDC_USER_QUALITY_EDIT_CONTRAST", "RPD_IDC_USER_QUALITY_SCROLLBAR_CONTRAST", "rdmContrast", "-50",
     "-51"},
    {"RPD_IDC_USER_QUALITY_EDIT_SATURATION", "RPD_IDC_USER_QUALITY_SCROLLBAR_SATURATION", "rdmSaturation",
     "50", "300"},
    {"RPD_IDC_USER_QUALITY_EDIT_COLORBALANCER", "RPD_IDC_USER_QUALITY_SCROLLBAR_COLORBALANCER",
     "rdmColorBalanceR", "-3", "-999"},
    {"RPD_IDC_USER_QUALITY_EDIT_COLORBALANCEG", "RPD_IDC_USER_QUALITY_SCROLLBAR_COLORBALANCEG",
     "rdmColorBalanceG", "4", "70000"},
    {"RPD_IDC_USER_QUALITY_EDIT_COLORBALANCEB", "RPD_IDC_USER_QUALITY_SCROLLBAR_COLORBALANCEB",
     "rdmColorBalanceB", "0", "-60"},
};

TEST_F(QualityDialogUi, ABalanceNumberOutsideItsSliderIsRefusedAndTheOneBeforeKept) {
  const char kOutside[] =
      "This number is outside the range of the slider beside it. The value before it is kept.";
  std::string script =
      "open document\npage 1006\nset RPD_IDC_PRINTQUALITY_CHOICE_USER 1\nset "
      "RPD_IDC_PRINTQUALITY_CHOICE_USER_TYPE 30120\n"
      "click RPD_IDC_PRINTQUALITY_BUTTON_USER\npage 1038\n";
  for (const BalanceBox& box : kBalanceBoxes)
    script += std::string("set ") + box.edit + " \"" + box.kept + "\"\nanswer IDOK\nset " + box.edit + " \"" +
              box.outside + "\"\n";
  script += "state\nok\nset RPD_IDC_SAVE_USER_CHOICE_USER_TYPE 6371\nok\nok\n";
  HostResult r = Ui(script, " --out " + dir + "/balance.dm");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  ASSERT_EQ(r.json["result"].number, 1);
  const JsonValue* window = nullptr;
  for (const JsonValue& step : r.json["steps"].items)
    if (step["step"].text == "state") window = &step["window"];
  ASSERT_NE(window, nullptr);
  std::map<std::string, std::string> shown;
  for (const JsonValue& c : (*window)["controls"].items) shown[c["name"].text] = ShownValue(c);
  std::vector<std::string> boxes;
  for (const JsonValue& box : r.json["boxes"].items) boxes.push_back(box["text"].text);
  for (const BalanceBox& box : kBalanceBoxes) {
    SCOPED_TRACE(box.edit);
    EXPECT_EQ(shown[box.edit], box.kept);
    EXPECT_EQ(std::stoi(shown[box.slider]), std::stoi(box.kept));
    EXPECT_EQ(Setting(r, box.setting), std::stoi(box.kept));
  }
  // Each refusal says why.
  EXPECT_EQ(boxes, std::vector<std::string>(std::size(kBalanceBoxes), kOutside));
}

// With terminal services each user has a list of their own. A slot whose file lies outside the
// user's folder (here one file both lists name) is saved into a new file of the user's, so the
// other user's set stays as it was.
TEST_F(QualityDialogUi, EachUserSavesASetIntoAFileOfTheirOwn) {
  ASSERT_EQ(Run("fake install --root " + root + " --printer Full tse").exit, 0);
  ASSERT_EQ(Run("machine set " + root + " fake.tse.answer=1").exit, 0);
  auto asUser = [&](const std::string& user, const std::string& script) {
    std::string path = dir + "/script-" + user + ".txt";
    std::ofstream(path) << script;
    return Run("ui --user " + user + " --root " + root + " --printer Full --script " + path + " --json" +
               " --out " + dir + "/" + user + ".bin");
  };
  // A set every user's list names as its second: the printer's quality settings, brightness 0.
  const std::string shared = "C:\\Windows\\Temp\\kolt-shared.rsr";
  ASSERT_EQ(Run("export --root " + root + " --printer Full '" + shared + "' --mask 0x10").exit, 0);
  auto sharedBytes = [&] {
    std::ifstream in(root + "/drives/c/Windows/Temp/kolt-shared.rsr", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::string before = sharedBytes();
  ASSERT_NE(before.find("rdmBrightness=0"), std::string::npos) << before;
  for (const char* user : {"alice", "bob"}) {
    ASSERT_EQ(asUser(user, "open document\ncancel\n").exit, 0);
    std::filesystem::path ini = root + "/drives/c/Users/" + user + "/_kolt/QV48L856.ini";
    ASSERT_TRUE(std::filesystem::exists(ini)) << ini;
    ASSERT_NO_FATAL_FAILURE(
        AddQualityLines(ini, 2, "QualityList0=" + shared + "\nQualityList1=" + shared + "\n"));
  }
  HostResult r =
      asUser("alice",
             "open document\npage 1006\nset RPD_IDC_PRINTQUALITY_CHOICE_USER 1\nset "
             "RPD_IDC_PRINTQUALITY_CHOICE_USER_TYPE 30121\n"
             "click RPD_IDC_PRINTQUALITY_BUTTON_USER\nset RPD_IDC_USER_QUALITY_EDIT_BRIGHTNESS \"25\"\n"
             "ok\nset RPD_IDC_SAVE_USER_CHOICE_USER_TYPE 6370\nok\nok\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  ASSERT_EQ(r.json["result"].number, 1);
  EXPECT_EQ(sharedBytes(), before);

  struct Case {
    const char* user;
    double brightness;
  };
  for (const Case c : {Case{"alice", 25}, Case{"bob", 0}}) {
    SCOPED_TRACE(c.user);
    r = asUser(c.user,
               "open document\npage 1006\nset RPD_IDC_PRINTQUALITY_CHOICE_USER 1\nset "
               "RPD_IDC_PRINTQUALITY_CHOICE_USER_TYPE 30121\nok\n");
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
    ASSERT_EQ(r.json["result"].number, 1);
    EXPECT_EQ(Setting(r, "rdmBrightness"), c.brightness);
  }
}

// The other quality tab's Resolution is the Print Quality tab's: a sheet opened fresh shows the
// same resolution on both, and one chosen on Print Quality shows on the tab when it opens.
TEST_F(QualityDialogUi, TheOtherQualityTabShowsThePrintQualityResolution) {
  HostResult r =
      Ui("open document\npage 1006\nstate\nset RPD_IDC_PRINTQUALITY_CHOICE_USER 1\nclick "
         "RPD_IDC_PRINTQUALITY_BUTTON_USER\npage 1029\nstate\ncancel\n"
         "set RPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION \"200 dpi\"\nstate\nclick "
         "RPD_IDC_PRINTQUALITY_BUTTON_USER\npage 1029\nstate\ncancel\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  std::vector<std::string> shown;
  for (const JsonValue& step : r.json["steps"].items) {
    if (step["step"].text != "state") continue;
    for (const JsonValue& c : step["window"]["controls"].items)
      if (c["id"].number == 2498) shown.push_back(c["text"].text);  // the output resolution
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"600 dpi", "600 dpi", "200 dpi", "200 dpi"}));
}

// A set prints with every toner until some are cleared, and never with none: the four start
// ticked, and the last one ticked stays when it is cleared.
TEST_F(QualityDialogUi, EveryTonerStartsTickedAndTheLastOneStays) {
  HostResult r =
      Ui("open document\npage 1006\nset RPD_IDC_PRINTQUALITY_CHOICE_USER 1\nclick "
         "RPD_IDC_PRINTQUALITY_BUTTON_USER\npage 1029\nstate\n"
         "set RPD_IDC_USER_OTHERS_CHOICE_C 0\nset RPD_IDC_USER_OTHERS_CHOICE_M 0\n"
         "set RPD_IDC_USER_OTHERS_CHOICE_Y 0\nset RPD_IDC_USER_OTHERS_CHOICE_K 0\nstate\ncancel\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  auto ticks = [&](int step) {
    std::string shown;
    for (long long id : {2489, 2491, 2490, 2492})  // cyan, magenta, yellow, black
      for (const JsonValue& c : r.json["steps"][step]["window"]["controls"].items)
        if (c["id"].number == id) shown += c["checked"].boolean ? "x" : "-";
    return shown;
  };
  EXPECT_EQ(ticks(5), "xxxx");
  EXPECT_EQ(ticks(10), "---x");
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
       "open document\npage 1006\nset RPD_IDC_PRINTQUALITY_CHOICE_USER 1\nset "
       "RPD_IDC_PRINTQUALITY_CHOICE_USER_TYPE 30121\n"
       "click RPD_IDC_PRINTQUALITY_BUTTON_USER\nset RPD_IDC_USER_QUALITY_EDIT_BRIGHTNESS "
       "\"25\"\ncancel\nok\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostResult r = Ui(c.script);
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
    EXPECT_EQ(r.json["result"].number, 1);
    // The slot the rolled-back save dialog would name holds no set. With custom quality ticked
    // the sheet stores the sets it had in use, the first and the chosen second, as they were:
    // neither holds the brightness the cancelled dialog was given.
    EXPECT_FALSE(SetWritten(2));
    HostResult later =
        Ui("open document\npage 1006\nset RPD_IDC_PRINTQUALITY_CHOICE_USER 1\n"
           "set RPD_IDC_PRINTQUALITY_CHOICE_USER_TYPE 30120\nclick RPD_IDC_PRINTQUALITY_BUTTON_USER\npage "
           "1038\nstate\n"
           "cancel\nset RPD_IDC_PRINTQUALITY_CHOICE_USER_TYPE 30121\nclick RPD_IDC_PRINTQUALITY_BUTTON_USER\n"
           "page 1038\nstate\ncancel\ncancel\n");
    ASSERT_EQ(later.exit, 0) << later.err << later.out.substr(0, 600);
    std::vector<std::string> shown;
    for (const JsonValue& step : later.json["steps"].items)
      if (step["step"].text == "state") shown.push_back(BrightnessShown(step));
    EXPECT_EQ(shown, (std::vector<std::string>{"0/0", "0/0"}));
    for (int slot : {0, 1, 2}) std::filesystem::remove(root + "/drives/c/_kolt/" + SetFile(slot));
  }
}

// A set saved through the sheet under a name, then chosen with "Use custom quality": the list
// shows the set by its name, and the job carries the set and its values.
TEST_F(QualityDialogUi, AChosenSetsValuesReachTheJob) {
  HostResult r =
      Ui("open document\npage 1006\nset RPD_IDC_PRINTQUALITY_CHOICE_USER 1\nset "
         "RPD_IDC_PRINTQUALITY_CHOICE_USER_TYPE 30120\n"
         "click RPD_IDC_PRINTQUALITY_BUTTON_USER\nset RPD_IDC_USER_QUALITY_EDIT_BRIGHTNESS \"25\"\n"
         "set RPD_IDC_USER_QUALITY_EDIT_CONTRAST \"-5\"\nok\nset RPD_IDC_SAVE_USER_EDIT_NAME \"Vivid\"\n"
         "set RPD_IDC_SAVE_USER_CHOICE_USER_TYPE 6371\nok\nok\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  ASSERT_EQ(r.json["result"].number, 1);

  const std::string devmode = dir + "/chosen.bin";
  r =
      Ui("open document\npage 1006\nset RPD_IDC_PRINTQUALITY_CHOICE_USER 1\n"
         "set RPD_IDC_PRINTQUALITY_CHOICE_USER_TYPE 30122\nok\n",
         " --out " + devmode);
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  ASSERT_EQ(r.json["result"].number, 1);
  // The third set is stored in the one form the merge and the job read.
  EXPECT_EQ(Setting(r, "rdmUserPrintMacro"), 34);
  EXPECT_EQ(Setting(r, "rdmBrightness"), 25);

  HostResult dump = DumpBlankJob(devmode);
  ASSERT_EQ(dump.exit, 0) << dump.err;
  std::string text = JobText(dump.json);
  for (const char* line : {"@PJL SET USEUSERMACRO=1\r\n", "@PJL SET USERPRINTMACRO=2\r\n",
                           "@PJL SET BRIGHTNESS=25\r\n", "@PJL SET CONTRAST=-5\r\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << " not in " << text;

  // Without the set the job names none of it.
  dump = DumpBlankJob();
  ASSERT_EQ(dump.exit, 0) << dump.err;
  EXPECT_EQ(JobText(dump.json).find("BRIGHTNESS"), std::string::npos);
}

// The custom quality's colour-matching type, rendering intent and grey printing and the output
// resolution are lists of named choices: each entry chosen is stored as its own value.
TEST_F(QualityDialogUi, EachNamedChoiceIsStoredAsItsOwnValue) {
  struct Case {
    const char* page;
    const char* control;
    const char* entry;
    const char* setting;
    double stored;
  };
  const Case cases[] = {
      {"1021", "RPD_IDC_ICM_CHOICE_TYPE", "By the driver", "rdmICMType", 1},
      {"1021", "RPD_IDC_ICM_CHOICE_TYPE", "By the printer", "rdmICMType", 2},
      {"1021", "RPD_IDC_ICM_CHOICE_INTENT", "Relative colorimetric", "rdmICMIntent", 2},
      {"1021", "RPD_IDC_ICM_CHOICE_INTENT", "Absolute colorimetric", "rdmICMIntent", 3},
      {"1021", "RPD_IDC_USER_QUALITY_CHOICE_GLAYMODE", "Greyscale", "rdmColorMode", 1},
      {"1021", "RPD_IDC_USER_QUALITY_CHOICE_GLAYMODE", "Black and white", "rdmColorMode", 2},
      // The resolution's id of the resolution table, not its dots per inch.
      {"1029", "RPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION_MODE", "1200 dpi", "rdmDstResolutionBoth", 4},
      {"1029", "RPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION_MODE", "150 dpi", "rdmDstResolutionBoth", 33},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.control) + " " + c.entry);
    HostResult r = Ui(std::string("open document\npage 1006\nset RPD_IDC_PRINTQUALITY_CHOICE_USER 1\nclick "
                                  "RPD_IDC_PRINTQUALITY_BUTTON_USER\npage ") +
                          c.page + "\nset " + c.control + " \"" + c.entry +
                          "\"\nok\nset RPD_IDC_SAVE_USER_EDIT_NAME \"N\"\n" +
                          "set RPD_IDC_SAVE_USER_CHOICE_USER_TYPE 6371\nok\nok\n",
                      " --out " + dir + "/out.bin");
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
    ASSERT_EQ(r.json["result"].number, 1);
    EXPECT_EQ(Setting(r, c.setting), c.stored);
  }
}

// Quality files of earlier releases kept the set as its old option code (135 + set) or as the
// set's number; they load as the set's one stored form (32 + set).
TEST_F(QualityDialogUi, OldQualityFilesLoadTheirSet) {
  const std::string file = "C:\\Windows\\Temp\\old-set.rsr";
  ASSERT_EQ(Run("export --root " + root + " --printer Full '" + file + "' --mask 0x10").exit, 0);
  const std::string path = root + "/drives/c/Windows/Temp/old-set.rsr";
  std::ifstream in(path, std::ios::binary);
  const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t at = saved.find("rdmUserPrintMacro=");
  ASSERT_NE(at, std::string::npos) << saved;
  const size_t end = saved.find_first_of("\r\n", at);
  struct Case {
    const char* stored;
    double loaded;
  };
  for (const Case c : {Case{"137", 34}, Case{"3", 35}, Case{"39", 39}}) {
    SCOPED_TRACE(c.stored);
    std::string text = saved;
    text.replace(at, end - at, std::string("rdmUserPrintMacro=") + c.stored);
    std::ofstream(path, std::ios::binary) << text;
    HostResult r = Run("import --root " + root + " --printer Full '" + file +
                       "' --mask 0x10 --show rdmUserPrintMacro --json");
    ASSERT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.json["settings"][0]["value"].number, c.loaded);
  }
}

// ---- The colour-profile list --------------------------------------------------------------------

class ProfileListUi : public FullModelHost {
 protected:
  ProfileListUi() : FullModelHost("profile-list-ui") {}
  void Prepare() override { ListStandardPreset(); }

  // A profile file in the user's documents folder; the script names it from there.
  void PutDocument(const std::string& name, const std::string& bytes) {
    std::string folder = root + "/drives/c/Users/User/Documents";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
  }
  // The first 52 bytes of a profile header of this printer family.
  static std::string FamilyProfile() { return FamilyProfileHeader(52); }
  // A real profile of a display, whose header names another class, module and maker.
  static std::string OtherProfile() {
    std::vector<BYTE> bytes = SrgbProfileBytes();
    return std::string(bytes.begin(), bytes.end());
  }

  std::filesystem::path UserIni(std::string* text) { return FindUserIniText(root, text); }
  // The value of a key of the per-user INI, "" when no line sets it.
  std::string UserKey(const std::string& key) {
    std::string text;
    if (UserIni(&text).empty()) return "<no INI>";
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    }
    return "";
  }
  // Replaces the value of a key the per-user INI already holds.
  void SetUserKey(const std::string& key, const std::string& value) {
    std::string text;
    std::filesystem::path ini = UserIni(&text);
    ASSERT_FALSE(ini.empty());
    size_t at = text.find("\n" + key + "=");
    ASSERT_NE(at, std::string::npos) << key;
    at += key.size() + 2;
    size_t end = text.find_first_of("\r\n", at);
    text.replace(at, end - at, value);
    std::ofstream(ini, std::ios::binary) << text;
  }

  // The value the sheet's DEVMODE gives a setting, -1 when the report has none.
  static double Setting(const HostResult& r, const std::string& name) {
    for (const JsonValue& setting : r.json["devmode"]["settings"].items)
      if (setting["name"].text == name) return setting["value"].number;
    return -1;
  }
  static std::vector<std::string> Boxes(const HostResult& r) {
    std::vector<std::string> texts;
    for (const JsonValue& box : r.json["boxes"].items) texts.push_back(box["text"].text);
    return texts;
  }
};

// The list's dialog, its add dialog and the profile file dialog, one above the other.
constexpr char kOpenAddProfile[] =
    "open document\npage 1006\nset RPD_IDC_PRINTQUALITY_CHOICE_USER 1\nclick "
    "RPD_IDC_PRINTQUALITY_BUTTON_STATUS\nstate\n"
    "click RPD_IDC_EDIT_BUTTON_ICMMODE_ADD\nstate\nclick RPD_IDC_CMM_BUTTON_REFERENCE\nstate\n";
constexpr char kChooseFamilyProfile[] = "file C:\\Users\\User\\Documents\\family.qcm\nok\n";

// The entries of the colour-matching list in a state step's window.
std::vector<std::string> ModeEntries(const JsonValue& step) {
  std::vector<std::string> texts;
  for (const JsonValue& c : step["window"]["controls"].items)
    if (c["name"].text == "RPD_IDC_USER_QUALITY_CHOICE_ICMMODE" && c["visible"].boolean)
      for (const JsonValue& item : c["items"].items) texts.push_back(item["text"].text);
  return texts;
}

// A name typed and a file chosen with Browse make an entry of the list, chosen at once; the job
// of the sheet's settings carries its number.
TEST_F(ProfileListUi, AProfileOfThisFamilyIsAddedToTheListAndReachesTheJob) {
  PutDocument("family.qcm", FamilyProfile());
  const std::string devmode = dir + "/profile.dm";
  // The custom quality, whose settings the job carries, is used.
  std::string script = kOpenAddProfile;
  HostResult r =
      Ui(script + kChooseFamilyProfile + "set RPD_IDC_CMM_EDIT_NAME \"Office\"\nstate\nok\nstate\nok\nok\n",
         " --out " + devmode);
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  const JsonValue& steps = r.json["steps"];
  EXPECT_EQ(steps[4]["window"]["page"].number, 4010);
  EXPECT_EQ(ModeEntries(steps[4]), (std::vector<std::string>{"None"}));
  // The fields the model offers no setting for are not on the dialog, nor the whole-page and
  // object buttons (2633 to 2637), which would store nothing: the custom quality chooses those.
  const std::set<double> absent = {3122, 3124, 3126, 2633, 2634, 2635, 2636, 2637};
  for (const JsonValue& c : steps[4]["window"]["controls"].items)
    if (absent.count(c["id"].number)) EXPECT_FALSE(c["visible"].boolean) << c["id"].number;
  EXPECT_EQ(steps[6]["window"]["page"].number, 4011);
  EXPECT_EQ(steps[8]["window"]["page"].number, 4003);
  // The file dialog let the profile go into the add dialog's file field.
  ASSERT_EQ(r.json["files"].items.size(), 1u) << r.out.substr(0, 600);
  EXPECT_EQ(r.json["files"][0]["path"].text, "C:\\Users\\User\\Documents\\family.qcm");
  EXPECT_EQ(steps[12]["window"]["page"].number, 4011);
  EXPECT_TRUE(Boxes(r).empty()) << r.out.substr(0, 600);
  // Its OK kept the entry and went back to the list's dialog, which offers and chooses it.
  EXPECT_EQ(steps[14]["window"]["page"].number, 4010);
  EXPECT_EQ(ModeEntries(steps[14]), (std::vector<std::string>{"None", "Office"}));
  EXPECT_EQ(UserKey("CmmCount"), "1");
  EXPECT_EQ(UserKey("rdmColorMatchingMode"), "Office");
  EXPECT_EQ(UserKey("wdmColorProfilePath"), "C:\\Users\\User\\Documents\\family.qcm");
  ASSERT_EQ(Setting(r, "rdmColorMatchingMode"), 1);
  HostResult job = DumpBlankJob(devmode);
  ASSERT_EQ(job.exit, 0) << job.err;
  EXPECT_NE(JobText(job.json).find("COLORMATCHINGMODE=1\r\n"), std::string::npos) << JobText(job.json);
}

// The custom quality's colour matching lists the same profiles, and its choice reaches the job.
TEST_F(ProfileListUi, TheCustomQualityChoosesAProfileByName) {
  PutDocument("family.qcm", FamilyProfile());
  const std::string devmode = dir + "/quality.dm";
  std::string script = kOpenAddProfile;
  HostResult r = Ui(script + kChooseFamilyProfile +
                        "set RPD_IDC_CMM_EDIT_NAME \"Office\"\nok\n"
                        "set RPD_IDC_USER_QUALITY_CHOICE_ICMMODE \"None\"\nok\n"
                        "click RPD_IDC_PRINTQUALITY_BUTTON_USER\npage 1021\nstate\n"
                        "set RPD_IDC_USER_QUALITY_CHOICE_ICMMODE \"Office\"\nok\nok\nok\n",
                    " --out " + devmode);
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  const JsonValue& quality = r.json["steps"][17];
  EXPECT_EQ(quality["window"]["page"].number, 1021);
  EXPECT_EQ(ModeEntries(quality), (std::vector<std::string>{"None", "Office"}));
  HostResult job = DumpBlankJob(devmode);
  ASSERT_EQ(job.exit, 0) << job.err;
  EXPECT_NE(JobText(job.json).find("COLORMATCHINGMODE=1\r\n"), std::string::npos) << JobText(job.json);
}

// Deleting the chosen entry moves the later ones down and leaves the choice on "None".
TEST_F(ProfileListUi, TheDeleteButtonRemovesTheChosenEntry) {
  PutDocument("family.qcm", FamilyProfile());
  HostResult r =
      Ui(std::string(kOpenAddProfile) + kChooseFamilyProfile +
         "set RPD_IDC_CMM_EDIT_NAME \"First\"\nok\n"
         "click RPD_IDC_EDIT_BUTTON_ICMMODE_ADD\nclick RPD_IDC_CMM_BUTTON_REFERENCE\n" +
         kChooseFamilyProfile +
         "set RPD_IDC_CMM_EDIT_NAME \"Second\"\nok\nset RPD_IDC_USER_QUALITY_CHOICE_ICMMODE \"First\"\n"
         "click RPD_IDC_EDIT_BUTTON_ICMMODE_DELL\nstate\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  for (const JsonValue& step : r.json["steps"].items)
    EXPECT_TRUE(step["done"].boolean) << step["line"].number;
  const JsonValue& last = r.json["steps"][r.json["steps"].items.size() - 1];
  EXPECT_EQ(last["window"]["page"].number, 4010);
  EXPECT_EQ(ModeEntries(last), (std::vector<std::string>{"None", "Second"}));
  EXPECT_TRUE(Boxes(r).empty()) << r.out.substr(0, 600);
  EXPECT_EQ(UserKey("CmmCount"), "1");
  EXPECT_EQ(UserKey("rdmColorMatchingMode"), "Second");
}

// Change opens the add dialog on the chosen entry, whose OK rewrites that entry in place.
TEST_F(ProfileListUi, ChangeRewritesTheChosenEntry) {
  PutDocument("family.qcm", FamilyProfile());
  HostResult r = Ui(std::string(kOpenAddProfile) + kChooseFamilyProfile +
                    "set RPD_IDC_CMM_EDIT_NAME \"Office\"\nok\nclick RPD_IDC_EDIT_BUTTON_ICMMODE_MOD\nstate\n"
                    "set RPD_IDC_CMM_EDIT_NAME \"Photos\"\nok\nstate\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  const JsonValue& steps = r.json["steps"];
  const JsonValue& opened = steps[steps.items.size() - 4]["window"];
  EXPECT_EQ(opened["page"].number, 4011);
  for (const JsonValue& c : opened["controls"].items)
    if (c["name"].text == "RPD_IDC_CMM_EDIT_NAME") EXPECT_EQ(c["value"].text, "Office");
  EXPECT_EQ(ModeEntries(steps[steps.items.size() - 1]), (std::vector<std::string>{"None", "Photos"}));
  EXPECT_EQ(UserKey("CmmCount"), "1");
  EXPECT_EQ(UserKey("rdmColorMatchingMode"), "Photos");
}

// A name or file the list would not give back as typed, or a file that is no profile, keeps the
// add dialog open with a box saying so, and nothing is added.
TEST_F(ProfileListUi, WhatTheListCannotKeepIsRefusedAndTheDialogStaysOpen) {
  PutDocument("family.qcm", FamilyProfile());
  const std::string family = "\"C:\\Users\\User\\Documents\\family.qcm\"";
  struct Case {
    const char* what;
    std::string name;
    std::string file;
    const char* box;
  };
  const char* const kName = "This name cannot be used. Enter another name.";
  const char* const kFile = "This file is not a colour profile of this printer.";
  const Case cases[] = {
      {"empty name", "\"\"", family, kName},
      {"quote", "\"Off\\\"ice\"", family, kName},
      {"huge name", "\"" + std::string(300, 'a') + "\"", family, kName},
      {"outside the code page", "\"\u540d\u524d\"", family, kName},
      {"a blank the list would drop", "\" Office\"", family, kName},
      {"missing file", "\"Office\"", "\"C:\\Users\\User\\Documents\\none.qcm\"", kFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HostResult r =
        Ui("open document\npage 1006\nset RPD_IDC_PRINTQUALITY_CHOICE_USER 1\nclick "
           "RPD_IDC_PRINTQUALITY_BUTTON_STATUS\n"
           "click RPD_IDC_EDIT_BUTTON_ICMMODE_ADD\nset RPD_IDC_CMM_EDIT_NAME " +
           c.name + "\nset RPD_IDC_CMM_EDIT_FILE " + c.file + "\nok\nstate\ncancel\ncancel\ncancel\n");
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
    ASSERT_EQ(Boxes(r).size(), 1u) << r.out.substr(0, 600);
    EXPECT_EQ(Boxes(r)[0], c.box);
    EXPECT_EQ(r.json["steps"][8]["window"]["page"].number, 4011);
    EXPECT_EQ(UserKey("CmmCount"), "0");
  }
}

TEST_F(ProfileListUi, AFileOfAnotherFamilyIsRefusedAndNothingIsAdded) {
  PutDocument("display.icc", OtherProfile());
  HostResult r = Ui(std::string(kOpenAddProfile) +
                    "file C:\\Users\\User\\Documents\\display.icc\nok\nstate\ncancel\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  ASSERT_EQ(Boxes(r).size(), 1u) << r.out.substr(0, 600);
  EXPECT_EQ(Boxes(r)[0], "This file is not a colour profile of this printer.");
  // The file dialog stayed open after the warning and was left without a file, and the add
  // dialog with it.
  EXPECT_EQ(r.json["steps"][11]["window"]["page"].number, 4003);
  ASSERT_EQ(r.json["files"].items.size(), 1u) << r.out.substr(0, 600);
  EXPECT_EQ(r.json["files"][0]["path"].type, JsonValue::kNull);
  EXPECT_EQ(UserKey("CmmCount"), "0");
}

TEST_F(ProfileListUi, AFullListRefusesTheEntry) {
  PutDocument("family.qcm", FamilyProfile());
  ASSERT_NO_FATAL_FAILURE(SetUserKey("CmmMax", "1"));
  ASSERT_NO_FATAL_FAILURE(SetUserKey("CmmCount", "1"));
  HostResult r = Ui(std::string(kOpenAddProfile) + kChooseFamilyProfile +
                    "set RPD_IDC_CMM_EDIT_NAME \"Office\"\nok\nstate\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  ASSERT_EQ(Boxes(r).size(), 1u) << r.out.substr(0, 600);
  EXPECT_EQ(Boxes(r)[0], "The colour profile list is full.");
  EXPECT_EQ(UserKey("CmmCount"), "1");
}

}  // namespace
