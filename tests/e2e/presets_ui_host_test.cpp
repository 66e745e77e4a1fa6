// Presets through kolthost ui on the fuller model: a preset saved from the change button's
// nested sheet, listed by another process, chosen again in a later sheet; the save dialog's
// refusals and question.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "full_model_host.h"
#include "json_value.h"
#include "sample_printer_host.h"

namespace {

class PresetsUi : public FullModelHost {
 protected:
  PresetsUi() : FullModelHost("presets-ui") {}
  // The standard preset: the printer's preset items saved into a file and listed as entry 0.
  void Prepare() override { ListStandardPreset(); }
  JsonValue Presets() {
    HostResult r = Run("presets --root " + root + " --printer Full --json");
    EXPECT_EQ(r.exit, 0) << r.err;
    return r.json["presets"];
  }
  // A preset saved as new from the change button's nested sheet, duplex on.
  HostResult SaveDuplexPreset(const std::string& name, const std::string& comment,
                              const std::string& options = "") {
    return Ui(
        "open document\nclick RPD_IDC_PRESET_BUTTON_CHANGE\nclick RPD_IDC_EDIT_CHOICE_DUPLEX\n"
        "click 11111\nset RPD_IDC_SAVE_PRESET_EDIT_PRESETNAME \"" +
            name + "\"\nset 2453 \"" + comment + "\"\nok\nstate\nok\n",
        options);
  }
};

// The control of a state step's window with that id, or null.
const JsonValue* Control(const JsonValue& step, long long id) {
  for (const JsonValue& c : step["window"]["controls"].items)
    if (c["id"].number == id) return &c;
  return nullptr;
}

TEST_F(PresetsUi, SavedAsNewItIsListedByAnotherProcessAndChosenAgainLater) {
  HostResult r = SaveDuplexPreset("Both sides", "Reports", " --out " + dir + "/saved.dm");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  EXPECT_EQ(r.json["result"].number, 1);

  JsonValue presets = Presets();
  ASSERT_EQ(presets.items.size(), 2u);
  EXPECT_EQ(presets[1]["name"].text, "Both sides");
  EXPECT_EQ(presets[1]["comment"].text, "Reports");
  const std::string& path = presets[1]["path"].text;
  ASSERT_GE(path.size(), 13u);
  EXPECT_EQ(path.substr(path.size() - 13), "\\user0000.rst");

  // A later sheet lists both presets in the basic page's choice; choosing the new one brings
  // its duplex back.
  r =
      Ui("open document\npage 1002\nstate\nset RPD_IDC_BASIC_CHOICE_PRESETNAME \"Both sides\"\npage "
         "1003\nstate\n"
         "cancel\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  const JsonValue* choice = Control(r.json["steps"][2], 2036);
  ASSERT_NE(choice, nullptr);
  ASSERT_EQ((*choice)["items"].items.size(), 2u);
  EXPECT_EQ((*choice)["items"][0]["text"].text, "Standard");
  EXPECT_EQ((*choice)["items"][1]["text"].text, "Both sides");
  const JsonValue* duplex = Control(r.json["steps"][5], 2150);
  ASSERT_NE(duplex, nullptr);
  EXPECT_TRUE((*duplex)["checked"].boolean);
}

// The boxes' texts of a run, in order.
std::vector<std::string> BoxTexts(const HostResult& r) {
  std::vector<std::string> texts;
  for (const JsonValue& box : r.json["boxes"].items) texts.push_back(box["text"].text);
  return texts;
}

const char kAsked[] = "A preset with this name exists. Replace it?";
const char kRefused[] = "This name cannot be used. Enter another name.";
const char kFull[] = "No more than 16 presets can be opened.";

const char kLeftOut[] =
    "The preset is saved without the paper size, the number of copies and the orientation: choosing it "
    "later leaves those as they are.";

// A preset carries the document's settings but not the paper size, copies and orientation: the
// save says so, once, and a refused name is not yet a save.
TEST_F(PresetsUi, TheSaveSaysWhatThePresetLeavesOut) {
  HostResult r =
      Ui("open document\nset RPD_IDC_PRESET_CHOICE_PAPERSIZE \"A3\"\nset RPD_IDC_PRESET_EDIT_COPIES 2\n"
         "click RPD_IDC_PRESET_BUTTON_CHANGE\nclick 11111\nset RPD_IDC_SAVE_PRESET_EDIT_PRESETNAME "
         "\"Standard\"\n"
         "answer IDOK\nok\nset RPD_IDC_SAVE_PRESET_EDIT_PRESETNAME \"My A3\"\nok\nok\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  EXPECT_EQ(BoxTexts(r), (std::vector<std::string>{kRefused, kLeftOut}));
  JsonValue presets = Presets();
  ASSERT_EQ(presets.items.size(), 2u);
  EXPECT_EQ(presets[1]["name"].text, "My A3");
}

// Save as a Preset from the basic page's Save... button refuses an empty name with the message
// the nested sheet's path gives, and a name the preset list would not give back as typed
// (enclosed in quotes) with the refusal of an unusable name: the dialog stays and no preset is
// listed.
TEST_F(PresetsUi, TheBasicPagesSaveRefusesAnEmptyName) {
  struct Case {
    const char* name;
    const char* box;
  } const cases[] = {
      {"", "Enter a name for the preset."},
      {"\\\"Whole\\\"", kRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostResult r = Ui(std::string("open document\npage 1002\nclick RPD_IDC_BASIC_BUTTON_PRESETSAVE\n"
                                  "set RPD_IDC_SAVE_PRESET_EDIT_PRESETNAME \"") +
                      c.name + "\"\nanswer IDOK\nok\nstate\ncancel\ncancel\n");
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
    EXPECT_EQ(BoxTexts(r), (std::vector<std::string>{c.box}));
    EXPECT_EQ(r.json["steps"][6]["window"]["page"].number, 1032);
    EXPECT_EQ(Presets().items.size(), 1u);
  }
}

// Saving as new under a listed name asks first: No keeps the dialog open, Yes saves over that
// preset and the list keeps its length. The standard preset's name is refused.
TEST_F(PresetsUi, TheSaveDialogAsksBeforeReplacingAndRefusesTheStandardName) {
  ASSERT_EQ(SaveDuplexPreset("Both sides", "first").exit, 0);
  HostResult r =
      Ui("open document\nclick RPD_IDC_PRESET_BUTTON_CHANGE\nclick 11111\n"
         "set RPD_IDC_SAVE_PRESET_EDIT_PRESETNAME \"Standard\"\nanswer IDOK\nok\n"
         "set RPD_IDC_SAVE_PRESET_EDIT_PRESETNAME \"Both sides\"\nset 2453 \"second\"\nanswer IDNO\nok\n"
         "answer IDYES\nok\nok\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  EXPECT_EQ(BoxTexts(r), (std::vector<std::string>{kRefused, kAsked, kAsked, kLeftOut}));
  JsonValue presets = Presets();
  ASSERT_EQ(presets.items.size(), 2u);
  EXPECT_EQ(presets[1]["comment"].text, "second");
}

// With sixteen presets and settings changed by hand (no preset selected) the nested sheet
// offers only a save as new, and the save dialog refuses a new name; the list stays as it was.
TEST_F(PresetsUi, AFullListRefusesANewName) {
  for (int i = 1; i < 16; ++i) {
    HostResult add = Run("presets add --root " + root +
                         " --printer Full 'C:\\Windows\\Temp\\standard.rst' --name Copy" + std::to_string(i));
    ASSERT_EQ(add.exit, 0) << add.err;
  }
  HostResult r = Ui(
      "open document\npage 1003\nclick RPD_IDC_EDIT_CHOICE_DUPLEX\npage 1001\nclick "
      "RPD_IDC_PRESET_BUTTON_CHANGE\n"
      "click 11111\n"
      "set RPD_IDC_SAVE_PRESET_EDIT_PRESETNAME \"Seventeenth\"\nanswer IDOK\nok\ncancel\ncancel\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  EXPECT_EQ(BoxTexts(r), (std::vector<std::string>{kFull}));
  EXPECT_EQ(Presets().items.size(), 16u);

  // The maintenance dialog of a full list offers no import.
  r = Ui("open document\nclick RPD_IDC_PRESET_BUTTON_MAINTENANCE\nstate\ncancel\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  const JsonValue* import = Control(r.json["steps"][2], 2142);  // RPD_IDC_MAINTENANCE_BUTTON_PRESET_LOAD
  ASSERT_NE(import, nullptr) << r.out.substr(0, 600);
  EXPECT_FALSE((*import)["enabled"].boolean);
}

// Both preset lists, the page's and the maintenance dialog's, read as their captions draw: each
// entry is its preset's name, never the key the per-user INI files it under.
TEST_F(PresetsUi, EachPresetListReadsThePresetsNamesNeverTheirKeys) {
  ASSERT_EQ(SaveDuplexPreset("A", "a").exit, 0);
  HostResult r = Ui("open document\nstate\nclick RPD_IDC_PRESET_BUTTON_MAINTENANCE\nstate\ncancel\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  const struct {
    int step;
    long long list;
  } lists[] = {{1, 2001}, {3, 2139}};  // RPD_IDC_PRESET_ICONLIST, RPD_IDC_MAINTENANCE_ICONLIST
  for (const auto& at : lists) {
    SCOPED_TRACE(at.list);
    const JsonValue* list = Control(r.json["steps"][at.step], at.list);
    ASSERT_NE(list, nullptr) << r.out.substr(0, 600);
    ASSERT_EQ((*list)["items"].items.size(), 2u);
    EXPECT_EQ((*list)["items"][0]["text"].text, "Standard");
    EXPECT_EQ((*list)["items"][1]["text"].text, "A");
  }
}

// The maintenance dialog's status box shows the settings summary of the preset selected in its
// list, for the standard preset and for a saved one.
TEST_F(PresetsUi, MaintenanceShowsTheSettingsOfTheSelectedPreset) {
  ASSERT_EQ(SaveDuplexPreset("A", "a").exit, 0);
  constexpr long long kStatus = 2148;  // RPD_IDC_MAINTENANCE_STATUS
  HostResult r =
      Ui("open document\nclick RPD_IDC_PRESET_BUTTON_MAINTENANCE\nset 2139 \"Standard\"\nstate\n"
         "set 2139 \"A\"\nstate\ncancel\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  const JsonValue* standard = Control(r.json["steps"][3], kStatus);
  const JsonValue* duplex = Control(r.json["steps"][5], kStatus);
  ASSERT_NE(standard, nullptr) << r.out.substr(0, 600);
  ASSERT_NE(duplex, nullptr) << r.out.substr(0, 600);
  EXPECT_NE((*standard)["text"].text, "");
  EXPECT_NE((*duplex)["text"].text, "");
  EXPECT_NE((*duplex)["text"].text.find("Paper type: Normal"), std::string::npos) << (*duplex)["text"].text;
}

// The maintenance dialog from the presets page: the standard preset in row 0 never moves and
// nothing moves into it; a delete asks first, keeps the preset's file and selects the new last
// row when the last was deleted.
TEST_F(PresetsUi, MaintenanceMovesAndDeletesButNeverTouchesRowZero) {
  ASSERT_EQ(SaveDuplexPreset("A", "a").exit, 0);
  ASSERT_EQ(SaveDuplexPreset("B", "b").exit, 0);
  constexpr long long kList = 2139, kDelete = 2140, kMoveBack = 2143, kMoveNext = 2144;
  const std::string open = "open document\nclick RPD_IDC_PRESET_BUTTON_MAINTENANCE\n";
  HostResult r = Ui(open + "set 2139 \"Standard\"\nstate\nset 2139 \"A\"\nstate\nclick 2144\nok\nok\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  struct Expected {
    int step;
    bool back, next, remove;
  } const states[] = {{3, false, false, false}, {5, false, true, true}};
  for (const Expected& e : states) {
    SCOPED_TRACE(e.step);
    const JsonValue& step = r.json["steps"][e.step];
    ASSERT_NE(Control(step, kList), nullptr) << r.out.substr(0, 600);
    EXPECT_EQ((*Control(step, kMoveBack))["enabled"].boolean, e.back);
    EXPECT_EQ((*Control(step, kMoveNext))["enabled"].boolean, e.next);
    EXPECT_EQ((*Control(step, kDelete))["enabled"].boolean, e.remove);
  }
  JsonValue presets = Presets();
  ASSERT_EQ(presets.items.size(), 3u);
  EXPECT_EQ(presets[0]["name"].text, "Standard");
  EXPECT_EQ(presets[1]["name"].text, "B");
  EXPECT_EQ(presets[2]["name"].text, "A");
  std::string fileOfA = presets[2]["path"].text;

  r = Ui(open + "set 2139 \"A\"\nanswer IDCANCEL\nclick 2140\nanswer IDOK\nclick 2140\nstate\nok\nok\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  const char kDeleteAsked[] = "Delete the selected preset? Its settings file stays.";
  EXPECT_EQ(BoxTexts(r), (std::vector<std::string>{kDeleteAsked, kDeleteAsked}));
  const JsonValue* list = Control(r.json["steps"][7], kList);
  ASSERT_NE(list, nullptr) << r.out.substr(0, 600);
  EXPECT_EQ((*list)["items"].items.size(), 2u);
  EXPECT_EQ((*list)["selected"].number, 1);
  presets = Presets();
  ASSERT_EQ(presets.items.size(), 2u);
  EXPECT_EQ(presets[1]["name"].text, "B");
  // The deleted preset's settings file stays where it was.
  std::string relative = fileOfA.substr(3);
  std::replace(relative.begin(), relative.end(), '\\', '/');
  struct stat info {};
  EXPECT_EQ(stat((root + "/drives/c/" + relative).c_str(), &info), 0) << relative;

  // A name left empty is refused, and the preset keeps its name.
  r = Ui(open + "set 2139 \"B\"\nset 2145 \"\"\ncancel\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  std::vector<std::string> boxes = BoxTexts(r);
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes[0], "Enter a name for the preset.");
  EXPECT_EQ(Presets()[1]["name"].text, "B");
}

// Choosing a preset whose list entry holds no name empties the name edit, which showed the
// previous preset's name.
TEST_F(PresetsUi, ChoosingAPresetWithoutANameEmptiesTheNameEdit) {
  HostResult r =
      Run("presets add --root " + root + " --printer Full 'C:\\Windows\\Temp\\standard.rst' --name C");
  ASSERT_EQ(r.exit, 0) << r.err;
  std::string path, section;
  ASSERT_TRUE(FindUserIni(&path, &section));
  std::replace(path.begin(), path.end(), '\\', '/');
  std::string file = root + "/drives/c/" + path.substr(3);
  std::string text, line;
  {
    std::ifstream in(file);
    ASSERT_TRUE(in.good()) << file;
    while (std::getline(in, line))
      if (line.rfind("PresetList1Name=", 0) != 0) text += line + "\n";
  }
  std::ofstream(file) << text;
  r =
      Ui("open document\npage 1002\nset RPD_IDC_BASIC_CHOICE_PRESETNAME 119\nstate\n"
         "set RPD_IDC_BASIC_CHOICE_PRESETNAME 120\nstate\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  const JsonValue* before = Control(r.json["steps"][3], 2388);  // RPD_IDC_BASIC_EDIT_NAME
  const JsonValue* after = Control(r.json["steps"][5], 2388);
  ASSERT_NE(before, nullptr);
  ASSERT_NE(after, nullptr);
  EXPECT_EQ((*before)["text"].text, "Standard");
  EXPECT_EQ((*after)["text"].text, "");
  // The choice names the nameless preset rather than showing a blank entry chosen.
  const JsonValue* choice = Control(r.json["steps"][5], 2036);  // RPD_IDC_BASIC_CHOICE_PRESETNAME
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ((*choice)["text"].text, "Unnamed preset");
}

// The selected preset stays shown as current while only what it does not carry changes (the
// paper size, the copies), and is no longer once a setting it carries changes.
TEST_F(PresetsUi, OnlyASettingThePresetCarriesDeselectsIt) {
  struct Case {
    const char* name;
    const char* changes;
    bool current;
  };
  const Case cases[] = {
      {"paper and copies", "set RPD_IDC_PRESET_CHOICE_PAPERSIZE \"A3\"\nset RPD_IDC_PRESET_EDIT_COPIES 2\n",
       true},
      {"duplex", "page 1003\nclick RPD_IDC_EDIT_CHOICE_DUPLEX\npage 1001\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostResult r = Ui(std::string("open document\n") + c.changes + "state\ncancel\n");
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
    const JsonValue& steps = r.json["steps"];
    const JsonValue& state = steps[steps.items.size() - 2];
    const JsonValue* icons = Control(state, 2001);  // RPD_IDC_PRESET_ICONLIST
    const JsonValue* name = Control(state, 2408);   // RPD_IDC_PRESET_EDIT_PRESETNAME
    ASSERT_NE(icons, nullptr);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ((*icons)["value"].type == JsonValue::kNumber && (*icons)["value"].number == 119, c.current);
    EXPECT_EQ((*name)["text"].text, c.current ? "Standard" : "");
    // The current settings have no name: the edit rests, its mark saying why.
    EXPECT_EQ((*name)["enabled"].boolean, c.current);
    EXPECT_EQ((*name)["marks"].items.size(), c.current ? 0u : 1u);
  }
}

// The preset-edit sheet edits the preset it opened with: a change keeps that preset chosen and
// named on every tab (the main sheet's Save... is left out there, the footer saves), and its
// Save stores the change over it.
TEST_F(PresetsUi, TheEditPresetSheetSavesItsChangeOverThePresetItShows) {
  ASSERT_EQ(Ui("open document\nclick RPD_IDC_PRESET_BUTTON_CHANGE\nclick 11111\n"
               "set RPD_IDC_SAVE_PRESET_EDIT_PRESETNAME \"Mine\"\nok\nok\n")
                .exit,
            0);
  HostResult r =
      Ui("open document\npage 1002\nset RPD_IDC_BASIC_CHOICE_PRESETNAME \"Mine\"\npage 1001\n"
         "click RPD_IDC_PRESET_BUTTON_CHANGE\nclick RPD_IDC_EDIT_CHOICE_DUPLEX\nstate\nclick 22222\nok\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  const JsonValue& edited = r.json["steps"][6];
  const JsonValue* choice = Control(edited, 2078);  // RPD_IDC_EDIT_CHOICE_PRESETNAME
  const JsonValue* name = Control(edited, 2389);    // RPD_IDC_EDIT_EDIT_NAME
  const JsonValue* save = Control(edited, 2080);    // RPD_IDC_EDIT_BUTTON_PRESETSAVE
  ASSERT_TRUE(choice && name && save) << r.out.substr(0, 600);
  EXPECT_EQ((*choice)["text"].text, "Mine");
  EXPECT_EQ((*name)["text"].text, "Mine");
  EXPECT_TRUE((*name)["enabled"].boolean);
  EXPECT_FALSE((*save)["visible"].boolean);
  EXPECT_EQ(BoxTexts(r), (std::vector<std::string>{kLeftOut}));
  ASSERT_EQ(Presets().items.size(), 2u);

  r =
      Ui("open document\npage 1002\nset RPD_IDC_BASIC_CHOICE_PRESETNAME \"Standard\"\n"
         "set RPD_IDC_BASIC_CHOICE_PRESETNAME \"Mine\"\npage 1003\nstate\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  const JsonValue* duplex = Control(r.json["steps"][5], 2150);  // RPD_IDC_EDIT_CHOICE_DUPLEX
  ASSERT_NE(duplex, nullptr);
  EXPECT_TRUE((*duplex)["checked"].boolean);
  // The main sheet keeps its Save...
  const JsonValue* mainSave = Control(r.json["steps"][5], 2080);
  ASSERT_NE(mainSave, nullptr);
  EXPECT_TRUE((*mainSave)["visible"].boolean);
}

// A printer whose name holds brackets: its per-user list section is written with the brackets
// replaced, and every reader finds it under the same name. The choices list the presets' names,
// a second "Standard" is refused, and a name typed "A" is stored as "A".
TEST_F(PresetsUi, APrinterNamedWithBracketsReadsTheListItWrites) {
  const std::string printer = "'Br [x]'";
  HostResult r = Run("install --root " + root + " --printer " + printer + " --model " +
                     SourcePath("samples/KOLTFULL.RPD") + " --ini " + SourcePath("samples/QV48L855.ini") +
                     " --ini " + FULL_MODEL_RESOURCE_MODULE_PATH + " --ini " + FULL_MODEL_SECOND_MODULE_PATH);
  ASSERT_EQ(r.exit, 0) << r.err;
  r = Run("export --root " + root + " --printer " + printer + " 'C:\\Windows\\Temp\\br.rst' --mask 0x4");
  ASSERT_EQ(r.exit, 0) << r.err;
  r = Run("presets add --root " + root + " --printer " + printer +
          " 'C:\\Windows\\Temp\\br.rst' --name Standard");
  ASSERT_EQ(r.exit, 0) << r.err;
  std::string script = dir + "/br.txt";
  std::ofstream(script)
      << "open document\nclick RPD_IDC_PRESET_BUTTON_CHANGE\nclick RPD_IDC_EDIT_CHOICE_DUPLEX\n"
         "click 11111\nset RPD_IDC_SAVE_PRESET_EDIT_PRESETNAME \"Standard\"\nanswer IDOK\nok\n"
         "set RPD_IDC_SAVE_PRESET_EDIT_PRESETNAME \"A\"\nok\n"
         "page 1002\nstate\ncancel\n";
  r = Run("ui --root " + root + " --printer " + printer + " --script " + script + " --json");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  EXPECT_EQ(BoxTexts(r), (std::vector<std::string>{kRefused, kLeftOut}));
  const JsonValue* choice = Control(r.json["steps"][10], 2036);
  ASSERT_NE(choice, nullptr) << r.out.substr(0, 600);
  ASSERT_EQ((*choice)["items"].items.size(), 2u);
  EXPECT_EQ((*choice)["items"][0]["text"].text, "Standard");
  EXPECT_EQ((*choice)["items"][1]["text"].text, "A");
  r = Run("presets --root " + root + " --printer " + printer + " --json");
  ASSERT_EQ(r.json["presets"].items.size(), 2u) << r.out;
  EXPECT_EQ(r.json["presets"][1]["name"].text, "A");
}

// Settings that are no listed preset yet still carry a name (an application's DEVMODE, a save
// left unfinished): the name box shows no name on any page, never a name for some pages only;
// the Edit Preset sheet Change opens for them leaves its box open and empty, to name the new
// preset.
TEST_F(PresetsUi, NoChosenPresetShowsNoNameOnAnyPageAndTheEditSheetAsksForOne) {
  const std::string devmode = dir + "/named.dm";
  HostResult made = Run("devmode default --root " + root +
                        " --printer Full --raw wdmPresetName=Draft --raw rdmPresetNo=118 --out " + devmode);
  ASSERT_EQ(made.exit, 0) << made.err;
  HostResult r =
      Ui("open document\nstate\npage 1002\nstate\npage 1003\nstate\npage 1004\nstate\npage 1005\nstate\n"
         "page 1001\nclick RPD_IDC_PRESET_BUTTON_CHANGE\nstate\ncancel\ncancel\n",
         " --in " + devmode);
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  struct Box {
    size_t step;
    long long id;
    bool open;
  };
  // RPD_IDC_PRESET_EDIT_PRESETNAME, then the name edits of Basic, Edit, Finishing and Others; last
  // the Edit Preset sheet's first page.
  const Box boxes[] = {{1, 2408, false}, {3, 2388, false}, {5, 2389, false},
                       {7, 2390, false}, {9, 2391, false}, {12, 2389, true}};
  for (const Box& box : boxes) {
    SCOPED_TRACE(box.id);
    const JsonValue* name = Control(r.json["steps"][box.step], box.id);
    ASSERT_NE(name, nullptr) << r.out.substr(0, 600);
    EXPECT_EQ((*name)["text"].text, "");
    EXPECT_EQ((*name)["enabled"].boolean, box.open);
    EXPECT_EQ((*name)["marks"].items.size(), box.open ? 0u : 1u);
  }
}

// Settings that are no listed preset any more show so in the document pages' preset choices
// rather than as a choice left blank; choosing that entry loads nothing.
TEST_F(PresetsUi, SettingsThatAreNoPresetShowAsTheCurrentSettings) {
  HostResult r =
      Ui("open document\npage 1003\nclick RPD_IDC_EDIT_CHOICE_DUPLEX\npage 1002\nstate\n"
         "set RPD_IDC_BASIC_CHOICE_PRESETNAME \"Current settings\"\nstate\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  for (size_t step : {4u, 6u}) {
    const JsonValue* choice = Control(r.json["steps"][step], 2036);  // RPD_IDC_BASIC_CHOICE_PRESETNAME
    ASSERT_NE(choice, nullptr) << r.out.substr(0, 600);
    EXPECT_EQ((*choice)["text"].text, "Current settings") << step;
    ASSERT_EQ((*choice)["items"].items.size(), 2u) << step;
    EXPECT_EQ((*choice)["items"][0]["text"].text, "Standard");
  }
}

// A printer installed without its preset files: the preset page says so where the list stands,
// and Change, which works on the selected preset, rests with its mark saying why; once a preset
// is listed, the list is back and Change works.
class NoPresetsUi : public FullModelHost {
 protected:
  NoPresetsUi() : FullModelHost("no-presets-ui") {}
};

TEST_F(NoPresetsUi, ThePresetPageSaysNoPresetIsInstalledUntilOneIsListed) {
  constexpr long long kNote = 65535;  // the page's note in the list's place
  for (bool listed : {false, true}) {
    SCOPED_TRACE(listed ? "a preset listed" : "no preset");
    if (listed) ListStandardPreset();
    HostResult r = Ui("open document\nstate\ncancel\n");
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
    const JsonValue& state = r.json["steps"][1];
    const JsonValue* list = Control(state, 2001);    // RPD_IDC_PRESET_ICONLIST
    const JsonValue* change = Control(state, 2003);  // RPD_IDC_PRESET_BUTTON_CHANGE
    const JsonValue* note = Control(state, kNote);
    const JsonValue* maintenance = Control(state, 2002);
    ASSERT_TRUE(list && change && note && maintenance) << r.out.substr(0, 600);
    EXPECT_EQ((*list)["visible"].boolean, listed);
    EXPECT_EQ((*note)["visible"].boolean, !listed);
    EXPECT_NE((*note)["text"].text.find("No presets are installed"), std::string::npos);
    EXPECT_EQ((*change)["enabled"].boolean, listed);
    EXPECT_EQ((*change)["marks"].items.size(), listed ? 0u : 1u);
    // Maintenance stays: its Load adds presets.
    EXPECT_TRUE((*maintenance)["enabled"].boolean);
    // No preset chosen, no name to show: the name edit rests with its reason.
    const JsonValue* name = Control(state, 2408);  // RPD_IDC_PRESET_EDIT_PRESETNAME
    ASSERT_NE(name, nullptr);
    EXPECT_EQ((*name)["enabled"].boolean, listed);
    EXPECT_EQ((*name)["marks"].items.size(), listed ? 0u : 1u);
    // The maintenance dialog's row buttons go with its list while the note stands there.
    r = Ui("open document\nclick RPD_IDC_PRESET_BUTTON_MAINTENANCE\nstate\ncancel\ncancel\n");
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
    for (long long id : {2140, 2143, 2144}) {  // Delete, Move up, Move down
      const JsonValue* button = Control(r.json["steps"][2], id);
      ASSERT_NE(button, nullptr) << id;
      EXPECT_EQ((*button)["visible"].boolean, listed) << id;
    }
  }
}

// With no preset listed, the Covers and Chapters window's choice says the current settings
// are in use, while the Basic page still gives its empty choice's row away; once a preset is
// listed and chosen, the window shows it.
TEST_F(NoPresetsUi, TheCoversWindowShowsThePresetInUse) {
  for (bool listed : {false, true}) {
    SCOPED_TRACE(listed ? "a preset listed" : "no preset");
    if (listed) ListStandardPreset();
    HostResult r =
        Ui("open document\npage 1002\nstate\nclick RPD_IDC_BASIC_BUTTON_COVER\nstate\ncancel\ncancel\n");
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
    const JsonValue* basic = Control(r.json["steps"][2], 2036);   // RPD_IDC_BASIC_CHOICE_PRESETNAME
    const JsonValue* covers = Control(r.json["steps"][4], 2713);  // RPD_IDC_CVRMARK_CHOICE_PRESETNAME
    ASSERT_TRUE(basic && covers) << r.out.substr(0, 600);
    EXPECT_EQ((*basic)["visible"].boolean, listed);
    EXPECT_TRUE((*covers)["visible"].boolean);
    EXPECT_EQ((*covers)["text"].text, listed ? "Standard" : "Current settings");
  }
}

// A preset saved under the name the save window offers ("Copy of" the chosen one) keeps that
// name: the page's name box, blank while no preset is chosen, never hands its blank to it. The
// Edit Preset sheet then shows the new preset, by name, on its pages.
TEST_F(NoPresetsUi, APresetSavedUnderTheOfferedNameIsShownByItInTheEditPresetSheet) {
  HostResult r =
      Ui("open document\npage 1002\nclick RPD_IDC_BASIC_BUTTON_PRESETSAVE\n"
         "set RPD_IDC_SAVE_PRESET_EDIT_PRESETNAME \"Draft\"\nok\npage 1003\n"
         "click RPD_IDC_EDIT_BUTTON_PRESETSAVE\nstate\nok\npage 1001\nclick RPD_IDC_PRESET_BUTTON_CHANGE\n"
         "page 1004\nstate\ncancel\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  const JsonValue* offered = Control(r.json["steps"][7], 2452);  // RPD_IDC_SAVE_PRESET_EDIT_PRESETNAME
  ASSERT_NE(offered, nullptr) << r.out.substr(0, 600);
  EXPECT_EQ((*offered)["text"].text, "Copy of Draft");
  const JsonValue* choice = Control(r.json["steps"][12], 2095);  // RPD_IDC_FINISH_CHOICE_PRESETNAME
  const JsonValue* name = Control(r.json["steps"][12], 2390);    // RPD_IDC_FINISH_EDIT_NAME
  ASSERT_TRUE(choice && name) << r.out.substr(0, 600);
  ASSERT_EQ((*choice)["items"].items.size(), 2u);
  EXPECT_EQ((*choice)["items"][0]["text"].text, "Draft");
  EXPECT_EQ((*choice)["items"][1]["text"].text, "Copy of Draft");
  EXPECT_EQ((*choice)["text"].text, "Copy of Draft");
  EXPECT_EQ((*name)["text"].text, "Copy of Draft");
  r = Run("presets --root " + root + " --printer Full --json");
  ASSERT_EQ(r.json["presets"].items.size(), 2u) << r.out;
  EXPECT_EQ(r.json["presets"][1]["name"].text, "Copy of Draft");
}

// The smaller sample has no preset list and no preset-name choice: a preset saved there could
// never be chosen, so the buttons that save one rest with their mark, and the preset page's note
// says the printer offers no presets rather than that none is installed yet.
class NoPresetChoiceUi : public SamplePrinterHost {
 protected:
  NoPresetChoiceUi()
      : SamplePrinterHost("no-preset-choice-ui", " --ini " + SourcePath("samples/QV48L855.ini")) {}
};

TEST_F(NoPresetChoiceUi, NothingSavesAPresetThatCouldNeverBeChosen) {
  const std::string path = dir + "/script.txt";
  const std::string script = "open document\nstate\npage 1002\nstate\npage 1003\nstate\ncancel\n";
  HostResult r = Run("ui --root " + root + " --printer P --script " + path + " --json", script,
                     [&] { std::ofstream(path) << script; });
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  struct Case {
    int step;
    long long id;
  } cases[] = {
      {1, 2003},  // RPD_IDC_PRESET_BUTTON_CHANGE
      {3, 2038},  // RPD_IDC_BASIC_BUTTON_PRESETSAVE
      {5, 2080},  // RPD_IDC_EDIT_BUTTON_PRESETSAVE
  };
  for (const Case& c : cases) {
    const JsonValue* button = Control(r.json["steps"][c.step], c.id);
    ASSERT_NE(button, nullptr) << c.id;
    EXPECT_FALSE((*button)["enabled"].boolean) << c.id;
    EXPECT_EQ((*button)["marks"].items.size(), 1u) << c.id;
  }
  const JsonValue* note = Control(r.json["steps"][1], 65535);
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE((*note)["visible"].boolean);
  EXPECT_NE((*note)["text"].text.find("offers no list of presets"), std::string::npos)
      << (*note)["text"].text;
}

}  // namespace
