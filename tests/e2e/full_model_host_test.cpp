// The fuller sample model installs with its model INI and resource module, gives a context,
// and has the settings the settings API reads, with their defaults and rules.
#include "full_model_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "api_list_rows.h"
#include "job_dump.h"
#include "json_value.h"

namespace {

using T = JsonValue::Type;

using FullModel = FullModelHost;
const JsonValue* FindByName(const JsonValue& array, const std::string& name) {
  for (const JsonValue& v : array.items)
    if (v["name"].text == name) return &v;
  return nullptr;
}

TEST_F(FullModel, InstallsWithItsFilesAndGivesAContext) {
  EXPECT_TRUE(InDriverDirectory("KOLTFULL.RPD"));
  EXPECT_TRUE(InDriverDirectory("QV48L855.ini"));
  EXPECT_TRUE(InDriverDirectory("KOLTFLUS.DLL"));
  HostResult r = Run("context --root " + root + " --printer Full --json");
  ASSERT_EQ(r.exit, 0) << r.err;
  // The installation's initialize event compiled the description.
  EXPECT_EQ(r.json["imageSource"].text, "BCS file") << r.out;
  // Paper names come from the installed resource module.
  r = Run("caps --root " + root + " --printer Full");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.json["papers"]["names"][1].text, "A4") << r.out;
}

TEST_F(FullModel, HasTheSettingsTheApiReads) {
  struct Case {
    const char* name;
    const char* rpdName;
    long long value;
    const char* valueName;  // null: a setting without value symbols
  } cases[] = {
      {"rdmMachineTypeColor", "RPD_MachineColor", 1, nullptr},
      {"rdmLoadShare", "RPD_RADIOLIST_17", 0, "IDC_COMMAND_RADIO_AUTO32"},
      {"rdmAdjustMode", "RPD_RADIOLIST_13", 0, "IDC_USER_QUALITY_RADIO_ALL"},
      {"rdmPrintMacro", "RPD_RADIOLIST_3", 0, "IDC_PRINTQUALITY_RADIO_STANDARD"},
      {"wdmWMPrinterStamp2PlanePrint", "RPD_IDC_STAMP_CHAR_CHOICE_2PLANEPRINT", 0, nullptr},
      {"rdmFuncSelectWaterMark", "RPD_IDC_EDIT_CHOICE_STAMP", 0, nullptr},
      {"rdmSeparationSheetCycle", "RPD_IDC_FINISH_EDIT_SEPARATIONSHEETCYCLE", 1, nullptr},
      {"dmPrintQuality", "RPD_PrintQuality", 600, "DMRESO_600DPI"},
  };
  std::string show;
  for (const Case& c : cases) show += std::string(" ") + c.name;
  HostResult r = Run("settings --root " + root + " --printer Full --json --show" + show);
  ASSERT_EQ(r.exit, 0) << r.err;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const JsonValue* s = FindByName(r.json["settings"], c.name);
    ASSERT_NE(s, nullptr) << r.out;
    EXPECT_EQ((*s)["rpdName"].text, c.rpdName);
    EXPECT_EQ((*s)["value"].number, c.value);
    EXPECT_NE((*s)["node"].number, 0);
    if (c.valueName) {
      EXPECT_EQ((*s)["valueName"].text, c.valueName);
    }
  }
}

// The settings API names each print quality as the Print Quality page's buttons do (and the
// summaries, which read the same names): an application's list and the sheet never name one
// choice two ways ("DTP" beside "Desktop publishing"), and no entry is empty.
TEST_F(FullModel, TheApiNamesThePrintQualitiesAsTheSheetsDo) {
  HostResult r = Run("api caps --root " + root + " --printer Full --level 20 266 267 --json");
  ASSERT_EQ(r.exit, 0) << r.err;
  const JsonValue& caps = r.json["caps"];
  ASSERT_EQ(caps.items.size(), 2u) << r.out;
  std::vector<std::string> api;
  for (const JsonValue& name : caps.items[1]["names"].items) api.push_back(name.text);
  EXPECT_EQ(caps.items[0]["values"].items.size(), api.size());
  HostResult sheet = Ui("open document\npage 1006\nstate\ncancel\n");
  ASSERT_EQ(sheet.exit, 0) << sheet.err;
  std::vector<std::string> buttons;
  for (const JsonValue& control : sheet.json["steps"].items[2]["window"]["controls"].items)
    if (control["name"].text == "RPD_RADIOLIST_3") buttons.push_back(control["text"].text);
  EXPECT_EQ(api, buttons);
  EXPECT_EQ(api.size(), 8u) << r.out;
}

// Each name list of the settings API names every entry of the list beside it, as the sheets'
// lists do: no "Not listed" for a command value the model offers no choice of, no empty name for
// a custom size its user has not named (the sheets' "Custom size 1"). Each row: the values' id,
// then the names' id.
TEST_F(FullModel, TheApiNameListsNameEveryEntryAsTheSheetsDo) {
  const std::pair<int, int> lists[] = {{2, 3}, {4, 5}, {10, 11}, {15, 16}};
  HostResult r = Run("api caps --root " + root + " --printer Full --level 20 2 3 4 5 10 11 15 16 --json");
  ASSERT_EQ(r.exit, 0) << r.err;
  std::map<long long, const JsonValue*> byId;
  for (const JsonValue& c : r.json["caps"].items) byId[static_cast<long long>(c["id"].number)] = &c;
  for (const auto& [values, names] : lists) {
    SCOPED_TRACE(names);
    ASSERT_TRUE(byId.count(values) && byId.count(names)) << r.out;
    const JsonValue& listed = (*byId[names])["names"];
    EXPECT_GT(listed.items.size(), 0u);
    EXPECT_EQ(listed.items.size(), (*byId[values])["values"].items.size());
    for (const JsonValue& name : listed.items) {
      EXPECT_NE(name.text, "");
      EXPECT_NE(name.text, "Not listed");
    }
  }
  std::vector<std::string> papers;
  for (const JsonValue& name : (*byId[11])["names"].items) papers.push_back(name.text);
  EXPECT_NE(std::find(papers.begin(), papers.end(), "Custom size 1"), papers.end()) << r.out;
}

// The settings API's trays, media and output trays are the Presets page's, each by the value a
// DEVMODE stores: an application asking for the output trays got none, and no thick,
// transparency or letterhead paper, while their command values were listed.
TEST_F(FullModel, TheApiTrayAndMediaListsAreThePresetsPagesByTheirStoredValues) {
  const std::vector<api_list_rows::Row> rows = {
      {2, 3, "RPD_IDC_PRESET_CHOICE_SOURCETRAY", {7, 1, 3, 2, 4}},
      {4, 5, "RPD_IDC_PRESET_CHOICE_MEDIATYPE", {1, 260, 1106, 1103, 1104}},
      {4, 127, "RPD_IDC_PRESET_CHOICE_MEDIATYPE", {1, 260, 1106, 1103, 1104}},
      {6, 7, "RPD_IDC_PRESET_CHOICE_OUTPUT", {6, 7, 2}},
  };
  HostResult caps =
      Run("api caps --root " + root + " --printer Full --level 20" + api_list_rows::Ids(rows) + " --json");
  api_list_rows::ExpectAsThePresetsPage(rows, caps, Ui("open document\npage 1001\nstate\ncancel\n"));
}

// The model names fourteen emulations "Personality 1" to "Personality 14" only: the settings
// API's list leaves them out as the sheet's does, and offers the ten it names.
TEST_F(FullModel, TheEmulationListLeavesOutTheSlotsNamedByNumberOnly) {
  HostResult r = Run("api caps --root " + root + " --printer Full --level 20 45 --json");
  ASSERT_EQ(r.exit, 0) << r.err;
  const JsonValue& caps = r.json["caps"];
  ASSERT_EQ(caps.items.size(), 1u) << r.out;
  std::vector<long long> values;
  for (const JsonValue& value : caps.items[0]["values"].items) values.push_back(value.number);
  EXPECT_EQ(values, (std::vector<long long>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9})) << r.out;
}

TEST_F(FullModel, BlackAndWhiteDisablesAndHidesTheTwoPlaneChoices) {
  HostResult r = Run("rules --root " + root + " --printer Full --set dmColor=IDS_MONO --json");
  ASSERT_EQ(r.exit, 0) << r.err;
  const JsonValue* text = FindByName(r.json["rows"], "RPD_IDC_STAMP_CHAR_CHOICE_2PLANEPRINT");
  const JsonValue* image = FindByName(r.json["rows"], "RPD_IDC_STAMP_IMAGE_CHOICE_2PLANEPRINT");
  ASSERT_TRUE(text && image) << r.out;
  EXPECT_TRUE((*text)["disabled"].boolean);
  EXPECT_TRUE((*text)["transact"][0]["fires"].boolean);
  EXPECT_TRUE((*image)["hidden"].boolean);
  // The model record's colour default is black and white; colour shows both choices.
  r = Run("rules --root " + root + " --printer Full --set dmColor=IDS_COLOR --json");
  image = FindByName(r.json["rows"], "RPD_IDC_STAMP_IMAGE_CHOICE_2PLANEPRINT");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ((*image)["hidden"].type, T::kBool);
  EXPECT_FALSE((*image)["hidden"].boolean);
}

// Every command group of the model must resolve: one missing variant fails the whole job.
TEST_F(FullModel, PrintsAPageWithItsJobStartText) {
  const std::string job = dir + "/blank.prn";
  HostResult r = Run("print --root " + root + " --printer Full builtin:blank -o " + job + " --json");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.json["pages"].number, 1) << r.out;
  r = DumpJobFile(job, false);
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_NE(r.out.find("@PJL SET COPIES = 1 "), std::string::npos) << r.out.substr(0, 600);
}

}  // namespace
