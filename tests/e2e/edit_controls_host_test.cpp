// kolthost ui on the fuller model's edits: what a person types into a numeric edit is what
// the sheet commits, a character a numeric edit does not take never reaches it, and the text
// is reformatted once the focus leaves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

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
  const char* shown[9];  // after each of kTyped in turn
};
// 25 to 400 per cent; the horizontal edits share the zoom's setting and so its range.
#define KOLT_ZOOM \
  { "50", "100", "400", "400", "400", "400", "400", "400", "25" }
#define KOLT_COUNT \
  { "50", "100", "400", "401", "999", "999", "999", "999", "1" }
// The horizontal edits (2035, 2107) are not on the page: the model describes no horizontal scale.
const EditRow kFullModelEdits[] = {
    {1001, 2015, KOLT_ZOOM},  {1001, 2031, KOLT_ZOOM},  {1002, 2056, KOLT_ZOOM},  {1002, 2106, KOLT_ZOOM},
    {1001, 2029, KOLT_COUNT}, {1002, 2077, KOLT_COUNT}, {1004, 2160, KOLT_COUNT},
};
// The smaller sample describes no scale, so its zoom edits are not on the page: only the copies.
const EditRow kSampleModelEdits[] = {
    {1001, 2029, KOLT_COUNT},
    {1002, 2077, KOLT_COUNT},
};
#undef KOLT_ZOOM
#undef KOLT_COUNT

std::string TypeEveryText(long long page, long long control) {
  std::string script = "open document\npage " + std::to_string(page) + "\n";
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
    ExpectShown(Ui(TypeEveryText(row.page, row.control)), row);
  }
}

class SampleEditControlsHost : public SamplePrinterHost {
 protected:
  SampleEditControlsHost() : SamplePrinterHost("sample-edits") {}
  HostResult Ui(const std::string& script) {
    std::string path = dir + "/script.txt";
    return Run("ui --root " + root + " --printer P --script " + path + " --json", script,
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

// A zoom typed where the page is fitted (the default) or not scaled at all is the zoom that
// prints: on the Presets page, which has no scaling switch, and on the Basic page alike.
TEST_F(EditControlsHost, AZoomTypedIsTheZoomPrinted) {
  struct Case {
    const char* page;
    long long edit;
    const char* before;  // the Basic page's steps before the zoom is typed
  } const cases[] = {
      {"RPD_IDD_PRESET", 2015, ""},
      {"RPD_IDD_BASIC", 2056, ""},
      {"RPD_IDD_BASIC", 2056, "set RPD_IDC_BASIC_CHOICE_SCALE 1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.page) + " " + c.before);
    const std::string out = dir + "/zoom.dm";
    HostResult sheet = Ui(std::string("open document\npage RPD_IDD_BASIC\n") + c.before + "page " + c.page +
                              "\nset " + std::to_string(c.edit) + " 250\npage RPD_IDD_BASIC\nstate\nok\n",
                          " --out " + out);
    ASSERT_EQ(sheet.exit, 0) << sheet.err;
    const JsonValue& basic = sheet.json["steps"].items[sheet.json["steps"].items.size() - 2];
    const JsonValue* scaleTo = Control(basic, 2060);
    ASSERT_NE(scaleTo, nullptr);
    EXPECT_TRUE((*scaleTo)["checked"].boolean) << "the Basic page shows scaling on";
    HostResult dump = DumpBlankJob(out);
    ASSERT_EQ(dump.exit, 0) << dump.err;
    const std::string job = JobText(dump.json);
    EXPECT_NE(job.find("@PJL SET FUNCSELECTSCALE=ON"), std::string::npos) << job;
    EXPECT_NE(job.find("@PJL SET SCALETYPE=1"), std::string::npos) << job;
    EXPECT_NE(job.find("@PJL SET PAPERSCALEW = 250 "), std::string::npos) << job;
  }
}

}  // namespace
