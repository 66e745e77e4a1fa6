// A field that prints only under a switch (a check box, or a choice such as the fold) rests
// greyed while the switch is off, its mark saying what turns it on; turning the switch on
// brings it back with the value it had. Both sample models, one kolthost ui run each: every
// row turns its switch on, gives the field a value (where it holds one), looks, turns the
// switch off, looks, clicks the mark, turns the switch on, looks, and turns it off again.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "full_model_host.h"
#include "json_value.h"

namespace {

struct SwitchRow {
  const char* printer;  // Full: the fuller model; P: the smaller one
  const char* reach;    // the steps that show the window, from the open sheet
  const char* leave;    // the steps that close it again ("" for a page of the sheet)
  const char* on;
  const char* off;
  int control;
  const char* change;  // the step giving the field a value other than its first ("" for a button)
  const char* reason;
  // A button beside its field, resting for the same reason, shares the field's mark: the field
  // whose mark says why (0: the control has its own).
  int markedBy = 0;
};

const char kMargin[] = "Tick Margin to set the margins and the shift.";
const char kNup[] = "Tick N-up to choose how many pages go on a sheet and how they are laid out.";
const char kDuplex[] = "Tick Two-sided to choose the binding edge.";
const char kScale[] = "Tick the Scale to box to set how the page is scaled.";
const char kScaleElsewhere[] = "Tick Scale to on the Basic page to set the zoom and vertical scale here.";
const char kScaleOnElsewhere[] = "page 1002\nset RPD_IDC_BASIC_CHOICE_SCALE 1\npage 1001";
const char kScaleOffElsewhere[] = "page 1002\nset RPD_IDC_BASIC_CHOICE_SCALE 0\npage 1001";
// The vertical scale is its own only where width and height are scaled apart (30049); at a zoom
// it follows the zoom, on a fitted page (30047) it prints nothing.
const char kScaleApartOn[] = "set RPD_IDC_BASIC_CHOICE_SCALE 1\nset RPD_IDC_BASIC_CHOICE_SCALE_TYPE 30049";
const char kScaleApartOnElsewhere[] =
    "page 1002\nset RPD_IDC_BASIC_CHOICE_SCALE 1\nset RPD_IDC_BASIC_CHOICE_SCALE_TYPE 30049\npage 1001";
const char kApart[] =
    "Choose Width, height apart beside Scale to on the Basic page to set the vertical scale apart from "
    "the "
    "zoom.";
const char kGuardShade[] =
    "Tick Copy guard, Pattern or Text in the pattern to choose the colour and density.";
const char kGuardText[] = "Tick Text in the pattern to set the text and how it prints.";
const char kStamps[] = "Tick Stamp or overlay to make a stamp or an overlay and print it.";
const char kFold[] = "Tick Fold to choose how the sheets are folded.";
const char kStampList[] = "Tick Stamp or overlay to choose, change or delete a stamp and print it.";
const char kQualitySet[] = "Tick Use custom quality to choose and edit a quality set.";
const char kWholePage[] =
    "All objects are adjusted alike: choose By object to adjust text, lines or photos alone.";
// The Copy Guard dialog, reached with the Edit page's Copy guard ticked.
const char kCopyGuard[] =
    "page 1003\nset RPD_IDC_EDIT_CHOICE_ILLEGALCOPY_PROTECT 1\nclick RPD_IDC_EDIT_BUTTON_ILLEGALCOPY_PROTECT";
// A text stamp made on the Edit page, which then lists it.
const char kMadeStamp[] =
    "page 1003\nset RPD_IDC_EDIT_CHOICE_STAMP 1\nclick RPD_IDC_EDIT_BUTTON_CHARSTAMP\n"
    "set RPD_IDC_STAMP_CHAR_EDIT_NAME \"Mine\"\nset RPD_IDC_STAMP_CHAR_EDIT_CHAR \"DRAFT\"\nok";

const SwitchRow kRows[] = {
    {"Full", "page 1003", "", "set RPD_IDC_FINISH_CHOICE_MARGIN 1", "set RPD_IDC_FINISH_CHOICE_MARGIN 0",
     2119, "set RPD_IDC_EDIT_EDIT_MARGIN_FACE \"3\"", kMargin},
    {"Full", "page 1003", "", "set RPD_IDC_FINISH_CHOICE_MARGIN 1", "set RPD_IDC_FINISH_CHOICE_MARGIN 0",
     2470, "set RPD_IDC_EDIT_EDIT_MARGIN \"2\"", kMargin},
    {"Full", "page 1003", "", "set RPD_IDC_FINISH_CHOICE_MARGIN 1", "set RPD_IDC_FINISH_CHOICE_MARGIN 0",
     2121, "set RPD_IDC_EDIT_EDIT_MARGIN_BACK \"4\"", kMargin},
    {"Full", "page 1004", "", "set RPD_IDC_FINISH_CHOICE_SEPARATIONSHEET 1",
     "set RPD_IDC_FINISH_CHOICE_SEPARATIONSHEET 0", 2160,
     "set RPD_IDC_FINISH_EDIT_SEPARATIONSHEETCYCLE \"5\"",
     "Tick Separator sheets to set after how many pages one goes in."},
    {"Full", "page 1003", "", "set RPD_IDC_EDIT_CHOICE_NUP 1", "set RPD_IDC_EDIT_CHOICE_NUP 0", 2147,
     "set RPD_IDC_EDIT_CHOICE_NUP_KIND \"4 pages per sheet\"", kNup},
    {"Full", "page 1003", "", "set RPD_IDC_EDIT_CHOICE_NUP 1", "set RPD_IDC_EDIT_CHOICE_NUP 0", 2085, "",
     kNup},
    {"Full", "page 1003", "", "set RPD_IDC_EDIT_CHOICE_DUPLEX 1", "set RPD_IDC_EDIT_CHOICE_DUPLEX 0", 2087,
     "set RPD_IDC_EDIT_CHOICE_DUPLEX_TYPE 6192", kDuplex},
    {"Full", "page 1003", "", "set RPD_IDC_EDIT_CHOICE_ILLEGALCOPY_PROTECT 1",
     "set RPD_IDC_EDIT_CHOICE_ILLEGALCOPY_PROTECT 0", 2929, "", "Tick Copy guard to set the copy guard."},
    {"Full", "page 1002", "", "set RPD_IDC_BASIC_CHOICE_SCALE 1", "set RPD_IDC_BASIC_CHOICE_SCALE 0", 2061,
     "set RPD_IDC_BASIC_CHOICE_SCALE_TYPE 30048", kScale},
    {"Full", "page 1002", "", "set RPD_IDC_BASIC_CHOICE_SCALE 1", "set RPD_IDC_BASIC_CHOICE_SCALE 0", 2056,
     "set RPD_IDC_BASIC_EDIT_SCALE \"150\"", kScale},
    {"Full", "page 1002", "", kScaleApartOn, "set RPD_IDC_BASIC_CHOICE_SCALE 0", 2106,
     "set RPD_IDC_BASIC_EDIT_SCALE_V \"80\"", kScale},
    {"Full", "page 1002\nset RPD_IDC_BASIC_CHOICE_SCALE 1", "set RPD_IDC_BASIC_CHOICE_SCALE 0",
     "set RPD_IDC_BASIC_CHOICE_SCALE_TYPE 30049", "set RPD_IDC_BASIC_CHOICE_SCALE_TYPE 30047", 2106,
     "set RPD_IDC_BASIC_EDIT_SCALE_V \"70\"", kApart},
    // The Presets page's zoom and vertical scale rest under the Basic page's Scale to, as the
    // Basic page's own do.
    {"Full", "page 1001", "", kScaleOnElsewhere, kScaleOffElsewhere, 2015,
     "set RPD_IDC_PRESET_EDIT_SCALE \"150\"", kScaleElsewhere},
    {"Full", "page 1001", "", kScaleApartOnElsewhere, kScaleOffElsewhere, 2031,
     "set RPD_IDC_PRESET_EDIT_SCALE_V \"80\"", kScaleElsewhere},
    {"Full", "page 1002\nset RPD_IDC_BASIC_CHOICE_SCALE 1\npage 1001",
     "page 1002\nset RPD_IDC_BASIC_CHOICE_SCALE 0",
     "page 1002\nset RPD_IDC_BASIC_CHOICE_SCALE_TYPE 30049\npage 1001",
     "page 1002\nset RPD_IDC_BASIC_CHOICE_SCALE_TYPE 30047\npage 1001", 2031,
     "set RPD_IDC_PRESET_EDIT_SCALE_V \"70\"", kApart},
    // Slip sheet paper... opens the slip sheets' tray, paper and printing: of use only with them on.
    {"Full", "page 1002", "", "set RPD_IDC_BASIC_CHOICE_MARKPAPER 1", "set RPD_IDC_BASIC_CHOICE_MARKPAPER 0",
     2069, "", "Tick Slip sheets to choose the slip sheets' tray, paper type and printing."},
    {"Full", "page 1004", "", "set RPD_IDC_FINISH_CHOICE_STAPLE 1", "set RPD_IDC_FINISH_CHOICE_STAPLE 0",
     2100, "set RPD_IDC_FINISH_CHOICE_STAPLE_TYPE 30602",
     "Tick Staple pages to choose where the staples go."},
    {"Full", "page 1004", "", "set RPD_IDC_FINISH_CHOICE_PUNCH 1", "set RPD_IDC_FINISH_CHOICE_PUNCH 0", 2102,
     "set RPD_IDC_FINISH_CHOICE_PUNCH_TYPE 30623", "Tick Punch holes to choose the holes."},
    {"Full", "page 1003\nclick RPD_IDC_FINISH_BUTTON_MARGIN", "cancel", "set RPD_IDC_HF_CHOICE_DATE 1",
     "set RPD_IDC_HF_CHOICE_DATE 0", 2548, "set RPD_IDC_HF_CHOICE_DATE_POS \"Top left\"",
     "Tick Print the date to choose where and how the date prints."},
    {"Full", "page 1003\nclick RPD_IDC_FINISH_BUTTON_MARGIN", "cancel", "set RPD_IDC_HF_CHOICE_STR 1",
     "set RPD_IDC_HF_CHOICE_STR 0", 2560, "set RPD_IDC_HF_CHOICE_STR_FORM \"User name\"",
     "Tick Print a text to choose where and how the text prints."},
    {"Full", "page 1004\nset RPD_IDC_FINISH_CHOICE_FOLDING 1\nclick RPD_IDC_FINISH_BUTTON_FOLDING", "cancel",
     "set RPD_RADIOLIST_34 3660", "set RPD_RADIOLIST_34 3655", 3021,
     "set RPD_IDC_FOLDING_COMMBO_LONGFAN \"170 mm\"",
     "This length is for the long fan fold: choose Long fan to set it."},
    {"Full", "page 1002\nclick RPD_IDC_BASIC_BUTTON_COVER\nclick RPD_IDC_CVRMARK_BUTTON_REVERSECOVER",
     "cancel\ncancel", "set RPD_RADIOLIST_24 3644", "set RPD_RADIOLIST_24 3643", 2784,
     "set RPD_IDC_REVERSECOVER_CHOICE_OUTSIDE 1",
     "The inside cover is left blank: choose Print to print on its outside."},
    {"Full", kCopyGuard, "cancel", "set RPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_COPY_GUARD 1",
     "set RPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_COPY_GUARD 0", 2937,
     "set RPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_COLOR 13138", kGuardShade},
    {"Full", kCopyGuard, "cancel", "set RPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_PATTERN 1",
     "set RPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_PATTERN 0", 2829,
     "set RPD_IDC_ILLEGALCOPY_PROTECT_EDIT_DENSITY \"64\"", kGuardShade},
    {"Full", kCopyGuard, "cancel", "set RPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_PATTERN 1",
     "set RPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_PATTERN 0", 2941,
     "set RPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_PATTERN_TYPE 6314", "Tick Pattern to choose the pattern."},
    {"Full", kCopyGuard, "cancel", "set RPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_SWITCH 1",
     "set RPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_SWITCH 0", 2836,
     "set RPD_IDC_ILLEGALCOPY_PROTECT_EDIT_CHAR \"COPY\"", kGuardText},
    {"Full", kCopyGuard, "cancel", "set RPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_SWITCH 1",
     "set RPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_SWITCH 0", 2843,
     "set RPD_IDC_ILLEGALCOPY_PROTECT_EDIT_SIZE \"120\"", kGuardText},
    {"Full",
     "page 1006\nset RPD_IDC_PRINTQUALITY_CHOICE_USER 1\nclick RPD_IDC_PRINTQUALITY_BUTTON_USER\npage 1021",
     "cancel", "set RPD_RADIOLIST_13 2634", "set RPD_RADIOLIST_13 2633", 2635, "set RPD_RADIOLIST_14 2637",
     kWholePage},
    {"Full",
     "page 1006\nset RPD_IDC_PRINTQUALITY_CHOICE_USER 1\nclick RPD_IDC_PRINTQUALITY_BUTTON_USER\npage 1038",
     "cancel", "set RPD_RADIOLIST_15 2634", "set RPD_RADIOLIST_15 2633", 2635, "set RPD_RADIOLIST_16 2636",
     kWholePage},
    {"Full", "page 1003", "", "set RPD_IDC_EDIT_CHOICE_STAMP 1", "set RPD_IDC_EDIT_CHOICE_STAMP 0", 2407, "",
     kStamps},
    {"Full", "page 1003", "", "set RPD_IDC_EDIT_CHOICE_STAMP 1", "set RPD_IDC_EDIT_CHOICE_STAMP 0", 2091, "",
     kStamps},
    {"Full", "page 1003", "", "set RPD_IDC_EDIT_CHOICE_STAMP 1", "set RPD_IDC_EDIT_CHOICE_STAMP 0", 2092, "",
     kStamps},
    {"Full", "page 1004", "", "set RPD_IDC_FINISH_CHOICE_FOLDING 1", "set RPD_IDC_FINISH_CHOICE_FOLDING 0",
     2174, "", kFold},
    {"Full", "page 1004", "", "set RPD_IDC_FINISH_CHOICE_FOLDING 1", "set RPD_IDC_FINISH_CHOICE_FOLDING 0",
     2166, "set RPD_IDC_FINISH_CHOICE_Z_FOLD 1", kFold},
    {"Full", "page 1006", "", "set RPD_IDC_PRINTQUALITY_CHOICE_TONERSAVE_MODE 1",
     "set RPD_IDC_PRINTQUALITY_CHOICE_TONERSAVE_MODE 0", 2214, "set RPD_IDC_PRINTQUALITY_CHOICE_TONERSAVE 1",
     "Tick Save toner in any print mode to choose its level."},
    // The stamp list shows once a stamp is made; the first row makes one, and the list keeps it
    // chosen for the Stamp and Delete stamp buttons of the next two.
    {"Full", kMadeStamp, "", "set RPD_IDC_EDIT_CHOICE_STAMP 1", "set RPD_IDC_EDIT_CHOICE_STAMP 0", 2089,
     "set RPD_IDC_EDIT_CHOICE_STAMP_TYPE 0", kStampList},
    {"Full", "page 1003", "", "set RPD_IDC_EDIT_CHOICE_STAMP 1", "set RPD_IDC_EDIT_CHOICE_STAMP 0", 2090, "",
     kStampList, 2089},
    {"Full", "page 1003", "", "set RPD_IDC_EDIT_CHOICE_STAMP 1", "set RPD_IDC_EDIT_CHOICE_STAMP 0", 2406, "",
     kStampList},
    // The quality set list and User settings... (sharing the list's mark), and Profiles..., whose
    // colour profiles print only with a custom quality.
    {"Full", "page 1006", "", "set RPD_IDC_PRINTQUALITY_CHOICE_USER 1",
     "set RPD_IDC_PRINTQUALITY_CHOICE_USER 0", 2134, "set RPD_IDC_PRINTQUALITY_CHOICE_USER_TYPE 30121",
     kQualitySet},
    {"Full", "page 1006", "", "set RPD_IDC_PRINTQUALITY_CHOICE_USER 1",
     "set RPD_IDC_PRINTQUALITY_CHOICE_USER 0", 2136, "", kQualitySet, 2134},
    {"Full", "page 1006", "", "set RPD_IDC_PRINTQUALITY_CHOICE_USER 1",
     "set RPD_IDC_PRINTQUALITY_CHOICE_USER 0", 2213, "",
     "Tick Use custom quality to choose the colour profiles it prints with."},
    {"P", "page 1003", "", "set RPD_IDC_EDIT_CHOICE_DUPLEX 1", "set RPD_IDC_EDIT_CHOICE_DUPLEX 0", 2087,
     "set RPD_IDC_EDIT_CHOICE_DUPLEX_TYPE 6192", kDuplex},
};

// A button that rests under a switch on the fuller model rests on the smaller one too, which has
// no such switch: there its mark says the description offers nothing for it. (The finishing
// buttons go with their switches instead: see the test after this one.)
struct NoSwitchRow {
  const char* printer;
  const char* reach;
  int control;
  const char* reason;
};
const NoSwitchRow kNoSwitchRows[] = {
    // The smaller model has no custom quality: Profiles... rests as its description offers none.
    {"P", "page 1006", 2213, "This printer's description offers no setting for this."},
};

class SwitchGreying : public FullModelHost {
 protected:
  SwitchGreying() : FullModelHost("switch-greying") {}
  // The smaller model on a machine of its own: the two models share their driver's name, so
  // one machine holds only one of them.
  void Install() override {
    FullModelHost::Install();
    HostResult r = Run("machine init " + SmallerRoot());
    ASSERT_EQ(r.exit, 0) << r.err;
    r = Run("install --root " + SmallerRoot() + " --printer P --model " + SourcePath("samples/KOLTFEND.RPD"));
    ASSERT_EQ(r.exit, 0) << r.err;
  }
  std::string SmallerRoot() const { return dir + "/smaller"; }
};

const JsonValue* ControlOf(const JsonValue& step, int id) {
  for (const JsonValue& c : step["window"]["controls"].items)
    if (c["id"].number == id) return &c;
  return nullptr;
}

// What the field holds: a list's or edit's value, a check box's or radio button's tick.
std::string Held(const JsonValue& control) {
  if (control["checked"].type == JsonValue::kBool) return control["checked"].boolean ? "ticked" : "clear";
  if (control["value"].type == JsonValue::kString) return control["value"].text;
  return std::to_string(control["value"].number);
}

TEST_F(SwitchGreying, AFieldRestsWithItsReasonWhileItsSwitchIsOffAndKeepsItsValue) {
  for (const char* printer : {"Full", "P"}) {
    SCOPED_TRACE(printer);
    std::string script = "open document\n";
    std::vector<const SwitchRow*> rows;
    for (const SwitchRow& row : kRows) {
      if (std::string(row.printer) != printer) continue;
      rows.push_back(&row);
      std::string id = std::to_string(row.markedBy ? row.markedBy : row.control);
      script += std::string(row.reach) + "\n" + row.on + "\n" +
                (*row.change ? std::string(row.change) + "\n" : "") + "state\n" + row.off + "\nstate\nmark " +
                id + "\n" + row.on + "\nstate\n" + row.off + "\n" +
                (*row.leave ? std::string(row.leave) + "\n" : "");
    }
    std::vector<const NoSwitchRow*> noSwitch;
    for (const NoSwitchRow& row : kNoSwitchRows) {
      if (std::string(row.printer) != printer) continue;
      noSwitch.push_back(&row);
      script += std::string(row.reach) + "\nmark " + std::to_string(row.control) + "\n";
    }
    script += "cancel\n";
    std::string path = dir + "/script.txt";
    std::string machine = std::string(printer) == "P" ? SmallerRoot() : root;
    HostResult r = Run("ui --root " + machine + " --printer " + printer + " --script " + path + " --json",
                       script, [&] { std::ofstream(path) << script; });
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 400);
    std::vector<const JsonValue*> states;
    for (const JsonValue& step : r.json["steps"].items)
      if (step["step"].text == "state") states.push_back(&step);
    ASSERT_EQ(states.size(), 3 * rows.size());
    std::vector<std::string> boxes;
    for (const JsonValue& box : r.json["boxes"].items) boxes.push_back(box["text"].text);
    for (size_t i = 0; i < rows.size(); ++i) {
      const SwitchRow& row = *rows[i];
      SCOPED_TRACE(row.control);
      const JsonValue* on = ControlOf(*states[3 * i], row.control);
      const JsonValue* off = ControlOf(*states[3 * i + 1], row.control);
      const JsonValue* again = ControlOf(*states[3 * i + 2], row.control);
      ASSERT_TRUE(on && off && again);
      EXPECT_TRUE((*on)["enabled"].boolean);
      EXPECT_TRUE((*off)["visible"].boolean);
      EXPECT_FALSE((*off)["enabled"].boolean);
      const JsonValue* marked = row.markedBy ? ControlOf(*states[3 * i + 1], row.markedBy) : off;
      ASSERT_TRUE(marked);
      if (row.markedBy) EXPECT_TRUE((*off)["marks"].items.empty());
      ASSERT_EQ((*marked)["marks"].items.size(), 1u);
      EXPECT_EQ((*marked)["marks"][0].text, "info");
      EXPECT_TRUE((*again)["enabled"].boolean);
      EXPECT_TRUE((*again)["marks"].items.empty());
      EXPECT_EQ(Held(*off), Held(*on));
      EXPECT_EQ(Held(*again), Held(*on));
      EXPECT_NE(std::find(boxes.begin(), boxes.end(), row.reason), boxes.end()) << row.reason;
    }
    for (const NoSwitchRow* row : noSwitch)
      EXPECT_NE(std::find(boxes.begin(), boxes.end(), row->reason), boxes.end()) << row->control;
  }
}

// The Finishing page's Folding... and Perfect binding... open the details of a finisher: on the
// fuller model they stand beside their switches; the smaller model has no folding unit and no
// perfect binder, so neither switch nor button is on its page.
TEST_F(SwitchGreying, FinisherButtonsGoWithTheirSwitches) {
  struct Pair {
    int box;
    int button;
  };
  const Pair pairs[] = {{2172, 2174}, {2176, 2177}};
  for (const char* printer : {"Full", "P"}) {
    SCOPED_TRACE(printer);
    const bool offered = std::string(printer) == "Full";
    std::string script = "open document\npage 1004\nstate\ncancel\n";
    std::string path = dir + "/finisher.txt";
    std::string machine = offered ? root : SmallerRoot();
    HostResult r = Run("ui --root " + machine + " --printer " + printer + " --script " + path + " --json",
                       script, [&] { std::ofstream(path) << script; });
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 400);
    const JsonValue* state = nullptr;
    for (const JsonValue& step : r.json["steps"].items)
      if (step["step"].text == "state") state = &step;
    ASSERT_NE(state, nullptr);
    for (const Pair& pair : pairs) {
      SCOPED_TRACE(pair.button);
      const JsonValue* box = ControlOf(*state, pair.box);
      const JsonValue* button = ControlOf(*state, pair.button);
      EXPECT_EQ(box && (*box)["visible"].boolean, offered);
      EXPECT_EQ(button && (*button)["visible"].boolean, offered);
    }
  }
}

// The zoom and vertical scale are one setting each on the Presets and Basic pages: both pages show
// them alike, greyed with a mark while Scale to is off and open once it is on (scaling width and
// height apart, where the vertical scale is its own), and neither page gives the zoom spin arrows
// that the vertical scale lacks.
TEST_F(SwitchGreying, ThePresetsAndBasicPagesShowTheScaleFieldsAlike) {
  const std::string script =
      "open document\npage 1001\nstate\npage 1002\nstate\nset RPD_IDC_BASIC_CHOICE_SCALE 1\n"
      "set RPD_IDC_BASIC_CHOICE_SCALE_TYPE 30049\nstate\npage 1001\nstate\ncancel\n";
  std::string path = dir + "/alike.txt";
  HostResult r = Run("ui --root " + root + " --printer Full --script " + path + " --json", script,
                     [&] { std::ofstream(path) << script; });
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 400);
  std::vector<const JsonValue*> states;
  for (const JsonValue& step : r.json["steps"].items)
    if (step["step"].text == "state") states.push_back(&step);
  ASSERT_EQ(states.size(), 4u);
  struct Pair {
    int presets;
    int basic;
  } const pairs[] = {{2015, 2056}, {2031, 2106}};
  // Scale to off (states 0 and 1), then on (states 3 and 2).
  for (auto [presets, basic, on] : {std::tuple{0, 1, false}, std::tuple{3, 2, true}}) {
    for (const Pair& pair : pairs) {
      SCOPED_TRACE(std::to_string(pair.presets) + (on ? " on" : " off"));
      const JsonValue* p = ControlOf(*states[presets], pair.presets);
      const JsonValue* b = ControlOf(*states[basic], pair.basic);
      ASSERT_TRUE(p && b);
      EXPECT_TRUE((*p)["visible"].boolean);
      EXPECT_TRUE((*b)["visible"].boolean);
      EXPECT_EQ((*p)["enabled"].boolean, on);
      EXPECT_EQ((*b)["enabled"].boolean, on);
      EXPECT_EQ((*p)["marks"].items.size(), on ? 0u : 1u);
      EXPECT_EQ((*b)["marks"].items.size(), on ? 0u : 1u);
    }
    const JsonValue* spin = ControlOf(*states[basic], 2057);  // RPD_IDC_BASIC_SPIN_SCALE
    EXPECT_TRUE(!spin || !(*spin)["visible"].boolean);
  }
}

}  // namespace
