// kolthost ui on the fuller model's edits: what a person types into a numeric edit is what
// the sheet commits, a character a numeric edit does not take never reaches it, and the text
// is reformatted once the focus leaves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "full_model_host.h"
#include "json_value.h"
#include "sample_printer_host.h"

namespace {

class EditControlsHost : public FullModelHost {
 protected:
  EditControlsHost() : FullModelHost("edits") {}
};

const long long kCopiesEdit = 2029;  // RPD_IDC_PRESET_EDIT_COPIES

const JsonValue* Control(const JsonValue& step, long long id) {
  for (const JsonValue& c : step["window"]["controls"].items)
    if (c["id"].number == id) return &c;
  return nullptr;
}

TEST_F(EditControlsHost, TypedCopiesAreWhatOkCommits) {
  HostResult r =
      Ui("open document\ntype RPD_IDC_PRESET_EDIT_COPIES \"3x\"\nstate\nok\n", " --out " + dir + "/out.dm");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 400);
  const JsonValue* copies = Control(r.json["steps"][2], kCopiesEdit);
  ASSERT_NE(copies, nullptr);
  std::string shown = (*copies)["text"].text;
  // The letter never reached the edit; the digit joined the copies shown.
  EXPECT_EQ(shown.find('x'), std::string::npos) << shown;
  ASSERT_NE(shown.find('3'), std::string::npos) << shown;
  EXPECT_EQ(r.json["devmode"]["public"]["dmCopies"].number, std::atoll(shown.c_str()));
}

// Every keystroke a numeric edit takes is stored, but its judge waits for the focus to leave:
// two keystrokes past the model's ten-copy alert show the alert once, and the copies typed
// stay what the sheet commits.
TEST_F(EditControlsHost, TheCopiesAlertComesOnceWhenTheEditIsLeft) {
  HostResult r = Ui("open document\ntype 2029 \"50\"\nstate\nfocus 2008\nok\n", " --out " + dir + "/out.dm");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 400);
  ASSERT_EQ(r.json["boxes"].items.size(), 1u) << r.out.substr(0, 600);
  EXPECT_EQ(r.json["boxes"][0]["text"].text,
            "More than ten copies will be printed. Check the number of copies.");
  const JsonValue* copies = Control(r.json["steps"][2], kCopiesEdit);
  ASSERT_NE(copies, nullptr);
  EXPECT_EQ((*copies)["text"].text, "501");
  EXPECT_EQ(r.json["devmode"]["public"]["dmCopies"].number, 501);
}

// What a person leaves in the copies edit is bounded by the copies the printer takes (1 to 999,
// as its capabilities say): the edit shows the bounded count once left, and OK commits it. The
// ten-copy alert may come first; its answer is queued for every row.
TEST_F(EditControlsHost, CopiesLeftOutsideTheirRangeComeBackToItsNearerEnd) {
  struct Case {
    const char* typed;
    long long committed;
  } const cases[] = {{"0", 1},      {"", 1},       {"1", 1},         {"999", 999},
                     {"1000", 999}, {"9999", 999}, {"99999999", 999}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    HostResult r = Ui(std::string("open document\nanswer IDOK\nset RPD_IDC_PRESET_EDIT_COPIES \"") + c.typed +
                          "\"\nstate\nok\n",
                      " --out " + dir + "/out.dm");
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 400);
    const JsonValue* copies = Control(r.json["steps"][3], kCopiesEdit);
    ASSERT_NE(copies, nullptr);
    EXPECT_EQ((*copies)["text"].text, std::to_string(c.committed));
    EXPECT_EQ(r.json["devmode"]["public"]["dmCopies"].number, c.committed);
  }
}

// What each numeric edit of a sample shows once left, for each text typed over its whole
// content: a number the edit's range holds stays as typed; one outside is brought to the
// range's nearer end when the edit is left, never while it is typed (nor cut to the field's
// 16 bits); letters are refused as they are typed, so "abc" leaves the text as it was; a sign
// where the range has none refuses the whole number when the edit is left, with a word, so
// "-5" too leaves the value as it was.
const char* const kTyped[] = {"50", "100", "400", "401", "300100", "40000", "-5", "abc", ""};
struct EditRow {
  long long page;
  long long control;
  const char* shown[9];     // after each of kTyped in turn
  const char* before = "";  // the steps that make the edit usable (the zooms: Scale to; the
                            // vertical scales: width and height scaled apart)
};
// 25 to 400 per cent; the horizontal edits share the zoom's setting and so its range.
#define KOLT_ZOOM \
  { "50", "100", "400", "400", "400", "400", "400", "400", "25" }
#define KOLT_COUNT \
  { "50", "100", "400", "401", "999", "999", "999", "999", "1" }
// The horizontal edits (2035, 2107) are not on the page: the model describes no horizontal scale.
const EditRow kFullModelEdits[] = {
    {1001, 2015, KOLT_ZOOM, "page 1002\nset RPD_IDC_BASIC_CHOICE_SCALE 1\npage 1001\n"},
    {1001, 2031, KOLT_ZOOM,
     "page 1002\nset RPD_IDC_BASIC_CHOICE_SCALE 1\nset RPD_IDC_BASIC_CHOICE_SCALE_TYPE 30049\npage 1001\n"},
    {1002, 2056, KOLT_ZOOM, "set RPD_IDC_BASIC_CHOICE_SCALE 1\n"},
    {1002, 2106, KOLT_ZOOM, "set RPD_IDC_BASIC_CHOICE_SCALE 1\nset RPD_IDC_BASIC_CHOICE_SCALE_TYPE 30049\n"},
    {1001, 2029, KOLT_COUNT},
    {1002, 2077, KOLT_COUNT},
    {1004, 2160, KOLT_COUNT, "set RPD_IDC_FINISH_CHOICE_SEPARATIONSHEET 1\n"},
};
// The smaller sample describes no scale, so its zoom edits are not on the page: only the copies.
const EditRow kSampleModelEdits[] = {
    {1001, 2029, KOLT_COUNT},
    {1002, 2077, KOLT_COUNT},
};
#undef KOLT_ZOOM
#undef KOLT_COUNT

std::string TypeEveryText(long long page, long long control, const char* before = "") {
  std::string script = "open document\npage " + std::to_string(page) + "\n" + before;
  // The copies alert may come at any row; its answers are queued.
  for (const char* typed : kTyped)
    script += "answer IDOK\nset " + std::to_string(control) + " \"" + typed + "\"\nstate\n";
  return script + "cancel\n";
}

const char kNoSign[] = "This number cannot be negative. The value before it is kept.";

void ExpectShown(const HostResult& r, const EditRow& row) {
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 400);
  size_t refusals = 0;
  for (const JsonValue& box : r.json["boxes"].items)
    if (box["text"].text == kNoSign) ++refusals;
  EXPECT_EQ(refusals, 1u) << "the sign of \"-5\" is refused once, with a word";
  size_t at = 0;
  for (const JsonValue& step : r.json["steps"].items) {
    if (step["step"].text != "state") continue;
    ASSERT_LT(at, 9u);
    const JsonValue* edit = Control(step, row.control);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ((*edit)["text"].text, row.shown[at]) << "typed \"" << kTyped[at] << "\"";
    ++at;
  }
  EXPECT_EQ(at, 9u);
}

TEST_F(EditControlsHost, EveryNumericEditKeepsWhatIsTypedOrBringsItWithinRange) {
  for (const EditRow& row : kFullModelEdits) {
    SCOPED_TRACE(row.control);
    ExpectShown(Ui(TypeEveryText(row.page, row.control, row.before)), row);
  }
}

class SampleEditControlsHost : public SamplePrinterHost {
 protected:
  SampleEditControlsHost() : SamplePrinterHost("sample-edits") {}
  HostResult Ui(const std::string& script, const std::string& options = "") {
    std::string path = dir + "/script.txt";
    return Run("ui --root " + root + " --printer P --script " + path + " --json" + options, script,
               [&] { std::ofstream(path) << script; });
  }
};

TEST_F(SampleEditControlsHost, EveryNumericEditKeepsWhatIsTypedOrBringsItWithinRange) {
  for (const EditRow& row : kSampleModelEdits) {
    SCOPED_TRACE(row.control);
    ExpectShown(Ui(TypeEveryText(row.page, row.control)), row);
  }
}

// A number typed and never left is committed by OK within the range, at its full width: the
// digits go after the "1" the copies edit starts with.
TEST_F(EditControlsHost, OkCommitsATypedNumberWithinItsRange) {
  struct Case {
    const char* typed;
    long long copies;
  } const cases[] = {{"2", 12}, {"40000", 999}, {"65537", 999}, {"0", 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    HostResult r = Ui(std::string("open document\nanswer IDOK\nfocus 2029\nkey 2029 VK_END\ntype 2029 \"") +
                          c.typed + "\"\nok\n",
                      " --out " + dir + "/out.dm");
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 400);
    EXPECT_EQ(r.json["devmode"]["public"]["dmCopies"].number, c.copies);
  }
}

// A custom size's name keeps its text in the ANSI code page: a character the page lacks is
// refused as it is typed, the rest stay in the order typed, and what is shown is what is stored.
TEST_F(EditControlsHost, ACustomSizeNameKeepsWhatTheCodePageHoldsInTheOrderTyped) {
  HostResult r =
      Ui("open document\npage 1010\nclick RPD_IDC_INIT_BUTTON_FREESIZE\n"
         "set RPD_IDC_FREESIZE_EDIT_NAME \"a \u30b3 b\"\nstate\nok\nok\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 400);
  const JsonValue* name = Control(r.json["steps"][4], 2365);  // RPD_IDC_FREESIZE_EDIT_NAME
  ASSERT_NE(name, nullptr);
  EXPECT_EQ((*name)["text"].text, "a  b");
  HostResult presets = Run("presets --root " + root + " --printer Full --json");
  ASSERT_EQ(presets.exit, 0) << presets.err;
  EXPECT_EQ(presets.json["customSizes"][0]["name"].text, "a  b");
}

// A zoom typed once Scale to is ticked is the zoom that prints, on the Presets page as on the
// Basic page (before, both rest greyed), though the page was fitted to the paper (the default):
// width and height alike (the height once stayed at 100). A vertical scale is typed where width
// and height are scaled apart and prints so; choosing Zoom after brings it back to the zoom.
TEST_F(EditControlsHost, AZoomOrVerticalScaleTypedIsTheScalePrinted) {
  const std::string apart = "set RPD_IDC_BASIC_CHOICE_SCALE_TYPE 30049\n";
  struct Case {
    std::string basic;  // the Basic page's steps once Scale to is ticked
    const char* page;
    std::string typed;  // the steps on that page
    const char* type;   // the job's scale type line
    const char* width;
    const char* height;
  } const cases[] = {
      {"", "RPD_IDD_PRESET", "set 2015 250\n", "SCALETYPE=1", "PAPERSCALEW = 250 ", "PAPERSCALEH = 250 "},
      {"", "RPD_IDD_BASIC", "set 2056 250\n", "SCALETYPE=1", "PAPERSCALEW = 250 ", "PAPERSCALEH = 250 "},
      {apart, "RPD_IDD_PRESET", "set 2031 60\n", "SCALETYPE=2", "PAPERSCALEW = 100 ", "PAPERSCALEH = 60 "},
      {apart, "RPD_IDD_BASIC", "set 2056 50\nset 2106 70\n", "SCALETYPE=2", "PAPERSCALEW = 50 ",
       "PAPERSCALEH = 70 "},
      {apart, "RPD_IDD_BASIC", "set 2106 70\nset RPD_IDC_BASIC_CHOICE_SCALE_TYPE 30048\n", "SCALETYPE=1",
       "PAPERSCALEW = 100 ", "PAPERSCALEH = 100 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.basic + c.page + " " + c.typed);
    const std::string out = dir + "/zoom.dm";
    HostResult sheet = Ui("open document\npage RPD_IDD_BASIC\nset RPD_IDC_BASIC_CHOICE_SCALE 1\n" + c.basic +
                              "page " + c.page + "\n" + c.typed + "page RPD_IDD_BASIC\nstate\nok\n",
                          " --out " + out);
    ASSERT_EQ(sheet.exit, 0) << sheet.err;
    const JsonValue& basic = sheet.json["steps"].items[sheet.json["steps"].items.size() - 2];
    const JsonValue* scaleTo = Control(basic, 2060);
    ASSERT_NE(scaleTo, nullptr);
    EXPECT_TRUE((*scaleTo)["checked"].boolean) << "the Basic page shows scaling on";
    HostResult dump = DumpBlankJob(out);
    ASSERT_EQ(dump.exit, 0) << dump.err;
    const std::string job = JobText(dump.json);
    for (const char* line : {"@PJL SET FUNCSELECTSCALE=ON", c.type, c.width, c.height})
      EXPECT_NE(job.find(line), std::string::npos) << line << "\n" << job;
  }
}

// A sign in every numeric edit of both samples: each page of the sheet (the rows come from the
// sheet's own pages) and each dialog a page opens that holds one, every edit shown there typed
// "-5" and left. An edit whose range starts at 0 or above refuses the number with a word and keeps
// the text it had; an edit whose range goes below 0 takes it. No edit is left out: every numeric
// edit of the page tables is met on the fuller sample or named below with the reason it is not.
struct EditWindow {
  const char* steps;  // from the sheet's first page to the window
  long long window;
  const char* keep = "ok\nok\n";  // then the window and the sheet
};
// A stamp dialog's OK adds a stamp to the person's list, which each run would lengthen.
#define KOLT_STAMP_KEPT "cancel\nok\n"
const EditWindow kFullModelDialogs[] = {
    {"page 1010\nclick RPD_IDC_INIT_BUTTON_FREESIZE", 1017},
    {"page 1001\nset RPD_IDC_PRESET_CHOICE_PAPERSIZE 30034", 1041},
    // The same sizes in millimetres, one decimal.
    {"page 1010\nclick RPD_IDC_INIT_BUTTON_FREESIZE\nclick RPD_IDC_FREESIZE_BUTTON_UNIT\n"
     "set RPD_RADIOLIST_6 3611\nok",
     1017},
    {"page 1001\nset RPD_IDC_PRESET_CHOICE_PAPERSIZE 30034\nclick RPD_IDC_FREE_BUTTON_UNIT\n"
     "set RPD_RADIOLIST_6 3611\nok",
     1041},
    // The margin, zoom and separator edits rest until their switches are ticked; the vertical
    // scales until width and height are scaled apart.
    {"page 1003\nset RPD_IDC_FINISH_CHOICE_MARGIN 1", 1003, "ok\n"},
    {"page 1002\nset RPD_IDC_BASIC_CHOICE_SCALE 1\nset RPD_IDC_BASIC_CHOICE_SCALE_TYPE 30049", 1002, "ok\n"},
    {"page 1002\nset RPD_IDC_BASIC_CHOICE_SCALE 1\nset RPD_IDC_BASIC_CHOICE_SCALE_TYPE 30049\npage 1001",
     1001, "ok\n"},
    {"page 1004\nset RPD_IDC_FINISH_CHOICE_SEPARATIONSHEET 1", 1004, "ok\n"},
    {"page 1003\nset RPD_IDC_EDIT_CHOICE_STAMP 1\nclick RPD_IDC_EDIT_BUTTON_CHARSTAMP", 1022,
     KOLT_STAMP_KEPT},
    {"page 1003\nset RPD_IDC_EDIT_CHOICE_STAMP 1\nclick RPD_IDC_EDIT_BUTTON_IMAGESTAMP", 1023,
     KOLT_STAMP_KEPT},
    {"page 1003\nset RPD_IDC_FINISH_CHOICE_MARGIN 1\nclick RPD_IDC_FINISH_BUTTON_MARGIN", 1024},
    {"page 1006\nset RPD_IDC_PRINTQUALITY_CHOICE_USER 1\nclick RPD_IDC_PRINTQUALITY_BUTTON_USER", 1038},
    {"page 1003\nset RPD_IDC_EDIT_CHOICE_ILLEGALCOPY_PROTECT 1\nclick "
     "RPD_IDC_EDIT_BUTTON_ILLEGALCOPY_PROTECT\nset RPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_PATTERN 1\n"
     "set RPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_SWITCH 1",
     4017},
};
#undef KOLT_STAMP_KEPT
// Edits whose range goes below 0: the Edit page's binding margin and shift, which move the image
// either way, and the colour balance's six.
const long long kSignedEdits[] = {2470, 2112, 2263, 2266, 2269, 2272, 2274, 2276};
// Numeric edits of the page tables the fuller sample does not show: the horizontal zooms (its
// model has no horizontal scale), the custom size's spare edits (one pair serves every unit), the
// margin's edge edits (the dialog shows its corner) and its two creep edits (hidden with the
// group the fuller sample's dialog does not have), the colour-matching mode of a dialog that
// shows it as a list, and the dialogs no page of either sample opens (scale, master print,
// density).
const long long kEditsNotMet[] = {2035, 2107, 2392, 2400, 2394, 2398, 2683, 2684, 2690, 2691, 2396, 2605,
                                  2352, 2355, 2256, 2403, 3308, 2798, 2981, 2909, 2911, 2913, 2595, 2599};

bool IsSignedEdit(long long id) {
  for (long long signedId : kSignedEdits)
    if (id == signedId) return true;
  return false;
}

// The visible, enabled numeric edits of the step's window with their text.
std::vector<std::pair<long long, std::string>> NumericEdits(const JsonValue& step) {
  std::vector<std::pair<long long, std::string>> edits;
  for (const JsonValue& c : step["window"]["controls"].items)
    if (c["kind"].number == 63 && c["visible"].boolean && c["enabled"].boolean)
      edits.push_back({c["id"].number, c["text"].text});
  return edits;
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Types "-5" into each numeric edit of the window the steps reach, then leaves as keep says (the
// sheet's OK last); answers the ids met. ui(script, devmode) runs the sheet and writes its DEVMODE.
template <typename RunUi>
std::set<long long> ExpectSignRefused(RunUi ui, const std::string& dir, const std::string& steps,
                                      long long window, const std::string& keep) {
  std::set<long long> met;
  const std::string untouched = dir + "/untouched.dm", typedOut = dir + "/typed.dm";
  HostResult look = ui("open document\n" + steps + "\nstate\n" + keep, untouched);
  EXPECT_EQ(look.exit, 0) << look.err;
  if (look.exit != 0) return met;
  std::vector<std::pair<long long, std::string>> edits;
  for (const JsonValue& step : look.json["steps"].items) {
    if (step["step"].text != "state") continue;
    EXPECT_EQ(step["window"]["page"].number, window);
    edits = NumericEdits(step);
  }
  std::string script = "open document\n" + steps + "\n";
  for (const auto& edit : edits)
    script += "answer IDOK\nset " + std::to_string(edit.first) + " \"-5\"\nstate\n";
  HostResult typed = ui(script + keep, typedOut);
  EXPECT_EQ(typed.exit, 0) << typed.err;
  size_t refusals = 0, unsignedEdits = 0, at = 0;
  for (const JsonValue& box : typed.json["boxes"].items)
    if (box["text"].text == kNoSign) ++refusals;
  for (const JsonValue& step : typed.json["steps"].items) {
    if (step["step"].text != "state" || at >= edits.size()) continue;
    const auto& [id, before] = edits[at++];
    met.insert(id);
    SCOPED_TRACE(id);
    const JsonValue* edit = Control(step, id);
    if (!edit) {
      ADD_FAILURE() << "the edit is gone";
      continue;
    }
    // A signed edit takes the number, brought within its range.
    if (IsSignedEdit(id)) {
      EXPECT_EQ((*edit)["text"].text.substr(0, 1), "-");
      continue;
    }
    ++unsignedEdits;
    EXPECT_EQ((*edit)["text"].text, before) << "a refused sign keeps the text";
  }
  EXPECT_EQ(at, edits.size());
  EXPECT_EQ(refusals, unsignedEdits) << "each refusal says why";
  // Nothing refused reaches what OK hands back.
  if (unsignedEdits == edits.size()) EXPECT_EQ(FileText(typedOut), FileText(untouched));
  return met;
}

// The sheet's pages as the report lists them.
std::vector<long long> SheetPages(const HostResult& r) {
  std::vector<long long> pages;
  for (const JsonValue& page : r.json["pages"].items) pages.push_back(page.number);
  return pages;
}

TEST_F(EditControlsHost, ASignIsRefusedInEveryNumericEditThatHasNone) {
  auto ui = [this](const std::string& script, const std::string& out) { return Ui(script, " --out " + out); };
  std::set<long long> met;
  HostResult sheet = Ui("open document\ncancel\n");
  ASSERT_EQ(sheet.exit, 0) << sheet.err;
  for (long long page : SheetPages(sheet)) {
    SCOPED_TRACE(page);
    met.merge(ExpectSignRefused(ui, dir, "page " + std::to_string(page), page, "ok\n"));
  }
  for (const EditWindow& row : kFullModelDialogs) {
    SCOPED_TRACE(row.window);
    met.merge(ExpectSignRefused(ui, dir, row.steps, row.window, row.keep));
  }
  for (long long id : kEditsNotMet) met.insert(id);
  std::ifstream table(SourcePath("data/model/controls.tsv"));
  std::string line;
  while (std::getline(table, line)) {
    std::vector<std::string> cells;
    for (size_t from = 0, tab;; from = tab + 1) {
      tab = line.find('\t', from);
      cells.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
      if (tab == std::string::npos) break;
    }
    if (cells.size() > 4 && cells[4] == "63")
      EXPECT_TRUE(met.count(std::atoll(cells[3].c_str()))) << cells[1] << " was not typed into";
  }
}

// The disk limit, a number the dialog keeps as digits of its own, refuses a sign as it is typed:
// said, and the sign not taken, as an edit of digits only does ("-5" typed after "12" leaves
// "125"); OK then closes the dialog on that limit.
TEST_F(EditControlsHost, TheDiskLimitRefusesASign) {
  HostResult r =
      Ui("open document\npage 1010\nclick RPD_IDC_INIT_BUTTON_EXTENSIONS\nset RPD_IDC_HIDDEN_FUNC 30368\n"
         "type RPD_IDC_HIDDEN_FUNC \" \"\nok\nset RPD_IDC_DISKLIMIT_EDIT_DISKLIMIT \"12\"\nanswer IDOK\n"
         "set RPD_IDC_DISKLIMIT_EDIT_DISKLIMIT \"-5\"\nstate\nok\nstate\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err;
  std::vector<std::string> boxes;
  for (const JsonValue& box : r.json["boxes"].items) boxes.push_back(box["text"].text);
  EXPECT_EQ(boxes, std::vector<std::string>{kNoSign});
  const JsonValue& typed = r.json["steps"][9];
  ASSERT_EQ(typed["window"]["page"].number, 4029);
  const JsonValue* edit = Control(typed, 2962);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ((*edit)["text"].text, "125");
  EXPECT_EQ(r.json["steps"][11]["window"]["page"].number, 1065) << "OK takes the limit";
}

TEST_F(SampleEditControlsHost, ASignIsRefusedInEveryNumericEditThatHasNone) {
  auto ui = [this](const std::string& script, const std::string& out) { return Ui(script, " --out " + out); };
  HostResult sheet = Ui("open document\ncancel\n");
  ASSERT_EQ(sheet.exit, 0) << sheet.err;
  // Its model prints no stamps: the stamp dialogs, whose edits the fuller model's rows type into,
  // are not offered here.
  for (long long page : SheetPages(sheet)) {
    SCOPED_TRACE(page);
    ExpectSignRefused(ui, dir, "page " + std::to_string(page), page, "ok\n");
  }
}

}  // namespace
