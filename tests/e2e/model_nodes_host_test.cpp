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
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "full_model_host.h"
#include "sample_printer_host.h"

namespace {

// Each page with the switches its model must declare to show them, and the buttons that open a
// dialog of such settings only (the new text and image stamps, the overlay, the copy guard, the
// finishing margin) or act on a stamp of the stamp list (Stamp, Delete Stamp).
const char kStateOfPages[] =
    "open document\npage 1002\nstate\npage 1003\nstate\npage 1004\nstate\npage 1005\nstate\npage "
    "1006\nstate\n"
    "page 1010\nstate\ncancel\n";
const long long kSwitches[] = {2060, 2063, 2068, 2082, 2088, 2928, 2117, 2158, 2166, 2171, 2172,
                               2176, 2180, 2182, 2183, 2478, 2188, 2122, 2126, 2207, 2133, 2214,
                               2219, 2230, 2091, 2092, 2090, 2406, 2407, 2929, 2123};
// The smaller model offers nothing of the Others page, which its sheets leave out: its switches
// are on no page.
const char kStateOfSmallerPages[] =
    "open document\npage 1002\nstate\npage 1003\nstate\npage 1004\nstate\npage 1006\nstate\n"
    "page 1010\nstate\ncancel\n";
const std::set<long long> kOthersSwitches = {2180, 2182, 2183, 2478, 2188};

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
  HostResult r = Ui(kStateOfSmallerPages);
  ASSERT_EQ(r.exit, 0) << r.err;
  std::map<long long, bool> shown = Shown(r);
  for (long long id : kSwitches) {
    if (kOthersSwitches.count(id)) {
      EXPECT_FALSE(shown.count(id)) << id;
      continue;
    }
    ASSERT_TRUE(shown.count(id)) << id;
    EXPECT_FALSE(shown[id]) << id;
  }
}

TEST_F(ModelNodesFullHost, TheModelThatDeclaresThemShowsTheSameSwitches) {
  HostResult r = Ui(kStateOfPages);
  ASSERT_EQ(r.exit, 0) << r.err;
  std::map<long long, bool> shown = Shown(r);
  for (long long id : {2060, 2063, 2082, 2088, 2214, 2122, 2091, 2092, 2407, 2929, 2123}) {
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
    {"page 1004\nset RPD_IDC_FINISH_CHOICE_FOLDING 1\nclick RPD_IDC_FINISH_BUTTON_FOLDING\n",
     4034,
     {3024, 3025, 3026},
     3655},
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

// Every item a model declares that a control of the page tables chooses, types or slides is
// reached from a page of its own printer's sheets: the walks state each page and every dialog
// its enabled buttons open (with what a person first turns on for a dialog to ask for it), and
// every item's control must be shown in one of them, unless a row below says how else it is
// reached or why it is offered to no one.
const char kSmallerDocumentWindows[] =
    "open document\npage 1001\nstate\npage 1002\nstate\npage 1003\nstate\npage 1004\nstate\n"
    "page 1006\nstate\npage 1010\nstate\npage 1006\n"
    "click RPD_IDC_PRINTQUALITY_BUTTON_USER\nstate\nclick RPD_IDC_USER_OTHERS_BUTTON_TTFMOD\nstate\n"
    "cancel\ncancel\ncancel\n";
const char kSmallerDeviceWindows[] = "open device\npage 1011\nstate\ncancel\n";

// The fuller printer's sheets with a preset listed (its list, Maintenance's list and the nested
// sheet of Change...), each print type's fields, the custom size's entry, the covers' dialogs,
// the units, stamps, copy guard, folding, the colour profiles, the quality sheet with its save
// dialog, Initial Settings' dialogs, and on the device sheet a tray's own settings and the limitations.
const char kFullerDocumentWindows[] =
    "open document\npage 1001\nstate\n"
    "click RPD_IDC_PRESET_BUTTON_UTILITY\nstate\ncancel\n"
    "click RPD_IDC_PRESET_BUTTON_MAINTENANCE\nstate\ncancel\n"
    "click RPD_IDC_PRESET_BUTTON_CHANGE\npage 1002\nstate\ncancel\n"
    "set RPD_IDC_PRESET_CHOICE_PRINTTYPE 30037\nclick RPD_IDC_PRESET_BUTTON_PRINTTYPE\nstate\ncancel\n"
    "set RPD_IDC_PRESET_CHOICE_PRINTTYPE 30039\nclick RPD_IDC_PRESET_BUTTON_PRINTTYPE\nstate\ncancel\n"
    "set RPD_IDC_PRESET_CHOICE_PRINTTYPE 30040\nclick RPD_IDC_PRESET_BUTTON_PRINTTYPE\nstate\ncancel\n"
    "set RPD_IDC_PRESET_CHOICE_PRINTTYPE 30041\nclick RPD_IDC_PRESET_BUTTON_PRINTTYPE\nstate\ncancel\n"
    "set RPD_IDC_PRESET_CHOICE_PRINTTYPE 30043\nclick RPD_IDC_PRESET_BUTTON_PRINTTYPE\nstate\ncancel\n"
    "set RPD_IDC_PRESET_CHOICE_PAPERSIZE 30034\nstate\ncancel\n"
    "page 1002\nstate\nclick RPD_IDC_BASIC_BUTTON_COVER\nstate\n"
    "click RPD_IDC_CVRMARK_BUTTON_COVER\nstate\ncancel\n"
    "click RPD_IDC_CVRMARK_BUTTON_BACKCOVER\nstate\ncancel\n"
    "click RPD_IDC_CVRMARK_BUTTON_REVERSECOVER\nstate\ncancel\n"
    "click RPD_IDC_CVRMARK_BUTTON_CHAPTER\nstate\ncancel\n"
    "click RPD_IDC_CVRMARK_BUTTON_MARKPAPER\nstate\ncancel\ncancel\n"
    "page 1003\nstate\n"
    "click RPD_IDC_FINISH_BUTTON_MARGIN\nstate\nclick RPD_IDC_MARGIN_BUTTON_UNIT\nstate\ncancel\ncancel\n"
    "set RPD_IDC_EDIT_CHOICE_STAMP 1\nclick RPD_IDC_EDIT_BUTTON_OVERLAY\nstate\ncancel\n"
    "set RPD_IDC_EDIT_CHOICE_STAMP 1\nclick RPD_IDC_EDIT_BUTTON_CHARSTAMP\nstate\ncancel\n"
    "set RPD_IDC_EDIT_CHOICE_STAMP 1\nclick RPD_IDC_EDIT_BUTTON_IMAGESTAMP\nstate\ncancel\n"
    "set RPD_IDC_EDIT_CHOICE_ILLEGALCOPY_PROTECT 1\nclick "
    "RPD_IDC_EDIT_BUTTON_ILLEGALCOPY_PROTECT\nstate\ncancel\n"
    "page 1004\nstate\nset RPD_IDC_FINISH_CHOICE_FOLDING 1\nclick "
    "RPD_IDC_FINISH_BUTTON_FOLDING\nstate\ncancel\n"
    "page 1005\nstate\n"
    "page 1006\nstate\nset RPD_IDC_PRINTQUALITY_CHOICE_USER 1\n"
    "click RPD_IDC_PRINTQUALITY_BUTTON_STATUS\nstate\nclick RPD_IDC_EDIT_BUTTON_ICMMODE_ADD\nstate\ncancel\n"
    "cancel\n"
    "click RPD_IDC_PRINTQUALITY_BUTTON_USER\nstate\npage 1021\nstate\npage 1029\nstate\n"
    "click RPD_IDC_USER_OTHERS_BUTTON_TTFMOD\nstate\ncancel\n"
    "set RPD_IDC_USER_OTHERS_CHOICE_C 1\nok\nstate\ncancel\ncancel\n"
    "page 1010\nstate\n"
    "click RPD_IDC_INIT_BUTTON_USERCODE\nstate\ncancel\n"
    "click RPD_IDC_INIT_BUTTON_AUTHENTICATION\nstate\ncancel\n"
    "click RPD_IDC_INIT_BUTTON_ROTATION\nstate\ncancel\n"
    "click RPD_IDC_INIT_BUTTON_COMMAND\nstate\ncancel\n"
    "click RPD_IDC_INIT_BUTTON_SORT\nstate\ncancel\n"
    "click RPD_IDC_INIT_BUTTON_MULTITRAY_ORIENTATION\nstate\ncancel\n"
    "click RPD_IDC_INIT_BUTTON_ACTION\nstate\ncancel\n"
    "click RPD_IDC_INIT_BUTTON_FREESIZE\nstate\ncancel\n"
    "click RPD_IDC_INIT_BUTTON_EXTENSIONS\nstate\ncancel\n"
    "click RPD_IDC_INIT_BUTTON_MIDFILES\nstate\ncancel\n"
    "page 4023\nstate\ncancel\n";
const char kFullerDeviceWindows[] =
    "open device\npage 1011\nstate\nkey RPD_IDC_OPTION_CHOICE_SOURCE VK_DOWN\nstate\n"
    "page 1008\nstate\n"
    "page 4019\nstate\nclick RPD_IDC_ADVANCED_BUTTON_TTFMOD\nstate\ncancel\n"
    "click RPD_IDC_ADVANCED_CHOICE_LIMITATION_SETTING\nstate\ncancel\ncancel\n";

// An item a person reaches through another control of the same setting, or one the model offers
// no one (control null), each with why.
struct ReachedAs {
  const char* item;
  const char* control;
  const char* why;
};
// Not judged here: the item is offered, and its dialog's control is still to come.
const char kNotJudged[] = "";

const char kAdvancedLeftOut[] = "the Advanced page is left out of this printer's device sheet";
const ReachedAs kSmallerReachedAs[] = {
    {"RPD_IDC_TTF_CHOICE_TTF", "RPD_RADIOLIST_8", "the font table's radio buttons"},
    {"RPD_IDC_UTILITY_CHOICE_NOTIFY_PRINTOUT", nullptr, "the model's own rule hides the notifications"},
    {"RPD_IDC_UTILITY_CHOICE_NOTIFY_ERROR", nullptr, "the model's own rule hides the notifications"},
    {"RPD_IDC_PRINTTYPE_EDIT_PASSWORD", nullptr,
     "only a held print type uses the job password, and this model declares no print type to choose"},
    {"RPD_IDC_UTILITY_CHOICE_IMAGEOVERLAY", nullptr,
     "no setting of this printer stores it, so the Utility page that held it is left out of its sheets"},
    {"RPD_IDC_UTILITY_CHOICE_PREVIEW", nullptr, "the Utility page is left out of this printer's sheets"},
    {"RPD_IDC_PRINTPOST_EDIT_TRAYNAME1", nullptr, "the post-processing trays' page is left out"},
    {"RPD_IDC_PRINTPOST_EDIT_TRAYNAME2", nullptr, "the post-processing trays' page is left out"},
    {"RPD_IDC_PRINTPOST_EDIT_TRAYNAME3", nullptr, "the post-processing trays' page is left out"},
    {"RPD_IDC_PRINTPOST_EDIT_TRAYNAME4", nullptr, "the post-processing trays' page is left out"},
    {"RPD_IDC_PRINTPOST_EDIT_TRAYNAME5", nullptr, "the post-processing trays' page is left out"},
    {"RPD_IDC_PRINTPOST_EDIT_TRAYNAME6", nullptr, "the post-processing trays' page is left out"},
    {"RPD_IDC_PRINTPOST_EDIT_TRAYNAME7", nullptr, "the post-processing trays' page is left out"},
    {"RPD_IDC_PRINTPOST_EDIT_TRAYNAME8", nullptr, "the post-processing trays' page is left out"},
    {"RPD_IDC_PRINTPOST_EDIT_TRAYNAME9", nullptr, "the post-processing trays' page is left out"},
    // The model declares the Advanced page's switches only to grey them, and the page, whose network
    // key would go only with an authentication this model does not offer, is left out.
    {"RPD_IDC_ADVANCED_CHOICE_LIMITATION_SETTING", nullptr, kAdvancedLeftOut},
    {"RPD_IDC_ADVANCED_CHOICE_AUTHENTICATION", nullptr, kAdvancedLeftOut},
    {"RPD_IDC_ADVANCED_CHOICE_NETWORK", nullptr, kAdvancedLeftOut},
    {"RPD_IDC_ADVANCED_CHOICE_APPLICATION_STATUS_CHANGE", nullptr, kAdvancedLeftOut},
    {"RPD_IDC_ADVANCED_CHOICE_REDUCE_FONT", nullptr, kAdvancedLeftOut},
    {"RPD_IDC_USERCODE_EDIT_USERCODE", nullptr,
     "the User Code Settings page is left out: this model has no job command for a user code"},
};

// A number the fuller model describes only as a range, with no named choice: its picture list has
// no entry to show, so the job always carries the number's default.
const char kBareNumber[] = "a bare number range: its picture list has no entry to show";
const char kCollapsedMargin[] =
    "the margin dialog collapses its edge, crop-mark and creep groups: no command group of the job names "
    "them";
const char kNoPrintPost[] =
    "no setting of this printer stores post-processing tray names (the model greys them)";
const char kNoPerfectBind[] =
    "no setting of this printer stores the binding's details (the model greys its button)";
const char kProfileListCopy[] =
    "the colour-profile list's copies of the custom quality's details: no setting keeps them (the model "
    "greys them)";
const ReachedAs kFullerReachedAs[] = {
    {"RPD_IDC_BASIC_CHOICE_CENTERING", nullptr, kBareNumber},
    {"RPD_IDC_EDIT_CHOICE_NUP_LINE", nullptr, kBareNumber},
    {"RPD_IDC_FINISH_CHOICE_Z_FOLD_TYPE", nullptr, kBareNumber},
    {"RPD_IDC_EDIT_CHOICE_STAMP_TYPE", "RPD_IDC_EDIT_BUTTON_CHARSTAMP",
     "the stamp's kind is what its Text stamp or Image stamp button makes"},
    {"RPD_IDC_USERCODE_CHOICE_USERCODE", "RPD_IDC_USERCODE_EDIT_USERCODE",
     "a user code is in force once one is given (or deployed)"},
    {"RPD_IDC_FREE_EDIT_WIDTH2", nullptr,
     "the custom size entry's spare copy: the first pair holds the size"},
    {"RPD_IDC_FREE_EDIT_LENGTH2", nullptr,
     "the custom size entry's spare copy: the first pair holds the size"},
    {"RPD_IDC_OTHERS_CHOICE_EMFSPOOL", nullptr, "the spool format is never shown while the model has it"},
    {"RPD_IDC_INPUT_HF_EDIT_STRING", nullptr,
     "no model names the header text's dialog in an action, and no command of the job prints its words"},
    {"RPD_IDC_MASTERPRINT_CHOICE_ECOMODE", nullptr,
     "a preset page of a stencil-making model, which no sheet lists"},
    {"RPD_IDC_MASTERPRINT_CHOICE_PRNSIDE", nullptr,
     "a preset page of a stencil-making model, which no sheet lists"},
    {"RPD_RADIOLIST_32", nullptr,
     "the second rotation dialog: no model names it in an action and no command group of the job names it"},
    {"RPD_IDC_ROTATION3_CHOICE_LAYOUT", nullptr,
     "the third rotation dialog: no model names it in an action and no command group of the job names it"},
    {"RPD_IDC_ROTATION3_CHOICE_BOOKLET", nullptr,
     "the third rotation dialog: no model names it in an action and no command group of the job names it"},
    {"RPD_IDC_MARGIN_CHOICE_CROPS", nullptr, kCollapsedMargin},
    {"RPD_IDC_MARGIN_CHOICE_CROPS_FIRST_PAGE", nullptr, kCollapsedMargin},
    {"RPD_IDC_MARGIN_CHOICE_EDGE_CORNER", nullptr, kCollapsedMargin},
    {"RPD_IDC_MARGIN_CHOICE_COMMBO_EDGECORNER", nullptr, kCollapsedMargin},
    {"RPD_IDC_MARGIN_EDIT_CREEP_INSIDE_PAGE", nullptr, kCollapsedMargin},
    {"RPD_IDC_MARGIN_EDIT_CREEP_OUTSIDE_PAGE", nullptr, kCollapsedMargin},
    // The chapter's tray prints with a chapter; the Chapter dialog's own tray list is being built.
    {"RPD_IDC_CHAPTER_CHOICE_TRAY", kNotJudged, "the Chapter dialog's tray"},
    {"RPD_IDC_UTILITY_CHOICE_NOTIFY_PRINTOUT", nullptr,
     "this printer sends no notifications (the model hides them)"},
    {"RPD_IDC_UTILITY_CHOICE_NOTIFY_ERROR", nullptr,
     "this printer sends no notifications (the model hides them)"},
    {"RPD_IDC_USER_QUALITY_CHOICE_ICMPROGRAM2", nullptr, kProfileListCopy},
    {"RPD_IDC_ICM_CHOICE_TYPE2", nullptr, kProfileListCopy},
    {"RPD_IDC_ICM_CHOICE_INTENT2", nullptr, kProfileListCopy},
    {"RPD_IDC_PRINTPOST_EDIT_TRAYNAME1", nullptr, kNoPrintPost},
    {"RPD_IDC_PRINTPOST_EDIT_TRAYNAME2", nullptr, kNoPrintPost},
    {"RPD_IDC_PRINTPOST_EDIT_TRAYNAME3", nullptr, kNoPrintPost},
    {"RPD_IDC_PRINTPOST_EDIT_TRAYNAME4", nullptr, kNoPrintPost},
    {"RPD_IDC_PRINTPOST_EDIT_TRAYNAME5", nullptr, kNoPrintPost},
    {"RPD_IDC_PRINTPOST_EDIT_TRAYNAME6", nullptr, kNoPrintPost},
    {"RPD_IDC_PRINTPOST_EDIT_TRAYNAME7", nullptr, kNoPrintPost},
    {"RPD_IDC_PRINTPOST_EDIT_TRAYNAME8", nullptr, kNoPrintPost},
    {"RPD_IDC_PRINTPOST_EDIT_TRAYNAME9", nullptr, kNoPrintPost},
    {"RPD_IDC_PERFECTBIND_CHOICE_PRINTSIZE", nullptr, kNoPerfectBind},
    {"RPD_IDC_PERFECTBIND_CHOICE_BINDPOSITION", nullptr, kNoPerfectBind},
    {"RPD_IDC_PERFECTBIND_CHOICE_CUTOPTION", nullptr, kNoPerfectBind},
    {"RPD_IDC_PERFECTBIND_CHOICE_BINDTRAY", nullptr, kNoPerfectBind},
    {"RPD_IDC_PERFECTBIND_EDIT_MARGIN_TB", nullptr, kNoPerfectBind},
    {"RPD_IDC_PERFECTBIND_SPIN_MARGIN_TB", nullptr, kNoPerfectBind},
    {"RPD_IDC_PERFECTBIND_EDIT_MARGIN_LR", nullptr, kNoPerfectBind},
    {"RPD_IDC_PERFECTBIND_SPIN_MARGIN_LR", nullptr, kNoPerfectBind},
    {"RPD_IDC_PERFECTBIND_EDIT_HEAD", nullptr, kNoPerfectBind},
    {"RPD_IDC_PERFECTBIND_SPIN_HEAD", nullptr, kNoPerfectBind},
    {"RPD_IDC_PERFECTBIND_CHOICE_NO_CUT", nullptr, kNoPerfectBind},
    {"RPD_IDC_PERFECTBIND_EDIT_TAIL", nullptr, kNoPerfectBind},
    {"RPD_IDC_PERFECTBIND_SPIN_TAIL", nullptr, kNoPerfectBind},
    {"RPD_IDC_PERFECTBIND_CHOICE_NO_CUT_2", nullptr, kNoPerfectBind},
    {"RPD_IDC_PERFECTBIND_EDIT_FORE", nullptr, kNoPerfectBind},
    {"RPD_IDC_PERFECTBIND_SPIN_FORE", nullptr, kNoPerfectBind},
    {"RPD_IDC_PERFECTBIND_CHOICE_NO_CUT_3", nullptr, kNoPerfectBind},
    {"RPD_IDC_PERFECTBIND_EDIT_WIDTH", nullptr, kNoPerfectBind},
    {"RPD_IDC_PERFECTBIND_SPIN_WIDTH", nullptr, kNoPerfectBind},
    {"RPD_IDC_PERFECTBIND_CHOICE_FINISHSIZE", nullptr, kNoPerfectBind},
    {"RPD_IDC_PERFECTBIND_EDIT_CUT_V", nullptr, kNoPerfectBind},
    {"RPD_IDC_PERFECTBIND_SPIN_CUT_V", nullptr, kNoPerfectBind},
};

struct ReachCase {
  const char* name;
  bool fuller;  // the fuller sample with its INIs, a preset listed; else the smaller one
  const char* model;
  std::vector<const char*> walks;
  std::vector<ReachedAs> reachedAs;
  size_t atLeast;  // items the walks must reach at the least: a walk that broke reaches few
};
void PrintTo(const ReachCase& c, std::ostream* os) { *os << c.name; }

const ReachCase kReachCases[] = {
    {"smaller",
     false,
     "samples/KOLTFEND.RPD",
     {kSmallerDocumentWindows, kSmallerDeviceWindows},
     {std::begin(kSmallerReachedAs), std::end(kSmallerReachedAs)},
     20},
    {"fuller",
     true,
     "samples/KOLTFULL.RPD",
     {kFullerDocumentWindows, kFullerDeviceWindows},
     {std::begin(kFullerReachedAs), std::end(kFullerReachedAs)},
     200},
};

std::string SourceText(const std::string& path) {
  std::ifstream in(SourcePath(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ModelItemsReached : public prepared_folder::MachineHost,
                          public ::testing::WithParamInterface<ReachCase> {
 protected:
  ModelItemsReached() : MachineHost("itemsreached") {}
  void Install() override {
    std::string install = "install --root " + root + " --printer P --model " + SourcePath(GetParam().model);
    if (GetParam().fuller)
      install += " --ini " + SourcePath("samples/QV48L855.ini") + " --ini " +
                 FULL_MODEL_RESOURCE_MODULE_PATH + " --ini " + FULL_MODEL_SECOND_MODULE_PATH;
    HostResult r = Run(install);
    ASSERT_EQ(r.exit, 0) << r.err;
  }
  // The fuller printer's preset list, Maintenance's list and nested sheet show with a preset listed;
  // its limitations open to an administrator.
  void Prepare() override {
    if (!GetParam().fuller) return;
    ASSERT_EQ(Run("machine set " + root + " user.admin=1").exit, 0);
    HostResult r = Run("export --root " + root + " --printer P 'C:\\Windows\\Temp\\standard.rst' --mask 0x4");
    ASSERT_EQ(r.exit, 0) << r.err;
    r = Run("presets add --root " + root + " --printer P 'C:\\Windows\\Temp\\standard.rst' --name Standard");
    ASSERT_EQ(r.exit, 0) << r.err;
  }
  HostResult Ui(const std::string& script) {
    std::string path = dir + "/script.txt";
    return Run("ui --root " + root + " --printer P --script " + path + " --json", script,
               [&] { std::ofstream(path) << script; });
  }
};

TEST_P(ModelItemsReached, EveryItemWithAControlIsReachedFromAPageOfItsSheets) {
  const ReachCase& c = GetParam();
  std::set<std::string> shown;
  for (const char* script : c.walks) {
    HostResult r = Ui(script);
    ASSERT_EQ(r.exit, 0) << r.err;
    for (const JsonValue& step : r.json["steps"].items) {
      // A step a window refused leaves the rest of the walk on another window.
      ASSERT_TRUE(step["done"].boolean) << step["line"].number;
      for (const JsonValue& control : step["window"]["controls"].items)
        if (control["visible"].boolean && control["name"].type == JsonValue::kString)
          shown.insert(control["name"].text);
    }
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
  std::istringstream model(SourceText(c.model));
  size_t reached = 0;
  for (std::string line; std::getline(model, line);) {
    if (line.rfind("*OpenUI *", 0) != 0) continue;
    std::string item = line.substr(9, line.find(':') - 9);
    if (!inputs.count(item)) continue;
    std::string control = item;
    bool offered = true;
    const char* why = "";
    for (const ReachedAs& row : c.reachedAs)
      if (item == row.item) {
        offered = row.control != nullptr;
        if (offered) control = row.control;
        why = row.why;
      }
    if (control == kNotJudged) continue;
    EXPECT_EQ(shown.count(control) != 0, offered) << item << ": " << why;
    reached += offered ? 1 : 0;
  }
  EXPECT_GT(reached, c.atLeast);
}

INSTANTIATE_TEST_SUITE_P(BothSamples, ModelItemsReached, ::testing::ValuesIn(kReachCases),
                         [](const ::testing::TestParamInfo<ReachCase>& info) { return info.param.name; });

}  // namespace

// A settings session and the settings API refuse a setting the printer's model declares nothing
// for, as its sheets hide its control; a public field, a setting the model declares and the print
// type's own text are still taken. Each row: the change, and whether each sample takes it.
// A refusal names why: the model lacks the setting, unless the row gives the fuller model's reason.
struct OfferedSet {
  const char* change;
  bool smaller, fuller;
  const char* fullerError = nullptr;
};
const OfferedSet kOfferedSets[] = {
    {"RPD_IDC_EDIT_CHOICE_NUP=1", false, true},
    {"RPD_IDC_BASIC_CHOICE_SCALE=1", false, true},
    {"RPD_IDC_EDIT_CHOICE_STAMP=1", false, true},
    {"RPD_IDC_OTHERS_CHOICE_EMFSPOOL=1", false, true},
    {"RPD_RADIOLIST_3=IDC_PRINTQUALITY_RADIO_PHOTO", false, true},
    // The fuller model's emulation and custom quality colour settings, each of which its job prints.
    {"RPD_IDC_OTHERS_CHOICE_EMULATION=IDS_EMULATION_GL", false, true},
    {"RPD_IDC_ICM_CHOICE_TYPE=IDS_ICM_TYPE_PRINTER", false, true},
    {"RPD_IDC_ICM_CHOICE_INTENT=IDS_ICM_INTENT_RELATIVE", false, true},
    {"RPD_IDC_USER_QUALITY_CHOICE_GLAYMODE=IDS_GREY_BLACKWHITE", false, true},
    {"RPD_RADIOLIST_13=IDC_USER_QUALITY_RADIO_OBJECT", false, true},
    // The chapter dialog's choices, kept in the per-user INI rather than in the document.
    {"RPD_IDC_CHAPTER_CHOICE_TRAY=3", false, true},
    {"RPD_IDC_CHAPTER_CHOICE_KIND=1", false, true},
    {"RPD_IDC_CHAPTER_CHOICE_PRINT=1", false, true},
    // An emulation the fuller model names only by its number: its list leaves it out, so no set takes it.
    {"RPD_IDC_OTHERS_CHOICE_EMULATION=IDS_EMULATION_P3", false, false,
     "the printer's model names this value only by its number: no list offers it"},
    {"RPD_IDC_OTHERS_CHOICE_EMULATION=30111", false, false,
     "the printer's model names this value only by its number: no list offers it"},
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
    const char* error =
        !smaller && row.fullerError ? row.fullerError : "the printer's model has no item for this setting";
    if (!taken) EXPECT_EQ(set["error"].text, error);
  }
}

// The status items of the settings API, set as an application sets them: the scaling, N-up and
// stamp items of a model that declares none are refused and the item reads as before; so is an
// emulation the fuller model names only by its number (stored value 12), while a named one (9) is taken.
struct OfferedItem {
  int item;
  bool smaller, fuller;
  int value = 2;
};
const OfferedItem kOfferedItems[] = {{9, true, true},   {11, false, true},    {14, false, true},
                                     {17, false, true}, {25, false, true, 9}, {25, false, false, 12}};

void ExpectOfferedItems(const RunHost& run, const std::string& printer, bool smaller) {
  for (const OfferedItem& row : kOfferedItems) {
    SCOPED_TRACE(std::to_string(row.item) + "=" + std::to_string(row.value));
    const std::string item = " --level 20 " + std::to_string(row.item);
    HostResult before = run("api get " + printer + item + " --json");
    HostResult r = run("api set " + printer + item + " --field 4=" + std::to_string(row.value) + " --json");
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
