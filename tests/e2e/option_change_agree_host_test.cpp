// The two ways to change a setting agree: kolthost's settings session (--set) and a person's
// steps on the document sheet through kolthost ui leave the same DEVMODE, for a change whose
// forcing rules run and for one an alert stops, whichever button answers the alert.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "full_model_host.h"
#include "json_value.h"

namespace {

// One change after another, each given to both ways: a control with a value symbol (the
// sheet's list entry is the symbol's option code, as the session reports it).
struct Change {
  const char* control;
  const char* page;  // the sheet's page that holds the control
  const char* value;
};

struct AgreeCase {
  const char* name;
  std::vector<Change> changes;
  const char* answer;  // the alert's answer; null: nobody answers, its default button counts
  const char* setting;
  long long after;  // the setting's stored value afterwards
};

class OptionChangeAgree : public FullModelHost {
 protected:
  OptionChangeAgree() : FullModelHost("option-change-agree") {}
  // The private settings of a devmode report by name.
  static std::map<std::string, std::string> Settings(const JsonValue& devmode) {
    std::map<std::string, std::string> out;
    for (const JsonValue& s : devmode["settings"].items) {
      const JsonValue& v = s["value"];
      out[s["name"].text] = v.type == JsonValue::kString ? v.text : std::to_string(v.number);
    }
    for (const auto& [name, value] : devmode["public"].members)
      out["public." + name] = value.type == JsonValue::kString ? value.text : std::to_string(value.number);
    return out;
  }
  // Both ways from the printer as it stands; the DEVMODEs must agree.
  void Agree(const AgreeCase& c);
};

void OptionChangeAgree::Agree(const AgreeCase& c) {
  SCOPED_TRACE(c.name);
  std::string sets;
  for (const Change& change : c.changes) sets += std::string(" --set ") + change.control + "=" + change.value;
  HostResult cli = Run("devmode default --root " + root + " --printer Full --as ui" + sets +
                       (c.answer ? std::string(" --answer ") + c.answer : std::string()) + " --json");
  ASSERT_EQ(cli.exit, 0) << cli.err;
  std::string script = "open document\n";
  for (size_t i = 0; i < c.changes.size(); ++i) {
    script += std::string("page ") + c.changes[i].page + "\n";
    if (c.answer && i + 1 == c.changes.size()) script += std::string("answer ") + c.answer + "\n";
    // A list takes the option code as its entry's data, an edit the text.
    std::string value = std::to_string(cli.json["sets"][i]["option"].number);
    if (std::string(c.changes[i].control).find("_CHOICE_") == std::string::npos) value = "\"" + value + "\"";
    script += std::string("set ") + c.changes[i].control + " " + value + "\n";
  }
  script += "ok\n";
  HostResult sheet = Ui(script, " --out " + dir + "/sheet.dm");
  ASSERT_EQ(sheet.exit, 0) << sheet.err << sheet.out.substr(0, 600);
  ASSERT_EQ(sheet.json["result"].number, 1) << sheet.out.substr(0, 600);
  std::map<std::string, std::string> fromCli = Settings(cli.json["devmode"]);
  std::map<std::string, std::string> fromSheet = Settings(sheet.json["devmode"]);
  ASSERT_FALSE(fromCli.empty()) << cli.out.substr(0, 600);
  EXPECT_EQ(fromCli[c.setting], std::to_string(c.after));
  std::vector<std::string> differing;
  // The sheet deselects the preset once a setting is changed by hand: a page's step.
  fromCli.erase("rdmPresetNo");
  for (const auto& [name, value] : fromCli)
    if (fromSheet[name] != value) differing.push_back(name + ": " + value + " / " + fromSheet[name]);
  EXPECT_EQ(differing, std::vector<std::string>{}) << script << sheet.out.substr(0, 1500);
}

TEST_F(OptionChangeAgree, TheSettingsSessionAndTheSheetLeaveTheSameDevmode) {
  const Change duplexOn{"RPD_IDC_EDIT_CHOICE_DUPLEX", "1003", "1"};
  const Change thick{"RPD_IDC_PRESET_CHOICE_MEDIATYPE", "1001", "IDS_MEDIATYPE_THICK"};
  const Change copies{"RPD_IDC_PRESET_EDIT_COPIES", "1001", "20"};
  const AgreeCase cases[] = {
      // No alert: with duplex on, the media type's forcing rule makes thick paper plain again.
      {"ForcingRule", {duplexOn, thick}, nullptr, "rdmMediaType", 1},
      // More than ten copies alert (OK only); the typed copies stay, whoever answers.
      {"AlertUnanswered", {copies}, nullptr, "public.dmCopies", 20},
      {"AlertAnswered", {copies}, "IDOK", "public.dmCopies", 20},
  };
  for (const AgreeCase& c : cases) Agree(c);
}

// With an alert on the media type (thick paper asks, and OK keeps it with no further rule),
// its answer decides on both ways; the media type's own forcing rule (plain paper while duplex
// is on) does not run while the alert holds.
TEST_F(OptionChangeAgree, AnAlertsAnswerDecidesTheSameOnBothWays) {
  std::ifstream in(SourcePath("samples/KOLTFULL.RPD"), std::ios::binary);
  std::stringstream read;
  read << in.rdbuf();
  std::string text = read.str();
  const std::string row =
      "RPD_IDC_PRESET_CHOICE_MEDIATYPE NULL NULL MediaRules TransparencyAlert MediaWithDuplex NULL NULL";
  size_t at = text.find(row);
  size_t exclusive = text.find("*Exclusive: {");
  ASSERT_NE(at, std::string::npos);
  ASSERT_NE(exclusive, std::string::npos);
  text.replace(at, row.size(),
               "RPD_IDC_PRESET_CHOICE_MEDIATYPE NULL NULL MediaRules ThickAlert MediaWithDuplex NULL NULL");
  text.insert(exclusive,
              "*Judge 95=ThickChosen: (RPD_IDC_PRESET_CHOICE_MEDIATYPE == IDS_MEDIATYPE_THICK)\n"
              "*Alert 95=ThickAlert: { { ThickChosen RPD_DuplexOnMessage MB_ICONEXCLAMATION MB_OKCANCEL "
              "AlertAtOnce AnswerPresetDelete } }\n");
  std::ofstream(dir + "/ALERTED.RPD", std::ios::binary) << text;
  HostResult installed =
      Run("settings --root " + root + " --printer Full --model " + dir + "/ALERTED.RPD --json");
  ASSERT_EQ(installed.exit, 0) << installed.err;
  const Change duplexOn{"RPD_IDC_EDIT_CHOICE_DUPLEX", "1003", "1"};
  const Change thick{"RPD_IDC_PRESET_CHOICE_MEDIATYPE", "1001", "IDS_MEDIATYPE_THICK"};
  const AgreeCase cases[] = {
      {"Kept", {duplexOn, thick}, "IDOK", "rdmMediaType", 1106},
      {"KeptUnanswered", {duplexOn, thick}, nullptr, "rdmMediaType", 1106},
      {"Refused", {duplexOn, thick}, "IDCANCEL", "rdmMediaType", 1},
  };
  for (const AgreeCase& c : cases) Agree(c);
}

}  // namespace

namespace {

// A text set through the settings session keeps its text, as the sheet's text edit keeps what
// was typed: an alert on the user ID's row (an OK box with a warning icon, which refuses a
// choice) is reported, and no answer puts the old text back.
TEST_F(OptionChangeAgree, ATextKeepsItsTextWhateverItsAlertsAnswer) {
  std::ifstream in(SourcePath("samples/KOLTFULL.RPD"), std::ios::binary);
  std::stringstream read;
  read << in.rdbuf();
  std::string text = read.str();
  const std::string row = "RPD_IDC_PRESET_EDIT_COPIES NULL NULL NULL CopiesAlert NULL NULL NULL";
  size_t at = text.find(row);
  ASSERT_NE(at, std::string::npos);
  text.insert(at + row.size(), "\n  RPD_IDC_PRINTTYPE_EDIT_USERID NULL NULL NULL UserIdAlert NULL NULL NULL");
  size_t exclusive = text.find("*Exclusive: {");
  ASSERT_NE(exclusive, std::string::npos);
  text.insert(exclusive,
              "*Judge 96=SimplexNow: (RPD_IDC_EDIT_CHOICE_DUPLEX == 0)\n"
              "*Alert 96=UserIdAlert: { { SimplexNow RPD_CopiesIllegalMessage MB_ICONEXCLAMATION MB_OK "
              "AlertAtOnce AnswerCopies } }\n");
  std::ofstream(dir + "/USERID.RPD", std::ios::binary) << text;
  for (const char* answer : {"", " --answer IDOK", " --answer IDCANCEL"}) {
    SCOPED_TRACE(answer);
    HostResult r =
        Run("settings --root " + root + " --printer Full --model " + dir +
            "/USERID.RPD --set RPD_IDC_PRINTTYPE_EDIT_USERID=ABCD" + answer + " --show rdmUserID --json");
    ASSERT_EQ(r.exit, 0) << r.err;
    const JsonValue& set = r.json["sets"][0];
    EXPECT_TRUE(set["accepted"].boolean) << r.out.substr(0, 600);
    ASSERT_EQ(set["alert"].type, JsonValue::kObject) << r.out.substr(0, 600);
    EXPECT_FALSE(set["alert"]["refused"].boolean);
    EXPECT_EQ(set["stored"].text, "ABCD");
    EXPECT_EQ(r.json["settings"][0]["value"].text, "ABCD") << r.out.substr(0, 900);
  }
}

}  // namespace
