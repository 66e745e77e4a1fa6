// kolthost ui check over the windows whose labels once stood alone, whose lists opened on
// nothing or whose summary showed a label without its value: each label stands with its
// control, each list has its entry, each summary line has its value, on both samples; and each
// page's marks stand before the control they explain.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "full_model_host.h"
#include "json_value.h"
#include "sample_printer_host.h"

namespace {

// The sheet and template id of each window mended here.
using Window = std::pair<std::string, long long>;

void ExpectLabelledAndChosen(const HostResult& r, const std::vector<Window>& windows) {
  std::set<Window> seen;
  for (const JsonValue& window : r.json["windows"].items) {
    Window at{window["sheet"].text, window["id"].number};
    bool mended = false;
    for (const Window& w : windows) mended = mended || w == at;
    if (!mended) continue;
    seen.insert(at);
    for (const char* category : {"orphanLabel", "noChoice", "placeholder"})
      EXPECT_EQ(window["counts"][category].number, 0)
          << at.first << " " << window["kind"].text << " " << at.second << " \"" << window["title"].text
          << "\": " << category;
  }
  for (const Window& w : windows) EXPECT_TRUE(seen.count(w)) << w.first << " " << w.second;
}

// Every control on the pages of a run of states whose mark stands elsewhere than just before it,
// one "page id: control id side" a line: a mark after a button reads as the next control's.
std::string MarksNotBefore(const HostResult& r) {
  std::string out;
  for (const JsonValue& step : r.json["steps"].items) {
    if (!step.Has("window")) continue;
    const JsonValue& window = step["window"];
    for (const JsonValue& c : window["controls"].items)
      if (c.Has("markSide") && c["markSide"].type == JsonValue::Type::kString &&
          c["markSide"].text != "before")
        out += std::to_string(static_cast<long long>(window["page"].number)) + ": " +
               std::to_string(static_cast<long long>(c["id"].number)) + " " + c["markSide"].text + "\n";
  }
  return out;
}

class UiCheckLabelsFullHost : public FullModelHost {
 protected:
  UiCheckLabelsFullHost() : FullModelHost("uichecklabels") {}
};

// The cover, back cover, chapter and slip-sheet dialogs name the tray whose paper they show;
// the print mode's title, the custom quality's paper lines, the bypass tray, the memory row,
// the option list, the service functions, the limitation summary, the emulation list and the
// other quality settings' two resolutions.
TEST_F(UiCheckLabelsFullHost, EachLabelStandsWithItsControlAndEachListHasItsEntry) {
  // The limitations and their summary open only for a user who may change the printer.
  ASSERT_EQ(Run("machine set " + root + " user.admin=1").exit, 0);
  HostResult r = Run("ui check --root " + root + " --printer Full --json");
  ASSERT_EQ(r.exit, 0) << r.err;
  ExpectLabelledAndChosen(r, {{"document", 1030},
                              {"document", 1043},
                              {"document", 1044},
                              {"document", 1031},
                              {"document", 1006},
                              {"document", 1005},
                              {"document", 1021},
                              {"document", 1029},
                              {"document", 1010},
                              {"document", 1065},
                              {"device", 1065},
                              {"device", 1011},
                              {"device", 4032}});
}

// As a standard user and as an administrator, on both sheets, no mark stands after or over its
// control.
void ExpectEveryMarkBeforeItsControl(const std::function<HostResult(const std::string&)>& run,
                                     const std::function<HostResult(const std::string&)>& stateOfEveryPage,
                                     const std::string& root) {
  for (const char* admin : {"0", "1"}) {
    SCOPED_TRACE(std::string("admin ") + admin);
    ASSERT_EQ(run("machine set " + root + " user.admin=" + admin).exit, 0);
    for (const char* sheet : {"document", "device"}) {
      HostResult r = stateOfEveryPage(sheet);
      ASSERT_EQ(r.exit, 0) << r.err;
      EXPECT_EQ(MarksNotBefore(r), "") << sheet;
    }
  }
}

// Perfect binding's button beside its switch, the quality page's Profiles beside User settings:
// each mark stands left of its control as every other on the pages does, for both users.
TEST_F(UiCheckLabelsFullHost, EveryMarkOnThePagesStandsBeforeItsControl) {
  ExpectEveryMarkBeforeItsControl([&](const std::string& command) { return Run(command); },
                                  [&](const std::string& sheet) { return StateOfEveryPage(sheet); }, root);
}

// The greyed fields of Copy Guard and Covers and Chapters: each column's marks stand at one
// place, clear of their field and of the last letter of the label before them (Angle with its
// unit, Pattern type, Preset name), for both users. A mark pressed against its field for want
// of room stood out of its column and touched its label.
TEST_F(UiCheckLabelsFullHost, TheDialogsMarksLineUpInTheirColumnsClearOfTheirLabels) {
  constexpr long long kMarkGap = 4;  // the page refresh's gap between a mark and its neighbours
  struct Column {
    long long page;
    std::vector<long long> controls;
  };
  const Column columns[] = {
      {4017, {2937, 2941}},              // Colour, Pattern type
      {4017, {2829, 2948, 2841, 2846}},  // Density, Font, Position, Angle
      {4017, {2836, 2839, 2843, 2849}},  // Text, Font style, Size, Row spacing
      {1042, {2733}},                    // Preset name
  };
  const std::string script =
      "open document\npage 1003\nset RPD_IDC_EDIT_CHOICE_ILLEGALCOPY_PROTECT 1\n"
      "click RPD_IDC_EDIT_BUTTON_ILLEGALCOPY_PROTECT\nstate\ncancel\n"
      "page 1002\nclick RPD_IDC_BASIC_BUTTON_COVER\nstate\ncancel\ncancel\n";
  for (const char* admin : {"0", "1"}) {
    SCOPED_TRACE(std::string("admin ") + admin);
    ASSERT_EQ(Run("machine set " + root + " user.admin=" + admin).exit, 0);
    HostResult r = Ui(script);
    ASSERT_EQ(r.exit, 0) << r.err;
    for (const Column& column : columns) {
      std::set<long long> lefts;
      for (const JsonValue& step : r.json["steps"].items) {
        if (!step.Has("window") || step["window"]["page"].number != column.page) continue;
        for (const JsonValue& c : step["window"]["controls"].items) {
          auto id = static_cast<long long>(c["id"].number);
          if (std::find(column.controls.begin(), column.controls.end(), id) == column.controls.end())
            continue;
          SCOPED_TRACE(std::to_string(column.page) + ": " + std::to_string(id));
          ASSERT_EQ(c["markLeft"].type, JsonValue::Type::kNumber);
          lefts.insert(static_cast<long long>(c["markLeft"].number));
          EXPECT_GE(c["markGap"].number, kMarkGap);
          ASSERT_EQ(c["labelGap"].type, JsonValue::Type::kNumber);
          EXPECT_GE(c["labelGap"].number, kMarkGap);
        }
      }
      EXPECT_EQ(lefts.size(), 1u) << column.page << ": " << column.controls.front();
    }
  }
}

class UiCheckLabelsSampleHost : public SamplePrinterHost {
 protected:
  UiCheckLabelsSampleHost() : SamplePrinterHost("uichecklabelssample") {}
  HostResult StateOfEveryPage(const std::string& sheet) {
    std::string path = dir + "/script.txt";
    auto ui = [&](const std::string& script) {
      return Run("ui --root " + root + " --printer P --script " + path + " --json", script,
                 [&] { std::ofstream(path) << script; });
    };
    HostResult opened = ui("open " + sheet + "\ncancel\n");
    if (opened.exit != 0) return opened;
    std::string script = "open " + sheet + "\n";
    for (const JsonValue& page : opened.json["pages"].items)
      script += "page " + std::to_string(page.number) + "\nstate\n";
    return ui(script + "cancel\n");
  }
};

// The smaller sample greys the preset buttons and Profiles: their marks stand before them too.
TEST_F(UiCheckLabelsSampleHost, EveryMarkOnThePagesStandsBeforeItsControl) {
  ExpectEveryMarkBeforeItsControl([&](const std::string& command) { return Run(command); },
                                  [&](const std::string& sheet) { return StateOfEveryPage(sheet); }, root);
}

// The smaller sample's binding list opens on its edge; its print mode, bypass tray and
// resolution (without the output resolution's list, whose label goes with it) as above.
TEST_F(UiCheckLabelsSampleHost, EachLabelStandsWithItsControlAndEachListHasItsEntry) {
  HostResult r = Run("ui check --root " + root + " --printer P --json");
  ASSERT_EQ(r.exit, 0) << r.err;
  ExpectLabelledAndChosen(r,
                          {{"document", 1003}, {"document", 1006}, {"document", 1010}, {"document", 1029}});
}

}  // namespace
