// The smaller sample model's property sheets through kolthost ui: the install puts the driver's
// own resource module beside it, so both sheets open on their pages; without that module a
// sheet does not open, and a box says which file is missing. The Edit page names the binding its
// two-sided pictures choose.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "api_list_rows.h"
#include "job_dump.h"
#include "json_value.h"
#include "sample_printer_host.h"

namespace {

class SampleSheets : public SamplePrinterHost {
 protected:
  SampleSheets() : SamplePrinterHost("sample-sheets") {}
  HostResult Ui(const std::string& script) {
    std::string path = dir + "/script.txt";
    return Run("ui --root " + root + " --printer P --script " + path + " --json", script,
               [&] { std::ofstream(path) << script; });
  }
  std::string DriverFile(const std::string& name) const {
    return root + "/drives/c/Windows/System32/spool/drivers/x64/3/" + name;
  }
};

std::vector<long long> Pages(const JsonValue& run) {
  std::vector<long long> pages;
  for (const JsonValue& page : run["pages"].items) pages.push_back(page.number);
  return pages;
}

TEST_F(SampleSheets, BothSheetsOpenOnTheirPagesFromTheInstalledResourceModule) {
  ASSERT_EQ(access(DriverFile("QV48R8US.DLL").c_str(), F_OK), 0);
  HostResult document = Ui("open document\nstate\nok\n");
  ASSERT_EQ(document.exit, 0) << document.err << document.out.substr(0, 400);
  // The Utility, Others, Post-processing Trays and Advanced pages are left out: every field on
  // them is one no setting of this printer stores.
  EXPECT_EQ(Pages(document.json), (std::vector<long long>{1001, 1002, 1003, 1004, 1006, 1010}));
  EXPECT_EQ(document.json["result"].number, 1);
  EXPECT_TRUE(document.json["boxes"].items.empty());
  const JsonValue& window = document.json["steps"][1]["window"];
  EXPECT_EQ(window["page"].number, 1001);
  EXPECT_EQ(window["title"].text, "Presets");

  HostResult device = Ui("open device\nstate\nok\n");
  ASSERT_EQ(device.exit, 0) << device.err << device.out.substr(0, 400);
  EXPECT_EQ(Pages(device.json), (std::vector<long long>{1011}));
  EXPECT_EQ(device.json["result"].number, 1);
  EXPECT_TRUE(device.json["boxes"].items.empty());
}

// This printer has no preset list and no preset-name choice, so no preset can be chosen: even with
// a preset listed, the Presets page's Change rests and a click on it opens no preset sheet, whose
// saves would add presets nobody could choose.
TEST_F(SampleSheets, AListedPresetOpensNoPresetSheetWhereNoPresetCanBeChosen) {
  ASSERT_EQ(Run("export --root " + root + " --printer P 'C:\\Windows\\Temp\\mine.rst' --mask 0x4").exit, 0);
  ASSERT_EQ(Run("presets add --root " + root + " --printer P 'C:\\Windows\\Temp\\mine.rst' --name Mine").exit,
            0);
  HostResult shown = Ui("open document\npage 1001\nclick RPD_IDC_PRESET_BUTTON_CHANGE\nstate\ncancel\n");
  ASSERT_EQ(shown.exit, 0) << shown.err;
  const JsonValue& window = shown.json["steps"][3]["window"];
  EXPECT_EQ(window["page"].number, 1001) << shown.out.substr(0, 400);
  bool changeFound = false;
  for (const JsonValue& c : window["controls"].items) {
    if (c["id"].number != 2003) continue;  // RPD_IDC_PRESET_BUTTON_CHANGE
    changeFound = true;
    EXPECT_FALSE(c["enabled"].boolean);
    EXPECT_EQ(c["marks"].items.size(), 1u);
  }
  EXPECT_TRUE(changeFound);
}

TEST_F(SampleSheets, ASheetWithoutItsResourceModuleSaysWhichFileIsMissing) {
  ASSERT_EQ(unlink(DriverFile("QV48R8US.DLL").c_str()), 0);
  struct Case {
    const char* open;
    long long result;  // DocumentPropertiesW fails with -1, PrinterProperties with 0
  };
  for (const Case& c : {Case{"open document", -1}, Case{"open device", 0}}) {
    SCOPED_TRACE(c.open);
    HostResult r = Ui(std::string(c.open) + "\n");
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 400);
    EXPECT_TRUE(r.json["pages"].items.empty());
    EXPECT_EQ(r.json["result"].number, c.result);
    ASSERT_EQ(r.json["boxes"].items.size(), 1u);
    const JsonValue& box = r.json["boxes"][0];
    EXPECT_EQ(box["caption"].text, "P");
    EXPECT_NE(box["text"].text.find("QV48R8us.DLL is missing"), std::string::npos) << box["text"].text;
  }
}

// The settings API's trays, media and output trays are the Presets page's, each by the value a
// DEVMODE stores (the output-tray list was empty, the media list held two of five).
// The Edit page's two-sided choice is a list of pictures: the words beside it name the binding
// chosen, and follow a new choice. The binding chosen there reaches the job.
TEST_F(SampleSheets, TheTwoSidedPicturesNameTheBindingChosenAndItReachesTheJob) {
  const std::string devmode = dir + "/top.dm";
  const std::string path = dir + "/script.txt";
  const std::string script =
      "open document\npage 1003\nset RPD_IDC_EDIT_CHOICE_DUPLEX 1\nstate\n"
      "set RPD_IDC_EDIT_CHOICE_DUPLEX_TYPE 6192\nstate\nok\n";
  HostResult r = Run("ui --root " + root + " --printer P --script " + path + " --json --out " + devmode,
                     script, [&] { std::ofstream(path) << script; });
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 400);
  ASSERT_EQ(r.json["result"].number, 1);
  std::vector<std::string> named;
  for (const JsonValue& step : r.json["steps"].items) {
    if (step["step"].text != "state") continue;
    for (const JsonValue& c : step["window"]["controls"].items) {
      if (c["id"].number != 2116) continue;
      EXPECT_TRUE(c["visible"].boolean);
      named.push_back(c["text"].text);
    }
  }
  EXPECT_EQ(named, (std::vector<std::string>{"Bind on the left", "Bind at the top"}));
  const std::string job = dir + "/top.prn";
  HostResult printed =
      Run("print --root " + root + " --printer P builtin:text --devmode " + devmode + " -o " + job);
  ASSERT_EQ(printed.exit, 0) << printed.err;
  HostResult dump = DumpJobFile(job, false);
  ASSERT_EQ(dump.exit, 0) << dump.err;
  EXPECT_NE(dump.out.find("@PJL SET BINDING=SHORTEDGE"), std::string::npos) << dump.out.substr(0, 800);
  EXPECT_EQ(dump.out.find("BINDING=LONGEDGE"), std::string::npos);
}

TEST_F(SampleSheets, TheApiTrayAndMediaListsAreThePresetsPagesByTheirStoredValues) {
  const std::vector<api_list_rows::Row> rows = {
      {2, 3, "RPD_IDC_PRESET_CHOICE_SOURCETRAY", {7, 1, 3, 2, 4}},
      {4, 5, "RPD_IDC_PRESET_CHOICE_MEDIATYPE", {1, 260, 1106, 1103, 1104}},
      {6, 7, "RPD_IDC_PRESET_CHOICE_OUTPUT", {6, 7, 2}},
  };
  HostResult caps = Run("api caps --root " + root + " --printer P" + api_list_rows::Ids(rows) + " --json");
  api_list_rows::ExpectAsThePresetsPage(rows, caps, Ui("open document\npage 1001\nstate\ncancel\n"));
}

}  // namespace
