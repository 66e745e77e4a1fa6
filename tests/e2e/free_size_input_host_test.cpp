// The job's custom paper size through kolthost ui on the fuller model: choosing the user size
// as the paper opens the input dialog, and a size typed there in millimetres comes back in the
// sheet's output DEVMODE after OK; a cancelled dialog keeps none of it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "full_model_host.h"
#include "json_value.h"

namespace {

class FreeSizeInputUi : public FullModelHost {
 protected:
  FreeSizeInputUi() : FullModelHost("freesize-input-ui") {}
  // The installer gives a machine of country 1, shown in inches: the application's DEVMODE
  // asks for millimetres, so the sizes are typed as a metric user types them.
  void Prepare() override {
    ListStandardPreset();  // the Presets page's Change... opens the nested sheet for a listed preset
    metricDevmode = dir + "/metric.bin";
    HostResult r =
        Run("devmode default --root " + root + " --printer Full --raw rdmDspUnit=0 --out " + metricDevmode);
    ASSERT_EQ(r.exit, 0) << r.err;
  }
  // The user size chosen on the presets page, 210 x 297 (within the printer's custom sizes)
  // typed into the input dialog it opens,
  // the dialog ended with the button given and the sheet with OK (30034: the user size).
  HostResult TypedSize(const std::string& button) {
    return Ui(
        "open document\npage 1001\nset RPD_IDC_PRESET_CHOICE_PAPERSIZE 30034\nstate\n"
        "set RPD_IDC_FREE_EDIT_WIDTH1 \"210.0\"\nset RPD_IDC_FREE_EDIT_LENGTH1 \"297.0\"\n" +
            button + "\nok\n",
        " --in " + metricDevmode + " --out " + dir + "/out.bin");
  }
  static double Setting(const HostResult& r, const std::string& name) {
    for (const JsonValue& setting : r.json["devmode"]["settings"].items)
      if (setting["name"].text == name) return setting["value"].number;
    ADD_FAILURE() << "no setting " << name << " in the report";
    return -1;
  }

  std::string metricDevmode;
};

TEST_F(FreeSizeInputUi, ASizeTypedInTheInputDialogComesBackInTheOutputDevmode) {
  struct Case {
    const char* button;
    double width, length;  // 1/1200 inch
  };
  // 210.0 and 297.0 mm in 1/1200 inch, the largest even values not above them; nothing after
  // Cancel.
  const Case cases[] = {{"ok", 9920, 14030}, {"cancel", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    HostResult r = TypedSize(c.button);
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
    // The paper's choice opened the custom-size input dialog.
    EXPECT_EQ(r.json["steps"][3]["window"]["page"].number, 1041);
    ASSERT_EQ(r.json["result"].number, 1);
    EXPECT_EQ(r.json["devmode"]["public"]["dmPaperSize"].number, 256);
    EXPECT_EQ(Setting(r, "rdmPaperFreeSizeWidth"), c.width);
    EXPECT_EQ(Setting(r, "rdmPaperFreeSizeLength"), c.length);
    EXPECT_EQ(Setting(r, "rdmDspUnit"), 0);
  }
}

// Once a custom size is chosen the paper list shows that size, as it shows any other paper;
// another paper chosen, the entry invites the choice again.
TEST_F(FreeSizeInputUi, ThePaperListShowsTheCustomSizeChosen) {
  HostResult r =
      Ui("open document\npage 1001\nset RPD_IDC_PRESET_CHOICE_PAPERSIZE 30034\n"
         "set RPD_IDC_FREE_EDIT_WIDTH1 \"210.0\"\nset RPD_IDC_FREE_EDIT_LENGTH1 \"297.0\"\nok\nstate\n"
         "set RPD_IDC_PRESET_CHOICE_PAPERSIZE 41\nstate\ncancel\n",
         " --in " + metricDevmode);
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  struct Seen {
    size_t step;
    const char* shown;  // the list's text
    const char* entry;  // the user size's entry
  } const seen[] = {{6, "210.0 x 297.0 mm", "210.0 x 297.0 mm"}, {8, "A4", "Custom size..."}};
  for (const Seen& s : seen) {
    SCOPED_TRACE(s.step);
    const JsonValue* list = nullptr;
    for (const JsonValue& control : r.json["steps"][s.step]["window"]["controls"].items)
      if (control["name"].text == "RPD_IDC_PRESET_CHOICE_PAPERSIZE") list = &control;
    ASSERT_NE(list, nullptr);
    EXPECT_EQ((*list)["text"].text, s.shown);
    std::string entry = "<missing>";
    for (const JsonValue& item : (*list)["items"].items)
      if (item["data"].number == 30034) entry = item["text"].text;
    EXPECT_EQ(entry, s.entry);
  }
}

// A width or length typed outside what the tray takes is refused when the edit is left, and
// message 10022 says so: the edit shows the size it had before (the least, 182.1 x 210.1 mm, as
// the dialog opens); a size at a limit is taken without a word.
TEST_F(FreeSizeInputUi, ASizeOutsideTheTrayIsRefusedWithAMessage) {
  const std::string outside = "The custom size is outside the sizes this tray takes.";
  struct Case {
    const char* edit;
    const char* typed;
    const char* shown;  // the edit's text after it was left
    bool told;
  };
  const Case cases[] = {
      {"RPD_IDC_FREE_EDIT_WIDTH1", "0", "182.1", true},
      {"RPD_IDC_FREE_EDIT_WIDTH1", "100.0", "182.1", true},
      {"RPD_IDC_FREE_EDIT_WIDTH1", "182.1", "182.1", false},
      {"RPD_IDC_FREE_EDIT_WIDTH1", "914.4", "914.4", false},
      {"RPD_IDC_FREE_EDIT_WIDTH1", "1000.0", "182.1", true},
      {"RPD_IDC_FREE_EDIT_LENGTH1", "0", "210.1", true},
      {"RPD_IDC_FREE_EDIT_LENGTH1", "100.0", "210.1", true},
      {"RPD_IDC_FREE_EDIT_LENGTH1", "210.1", "210.1", false},
      {"RPD_IDC_FREE_EDIT_LENGTH1", "2116.7", "2116.7", false},
      {"RPD_IDC_FREE_EDIT_LENGTH1", "50800.0", "210.1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.edit) + " " + c.typed);
    HostResult r = Ui("open document\npage 1001\nset RPD_IDC_PRESET_CHOICE_PAPERSIZE 30034\nset " +
                          std::string(c.edit) + " \"" + c.typed + "\"\nstate\ncancel\ncancel\n",
                      " --in " + metricDevmode);
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
    std::vector<std::string> boxes;
    for (const JsonValue& box : r.json["boxes"].items) boxes.push_back(box["text"].text);
    EXPECT_EQ(boxes, c.told ? std::vector<std::string>{outside} : std::vector<std::string>{});
    std::string shown = "<missing>";
    for (const JsonValue& control : r.json["steps"][4]["window"]["controls"].items)
      if (control["name"].text == c.edit) shown = control["text"].text;
    EXPECT_EQ(shown, c.shown);
  }
}

// A size typed outside what the tray takes and left by pressing OK is refused and said: that OK
// keeps the dialog open on the size it had before, the next OK takes that size, and the sheet
// hands back what it would have without the typing. Both custom-size dialogs, with the automatic
// tray and a named one, on the sheet and on the preset's nested sheet (which has no OK of its own:
// Cancel closes it).
TEST_F(FreeSizeInputUi, AnOkThatLeavesASizeOutsideTheTrayKeepsTheDialogOpen) {
  struct Case {
    const char* tray;     // the paper source chosen on the presets page first
    const char* opening;  // the steps that open the dialog
    int dialog, after;    // the dialog's page, and the page its second OK returns to
    const char* edit;
    const char* close = "ok";  // the steps after the dialog that end the sheet
  } const cases[] = {
      {"Automatic tray", "page 1001\nset RPD_IDC_PRESET_CHOICE_PAPERSIZE 30034", 1041, 1001,
       "RPD_IDC_FREE_EDIT_WIDTH1"},
      {"Tray 1", "page 1001\nset RPD_IDC_PRESET_CHOICE_PAPERSIZE 30034", 1041, 1001,
       "RPD_IDC_FREE_EDIT_WIDTH1"},
      {"Automatic tray", "page 1002\nset RPD_IDC_PRESET_CHOICE_PAPERSIZE2 30034", 1041, 1002,
       "RPD_IDC_FREE_EDIT_WIDTH1"},
      {"Tray 1", "page 1002\nset RPD_IDC_PRESET_CHOICE_PAPERSIZE2 30034", 1041, 1002,
       "RPD_IDC_FREE_EDIT_WIDTH1"},
      {"Automatic tray",
       "click RPD_IDC_PRESET_BUTTON_CHANGE\npage 1002\nset RPD_IDC_PRESET_CHOICE_PAPERSIZE2 30034", 1041,
       1002, "RPD_IDC_FREE_EDIT_WIDTH1", "cancel\nok"},
      {"Tray 1", "click RPD_IDC_PRESET_BUTTON_CHANGE\npage 1002\nset RPD_IDC_PRESET_CHOICE_PAPERSIZE2 30034",
       1041, 1002, "RPD_IDC_FREE_EDIT_WIDTH1", "cancel\nok"},
      {"Automatic tray", "page 1010\nclick RPD_IDC_INIT_BUTTON_FREESIZE", 1017, 1010,
       "RPD_IDC_FREESIZE_EDIT_WIDTH_MM"},
      {"Tray 1", "page 1010\nclick RPD_IDC_INIT_BUTTON_FREESIZE", 1017, 1010,
       "RPD_IDC_FREESIZE_EDIT_WIDTH_MM"},
  };
  auto shownIn = [](const JsonValue& window, const char* edit) {
    for (const JsonValue& control : window["controls"].items)
      if (control["name"].text == edit) return control["text"].text;
    return std::string("<missing>");
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dialog) + " " + c.tray);
    const std::string start = "open document\npage 1001\nset RPD_IDC_PRESET_CHOICE_SOURCETRAY \"" +
                              std::string(c.tray) + "\"\n" + c.opening + "\nstate\n";
    const std::string close = std::string(c.close) + "\n";
    HostResult plain = Ui(start + "ok\n" + close, " --in " + metricDevmode + " --out " + dir + "/plain.bin");
    ASSERT_EQ(plain.exit, 0) << plain.err << plain.out.substr(0, 600);
    HostResult r = Ui(start + "type " + c.edit + " \"1000.0\"\nok\nstate\nok\nstate\n" + close,
                      " --in " + metricDevmode + " --out " + dir + "/typed.bin");
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
    std::vector<std::string> boxes;
    for (const JsonValue& box : r.json["boxes"].items) boxes.push_back(box["text"].text);
    EXPECT_EQ(boxes, std::vector<std::string>{"The custom size is outside the sizes this tray takes."});
    std::vector<const JsonValue*> states;  // opened, kept after the first OK, after the second
    for (const JsonValue& step : r.json["steps"].items)
      if (step["step"].text == "state") states.push_back(&step["window"]);
    ASSERT_EQ(states.size(), 3u);
    const JsonValue& opened = *states[0];
    const JsonValue& kept = *states[1];
    EXPECT_EQ(opened["page"].number, c.dialog);
    EXPECT_EQ(kept["page"].number, c.dialog);
    EXPECT_EQ(shownIn(kept, c.edit), shownIn(opened, c.edit));
    EXPECT_EQ((*states[2])["page"].number, c.after);
    EXPECT_EQ(r.json["devmode"]["public"]["dmPaperSize"].number,
              plain.json["devmode"]["public"]["dmPaperSize"].number);
    for (const char* setting : {"rdmPaperFreeSizeWidth", "rdmPaperFreeSizeLength"})
      EXPECT_EQ(Setting(r, setting), Setting(plain, setting)) << setting;
  }
}

// In inches each side keeps what is typed: "15.5" is 15.50 inches in the edit and in the paper
// list, never a value converted on the way.
TEST_F(FreeSizeInputUi, InchEditsKeepWhatIsTyped) {
  HostResult r =
      Ui("open document\npage 1001\nset RPD_IDC_PRESET_CHOICE_PAPERSIZE 30034\n"
         "set RPD_IDC_FREE_EDIT_LENGTH1 \"15.5\"\nset RPD_IDC_FREE_EDIT_WIDTH1 "
         "\"9.25\"\nstate\nok\nstate\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  EXPECT_EQ(r.json["boxes"].items.size(), 0u);
  std::map<std::string, std::string> shown;
  for (const JsonValue& control : r.json["steps"][5]["window"]["controls"].items)
    if (control["visible"].boolean) shown[control["name"].text] = control["text"].text;
  // One pair of size edits shows; its copies in the other places are hidden.
  EXPECT_EQ(shown["RPD_IDC_FREE_EDIT_LENGTH1"], "15.50");
  EXPECT_EQ(shown["RPD_IDC_FREE_EDIT_WIDTH1"], "9.25");
  EXPECT_EQ(shown.count("RPD_IDC_FREE_EDIT_LENGTH2"), 0u);
  EXPECT_EQ(shown.count("RPD_IDC_FREE_EDIT_WIDTH2"), 0u);
  std::string list = "<missing>";
  for (const JsonValue& control : r.json["steps"][7]["window"]["controls"].items)
    if (control["name"].text == "RPD_IDC_PRESET_CHOICE_PAPERSIZE") list = control["text"].text;
  EXPECT_EQ(list, "9.25 x 15.50 in");
}

// In inches a length typed past the longest (83.33 inches) is refused, said once, and the page
// prints at the length the dialog had before (the least, 8.27 inches), never at one typed in
// passing ("20" on the way to "200") nor at the longest.
TEST_F(FreeSizeInputUi, ALengthPastTheLongestInInchesIsRefused) {
  for (const char* typed : {"200", "83.34"}) {
    SCOPED_TRACE(typed);
    const std::string out = dir + "/inch.bin";
    HostResult r =
        Ui("open document\npage 1001\nset RPD_IDC_PRESET_CHOICE_PAPERSIZE 30034\n"
           "set RPD_IDC_FREE_EDIT_LENGTH1 \"" +
               std::string(typed) + "\"\nstate\nok\nok\n",
           " --out " + out);
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
    std::vector<std::string> boxes;
    for (const JsonValue& box : r.json["boxes"].items) boxes.push_back(box["text"].text);
    EXPECT_EQ(boxes, std::vector<std::string>{"The custom size is outside the sizes this tray takes."});
    std::string shown = "<missing>";
    for (const JsonValue& control : r.json["steps"][4]["window"]["controls"].items)
      if (control["name"].text == "RPD_IDC_FREE_EDIT_LENGTH1") shown = control["text"].text;
    EXPECT_EQ(shown, "8.27");
    EXPECT_EQ(Setting(r, "rdmPaperFreeSizeLength"), 9924);
    HostResult dump = DumpBlankJob(out);
    ASSERT_EQ(dump.exit, 0) << dump.err;
    EXPECT_NE(JobText(dump.json).find("@PJL SET PAPERFREESIZELENGTH=9924\r"), std::string::npos);
  }
}

}  // namespace
