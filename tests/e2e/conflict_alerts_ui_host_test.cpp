// The fuller model's conflicts as a person meets them on the document sheet: the control stays
// enabled, ticking it asks the question that explains the conflict, the answer settles it, and
// the sheet's OK still closes the sheet.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "full_model_host.h"
#include "sample_printer_host.h"

namespace conflict_alerts_ui_host_test {

namespace {

class ConflictAlerts : public FullModelHost {
 protected:
  ConflictAlerts() : FullModelHost("conflicts") {}

  // A DEVMODE of the printer after the changes, for the sheet to open on.
  std::string StartingDevmode(const std::string& sets) {
    const std::string file = dir + "/in.dm";
    HostResult r =
        Run("devmode default --root " + root + " --printer Full " + sets + " --out " + file + " --json");
    EXPECT_EQ(r.exit, 0) << r.err;
    return file;
  }
  HostResult Sheet(const std::string& script, const std::string& in = "") {
    return Ui(script, (in.empty() ? "" : " --in " + in) + " --out " + dir + "/out.dm");
  }
  static long long Value(const HostResult& r, const char* name) {
    for (const JsonValue& s : r.json["devmode"]["settings"].items)
      if (s["name"].text == name) return static_cast<long long>(s["value"].number);
    ADD_FAILURE() << "no " << name << " in " << r.out.substr(0, 400);
    return -1;
  }
  static void ExpectEveryStepDone(const HostResult& r) {
    for (const JsonValue& step : r.json["steps"].items)
      EXPECT_TRUE(step["done"].boolean) << "line " << step["line"].number << " " << step["step"].text;
  }
};

constexpr long long kIdOk = 1;
constexpr long long kPaperA4 = 9;

// Ticking the stapler opens nothing in the sheet's way: OK closes the sheet with the staple on.
TEST_F(ConflictAlerts, TickingStapleLeavesTheSheetUsable) {
  HostResult r = Sheet("open document\npage RPD_IDD_FINISH\nset RPD_IDC_FINISH_CHOICE_STAPLE 1\nok\n");
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  ExpectEveryStepDone(r);
  EXPECT_TRUE(r.json["boxes"].items.empty());
  EXPECT_EQ(r.json["result"].number, kIdOk);
  EXPECT_EQ(Value(r, "rdmFuncSelectStaple"), 1);
}

// On a small paper the staple box stays enabled and its question explains why: Yes staples on
// A4, No leaves the stapler off and the paper as it was.
TEST_F(ConflictAlerts, StapleOnASmallPaperAsksForALargerOne) {
  const std::string a5 = StartingDevmode("--set RPD_IDC_PRESET_CHOICE_PAPERSIZE=IDS_PAPERSIZE_A5");
  struct Case {
    const char* answer;
    long long staple, paper;
  };
  const Case cases[] = {{"IDYES", 1, kPaperA4}, {"IDNO", 0, 11}};
  for (const Case& c : cases) {
    HostResult r = Sheet(std::string("open document\npage RPD_IDD_FINISH\nanswer ") + c.answer +
                             "\nclick RPD_IDC_FINISH_CHOICE_STAPLE\nok\n",
                         a5);
    ASSERT_EQ(r.exit, 0) << c.answer << " " << r.err;
    ExpectEveryStepDone(r);
    ASSERT_EQ(r.json["boxes"].items.size(), 1u) << c.answer << " " << r.out.substr(0, 600);
    EXPECT_EQ(r.json["boxes"][0]["style"].number, 0x20 | 0x4) << c.answer;  // question, Yes/No
    EXPECT_EQ(r.json["result"].number, kIdOk) << c.answer;
    EXPECT_EQ(Value(r, "rdmFuncSelectStaple"), c.staple) << c.answer;
    EXPECT_EQ(r.json["devmode"]["public"]["dmPaperSize"].number, c.paper) << c.answer;
  }
}

// Duplex on transparencies: the duplex box stays enabled and asks; Yes prints one side on the
// transparencies, No prints both sides on plain paper.
TEST_F(ConflictAlerts, DuplexOnTransparenciesAsksWhichToKeep) {
  const std::string film =
      StartingDevmode("--set RPD_IDC_PRESET_CHOICE_MEDIATYPE=IDS_MEDIATYPE_TRANSPARENCY");
  struct Case {
    const char* answer;
    long long duplex;
    const char* media;
  };
  const Case cases[] = {{"IDYES", 0, "IDS_MEDIATYPE_TRANSPARENCY"}, {"IDNO", 1, "IDS_MEDIATYPE_NORMAL"}};
  for (const Case& c : cases) {
    HostResult r = Sheet(std::string("open document\npage RPD_IDD_EDIT\nanswer ") + c.answer +
                             "\nclick RPD_IDC_EDIT_CHOICE_DUPLEX\nok\n",
                         film);
    ASSERT_EQ(r.exit, 0) << c.answer << " " << r.err;
    ExpectEveryStepDone(r);
    ASSERT_EQ(r.json["boxes"].items.size(), 1u) << c.answer << " " << r.out.substr(0, 600);
    EXPECT_EQ(r.json["result"].number, kIdOk) << c.answer;
    EXPECT_EQ(Value(r, "rdmFuncSelectDuplex"), c.duplex) << c.answer;
    std::string media;
    for (const JsonValue& s : r.json["devmode"]["settings"].items)
      if (s["name"].text == "rdmMediaType") media = s["valueName"].text;
    EXPECT_EQ(media, c.media) << c.answer;
  }
}

// A person answers a question once: the script's set gesture clicks a check box until it shows
// the state, and a click the answer undid asks nothing again. Duplex on transparencies (Yes
// keeps one side) asks once; the stapler on A5 (No keeps the paper) asks once and the paper
// stays A5 (no unanswered box's Yes changes it to A4).
TEST_F(ConflictAlerts, OneGestureAsksItsQuestionOnce) {
  struct Case {
    const char* start;
    const char* page;
    const char* control;
    const char* answer;
    long long paper;
  };
  const Case cases[] = {
      {"--set RPD_IDC_PRESET_CHOICE_MEDIATYPE=IDS_MEDIATYPE_TRANSPARENCY", "RPD_IDD_EDIT",
       "RPD_IDC_EDIT_CHOICE_DUPLEX", "IDYES", kPaperA4},
      {"--set RPD_IDC_PRESET_CHOICE_PAPERSIZE=IDS_PAPERSIZE_A5", "RPD_IDD_FINISH",
       "RPD_IDC_FINISH_CHOICE_STAPLE", "IDNO", 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    HostResult r = Sheet(std::string("open document\npage ") + c.page + "\nanswer " + c.answer + "\nset " +
                             c.control + " 1\nok\n",
                         StartingDevmode(c.start));
    ASSERT_EQ(r.exit, 0) << r.err;
    ASSERT_EQ(r.json["boxes"].items.size(), 1u) << r.out.substr(0, 900);
    EXPECT_TRUE(r.json["boxes"][0]["scripted"].boolean);
    EXPECT_EQ(r.json["result"].number, kIdOk);
    EXPECT_EQ(r.json["devmode"]["public"]["dmPaperSize"].number, c.paper);
  }
}

// Each alert is met from every control its judge reads, on both samples: a small paper chosen
// with the stapler on asks the stapler's question (Yes keeps the paper chosen before and the
// stapler, No takes the small paper without it), in the sheet and in a change without one;
// transparencies chosen with duplex on ask the duplex question (OK prints one side on them,
// Cancel keeps the paper type chosen before).
template <class Host>
class AlertsOn : public Host {
 protected:
  using Host::Host;
  bool nestedSheet = false;  // a preset is listed, so the Presets page's Change... opens its sheet
  HostResult Sheet(const std::string& printer, const std::string& script, const std::string& in) {
    const std::string path = this->dir + "/script.txt";
    return this->Run("ui --root " + this->root + " --printer " + printer + " --script " + path +
                         " --json --in " + in + " --out " + this->dir + "/out.dm",
                     script, [&] { std::ofstream(path) << script; });
  }
  std::string Starting(const std::string& printer, const std::string& set) {
    const std::string file = this->dir + "/in.dm";
    HostResult r = this->Run("devmode default --root " + this->root + " --printer " + printer + " --set " +
                             set + " --out " + file + " --json");
    EXPECT_EQ(r.exit, 0) << r.err;
    return file;
  }
  static long long Setting(const HostResult& r, const char* name) {
    for (const JsonValue& s : r.json["devmode"]["settings"].items)
      if (s["name"].text == name) return static_cast<long long>(s["value"].number);
    ADD_FAILURE() << "no " << name;
    return -1;
  }
  void ExpectSmallPaperAsksAboutTheStapler(const std::string& printer) {
    const std::string stapled = Starting(printer, "RPD_IDC_FINISH_CHOICE_STAPLE=1");
    struct Case {
      const char* answer;
      long long staple, paper;
    } const cases[] = {{"IDYES", 1, kPaperA4}, {"IDNO", 0, 11}};
    const std::string question = "Stapling needs a larger paper size. Change the paper size?";
    const std::string savedNote =
        "The preset is saved without the paper size, the number of copies and the orientation: choosing it "
        "later leaves those as they are.";
    struct Path {
      const char* opening;  // the steps to the paper list
      bool nested;          // the nested sheet, which has no OK: its settings are saved as a preset
      std::vector<std::string> boxes;
    };
    // The Presets page's paper list and the Basic page's, which shows the same setting; on a
    // listed preset also the Basic page of its nested sheet.
    std::vector<Path> paths = {{"page 1001", false, {question}}, {"page 1002", false, {question}}};
    if (nestedSheet)
      paths.push_back({"click RPD_IDC_PRESET_BUTTON_CHANGE\npage 1002", true, {question, savedNote}});
    for (const Path& path : paths)
      for (const Case& c : cases) {
        SCOPED_TRACE(printer + " " + path.opening + " " + c.answer);
        HostResult r = Sheet(
            printer,
            std::string("open document\n") + path.opening + "\nanswer " + c.answer + "\nset 2017 \"A5\"\n" +
                (path.nested ? std::string("click 11111\ntype RPD_IDC_SAVE_PRESET_EDIT_PRESETNAME ") +
                                   c.answer + "\nok\n"
                             : "") +
                "ok\n",
            stapled);
        ASSERT_EQ(r.exit, 0) << r.err;
        std::vector<std::string> boxes;
        for (const JsonValue& box : r.json["boxes"].items) boxes.push_back(box["text"].text);
        EXPECT_EQ(boxes, path.boxes) << r.out.substr(0, 600);
        EXPECT_EQ(Setting(r, "rdmFuncSelectStaple"), c.staple);
        EXPECT_EQ(r.json["devmode"]["public"]["dmPaperSize"].number, c.paper);
      }
    HostResult r = this->Run(
        "settings --root " + this->root + " --printer " + printer +
        " --set RPD_IDC_FINISH_CHOICE_STAPLE=1 --set RPD_IDC_PRESET_CHOICE_PAPERSIZE=IDS_PAPERSIZE_A5"
        " --show rdmFuncSelectStaple --json");
    ASSERT_EQ(r.exit, 0) << r.err;
    ASSERT_EQ(r.json["sets"].items.size(), 2u);
    EXPECT_EQ(r.json["sets"][1]["alert"]["name"].text, "RPD_PrintSizeIllegalMessage") << r.out.substr(0, 900);
  }
  void ExpectTransparencyAsksAboutDuplex(const std::string& printer) {
    const std::string duplex = Starting(printer, "RPD_IDC_EDIT_CHOICE_DUPLEX=1");
    struct Case {
      const char* answer;
      long long duplex;
      const char* media;
    } const cases[] = {{"IDOK", 0, "IDS_MEDIATYPE_TRANSPARENCY"}, {"IDCANCEL", 1, "IDS_MEDIATYPE_NORMAL"}};
    // The Presets page's paper type and the Basic page's, which shows the same setting.
    const std::pair<const char*, const char*> choices[] = {{"1001", "RPD_IDC_PRESET_CHOICE_MEDIATYPE"},
                                                           {"1002", "RPD_IDC_BASIC_CHOICE_MEDIATYPE"}};
    for (const auto& [page, list] : choices)
      for (const Case& c : cases) {
        SCOPED_TRACE(printer + " " + page + " " + c.answer);
        HostResult r = Sheet(printer,
                             std::string("open document\npage ") + page + "\nanswer " + c.answer + "\nset " +
                                 list + " \"Transparency\"\nok\n",
                             duplex);
        ASSERT_EQ(r.exit, 0) << r.err;
        ASSERT_EQ(r.json["boxes"].items.size(), 1u) << r.out.substr(0, 600);
        EXPECT_EQ(r.json["boxes"][0]["text"].text,
                  "Transparencies and paper fed by hand cannot be printed on both sides. Print on one side?");
        EXPECT_EQ(Setting(r, "rdmFuncSelectDuplex"), c.duplex);
        std::string media;
        for (const JsonValue& s : r.json["devmode"]["settings"].items)
          if (s["name"].text == "rdmMediaType") media = s["valueName"].text;
        EXPECT_EQ(media, c.media);
      }
  }
};

class FullAlerts : public AlertsOn<FullModelHost> {
 protected:
  FullAlerts() : AlertsOn("full-alerts") {}
  void Prepare() override {
    ListStandardPreset();
    nestedSheet = true;
  }
};
class SampleAlerts : public AlertsOn<SamplePrinterHost> {
 protected:
  SampleAlerts() : AlertsOn("sample-alerts") {}
};

TEST_F(FullAlerts, ASmallPaperAsksAboutTheStaplerAndTransparenciesAboutDuplex) {
  ExpectSmallPaperAsksAboutTheStapler("Full");
  ExpectTransparencyAsksAboutDuplex("Full");
}

TEST_F(SampleAlerts, ASmallPaperAsksAboutTheStaplerAndTransparenciesAboutDuplex) {
  ExpectSmallPaperAsksAboutTheStapler("P");
  ExpectTransparencyAsksAboutDuplex("P");
}

// Paper fed by hand prints on one side. The Presets page and the Basic page show the same source
// under one rule: with two-sided printing off, Manual chosen on either is kept and printed; with it
// on, neither offers Manual. Two-sided printing turned on with Manual chosen asks: OK prints one
// side from the manual feed, Cancel keeps two-sided printing from the automatic tray; the paper
// chosen stays. The job prints what the sheet shows.
TEST_F(SampleAlerts, ManualFeedAndTwoSidedPrintingFollowOneRuleOnEveryPage) {
  constexpr long long kManualFeed = 4, kAutomaticTray = 7;  // dmDefaultSource
  const auto expectJob = [&](const std::vector<std::string>& lines) {
    const std::string job = dir + "/manual.prn";
    ASSERT_EQ(
        Run("print --root " + root + " --printer P builtin:blank --devmode " + dir + "/out.dm -o " + job)
            .exit,
        0);
    HostResult dump = Run("job dump " + job);
    ASSERT_EQ(dump.exit, 0) << dump.err;
    for (const std::string& line : lines) EXPECT_NE(dump.out.find(line), std::string::npos) << line;
  };
  const auto sourcesShown = [](const HostResult& r) {
    std::vector<std::string> sources;
    for (const JsonValue& step : r.json["steps"].items)
      if (step.Has("window"))
        for (const JsonValue& control : step["window"]["controls"].items)
          if (control["id"].number == 2007)
            for (const JsonValue& item : control["items"].items) sources.push_back(item["text"].text);
    return sources;
  };
  struct Page {
    const char *id, *source;
  } const pages[] = {{"1001", "RPD_IDC_PRESET_CHOICE_SOURCETRAY"},
                     {"1002", "RPD_IDC_PRESET_CHOICE_SOURCETRAY2"}};
  for (const Page& page : pages) {
    SCOPED_TRACE(page.id);
    HostResult chosen = Sheet(
        "P", std::string("open document\npage ") + page.id + "\nset " + page.source + " \"Manual\"\nok\n",
        Starting("P", "RPD_IDC_PRESET_CHOICE_PAPERSIZE=IDS_PAPERSIZE_A3"));
    ASSERT_EQ(chosen.exit, 0) << chosen.err;
    EXPECT_TRUE(chosen.json["boxes"].items.empty());
    EXPECT_EQ(chosen.json["devmode"]["public"]["dmDefaultSource"].number, kManualFeed);
    expectJob({"TRAY=MANUAL", "SIDES=1", "PAPER=A3"});
    HostResult twoSided = Sheet("P", std::string("open document\npage ") + page.id + "\nstate\nok\n",
                                Starting("P", "RPD_IDC_EDIT_CHOICE_DUPLEX=1"));
    ASSERT_EQ(twoSided.exit, 0) << twoSided.err;
    EXPECT_EQ(sourcesShown(twoSided),
              (std::vector<std::string>{"Automatic tray", "Tray 1", "Tray 2", "Tray 3"}));
    EXPECT_TRUE(twoSided.json["boxes"].items.empty());
    expectJob({"TRAY=AUTO", "SIDES=2"});
  }
  struct Case {
    const char* answer;
    long long duplex, source;
    const char *tray, *sides;
  } const cases[] = {{"IDOK", 0, kManualFeed, "TRAY=MANUAL", "SIDES=1"},
                     {"IDCANCEL", 1, kAutomaticTray, "TRAY=AUTO", "SIDES=2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    HostResult r = Sheet("P",
                         std::string("open document\npage 1003\nanswer ") + c.answer +
                             "\nset RPD_IDC_EDIT_CHOICE_DUPLEX 1\nok\n",
                         Starting("P",
                                  "RPD_IDC_PRESET_CHOICE_PAPERSIZE=IDS_PAPERSIZE_A3 --set "
                                  "RPD_IDC_PRESET_CHOICE_SOURCETRAY=IDS_SOURCE_MANUAL"));
    ASSERT_EQ(r.exit, 0) << r.err;
    ASSERT_EQ(r.json["boxes"].items.size(), 1u) << r.out.substr(0, 600);
    EXPECT_EQ(r.json["boxes"][0]["text"].text,
              "Transparencies and paper fed by hand cannot be printed on both sides. Print on one side?");
    EXPECT_EQ(Setting(r, "rdmFuncSelectDuplex"), c.duplex);
    EXPECT_EQ(r.json["devmode"]["public"]["dmDefaultSource"].number, c.source);
    expectJob({c.tray, c.sides, "PAPER=A3"});
  }
}

}  // namespace
}  // namespace conflict_alerts_ui_host_test
