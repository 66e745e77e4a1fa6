// kolthost ui check over both samples: both sheets, every page and every dialog a button opens,
// with no string number or identifier shown where a person reads a label.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "full_model_host.h"
#include "sample_printer_host.h"

namespace {

// The categories whose every finding is mended on every page and dialog; buttons that do
// nothing still count on the dialogs (see the tools README).
const char* const kMendedCategories[] = {
    "numberLabel", "derivedLabel", "emptyCheckText", "paintedDots", "overlap", "clipped", "emptyCombo",
    "helpNotWords", "helpNotLabel", "helpTemplate", "wideGap", "emptyList", "unlabelledSlider",
    "blankPicture", "checkManyValues",
    // Controls that change nothing.
    "noNode", "greyedDialog", "noReason", "markOverlap", "greyedPage", "deadSwitch",
    // how the controls are drawn
    "noArrow", "noTick", "zeroNumber", "noGlyph", "textOnEdge"};
const char* const kAllCategories[] = {
    "numberLabel", "derivedLabel", "emptyCheckText", "paintedDots", "overlap", "clipped", "emptyCombo",
    "deadButton", "orphanLabel", "noChoice", "placeholder", "outOfRange", "buttonsOnly", "helpNotWords",
    "helpNotLabel", "helpTemplate", "wideGap", "emptyList", "unlabelledSlider", "blankPicture",
    "checkManyValues", "markOverlap",
    // Controls that change nothing.
    "noNode", "greyedDialog", "noReason", "greyedPage", "deadSwitch",
    // how the controls are drawn
    "noArrow", "noTick", "zeroNumber", "noGlyph", "textOnEdge", "thumbOff", "hiddenFile"};

// Every window's counts name all the categories, and the mended ones are 0 on every window.
void ExpectMended(const HostResult& r) {
  ASSERT_GT(r.json["windows"].items.size(), 0u) << r.out;
  for (const JsonValue& window : r.json["windows"].items) {
    const std::string where = window["sheet"].text + " " + window["kind"].text + " " +
                              std::to_string(window["id"].number) + " \"" + window["title"].text + "\"";
    for (const char* category : kAllCategories)
      EXPECT_TRUE(window["counts"].Has(category)) << where << " lacks " << category;
    for (const char* category : kMendedCategories)
      EXPECT_EQ(window["counts"][category].number, 0) << where << ": " << category;
  }
}

// No page of either sheet offers a button that does nothing: each opens its dialog, restores its
// settings or is hidden where the model does not offer its feature.
void ExpectNoDeadButtonOnAPage(const HostResult& r) {
  for (const JsonValue& window : r.json["windows"].items)
    if (window["kind"].text == "page")
      EXPECT_EQ(window["counts"]["deadButton"].number, 0)
          << window["sheet"].text << " page " << window["id"].number << " \"" << window["title"].text << "\"";
}

// The windows the issue asked the check to reach: each is reached or said unreached with its reason.
const long long kAskedWindows[] = {1018, 1020, 1034, 1035, 1036, 1039, 4006,
                                   4012, 4016, 4024, 4026, 4028, 4030};

// Every window of the page table the check did not reach carries the reviewed table's reason, and
// none is left unexplained.
void ExpectEveryUnreachedWindowExplained(const HostResult& r) {
  EXPECT_EQ(r.json["unexplained"].number, 0);
  std::set<long long> seen;
  for (const JsonValue& window : r.json["windows"].items) seen.insert(window["id"].number);
  ASSERT_EQ(r.json["unreached"].type, JsonValue::kArray) << r.out.substr(0, 300);
  for (const JsonValue& window : r.json["unreached"].items) {
    EXPECT_EQ(window["reason"].type, JsonValue::kString) << window["id"].number << " " << window["name"].text;
    EXPECT_FALSE(seen.count(window["id"].number)) << window["id"].number << " is reached and unreached";
    seen.insert(window["id"].number);
  }
  for (long long id : kAskedWindows) EXPECT_TRUE(seen.count(id)) << id << " neither reached nor explained";
}

// The pages of one sheet the check looked at, as their template ids.
std::set<long long> PagesOf(const HostResult& r, const std::string& sheet) {
  std::set<long long> pages;
  for (const JsonValue& window : r.json["windows"].items)
    if (window["sheet"].text == sheet && window["kind"].text == "page") pages.insert(window["id"].number);
  return pages;
}

class UiCheckFullHost : public FullModelHost {
 protected:
  UiCheckFullHost() : FullModelHost("uicheck") {}
  // The paths of the machine's file security records.
  std::vector<std::string> SecurityRecords() {
    std::vector<std::string> paths;
    const HostResult dump = Run("machine dump --root " + root + " --json");
    for (const JsonValue& record : dump.json["security"].items) paths.push_back(record["path"].text);
    return paths;
  }
};

// The users the check runs as: a standard user, then an administrator, who may change more.
const char* const kUsers[] = {"0", "1"};

TEST_F(UiCheckFullHost, EveryPageAndDialogOfBothSheetsShowsWordsWhereAPersonReadsALabel) {
  const std::string presets = "presets --root " + root + " --printer Full --json";
  for (const char* admin : kUsers) {
    SCOPED_TRACE(std::string("user.admin=") + admin);
    ASSERT_EQ(Run("machine set " + root + " user.admin=" + admin).exit, 0);
    const std::string before = Run(presets).out;
    const std::vector<std::string> recordsBefore = SecurityRecords();
    HostResult r = Run("ui check --root " + root + " --printer Full --json");
    ASSERT_EQ(r.exit, 0) << r.err;
    // The OKs the check kept saved presets; the printer is left with the user's own lists, and the
    // machine with no record of the files the walk made and removed.
    EXPECT_EQ(Run(presets).out, before);
    EXPECT_EQ(SecurityRecords(), recordsBefore);
    ExpectMended(r);
    ExpectNoDeadButtonOnAPage(r);
    ExpectEveryUnreachedWindowExplained(r);
    // Both sheets were opened whole: the document sheet's pages and the device sheet's.
    std::set<long long> document = PagesOf(r, "document"), device = PagesOf(r, "device");
    for (long long page : {1001, 1002, 1003, 1004, 1005, 1006, 1010})
      EXPECT_TRUE(document.count(page)) << page;
    for (long long page : {1011, 1008}) EXPECT_TRUE(device.count(page)) << page;
    // Dialogs opened by the pages' buttons were looked at too: the file dialogs among them.
    std::set<long long> dialogs;
    for (const JsonValue& window : r.json["windows"].items)
      if (window["kind"].text == "dialog") dialogs.insert(window["id"].number);
    // The print type's dialog (and its job password typed again, 4005) opens only for a print
    // type with fields: the check chooses such a type for the greyed Settings button it enables.
    // Copy Guard (4017) opens only while Copy guard is ticked: the button its tick offers is pressed.
    for (long long dialog : {1032, 4001, 4002, 1019, 4005, 4017})
      EXPECT_TRUE(dialogs.count(dialog)) << dialog;
  }
}

// The walk that keeps each OK reaches what an OK makes reachable: a new text stamp kept by its OK
// enables the stamp's Edit, whose dialog is titled apart; the walk that cancels after each OK
// still meets the custom quality's save dialog, which the quality sheet's OK opens.
TEST_F(UiCheckFullHost, WindowsAnOkMakesReachableAreLookedAt) {
  HostResult r = Run("ui check --root " + root + " --printer Full --sheet document --json");
  ASSERT_EQ(r.exit, 0) << r.err;
  std::set<std::string> titles;
  std::set<long long> dialogs;
  for (const JsonValue& window : r.json["windows"].items) {
    if (window["kind"].text != "dialog") continue;
    dialogs.insert(window["id"].number);
    if (window["id"].number == 1022) titles.insert(window["title"].text);
  }
  EXPECT_EQ(titles, (std::set<std::string>{"Text Stamp", "Edit Text Stamp"}));
  EXPECT_TRUE(dialogs.count(1033));
}

// The last walk, under the settings only some printers have, reaches what they open: the
// authentication password and the network key asked again at OK (authentication on; the key is
// kept only through a job-credential plug-in, installed here), the disk limit (the service
// functions' switches on); and the printer is left as it was, authentication off, so the
// Authentication dialog's OK then asks nothing again.
TEST_F(UiCheckFullHost, TheWalkUnderParticularSettingsReachesTheirDialogsAndPutsThemBack) {
  ASSERT_EQ(Run("fake install --root " + root + " --printer Full jc").exit, 0);
  HostResult r = Run("ui check --root " + root + " --printer Full --json");
  ASSERT_EQ(r.exit, 0) << r.err;
  std::set<std::string> dialogs;
  for (const JsonValue& window : r.json["windows"].items)
    if (window["kind"].text == "dialog")
      dialogs.insert(window["sheet"].text + std::to_string(window["id"].number));
  for (const char* dialog : {"document4020", "document4029", "device4029", "device4021"})
    EXPECT_TRUE(dialogs.count(dialog)) << dialog;
  HostResult after =
      Ui("open document\npage 1010\nclick RPD_IDC_INIT_BUTTON_AUTHENTICATION\n"
         "type RPD_IDC_AUTHENTICATION_EDIT_PASSWORD 1\nok\nstate\ncancel\n");
  ASSERT_EQ(after.exit, 0) << after.err;
  EXPECT_EQ(after.json["steps"][5]["window"]["page"].number, 1010) << after.out.substr(0, 300);
}

// The buttons of the covers dialog open the dialogs they name.
TEST_F(UiCheckFullHost, TheCoverButtonsOpenTheirDialogs) {
  struct Case {
    const char* clicks;
    long long dialog;
  };
  const Case cases[] = {
      {"page 1002\nclick 2065\nclick 2699\n", 1030},  // Covers..., then Cover
      {"page 1002\nclick 2065\nclick 2701\n", 1043},  // Back cover
      {"page 1002\nclick 2065\nclick 2703\n", 4014},  // Inside cover
      {"page 1002\nclick 2065\nclick 2708\n", 1031},  // Slip sheets
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clicks);
    HostResult r = Ui(std::string("open document\n") + c.clicks + "state\ncancel\ncancel\ncancel\n");
    ASSERT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.json["steps"][4]["window"]["page"].number, c.dialog) << r.out.substr(0, 300);
  }
}

// The file dialogs stand as file dialogs: nothing over the name, the folders or the type, and
// every text whole ("Overlay files (*.rpo)" once lost its end under the buttons).
TEST_F(UiCheckFullHost, TheFileDialogsHaveNothingOverlappingOrCut) {
  HostResult r = Run("ui check --root " + root + " --printer Full --sheet document --json");
  ASSERT_EQ(r.exit, 0) << r.err;
  std::set<long long> fileDialogs = {4001, 4002, 4003, 4007, 4015}, seen;
  for (const JsonValue& window : r.json["windows"].items) {
    if (!fileDialogs.count(window["id"].number)) continue;
    seen.insert(window["id"].number);
    for (const char* category : {"overlap", "clipped", "emptyCombo", "numberLabel"})
      EXPECT_EQ(window["counts"][category].number, 0) << window["id"].number << ": " << category;
  }
  // 4007 opens from a setting (the overlay print type), not from a button the check presses.
  for (long long dialog : {4002, 4003, 4015}) EXPECT_TRUE(seen.count(dialog)) << dialog;
}

TEST_F(UiCheckFullHost, TheTableNamesEachWindowAndTheTotals) {
  HostResult r = Run("ui check --root " + root + " --printer Full --sheet device");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_NE(r.out.find("device   page        1011"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("document "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\ntotal "), std::string::npos) << r.out;
}

// The text stamp's size, angle and density are numbers: typed digits stay digits.
TEST_F(UiCheckFullHost, TheTextStampsNumbersTakeTheDigitsTyped) {
  HostResult r =
      Ui("open document\npage 1003\nset RPD_IDC_EDIT_CHOICE_STAMP 1\nclick 2091\nset 2521 \"72\"\nset 2524 "
         "\"45\"\nset 3310 \"30\"\nstate\n"
         "cancel\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err;
  const JsonValue& window = r.json["steps"][7]["window"];
  ASSERT_EQ(window["page"].number, 1022) << r.out;
  std::set<long long> seen;
  for (const JsonValue& control : window["controls"].items) {
    const long long id = control["id"].number;
    if (id == 2521) EXPECT_EQ(control["text"].text, "72");
    if (id == 2524) EXPECT_EQ(control["text"].text, "45");
    if (id == 3310) EXPECT_EQ(control["text"].text, "30");
    seen.insert(id);
  }
  for (long long id : {2521, 2524, 3310}) EXPECT_TRUE(seen.count(id)) << id;
}

class UiCheckSampleHost : public SamplePrinterHost {
 protected:
  UiCheckSampleHost() : SamplePrinterHost("uichecksample") {}
};

TEST_F(UiCheckSampleHost, EveryPageAndDialogOfBothSheetsShowsWordsWhereAPersonReadsALabel) {
  const std::string presets = "presets --root " + root + " --printer P --json";
  for (const char* admin : kUsers) {
    SCOPED_TRACE(std::string("user.admin=") + admin);
    ASSERT_EQ(Run("machine set " + root + " user.admin=" + admin).exit, 0);
    const std::string before = Run(presets).out;
    HostResult r = Run("ui check --root " + root + " --printer P --json");
    ASSERT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(Run(presets).out, before);
    ExpectMended(r);
    ExpectNoDeadButtonOnAPage(r);
    ExpectEveryUnreachedWindowExplained(r);
  }
}

// A window neither reached nor given a reason is counted: the reviewed table with its row for the
// scale dialog taken out leaves that dialog unexplained; a table row without its reason is refused
// before any sheet opens; and a check of one sheet says nothing of what the other may reach.
TEST_F(UiCheckSampleHost, AWindowNeitherReachedNorGivenAReasonIsCounted) {
  std::ifstream in(SourcePath("data/ui/unreached_windows.tsv"), std::ios::binary);
  std::string table((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t row = table.find("\n1018\t");
  ASSERT_NE(row, std::string::npos);
  const std::string planted = root + "/planted.tsv";
  std::ofstream(planted, std::ios::binary) << table.substr(0, row) + table.substr(table.find('\n', row + 1));

  HostResult r = Run("ui check --root " + root + " --printer P --json --unreached-table " + planted);
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.json["unexplained"].number, 1);
  std::map<long long, JsonValue::Type> reasons;
  for (const JsonValue& window : r.json["unreached"].items)
    reasons[window["id"].number] = window["reason"].type;
  ASSERT_TRUE(reasons.count(1018) && reasons.count(1039)) << r.out.substr(0, 300);
  EXPECT_EQ(reasons.at(1018), JsonValue::kNull);
  EXPECT_EQ(reasons.at(1039), JsonValue::kString);

  const std::string broken = root + "/broken.tsv";
  std::ofstream(broken, std::ios::binary) << "id\treason\n1018\n";
  HostResult refused = Run("ui check --root " + root + " --printer P --unreached-table " + broken);
  EXPECT_NE(refused.exit, 0);
  EXPECT_NE(refused.err.find("line 2: template 1018 has no reason"), std::string::npos) << refused.err;

  HostResult document = Run("ui check --root " + root + " --printer P --sheet document --json");
  ASSERT_EQ(document.exit, 0) << document.err;
  EXPECT_FALSE(document.json.Has("unreached"));
}

// The pictures go where --pictures says, or the check refuses before any sheet opens: a folder
// that is not there (or a file) once gave exit 0 and no picture, silently.
TEST_F(UiCheckSampleHost, APicturesFolderThatIsNotThereIsRefused) {
  const std::string file = root + "/a-file.png";
  std::ofstream(file, std::ios::binary) << "x";
  for (const std::string& bad : {root + "/no-such-folder", file}) {
    SCOPED_TRACE(bad);
    HostResult r = Run("ui check --root " + root + " --printer P --sheet device --pictures " + bad);
    EXPECT_EQ(r.exit, 2);
    EXPECT_NE(r.err.find("--pictures " + bad + " is not a folder"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  const std::string folder = root + "/pictures";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  HostResult r = Run("ui check --root " + root + " --printer P --sheet device --pictures " + folder);
  ASSERT_EQ(r.exit, 0) << r.err;
  std::ifstream page(folder + "/device-page-1011.png", std::ios::binary);
  EXPECT_TRUE(page.good());
}

// A check box standing for a setting of more than two values is counted: the sample's staple
// switch made a number of four values, its box can only store one of them.
TEST_F(UiCheckSampleHost, ACheckBoxForASettingOfMoreThanTwoValuesIsCounted) {
  std::ifstream in(SourcePath("samples/KOLTFEND.RPD"), std::ios::binary);
  std::string model((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string from = "*OpenUI *RPD_IDC_FINISH_CHOICE_STAPLE: Boolean";
  const std::string to = "*CloseUI: *RPD_IDC_FINISH_CHOICE_STAPLE";
  size_t start = model.find(from), end = model.find(to);
  ASSERT_TRUE(start != std::string::npos && end != std::string::npos);
  model.replace(start, end - start,
                "*OpenUI *RPD_IDC_FINISH_CHOICE_STAPLE: Numeric\n*NumericValue: 1 \"0 0 0 3 0 0 1 1\"\n"
                "*OptionCommand: { \"@PJL SET STAPLE=\" \"<0D0A>\" }\n");
  const std::string planted = root + "/planted.RPD";
  std::ofstream(planted, std::ios::binary) << model;
  ASSERT_EQ(Run("install --root " + root + " --printer Planted --model " + planted).exit, 0);

  HostResult r = Run("ui check --root " + root + " --printer Planted --sheet document --json");
  ASSERT_EQ(r.exit, 0) << r.err;
  std::set<long long> counted;
  for (const JsonValue& window : r.json["windows"].items)
    for (const JsonValue& finding : window["findings"].items)
      if (finding["category"].text == "checkManyValues") counted.insert(finding["control"].number);
  EXPECT_EQ(counted, (std::set<long long>{2162})) << r.out.substr(0, 2000);
}

// A fault planted in the smaller sample is counted where a person meets it: the Utility page
// shown with every field greyed (its rule leaving the page out taken away) counts as a page where
// nothing can be done, and so does the device Advanced page (its switches are settings this model
// lacks, and its network key goes only with an authentication it does not offer); the Others
// page brought back shows its greyed "Save and restore..." with the mark of a window not offered
// here (without "..." it once rested with no mark, and was counted), so nothing is; the limitation
// box left enabled on the Advanced page while this model keeps no limitations (its rule taken
// away) takes a click that opens nothing and stores nothing.
TEST_F(UiCheckSampleHost, APageOfGreyedFieldsAndASwitchThatStoresNothingAreCounted) {
  const char* const kUtilityLeftOut = "  RPD_IDD_UTILITY NotOffered NULL NULL NULL NULL NULL NULL\n";
  const char* const kAdvancedLeftOut = "  RPD_IDD_ADVANCED NotOffered NULL NULL NULL NULL NULL NULL\n";
  const char* const kOthersLeftOut = "  RPD_IDD_OTHERS NotOffered NULL NULL NULL NULL NULL NULL\n";
  const char* const kLimitsGreyed =
      "  RPD_IDC_ADVANCED_CHOICE_LIMITATION_SETTING NULL NotOffered NULL NULL NULL NULL NULL\n";
  struct Case {
    std::vector<const char*> rules;  // the model's lines taken away
    const char* sheet;
    const char* category;
    long long window;  // 0: nothing counted
    long long control;
  };
  const Case cases[] = {
      {{kUtilityLeftOut}, "document", "greyedPage", 4023, 0},
      {{kAdvancedLeftOut}, "device", "greyedPage", 4019, 0},
      {{kOthersLeftOut}, "document", "noReason", 0, 0},
      {{kAdvancedLeftOut, kLimitsGreyed}, "device", "deadSwitch", 4019, 2877},
  };
  // Only a user who may change the printer is offered the limitation box.
  ASSERT_EQ(Run("machine set " + root + " user.admin=1").exit, 0);
  std::ifstream in(SourcePath("samples/KOLTFEND.RPD"), std::ios::binary);
  const std::string model((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int printer = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.category);
    std::string planted = model;
    for (const char* rule : c.rules) {
      const size_t at = planted.find(rule);
      ASSERT_NE(at, std::string::npos) << rule;
      planted.erase(at, std::string(rule).size());
    }
    const std::string name = "Planted" + std::to_string(++printer), path = root + "/" + name + ".RPD";
    std::ofstream(path, std::ios::binary) << planted;
    ASSERT_EQ(Run("install --root " + root + " --printer " + name + " --model " + path).exit, 0);
    HostResult r = Run("ui check --root " + root + " --printer " + name + " --sheet " + c.sheet + " --json");
    ASSERT_EQ(r.exit, 0) << r.err;
    std::set<std::pair<long long, long long>> counted;
    for (const JsonValue& window : r.json["windows"].items)
      for (const JsonValue& finding : window["findings"].items)
        if (finding["category"].text == c.category)
          counted.insert({window["id"].number, finding["control"].number});
    std::set<std::pair<long long, long long>> expected;
    if (c.window) expected.insert({c.window, c.control});
    EXPECT_EQ(counted, expected);
  }
}

}  // namespace
