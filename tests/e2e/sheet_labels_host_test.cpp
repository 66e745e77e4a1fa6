// A label stands on a page exactly when the field it names does, and a numeric edit whose value
// the model does not describe is not on the page: seen through kolthost ui on both samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "full_model_host.h"
#include "json_value.h"
#include "sample_printer_host.h"

namespace sheet_labels_host_test {
namespace {

struct Shown {
  bool visible = false;
  size_t items = 0;
  std::string text;
};

// Each control of the page as the sheet shows it, by control name.
std::map<std::string, Shown> ControlsOf(const HostResult& r) {
  std::map<std::string, Shown> controls;
  for (const JsonValue& step : r.json["steps"].items) {
    if (step["step"].text != "state") continue;
    for (const JsonValue& c : step["window"]["controls"].items)
      controls[c["name"].text] = {c["visible"].boolean, c["items"].items.size(), c["text"].text};
  }
  return controls;
}

// A label (or a group's title) and the field it names (its radio buttons), both shown or both
// hidden; a label that names nothing on the page has no field.
struct LabelRow {
  const char* label;
  const char* field;
  bool shown;
};

// The demo's first printer: the basic page offers the paper, its type, its tray and the
// output tray, each under its label; the model describes no scale and no print type, so the
// zoom edits and the print-type list stand there with no label either, and no Settings
// button for a print type.
const LabelRow kSmallerBasicPage[] = {
    {"RPD_IDC_BASIC_STATIC_PAPERSIZE", "RPD_IDC_PRESET_CHOICE_PAPERSIZE2", true},
    {"RPD_IDC_BASIC_STATIC_PRINTSIZE", "RPD_IDC_BASIC_CHOICE_PRINTSIZE", true},
    {"RPD_IDC_BASIC_STATIC_MEDIATYPE", "RPD_IDC_BASIC_CHOICE_MEDIATYPE", true},
    {"RPD_IDC_BASIC_STATIC_SOURCETRAY", "RPD_IDC_PRESET_CHOICE_SOURCETRAY2", true},
    {"RPD_IDC_BASIC_STATIC_OUTPUT", "RPD_IDC_BASIC_CHOICE_OUTPUT", true},
    {"RPD_IDC_BASIC_STATIC_COPIES", "RPD_IDC_BASIC_EDIT_COPIES", true},
    {"RPD_IDC_BASIC_STATIC_PRINT_TYPE", "RPD_IDC_BASIC_CHOICE_PRINT_TYPE", false},
    {"RPD_IDC_BASIC_BUTTON_PRINT_TYPE", nullptr, false},
    {"RPD_IDC_BASIC_STATIC_SCALE", "RPD_IDC_BASIC_EDIT_SCALE", false},
    {"RPD_IDC_BASIC_STATIC_SCALE_V", "RPD_IDC_BASIC_EDIT_SCALE_V", false},
    {"RPD_IDC_BASIC_STATIC_SCALE_H", "RPD_IDC_BASIC_EDIT_SCALE_H", false},
};

void ExpectLabelsFollowFields(const HostResult& r, const LabelRow* rows, size_t count) {
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  std::map<std::string, Shown> controls = ControlsOf(r);
  for (size_t i = 0; i < count; ++i) {
    SCOPED_TRACE(rows[i].label);
    ASSERT_TRUE(controls.count(rows[i].label));
    EXPECT_EQ(controls[rows[i].label].visible, rows[i].shown);
    if (!rows[i].field) continue;
    ASSERT_TRUE(controls.count(rows[i].field));
    EXPECT_EQ(controls[rows[i].field].visible, rows[i].shown);
    // A list shown offers something to choose.
    if (rows[i].shown && std::string(rows[i].field).find("_CHOICE_") != std::string::npos)
      EXPECT_GT(controls[rows[i].field].items, 0u);
  }
}

class SmallerSampleLabels : public SamplePrinterHost {
 protected:
  SmallerSampleLabels() : SamplePrinterHost("sheet-labels-small") {}
  HostResult Ui(const std::string& script) {
    std::string path = dir + "/script.txt";
    return Run("ui --root " + root + " --printer P --script " + path + " --json", script,
               [&] { std::ofstream(path) << script; });
  }
};

TEST_F(SmallerSampleLabels, TheBasicPageOffersThePaperAndNoLabelStandsAlone) {
  HostResult r = Ui("open document\npage RPD_IDD_BASIC\nstate\ncancel\n");
  ExpectLabelsFollowFields(r, kSmallerBasicPage, std::size(kSmallerBasicPage));
}

// The presets page of the same printer: no print-type list, so neither its label nor its
// Settings button.
TEST_F(SmallerSampleLabels, ThePresetsPageShowsNoPrintTypeSettingsWithoutItsList) {
  const LabelRow presets[] = {
      {"RPD_IDC_PRESET_STATIC_PRINTTYPE", "RPD_IDC_PRESET_CHOICE_PRINTTYPE", false},
      {"RPD_IDC_PRESET_BUTTON_PRINTTYPE", nullptr, false},
  };
  HostResult r = Ui("open document\npage RPD_IDD_PRESET\nstate\ncancel\n");
  ExpectLabelsFollowFields(r, presets, std::size(presets));
}

class FullerModelLabels : public FullModelHost {
 protected:
  FullerModelLabels() : FullModelHost("sheet-labels-full") {}
};

// The fuller model describes the zoom and the vertical scale but no horizontal one; it has no
// density list and no quality balance on the quality page, and no paper size per tray, no
// option memory and no feed orientation on the options page.
TEST_F(FullerModelLabels, ALabelShowsExactlyWhenItsFieldDoes) {
  const LabelRow basic[] = {
      {"RPD_IDC_BASIC_STATIC_SCALE", "RPD_IDC_BASIC_EDIT_SCALE", true},
      {"RPD_IDC_BASIC_STATIC_SCALE_V", "RPD_IDC_BASIC_EDIT_SCALE_V", true},
      {"RPD_IDC_BASIC_STATIC_SCALE_H", "RPD_IDC_BASIC_EDIT_SCALE_H", false},
      {"RPD_IDC_BASIC_STATIC_PRINT_TYPE", "RPD_IDC_BASIC_CHOICE_PRINT_TYPE", true},
  };
  ExpectLabelsFollowFields(Ui("open document\npage RPD_IDD_BASIC\nstate\ncancel\n"), basic, std::size(basic));
  // A label over a column's list names the list.
  const LabelRow finishing[] = {
      {"RPD_IDC_FINISH_STATIC_STAPLE", "RPD_IDC_FINISH_CHOICE_STAPLE_TYPE", true},
  };
  ExpectLabelsFollowFields(Ui("open document\npage RPD_IDD_FINISH\nstate\ncancel\n"), finishing,
                           std::size(finishing));
  const LabelRow quality[] = {
      {"RPD_IDC_PRINTQUALITY_STATIC_DENSITY", "RPD_IDC_PRINTQUALITY_CHOICE_DENSITY", false},
      {"RPD_IDC_PRINTQUALITY_GROUP_PRINTMODE", "RPD_RADIOLIST_3", true},
      {"RPD_IDC_PRINTQUALITY_GROUP_PRINT_BALANCE", "RPD_RADIOLIST_30", false},
      {"RPD_IDC_PRINTQUALITY_GROUP_BALANCE", "RPD_RADIOLIST_4", false},
  };
  ExpectLabelsFollowFields(Ui("open document\npage RPD_IDD_PRINTQUALITY\nstate\ncancel\n"), quality,
                           std::size(quality));
  const LabelRow options[] = {
      {"RPD_IDC_OPTION_STATIC_PAPERSIZE", "RPD_IDC_OPTION_CHOICE_PAPERSIZE", false},
      {"RPD_IDC_OPTION_STATIC_PAPERMEDIA", "RPD_IDC_OPTION_CHOICE_PAPERMEDIA", true},
      {"RPD_IDC_OPTION_STATIC_OPTIONRAM", nullptr, false},
      {"RPD_IDC_OPTION_GROUP_ORIENTATION", "RPD_RADIOLIST_5", false},
  };
  // Tray 1 chosen: the automatic tray keeps no paper type of its own (option_page_host_test).
  ExpectLabelsFollowFields(Ui("open device\npage RPD_IDD_DIALOG_OPTION\nkey RPD_IDC_OPTION_CHOICE_SOURCE "
                              "VK_DOWN\nstate\ncancel\n"),
                           options, std::size(options));
  // The options group's tray lines: InitialSettingsListsTheDeclaredTrays.
  // The model gives the rotation's pictures no values: their captions would name empty boxes.
  const LabelRow rotation[] = {
      {"RPD_IDC_ROTATION_STATIC_PORTRAIT", nullptr, false},
      {"RPD_IDC_ROTATION_STATIC_LANDSCAPE", nullptr, false},
      {"RPD_IDC_ROTATION_CHOICE_DIRECTION", nullptr, true},
  };
  ExpectLabelsFollowFields(Ui("open document\npage RPD_IDD_DIALOG_INIT\nclick RPD_IDC_INIT_BUTTON_ROTATION\n"
                              "state\ncancel\ncancel\n"),
                           rotation, std::size(rotation));
  // No two-sided margin is described: its title and the Unit button among its edits go with them.
  const LabelRow margin[] = {
      {"RPD_IDC_MARGIN_GROUP_SIMPLEX_MARGIN", "RPD_IDC_MARGIN_CHOICE_POSITION", true},
      {"RPD_IDC_MARGIN_GROUP_DUPLEX_MARGIN", "RPD_IDC_MARGIN_EDIT_FACE_MM", false},
      {"RPD_IDC_MARGIN_BUTTON_UNIT", "RPD_IDC_MARGIN_EDIT_BACK_MM", false},
      {"RPD_IDC_MARGIN_STATIC_FACE", nullptr, false},
  };
  // The heads over the chapter list's columns show with the list, whatever column they head.
  const LabelRow chapter[] = {
      {"RPD_IDC_CHAPTER_STATIC_NUMBER", "RPD_IDC_CHAPTER_CHOICE_CHAPTER", true},
      {"RPD_IDC_CHAPTER_STATIC_TRAY", "RPD_IDC_CHAPTER_CHOICE_CHAPTER", true},
  };
  ExpectLabelsFollowFields(Ui("open document\npage RPD_IDD_BASIC\nclick RPD_IDC_BASIC_BUTTON_COVER\n"
                              "click RPD_IDC_CVRMARK_BUTTON_CHAPTER\nstate\ncancel\ncancel\ncancel\n"),
                           chapter, std::size(chapter));
  ExpectLabelsFollowFields(Ui("open document\npage RPD_IDD_EDIT\nclick RPD_IDC_FINISH_BUTTON_MARGIN\nstate\n"
                              "cancel\ncancel\n"),
                           margin, std::size(margin));
}

// The Initial Settings page lists exactly the trays the model declares, as the Options page's
// tray list names them (the automatic tray, which holds no paper of its own, is no tray line):
// each tray static shown stands for a declared tray, and each declared tray has its static shown.
struct TrayLines {
  const char* model;
  // The statics of the trays the Options page lists, in its order, and the name each line shows:
  // the Options page's, so one tray has one name on both pages.
  std::vector<std::pair<std::string, std::string>> declared;
};
const char* const kTrayStatics[] = {
    "RPD_IDC_INIT_STATIC_TRAY1",  "RPD_IDC_INIT_STATIC_MULTITRAY", "RPD_IDC_INIT_STATIC_TRAY2",
    "RPD_IDC_INIT_STATIC_TRAY3",  "RPD_IDC_INIT_STATIC_TRAY4",     "RPD_IDC_INIT_STATIC_TRAY5",
    "RPD_IDC_INIT_STATIC_NTRAY5", "RPD_IDC_INIT_STATIC_LCTTRAY",   "RPD_IDC_INIT_STATIC_MANUALTRAY",
};
// Both samples list Tray 1, Tray 2, Tray 3 and Manual on the Options page; the page once showed
// Tray 1, Tray 4, Bypass, Large-capacity and Manual instead, and called Manual "Manual feed tray".
const std::vector<std::pair<std::string, std::string>> kSampleTrays = {
    {"RPD_IDC_INIT_STATIC_TRAY1", "Tray 1"},
    {"RPD_IDC_INIT_STATIC_TRAY2", "Tray 2"},
    {"RPD_IDC_INIT_STATIC_TRAY3", "Tray 3"},
    {"RPD_IDC_INIT_STATIC_MANUALTRAY", "Manual"},
};
const TrayLines kTrayLines[] = {{"KOLTFEND", kSampleTrays}, {"KOLTFULL", kSampleTrays}};

void ExpectDeclaredTraysListed(const HostResult& r, const TrayLines& lines) {
  SCOPED_TRACE(lines.model);
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  std::map<std::string, Shown> controls = ControlsOf(r);
  for (const char* name : kTrayStatics) {
    SCOPED_TRACE(name);
    auto line = std::find_if(lines.declared.begin(), lines.declared.end(),
                             [&](const auto& declared) { return declared.first == name; });
    ASSERT_TRUE(controls.count(name));
    EXPECT_EQ(controls[name].visible, line != lines.declared.end());
    if (line != lines.declared.end()) EXPECT_EQ(controls[name].text, line->second);
  }
}

const char kInitState[] = "open document\npage RPD_IDD_DIALOG_INIT\nstate\ncancel\n";

TEST_F(SmallerSampleLabels, InitialSettingsListsTheDeclaredTrays) {
  ExpectDeclaredTraysListed(Ui(kInitState), kTrayLines[0]);
}

TEST_F(FullerModelLabels, InitialSettingsListsTheDeclaredTrays) {
  ExpectDeclaredTraysListed(Ui(kInitState), kTrayLines[1]);
}

// Each control of the last window the script looked at, by control id: shown, enabled, checked.
struct Seen {
  bool visible = false;
  bool enabled = false;
  bool checked = false;
  std::string value;
};
std::map<int, Seen> WindowControls(const HostResult& r) {
  std::map<int, Seen> controls;
  for (const JsonValue& step : r.json["steps"].items) {
    if (step["step"].text != "state") continue;
    controls.clear();
    for (const JsonValue& c : step["window"]["controls"].items)
      controls[static_cast<int>(c["id"].number)] = {c["visible"].boolean, c["enabled"].boolean,
                                                    c["checked"].boolean, c["value"].text};
  }
  return controls;
}

struct ShownRow {
  int id;
  bool shown;
};

void ExpectShown(const HostResult& r, const ShownRow* rows, size_t count) {
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  std::map<int, Seen> controls = WindowControls(r);
  for (size_t i = 0; i < count; ++i) {
    SCOPED_TRACE(rows[i].id);
    ASSERT_TRUE(controls.count(rows[i].id));
    EXPECT_EQ(controls[rows[i].id].visible, rows[i].shown);
  }
}

// The custom-size dialogs hold three copies of each size edit (one per unit, all showing the
// unit chosen): one labelled pair of edits shows, filled, beside an orientation chosen; the roll
// orientations show only on a printer with a roll holder, which this one lacks.
// A button that opens a window says which: its caption is the opened window's title and "...".
// The basic page's slip-sheet button once read "Marks...", which named nothing a person chooses,
// and its cover button "Cover...", which opens the window of covers and slip sheets together; the
// preset save read "Save..." beside "Save and restore...", which saves a settings file. Two
// buttons of one page are told apart: "Slip sheets..." read as a part of "Covers and slip
// sheets...", so a person could not tell which window held what; and with "Slip sheet paper..."
// beside it the basic page named slip sheets three times, so the window is named for the covers
// and chapters it adds.
TEST_F(FullerModelLabels, AWindowButtonIsNamedForTheWindowItOpens) {
  struct Row {
    const char* page;
    const char* button;
    const char* through = nullptr;  // the button of the page that opens the button's window
    const char* ready = nullptr;    // the step that lets the button act (its switch ticked)
  } const rows[] = {
      {"RPD_IDD_BASIC", "RPD_IDC_BASIC_BUTTON_MARKPAPER", nullptr, "set RPD_IDC_BASIC_CHOICE_MARKPAPER 1"},
      {"RPD_IDD_BASIC", "RPD_IDC_CVRMARK_BUTTON_MARKPAPER", "RPD_IDC_BASIC_BUTTON_COVER"},
      {"RPD_IDD_BASIC", "RPD_IDC_BASIC_BUTTON_COVER"},
      {"RPD_IDD_BASIC", "RPD_IDC_BASIC_BUTTON_PRESETSAVE"},
      {"RPD_IDD_OTHERS", "RPD_IDC_OTHERS_BUTTON_SAVE_RESTORE"},
      {"RPD_IDD_FINISH", "RPD_IDC_FINISH_BUTTON_FOLDING", nullptr, "set RPD_IDC_FINISH_CHOICE_FOLDING 1"},
      {"RPD_IDD_DIALOG_INIT", "RPD_IDC_INIT_BUTTON_ACTION"},
      {"RPD_IDD_DIALOG_INIT", "RPD_IDC_INIT_BUTTON_COMMAND"},
  };
  auto lower = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  std::vector<std::pair<std::string, std::string>> captions;  // page, name without its dots
  for (const Row& row : rows) {
    SCOPED_TRACE(row.button);
    std::string first = row.through ? std::string("click ") + row.through + "\n" : "";
    if (row.ready) first += std::string(row.ready) + "\n";
    HostResult r = Ui(std::string("open document\npage ") + row.page + "\n" + first + "state\nclick " +
                      row.button + "\nstate\ncancel\ncancel\n" + (row.through ? "cancel\n" : ""));
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
    std::vector<const JsonValue*> states;
    for (const JsonValue& step : r.json["steps"].items)
      if (step["step"].text == "state") states.push_back(&step["window"]);
    ASSERT_EQ(states.size(), 2u);
    std::string caption;
    for (const JsonValue& c : (*states[0])["controls"].items)
      if (c["name"].text == row.button) caption = c["text"].text;
    EXPECT_EQ(lower(caption), lower((*states[1])["title"].text + "..."));
    captions.emplace_back(row.through ? row.through : row.page,
                          lower(caption.substr(0, caption.find("..."))));
  }
  for (const auto& [page, name] : captions)
    for (const auto& [otherPage, other] : captions)
      if (page == otherPage && name != other)
        EXPECT_EQ(other.find(name), std::string::npos) << "\"" << name << "\" within \"" << other << "\"";
}

// What a person reads says what a control does: a button that opens a window ends in "...", a
// check box names its effect ("Page", "Front" and "Switch" named nothing), the N-up pictures have
// the chosen layout's words beside them, and the preset choice has its label (the preset-edit
// sheet's and, once presets are listed, the main sheet's), which goes with the choice while no
// preset is listed.
TEST_F(FullerModelLabels, ButtonsSayTheyOpenAWindowAndBoxesSayWhatTheyDo) {
  auto shownText = [](const HostResult& r, int control, bool* found) {
    const JsonValue* window = nullptr;
    for (const JsonValue& step : r.json["steps"].items)
      if (step["step"].text == "state") window = &step["window"];
    std::string shown;
    *found = false;
    for (const JsonValue& c : window ? (*window)["controls"].items : std::vector<JsonValue>{})
      if (c["id"].number == control && c["visible"].boolean) {
        shown = c["text"].text;
        *found = true;
      }
    return shown;
  };
  bool found = false;
  HostResult none = Ui("open document\npage RPD_IDD_BASIC\nstate\ncancel\n");
  ASSERT_EQ(none.exit, 0) << none.err;
  EXPECT_EQ(shownText(none, 65535, &found), "");
  EXPECT_FALSE(found);
  ListStandardPreset();
  struct Row {
    const char* script;
    int windows;  // the windows open at the state: each is cancelled after it
    int control;
    const char* text;
  } const rows[] = {
      {"page RPD_IDD_EDIT\n", 1, 2123, "Finishing margin..."},
      {"page RPD_IDD_OTHERS\n", 1, 2189, "Save, load or delete settings..."},
      {"page RPD_IDD_DIALOG_INIT\nclick RPD_IDC_INIT_BUTTON_FREESIZE\n", 2, 2381, "Unit..."},
      {"page RPD_IDD_EDIT\nset RPD_IDC_EDIT_CHOICE_STAMP 1\nclick 2091\n", 2, 2505, "First page only"},
      {"page RPD_IDD_EDIT\nset RPD_IDC_EDIT_CHOICE_STAMP 1\nclick 2092\n", 2, 2530, "First page only"},
      {"page RPD_IDD_EDIT\nset RPD_IDC_EDIT_CHOICE_STAMP 1\nclick 2407\n", 2, 2675,
       "In front of the document"},
      {"page RPD_IDD_EDIT\nset RPD_IDC_EDIT_CHOICE_STAMP 1\nclick 2407\n", 2, 2676, "First page only"},
      {"page RPD_IDD_EDIT\nset 2928 1\nclick 2929\n", 2, 2833, "Text in the pattern"},
      {"page RPD_IDD_EDIT\nset RPD_IDC_EDIT_CHOICE_NUP 1\nset RPD_IDC_EDIT_CHOICE_NUP_KIND 30075\n", 1, 2113,
       "4 pages: across, from the left"},
      {"page RPD_IDD_PRESET\nclick RPD_IDC_PRESET_BUTTON_CHANGE\npage 1002\n", 2, 65535, "Preset:"},
      {"page RPD_IDD_BASIC\n", 1, 65535, "Preset:"},
      // The stamp list's Stamp button opens the chosen stamp to change it.
      {"page RPD_IDD_EDIT\nset RPD_IDC_EDIT_CHOICE_STAMP 1\nclick RPD_IDC_EDIT_BUTTON_CHARSTAMP\n"
       "set RPD_IDC_STAMP_CHAR_EDIT_NAME \"Mine\"\nset RPD_IDC_STAMP_CHAR_EDIT_CHAR \"DRAFT\"\nok\n",
       1, 2090, "Edit stamp..."},
      // The other quality tab's toner box is the Print Quality tab's level 2, not its print mode.
      {"page 1006\nset RPD_IDC_PRINTQUALITY_CHOICE_USER 1\nclick RPD_IDC_PRINTQUALITY_BUTTON_USER\npage "
       "1029\n",
       2, 2303, "Toner saving level 2: save more, print lighter"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.script);
    std::string script = std::string("open document\n") + row.script + "state\n";
    for (int i = 0; i < row.windows; ++i) script += "cancel\n";
    HostResult r = Ui(script);
    ASSERT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(shownText(r, row.control, &found), row.text);
    EXPECT_TRUE(found);
  }
}

// The stamp list's row says what the list chooses: its label shows with the list (once a stamp is
// made) and goes with it, so the chosen stamp's name is not read as the preset's.
TEST_F(FullerModelLabels, TheStampListShowsWithItsLabel) {
  auto labelShown = [](const JsonValue& step) {
    for (const JsonValue& c : step["window"]["controls"].items)
      if (c["id"].number == 65535 && c["text"].text == "Stamp to print:") return c["visible"].boolean;
    return false;
  };
  auto listShown = [](const JsonValue& step) {
    for (const JsonValue& c : step["window"]["controls"].items)
      if (c["id"].number == 2089) return c["visible"].boolean;  // RPD_IDC_EDIT_CHOICE_STAMP_TYPE
    return false;
  };
  HostResult r =
      Ui("open document\npage RPD_IDD_EDIT\nstate\nset RPD_IDC_EDIT_CHOICE_STAMP 1\n"
         "click RPD_IDC_EDIT_BUTTON_CHARSTAMP\nset RPD_IDC_STAMP_CHAR_EDIT_NAME \"Mine\"\n"
         "set RPD_IDC_STAMP_CHAR_EDIT_CHAR \"DRAFT\"\nok\nstate\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  std::vector<const JsonValue*> states;
  for (const JsonValue& step : r.json["steps"].items)
    if (step["step"].text == "state") states.push_back(&step);
  ASSERT_EQ(states.size(), 2u);
  EXPECT_FALSE(listShown(*states[0]));
  EXPECT_FALSE(labelShown(*states[0]));
  EXPECT_TRUE(listShown(*states[1]));
  EXPECT_TRUE(labelShown(*states[1]));
}

TEST_F(FullerModelLabels, CustomSizeDialogsShowOnePairOfEditsAndOneOrientation) {
  const ShownRow list[] = {
      {2372, true},  {2220, true},  {2221, true},  {2375, true},  {2224, true},  {2225, true},  {2392, false},
      {2393, false}, {2394, false}, {2395, false}, {2398, false}, {2399, false}, {2400, false}, {2401, false},
      {3616, true},  {3617, true},  {3618, false}, {3619, false}, {3620, false}, {3621, false},
  };
  HostResult r =
      Ui("open document\npage RPD_IDD_DIALOG_INIT\nclick RPD_IDC_INIT_BUTTON_FREESIZE\nstate\n"
         "cancel\ncancel\n");
  ExpectShown(r, list, std::size(list));
  std::map<int, Seen> controls = WindowControls(r);
  EXPECT_TRUE(controls[3616].checked || controls[3617].checked);
  EXPECT_FALSE(controls[2220].value.empty());

  const ShownRow input[] = {
      {2648, true},  {2682, true},  {2685, true},  {2649, true},  {2689, true},  {2692, true},  {2683, false},
      {2686, false}, {2684, false}, {2687, false}, {2690, false}, {2693, false}, {2691, false}, {2694, false},
      {3601, true},  {3602, true},  {3603, false}, {3604, false}, {3632, false}, {3633, false},
  };
  r = Ui("open document\nset RPD_IDC_PRESET_CHOICE_PAPERSIZE 30034\nstate\ncancel\ncancel\n");
  ExpectShown(r, input, std::size(input));
  controls = WindowControls(r);
  EXPECT_TRUE(controls[3601].checked || controls[3602].checked);
  EXPECT_FALSE(controls[2682].value.empty());
  EXPECT_FALSE(controls[2689].value.empty());
}

// Beside each size edit of both custom-size dialogs stands the unit its number is in, the one
// the Unit dialog chose: inches as installed, millimetres once the Unit dialog picks them.
TEST_F(FullerModelLabels, CustomSizeEditsNameTheUnitTheUnitDialogChose) {
  auto texts = [](const HostResult& r) {
    std::vector<std::map<int, std::string>> states;
    for (const JsonValue& step : r.json["steps"].items) {
      if (step["step"].text != "state") continue;
      states.emplace_back();
      for (const JsonValue& c : step["window"]["controls"].items)
        if (c["visible"].boolean) states.back()[static_cast<int>(c["id"].number)] = c["text"].text;
    }
    return states;
  };
  HostResult r =
      Ui("open document\npage RPD_IDD_DIALOG_INIT\nclick RPD_IDC_INIT_BUTTON_FREESIZE\nstate\n"
         "click RPD_IDC_FREESIZE_BUTTON_UNIT\nset RPD_RADIOLIST_6 3611\nok\nstate\ncancel\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  std::vector<std::map<int, std::string>> states = texts(r);
  ASSERT_EQ(states.size(), 2u);
  for (int unitText : {3304, 3305}) {
    SCOPED_TRACE(unitText);
    EXPECT_EQ(states[0][unitText], "in.");
    EXPECT_EQ(states[1][unitText], "mm");
  }
  EXPECT_EQ(states[1][2220], "297.0");

  r = Ui("open document\nset RPD_IDC_PRESET_CHOICE_PAPERSIZE 30034\nstate\ncancel\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  states = texts(r);
  ASSERT_EQ(states.size(), 1u);
  EXPECT_EQ(states[0][2650], "in.");
  EXPECT_EQ(states[0][2651], "in.");
}

// The Edit page's margin and shift labels name the unit their bare numbers are in, and follow
// the Unit dialog: inches as installed, millimetres once it picks them.
TEST_F(FullerModelLabels, EditPageMarginLabelsNameTheUnitTheUnitDialogChose) {
  HostResult r =
      Ui("open document\npage RPD_IDD_EDIT\nstate\nclick RPD_IDC_FINISH_BUTTON_MARGIN\n"
         "click RPD_IDC_MARGIN_BUTTON_UNIT\nset RPD_RADIOLIST_6 3611\nok\nok\nstate\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  std::vector<std::map<int, std::string>> states;
  for (const JsonValue& step : r.json["steps"].items) {
    if (step["step"].text != "state") continue;
    states.emplace_back();
    for (const JsonValue& c : step["window"]["controls"].items)
      states.back()[static_cast<int>(c["id"].number)] = c["text"].text;
  }
  ASSERT_EQ(states.size(), 2u);
  struct Label {
    int id;
    const char* inches;
    const char* millimetres;
  };
  const Label labels[] = {
      {2118, "Front margin (in.):", "Front margin (mm):"},
      {2120, "Back margin (in.):", "Back margin (mm):"},
      {2110, "Shift across (in.):", "Shift across (mm):"},
      {2111, "Shift down (in.):", "Shift down (mm):"},
  };
  for (const Label& label : labels) {
    SCOPED_TRACE(label.id);
    EXPECT_EQ(states[0][label.id], label.inches);
    EXPECT_EQ(states[1][label.id], label.millimetres);
  }
  EXPECT_EQ(states[1][2119], "0.0");
}

}  // namespace
}  // namespace sheet_labels_host_test
