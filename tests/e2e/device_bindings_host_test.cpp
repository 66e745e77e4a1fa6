// The device sheet's controls keep what a person sets, on both sample models, through kolthost
// ui: the Advanced page's switches and the post-processing tray names reach the printer's data
// at OK and show again when the sheet reopens; a standard user sees them and cannot change them;
// the options page's tray lock is the selected tray's own and shows ticked again; the TrueType
// dialog opens with the first face's substitute chosen in the device-font list.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "host_run.h"
#include "json_value.h"
#include "machine_fixture.h"
#include "prepared_folder.h"

namespace {

struct SwitchRow {
  int control;
  const char* value;  // the printer-data value it is kept in
};
const SwitchRow kAdvancedSwitches[] = {
    {2868, "AuthenticationMode"},
    {2869, "AuthenticationSecureMode"},
    {2875, "TakeOver"},
    {2876, "ReduceFont"},
};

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

  // Every switch of the Advanced page ticked and the sheet's OK; the next sheet shows each ticked
  // and the printer's data keeps each as 1. A standard user's page shows them greyed and keeps
  // nothing.
  void AdvancedSwitchesAreKept(bool admin) {
    ASSERT_NO_FATAL_FAILURE(BeAdministrator(admin));
    std::string script = "open device\npage RPD_IDD_ADVANCED\n";
    for (const SwitchRow& row : kAdvancedSwitches) script += "click " + std::to_string(row.control) + "\n";
    RunAndCheck(script + "ok\n");
    HostResult reopened = RunAndCheck("open device\npage RPD_IDD_ADVANCED\nstate\ncancel\n");
    for (const SwitchRow& row : kAdvancedSwitches) {
      SCOPED_TRACE(row.value);
      const JsonValue* box = Control(reopened.json, row.control);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ((*box)["checked"].boolean, admin);
      EXPECT_EQ((*box)["enabled"].boolean, admin);
      EXPECT_EQ(PrinterData(row.value), admin ? "01000000" : "00000000");
    }
  }

  // The first and last tray names typed and the sheet's OK; the next sheet shows them and the
  // printer's data keeps them (17 bytes of ANSI text).
  void TrayNamesAreKept() {
    ASSERT_NO_FATAL_FAILURE(BeAdministrator(true));
    RunAndCheck(
        "open device\npage RPD_IDD_DIALOG_PRINTPOST\nset 2309 \"Stack A\"\nset 2328 \"Stack I\"\nok\n");
    HostResult reopened = RunAndCheck("open device\npage RPD_IDD_DIALOG_PRINTPOST\nstate\ncancel\n");
    for (const auto& [id, text] : {std::pair{2309, "Stack A"}, std::pair{2328, "Stack I"}}) {
      const JsonValue* edit = Control(reopened.json, id);
      ASSERT_NE(edit, nullptr);
      EXPECT_EQ((*edit)["text"].text, text);
    }
    EXPECT_EQ(PrinterData("Tray1"), "537461636b204100000000000000000000");
    EXPECT_EQ(PrinterData("Tray9"), "537461636b204900000000000000000000");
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

TEST_F(FullDeviceBindings, TheAdvancedSwitchesAreKeptForTheAdministrator) { AdvancedSwitchesAreKept(true); }
TEST_F(FullDeviceBindings, TheAdvancedSwitchesAreGreyedForAStandardUser) { AdvancedSwitchesAreKept(false); }
TEST_F(SmallDeviceBindings, TheAdvancedSwitchesAreKeptForTheAdministrator) { AdvancedSwitchesAreKept(true); }
TEST_F(SmallDeviceBindings, TheAdvancedSwitchesAreGreyedForAStandardUser) { AdvancedSwitchesAreKept(false); }
TEST_F(FullDeviceBindings, TheTrayNamesAreKept) { TrayNamesAreKept(); }
TEST_F(SmallDeviceBindings, TheTrayNamesAreKept) { TrayNamesAreKept(); }

// The options page lists the automatic tray first, then Tray 1. The lock box shows the selected
// tray's lock: Tray 1's lock ticked and the sheet's OK keep it ("Tray1Lock"), and the next sheet
// shows it ticked on Tray 1. The automatic tray has no lock the printer keeps: its box is greyed
// and unticked, and it does not show Tray 1's.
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
  HostResult tray1 = RunAndCheck("open device\npage RPD_IDD_DIALOG_OPTION\n" + toTray1 + "state\ncancel\n");
  box = Control(tray1.json, 2297);
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE((*box)["checked"].boolean);
  EXPECT_TRUE((*box)["enabled"].boolean);
  EXPECT_EQ(PrinterData("Tray1Lock"), "01000000");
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

}  // namespace
