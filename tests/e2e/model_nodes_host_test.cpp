// The controls of the document sheet offer only what the printer's model can print: the smaller
// sample's model declares no N-up, cover, toner saving, print mode, EMF spooling and the like, so
// their boxes and radio buttons are not on its pages, while the fuller sample, which declares
// them, shows the same controls. A list or an edit goes the same way, with its label, where a
// model leaves its setting out.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "full_model_host.h"
#include "sample_printer_host.h"

namespace {

// Each page with the switches its model must declare to show them, and the buttons that open a
// dialog of such settings only (the new text and image stamps).
const char kStateOfPages[] =
    "open document\npage 1002\nstate\npage 1003\nstate\npage 1004\nstate\npage 1005\nstate\npage "
    "1006\nstate\n"
    "page 1010\nstate\ncancel\n";
const long long kSwitches[] = {2060, 2063, 2068, 2082, 2088, 2928, 2117, 2158, 2166, 2171, 2172, 2176, 2180,
                               2182, 2183, 2478, 2188, 2122, 2126, 2207, 2133, 2214, 2219, 2230, 2091, 2092};

// Whether each switch is visible on the page its state step shows.
std::map<long long, bool> Shown(const HostResult& r) {
  std::map<long long, bool> shown;
  for (const JsonValue& step : r.json["steps"].items)
    for (const JsonValue& control : step["window"]["controls"].items)
      for (long long id : kSwitches)
        if (control["id"].number == id) shown[id] = control["visible"].boolean;
  return shown;
}

class ModelNodesSampleHost : public SamplePrinterHost {
 protected:
  ModelNodesSampleHost() : SamplePrinterHost("modelnodes") {}
  HostResult Ui(const std::string& script) {
    std::string path = dir + "/script.txt";
    return Run("ui --root " + root + " --printer P --script " + path + " --json", script,
               [&] { std::ofstream(path) << script; });
  }
};

class ModelNodesFullHost : public FullModelHost {
 protected:
  ModelNodesFullHost() : FullModelHost("modelnodesfull") {}
};

TEST_F(ModelNodesSampleHost, SwitchesForSettingsTheModelLacksAreNotOnItsPages) {
  HostResult r = Ui(kStateOfPages);
  ASSERT_EQ(r.exit, 0) << r.err;
  std::map<long long, bool> shown = Shown(r);
  for (long long id : kSwitches) {
    ASSERT_TRUE(shown.count(id)) << id;
    EXPECT_FALSE(shown[id]) << id;
  }
}

TEST_F(ModelNodesFullHost, TheModelThatDeclaresThemShowsTheSameSwitches) {
  HostResult r = Ui(kStateOfPages);
  ASSERT_EQ(r.exit, 0) << r.err;
  std::map<long long, bool> shown = Shown(r);
  for (long long id : {2060, 2063, 2082, 2088, 2214, 2122, 2091, 2092}) {
    ASSERT_TRUE(shown.count(id)) << id;
    EXPECT_TRUE(shown[id]) << id;
  }
}

// Switches of the fuller model's dialogs whose names neither its model nor the driver's settings
// give anything to keep: a click on one stored nothing and the job stayed the same, so they are
// not offered, while a control of the same dialog that keeps its setting stays.
struct DialogSwitches {
  const char* opens;  // the steps that open the dialog
  long long dialog;
  std::set<long long> notOffered;
  long long stays;
};
const DialogSwitches kDialogSwitches[] = {
    {"page 1003\nset RPD_IDC_EDIT_CHOICE_ILLEGALCOPY_PROTECT 1\nclick "
     "RPD_IDC_EDIT_BUTTON_ILLEGALCOPY_PROTECT\n",
     4017,
     {2852, 2853, 2854, 2855},
     2824},
    {"page 1004\nclick RPD_IDC_FINISH_BUTTON_FOLDING\n", 4034, {3024, 3025, 3026}, 3655},
    {"page 1010\nclick RPD_IDC_INIT_BUTTON_MULTITRAY_ORIENTATION\n", 4013, {2857, 2858}, 3645},
    {"page 1002\nclick RPD_IDC_BASIC_BUTTON_COVER\nclick RPD_IDC_CVRMARK_BUTTON_BACKCOVER\n",
     1043,
     {2737},
     2752},
    {"page 1010\nclick RPD_IDC_INIT_BUTTON_AUTHENTICATION\n", 4022, {2886}, 2889},
};

TEST_F(ModelNodesFullHost, ADialogsSwitchThatStoresNothingIsNotOffered) {
  for (const DialogSwitches& row : kDialogSwitches) {
    SCOPED_TRACE(row.dialog);
    const std::string script = std::string("open document\n") + row.opens + "state\ncancel\ncancel\n";
    const std::string path = dir + "/script.txt";
    HostResult r = Run("ui --root " + root + " --printer Full --script " + path + " --json", script,
                       [&] { std::ofstream(path) << script; });
    ASSERT_EQ(r.exit, 0) << r.err;
    std::map<long long, bool> shown;
    for (const JsonValue& step : r.json["steps"].items)
      if (step["step"].text == "state" && step["window"]["page"].number == row.dialog)
        for (const JsonValue& control : step["window"]["controls"].items)
          shown[control["id"].number] = control["visible"].boolean;
    ASSERT_TRUE(shown.count(row.stays)) << r.out.substr(0, 2000);
    EXPECT_TRUE(shown[row.stays]);
    for (long long id : row.notOffered) {
      ASSERT_TRUE(shown.count(id)) << id;
      EXPECT_FALSE(shown[id]) << id;
    }
  }
}

// The smaller sample without its sort list and its user ID: the Finishing page's "Sort:" list
// stores a setting that no command of this model prints; the Initial Settings page's "User ID:"
// is a credential, which reaches the printer through the job-credential path whatever the model
// declares, so it stays.
class ModelNodesLessHost : public prepared_folder::MachineHost {
 protected:
  ModelNodesLessHost() : MachineHost("modelnodesless") {}
  void Install() override {
    std::string model;
    {
      std::ifstream in(SourcePath("samples/KOLTFEND.RPD"), std::ios::binary);
      model.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    for (const char* name : {"RPD_IDC_FINISH_CHOICE_SORT", "RPD_IDC_PRINTTYPE_EDIT_USERID"}) {
      size_t from = model.find(std::string("*OpenUI *") + name + ":");
      const std::string close = std::string("*CloseUI: *") + name + "\n";
      size_t to = model.find(close, from);
      ASSERT_NE(to, std::string::npos) << name;
      model.erase(from, to + close.size() - from);
    }
    const std::string reset = " RPD_IDC_FINISH_CHOICE_SORT Default";
    size_t at = model.find(reset);
    ASSERT_NE(at, std::string::npos);
    model.erase(at, reset.size());
    const std::string path = dir + "/LESS.RPD";
    HostResult r = Run("install --root " + root + " --printer P --model " + path, model,
                       [&] { std::ofstream(path, std::ios::binary) << model; });
    ASSERT_EQ(r.exit, 0) << r.err;
  }
  HostResult Ui(const std::string& script) {
    std::string path = dir + "/script.txt";
    return Run("ui --root " + root + " --printer P --script " + path + " --json", script,
               [&] { std::ofstream(path) << script; });
  }
};

// Each field with the label that names it, and whether both stay without their item.
struct FieldRow {
  long long page, field, label;
  bool staysWithoutItem;
};
const FieldRow kFieldsWithoutNode[] = {
    {1004, 2157, 2169, false},  // RPD_IDC_FINISH_CHOICE_SORT under "Sort:"
    {1010, 2261, 2259, true},   // RPD_IDC_PRINTTYPE_EDIT_USERID beside "User ID:"
};

std::map<long long, bool> ShownOf(const HostResult& r, long long page) {
  std::map<long long, bool> shown;
  for (const JsonValue& step : r.json["steps"].items)
    if (step["step"].text == "state" && step["window"]["page"].number == page)
      for (const JsonValue& control : step["window"]["controls"].items)
        shown[control["id"].number] = control["visible"].boolean;
  return shown;
}

const char kFieldPages[] = "open document\npage 1004\nstate\npage 1010\nstate\ncancel\n";

TEST_F(ModelNodesLessHost, AListForASettingTheModelLacksGoesWithItsLabelACredentialStays) {
  HostResult r = Ui(kFieldPages);
  ASSERT_EQ(r.exit, 0) << r.err;
  for (const FieldRow& row : kFieldsWithoutNode) {
    SCOPED_TRACE(row.field);
    std::map<long long, bool> shown = ShownOf(r, row.page);
    ASSERT_TRUE(shown.count(row.field) && shown.count(row.label));
    EXPECT_EQ(shown[row.field], row.staysWithoutItem);
    EXPECT_EQ(shown[row.label], row.staysWithoutItem);
  }
}

TEST_F(ModelNodesSampleHost, TheSampleThatDeclaresThemShowsTheSameFieldsAndLabels) {
  HostResult r = Ui(kFieldPages);
  ASSERT_EQ(r.exit, 0) << r.err;
  for (const FieldRow& row : kFieldsWithoutNode) {
    SCOPED_TRACE(row.field);
    std::map<long long, bool> shown = ShownOf(r, row.page);
    EXPECT_TRUE(shown[row.field]);
    EXPECT_TRUE(shown[row.label]);
  }
}

// Every item the smaller model declares that a control of the page tables chooses, types or
// slides is reached from a page of its own sheets: the document sheet's pages with the dialogs
// its print-quality page opens, and the device sheet's pages (the Utility and Post-processing
// Trays pages, where nothing could be done, are left out of this printer's sheets).
const char kEveryDocumentWindow[] =
    "open document\npage 1001\nstate\npage 1002\nstate\npage 1003\nstate\npage 1004\nstate\npage 1005\n"
    "state\npage 1006\nstate\npage 1010\nstate\npage 1006\n"
    "click RPD_IDC_PRINTQUALITY_BUTTON_USER\nstate\nclick RPD_IDC_USER_OTHERS_BUTTON_TTFMOD\nstate\n"
    "cancel\ncancel\ncancel\n";
const char kEveryDeviceWindow[] =
    "open device\npage 1011\nstate\npage 1008\nstate\npage 4019\nstate\ncancel\n";
// Items a person reaches through another control of the same setting, and items the model offers
// no one: the notifications its own rule hides, the job password, which only a held print type
// uses and this model declares no print type to choose, and the fields of the pages left out.
struct ReachedAs {
  const char* item;
  const char* control;  // null: not offered on any page
};
const ReachedAs kReachedAs[] = {
    {"RPD_IDC_TTF_CHOICE_TTF", "RPD_RADIOLIST_8"},
    {"RPD_IDC_UTILITY_CHOICE_NOTIFY_PRINTOUT", nullptr},
    {"RPD_IDC_UTILITY_CHOICE_NOTIFY_ERROR", nullptr},
    {"RPD_IDC_PRINTTYPE_EDIT_PASSWORD", nullptr},
    // The Utility page's image overlay and preview and the post-processing trays' names: no setting
    // of this printer stores them, so the pages that held only them are left out of its sheets.
    {"RPD_IDC_UTILITY_CHOICE_IMAGEOVERLAY", nullptr},
    {"RPD_IDC_UTILITY_CHOICE_PREVIEW", nullptr},
    {"RPD_IDC_PRINTPOST_EDIT_TRAYNAME1", nullptr},
    {"RPD_IDC_PRINTPOST_EDIT_TRAYNAME2", nullptr},
    {"RPD_IDC_PRINTPOST_EDIT_TRAYNAME3", nullptr},
    {"RPD_IDC_PRINTPOST_EDIT_TRAYNAME4", nullptr},
    {"RPD_IDC_PRINTPOST_EDIT_TRAYNAME5", nullptr},
    {"RPD_IDC_PRINTPOST_EDIT_TRAYNAME6", nullptr},
    {"RPD_IDC_PRINTPOST_EDIT_TRAYNAME7", nullptr},
    {"RPD_IDC_PRINTPOST_EDIT_TRAYNAME8", nullptr},
    {"RPD_IDC_PRINTPOST_EDIT_TRAYNAME9", nullptr},
};

std::string SourceText(const std::string& path) {
  std::ifstream in(SourcePath(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(ModelNodesSampleHost, EveryItemWithAControlIsReachedFromAPageOfItsSheets) {
  std::set<std::string> shown;
  for (const char* script : {kEveryDocumentWindow, kEveryDeviceWindow}) {
    HostResult r = Ui(script);
    ASSERT_EQ(r.exit, 0) << r.err;
    for (const JsonValue& step : r.json["steps"].items)
      for (const JsonValue& control : step["window"]["controls"].items)
        if (control["visible"].boolean && control["name"].type == JsonValue::kString)
          shown.insert(control["name"].text);
  }
  // The names of the page tables' controls that take a value: not labels, pictures, frames or buttons.
  std::set<std::string> inputs;
  std::istringstream table(SourceText("data/model/controls.tsv"));
  for (std::string line; std::getline(table, line);) {
    std::istringstream cells(line);
    std::string page, name, key, id, kind;
    std::getline(cells, page, '\t');
    std::getline(cells, name, '\t');
    std::getline(cells, key, '\t');
    std::getline(cells, id, '\t');
    std::getline(cells, kind, '\t');
    if (kind != "1" && kind != "2" && kind != "4" && kind != "21" && kind != "24") inputs.insert(name);
  }
  std::istringstream model(SourceText("samples/KOLTFEND.RPD"));
  size_t reached = 0;
  for (std::string line; std::getline(model, line);) {
    if (line.rfind("*OpenUI *", 0) != 0) continue;
    std::string item = line.substr(9, line.find(':') - 9);
    if (!inputs.count(item)) continue;
    std::string control = item;
    bool offered = true;
    for (const ReachedAs& row : kReachedAs)
      if (item == row.item) {
        offered = row.control != nullptr;
        if (offered) control = row.control;
      }
    EXPECT_EQ(shown.count(control) != 0, offered) << item;
    reached += offered ? 1 : 0;
  }
  EXPECT_GT(reached, 20u);
}

}  // namespace

// A settings session and the settings API refuse a setting the printer's model declares nothing
// for, as its sheets hide its control; a public field, a setting the model declares and the print
// type's own text are still taken. Each row: the change, and whether each sample takes it.
struct OfferedSet {
  const char* change;
  bool smaller, fuller;
};
const OfferedSet kOfferedSets[] = {
    {"RPD_IDC_EDIT_CHOICE_NUP=1", false, true},
    {"RPD_IDC_BASIC_CHOICE_SCALE=1", false, true},
    {"RPD_IDC_EDIT_CHOICE_STAMP=1", false, true},
    {"RPD_IDC_OTHERS_CHOICE_EMFSPOOL=1", false, true},
    {"RPD_RADIOLIST_3=IDC_PRINTQUALITY_RADIO_PHOTO", false, true},
    // The chapter dialog's choices, kept in the per-user INI rather than in the document.
    {"RPD_IDC_CHAPTER_CHOICE_TRAY=3", false, true},
    {"RPD_IDC_CHAPTER_CHOICE_KIND=1", false, true},
    {"RPD_IDC_CHAPTER_CHOICE_PRINT=1", false, true},
    {"dmCopies=2", true, true},
    {"RPD_IDC_PRINTTYPE_EDIT_OWNER=bob", true, true},
};

using RunHost = std::function<HostResult(const std::string&)>;

// printer: the root and printer options of the host tool's commands.
void ExpectOfferedSets(const RunHost& run, const std::string& printer, bool smaller) {
  for (const OfferedSet& row : kOfferedSets) {
    SCOPED_TRACE(row.change);
    HostResult r = run("settings " + printer + " --set " + row.change);
    ASSERT_EQ(r.exit, 0) << r.err;
    const JsonValue& set = r.json["sets"][0];
    bool taken = smaller ? row.smaller : row.fuller;
    EXPECT_EQ(set["accepted"].boolean, taken);
    EXPECT_EQ(set["error"].type == JsonValue::kString, !taken);
    if (!taken) EXPECT_EQ(set["error"].text, "the printer's model has no item for this setting");
  }
}

// The status items of the settings API, set as an application sets them: the scaling, N-up and
// stamp items of a model that declares none are refused and the item reads as before.
struct OfferedItem {
  int item;
  bool smaller, fuller;
};
const OfferedItem kOfferedItems[] = {
    {9, true, true}, {11, false, true}, {14, false, true}, {17, false, true}};

void ExpectOfferedItems(const RunHost& run, const std::string& printer, bool smaller) {
  for (const OfferedItem& row : kOfferedItems) {
    SCOPED_TRACE(row.item);
    const std::string item = " --level 20 " + std::to_string(row.item);
    HostResult before = run("api get " + printer + item + " --json");
    HostResult r = run("api set " + printer + item + " --field 4=2 --json");
    ASSERT_EQ(r.exit, 0) << r.err;
    bool taken = smaller ? row.smaller : row.fuller;
    EXPECT_EQ(r.json["result"].number, taken ? 0 : -1);
    if (!taken) EXPECT_EQ(r.json["after"]["hex"].text, before.json["hex"].text);
  }
}

TEST_F(ModelNodesSampleHost, TheSettingsApiRefusesWhatTheModelDoesNotOffer) {
  RunHost run = [&](const std::string& arguments) { return Run(arguments); };
  ExpectOfferedSets(run, "--root " + root + " --printer P", true);
  ExpectOfferedItems(run, "--root " + root + " --printer P", true);
}

TEST_F(ModelNodesFullHost, TheSettingsApiTakesWhatTheModelOffers) {
  RunHost run = [&](const std::string& arguments) { return Run(arguments); };
  ExpectOfferedSets(run, "--root " + root + " --printer Full", false);
  ExpectOfferedItems(run, "--root " + root + " --printer Full", false);
}
