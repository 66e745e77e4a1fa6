// The device sheet's controls on both sample models, through kolthost ui: the Advanced page's
// switches and the post-processing tray names stand for settings the printer's description does
// not declare, so for every user they are disabled (the tray names' labels with them), their
// information mark says why, and the sheet's OK stores nothing for them (the smaller model, which
// offers nothing of the Advanced page, leaves it out); the options page's tray
// lock and paper type are the selected tray's own and show again; the network key rests without a
// job-credential plug-in to keep it; the TrueType dialog opens with the first face's substitute
// chosen in the device-font list, and only a user who may change the printer chooses another.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "host_run.h"
#include "json_value.h"
#include "machine_fixture.h"
#include "prepared_folder.h"

namespace {

// The Advanced page's switches, each with the printer-data value a setting of it would be kept in.
struct UndeclaredRow {
  int control;
  const char* value;
};
const UndeclaredRow kAdvancedSwitches[] = {
    {2868, "AuthenticationMode"},
    {2869, "AuthenticationSecureMode"},
    {2875, "TakeOver"},
    {2876, "ReduceFont"},
};
// The post-processing tray names, each with its label.
struct TrayNameRow {
  int edit;
  int label;
  const char* value;
};
const TrayNameRow kTrayNames[] = {
    {2309, 2308, "Tray1"}, {2313, 2311, "Tray2"}, {2316, 2315, "Tray3"},
    {2318, 2317, "Tray4"}, {2320, 2319, "Tray5"}, {2322, 2321, "Tray6"},
    {2324, 2323, "Tray7"}, {2326, 2325, "Tray8"}, {2328, 2327, "Tray9"},
};
const char kNotDeclared[] = "This printer's description offers no setting for this.";

class DeviceBindings : public prepared_folder::MachineHost {
 protected:
  DeviceBindings(std::string name, std::string installOptions)
      : MachineHost(std::move(name)), installOptions_(std::move(installOptions)) {}
  void Install() override {
    ASSERT_EQ(Run("install --root " + root + " --printer P --model " + installOptions_).exit, 0);
  }
  void BeAdministrator(bool admin) {
    ASSERT_EQ(Run("machine set " + root + " user.admin=" + (admin ? "1" : "0")).exit, 0);
  }
  HostResult Ui(const std::string& script) {
    std::string path = dir + "/script.txt";
    std::ofstream(path) << script;
    return Run("ui --root " + root + " --printer P --script " + path + " --json");
  }
  // The window of the run's last state step, its controls by id.
  static const JsonValue* Control(const JsonValue& run, int id) {
    const JsonValue* found = nullptr;
    for (const JsonValue& step : run["steps"].items) {
      if (!step.Has("window")) continue;
      for (const JsonValue& control : step["window"]["controls"].items)
        if (control["id"].number == id) found = &control;
    }
    return found;
  }
  // A printer-data value as its bytes in hex; "" when the printer has none.
  std::string PrinterData(const std::string& name) {
    HostResult r = Run("printer-data --root " + root + " --printer P --json");
    EXPECT_EQ(r.exit, 0) << r.err;
    for (const JsonValue& value : r.json.items)
      if (value["name"].text == name) return value["value"].text;
    return "";
  }
  HostResult RunAndCheck(const std::string& script) {
    HostResult r = Ui(script);
    EXPECT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
    for (const JsonValue& step : r.json["steps"].items)
      EXPECT_TRUE(step["done"].boolean) << step["line"].number;
    return r;
  }

  // A control shown, disabled and unticked, with an information mark saying why, for every user:
  // a standard user, who may change nothing on the sheet, is told the reason too.
  static void ExpectNotOffered(const JsonValue& run, int id) {
    SCOPED_TRACE(id);
    const JsonValue* control = Control(run, id);
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE((*control)["visible"].boolean);
    EXPECT_FALSE((*control)["enabled"].boolean);
    EXPECT_FALSE((*control)["checked"].boolean);
    ASSERT_EQ((*control)["marks"].items.size(), 1u);
    EXPECT_EQ((*control)["marks"][0].text, "info");
  }
  // The reason, once for each mark clicked (the first-use note aside).
  static void ExpectReasons(const JsonValue& run, size_t marks) {
    size_t reasons = 0;
    for (const JsonValue& box : run["boxes"].items) reasons += box["text"].text == kNotDeclared;
    EXPECT_EQ(reasons, marks);
  }
  static std::string MarkSteps(const std::vector<int>& ids) {
    std::string steps;
    for (int id : ids) steps += "mark " + std::to_string(id) + "\n";
    return steps;
  }

  // Each switch of the Advanced page is disabled, for an administrator as for a standard user,
  // its mark giving the reason; a click on each and the sheet's OK keep nothing, and the
  // next sheet shows them unticked.
  void AdvancedSwitchesAreNotOffered(bool admin) {
    ASSERT_NO_FATAL_FAILURE(BeAdministrator(admin));
    std::vector<std::string> before;
    for (const UndeclaredRow& row : kAdvancedSwitches) before.push_back(PrinterData(row.value));
    std::vector<int> ids;
    for (const UndeclaredRow& row : kAdvancedSwitches) ids.push_back(row.control);
    std::string script = "open device\npage RPD_IDD_ADVANCED\nstate\n" + MarkSteps(ids);
    for (int id : ids) script += "click " + std::to_string(id) + "\n";
    HostResult r = Ui(script + "ok\n");
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
    ExpectReasons(r.json, ids.size());
    HostResult reopened = RunAndCheck("open device\npage RPD_IDD_ADVANCED\nstate\ncancel\n");
    for (size_t i = 0; i < std::size(kAdvancedSwitches); ++i) {
      SCOPED_TRACE(kAdvancedSwitches[i].value);
      ExpectNotOffered(r.json, kAdvancedSwitches[i].control);
      ExpectNotOffered(reopened.json, kAdvancedSwitches[i].control);
      EXPECT_EQ(PrinterData(kAdvancedSwitches[i].value), before[i]);
    }
  }

  // "Limit user settings" sets what every user of the printer may change: a user who may not
  // change the printer finds it greyed with that reason, and a click opens nothing.
  // A control of the device sheet that changes what the printer keeps for every user: enabled
  // for an administrator; for a standard user greyed with the rights reason, and a click opens
  // nothing (the page stays in front). The reason's mark is the control's own, or the one of the
  // field it acts on (markedBy): a field and its button resting for one reason share one mark.
  void OnlyTheAdministratorsControl(bool admin, const std::string& page, long long pageId, long long id,
                                    bool enabled, const char* reason, long long markedBy = 0) {
    ASSERT_NO_FATAL_FAILURE(BeAdministrator(admin));
    const std::string control = std::to_string(id);
    const std::string marked = std::to_string(markedBy ? markedBy : id);
    HostResult r =
        RunAndCheck("open device\npage " + page + "\nstate\n" +
                    (enabled ? "" : "mark " + marked + "\nclick " + control + "\nstate\n") + "cancel\n");
    const JsonValue* button = Control(r.json, id);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ((*button)["enabled"].boolean, enabled);
    if (enabled) return;
    EXPECT_EQ((*button)["marks"].items.size(), markedBy ? 0u : 1u);
    if (markedBy) {
      const JsonValue* field = Control(r.json, markedBy);
      ASSERT_NE(field, nullptr);
      EXPECT_FALSE((*field)["enabled"].boolean);
      EXPECT_EQ((*field)["marks"].items.size(), 1u);
    }
    size_t reasons = 0;  // the first-use note aside
    for (const JsonValue& box : r.json["boxes"].items) reasons += box["text"].text == reason;
    EXPECT_EQ(reasons, 1u);
    long long shown = 0;
    for (const JsonValue& step : r.json["steps"].items)
      if (step.Has("window")) shown = step["window"]["page"].number;
    EXPECT_EQ(shown, pageId);  // the click opened no dialog
  }
  void LimitSwitchIsTheAdministrators(bool admin, bool enabled, const char* reason) {
    OnlyTheAdministratorsControl(admin, "RPD_IDD_ADVANCED", 4019, 2877, enabled, reason);
  }

  // Every field of the Post-processing Trays page, the tray names, is one no setting keeps: the
  // page is left out of the device sheet for every user, and the sheet's OK leaves the tray names
  // the printer's data holds as they were.
  void TrayNamesAreNotOffered(bool admin) {
    ASSERT_NO_FATAL_FAILURE(BeAdministrator(admin));
    std::vector<std::string> before;
    for (const TrayNameRow& row : kTrayNames) before.push_back(PrinterData(row.value));
    HostResult r = RunAndCheck("open device\nstate\nok\n");
    std::vector<long long> pages;
    for (const JsonValue& page : r.json["pages"].items) pages.push_back(page.number);
    EXPECT_FALSE(pages.empty());
    EXPECT_EQ(std::count(pages.begin(), pages.end(), 1015), 0);  // Post-processing Trays
    for (size_t i = 0; i < std::size(kTrayNames); ++i)
      EXPECT_EQ(PrinterData(kTrayNames[i].value), before[i]) << kTrayNames[i].value;
  }

  // Without a job-credential plug-in nothing keeps the Advanced page's network key: the edit is
  // disabled for every user, its mark saying why; with the plug-in installed it takes
  // a key.
  void NetworkKeyRestsWithoutAPlugin() {
    const char kNoKeeper[] =
        "The printer keeps a network key only through a job-credential plug-in, and none is installed for "
        "it.";
    for (bool admin : {true, false}) {
      SCOPED_TRACE(admin);
      ASSERT_NO_FATAL_FAILURE(BeAdministrator(admin));
      HostResult r = Ui("open device\npage RPD_IDD_ADVANCED\nstate\nmark 2988\ncancel\n");
      ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
      ExpectNotOffered(r.json, 2988);
      size_t reasons = 0;
      for (const JsonValue& box : r.json["boxes"].items) reasons += box["text"].text == kNoKeeper;
      EXPECT_EQ(reasons, 1u);
    }
    ASSERT_NO_FATAL_FAILURE(BeAdministrator(true));
    ASSERT_EQ(Run("fake install --root " + root + " --printer P jc").exit, 0);
    HostResult r = RunAndCheck("open device\npage RPD_IDD_ADVANCED\nstate\ncancel\n");
    const JsonValue* key = Control(r.json, 2988);
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE((*key)["enabled"].boolean);
    EXPECT_TRUE((*key)["marks"].items.empty());
  }

  // A model without a job command for the user code leaves out the User Code Settings page, whose
  // field and Change... would store a code nobody prints, for every user.
  void UserCodePageIsLeftOutWithoutItsCommand(bool admin) {
    ASSERT_NO_FATAL_FAILURE(BeAdministrator(admin));
    std::string before = PrinterData("UserCode");
    ExpectOnlyTheOptionsPageRefusing("page RPD_IDD_USER_CODE\nset 2305 \"12345678\"\nok\n");
    EXPECT_EQ(PrinterData("UserCode"), before);
  }
  // The smaller sample's device sheet shows only its Options page, and a script that goes to a
  // page it leaves out is refused.
  void ExpectOnlyTheOptionsPageRefusing(const std::string& steps) {
    HostResult r = RunAndCheck("open device\nstate\nok\n");
    std::vector<long long> pages;
    for (const JsonValue& page : r.json["pages"].items) pages.push_back(page.number);
    EXPECT_EQ(pages, (std::vector<long long>{1011}));
    EXPECT_NE(Ui("open device\n" + steps).exit, 0);
  }

 private:
  std::string installOptions_;
};

class FullDeviceBindings : public DeviceBindings {
 protected:
  FullDeviceBindings()
      : DeviceBindings("devicebind-full", SourcePath("samples/KOLTFULL.RPD") + " --ini " +
                                              SourcePath("samples/QV48L855.ini") + " --ini " +
                                              FULL_MODEL_RESOURCE_MODULE_PATH) {}
};

class SmallDeviceBindings : public DeviceBindings {
 protected:
  SmallDeviceBindings() : DeviceBindings("devicebind-small", SourcePath("samples/KOLTFEND.RPD")) {}
};

TEST_F(FullDeviceBindings, TheAdvancedSwitchesAreNotOfferedToTheAdministrator) {
  AdvancedSwitchesAreNotOffered(true);
}
TEST_F(FullDeviceBindings, TheAdvancedSwitchesAreNotOfferedToAStandardUser) {
  AdvancedSwitchesAreNotOffered(false);
}
// The smaller model offers none of the Advanced page's switches, and its network key would go
// only with an authentication this model does not offer: the page is left out of the device
// sheet for every user, a job-credential plug-in installed or not, and the sheet's OK leaves what
// the printer's data holds for the switches as it was.
TEST_F(SmallDeviceBindings, TheAdvancedPageIsLeftOutForEveryUserWithOrWithoutAPlugin) {
  std::vector<std::string> before;
  for (const UndeclaredRow& row : kAdvancedSwitches) before.push_back(PrinterData(row.value));
  for (bool plugin : {false, true}) {
    if (plugin) ASSERT_EQ(Run("fake install --root " + root + " --printer P jc").exit, 0);
    for (bool admin : {true, false}) {
      SCOPED_TRACE(std::string(plugin ? "plug-in, " : "") + (admin ? "administrator" : "standard user"));
      ASSERT_NO_FATAL_FAILURE(BeAdministrator(admin));
      ExpectOnlyTheOptionsPageRefusing("page RPD_IDD_ADVANCED\nstate\ncancel\n");
    }
  }
  for (size_t i = 0; i < std::size(kAdvancedSwitches); ++i)
    EXPECT_EQ(PrinterData(kAdvancedSwitches[i].value), before[i]) << kAdvancedSwitches[i].value;
}
const char kNeedsPrinterRights[] =
    "Only a user allowed to change this printer (an administrator) can change this.";
TEST_F(FullDeviceBindings, OnlyAUserWhoMayChangeThePrinterLimitsUserSettings) {
  LimitSwitchIsTheAdministrators(true, true, "");
  LimitSwitchIsTheAdministrators(false, false, kNeedsPrinterRights);
}
TEST_F(FullDeviceBindings, OnlyAUserWhoMayChangeThePrinterChangesItsUserCode) {
  OnlyTheAdministratorsControl(true, "RPD_IDD_USER_CODE", 1008, 2306, true, "");
  // The user code field's mark says why its Change button rests too.
  OnlyTheAdministratorsControl(false, "RPD_IDD_USER_CODE", 1008, 2306, false, kNeedsPrinterRights, 2305);
}
TEST_F(FullDeviceBindings, TheTrayNamesAreNotOfferedToTheAdministrator) { TrayNamesAreNotOffered(true); }
TEST_F(FullDeviceBindings, TheTrayNamesAreNotOfferedToAStandardUser) { TrayNamesAreNotOffered(false); }
TEST_F(SmallDeviceBindings, TheTrayNamesAreNotOfferedToTheAdministrator) { TrayNamesAreNotOffered(true); }
TEST_F(SmallDeviceBindings, TheTrayNamesAreNotOfferedToAStandardUser) { TrayNamesAreNotOffered(false); }
TEST_F(FullDeviceBindings, TheNetworkKeyRestsWithoutAPlugin) { NetworkKeyRestsWithoutAPlugin(); }

// The options page lists the automatic tray first, then Tray 1. The lock box shows the selected
// tray's lock: Tray 1's lock ticked and the sheet's OK keep it ("Tray1Lock"), and the next sheet
// shows it ticked on Tray 1. The automatic tray has no lock the printer keeps: its box and the
// paper type beside it are left off the page, and the box does not show Tray 1's.
TEST_F(FullDeviceBindings, TheTrayLockIsTheSelectedTraysAndShowsAgain) {
  ASSERT_NO_FATAL_FAILURE(BeAdministrator(true));
  const std::string toTray1 = "key RPD_IDC_OPTION_CHOICE_SOURCE VK_DOWN\n";
  RunAndCheck("open device\npage RPD_IDD_DIALOG_OPTION\n" + toTray1 +
              "click RPD_IDC_OPTION_CHOICE_TRAYLOCK\nok\n");
  EXPECT_EQ(PrinterData("Tray1Lock"), "01000000");
  HostResult automatic = RunAndCheck("open device\npage RPD_IDD_DIALOG_OPTION\nstate\ncancel\n");
  const JsonValue* box = Control(automatic.json, 2297);
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE((*box)["checked"].boolean);
  EXPECT_FALSE((*box)["enabled"].boolean);
  for (int editor : {2297, 2170}) {
    const JsonValue* control = Control(automatic.json, editor);
    ASSERT_NE(control, nullptr) << editor;
    EXPECT_FALSE((*control)["visible"].boolean) << editor;
  }
  HostResult tray1 = RunAndCheck("open device\npage RPD_IDD_DIALOG_OPTION\n" + toTray1 + "state\ncancel\n");
  box = Control(tray1.json, 2297);
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE((*box)["checked"].boolean);
  EXPECT_TRUE((*box)["enabled"].boolean);
  EXPECT_TRUE((*box)["marks"].items.empty());
  EXPECT_EQ(PrinterData("Tray1Lock"), "01000000");
}

// The options page's paper-type choice is the selected tray's own: a type chosen for Tray 2 and
// the sheet's OK keep it as Tray 2's ("Tray2Media", Recycled stored as 260) and leave Tray 1's
// paper and type as they were; the next sheet shows each tray's own type again. The automatic
// tray keeps no type of its own: its choice is greyed.
TEST_F(FullDeviceBindings, EachTraysPaperTypeIsItsOwn) {
  ASSERT_NO_FATAL_FAILURE(BeAdministrator(true));
  const std::string tray1Paper = PrinterData("Tray1Paper");
  const std::string tray1Media = PrinterData("Tray1Media");
  ASSERT_NE(tray1Media, "");
  const std::string down = "key RPD_IDC_OPTION_CHOICE_SOURCE VK_DOWN\n";
  RunAndCheck("open device\npage RPD_IDD_DIALOG_OPTION\n" + down + down +
              "set RPD_IDC_OPTION_CHOICE_PAPERMEDIA 13\nok\n");
  EXPECT_EQ(PrinterData("Tray2Media"), "0401");
  EXPECT_EQ(PrinterData("Tray1Media"), tray1Media);
  EXPECT_EQ(PrinterData("Tray1Paper"), tray1Paper);
  struct Row {
    const char* tray;
    int downs;
    long long shown;  // the option code the choice shows; 0: none is checked
    bool enabled;
  };
  for (const Row& row :
       {Row{"automatic", 0, 0, false}, Row{"Tray 1", 1, 12, true}, Row{"Tray 2", 2, 13, true}}) {
    SCOPED_TRACE(row.tray);
    std::string steps = "open device\npage RPD_IDD_DIALOG_OPTION\n";
    for (int i = 0; i < row.downs; ++i) steps += down;
    HostResult r = RunAndCheck(steps + "state\ncancel\n");
    const JsonValue* media = Control(r.json, 2170);
    ASSERT_NE(media, nullptr);
    EXPECT_EQ((*media)["enabled"].boolean, row.enabled);
    if (row.shown) EXPECT_EQ((*media)["value"].number, row.shown);
  }
  EXPECT_EQ(PrinterData("Tray1Media"), tray1Media);
}

// The device-font list opens on the substitute of the face the dialog opens on.
TEST_F(FullDeviceBindings, TheFontDialogOpensWithTheFirstFacesSubstituteChosen) {
  ASSERT_NO_FATAL_FAILURE(BeAdministrator(true));
  HostResult r = RunAndCheck(
      "open device\npage RPD_IDD_ADVANCED\nclick RPD_IDC_ADVANCED_BUTTON_TTFMOD\nstate\ncancel\ncancel\n");
  const JsonValue* faces = Control(r.json, 2385);
  const JsonValue* devices = Control(r.json, 2384);
  ASSERT_NE(faces, nullptr);
  ASSERT_NE(devices, nullptr);
  ASSERT_FALSE((*faces)["items"].items.empty());
  const std::string& firstRow = (*faces)["items"][0]["text"].text;
  ASSERT_GT(firstRow.size(), 34u);
  ASSERT_EQ((*devices)["selected"].type, JsonValue::kNumber);
  auto chosen = static_cast<size_t>((*devices)["selected"].number);
  ASSERT_LT(chosen, (*devices)["items"].items.size());
  EXPECT_EQ((*devices)["items"][chosen]["text"].text, firstRow.substr(34));
}

// The TrueType Fonts dialog names both its lists. Choosing a device font rewrites the printer's
// font table, so only a user who may change the printer chooses one: for a standard user the
// device fonts rest, their mark giving the rights reason, and a choice there takes nothing; the
// face list stays, and moving along it still shows each face's substitute chosen among the
// device fonts. An administrator's choice reaches the printer's data.
TEST_F(FullDeviceBindings, OnlyAUserWhoMayChangeThePrinterChoosesAFontSubstitute) {
  for (bool admin : {true, false}) {
    SCOPED_TRACE(admin ? "administrator" : "standard user");
    ASSERT_NO_FATAL_FAILURE(BeAdministrator(admin));
    const std::string before = PrinterData("FontTable");
    HostResult r =
        Ui("open device\npage RPD_IDD_ADVANCED\nclick RPD_IDC_ADVANCED_BUTTON_TTFMOD\nmark 2384\n"
           "key 2385 VK_DOWN\nkey 2385 VK_DOWN\nstate\nset 2384 \"Times\"\nok\nok\n");
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
    const JsonValue* label = Control(r.json, 2298);
    const JsonValue* faces = Control(r.json, 2385);
    const JsonValue* devices = Control(r.json, 2384);
    ASSERT_NE(label, nullptr);
    ASSERT_NE(faces, nullptr);
    ASSERT_NE(devices, nullptr);
    EXPECT_TRUE((*label)["visible"].boolean);
    EXPECT_EQ((*label)["text"].text, "Device fonts:");
    EXPECT_TRUE((*faces)["enabled"].boolean);
    EXPECT_EQ((*devices)["enabled"].boolean, admin);
    EXPECT_EQ((*devices)["marks"].items.size(), admin ? 0u : 1u);
    size_t reasons = 0;
    for (const JsonValue& box : r.json["boxes"].items) reasons += box["text"].text == kNeedsPrinterRights;
    EXPECT_EQ(reasons, admin ? 0u : 1u);
    // The third face's substitute is the device font chosen.
    ASSERT_EQ((*faces)["selected"].number, 2);
    const std::string& row = (*faces)["items"][2]["text"].text;
    ASSERT_GT(row.size(), 34u);
    auto chosen = static_cast<size_t>((*devices)["selected"].number);
    ASSERT_LT(chosen, (*devices)["items"].items.size());
    EXPECT_EQ((*devices)["items"][chosen]["text"].text, row.substr(34));
    bool setDone = false;
    for (const JsonValue& step : r.json["steps"].items)
      if (step["step"].text == "set") setDone = step["done"].boolean;
    EXPECT_EQ(setDone, admin);
    EXPECT_EQ(PrinterData("FontTable") != before, admin);
  }
}

TEST_F(SmallDeviceBindings, TheUserCodePageIsLeftOutForTheAdministrator) {
  UserCodePageIsLeftOutWithoutItsCommand(true);
}
TEST_F(SmallDeviceBindings, TheUserCodePageIsLeftOutForAStandardUser) {
  UserCodePageIsLeftOutWithoutItsCommand(false);
}

}  // namespace
