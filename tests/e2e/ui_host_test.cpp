// kolthost ui on the fuller model: a person in front of the property sheets, as an outside
// acceptance test drives them. Scripts are checked whole before a window opens.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "full_model_host.h"
#include "json_value.h"

namespace {

class UiHost : public FullModelHost {
 protected:
  UiHost() : FullModelHost("ui") {}
  std::string Script(const std::string& text) {
    std::string path = dir + "/script.txt";
    std::ofstream(path) << text;
    return path;
  }
  HostResult Ui(const std::string& script, const std::string& options = "") {
    return Run("ui --root " + root + " --printer Full --script " + Script(script) + " --json" + options);
  }
  bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
  }
};

const long long kPaperA3 = 40, kPaperA4 = 41;  // the paper-size combo's entries' data
const long long kDmPaperA3 = 8;

// The control of a state step's window with that id, or null.
const JsonValue* Control(const JsonValue& step, long long id) {
  for (const JsonValue& c : step["window"]["controls"].items)
    if (c["id"].number == id) return &c;
  return nullptr;
}

// The document sheet shows the document pages in table order, opens on the preset page, and OK
// writes the chosen paper into the caller's DEVMODE in the caller's own size.
TEST_F(UiHost, OkWritesTheOutputDevmodeInTheCallersVersion) {
  ASSERT_EQ(Run("devmode default --root " + root + " --printer Full --out " + dir + "/in220.dm").exit, 0);
  ASSERT_EQ(Run("devmode convert --in " + dir + "/in220.dm --size 188 --out " + dir + "/in188.dm").exit, 0);
  HostResult r = Ui("open document\nstate\nset RPD_IDC_PRESET_CHOICE_PAPERSIZE \"A3\"\nstate\nok\n",
                    " --in " + dir + "/in188.dm --out " + dir + "/out.dm");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 400);
  EXPECT_EQ(r.json["sheet"].text, "document");
  std::vector<long long> pages;
  for (const JsonValue& p : r.json["pages"].items) pages.push_back(p.number);
  EXPECT_EQ(pages, (std::vector<long long>{1001, 1002, 1003, 1004, 1005, 1006, 1010, 4023}));
  const JsonValue& steps = r.json["steps"];
  ASSERT_EQ(steps.items.size(), 5u);
  EXPECT_EQ(steps[1]["window"]["page"].number, 1001);
  const JsonValue* before = Control(steps[1], 2017);
  ASSERT_NE(before, nullptr);
  EXPECT_EQ((*before)["name"].text, "RPD_IDC_PRESET_CHOICE_PAPERSIZE");
  EXPECT_EQ((*before)["value"].number, kPaperA4);
  EXPECT_EQ((*before)["items"][(*before)["selected"].number]["text"].text, "A4");
  EXPECT_TRUE(steps[2]["done"].boolean);
  EXPECT_EQ((*Control(steps[3], 2017))["value"].number, kPaperA3);
  EXPECT_EQ(r.json["result"].number, 1);  // IDOK
  EXPECT_EQ(r.json["devmode"]["public"]["dmSize"].number, 188);
  EXPECT_EQ(r.json["devmode"]["public"]["dmPaperSize"].number, kDmPaperA3);
  HostResult dump = Run("devmode dump --in " + dir + "/out.dm --json");
  EXPECT_EQ(dump.json["devmode"]["public"]["dmPaperSize"].number, kDmPaperA3) << dump.out.substr(0, 300);
}

// The on/off settings of the edit page are check boxes: duplex starts off and a click turns it
// on, which the page shows again when it comes back (as combos they listed no entries, so they
// could never be set from the sheet).
TEST_F(UiHost, TheDuplexSettingIsACheckBoxAClickTurnsOn) {
  HostResult r =
      Ui("open document\npage 1003\nstate\nclick RPD_IDC_EDIT_CHOICE_DUPLEX\npage 1001\npage 1003\nstate\n"
         "cancel\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 400);
  const JsonValue& steps = r.json["steps"];
  ASSERT_EQ(steps.items.size(), 8u);
  const JsonValue* before = Control(steps[2], 2150);
  ASSERT_NE(before, nullptr);
  EXPECT_EQ((*before)["kind"].number, 22);
  EXPECT_FALSE((*before)["checked"].boolean);
  EXPECT_TRUE((*before)["enabled"].boolean);
  const JsonValue* after = Control(steps[6], 2150);
  ASSERT_NE(after, nullptr);
  EXPECT_TRUE((*after)["checked"].boolean);
}

// Cancel commits nothing: no DEVMODE, the stored settings as they were, and the next sheet
// shows the old paper again.
TEST_F(UiHost, CancelCommitsNothing) {
  HostResult stored = Run("stored --root " + root + " --printer Full --json");
  HostResult r = Ui("open document\nset 2017 \"A3\"\ncancel\n", " --out " + dir + "/out.dm");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.json["result"].number, 2);  // IDCANCEL
  EXPECT_EQ(r.json["devmode"].type, JsonValue::kNull);
  EXPECT_FALSE(Exists(dir + "/out.dm"));
  EXPECT_EQ(Run("stored --root " + root + " --printer Full --json").out, stored.out);
  r = Ui("open document\nstate\ncancel\n");
  EXPECT_EQ((*Control(r.json["steps"][1], 2017))["value"].number, kPaperA4);
}

// Both sheets' header asks for no Apply button: an apply step finds none and the sheet goes on.
TEST_F(UiHost, TheDocumentSheetHasNoApplyButton) {
  HostResult r = Ui("open document\nset 2017 \"A3\"\napply\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_FALSE(r.json["steps"][2]["done"].boolean);
  EXPECT_TRUE(r.json["steps"][3]["done"].boolean);
  EXPECT_EQ(r.json["result"].number, 2);
}

// The device sheet opens through the spooler's printer dialog with its own pages.
TEST_F(UiHost, OpenDeviceShowsTheDevicePages) {
  HostResult r = Ui("open device\nstate\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.json["sheet"].text, "device");
  std::vector<long long> pages;
  for (const JsonValue& p : r.json["pages"].items) pages.push_back(p.number);
  // Post-processing Trays is left out: every field on it is one no setting of this printer stores.
  EXPECT_EQ(pages, (std::vector<long long>{1011, 1008, 4019}));
  EXPECT_EQ(r.json["steps"][1]["window"]["page"].number, 1011);
  EXPECT_EQ(r.json["result"].number, 1);  // PrinterProperties' TRUE: the sheet reported
}

// The spooler's "Printing Defaults": an administrator's document sheet of the printer opened
// with full access, whose OK stores the result as the printer's default DEVMODE; another user's
// new document then starts from it. A standard user is refused before a sheet opens.
TEST_F(UiHost, PrintingDefaultsBecomeEveryUsersDefaults) {
  ASSERT_EQ(Run("machine set " + root + " user.admin=0").exit, 0);
  HostResult refused = Ui("open document\nok\n", " --printing-defaults");
  EXPECT_EQ(refused.exit, 2);
  EXPECT_NE(refused.err.find("cannot be opened with full access"), std::string::npos) << refused.err;
  ASSERT_EQ(Run("machine set " + root + " user.admin=1").exit, 0);
  HostResult r =
      Ui("open document\nset RPD_IDC_PRESET_CHOICE_PAPERSIZE \"A3\"\nok\n", " --printing-defaults");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 400);
  EXPECT_EQ(r.json["result"].number, 1);
  EXPECT_TRUE(r.json["printingDefaultsStored"].boolean);
  HostResult other = Run("spooler docprops --root " + root + " --printer Full --mode out --out " + dir +
                         "/other.dm --json --user other");
  ASSERT_EQ(other.exit, 0) << other.err;
  EXPECT_EQ(other.json["devmode"]["public"]["dmPaperSize"].number, kDmPaperA3) << other.out.substr(0, 400);
  // A plain sheet's OK stores nothing for anyone else.
  HostResult plain = Ui("open document\nset RPD_IDC_PRESET_CHOICE_PAPERSIZE \"A4\"\nok\n");
  ASSERT_EQ(plain.exit, 0) << plain.err;
  EXPECT_EQ(plain.json["printingDefaultsStored"].type, JsonValue::kNull);
  other = Run("spooler docprops --root " + root + " --printer Full --mode out --out " + dir +
              "/other.dm --json --user other");
  EXPECT_EQ(other.json["devmode"]["public"]["dmPaperSize"].number, kDmPaperA3);
}

// A control the topmost window lacks when its step runs exits 2 naming the line: the sheet is
// cancelled, nothing is printed or written, and nothing was committed.
TEST_F(UiHost, AControlTheWindowLacksExitsTwoAndCommitsNothing) {
  HostResult r = Ui("open document\nset 2017 \"A3\"\nclick RPD_IDC_FINISH_CHOICE_SORT\nok\n",
                    " --out " + dir + "/out.dm");
  EXPECT_EQ(r.exit, 2);
  EXPECT_TRUE(r.out.empty()) << r.out.substr(0, 300);
  EXPECT_EQ(r.err.rfind("kolthost: ui: " + dir + "/script.txt:3: no control 2157 on the window", 0), 0u)
      << r.err;
  EXPECT_FALSE(Exists(dir + "/out.dm"));
  r = Ui("open document\nstate\ncancel\n");
  EXPECT_EQ((*Control(r.json["steps"][1], 2017))["value"].number, kPaperA4);
}

// Steps after the sheet closed: one that needs a window has none and the run exits 1 after the
// report; an answer needs none.
TEST_F(UiHost, AStepWithNoWindowLeftExitsOneAfterTheReport) {
  HostResult r = Ui("open document\ncancel\nanswer IDOK\nstate\n");
  EXPECT_EQ(r.exit, 1);
  const JsonValue& steps = r.json["steps"];
  ASSERT_EQ(steps.items.size(), 4u) << r.out.substr(0, 400);
  EXPECT_TRUE(steps[2]["done"].boolean);
  EXPECT_EQ(steps[3]["line"].number, 4);
  EXPECT_EQ(steps[3]["window"].type, JsonValue::kNull);
  EXPECT_FALSE(steps[3]["done"].boolean);
  EXPECT_EQ(r.json["result"].number, 2);
}

// A tip waiting on the preset page while the change button's nested sheet opens is stopped on
// that page when the nested sheet drops it: the sheet's loop runs idle once the script ends and
// the sheet ends cancelled, rather than waking every second for ever.
TEST_F(UiHost, ATipWaitingUnderANestedSheetLetsTheSheetEnd) {
  ListStandardPreset();  // Change works on a listed preset
  HostResult r = Ui("open document\nclick 2003\nhover 2080\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 400);
  EXPECT_EQ(r.json["result"].number, 2);
}

// The keyboard of a dialog: Escape cancels the maintenance dialog, Enter in the save dialog's
// name edit presses its default button, which saves the preset after the standard one.
TEST_F(UiHost, EscapeCancelsASubDialogAndEnterPressesItsDefaultButton) {
  ListStandardPreset();  // Change works on a listed preset
  HostResult r = Ui(
      "open document\nclick RPD_IDC_PRESET_BUTTON_MAINTENANCE\nkey 2139 VK_ESCAPE\nstate\n"
      "click RPD_IDC_PRESET_BUTTON_CHANGE\nclick 11111\nset RPD_IDC_SAVE_PRESET_EDIT_PRESETNAME \"Keyed\"\n"
      "key RPD_IDC_SAVE_PRESET_EDIT_PRESETNAME VK_RETURN\nstate\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 400);
  const JsonValue& steps = r.json["steps"];
  EXPECT_EQ(steps[3]["window"]["page"].number, 1001);
  EXPECT_EQ(steps[8]["window"]["page"].number, 1001);
  HostResult presets = Run("presets --root " + root + " --printer Full --json");
  ASSERT_EQ(presets.json["presets"].items.size(), 2u) << presets.out.substr(0, 300);
  EXPECT_EQ(presets.json["presets"][1]["name"].text, "Keyed");
}

// Escape closes a dialog from any of its controls: in the device Version dialog the focus sits
// in its multi-line text, which keeps every other key for itself.
TEST_F(UiHost, EscapeClosesTheVersionDialogFromItsText) {
  HostResult r = Ui("open device\npage 1011\nclick 2296\nstate\nkey 3086 VK_ESCAPE\nstate\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 400);
  const JsonValue& steps = r.json["steps"];
  EXPECT_EQ(steps[3]["window"]["page"].number, 4027);
  EXPECT_EQ(steps[5]["window"]["page"].number, 1011);
}

// Each defaults button brings the settings its page shows back to the printer's defaults: the
// preset and basic pages' their paper, copies and paper type (not the duplex or N-up, which they
// do not show), the edit page's its paper, duplex and N-up (not the copies), Reset every page's.
// Set first: A3, 2 copies, thick paper, then duplex and N-up on (a paper type chosen with duplex
// on is printed on plain paper). Duplex and N-up are bits of a word the basic page's Scale to
// shares: the basic page's button once cleared them with its own switch.
TEST_F(UiHost, DefaultsButtonsRestoreTheirPagesSettings) {
  const long long kDmA4 = 9, kDmDuplexOff = 1, kDmDuplexOn = 3;
  const long long kMediaNormal = 12, kMediaThick = 21;
  struct Case {
    long long page;
    const char* button;
    long long copies, media;
    bool duplex, nup;
  } const cases[] = {
      {1001, "RPD_IDC_PRESET_BUTTON_DEFAULT", 1, kMediaNormal, true, true},
      {1001, "RPD_IDC_PRESET_BUTTON_INIT", 1, kMediaNormal, false, false},
      {1002, "RPD_IDC_BASIC_BUTTON_DEFAULT", 1, kMediaNormal, true, true},
      {1003, "RPD_IDC_EDIT_BUTTON_DEFAULT", 2, kMediaThick, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    HostResult r =
        Ui("open document\nset RPD_IDC_PRESET_CHOICE_PAPERSIZE \"A3\"\nset RPD_IDC_PRESET_EDIT_COPIES 2\n"
           "page 1002\nset RPD_IDC_BASIC_CHOICE_MEDIATYPE \"Thick\"\npage 1003\nclick "
           "RPD_IDC_EDIT_CHOICE_DUPLEX\nclick RPD_IDC_EDIT_CHOICE_NUP\n"
           "page " +
               std::to_string(c.page) + "\nclick " + c.button + "\npage 1002\nstate\npage 1003\nstate\nok\n",
           " --out " + dir + "/out.dm");
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 400);
    const JsonValue& basic = r.json["steps"][11];
    ASSERT_NE(Control(basic, 2077), nullptr) << r.out.substr(0, 400);
    EXPECT_EQ((*Control(basic, 2077))["text"].text, std::to_string(c.copies));
    EXPECT_EQ((*Control(basic, 2017))["value"].number, kPaperA4);
    EXPECT_EQ((*Control(basic, 2064))["value"].number, c.media);
    EXPECT_EQ((*Control(r.json["steps"][13], 2150))["checked"].boolean, c.duplex);
    EXPECT_EQ((*Control(r.json["steps"][13], 2082))["checked"].boolean, c.nup);
    const JsonValue& out = r.json["devmode"]["public"];
    EXPECT_EQ(out["dmCopies"].number, c.copies);
    EXPECT_EQ(out["dmPaperSize"].number, kDmA4);
    EXPECT_EQ(out["dmDuplex"].number, c.duplex ? kDmDuplexOn : kDmDuplexOff);
  }
}

// Unknown steps, malformed arguments and names the tables lack stop the run before anything
// opens, naming the script's line.
TEST_F(UiHost, ABadScriptExitsTwoNamingItsLineBeforeAnyWindow) {
  struct Case {
    const char* script;
    const char* where;  // after the script's path
  } cases[] = {
      {"open document\nstate\njump 3\n", ":3: unknown step 'jump'"},
      {"open document\n\nset RPD_IDC_NOPE 1\n", ":3: set: no control named 'RPD_IDC_NOPE'"},
      {"open document\npage RPD_IDD_NOPE\n", ":2: page: no page named 'RPD_IDD_NOPE'"},
      {"open document\nset 2157 \"Sort\n", ":2: unterminated quoted text"},
      {"open document\nwait soon\n", ":2: wait: 'soon' is not a number"},
      {"open printer\n", ":1: open: expected document or device"},
      {"answer IDOK\nstate\nopen document\n", ":2: state: no window before open"},
      {"open document\ncancel\nopen device\n", ":3: a second open (the sheet of line 1)"},
      {"answer IDOK\n", ": no open step"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    HostResult r = Ui(c.script);
    EXPECT_EQ(r.exit, 2);
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_EQ(r.err.rfind("kolthost: ui: " + dir + "/script.txt" + c.where, 0), 0u) << r.err;
  }
}

// A script on standard input is named "-".
TEST_F(UiHost, AScriptFromStandardInputIsNamedDash) {
  Script("open document\nclick\n");
  HostResult r = Run("ui --root " + root + " --printer Full --script - --json < " + dir + "/script.txt");
  EXPECT_EQ(r.exit, 2);
  EXPECT_EQ(r.err.rfind("kolthost: ui: -:2: click: expected a control", 0), 0u) << r.err;
}

}  // namespace

// The custom-size dialog offers the roll paper's orientations only on a printer with a roll
// holder: without one its two roll pairs are not on the dialog, the sheet's own pair is.
TEST_F(UiHost, TheRollOrientationsShowOnlyWithARollHolder) {
  const long long kSheetPair[] = {3616, 3617}, kRollPairs[] = {3618, 3619, 3620, 3621};
  for (bool roll : {false, true}) {
    SCOPED_TRACE(roll ? "with a roll holder" : "without a roll holder");
    if (roll)
      ASSERT_EQ(Run("printer-data set --root " + root + " --printer Full --value Roll --dword 1").exit, 0);
    HostResult r =
        Ui("open document\npage 1010\nclick RPD_IDC_INIT_BUTTON_FREESIZE\nstate\ncancel\ncancel\n");
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 400);
    const JsonValue& dialog = r.json["steps"][3];
    ASSERT_EQ(dialog["window"]["page"].number, 1017);
    for (long long id : kSheetPair) EXPECT_TRUE((*Control(dialog, id))["visible"].boolean) << id;
    for (long long id : kRollPairs) EXPECT_EQ((*Control(dialog, id))["visible"].boolean, roll) << id;
    if (!roll) continue;
    // Shown, each roll's pair opens with its default chosen (the second roll lists landscape first).
    const std::pair<long long, bool> kChosen[] = {{3618, true}, {3619, false}, {3620, false}, {3621, true}};
    for (const auto& [id, checked] : kChosen)
      EXPECT_EQ((*Control(dialog, id))["checked"].boolean, checked) << id;
  }
}
