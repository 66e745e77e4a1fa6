// kolthost ui check's classes over hand-made dialogs: each case plants one fault a person would
// meet, and the same dialog without it is clean.
#include "through_dlls/ui_check_looks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "machine_fixture.h"
#include "through_dlls/ui_check_drawn.h"
#include "winsub/commctrl.h"
#include "winsub/host/user_host.h"
#include "winsub/machine.h"
#include "winsub/modules.h"
#include "winsub/resource_builder.h"

namespace {
const WORD kDialogId = 300;

struct Place {
  const char16_t* className;
  int id;
  DWORD style;
  const char16_t* text;
  int16_t x, y, cx, cy;
};

INT_PTR CALLBACK QuietProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

class UiCheckLooksTest : public MachineTest {
 protected:
  // The dialog of the controls, shown; planted runs on it before it is looked at.
  std::vector<LookFault> Faults(const std::vector<Place>& places, const std::function<void(HWND)>& planted,
                                bool dialog = true, const std::vector<int>& titles = {}) {
    return Looked(places, planted, [&](HWND window) { return FindLookFaults(window, dialog, titles); });
  }

  // What look finds on the dialog of the controls, shown, once planted ran on it.
  std::vector<LookFault> Looked(const std::vector<Place>& places, const std::function<void(HWND)>& planted,
                                const std::function<std::vector<LookFault>(HWND)>& look) {
    winsub::user::DialogTemplate page;
    page.style = WS_POPUP | WS_CAPTION;
    page.cx = 240;
    page.cy = 120;
    page.caption = u"Fixture";
    for (const Place& p : places) {
      winsub::user::DialogControl c;
      c.style = WS_CHILD | WS_VISIBLE | p.style;
      c.x = p.x;
      c.y = p.y;
      c.cx = p.cx;
      c.cy = p.cy;
      c.id = static_cast<DWORD>(p.id);
      c.className = p.className;
      c.text = p.text;
      page.controls.push_back(c);
    }
    winsub::host::ResourceModuleBuilder builder;
    winsub::host::AddDialog(builder, {kDialogId, u""}, page);
    std::ofstream(HostPath(u"C:\\Windows\\System32\\LOOKS.DLL"), std::ios::binary)
        << winsub::host::BuildResourceModule(builder);
    HMODULE module = LoadLibraryW(u"LOOKS.DLL");
    EXPECT_NE(module, nullptr);
    HWND window = CreateDialogParamW(module, MAKEINTRESOURCEW(kDialogId), nullptr, QuietProc, 0);
    EXPECT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);
    if (planted) planted(window);
    std::vector<LookFault> faults = look(window);
    DestroyWindow(window);
    FreeLibrary(module);
    return faults;
  }
};

int CountOf(const std::vector<LookFault>& faults, LookClass look) {
  int n = 0;
  for (const LookFault& f : faults) n += f.look == look ? 1 : 0;
  return n;
}

void AddItems(HWND combo, std::initializer_list<const char16_t*> items) {
  for (const char16_t* item : items) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
}

const DWORD kDropList = CBS_DROPDOWNLIST | WS_VSCROLL;

// "Paper size:" beside its list, and a second label beside a value.
const std::vector<Place> kLabelled = {
    {u"STATIC", 10, 0, u"Paper size:", 5, 5, 50, 10},
    {u"COMBOBOX", 11, kDropList, u"", 60, 4, 80, 60},
    {u"STATIC", 12, 0, u"Bypass tray:", 5, 25, 50, 10},
    {u"STATIC", 13, 0, u"A4", 60, 25, 80, 10},
    {u"BUTTON", IDOK, BS_DEFPUSHBUTTON, u"OK", 150, 90, 40, 14},
};

TEST_F(UiCheckLooksTest, ALabelWhoseControlIsHiddenOrWhoseValueIsEmptyStandsAlone) {
  auto chosen = [](HWND w) {
    AddItems(GetDlgItem(w, 11), {u"A4", u"A3"});
    SendMessageW(GetDlgItem(w, 11), CB_SETCURSEL, 0, 0);
  };
  EXPECT_EQ(CountOf(Faults(kLabelled, chosen), kLookOrphanLabel), 0);
  std::vector<LookFault> hidden = Faults(kLabelled, [&](HWND w) {
    chosen(w);
    ShowWindow(GetDlgItem(w, 11), SW_HIDE);
  });
  ASSERT_EQ(CountOf(hidden, kLookOrphanLabel), 1);
  EXPECT_EQ(hidden[0].control, 10);
  std::vector<LookFault> empty = Faults(kLabelled, [&](HWND w) {
    chosen(w);
    SetWindowTextW(GetDlgItem(w, 13), u"");
  });
  ASSERT_EQ(CountOf(empty, kLookOrphanLabel), 1);
  EXPECT_EQ(empty[0].text, "Bypass tray:");
}

TEST_F(UiCheckLooksTest, RadioButtonsOrAListWithNothingChosen) {
  const std::vector<Place> radios = {
      {u"BUTTON", 20, BS_AUTORADIOBUTTON | WS_GROUP, u"Portrait", 5, 5, 60, 10},
      {u"BUTTON", 21, BS_AUTORADIOBUTTON, u"Landscape", 5, 20, 60, 10},
      {u"COMBOBOX", 22, kDropList | WS_GROUP, u"", 80, 5, 80, 60},
  };
  auto fill = [](HWND w) { AddItems(GetDlgItem(w, 22), {u"Off", u"Sort"}); };
  EXPECT_EQ(CountOf(Faults(radios,
                           [&](HWND w) {
                             fill(w);
                             SendMessageW(GetDlgItem(w, 22), CB_SETCURSEL, 1, 0);
                             SendMessageW(GetDlgItem(w, 21), BM_SETCHECK, BST_CHECKED, 0);
                           }),
                    kLookNoChoice),
            0);
  std::vector<LookFault> none = Faults(radios, fill);
  ASSERT_EQ(CountOf(none, kLookNoChoice), 2);
  EXPECT_EQ(none[0].control, 20);
  EXPECT_EQ(none[1].control, 22);
  // A blank entry chosen shows as nothing chosen: a highlight bar with no text.
  std::vector<LookFault> blank = Faults(radios, [&](HWND w) {
    AddItems(GetDlgItem(w, 22), {u"Off", u" "});
    SendMessageW(GetDlgItem(w, 22), CB_SETCURSEL, 1, 0);
    SendMessageW(GetDlgItem(w, 21), BM_SETCHECK, BST_CHECKED, 0);
  });
  ASSERT_EQ(CountOf(blank, kLookNoChoice), 1);
  EXPECT_EQ(blank[0].control, 22);
}

TEST_F(UiCheckLooksTest, PlaceholderTextsInLabelsEntriesAndTheTitle) {
  struct Case {
    const char16_t* label;
    const char16_t* entry;
    const char16_t* title;
    int faults;
  };
  const Case cases[] = {
      {u"Tray 1: A4 / Plain paper", u"Standard", u"Version", 0},
      {u"Tray 1Unknown /", u"Standard", u"Version", 1},
      {u"Sort: 0 is not string-ID", u"Standard", u"Version", 1},
      {u"[Version]", u"Standard", u"Version", 1},
      {u"Help id 10110.", u"Standard", u"Version", 1},
      {u"Tray 1: A4", u"PresetList0", u"Version", 1},
      {u"Tray 1: A4", u"\uE001", u"Version", 1},
      {u"Tray 1: A4", u"Folding stamp: ", u"Version", 1},
      {u"Tray 1: A4", u"Standard", u"IDS_VERSION", 1},
      {u"Tray 1: A4", u"Service function 12", u"Version", 1},
      {u"Quality preset 3", u"Standard", u"Version", 1},
      {u"Tray 1: A4", u"Pattern 2", u"Version", 1},
      {u"Tray 1: A4", u"Personality 3", u"Version", 1},
      {u"Driver version: Not set", u"Standard", u"Version", 1},
      {u"Not used by this printer", u"Standard", u"Version", 1},
      {u"Tray 1: A4", u"Not set", u"Version", 1},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const std::vector<Place> places = {
        {u"STATIC", 30, 0, c.label, 5, 5, 150, 10},
        {u"COMBOBOX", 31, kDropList, u"", 5, 20, 150, 60},
    };
    std::vector<LookFault> faults = Faults(places, [&](HWND w) {
      AddItems(GetDlgItem(w, 31), {u"Normal", c.entry});
      SendMessageW(GetDlgItem(w, 31), CB_SETCURSEL, 0, 0);
      SetWindowTextW(w, c.title);
    });
    EXPECT_EQ(CountOf(faults, kLookPlaceholder), c.faults) << "case " << i;
  }
}

TEST_F(UiCheckLooksTest, WordsThatAreNoPlaceholders) {
  for (const char16_t* text : {u"TrueType Fonts", u"Tray 2", u"N-up: 2", u"A4 (210 x 297 mm)", u"Page 1 of 3",
                               u"Refuse clip paths of more than 5000 curves"})
    EXPECT_FALSE(IsPlaceholderText(text, false));
  for (const char16_t* entry : {u"1", u"Off", u"Letter"}) EXPECT_FALSE(IsPlaceholderText(entry, true));
  EXPECT_TRUE(IsPlaceholderText(u"x", true));
  EXPECT_TRUE(IsPlaceholderText(u"94812345678", true));
}

TEST_F(UiCheckLooksTest, ANumberItsSpinCannotReach) {
  const std::vector<Place> places = {
      {u"EDIT", 40, ES_NUMBER, u"100", 5, 5, 40, 12},
      {u"SCROLLBAR", 41, SBS_VERT, u"", 46, 5, 10, 12},
  };
  auto range = [](const char16_t* shown) {
    return [shown](HWND w) {
      SendMessageW(GetDlgItem(w, 41), SBM_SETRANGE, 25, 400);
      SetWindowTextW(GetDlgItem(w, 40), shown);
    };
  };
  EXPECT_EQ(CountOf(Faults(places, range(u"100")), kLookOutOfRange), 0);
  EXPECT_EQ(CountOf(Faults(places, range(u"0")), kLookOutOfRange), 1);
  EXPECT_EQ(CountOf(Faults(places, range(u"999")), kLookOutOfRange), 1);
}

TEST_F(UiCheckLooksTest, ADialogOfItsButtonsAlone) {
  std::vector<Place> buttons = {
      {u"BUTTON", IDOK, BS_DEFPUSHBUTTON, u"OK", 100, 90, 40, 14},
      {u"BUTTON", IDCANCEL, BS_PUSHBUTTON, u"Cancel", 150, 90, 40, 14},
  };
  EXPECT_EQ(CountOf(Faults(buttons, nullptr), kLookButtonsOnly), 1);
  // A page of a sheet has no buttons of its own to show alone.
  EXPECT_EQ(CountOf(Faults(buttons, nullptr, false), kLookButtonsOnly), 0);
  // A picture whose model names no layer paints nothing: the dialog still offers only buttons.
  buttons.push_back({u"STATIC", 51, SS_NOTIFY, u"", 5, 5, 60, 40});
  EXPECT_EQ(CountOf(Faults(buttons, nullptr), kLookButtonsOnly), 1);
  buttons.push_back({u"STATIC", 50, 0, u"The printer keeps 3 jobs.", 5, 50, 150, 10});
  EXPECT_EQ(CountOf(Faults(buttons, nullptr), kLookButtonsOnly), 0);
}

// Two columns of titled groups: a title over a subtitle over a value, a title over a value and
// the Unit button that sets its unit, and a group box framing two radio buttons.
const std::vector<Place> kGroups = {
    {u"STATIC", 60, 0, u"Trim position", 5, 5, 80, 10},
    {u"STATIC", 61, 0, u"Trimming", 5, 18, 80, 10},
    {u"STATIC", 62, 0, u"Head:", 12, 32, 40, 10},
    {u"EDIT", 63, 0, u"", 55, 30, 40, 12},
    {u"STATIC", 70, 0, u"Two-sided margins", 120, 5, 80, 10},
    {u"STATIC", 71, 0, u"Front:", 127, 20, 40, 10},
    {u"EDIT", 72, 0, u"", 170, 18, 40, 12},
    {u"BUTTON", 73, BS_PUSHBUTTON, u"Unit", 170, 34, 40, 14},
    {u"BUTTON", 80, BS_GROUPBOX, u"Orientation", 5, 55, 100, 40},
    {u"BUTTON", 81, BS_AUTORADIOBUTTON | WS_GROUP, u"Portrait", 12, 66, 60, 10},
    {u"BUTTON", 82, BS_AUTORADIOBUTTON, u"Landscape", 12, 78, 60, 10},
};
const std::vector<int> kGroupTitles = {60, 61, 70};

std::vector<int> ControlsOf(const std::vector<LookFault>& faults, LookClass look) {
  std::vector<int> ids;
  for (const LookFault& f : faults)
    if (f.look == look) ids.push_back(f.control);
  return ids;
}

TEST_F(UiCheckLooksTest, AGroupTitleOverNothingShown) {
  struct Case {
    std::vector<int> hidden;
    std::vector<int> empty;
  };
  const Case cases[] = {
      {{}, {}},
      // The edits hidden, their labels with them: the titles stand over nothing, whatever
      // label or button is left there.
      {{62, 63}, {60, 61}},
      {{72}, {70}},
      {{81, 82}, {80}},
      // A title hidden with its group is no fault.
      {{60, 61, 62, 63}, {}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::vector<LookFault> faults = Faults(
        kGroups,
        [&](HWND w) {
          for (int id : cases[i].hidden) ShowWindow(GetDlgItem(w, id), SW_HIDE);
        },
        true, kGroupTitles);
    EXPECT_EQ(ControlsOf(faults, kLookEmptyGroup), cases[i].empty) << "case " << i;
  }
  // Without the page's word a static is a label, not a title.
  EXPECT_EQ(CountOf(Faults(kGroups, [](HWND w) { ShowWindow(GetDlgItem(w, 72), SW_HIDE); }), kLookEmptyGroup),
            0);
}

TEST_F(UiCheckLooksTest, AFieldWhoseLabelIsHidden) {
  // "Width:" on its edit's line, "Trays:" right over its list.
  const std::vector<Place> places = {
      {u"STATIC", 90, 0, u"Width:", 5, 5, 40, 10},
      {u"EDIT", 91, 0, u"", 50, 4, 40, 12},
      {u"STATIC", 92, 0, u"Trays:", 5, 25, 40, 10},
      {u"LISTBOX", 93, 0, u"", 5, 36, 80, 40},
      {u"BUTTON", IDOK, BS_DEFPUSHBUTTON, u"OK", 150, 90, 40, 14},
  };
  struct Case {
    std::vector<int> hidden;
    std::vector<int> unlabelled;
  };
  const Case cases[] = {
      {{}, {}},
      {{90}, {91}},
      {{92}, {93}},
      // A label hidden with its field leaves nothing unnamed.
      {{90, 91}, {}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::vector<LookFault> faults = Faults(places, [&](HWND w) {
      for (int id : cases[i].hidden) ShowWindow(GetDlgItem(w, id), SW_HIDE);
    });
    EXPECT_EQ(ControlsOf(faults, kLookUnlabelledField), cases[i].unlabelled) << "case " << i;
  }
}

// F1 on each control shows the topic its path names in a help file; each case plants one topic
// not in words, or a control whose F1 shows nothing because the page table gives it no help id.
TEST_F(UiCheckLooksTest, AHelpTopicThatIsAnIdMissingNoSentenceOrWithoutTheControlsChoices) {
  const std::string kPaper =
      "<b>Paper size</b>: Choose the paper size from the list. The choices are: A4, Letter.";
  const std::string kOrientation = "<b>Orientation</b>: Choose Portrait or Landscape.";
  const char* kPaperPath = "help/BASIC.htm#papersize";
  struct Case {
    std::string paper, orientation;  // the paragraphs
    const char* paperPath;           // the path F1 on the list shows
    const char* radioPath;           // the path F1 on a radio button shows
    int aboutHelpId;                 // the page table's help id of the button whose F1 shows nothing
    std::vector<int> faulty;         // the controls found
  };
  const Case cases[] = {
      {kPaper, kOrientation, kPaperPath, "help/BASIC.htm#orientation", -1, {}},
      {kPaper, kOrientation, kPaperPath, "help/BASIC.htm", -1, {}},  // the file shown whole names them too
      {"<b>IDH_TAB_PRESET</b>: Help id 10110.",
       kOrientation,
       kPaperPath,
       "help/BASIC.htm#orientation",
       -1,
       {11}},
      {"<b>Paper size</b>: A4", kOrientation, kPaperPath, "help/BASIC.htm#orientation", -1, {11}},
      {kPaper, kOrientation, kPaperPath, "help/BASIC.htm#nothing", -1, {20, 21}},
      {kPaper,
       "<b>Orientation</b>: Sets a part of the Basic window.",
       kPaperPath,
       "help/BASIC.htm#orientation",
       -1,
       {20, 21}},
      // the list's own topic names another list's choices
      {"<b>Image</b>: Choose image from the list. The choices are: Tray 1.",
       kOrientation,
       kPaperPath,
       "help/BASIC.htm#orientation",
       -1,
       {11}},
      // one of its entries named is enough (the printer hides the others); the file shown whole
      // holds every control's choices, so it is not judged by them
      {"<b>Paper size</b>: Choose the paper size. The choices are: A3, Letter.",
       kOrientation,
       kPaperPath,
       "help/BASIC.htm#orientation",
       -1,
       {}},
      {"<b>Image</b>: Choose image. The choices are: Tray 1.",
       kOrientation,
       "help/BASIC.htm",
       "help/BASIC.htm#orientation",
       -1,
       {}},
      // F1 shows nothing on a control the page table gives help id 0
      {kPaper, kOrientation, kPaperPath, "help/BASIC.htm#orientation", 0, {22}},
  };
  const std::vector<Place> places = {
      {u"STATIC", 10, 0, u"Paper size:", 5, 5, 50, 10},
      {u"COMBOBOX", 11, kDropList, u"", 60, 4, 80, 60},
      {u"BUTTON", 20, BS_AUTORADIOBUTTON | WS_GROUP, u"&Portrait", 5, 25, 60, 10},
      {u"BUTTON", 21, BS_AUTORADIOBUTTON, u"Landscape", 5, 40, 60, 10},
      {u"BUTTON", 22, BS_PUSHBUTTON, u"About...", 150, 90, 40, 14},
  };
  auto entries = [](HWND w) {
    for (const char16_t* entry : {u"A4", u"Letter"})
      SendMessageW(GetDlgItem(w, 11), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paper + " / " + c.orientation + " / " + c.radioPath);
    const std::string file = "<section id=\"help/BASIC.htm\">\n<h1>Basic</h1>\n<p id=\"papersize\">" +
                             c.paper + "</p>\n<p id=\"orientation\">" + c.orientation + "</p>\n</section>\n";
    auto topicOf = [&](HWND control) {
      int id = GetDlgCtrlID(control);
      if (id == 22) {  // F1 on it shows nothing
        HelpTopic nothing;
        nothing.helpId = c.aboutHelpId;
        return nothing;
      }
      return TopicInHelpFile(file, id == 11 ? c.paperPath : c.radioPath);
    };
    std::vector<int> found;
    for (const LookFault& f : Looked(places, entries, [&](HWND w) { return FindHelpFaults(w, topicOf); }))
      if (f.look == kLookHelpNotWords) found.push_back(f.control);
    EXPECT_EQ(found, c.faulty);
  }
}

// F1 on each control shows a topic that begins with the control's own label and says more than
// a template: each case plants another control's topic on one control, or template words alone.
TEST_F(UiCheckLooksTest, AHelpTopicHeadedByAnotherControlOrOfTemplateWordsAlone) {
  const std::map<std::string, std::string> kParagraphs = {
      {"paper", "<b>Paper size</b>: The size of the sheets the pages print on. The choices are: A4, Letter."},
      {"orientation", "<b>Orientation</b>: Prints the page upright (Portrait) or on its side (Landscape)."},
      {"scale", "<b>Scale to</b>: Prints each page larger or smaller than the document sets it."},
      {"about", "<b>About</b>: Shows the driver's version, for a question to the printer's support."},
      {"entries", "<b>Entries</b>: The chapters added so far, one a row with its page."},
      {"margin", "<b>Margin</b>: The white edge left round the printed page."},
  };
  const std::map<int, std::string> kPaths = {{11, "paper"}, {20, "orientation"}, {21, "orientation"},
                                             {30, "scale"}, {22, "about"},       {43, "entries"},
                                             {51, "margin"}};
  struct Case {
    int control;            // the control whose F1 shows another path, 0 for none
    const char* path;       // that path ("" for the file shown whole)
    const char* anchor;     // the paragraph rewritten, or null
    std::string paragraph;  // its words
    std::vector<int> notLabel, templated;
  };
  const Case cases[] = {
      {0, "", nullptr, "", {}, {}},
      // Zoom's topic keyed to the paper list; a check box showing the list's topic
      {11, "scale", nullptr, "", {11}, {}},
      {30, "paper", nullptr, "", {30}, {}},
      // a radio button's topic may stand under its group's title or its own text
      {20, "about", nullptr, "", {20}, {}},
      {0,
       "",
       "orientation",
       "<b>Portrait</b>: Prints the page upright, its short edge at the top.",
       {21},
       {}},
      // a list under column headings stands under the title over them, not under another's
      {43, "paper", nullptr, "", {43}, {}},
      // a field whose label ends with its unit stands under the setting's name, not another's
      {0, "", "margin", "<b>Margins</b>: The white edge left round the printed page.", {51}, {}},
      // a button that opens a window: headed by another name
      {0, "", "about", "<b>Version</b>: Shows the driver's version.", {22}, {}},
      // the topic file shown whole stands under the window's title, not the control's label
      {11, "", nullptr, "", {11}, {}},
      // the templates' words alone
      {0,
       "",
       "paper",
       "<b>Paper size</b>: Choose paper size from the list. The choices are: A4, Letter.",
       {},
       {11}},
      {0, "", "scale", "<b>Scale to</b>: Tick it to turn scale to on; clear it to turn it off.", {}, {30}},
      {0, "", "about", "<b>About</b>: Press About to open its window or do what it names.", {}, {22}},
      {0,
       "",
       "orientation",
       "<b>Orientation</b>: This setting sets a part of the Fixture window.",
       {},
       {20, 21}},
  };
  const std::vector<Place> places = {
      {u"STATIC", 10, 0, u"Paper size:", 5, 5, 50, 10},
      {u"COMBOBOX", 11, kDropList, u"", 60, 4, 80, 60},
      {u"STATIC", 12, 0, u"Orientation", 5, 20, 80, 10},
      {u"BUTTON", 20, BS_AUTORADIOBUTTON | WS_GROUP, u"&Portrait", 5, 32, 60, 10},
      {u"BUTTON", 21, BS_AUTORADIOBUTTON, u"Landscape", 70, 32, 60, 10},
      {u"BUTTON", 30, BS_AUTOCHECKBOX, u"Scale to", 5, 50, 60, 10},
      {u"BUTTON", 22, BS_PUSHBUTTON, u"About...", 150, 90, 40, 14},
      {u"STATIC", 40, 0, u"Entries", 150, 5, 60, 8},
      {u"STATIC", 41, 0, u"No.", 150, 15, 20, 8},
      {u"STATIC", 42, 0, u"Page", 175, 15, 30, 8},
      {u"LISTBOX", 43, WS_BORDER, u"", 150, 24, 80, 40},
      {u"STATIC", 50, 0, u"Margin (in.):", 5, 70, 50, 10},
      {u"EDIT", 51, 0, u"0.00", 60, 69, 40, 12},
  };
  for (const Case& c : cases) {
    std::map<std::string, std::string> paragraphs = kParagraphs;
    if (c.anchor) paragraphs[c.anchor] = c.paragraph;
    std::string file = "<section id=\"help/BASIC.htm\">\n<h1>Basic</h1>\n";
    for (const auto& [anchor, words] : paragraphs) file += "<p id=\"" + anchor + "\">" + words + "</p>\n";
    file += "</section>\n";
    SCOPED_TRACE(file);
    auto topicOf = [&](HWND control) {
      int id = GetDlgCtrlID(control);
      std::string anchor = id == c.control ? c.path : kPaths.at(id);
      return TopicInHelpFile(file, "help/BASIC.htm" + (anchor.empty() ? "" : "#" + anchor));
    };
    std::vector<LookFault> faults =
        Looked(places, nullptr, [&](HWND w) { return FindHelpFaults(w, topicOf); });
    EXPECT_EQ(ControlsOf(faults, kLookHelpNotLabel), c.notLabel);
    EXPECT_EQ(ControlsOf(faults, kLookHelpTemplate), c.templated);
  }
}

TEST_F(UiCheckLooksTest, AWideEmptyBandBetweenShownRows) {
  // A labelled edit, five edits a row each 16 units apart under it, and the dialog's OK at its foot.
  std::vector<Place> places = {{u"STATIC", 10, 0, u"Name:", 5, 5, 40, 10},
                               {u"EDIT", 11, 0, u"", 50, 4, 60, 12}};
  for (int k = 1; k <= 5; ++k)
    places.push_back({u"EDIT", 20 + k, 0, u"", 50, static_cast<int16_t>(4 + 16 * k), 60, 12});
  places.push_back({u"BUTTON", IDOK, BS_DEFPUSHBUTTON, u"OK", 150, 102, 40, 14});
  struct Case {
    std::vector<int> hidden;
    std::vector<int> gaps;
    bool dialog = true;
  };
  const Case cases[] = {
      {{}, {}},
      // One hidden row leaves less than a few rows.
      {{21}, {}},
      // Three leave 52 units over the fourth.
      {{21, 22, 23}, {24}},
      // The rows the model hid leave the band above the dialog's own buttons empty, named by the
      // last shown control.
      {{21, 22, 23, 24, 25}, {11}},
      // And the band at its top, named by the first shown control; one hidden row there is none.
      {{10, 11, 21, 22}, {23}},
      {{10, 11}, {}},
      // A page of a sheet has no edges of its own: the sheet around it has them.
      {{21, 22, 23, 24, 25}, {}, false},
      {{10, 11, 21, 22}, {}, false},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::vector<LookFault> faults = Faults(
        places,
        [&](HWND w) {
          for (int id : cases[i].hidden) ShowWindow(GetDlgItem(w, id), SW_HIDE);
        },
        cases[i].dialog);
    EXPECT_EQ(ControlsOf(faults, kLookWideGap), cases[i].gaps) << "case " << i;
  }
}

TEST_F(UiCheckLooksTest, AnEmptyListWithNothingSayingWhy) {
  const DWORD report = LVS_REPORT | WS_BORDER;
  const std::vector<Place> places = {
      {u"LISTBOX", 50, LBS_NOTIFY | WS_BORDER, u"", 5, 5, 100, 40},
      {u"SysListView32", 51, report, u"", 110, 5, 120, 40},
      {u"STATIC", 52, 0, u"", 10, 20, 90, 10},
  };
  auto fill = [](HWND w) {
    SendMessageW(GetDlgItem(w, 50), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Standard"));
    WCHAR text[] = u"Tray 1";
    LVITEMW row{};
    row.mask = LVIF_TEXT;
    row.pszText = text;
    SendMessageW(GetDlgItem(w, 51), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&row));
  };
  struct Case {
    std::function<void(HWND)> planted;
    std::vector<int> empty;
  };
  const Case cases[] = {
      {fill, {}},
      {[](HWND) {}, {50, 51}},
      // A line over the box says why it holds nothing.
      {[](HWND w) { SetWindowTextW(GetDlgItem(w, 52), u"No presets are installed."); }, {51}},
      // A hidden list shows no box.
      {[](HWND w) {
         ShowWindow(GetDlgItem(w, 50), SW_HIDE);
         ShowWindow(GetDlgItem(w, 51), SW_HIDE);
       },
       {}},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(ControlsOf(Faults(places, cases[i].planted), kLookEmptyList), cases[i].empty) << "case " << i;
}

TEST_F(UiCheckLooksTest, ASliderWithoutALabelBesideIt) {
  // Three sliders with their edits; a label at the left of each line, and a spin beside an edit.
  const std::vector<Place> places = {
      {u"STATIC", 60, 0, u"Red:", 5, 5, 40, 10},    {u"SCROLLBAR", 61, SBS_HORZ, u"", 50, 5, 100, 10},
      {u"STATIC", 62, 0, u"Green:", 5, 21, 40, 10}, {u"SCROLLBAR", 63, SBS_HORZ, u"", 50, 21, 100, 10},
      {u"STATIC", 64, 0, u"Blue:", 5, 37, 40, 10},  {u"SCROLLBAR", 65, SBS_HORZ, u"", 50, 37, 100, 10},
      {u"EDIT", 66, 0, u"0", 155, 53, 30, 12},      {u"SCROLLBAR", 67, SBS_VERT, u"", 186, 53, 10, 12},
  };
  struct Case {
    std::vector<int> unlabelled;
    std::vector<int> sliders;
  };
  const Case cases[] = {
      {{}, {}},
      {{62, 64}, {63, 65}},
      // A heading a line above is no slider's label.
      {{60}, {61}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::vector<LookFault> faults = Faults(places, [&](HWND w) {
      for (int id : cases[i].unlabelled) ShowWindow(GetDlgItem(w, id), SW_HIDE);
    });
    EXPECT_EQ(ControlsOf(faults, kLookUnlabelledSlider), cases[i].sliders) << "case " << i;
  }
}

// A picture control that draws its picture: a black square on its face.
WNDPROC g_staticProc = nullptr;
LRESULT CALLBACK DrawnPictureProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return CallWindowProcW(g_staticProc, hwnd, message, wParam, lParam);
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(hwnd, &paint);
  RECT square{6, 6, 20, 20};
  FillRect(dc, &square, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EndPaint(hwnd, &paint);
  return 0;
}

TEST_F(UiCheckLooksTest, APictureThatShowsNothingOrAnEmptyFrame) {
  const std::vector<Place> places = {
      {u"STATIC", 10, 0, u"Orientation:", 5, 5, 50, 10},
      {u"STATIC", 11, SS_NOTIFY, u"", 60, 5, 40, 30},
      {u"STATIC", 12, 0, u"", 110, 5, 40, 10},  // an empty value, no picture
      {u"BUTTON", IDOK, BS_DEFPUSHBUTTON, u"OK", 150, 90, 40, 14},
  };
  struct Case {
    std::function<void(HWND)> planted;
    std::vector<int> blank;
  };
  auto drawn = [](HWND w) {
    HWND picture = GetDlgItem(w, 11);
    g_staticProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(picture, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DrawnPictureProc)));
  };
  const Case cases[] = {
      // Its bitmap missing, the picture paints the face alone.
      {nullptr, {11}},
      // An empty frame shows no more.
      {[](HWND w) { SetWindowLongW(GetDlgItem(w, 11), GWL_STYLE, StyleOf(GetDlgItem(w, 11)) | WS_BORDER); },
       {11}},
      {drawn, {}},
      // A hidden picture is no fault: the page hides a picture its model names nothing for.
      {[](HWND w) { ShowWindow(GetDlgItem(w, 11), SW_HIDE); }, {}},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(ControlsOf(Faults(places, cases[i].planted), kLookBlankPicture), cases[i].blank)
        << "case " << i;
}

// ---- How the controls are drawn, read from the picture -------------------------------------

std::vector<int> DrawnControls(const std::vector<DrawnFault>& faults, DrawnClass drawn) {
  std::vector<int> ids;
  for (const DrawnFault& f : faults)
    if (f.drawn == drawn) ids.push_back(f.control);
  return ids;
}

// A control painted as before, then covered where the planted fault says.
WNDPROC g_paintedProc = nullptr;
RECT g_cover{};
COLORREF g_coverColour = 0;
LRESULT CALLBACK CoveredProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT answer = CallWindowProcW(g_paintedProc, hwnd, message, wParam, lParam);
  if (message != WM_PAINT) return answer;
  HDC dc = GetDC(hwnd);
  HBRUSH brush = CreateSolidBrush(g_coverColour);
  FillRect(dc, &g_cover, brush);
  DeleteObject(brush);
  ReleaseDC(hwnd, dc);
  return answer;
}

void Cover(HWND control, RECT cover, int sysColour) {
  g_cover = cover;
  g_coverColour = GetSysColor(sysColour);
  g_paintedProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CoveredProc)));
}

TEST_F(UiCheckLooksTest, AComboWhoseButtonShowsNoArrow) {
  const std::vector<Place> places = {
      {u"STATIC", 10, 0, u"Paper size:", 5, 5, 50, 10},
      {u"COMBOBOX", 11, kDropList, u"", 60, 4, 80, 60},
      {u"BUTTON", IDOK, BS_DEFPUSHBUTTON, u"OK", 150, 90, 40, 14},
  };
  struct Case {
    std::function<void(HWND)> planted;
    std::vector<int> noArrow;
  };
  auto plainButton = [](HWND w) {
    HWND combo = GetDlgItem(w, 11);
    RECT field{};
    GetClientRect(combo, &field);
    LONG height = static_cast<LONG>(SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0)) + 6;
    Cover(combo, {field.right - 19, 2, field.right - 2, height - 2}, COLOR_BTNFACE);
  };
  const Case cases[] = {
      {nullptr, {}},
      {[](HWND w) { EnableWindow(GetDlgItem(w, 11), FALSE); }, {}},
      // The button a plain grey square, as combos were once drawn.
      {plainButton, {11}},
      {[&](HWND w) {
         plainButton(w);
         ShowWindow(GetDlgItem(w, 11), SW_HIDE);
       },
       {}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::vector<DrawnFault> faults;
    Looked(places, cases[i].planted, [&](HWND w) {
      faults = FindDrawnFaults(w);
      return std::vector<LookFault>{};
    });
    EXPECT_EQ(DrawnControls(faults, kDrawnNoArrow), cases[i].noArrow) << "case " << i;
  }
}

TEST_F(UiCheckLooksTest, ATickedBoxThatShowsNoTick) {
  const std::vector<Place> places = {
      {u"BUTTON", 20, BS_AUTOCHECKBOX, u"Spool as EMF", 5, 5, 100, 12},
      {u"BUTTON", 21, BS_AUTO3STATE, u"Chapter", 5, 20, 100, 12},
      {u"BUTTON", IDOK, BS_DEFPUSHBUTTON, u"OK", 150, 90, 40, 14},
  };
  struct Case {
    std::function<void(HWND)> planted;
    std::vector<int> noTick;
  };
  auto check = [](int id, WPARAM state) {
    return [id, state](HWND w) { SendMessageW(GetDlgItem(w, id), BM_SETCHECK, state, 0); };
  };
  auto squared = [](HWND w) {
    HWND box = GetDlgItem(w, 20);
    SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
    RECT client{};
    GetClientRect(box, &client);
    LONG top = (client.bottom - 13) / 2;
    Cover(box, {3, top + 3, 10, top + 10}, COLOR_WINDOWTEXT);
  };
  auto blank = [](HWND w) {
    HWND box = GetDlgItem(w, 20);
    SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
    RECT client{};
    GetClientRect(box, &client);
    LONG top = (client.bottom - 13) / 2;
    Cover(box, {2, top + 2, 11, top + 11}, COLOR_WINDOW);
  };
  const Case cases[] = {
      {nullptr, {}},
      {check(20, BST_CHECKED), {}},
      {check(21, BST_CHECKED), {}},
      // A three-state box's middle state is the filled square, and no fault.
      {check(21, BST_INDETERMINATE), {}},
      // A tick drawn as a filled square, or not drawn at all.
      {squared, {20}},
      {blank, {20}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::vector<DrawnFault> faults;
    Looked(places, cases[i].planted, [&](HWND w) {
      faults = FindDrawnFaults(w);
      return std::vector<LookFault>{};
    });
    EXPECT_EQ(DrawnControls(faults, kDrawnNoTick), cases[i].noTick) << "case " << i;
  }
}

TEST_F(UiCheckLooksTest, ANumberFieldShowingZeroThatMeansNothing) {
  // "Size:" with its slider, "Disk space limit:" with its unit.
  const std::vector<Place> places = {
      {u"STATIC", 30, 0, u"Size:", 5, 5, 40, 10},
      {u"EDIT", 31, ES_NUMBER, u"12", 50, 5, 30, 12},
      {u"SCROLLBAR", 32, SBS_HORZ, u"", 84, 5, 80, 12},
      {u"STATIC", 33, 0, u"Disk space limit:", 5, 25, 60, 10},
      {u"EDIT", 34, ES_NUMBER, u"100", 70, 25, 30, 12},
      {u"STATIC", 35, 0, u"MB", 104, 25, 20, 10},
      {u"BUTTON", IDOK, BS_DEFPUSHBUTTON, u"OK", 150, 90, 40, 14},
  };
  struct Case {
    std::function<void(HWND)> planted;
    std::vector<int> zero;
  };
  auto slider = [](int low, const char16_t* shown) {
    return [low, shown](HWND w) {
      SendMessageW(GetDlgItem(w, 32), SBM_SETRANGE, static_cast<WPARAM>(low), 72);
      SetWindowTextW(GetDlgItem(w, 31), shown);
    };
  };
  const Case cases[] = {
      {slider(6, u"12"), {}},
      // 0 where the slider starts at 6 points.
      {slider(6, u"0"), {31}},
      // A slider that reaches 0 says what 0 is.
      {slider(0, u"0"), {}},
      {[](HWND w) { SetWindowTextW(GetDlgItem(w, 34), u"0"); }, {}},
      // The limit without its unit: 0 of nothing.
      {[](HWND w) {
         SetWindowTextW(GetDlgItem(w, 34), u"0");
         ShowWindow(GetDlgItem(w, 35), SW_HIDE);
       },
       {34}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::vector<DrawnFault> faults;
    Looked(places, cases[i].planted, [&](HWND w) {
      faults = FindDrawnFaults(w);
      return std::vector<LookFault>{};
    });
    EXPECT_EQ(DrawnControls(faults, kDrawnZeroNumber), cases[i].zero) << "case " << i;
  }
}

TEST_F(UiCheckLooksTest, ATextItsFontDrawsAsEmptyBoxes) {
  const std::vector<Place> places = {
      {u"STATIC", 40, 0, u"Font:", 5, 5, 40, 10},
      {u"STATIC", 41, 0, u"Arial", 50, 5, 80, 10},
      {u"BUTTON", IDOK, BS_DEFPUSHBUTTON, u"OK", 150, 90, 40, 14},
  };
  struct Case {
    const char* linked;  // the machine's linked faces; null: the one fontconfig finds
    const char16_t* shown;
    bool hidden;
    std::vector<int> noGlyph;
  };
  const Case cases[] = {
      {nullptr, u"Arial", false, {}},
      // A Japanese face's name, drawn through the linked face.
      {nullptr, u"\u660E\u671D", false, {}},
      // No linked face: the name is two boxes.
      {"", u"\u660E\u671D", false, {41}},
      {"", u"Arial", false, {}},
      {"", u"\u660E\u671D", true, {}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    ASSERT_TRUE(
        winsub::machine::SetSetting("gdi.linked_fonts", cases[i].linked ? cases[i].linked : "fontconfig"));
    std::vector<DrawnFault> faults;
    Looked(
        places,
        [&](HWND w) {
          SetWindowTextW(GetDlgItem(w, 41), cases[i].shown);
          if (cases[i].hidden) ShowWindow(GetDlgItem(w, 41), SW_HIDE);
        },
        [&](HWND w) {
          faults = FindDrawnFaults(w);
          return std::vector<LookFault>{};
        });
    EXPECT_EQ(DrawnControls(faults, kDrawnNoGlyph), cases[i].noGlyph) << "case " << i;
  }
}

// A slider's thumb stands where the number beside it says; a range too wide for the bar's
// pixels puts a small number's thumb at the end, where the bar's smallest value stands.
TEST_F(UiCheckLooksTest, ASliderWhoseThumbDisagreesWithItsNumber) {
  const std::vector<Place> places = {
      {u"STATIC", 60, 0, u"Size:", 5, 5, 40, 10},
      {u"SCROLLBAR", 61, SBS_HORZ, u"", 50, 5, 100, 10},
      {u"EDIT", 62, ES_NUMBER | WS_BORDER, u"", 152, 5, 30, 10},
      {u"BUTTON", IDOK, BS_DEFPUSHBUTTON, u"OK", 150, 90, 40, 14},
  };
  struct Case {
    int low, high, position;
    const char16_t* shown;
    std::vector<int> off;
  };
  const Case cases[] = {
      {0, 100, 50, u"50", {}},
      {0, 100, 0, u"0", {}},
      {0, 100, 100, u"100", {}},
      {-50, 50, 0, u"0", {}},
      // The number says 90, the thumb stands halfway.
      {0, 100, 50, u"90", {61}},
      // 100 of 1 to 9999: the thumb stands at the bar's start, where 1 stands.
      {1, 9999, 100, u"100", {61}},
      {1, 9999, 1, u"1", {}},
      // A text that is no whole number says nothing of the thumb.
      {0, 100, 50, u"", {}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    std::vector<DrawnFault> faults;
    Looked(
        places,
        [&c](HWND w) {
          HWND bar = GetDlgItem(w, 61);
          SendMessageW(bar, SBM_SETRANGE, static_cast<WPARAM>(c.low), c.high);
          SendMessageW(bar, SBM_SETPOS, static_cast<WPARAM>(c.position), TRUE);
          SetWindowTextW(GetDlgItem(w, 62), c.shown);
        },
        [&](HWND w) {
          faults = FindDrawnFaults(w);
          return std::vector<LookFault>{};
        });
    EXPECT_EQ(DrawnControls(faults, kDrawnThumbOff), c.off) << "case " << i;
  }
}

// How far in the owner draws each column's text, and whether it rules the second column off at
// x 40; or, as a picture list's caption, one text centred on a chosen band under a focus rectangle.
int gFirstIndent = 0, gSecondIndent = 0;
bool gRuled = false;
bool gCaption = false;

INT_PTR CALLBACK RowDrawingProc(HWND, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_DRAWITEM) return FALSE;
  const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  HDC dc = draw->hDC;
  if (gCaption) {
    RECT band = draw->rcItem;
    FillRect(dc, &band, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    int mode = SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, u"Standard", -1, &band, DT_CENTER | DT_NOPREFIX);
    SetBkMode(dc, mode);
    DrawFocusRect(dc, &draw->rcItem);
    return TRUE;
  }
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  RECT left = draw->rcItem, right = draw->rcItem;
  left.right = right.left = 40;
  ExtTextOutW(dc, left.left + gFirstIndent, left.top, ETO_CLIPPED | ETO_OPAQUE, &left, u"Arial", 5, nullptr);
  ExtTextOutW(dc, right.left + gSecondIndent, right.top, ETO_CLIPPED | ETO_OPAQUE, &right, u"Courier", 7,
              nullptr);
  if (gRuled) {
    RECT rule = {right.left - 1, draw->rcItem.top, right.left, draw->rcItem.bottom};
    FillRect(dc, &rule, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  return TRUE;
}

// A list's text that starts at the list's edge, or right after a table's rule, is cramped; a
// list the system draws itself keeps its text off the edge.
TEST_F(UiCheckLooksTest, AListsTextTouchingItsEdgeOrARule) {
  const std::vector<Place> places = {
      {u"STATIC", 50, 0, u"Fonts:", 5, 5, 40, 10},
      {u"LISTBOX", 51, LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | WS_BORDER, u"", 50, 5, 100, 40},
      {u"LISTBOX", 52, WS_BORDER, u"", 50, 50, 100, 30},
      {u"BUTTON", IDOK, BS_DEFPUSHBUTTON, u"OK", 150, 90, 40, 14},
  };
  struct Case {
    int first, second;
    bool ruled;
    std::vector<int> cramped;
    bool caption = false;
  };
  const Case cases[] = {
      {2, 2, true, {}},
      // The first column at the list's edge.
      {0, 2, true, {51}},
      // The second column right after its rule; without the rule nothing is beside it.
      {2, 0, true, {51}},
      {2, 0, false, {}},
      // A caption centred on its chosen band: the band and the focus rectangle's dots beside
      // it are no rule.
      {0, 0, false, {}, true},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    gFirstIndent = cases[i].first;
    gSecondIndent = cases[i].second;
    gRuled = cases[i].ruled;
    gCaption = cases[i].caption;
    std::vector<DrawnFault> faults;
    Looked(
        places,
        [](HWND w) {
          SetWindowLongPtrW(w, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(&RowDrawingProc));
          for (int id : {51, 52})
            SendMessageW(GetDlgItem(w, id), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Times New Roman"));
        },
        [&](HWND w) {
          faults = FindDrawnFaults(w);
          return std::vector<LookFault>{};
        });
    EXPECT_EQ(DrawnControls(faults, kDrawnTextOnEdge), cases[i].cramped) << "case " << i;
  }
}

}  // namespace
