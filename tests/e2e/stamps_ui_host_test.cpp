// Stamps and TrueType substitution through kolthost ui on the fuller model: a new text stamp
// kept only after OK and counted by another process, the delete rules of the edit page, and a
// substitution chosen on the device sheet stored as a numbered pair in printer data.
#include <gtest/gtest.h>
#include <stdio.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "full_model_host.h"
#include "json_value.h"

namespace {

class StampsUi : public FullModelHost {
 protected:
  StampsUi() : FullModelHost("stamps-ui") {}
  // The user's lists exist: a standard preset listed, as after a first sheet.
  void Prepare() override { ListStandardPreset(); }
  long long StampCount() {
    HostResult r = Run("presets --root " + root + " --printer Full --json");
    EXPECT_EQ(r.exit, 0) << r.err;
    return static_cast<long long>(r.json["stampCount"].number);
  }
  // Script lines that make one text stamp named name from the edit page, closing with button.
  static std::string NewTextStamp(const std::string& name, const std::string& button = "ok") {
    return "set RPD_IDC_EDIT_CHOICE_STAMP 1\nclick RPD_IDC_EDIT_BUTTON_CHARSTAMP\nset "
           "RPD_IDC_STAMP_CHAR_EDIT_NAME \"" +
           name + "\"\n" + button + "\n";
  }
};

std::string StampIniText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream body;
  body << file.rdbuf();
  return body.str();
}

std::vector<std::string> StampBoxTexts(const HostResult& r) {
  std::vector<std::string> texts;
  for (const JsonValue& box : r.json["boxes"].items) texts.push_back(box["text"].text);
  return texts;
}

// A text stamp made and confirmed with OK is the next stamp: another process counts it; one
// cancelled in its dialog, or in a sheet cancelled afterwards, is not counted.
TEST_F(StampsUi, ANewTextStampIsCountedOnlyAfterOk) {
  long long before = StampCount();
  HostResult r = Ui("open document\npage 1003\n" + NewTextStamp("Mine", "cancel") + "ok\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  EXPECT_EQ(StampCount(), before);
  r = Ui("open document\npage 1003\n" + NewTextStamp("Mine") + "ok\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  EXPECT_EQ(StampCount(), before + 1);
}

// The maintenance summary of a new text stamp names it, and leaves out the stamp's settings this
// model offers no control for rather than reading them as bare numbers ("Tiling: 0").
TEST_F(StampsUi, TheSummaryNamesTheStampAndNoSettingTheModelLacks) {
  HostResult r = Ui("open document\npage 1003\nclick RPD_IDC_EDIT_CHOICE_STAMP\n" + NewTextStamp("Draft") +
                    "click RPD_IDC_EDIT_BUTTON_MAINTENANCE\nstate\ncancel\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  std::string summary;
  for (const JsonValue& step : r.json["steps"].items)
    if (step.Has("window"))
      for (const JsonValue& control : step["window"]["controls"].items)
        if (control["id"].number == 2148) summary = control["text"].text;  // RPD_IDC_MAINTENANCE_STATUS
  EXPECT_NE(summary.find("Stamp name: Draft\r\n"), std::string::npos) << summary;
  EXPECT_EQ(summary.find("Tiling:"), std::string::npos) << summary;
}

// A stamp's text and name take what a person types of printable ASCII: spaces and punctuation
// stay ("TOP SECRET" is not "TOPSECRET").
TEST_F(StampsUi, AStampTextKeepsItsSpacesAndPunctuation) {
  HostResult r =
      Ui("open document\npage 1003\nset RPD_IDC_EDIT_CHOICE_STAMP 1\nclick RPD_IDC_EDIT_BUTTON_CHARSTAMP\n"
         "type RPD_IDC_STAMP_CHAR_EDIT_CHAR \"TOP SECRET\"\n"
         "type RPD_IDC_STAMP_CHAR_EDIT_NAME \"Top-1, draft\"\nstate\ncancel\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  std::map<long long, std::string> texts;
  for (const JsonValue& step : r.json["steps"].items)
    if (step.Has("window"))
      for (const JsonValue& control : step["window"]["controls"].items)
        texts[static_cast<long long>(control["id"].number)] = control["text"].text;
  EXPECT_EQ(texts[2312], "TOP SECRET");    // RPD_IDC_STAMP_CHAR_EDIT_CHAR
  EXPECT_EQ(texts[2310], "Top-1, draft");  // RPD_IDC_STAMP_CHAR_EDIT_NAME
}

// The installed stamps are never deleted; a later one is, after the question. Here the driver's
// INI installs five.
TEST_F(StampsUi, OnlyStampsAfterTheInstalledFiveAreDeleted) {
  const std::string driverIni = root + "/drives/c/Windows/System32/spool/drivers/x64/3/QV48L855.ini";
  std::string text = StampIniText(driverIni);
  size_t us = text.find("[us]");
  ASSERT_NE(us, std::string::npos) << text;
  text.insert(text.find('\n', us) + 1, "StampCount=5\r\n");
  std::ofstream(driverIni, std::ios::binary) << text;
  for (long long i = StampCount(); i < 7; ++i) {
    HostResult made = Ui("open document\npage 1003\n" + NewTextStamp("Stamp" + std::to_string(i)) + "ok\n");
    ASSERT_EQ(made.exit, 0) << made.err << made.out.substr(0, 600);
  }
  long long count = StampCount();
  ASSERT_GE(count, 7);
  HostResult r = Ui(
      "open document\npage 1003\nset RPD_IDC_EDIT_CHOICE_STAMP 1\nset RPD_IDC_EDIT_CHOICE_STAMP_TYPE "
      "4\nstate\n"
      "set RPD_IDC_EDIT_CHOICE_STAMP_TYPE 6\nanswer IDOK\nclick RPD_IDC_EDIT_BUTTON_STAMP_DEL\nstate\nok\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  // With an installed stamp selected the button cannot be pressed.
  bool deleteEnabled = true;
  for (const JsonValue& c : r.json["steps"][4]["window"]["controls"].items)
    if (c["id"].number == 2406) deleteEnabled = c["enabled"].boolean;
  EXPECT_FALSE(deleteEnabled);
  ASSERT_EQ(StampBoxTexts(r).size(), 1u);
  EXPECT_EQ(StampBoxTexts(r)[0].substr(0, 18), "Delete this stamp?");
  EXPECT_EQ(StampCount(), count - 1);
}

// A model that installs no stamps leaves every stamp to the user: the first one made is
// deleted through the sheet, after the question.
TEST_F(StampsUi, AUsersOwnFirstStampIsDeletedWhereNoneAreInstalled) {
  long long before = StampCount();
  ASSERT_EQ(before, 0);
  HostResult made = Ui("open document\npage 1003\n" + NewTextStamp("Mine") + "ok\n");
  ASSERT_EQ(made.exit, 0) << made.err << made.out.substr(0, 600);
  ASSERT_EQ(StampCount(), 1);
  HostResult r =
      Ui("open document\npage 1003\nset RPD_IDC_EDIT_CHOICE_STAMP 1\nset RPD_IDC_EDIT_CHOICE_STAMP_TYPE "
         "0\nanswer IDOK\n"
         "click RPD_IDC_EDIT_BUTTON_STAMP_DEL\nok\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  EXPECT_TRUE(r.json["steps"][5]["done"].boolean) << r.out.substr(0, 600);
  ASSERT_EQ(StampBoxTexts(r).size(), 1u);
  EXPECT_EQ(StampBoxTexts(r)[0].substr(0, 18), "Delete this stamp?");
  EXPECT_EQ(StampCount(), 0);
}

// "Both sides" is kept with the stamp, and the Stamp button opens the listed stamp's dialog.
TEST_F(StampsUi, BothSidesIsKeptAndTheStampButtonOpensTheListedStamp) {
  HostResult made =
      Ui("open document\npage 1003\nset RPD_IDC_EDIT_CHOICE_STAMP 1\nclick RPD_IDC_EDIT_BUTTON_CHARSTAMP\n"
         "set RPD_IDC_STAMP_CHAR_EDIT_NAME \"Mine\"\nset RPD_IDC_STAMP_CHAR_CHOICE_2PLANEPRINT 1\nok\nok\n");
  ASSERT_EQ(made.exit, 0) << made.err << made.out.substr(0, 600);
  HostResult r =
      Ui("open document\npage 1003\nset RPD_IDC_EDIT_CHOICE_STAMP 1\nclick RPD_IDC_EDIT_BUTTON_STAMP\nstate\n"
         "cancel\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  const JsonValue& window = r.json["steps"][4]["window"];
  ASSERT_EQ(window["page"].number, 1022) << r.out.substr(0, 600);
  std::map<long long, const JsonValue*> controls;
  for (const JsonValue& c : window["controls"].items) controls[static_cast<long long>(c["id"].number)] = &c;
  ASSERT_TRUE(controls.count(2310) && controls.count(2878));
  EXPECT_EQ((*controls[2310])["text"].text, "Mine");  // RPD_IDC_STAMP_CHAR_EDIT_NAME
  EXPECT_TRUE((*controls[2878])["checked"].boolean);  // RPD_IDC_STAMP_CHAR_CHOICE_2PLANEPRINT
}

// The per-user INI that holds the section, as a path; "" when none does.
std::string StampIniWithSection(const std::string& root, const std::string& section) {
  std::string path;
  std::string command = "grep -rl --include='*.ini' '^\\[" + section + "\\]' " + root;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char line[1024];
    if (fgets(line, sizeof line, pipe)) path = line;
    pclose(pipe);
  }
  if (!path.empty() && path.back() == '\n') path.pop_back();
  return path;
}

// The value of key in section of the INI text, up to the end of its line.
std::string::size_type StampIniValueAt(const std::string& ini, const std::string& section,
                                       const std::string& key) {
  std::string::size_type at = ini.find("[" + section + "]");
  if (at == std::string::npos) return at;
  at = ini.find("\n" + key + "=", at);
  return at == std::string::npos ? at : at + key.size() + 2;
}

// A stamp font name of 300 characters, far past its field: the stamp's dialog shows an
// installed face in its place, Cancel leaves every stored byte as it was, and only OK stores
// the face shown.
TEST_F(StampsUi, AStampFontNamePastItsFieldIsReplacedOnlyAfterOk) {
  for (const char* name : {"First", "Long"}) {
    HostResult made = Ui("open document\npage 1003\n" + NewTextStamp(name) + "ok\n");
    ASSERT_EQ(made.exit, 0) << made.err << made.out.substr(0, 600);
  }
  long long last = StampCount() - 1;
  ASSERT_GE(last, 1);
  std::string section = "Stamp" + std::to_string(last) + "us";
  std::string path = StampIniWithSection(root, section);
  ASSERT_NE(path, "");
  std::string ini = StampIniText(path);
  std::string::size_type at = StampIniValueAt(ini, section, "wdmWmFontName");
  ASSERT_NE(at, std::string::npos);
  const std::string longName(300, 'F');
  ini.replace(at, ini.find_first_of("\r\n", at) - at, longName);
  std::ofstream(path, std::ios::binary) << ini;

  for (const char* button : {"cancel", "ok"}) {
    SCOPED_TRACE(button);
    HostResult r =
        Ui("open document\npage 1003\nset RPD_IDC_EDIT_CHOICE_STAMP 1\nset RPD_IDC_EDIT_CHOICE_STAMP_TYPE 0\n"
           "set RPD_IDC_EDIT_CHOICE_STAMP_TYPE " +
           std::to_string(last) + "\nclick RPD_IDC_EDIT_BUTTON_STAMP\nstate\n" + button + "\nok\n");
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
    const JsonValue& window = r.json["steps"][6]["window"];
    EXPECT_EQ(window["page"].number, 1022);
    std::string shown;
    for (const JsonValue& c : window["controls"].items)
      if (c["id"].number == 2314) shown = c["text"].text;
    EXPECT_NE(shown, "");
    EXPECT_LT(shown.size(), 32u);
    std::string after = StampIniText(path);
    if (std::string(button) == "cancel") {
      EXPECT_EQ(after, ini);
      continue;
    }
    std::string::size_type value = StampIniValueAt(after, section, "wdmWmFontName");
    ASSERT_NE(value, std::string::npos);
    EXPECT_EQ(after.substr(value, after.find_first_of("\r\n", value) - value), shown);
  }
}

}  // namespace
