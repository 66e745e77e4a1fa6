// The printer options page of the fuller model's device sheet through kolthost ui: its option
// list shows the installed options the description offers, and an option checked or unchecked
// there (chosen, then the space key) and the sheet's OK leave the option, and the options it
// excludes, in the printer's data for the next sheet.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "full_model_host.h"
#include "json_value.h"

namespace {

constexpr int kOptionHostList = 2164;

class OptionPageHost : public FullModelHost {
 protected:
  OptionPageHost() : FullModelHost("optionpage") {}
  // The device settings are the administrator's to change.
  void Prepare() override { ASSERT_EQ(Run("machine set " + root + " user.admin=1").exit, 0); }

  // A device setting as the printer's data keeps it (four bytes, low byte first); -1 when the
  // data has no such value.
  long long PrinterData(const std::string& name) {
    HostResult r = Run("printer-data --root " + root + " --printer Full --json");
    EXPECT_EQ(r.exit, 0) << r.err;
    for (const JsonValue& value : r.json.items) {
      if (value["name"].text != name) continue;
      const std::string& hex = value["value"].text;
      long long number = 0;
      for (size_t i = hex.size(); i >= 2; i -= 2)
        number = number * 256 + std::stoll(hex.substr(i - 2, 2), nullptr, 16);
      return number;
    }
    return -1;
  }
  // The device setting stored as the driver stores it.
  void StoreOne(const std::string& name) {
    std::string file = dir + "/one.bin";
    std::ofstream(file, std::ios::binary) << std::string("\x01\x00\x00\x00", 4);
    ASSERT_EQ(
        Run("printer-data set --root " + root + " --printer Full --value " + name + " --binary " + file).exit,
        0);
    ASSERT_EQ(PrinterData(name), 1);
  }
  // One sheet: the options page, the entry of the display id chosen and toggled by the space
  // key, then OK.
  void ToggleAndAccept(int displayId) {
    HostResult r = Ui("open device\npage RPD_IDD_DIALOG_OPTION\nset RPD_IDC_OPTION_CHOICE_OPTION " +
                      std::to_string(displayId) + "\ntype RPD_IDC_OPTION_CHOICE_OPTION \" \"\nok\n");
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
    for (const JsonValue& step : r.json["steps"].items)
      EXPECT_TRUE(step["done"].boolean) << step["line"].number;
  }
};

// The list's entries: text and item data.
std::vector<std::pair<std::string, long long>> OptionHostEntries(const JsonValue& window, int id) {
  std::vector<std::pair<std::string, long long>> entries;
  for (const JsonValue& control : window["controls"].items) {
    if (control["id"].number != id) continue;
    for (const JsonValue& item : control["items"].items)
      entries.emplace_back(item["text"].text, item["data"].number);
  }
  return entries;
}

TEST_F(OptionPageHost, TheOptionListShowsTheInstalledOptionsOfTheDescription) {
  HostResult r = Ui("open device\npage RPD_IDD_DIALOG_OPTION\nstate\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  const JsonValue* window = nullptr;
  for (const JsonValue& step : r.json["steps"].items)
    if (step.Has("window")) window = &step["window"];
  ASSERT_NE(window, nullptr);
  using Entry = std::pair<std::string, long long>;
  EXPECT_EQ(OptionHostEntries(*window, kOptionHostList),
            (std::vector<Entry>{
                {"Fan folder", 13669}, {"Folder", 13668}, {"Roll feeder", 13666}, {"Cutter", 13798}}));
}

// Each sheet starts from what the last one left: checking the folder clears the fan folder
// checked before, unchecking the folder leaves it 0 with the separator (which this model's list
// does not offer, set in the printer's data here) that needs it, and the roll and cut-paper
// options exclude each other.
TEST_F(OptionPageHost, AnOptionToggledOnThePageIsWhatThePrinterDataKeeps) {
  struct Case {
    const char* name;
    int displayId;
    const char* setBefore;  // a device setting stored as 1 before the sheet, or null
    std::vector<std::pair<std::string, long long>> after;
  };
  const Case cases[] = {
      {"fan folder checked", 13669, nullptr, {{"FoldingFan", 1}, {"FoldingFolder", 0}, {"FoldingStamp", 0}}},
      {"folder checked", 13668, nullptr, {{"FoldingFan", 0}, {"FoldingFolder", 1}}},
      {"folder unchecked",
       13668,
       "FoldingStamp",
       {{"FoldingFan", 0}, {"FoldingFolder", 0}, {"FoldingStamp", 0}}},
      {"roll checked", 13666, nullptr, {{"Roll", 1}, {"Cut", 0}}},
      {"cut checked", 13798, nullptr, {{"Roll", 0}, {"Cut", 1}}},
      {"cut unchecked", 13798, nullptr, {{"Roll", 0}, {"Cut", 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.setBefore) ASSERT_NO_FATAL_FAILURE(StoreOne(c.setBefore));
    ASSERT_NO_FATAL_FAILURE(ToggleAndAccept(c.displayId));
    for (const auto& [name, value] : c.after) EXPECT_EQ(PrinterData(name), value) << name;
  }
}

// The paper type and the tray lock are a tray's own: for the automatic tray, which keeps neither,
// they leave the page with their labels instead of standing empty and greyed, and the next tray
// brings them back.
TEST_F(OptionPageHost, TheTrayEditorsStandOnlyForATrayThatKeepsThem) {
  HostResult r =
      Ui("open device\npage RPD_IDD_DIALOG_OPTION\nstate\nkey RPD_IDC_OPTION_CHOICE_SOURCE VK_DOWN\nstate\n"
         "cancel\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  std::vector<const JsonValue*> windows;
  for (const JsonValue& step : r.json["steps"].items)
    if (step.Has("window")) windows.push_back(&step["window"]);
  ASSERT_EQ(windows.size(), 2u);
  auto visible = [](const JsonValue& window, int id) {
    for (const JsonValue& control : window["controls"].items)
      if (control["id"].number == id) return control["visible"].boolean;
    return false;
  };
  const int kPaperTypeLabel = 2291, kPaperType = 2170, kTrayLock = 2297;
  for (int id : {kPaperTypeLabel, kPaperType, kTrayLock}) {
    EXPECT_FALSE(visible(*windows[0], id)) << "automatic tray, control " << id;
    EXPECT_TRUE(visible(*windows[1], id)) << "tray 1, control " << id;
  }
  EXPECT_FALSE(OptionHostEntries(*windows[1], kPaperType).empty());
}

}  // namespace
