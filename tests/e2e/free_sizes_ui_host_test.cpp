// Custom sizes through kolthost ui on the fuller model: a size typed into slot 3 of the list
// dialog is written to the slot's section of the per-user INI once the dialog is accepted, and
// a cancelled dialog writes nothing.
#include <gtest/gtest.h>
#include <stdio.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "full_model_host.h"
#include "json_value.h"

namespace {

class FreeSizesUi : public FullModelHost {
 protected:
  FreeSizesUi() : FullModelHost("freesizes-ui") {}
  // The user's lists exist once a preset was listed: the per-user INI the slots go to.
  void Prepare() override { ListStandardPreset(); }
  // The text of the machine's INI files that hold the section, or "" when none does.
  std::string FilesWithSection(const std::string& section) {
    std::string command = "grep -rl --include='*.ini' --include='*.INI' '\\[" + section + "\\]' " + root;
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char line[1024];
      while (fgets(line, sizeof line, pipe)) {
        std::string path(line);
        if (!path.empty() && path.back() == '\n') path.pop_back();
        std::ifstream file(path);
        std::stringstream body;
        body << file.rdbuf();
        text += body.str();
      }
      pclose(pipe);
    }
    return text;
  }
  // The value of key in section of that INI text, or "<missing>".
  static std::string Value(const std::string& ini, const std::string& section, const std::string& key) {
    size_t at = ini.find("[" + section + "]");
    if (at == std::string::npos) return "<missing>";
    size_t end = ini.find("\n[", at + 1);
    std::string body = ini.substr(at, end == std::string::npos ? std::string::npos : end - at);
    size_t line = body.find("\n" + key + "=");
    if (line == std::string::npos) return "<missing>";
    size_t start = line + key.size() + 2;
    size_t stop = body.find_first_of("\r\n", start);
    return body.substr(start, stop == std::string::npos ? std::string::npos : stop - start);
  }
  // Opens the list dialog from the defaults page, picks slot 3 (item data 112) and types
  // 8.5 x 11 (letter, within the printer's custom sizes: the installer gives a machine of
  // country 1 inches), then ends the dialog with the button given.
  std::string SlotScript(const std::string& end) {
    return "open document\npage 1010\nclick RPD_IDC_INIT_BUTTON_FREESIZE\nset RPD_IDC_FREESIZE_CHOICE_ENTRY "
           "112\n"
           "set RPD_IDC_FREESIZE_EDIT_WIDTH_MM \"8.5\"\nset RPD_IDC_FREESIZE_EDIT_LENGTH_MM \"11\"\n" +
           end + "\nok\n";
  }
};

TEST_F(FreeSizesUi, SlotThreeIsWrittenAfterOkAndNothingAfterCancel) {
  HostResult r = Ui(SlotScript("cancel"));
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  EXPECT_EQ(FilesWithSection("FreeSize3us"), "");

  r = Ui(SlotScript("ok"));
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  std::string ini = FilesWithSection("FreeSize3us");
  ASSERT_NE(ini, "");
  // 8.5 and 11 inches in 1/1200 inch.
  EXPECT_EQ(Value(ini, "FreeSize3us", "wdmFreeSizeWidth"), "10200");
  EXPECT_EQ(Value(ini, "FreeSize3us", "wdmFreeSizeLength"), "13200");
  // The other slots keep their installed size.
  EXPECT_NE(Value(ini, "FreeSize0us", "wdmFreeSizeWidth"), "10200");
}

// A size left in the list dialog's edits outside what the slot's tray takes (an installed slot
// feeds portrait from the manual tray: 8.27 x 8.27 inches at least, 36 inches wide and 78.74
// long at most) is refused when the edit is left, with message 10022 for each edit refused,
// and the slot keeps the side it had before (the rows run in turn on one slot, which starts
// at 210 x 297 mm).
TEST_F(FreeSizesUi, ASizeOutsideThePrintersLimitsIsRefused) {
  struct Case {
    const char *width, *length;
    const char *storedWidth, *storedLength;
    size_t told;  // the boxes that said a size was brought back
  } const cases[] = {
      {"0", "0", "9921", "14031", 2},       // below the least: the slot's size stays
      {"1", "1", "9921", "14031", 2},       // below the least
      {"8.27", "8.27", "9921", "9924", 0},  // the least itself (the width already shows it)
      {"36", "1181", "43200", "9924", 1},   // the widest; 1181 is past the longest
      {"50", "2000", "43200", "9924", 2},   // above the most
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.width) + " x " + c.length);
    HostResult r =
        Ui("open document\npage 1010\nclick RPD_IDC_INIT_BUTTON_FREESIZE\nset RPD_IDC_FREESIZE_CHOICE_ENTRY "
           "112\n"
           "set RPD_IDC_FREESIZE_EDIT_WIDTH_MM \"" +
           std::string(c.width) + "\"\nset RPD_IDC_FREESIZE_EDIT_LENGTH_MM \"" + c.length + "\"\nok\nok\n");
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
    size_t told = 0;
    for (const JsonValue& box : r.json["boxes"].items)
      if (box["text"].text == "The custom size is outside the sizes this tray takes.") ++told;
    EXPECT_EQ(told, c.told);
    std::string ini = FilesWithSection("FreeSize3us");
    EXPECT_EQ(Value(ini, "FreeSize3us", "wdmFreeSizeWidth"), c.storedWidth);
    EXPECT_EQ(Value(ini, "FreeSize3us", "wdmFreeSizeLength"), c.storedLength);
  }
}

// The list dialog shows one edit of each side, in the chosen unit; it takes what is typed into
// it, the side's other (hidden) edits show the same length while it is typed, and their own
// texts never overwrite it.
TEST_F(FreeSizesUi, EachEditOfASideKeepsWhatIsTyped) {
  struct Case {
    const char* edit;
    const char* side;  // the name's part that every edit of the side holds
  } const cases[] = {
      {"RPD_IDC_FREESIZE_EDIT_LENGTH_MM", "EDIT_LENGTH"},
      {"RPD_IDC_FREESIZE_EDIT_WIDTH_MM", "EDIT_WIDTH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit);
    HostResult r = Ui("open document\npage 1010\nclick RPD_IDC_INIT_BUTTON_FREESIZE\nset " +
                      std::string(c.edit) + " \"15.5\"\nstate\ncancel\ncancel\n");
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
    EXPECT_EQ(r.json["boxes"].items.size(), 0u);
    const JsonValue& window = r.json["steps"][4]["window"];
    ASSERT_EQ(window["page"].number, 1017);
    int seen = 0;
    for (const JsonValue& control : window["controls"].items) {
      if (control["name"].text.find(c.side) == std::string::npos) continue;
      EXPECT_EQ(control["text"].text, "15.50") << control["name"].text;
      ++seen;
    }
    EXPECT_EQ(seen, 3);
  }
}

// A slot saved below the least size the printer takes is not kept without a word: the list
// dialog's OK brings it back to the least size, says so and stays open; the next OK stores it.
TEST_F(FreeSizesUi, ASavedSlotBelowTheLeastIsBroughtBackAtOk) {
  ASSERT_EQ(Ui(SlotScript("ok")).exit, 0);
  std::string command = "grep -rl --include='*.ini' --include='*.INI' '\\[FreeSize3us\\]' " + root +
                        " | xargs sed -i 's/^wdmFreeSizeWidth=10200/wdmFreeSizeWidth=1200/'";
  ASSERT_EQ(system(command.c_str()), 0);
  ASSERT_EQ(Value(FilesWithSection("FreeSize3us"), "FreeSize3us", "wdmFreeSizeWidth"), "1200");
  HostResult r = Ui(
      "open document\npage 1010\nclick RPD_IDC_INIT_BUTTON_FREESIZE\nset RPD_IDC_FREESIZE_CHOICE_ENTRY 112\n"
      "ok\nstate\nok\nok\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  std::vector<std::string> boxes;
  for (const JsonValue& box : r.json["boxes"].items) boxes.push_back(box["text"].text);
  EXPECT_EQ(boxes, std::vector<std::string>{"The custom size is outside the sizes this tray takes."});
  EXPECT_EQ(r.json["steps"][5]["window"]["page"].number, 1017);
  EXPECT_EQ(Value(FilesWithSection("FreeSize3us"), "FreeSize3us", "wdmFreeSizeWidth"), "9924");
}

// The roll-2 orientation buttons stand for a setting without a value list: it stores the
// button's value (landscape 2, portrait 1), never the button's id, and the button whose value
// is stored is the one shown chosen, the other cleared.
TEST_F(FreeSizesUi, ARollTwoOrientationButtonIsShownChosenAfterItIsPressed) {
  // The roll orientations show on a printer with a roll holder.
  ASSERT_EQ(Run("printer-data set --root " + root + " --printer Full --value Roll --dword 1").exit, 0);
  HostResult r =
      Ui("open document\npage 1010\nclick RPD_IDC_INIT_BUTTON_FREESIZE\n"
         "set 3620 3620\nstate\nset 3621 3621\nstate\nset 3620 3620\nstate\ncancel\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  struct Shown {
    size_t step;
    bool landscape, portrait;
  } const shown[] = {{4, true, false}, {6, false, true}, {8, true, false}};
  for (const Shown& s : shown) {
    SCOPED_TRACE(s.step);
    const JsonValue& window = r.json["steps"][s.step]["window"];
    ASSERT_EQ(window["page"].number, 1017);
    int seen = 0;
    for (const JsonValue& control : window["controls"].items) {
      long long id = control["id"].number;
      if (id != 3620 && id != 3621) continue;
      EXPECT_EQ(control["checked"].boolean, id == 3620 ? s.landscape : s.portrait) << id;
      ++seen;
    }
    EXPECT_EQ(seen, 2);
  }
}

// An orientation pressed in the list dialog is the slot's own edit: OK keeps it, the dialog
// opened again shows it chosen, and the second OK closes the dialog as the first did.
TEST_F(FreeSizesUi, TheOrientationChosenIsShownWhenTheDialogOpensAgain) {
  HostResult r =
      Ui("open document\npage 1010\nclick RPD_IDC_INIT_BUTTON_FREESIZE\nset RPD_RADIOLIST_18 3617\nok\n"
         "click RPD_IDC_INIT_BUTTON_FREESIZE\nstate\nok\nstate\ncancel\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  const JsonValue& reopened = r.json["steps"][6]["window"];
  ASSERT_EQ(reopened["page"].number, 1017);
  for (const JsonValue& control : reopened["controls"].items) {
    long long id = control["id"].number;
    if (id == 3616 || id == 3617) EXPECT_EQ(control["checked"].boolean, id == 3617) << id;
  }
  EXPECT_EQ(r.json["steps"][8]["window"]["page"].number, 1010);
  EXPECT_EQ(Value(FilesWithSection("FreeSize0us"), "FreeSize0us", "wdmFreeSizeOrient"), "2");
}

}  // namespace
