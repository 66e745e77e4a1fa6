// kolthost settings and rules over the sample model, as an outside acceptance test reads
// them: member names and types, the changes of a property sheet, refused input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "host_run.h"
#include "machine_fixture.h"

namespace {

// Runs the kolthost settings and rules commands against a temporary machine and checks the exit
// code, the JSON report and the error text. Tests go through Run, which builds the command line,
// installs the sample printer on first use and returns the outcome. The Expect...Shape helpers
// check member types, FindByName and Condition pick entries out of a report, and the tests then
// compare values. Runs within a test share one machine directory, so the first successful run has
// to come before those that rely on the printer being there.
struct HostSettings : ::testing::Test {
  std::string dir, root;
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/kolt-settings-XXXXXX";
    // A fatal failure here skips the test body, but TearDown still runs; dir is then empty and rm
    // gets no path at all.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    // The machine gets its own subdirectory, so the stderr file that Run writes into dir stays
    // outside the root given to kolthost.
    root = dir + "/machine";
  }
  void TearDown() override { std::system(("rm -rf " + dir).c_str()); }

  // Runs kolthost with the common options; the first run installs the sample as printer P.
  HostResult Run(const std::string& command, const std::string& options) {
    // Before the first success the command carries --model, which installs the printer; later runs
    // leave it out and use the printer already under root.
    std::string model = installed_ ? "" : " --model " + SourcePath("samples/KOLTFEND.RPD");
    HostResult r = RunKolthost(
        command + " --root " + root + " --printer P" + model + " " + options + " --json", dir + "/stderr");
    // Only exit code 0 counts as installed. After a refused first run the next one passes --model
    // again.
    if (r.exit == 0) installed_ = true;
    return r;
  }
  // googletest builds a new fixture object for each test, so this starts false every time,
  // matching the new empty directory from SetUp.
  bool installed_ = false;
};

using T = JsonValue::Type;

// Names are strings or null; V is an integer or a string.
bool IsName(const JsonValue& v) { return v.type == T::kString || v.type == T::kNull; }
bool IsV(const JsonValue& v) { return v.type == T::kNumber || v.type == T::kString; }
bool IsIntOrNull(const JsonValue& v) { return v.type == T::kNumber || v.type == T::kNull; }
// Null is a third answer beside true and false. The punch row below reports a boolean for disabled
// but null for hidden.
bool IsBoolOrNull(const JsonValue& v) { return v.type == T::kBool || v.type == T::kNull; }

// Checks types, not values, so it fits accepted and refused changes alike. The ASSERT inside
// leaves only this helper; the calling test carries on.
void ExpectSetShape(const JsonValue& set) {
  EXPECT_EQ(set["kind"].type, T::kString);
  EXPECT_EQ(set["id"].type, T::kNumber);
  EXPECT_TRUE(IsName(set["name"]));
  EXPECT_EQ(set["value"].type, T::kString);
  EXPECT_TRUE(IsIntOrNull(set["option"]));
  EXPECT_TRUE(IsV(set["stored"]) || set["stored"].type == T::kNull);
  EXPECT_TRUE(IsIntOrNull(set["check"]));
  EXPECT_EQ(set["accepted"].type, T::kBool);
  // Null means no alert was raised. Otherwise the message must be a number, while its name may
  // still be null.
  EXPECT_TRUE(set["alert"].type == T::kNull ||
              (set["alert"]["message"].type == T::kNumber && IsName(set["alert"]["name"])));
  EXPECT_EQ(set["stopPage"].type, T::kNumber);
  // Fatal because the loop below needs an array; an empty one passes and means that nothing else
  // was forced.
  ASSERT_EQ(set["forced"].type, T::kArray);
  for (const JsonValue& f : set["forced"].items) {
    EXPECT_EQ(f["id"].type, T::kNumber);
    EXPECT_TRUE(IsName(f["name"]));
    EXPECT_TRUE(IsV(f["old"]) && IsV(f["new"]));
  }
}

// Unlike a set's stored member, the value here may not be null: a listed setting has a number or a
// string.
void ExpectSettingShape(const JsonValue& s) {
  for (const char* member : {"id", "key", "block", "offset", "size", "type"})
    EXPECT_EQ(s[member].type, T::kNumber) << member;
  for (const char* member : {"name", "rpdName", "valueName"}) EXPECT_TRUE(IsName(s[member])) << member;
  EXPECT_TRUE(IsV(s["value"]));
  EXPECT_TRUE(IsIntOrNull(s["option"]));
  EXPECT_TRUE(IsIntOrNull(s["node"]));
  for (const char* member : {"disabled", "hidden", "locked"}) EXPECT_EQ(s[member].type, T::kBool) << member;
}

// Returns the first match as a pointer into the given array, so the report must outlive it. An
// entry whose name is null is never matched, and without a match the result is null, which callers
// must test.
const JsonValue* FindByName(const JsonValue& array, const std::string& name) {
  for (const JsonValue& v : array.items)
    if (v["name"].type == T::kString && v["name"].text == name) return &v;
  return nullptr;
}

TEST_F(HostSettings, TheDefaultPaperIsA4) {
  HostResult r = Run("settings", "--show dmPaperSize");
  ASSERT_EQ(r.exit, 0) << r.err;
  ASSERT_EQ(r.json.type, T::kObject) << r.out;
  EXPECT_EQ(r.json["printer"].text, "P");
  EXPECT_EQ(r.json["as"].text, "exc");
  EXPECT_EQ(r.json["sets"].type, T::kArray);
  // Fatal, because the next line takes element 0.
  ASSERT_EQ(r.json["settings"].items.size(), 1u);
  const JsonValue& paper = r.json["settings"][0];
  ExpectSettingShape(paper);
  EXPECT_EQ(paper["name"].text, "dmPaperSize");
  // Three views of one choice: 9 is the stored DEVMODE paper code for A4, 41 the option's number
  // in the model, and the name below its symbol.
  EXPECT_EQ(paper["value"].number, 9);
  EXPECT_EQ(paper["option"].number, 41);
  EXPECT_EQ(paper["valueName"].text, "IDS_PAPERSIZE_A4");
}

TEST_F(HostSettings, EverySettingHasTheContractsMembers) {
  HostResult r = Run("settings", "--as ui");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.json["as"].text, "ui");
  // Without --show the whole table is listed. The lower bound keeps the loop below from passing on
  // an empty or cut-off list.
  ASSERT_GT(r.json["settings"].items.size(), 2000u);
  for (const JsonValue& s : r.json["settings"].items) ExpectSettingShape(s);
}

// Duplex on transparencies alerts, and the alert's answer decides as on the sheet: the box's
// default OK keeps duplex and makes the media plain paper; Cancel puts duplex back off. The
// duplex row's own forcing rule does not run while the alert holds.
TEST_F(HostSettings, DuplexOnTransparencyAlertsAndItsAnswerDecides) {
  struct Case {
    const char* answer;
    long long answered, duplex, media;
    // With no --answer the box returns 1 (IDOK): duplex stays 1 and the media becomes 1. With
    // IDCANCEL it returns 2: duplex goes back to 0 and the media stays 1103, the transparency.
    bool accepted;
  } const cases[] = {{"", 1, 1, 1, true}, {" --answer IDCANCEL", 2, 0, 1103, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // The order of the two --set options matters: the transparency goes in first and is accepted,
    // so it is the duplex change that meets the conflict. The sets array follows this order.
    HostResult r = Run("settings",
                       "--set RPD_IDC_PRESET_CHOICE_MEDIATYPE=IDS_MEDIATYPE_TRANSPARENCY --set "
                       "RPD_IDC_EDIT_CHOICE_DUPLEX=1 --show rdmFuncSelectDuplex rdmMediaType" +
                           std::string(c.answer));
    ASSERT_EQ(r.exit, 0) << r.err;
    ASSERT_EQ(r.json["sets"].items.size(), 2u) << r.out;
    for (const JsonValue& set : r.json["sets"].items) ExpectSetShape(set);
    EXPECT_TRUE(r.json["sets"][0]["accepted"].boolean);
    const JsonValue& duplex = r.json["sets"][1];
    EXPECT_EQ(duplex["kind"].text, "set");
    // The check gives 1 in both cases, even when Cancel refuses the change, so accepted has to be
    // read separately.
    EXPECT_EQ(duplex["check"].number, 1);
    EXPECT_EQ(duplex["accepted"].boolean, c.accepted);
    EXPECT_EQ(duplex["alert"]["name"].text, "RPD_DuplexOnMessage");
    EXPECT_EQ(duplex["alert"]["answer"].number, c.answered);
    EXPECT_EQ(duplex["alert"]["refused"].boolean, !c.accepted);
    // Shown in table order: the media type, then duplex.
    EXPECT_EQ(r.json["settings"][0]["value"].number, c.media) << r.out;
    EXPECT_EQ(r.json["settings"][1]["value"].number, c.duplex) << r.out;
  }
}

// The other order asks the same question: transparencies chosen with duplex on alert, OK takes
// the transparencies and turns duplex off, Cancel keeps the media before.
TEST_F(HostSettings, TransparencyAfterDuplexAlertsAndItsAnswerDecides) {
  // Mirror image of the case table above: OK gives duplex 0 with media 1103, Cancel gives duplex 1
  // with media 1. The newer change wins on OK.
  struct Case {
    const char* answer;
    long long duplex, media;
    bool accepted;
  } const cases[] = {{"", 0, 1103, true}, {" --answer IDCANCEL", 1, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    HostResult r = Run(
        "settings",
        "--set RPD_IDC_EDIT_CHOICE_DUPLEX=1 --set RPD_IDC_PRESET_CHOICE_MEDIATYPE=IDS_MEDIATYPE_TRANSPARENCY "
        "--show rdmFuncSelectDuplex rdmMediaType" +
            std::string(c.answer));
    ASSERT_EQ(r.exit, 0) << r.err;
    // The media type is the second --set here, so its result is at index 1.
    const JsonValue& media = r.json["sets"][1];
    EXPECT_EQ(media["alert"]["name"].text, "RPD_DuplexOnMessage") << r.out;
    EXPECT_EQ(media["accepted"].boolean, c.accepted) << r.out;
    // The settings come in table order, media first, although --show names duplex first.
    EXPECT_EQ(r.json["settings"][0]["value"].number, c.media) << r.out;
    EXPECT_EQ(r.json["settings"][1]["value"].number, c.duplex) << r.out;
  }
}

TEST_F(HostSettings, AThickPaperDisablesThePunchRow) {
  HostResult r = Run("rules", "--set RPD_IDC_PRESET_CHOICE_MEDIATYPE=IDS_MEDIATYPE_THICK");
  ASSERT_EQ(r.exit, 0) << r.err;
  ASSERT_EQ(r.json["rows"].type, T::kArray) << r.out;
  // Checks the shape of every reported row, not just punch. Rows with empty options, alerts or
  // transact lists pass these inner loops.
  for (const JsonValue& row : r.json["rows"].items) {
    EXPECT_EQ(row["key"].type, T::kNumber);
    EXPECT_TRUE(IsName(row["name"]));
    EXPECT_TRUE(IsBoolOrNull(row["disabled"]) && IsBoolOrNull(row["hidden"]));
    for (const JsonValue& o : row["options"].items) {
      EXPECT_EQ(o["code"].type, T::kNumber);
      EXPECT_TRUE(IsName(o["name"]) && IsBoolOrNull(o["disabled"]) && IsBoolOrNull(o["hidden"]));
    }
    for (const JsonValue& a : row["alerts"].items)
      EXPECT_TRUE(a["message"].type == T::kNumber && IsName(a["name"]) && a["fires"].type == T::kBool);
    EXPECT_EQ(row["firstAlert"].type, T::kNumber);
    // The judge may be null for no answer, but fires must be a plain boolean.
    for (const JsonValue& t : row["transact"].items) {
      EXPECT_TRUE(IsBoolOrNull(t["judge"]) && t["fires"].type == T::kBool);
      for (const JsonValue& a : t["actions"].items) {
        EXPECT_TRUE(a["kind"].text == "setting" || a["kind"].text == "page");
        EXPECT_TRUE(a["target"].type == T::kNumber && IsName(a["name"]) && a["value"].type == T::kNumber);
      }
    }
  }
  const JsonValue* punch = FindByName(r.json["rows"], "RPD_IDC_FINISH_CHOICE_PUNCH");
  // Fatal, since the pointer is dereferenced below.
  ASSERT_NE(punch, nullptr) << r.out;
  EXPECT_EQ((*punch)["disabled"].type, T::kBool);
  EXPECT_TRUE((*punch)["disabled"].boolean);
  // Null is not the same as false here: the report must give no answer on hiding this row.
  EXPECT_EQ((*punch)["hidden"].type, T::kNull);
}

TEST_F(HostSettings, RawValuesAreStoredWithoutCheckOrRules) {
  // Settings can be named in several ways: --show takes the number 12 for dmCopies, and the user
  // ID is written through its control's name but read back as rdmUserID.
  HostResult r =
      Run("settings", "--raw dmCopies=0x10 --raw RPD_IDC_PRINTTYPE_EDIT_USERID=abc --show 12 rdmUserID");
  ASSERT_EQ(r.exit, 0) << r.err;
  const JsonValue& copies = r.json["sets"][0];
  ExpectSetShape(copies);
  EXPECT_EQ(copies["kind"].text, "raw");
  // Hexadecimal input is converted before storing: 0x10 becomes 16.
  EXPECT_EQ(copies["stored"].number, 16);
  // Null, not 0 or 1, shows that no check ran for a raw value.
  EXPECT_EQ(copies["check"].type, T::kNull);
  EXPECT_EQ(r.json["settings"][0]["value"].number, 16);
  EXPECT_EQ(r.json["settings"][1]["value"].text, "abc");
}

TEST_F(HostSettings, ResyncDerivesThePaperDotsOfTheChanges) {
  const std::string changes =
      "--set RPD_PrintQuality=DMRESO_1200DPI --set RPD_IDC_PRESET_CHOICE_PAPERSIZE=IDS_PAPERSIZE_A3 ";
  const std::string shown = " --show rdmSrcPaperLengthDot --show rdmSrcPaperWidthDot";
  // Without --resync the changes alone leave the dot settings as they were.
  HostResult plain = Run("settings", changes + shown);
  ASSERT_EQ(plain.exit, 0) << plain.err;
  ASSERT_EQ(plain.json["settings"].items.size(), 2u) << plain.out;
  // Makes sure the expected length is not there already, so that finding it after --resync proves
  // the derivation.
  EXPECT_NE(plain.json["settings"][0]["value"].number, 19842);
  // The joined text relies on the space that ends changes and the one that starts shown.
  HostResult r = Run("settings", changes + "--resync" + shown);
  ASSERT_EQ(r.exit, 0) << r.err;
  for (const JsonValue& set : r.json["sets"].items) EXPECT_TRUE(set["accepted"].boolean) << r.out;
  ASSERT_EQ(r.json["settings"].items.size(), 2u) << r.out;
  // The sample's A3 at 1200 dpi.
  EXPECT_EQ(r.json["settings"][0]["name"].text, "rdmSrcPaperLengthDot");
  // 420 mm at 1200 dpi is 420 / 25.4 * 1200 = 19842.5, cut to 19842. The width below is the
  // sample's own figure: 297 mm would give about 14031, not 14030.
  EXPECT_EQ(r.json["settings"][0]["value"].number, 19842);
  EXPECT_EQ(r.json["settings"][1]["name"].text, "rdmSrcPaperWidthDot");
  EXPECT_EQ(r.json["settings"][1]["value"].number, 14030);
}

// The value of a built-in condition in a rules report; -1 when it is not listed.
long long Condition(const JsonValue& report, long long id) {
  for (const JsonValue& c : report["conditions"].items)
    if (c["id"].number == id) return c["value"].number;
  // Conditions are 0 or 1, so a missing id fails a comparison with either.
  return -1;
}

TEST_F(HostSettings, RulesReportEveryKeywordedConditionInIdOrder) {
  HostResult r = Run("rules", "--raw dmOrientation=2");
  ASSERT_EQ(r.exit, 0) << r.err;
  const JsonValue& conditions = r.json["conditions"];
  ASSERT_EQ(conditions.type, T::kArray) << r.out;
  ASSERT_EQ(conditions.items.size(), 42u);
  long long previous = 0;
  for (const JsonValue& c : conditions.items) {
    EXPECT_EQ(c["id"].type, T::kNumber);
    // Strictly greater, so the loop proves both ascending order and that no id occurs twice.
    EXPECT_GT(c["id"].number, previous);
    previous = c["id"].number;
    EXPECT_GE(c["id"].number, 743);
    EXPECT_LE(c["id"].number, 934);
    EXPECT_EQ(c["keyword"].type, T::kString);
    EXPECT_TRUE(c["value"].number == 0 || c["value"].number == 1) << c["keyword"].text;
  }
  EXPECT_EQ(conditions[0]["keyword"].text, "RPD_FinZambeziPortSet");
  EXPECT_EQ(conditions[41]["keyword"].text, "RPD_AutoResolution4100Down");
  EXPECT_EQ(r.json["feedDirection"].type, T::kNumber);
  // A landscape page without two-up or booklet lies landscape on the sheet.
  EXPECT_EQ(Condition(r.json, 839), 1);
  // The exit code is not looked at here; a report without conditions would yield -1 and fail the
  // comparison anyway.
  EXPECT_EQ(Condition(Run("rules", "--raw dmOrientation=1").json, 839), 0);
}

TEST_F(HostSettings, TheCoverTrayConditionFollowsTheTrayContents) {
  // The source is Auto, read as Tray 1 (A4 portrait-set); Tray 2 (code 3) holds A3. The tray
  // contents are given: the installed printer's default DEVMODE leaves them to the printer's
  // stored settings.
  struct Case {
    const char* options;
    long long cover;
  };
  // Paper 9 is A4 and 8 is A3. The first row compares A4 with A3 and gives 0; the second puts A3
  // in both trays and gives 1; the third keeps the papers equal but changes one tray's
  // orientation, giving 0 again.
  const Case cases[] = {
      {"--raw rdmCoverInputTray=3", 0},
      {"--raw rdmCoverInputTray=3 --raw rdmTray1Paper=8", 1},
      {"--raw rdmCoverInputTray=3 --raw rdmTray1Paper=8 --raw rdmTrayOrient0=1", 0},
      {"--raw rdmCoverInputTray=7 --raw rdmTray1Paper=8", 0},  // Auto as the cover tray
  };
  // These come first on the command line, so a case's own rdmTray1Paper=8 replaces the 9 given
  // here.
  const std::string trays = "--raw rdmTray1Paper=9 --raw rdmTray2Paper=8 ";
  for (const Case& c : cases) {
    HostResult r = Run("rules", trays + c.options);
    ASSERT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(Condition(r.json, 856), c.cover) << c.options;
  }
}

TEST_F(HostSettings, TheFeedDirectionOfTheInstalledFinisher) {
  const std::string fin1000 = "--raw rdmOutputOptionTypeFin1000=1 ";
  const std::string staple = "--raw rdmFuncSelectStaple=1 --raw rdmStapleType=33 ";
  struct Case {
    std::string options;
    long long feed;  // 0 no answer, 1 short edge, 2 long edge, 3 either
  };
  // Each row adds to the one before: no finisher gives 0, the finisher alone 3, stapling narrows
  // it to 1, and turning the page to landscape moves it to 2.
  const Case cases[] = {
      {"", 0},
      {fin1000, 3},
      {fin1000 + staple, 1},
      {fin1000 + staple + "--raw dmOrientation=2", 2},
  };
  for (const Case& c : cases) {
    HostResult r = Run("rules", c.options);
    ASSERT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.json["feedDirection"].number, c.feed) << c.options;
  }
}

TEST_F(HostSettings, InputIsRefusedBeforeTheSystemSeesIt) {
  // Installs the printer with a valid run first, so the refusals below concern the option under
  // test and not a missing printer.
  ASSERT_EQ(Run("settings", "--show dmPaperSize").exit, 0);
  // Covers unknown names and symbols, malformed numbers, settings that cannot be given this way,
  // and bad or unknown options.
  const char* const refused[] = {
      "--set NoSuchSetting=1",
      "--set dmPaperSize=IDS_NO_SUCH_SYMBOL",
      "--set dmPaperSize=0x1G",
      "--raw dmCopies=twelve",
      "--set rdmFontTable=1",
      "--set rdmOptionFont=5",
      "--raw rdmDeviceFontNum=500",
      "--set 10011=0",
      "--as xyz",
      "--bogus",
  };
  for (const char* options : refused) {
    HostResult r = Run("settings", options);
    EXPECT_EQ(r.exit, 2) << options;
    // Even with --json a refusal writes nothing to standard output; the message goes to standard
    // error only.
    EXPECT_TRUE(r.out.empty()) << options;
    // rfind with start position 0 can match only at the beginning, which makes it a prefix test.
    EXPECT_EQ(r.err.rfind("kolthost: settings: ", 0), 0u) << r.err;
    // The first newline must be the last character, so the message is exactly one line.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  }
  // A number is told from a malformed one: a setting holds 32 bits, a sign alone is no number.
  const std::pair<const char*, const char*> said[] = {
      {"--set dmCopies=99999999999", "number '99999999999' is out of range: a setting holds 32 bits"},
      {"--set dmCopies=-4294967296", "number '-4294967296' is out of range: a setting holds 32 bits"},
      {"--set dmCopies=", "malformed number ''"},
      {"--set dmCopies=-", "malformed number '-'"},
      {"--set dmCopies=5-", "malformed number '5-'"},
  };
  for (const auto& [options, message] : said) {
    HostResult r = Run("settings", options);
    EXPECT_EQ(r.exit, 2) << options;
    EXPECT_EQ(r.err, std::string("kolthost: settings: ") + message + "\n");
  }
  // This command line carries both the fixture's --printer P and --printer Q. The error prefix
  // must name the rules command, not settings.
  HostResult noPrinter = Run("rules", "--printer Q");
  EXPECT_EQ(noPrinter.exit, 2);
  EXPECT_EQ(noPrinter.err.rfind("kolthost: rules: ", 0), 0u) << noPrinter.err;
}

}  // namespace
