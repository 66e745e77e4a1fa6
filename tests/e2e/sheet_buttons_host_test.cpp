// Every button a person can press on the fuller model's document and device sheets does
// something they can see, through kolthost ui: a dialog opens, a box says something, or a
// setting changes. The buttons of dialogs that are shown as pages, and those of features the
// model does not offer, are not there to press.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "full_model_host.h"
#include "json_value.h"

namespace {

class SheetButtons : public FullModelHost {
 protected:
  SheetButtons() : FullModelHost("sheet-buttons") {}
};

// What follows a click: a window of that page id, a box, or a control's value back to what it
// was before the row's `before` step changed it.
struct Press {
  const char* sheet;
  int page;
  int button;
  int opens;           // page id of the window that opens; 0 when none
  bool box;            // a message box says something
  const char* before;  // a step that changes a setting, which the button puts back
  int restored;        // the control whose value the button puts back
  const char* close;   // the step that closes what opened
};

// The print type's Settings buttons (1001 2021, 1002 2047) are greyed for the default normal
// print, which asks nothing; print_type_host_test presses them for the types that ask. The Copy
// guard... button (1003 2929) rests until Copy guard is ticked; switch_greying_host_test shows it.
const Press kPresses[] = {
    {"document", 1001, 2003, 1003, false, "", 0, "cancel"},  // edit the preset: the nested sheet
    {"document", 1001, 2008, 0, false, "set RPD_IDC_PRESET_CHOICE_PAPERSIZE \"A3\"", 2017, ""},  // Reset
    {"document", 1001, 3010, 4023, false, "", 0, "cancel"},
    {"document", 1001, 2012, 1025, false, "", 0, "ok"},
    {"document", 1001, 2002, 1007, false, "", 0, "cancel"},
    {"document", 1001, 2034, 0, false, "set RPD_IDC_PRESET_CHOICE_PAPERSIZE \"A3\"", 2017, ""},
    {"document", 1002, 2037, 1007, false, "", 0, "cancel"},
    {"document", 1002, 2038, 1032, false, "", 0, "cancel"},
    {"document", 1002, 2065, 1042, false, "", 0, "cancel"},
    {"document", 1002, 2069, 1031, false, "set RPD_IDC_BASIC_CHOICE_MARKPAPER 1", 0, "cancel"},
    {"document", 1002, 2070, 1025, false, "", 0, "ok"},
    {"document", 1002, 2098, 0, false, "set 2060 1", 2060, ""},
    {"document", 1003, 2079, 1007, false, "", 0, "cancel"},
    {"document", 1003, 2080, 1032, false, "", 0, "cancel"},
    {"document", 1003, 2093, 0, false, "set 2082 1", 2082, ""},
    {"document", 1003, 2123, 1024, false, "", 0, "cancel"},
    {"document", 1003, 2407, 1037, false, "set RPD_IDC_EDIT_CHOICE_STAMP 1", 0,
     "cancel"},  // a new overlay stamp
    {"document", 1003, 2091, 1022, false, "set RPD_IDC_EDIT_CHOICE_STAMP 1", 0, "cancel"},
    {"document", 1003, 2092, 1023, false, "set RPD_IDC_EDIT_CHOICE_STAMP 1", 0, "cancel"},
    {"document", 1004, 2096, 1007, false, "", 0, "cancel"},
    {"document", 1004, 2097, 1032, false, "", 0, "cancel"},
    {"document", 1004, 2153, 0, false, "set 2158 1", 2158, ""},
    {"document", 1004, 2174, 4034, false, "set RPD_IDC_FINISH_CHOICE_FOLDING 1", 0, "cancel"},
    {"document", 1005, 2114, 4001, false, "", 0, "cancel"},
    {"document", 1005, 2115, 1032, false, "", 0, "cancel"},
    {"document", 1005, 2179, 0, false, "set 2180 1", 2180, ""},
    {"document", 1005, 2189, 4002, false, "", 0, "cancel"},
    {"document", 1006, 2136, 1038, false, "set RPD_IDC_PRINTQUALITY_CHOICE_USER 1", 0, "cancel"},
    {"document", 1006, 2211, 0, false, "set RPD_RADIOLIST_3 2126", 2122, ""},
    {"document", 1006, 2213, 4010, false, "set RPD_IDC_PRINTQUALITY_CHOICE_USER 1", 0, "cancel"},
    {"document", 1010, 2570, 1027, false, "", 0, "cancel"},
    {"document", 1010, 3301, 4022, false, "", 0, "cancel"},
    {"document", 1010, 2222, 1012, false, "", 0, "cancel"},
    {"document", 1010, 2223, 1040, false, "", 0, "cancel"},
    {"document", 1010, 3302, 1014, false, "", 0, "cancel"},
    {"document", 1010, 2226, 4013, false, "", 0, "cancel"},
    {"document", 1010, 2231, 1016, false, "", 0, "cancel"},
    {"document", 1010, 2232, 1017, false, "", 0, "cancel"},
    {"document", 1010, 2236, 1065, false, "", 0, "cancel"},
    {"document", 1010, 2237, 0, true, "", 0, ""},  // the device read fails: a box says so
    {"document", 1010, 2238, 4015, false, "", 0, "cancel"},
    {"document", 1010, 2239, 0, false, "set 2230 1", 2230, ""},
    {"document", 1010, 2251, 4027, false, "", 0, "ok"},
    {"device", 1011, 2278, 1065, false, "", 0, "cancel"},
    {"device", 1011, 2295, 0, false,
     "key RPD_IDC_OPTION_CHOICE_SOURCE VK_DOWN\nset RPD_IDC_OPTION_CHOICE_TRAYLOCK 1", 2297, ""},
    {"device", 1011, 2296, 4027, false, "", 0, "ok"},
    {"device", 1008, 2306, 1026, false, "", 0, "cancel"},
    {"device", 4019, 2873, 1009, false, "", 0, "cancel"},
};

const JsonValue* Control(const JsonValue& window, long long id) {
  for (const JsonValue& c : window["controls"].items)
    if (c["id"].number == id) return &c;
  return nullptr;
}

// What a person sees of a control's setting: a check, a list's item or an edit's text.
std::string Shown(const JsonValue* control) {
  if (!control) return "<missing>";
  if ((*control).Has("checked") && (*control)["checked"].type == JsonValue::kBool)
    return (*control)["checked"].boolean ? "checked" : "clear";
  const JsonValue& value = (*control)["value"];
  return value.type == JsonValue::kString ? value.text : std::to_string(value.number);
}

bool IsPushButton(const JsonValue& control) {
  std::string cls = control["class"].text;
  for (char& c : cls) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return cls == "button" && !(control.Has("checked") && control["checked"].type == JsonValue::kBool);
}

TEST_F(SheetButtons, EveryButtonAPersonCanPressOpensAWindowShowsABoxOrChangesASetting) {
  ListStandardPreset();
  for (const char* sheet : {"document", "device"}) {
    SCOPED_TRACE(sheet);
    // The device sheet's buttons act for a user who may change the printer; a standard user's
    // sheet shows what printer data keeps disabled.
    if (std::string(sheet) == "device") ASSERT_EQ(Run("machine set " + root + " user.admin=1").exit, 0);
    // The sheet's pages, and the buttons each shows visible and enabled.
    HostResult pages = StateOfEveryPage(sheet);
    ASSERT_EQ(pages.exit, 0) << pages.err;
    std::set<std::pair<long long, long long>> pressable;
    for (const JsonValue& step : pages.json["steps"].items) {
      if (!step.Has("window")) continue;
      const JsonValue& window = step["window"];
      for (const JsonValue& c : window["controls"].items)
        if (IsPushButton(c) && c["visible"].boolean && c["enabled"].boolean)
          pressable.insert({window["page"].number, c["id"].number});
    }
    std::set<std::pair<long long, long long>> listed;
    // A row whose step before switches its button on (and puts nothing back) is pressed after it.
    for (const Press& press : kPresses)
      if (std::string(press.sheet) == sheet && (!press.before[0] || press.restored))
        listed.insert({press.page, press.button});
    EXPECT_EQ(pressable, listed) << "every pressable button has a row, and every row's button can be pressed";

    for (const Press& press : kPresses) {
      if (std::string(press.sheet) != sheet) continue;
      SCOPED_TRACE("page " + std::to_string(press.page) + ", button " + std::to_string(press.button));
      std::string steps = std::string("open ") + sheet + "\npage " + std::to_string(press.page) + "\nstate\n";
      if (press.before[0]) steps += std::string(press.before) + "\nstate\n";
      steps += "click " + std::to_string(press.button) + "\nstate\n";
      if (press.close[0]) steps += std::string(press.close) + "\n";
      steps += "cancel\n";
      HostResult r = Ui(steps);
      ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 400);
      std::vector<const JsonValue*> states;
      for (const JsonValue& step : r.json["steps"].items)
        if (step.Has("window")) states.push_back(&step["window"]);
      ASSERT_EQ(states.size(), press.before[0] ? 3u : 2u);
      const JsonValue& after = *states.back();
      EXPECT_EQ(after["page"].number, press.opens ? press.opens : press.page);
      EXPECT_EQ(r.json["boxes"].items.size(), press.box ? 1u : 0u);
      if (press.restored) {
        std::string original = Shown(Control(*states[0], press.restored));
        EXPECT_NE(Shown(Control(*states[1], press.restored)), original) << "the step before changes it";
        EXPECT_EQ(Shown(Control(after, press.restored)), original);
      }
    }
  }
}

// A dialog shown as a page leaves closing to the sheet: its own OK, Cancel and Help are hidden
// there, and come back when the same dialog is opened over the sheet.
TEST_F(SheetButtons, ADialogShownAsAPageHidesItsOwnButtonsAndShowsThemAsADialog) {
  struct Case {
    const char* sheet;
    int page;
  };
  for (const Case& c : {Case{"document", 1010}, Case{"document", 4023}, Case{"device", 1011}}) {
    SCOPED_TRACE(c.page);
    HostResult r =
        Ui(std::string("open ") + c.sheet + "\npage " + std::to_string(c.page) + "\nstate\ncancel\n");
    ASSERT_EQ(r.exit, 0) << r.err;
    const JsonValue& window = r.json["steps"][2]["window"];
    for (int id : {1, 2, 9}) {
      const JsonValue* button = Control(window, id);
      ASSERT_NE(button, nullptr) << id;
      EXPECT_FALSE((*button)["visible"].boolean) << id;
    }
  }
  // Opened from the presets page after its tab was shown, the utility dialog has its buttons,
  // and its tab still answers afterwards.
  HostResult r =
      Ui("open document\npage 4023\npage 1001\nclick 3010\nstate\ncancel\npage 4023\nstate\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err;
  std::vector<const JsonValue*> states;
  for (const JsonValue& step : r.json["steps"].items)
    if (step.Has("window")) states.push_back(&step["window"]);
  ASSERT_EQ(states.size(), 2u);
  for (int id : {1, 2}) {
    const JsonValue* button = Control(*states[0], id);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE((*button)["visible"].boolean && (*button)["enabled"].boolean) << id;
  }
  EXPECT_EQ((*states[1])["page"].number, 4023);
  EXPECT_FALSE((*states[1])["controls"].items.empty());
}

// An about box closes with its one OK, as a box that only tells something does; a dialog that
// changes settings keeps OK, Cancel and Help.
TEST_F(SheetButtons, AnAboutBoxHasOneOkWhereASettingsDialogHasOkCancelAndHelp) {
  struct Case {
    const char* sheet;
    int page;
    int button;
    int opens;
    const char* close;
    std::vector<int> closers;  // the visible buttons of 1 OK, 2 Cancel and 9 Help
  };
  const Case cases[] = {
      {"document", 1002, 2070, 1025, "ok", {1}},
      {"document", 1010, 2251, 4027, "ok", {1}},
      {"device", 1011, 2296, 4027, "ok", {1}},
      {"document", 1010, 2232, 1017, "cancel", {1, 2, 9}},
      {"document", 1002, 2065, 1042, "cancel", {1, 2, 9}},
  };
  ASSERT_EQ(Run("machine set " + root + " user.admin=1").exit, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.page) + " " + std::to_string(c.button));
    HostResult r = Ui(std::string("open ") + c.sheet + "\npage " + std::to_string(c.page) + "\nclick " +
                      std::to_string(c.button) + "\nstate\n" + c.close + "\ncancel\n");
    ASSERT_EQ(r.exit, 0) << r.err;
    const JsonValue& window = r.json["steps"][3]["window"];
    EXPECT_EQ(window["page"].number, c.opens);
    std::vector<int> shown;
    for (int id : {1, 2, 9}) {
      const JsonValue* button = Control(window, id);
      if (button && (*button)["visible"].boolean) shown.push_back(id);
    }
    EXPECT_EQ(shown, c.closers);
  }
}

// The features the model does not offer have no button to press, nor a box to tick: the
// utility dialog's notifications, which no setting keeps, go with their heading.
TEST_F(SheetButtons, TheButtonsOfFeaturesTheModelLacksAreHidden) {
  struct Case {
    const char* sheet;
    int page;
    int button;
  };
  for (const Case& c :
       {Case{"document", 4023, 2897}, Case{"document", 4023, 2903}, Case{"document", 4023, 2896},
        Case{"document", 4023, 2898}, Case{"document", 4023, 2899}, Case{"device", 4019, 3317}}) {
    SCOPED_TRACE(c.button);
    HostResult r =
        Ui(std::string("open ") + c.sheet + "\npage " + std::to_string(c.page) + "\nstate\ncancel\n");
    ASSERT_EQ(r.exit, 0) << r.err;
    const JsonValue* button = Control(r.json["steps"][2]["window"], c.button);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE((*button)["visible"].boolean);
  }
}

}  // namespace
