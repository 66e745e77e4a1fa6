// An administrator's locks as a standard user meets them: the locked setting's control offers
// no choice (its label carries the lock mark), the sheet hands back the locked value and a job
// prints it, also from an application's DEVMODE that asks for another.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "full_model_host.h"

namespace locks_ui_host_test {

namespace {

class LocksUi : public FullModelHost {
 protected:
  LocksUi() : FullModelHost("locks-ui") {}

  // The locks set by an administrator, then the machine's user is a standard one again.
  void Lock(const std::string& raws) {
    ASSERT_EQ(Run("machine set " + root + " user.admin=1").exit, 0);
    HostResult r = Run("locks --root " + root + " --printer Full " + raws + " --json");
    ASSERT_EQ(r.exit, 0) << r.err;
    ASSERT_EQ(Run("machine set " + root + " user.admin=0").exit, 0);
  }
  HostResult Sheet(const std::string& script) { return Ui(script, " --out " + dir + "/sheet.dm"); }
  // The job text of a blank page printed with the DEVMODE file.
  std::string Printed(const std::string& devmode) {
    HostResult dump = DumpBlankJob(devmode);
    EXPECT_EQ(dump.exit, 0) << dump.err;
    return JobText(dump.json);
  }
  // A DEVMODE of the printer as an application asks for it, made before any lock.
  std::string ApplicationDevmode(const std::string& sets) {
    const std::string file = dir + "/app.dm";
    HostResult r = Run("devmode default --root " + root + " --printer Full " + sets + " --out " + file);
    EXPECT_EQ(r.exit, 0) << r.err;
    return file;
  }
  // The control of a state step's window by name.
  static const JsonValue& Control(const HostResult& r, const std::string& name) {
    static const JsonValue missing;
    for (const JsonValue& step : r.json["steps"].items)
      for (const JsonValue& c : step["window"]["controls"].items)
        if (c["name"].text == name) return c;
    return missing;
  }
  static bool HasMark(const JsonValue& control, const std::string& mark) {
    for (const JsonValue& m : control["marks"].items)
      if (m.text == mark) return true;
    return false;
  }
  static std::string ValueName(const HostResult& r, const char* name) {
    for (const JsonValue& s : r.json["devmode"]["settings"].items)
      if (s["name"].text == name) return s["valueName"].text;
    return "";
  }
};

constexpr long long kSourceAuto = 7;
constexpr long long kSourceTray2 = 3;

TEST_F(LocksUi, ALockedTrayIsShownDisabledAndPrintsTheLockedValue) {
  const std::string tray2 = ApplicationDevmode("--set RPD_IDC_PRESET_CHOICE_SOURCETRAY=IDS_SOURCE_TRAY2");
  EXPECT_NE(Printed(tray2).find("TRAY=2"), std::string::npos);
  Lock("--raw rdmLock000InfoBitTray=1");

  HostResult r = Sheet("open document\npage RPD_IDD_PRESET\nstate\nset RPD_IDC_PRESET_CHOICE_SOURCETRAY " +
                       std::to_string(kSourceTray2) + "\nok\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  const JsonValue& choice = Control(r, "RPD_IDC_PRESET_CHOICE_SOURCETRAY");
  EXPECT_FALSE(choice["enabled"].boolean) << r.out.substr(0, 600);
  EXPECT_EQ(choice["value"].number, kSourceAuto);
  EXPECT_TRUE(HasMark(Control(r, "RPD_IDC_PRESET_STATIC_SOURCETRAY"), "lock"));
  EXPECT_FALSE(r.json["steps"][3]["done"].boolean);
  ASSERT_EQ(r.json["result"].number, 1);
  EXPECT_EQ(r.json["devmode"]["public"]["dmDefaultSource"].number, kSourceAuto);
  EXPECT_NE(Printed(dir + "/sheet.dm").find("TRAY=AUTO"), std::string::npos);
  // The application's DEVMODE asks for tray 2: the job still takes the locked source.
  std::string job = Printed(tray2);
  EXPECT_NE(job.find("TRAY=AUTO"), std::string::npos) << job;
  EXPECT_EQ(job.find("TRAY=2"), std::string::npos) << job;
}

// The print-type lock holds as shown: the print type lists are disabled beside their lock
// marks, and neither the sheet nor an application's DEVMODE asking for a locked (secure) print
// gets one.
TEST_F(LocksUi, ALockedPrintTypeIsShownDisabledAndPrintsTheLockedMethod) {
  HostResult probe =
      Run("settings --root " + root +
          " --printer Full --set RPD_IDC_PRESET_CHOICE_PRINTTYPE=IDS_PRINTTYPE_SECURITY --json");
  const std::string code = std::to_string(static_cast<long long>(probe.json["sets"][0]["option"].number));
  const std::string choose =
      "open document\npage RPD_IDD_PRESET\nstate\nset RPD_IDC_PRESET_CHOICE_PRINTTYPE " + code + "\nok\n";
  // Unlocked, the sheet takes the choice and stores it.
  HostResult before = Sheet(choose);
  ASSERT_EQ(before.json["result"].number, 1) << before.err << before.out.substr(0, 600);
  // Unlocked, an application's locked print prints, with the user ID and password it is kept
  // under.
  const std::string secure = ApplicationDevmode(
      "--set RPD_IDC_PRESET_CHOICE_PRINTTYPE=IDS_PRINTTYPE_SECURITY --set rdmUserID=bob "
      "--set RPD_IDC_PRINTTYPE_EDIT_PASSWORD=1234");
  EXPECT_NE(Printed(secure).find("PRNMETHOD=3"), std::string::npos);
  // The administrator locks the print type to an open print, which they choose in the same go.
  Lock("--set RPD_IDC_PRESET_CHOICE_PRINTTYPE=IDS_PRINTTYPE_NORMAL --raw rdmLock000InfoBitPrintType=1");

  HostResult r = Sheet(choose);
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  EXPECT_FALSE(Control(r, "RPD_IDC_PRESET_CHOICE_PRINTTYPE")["enabled"].boolean) << r.out.substr(0, 600);
  EXPECT_TRUE(HasMark(Control(r, "RPD_IDC_PRESET_STATIC_PRINTTYPE"), "lock"));
  EXPECT_FALSE(r.json["steps"][3]["done"].boolean);
  ASSERT_EQ(r.json["result"].number, 1);
  EXPECT_EQ(ValueName(r, "rdmPrnMethod"), "IDS_PRINTTYPE_NORMAL");
  for (const std::string& devmode : {dir + "/sheet.dm", secure}) {
    std::string job = Printed(devmode);
    EXPECT_NE(job.find("PRNMETHOD=0"), std::string::npos) << devmode << job;
    EXPECT_EQ(job.find("PRNMETHOD=3"), std::string::npos) << devmode << job;
  }
}

// With the media and duplex locked, transparencies are refused before their alert could ask:
// no box, on the sheet or through a settings session, and the job keeps plain paper.
TEST_F(LocksUi, ALockedMediaIsRefusedBeforeItsAlert) {
  Lock("--raw rdmLock000InfoBitMedia=1 --raw rdmLock000InfoBitDuplex=1");
  for (const char* answer : {"", " --answer IDOK"}) {
    HostResult set = Run("settings --root " + root +
                         " --printer Full --set RPD_IDC_PRESET_CHOICE_MEDIATYPE=IDS_MEDIATYPE_TRANSPARENCY" +
                         answer + " --json");
    ASSERT_EQ(set.exit, 0) << set.err;
    const JsonValue& row = set.json["sets"][0];
    EXPECT_FALSE(row["accepted"].boolean) << answer << set.out.substr(0, 600);
    EXPECT_EQ(row["alert"].type, JsonValue::kNull) << answer << set.out.substr(0, 600);
  }
  HostResult probe =
      Run("settings --root " + root +
          " --printer Full --set RPD_IDC_PRESET_CHOICE_MEDIATYPE=IDS_MEDIATYPE_TRANSPARENCY --json");
  const std::string film = std::to_string(static_cast<long long>(probe.json["sets"][0]["option"].number));
  HostResult r =
      Sheet("open document\npage RPD_IDD_PRESET\nanswer IDOK\nset RPD_IDC_PRESET_CHOICE_MEDIATYPE " + film +
            "\nok\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  EXPECT_TRUE(r.json["boxes"].items.empty()) << r.out.substr(0, 900);
  ASSERT_EQ(r.json["result"].number, 1);
  EXPECT_EQ(ValueName(r, "rdmMediaType"), "IDS_MEDIATYPE_NORMAL");
  std::string job = Printed(dir + "/sheet.dm");
  EXPECT_NE(job.find("MEDIATYPE=PLAIN"), std::string::npos) << job;
}

// The resolution lock shows its padlock on both quality tabs that offer the resolution (neither
// has a label of its own to carry it), on the output resolution it greys as well, and a job from
// a DEVMODE asking for another resolution prints the locked one.
TEST_F(LocksUi, ALockedResolutionShowsItsPadlockOnEveryQualityTabAndPrintsTheLockedValue) {
  const std::string fine =
      ApplicationDevmode("--set RPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION=IDS_RESOLUTION_1200");
  EXPECT_NE(Printed(fine).find("RESOLUTION=1200"), std::string::npos);
  Lock("--raw rdmLock000InfoBitResolution=1");

  HostResult r = Sheet(
      "open document\npage RPD_IDD_PRINTQUALITY\nstate\n"
      "set RPD_IDC_PRINTQUALITY_CHOICE_USER 1\nclick RPD_IDC_PRINTQUALITY_BUTTON_USER\n"
      "page RPD_IDD_DIALOG_USER_OTHERS\nstate\ncancel\nok\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  const JsonValue* tabs[] = {&r.json["steps"][2]["window"], &r.json["steps"][6]["window"]};
  for (const JsonValue* tab : tabs) {
    int shown = 0;
    for (const JsonValue& c : (*tab)["controls"].items) {
      if (c["name"].text != "RPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION" || !c["visible"].boolean)
        continue;
      ++shown;
      EXPECT_FALSE(c["enabled"].boolean) << (*tab)["title"].text;
      EXPECT_TRUE(HasMark(c, "lock")) << (*tab)["title"].text;
    }
    EXPECT_EQ(shown, 1) << (*tab)["title"].text;
  }
  EXPECT_TRUE(HasMark(Control(r, "RPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION_MODE"), "lock"));
  std::string job = Printed(fine);
  EXPECT_NE(job.find("RESOLUTION=600"), std::string::npos) << job;
  EXPECT_EQ(job.find("RESOLUTION=1200"), std::string::npos) << job;
}

// A switch a lock greys says so itself: the edit page's switches stand at the page's edge, so
// their padlocks go past their words. The margin window holds only settings of the header and
// footer lock, so the button that opens it rests with the same padlock.
TEST_F(LocksUi, EverySwitchALockGreysShowsItsPadlockClearOfItsWords) {
  Lock(
      "--raw rdmLock000InfoBitNupKind=1 --raw rdmLock000InfoBitDuplex=1 --raw "
      "rdmLock001InfoBitHeaderFooter=1");
  HostResult r = Sheet("open document\npage RPD_IDD_EDIT\nstate\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  const std::pair<const char*, const char*> locked[] = {{"RPD_IDC_FINISH_CHOICE_MARGIN", "over"},
                                                        {"RPD_IDC_EDIT_CHOICE_NUP", "over"},
                                                        {"RPD_IDC_EDIT_CHOICE_DUPLEX", "over"},
                                                        {"RPD_IDC_FINISH_BUTTON_MARGIN", "before"}};
  for (const auto& [name, side] : locked) {
    const JsonValue& c = Control(r, name);
    EXPECT_FALSE(c["enabled"].boolean) << name;
    EXPECT_TRUE(HasMark(c, "lock")) << name << r.out.substr(0, 300);
    EXPECT_EQ(c["markSide"].text, side) << name;
  }
}

// A lock turns its switch on with the locked values, and the job prints them whatever the sheet
// holds: the sheet's defaults buttons leave a locked setting alone, so that the sheet goes on
// showing what prints (Reset all tabs once showed N-up and Margin off while the job printed both).
TEST_F(LocksUi, DefaultsButtonsLeaveALockedSwitchAsTheLockHoldsIt) {
  Lock("--raw rdmLock000InfoBitNupKind=1 --raw rdmLock001InfoBitHeaderFooter=1");
  for (const char* button : {"RPD_IDC_PRESET_BUTTON_INIT", "RPD_IDC_PRESET_BUTTON_DEFAULT"}) {
    SCOPED_TRACE(button);
    HostResult r = Sheet(std::string("open document\npage RPD_IDD_PRESET\nanswer IDYES\nclick ") + button +
                         "\npage RPD_IDD_EDIT\nstate\nok\n");
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
    for (const char* name : {"RPD_IDC_EDIT_CHOICE_NUP", "RPD_IDC_FINISH_CHOICE_MARGIN"}) {
      EXPECT_TRUE(Control(r, name)["checked"].boolean) << name;
      EXPECT_FALSE(Control(r, name)["enabled"].boolean) << name;
    }
    ASSERT_EQ(r.json["result"].number, 1);
    std::string job = Printed(dir + "/sheet.dm");
    EXPECT_NE(job.find("FUNCSELECTNUP=ON"), std::string::npos) << job;
    EXPECT_NE(job.find("FUNCSELECTMARGIN=ON"), std::string::npos) << job;
  }
}

}  // namespace
}  // namespace locks_ui_host_test
