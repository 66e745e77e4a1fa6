// kolthost api check on a printer of the fuller sample model: the base rewritten with the
// engine's values, updates and their change lists, value lists with and without the settable
// filter, installed options and printer values taken from the printer's stored settings, and a
// printer without a context.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host_run.h"
#include "json_value.h"
#include "machine_fixture.h"
#include "prepared_folder.h"

namespace {

using Words = std::vector<std::string>;

const char kRequired[] =
    "@PJL SET APLPAGESIZE = A4\n@PJL SET APLPAGELAYOUT = PORTRAIT\n@PJL SET PAPER = A4\n@PJL SET TRAY = "
    "ALL\n";

struct HostApiExcFull : ::testing::Test {
  std::string dir, root;
  void SetUp() override {
    char pattern[] = "/tmp/kolt-api-exc-full-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    root = dir + "/machine";
    prepared_folder::FolderSetup setup(dir, dir + "/stderr");
    HostResult install =
        setup.Run("install --root " + root + " --printer Full --model " + SourcePath("samples/KOLTFULL.RPD") +
                  " --ini " + SourcePath("samples/QV48L855.ini"));
    ASSERT_EQ(install.exit, 0) << install.err;
    setup.Finish();
  }
  void TearDown() override { std::system(("rm -rf " + dir).c_str()); }
  HostResult Run(const std::string& arguments) { return RunKolthost(arguments, dir + "/stderr"); }
  // One api check with the required lines and the extra ones as its base.
  HostResult Check(const std::string& extraLines, const std::string& options = "",
                   const std::string& printer = "Full") {
    const std::string path = dir + "/base.txt";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return {};
    const std::string text = kRequired + extraLines;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    return Run("api check --root " + root + " --printer " + printer + " --base " + path + " " + options +
               " --json");
  }
  // Saves settings of the printer as an administrator does, so that every fresh context starts
  // from them.
  void Save(const std::string& settings) {
    ASSERT_EQ(Run("machine set " + root + " user.admin=1").exit, 0);
    HostResult r = Run("settings --root " + root + " --printer Full " + settings + " --save");
    ASSERT_EQ(r.exit, 0) << r.err;
  }
  static Words WordsOf(const JsonValue& array) {
    Words words;
    for (const JsonValue& v : array.items) words.push_back(v.text);
    return words;
  }
  // "NAME=VALUE" of each line of a command text.
  static Words LinesOf(const JsonValue& lines) {
    Words words;
    for (const JsonValue& v : lines.items) words.push_back(v["name"].text + "=" + v["value"].text);
    return words;
  }
};

// The caller's order with the engine's values: the custom paper stays CUSTOM, the two-in-one
// order keeps its keyword, COLLATE OFF is carried by the sort type; lines through description
// items (COPIES, PAPERSCALEH) are kept; the user code and an unknown command are dropped.
TEST_F(HostApiExcFull, BaseInTheCallersOrder) {
  HostResult r = Check(
      "@PJL SET COPIES = 3\n@PJL SET PAPER = CUSTOM\n@PJL SET NUP = 2IN1P1\n@PJL SET COLLATE = OFF\n"
      "@PJL SET USERCODE = \"77\"\n@PJL SET HOLDKEY = 1\n@PJL SET OUTBIN = LOWER\n"
      "@PJL SET SCALETYPE = OFF\n@PJL SET PAPERSCALEH = 150\n");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.json["base"]["result"].number, 1) << r.out;  // the first PAPER line takes the second's value
  EXPECT_EQ(LinesOf(r.json["base"]["changes"]), Words{"PAPER=CUSTOM"});
  EXPECT_EQ(LinesOf(r.json["base"]["commandBase"]),
            (Words{"APLPAGESIZE=A4", "APLPAGELAYOUT=PORTRAIT", "PAPER=CUSTOM", "TRAY=ALL", "COPIES=3",
                   "PAPER=CUSTOM", "NUP=2IN1P1", "COLLATE=OFF", "OUTBIN=LOWER", "SCALETYPE=OFF",
                   "PAPERSCALEH=150"}));
}

// An update reports what the rules change, not the caller's own line; a command the base does
// not hold changes nothing.
TEST_F(HostApiExcFull, UpdatesAndTheirChanges) {
  HostResult r = Check("@PJL SET COLLATE = SORT\n@PJL SET NUP = OFF\n",
                       "--update '@PJL SET COLLATE = OFF' --update '@PJL SET MEDIATYPE = PLAIN' "
                       "--update '@PJL SET NUP = 4IN1P2' --update '@PJL SET COPIES = 2'");
  ASSERT_EQ(r.exit, 0) << r.err;
  const JsonValue& updates = r.json["updates"];
  ASSERT_EQ(updates.items.size(), 4u) << r.out;
  EXPECT_EQ(updates[0]["result"].number, 0);
  EXPECT_TRUE(updates[0]["changes"].items.empty());
  EXPECT_EQ(LinesOf(updates[0]["commandBase"])[4], "COLLATE=OFF");
  for (int n : {1, 3}) {  // neither MEDIATYPE nor COPIES is in the base
    EXPECT_EQ(updates[n]["result"].number, 0) << n;
    EXPECT_EQ(updates[n]["changeLength"].number, 0) << n;
    EXPECT_EQ(LinesOf(updates[n]["commandBase"]).size(), 6u) << n;
  }
  EXPECT_EQ(LinesOf(updates[2]["commandBase"])[5], "NUP=4IN1P2");
  EXPECT_TRUE(updates[2]["changes"].items.empty());
}

TEST_F(HostApiExcFull, ScaleValuesFollowTheScaleType) {
  const std::string base = "@PJL SET SCALETYPE = OFF\n@PJL SET PAPERSCALEH = 100\n";
  HostResult off = Check(base, "--values PAPERSCALEH --settable");
  ASSERT_EQ(off.exit, 0) << off.err;
  EXPECT_EQ(off.json["values"]["needed"].number, 0) << off.out;
  EXPECT_TRUE(off.json["values"]["words"].items.empty());
  HostResult all = Check(base, "--values PAPERSCALEH");
  EXPECT_EQ(WordsOf(all.json["values"]["words"]), (Words{"25", "400", "100"})) << all.out;
  EXPECT_EQ(all.json["values"]["needed"].number, 12);
  HostResult on = Check(base, "--update '@PJL SET SCALETYPE = PAPERSCALE' --values PAPERSCALEH --settable");
  EXPECT_EQ(WordsOf(on.json["values"]["words"]), (Words{"25", "400", "100"})) << on.out;
}

// OUTBIN lists each keyword once and never its alias; the folding unit picks which LOWER row
// is behind the keyword.
TEST_F(HostApiExcFull, OutputBinValues) {
  for (const char* folding : {"", "--raw rdmOutputOption3TypeFoldingFolder=1"}) {
    if (*folding) Save(folding);
    HostResult r = Check("@PJL SET OUTBIN = LOWER\n", "--values OUTBIN --option OUTBIN");
    ASSERT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(WordsOf(r.json["values"]["words"]), (Words{"UPPER", "LOWER"})) << folding << r.out;
    EXPECT_EQ(WordsOf(r.json["option"]["words"]), (Words{"UPPER", "LOWER"})) << folding;
    EXPECT_EQ(LinesOf(r.json["base"]["commandBase"]).back(), "OUTBIN=LOWER") << folding;
  }
}

TEST_F(HostApiExcFull, InstalledOptions) {
  struct Case {
    const char* name;
    Words without;  // no optional source installed
    Words with;     // the roll source installed
  };
  const Case kCases[] = {
      {"COLLATE", {"SORT", "ROTATEALL", "OFF"}, {"SORT", "ROTATEALL", "OFF"}},
      {"TRAY", {"ALL", "MANUAL"}, {"ALL", "ROLL1", "ROLL2", "ROLL3", "ROLL4", "MANUAL"}},
      {"COPIES", {}, {}},
  };
  for (bool roll : {false, true}) {
    if (roll) Save("--raw rdmSourceOptionTypeRoll=1");
    for (const Case& c : kCases) {
      HostResult r = Check("", std::string("--option ") + c.name);
      ASSERT_EQ(r.exit, 0) << r.err;
      EXPECT_EQ(WordsOf(r.json["option"]["words"]), roll ? c.with : c.without) << c.name << r.out;
      if (c.without.empty()) {
        EXPECT_EQ(r.json["option"]["needed"].number, 0);
      }
    }
  }
  HostResult paper = Check("", "--option PAPER");
  const Words words = WordsOf(paper.json["option"]["words"]);
  ASSERT_EQ(words.size(), 16u) << paper.out;
  EXPECT_EQ(words.front(), "SAME");
  EXPECT_EQ(words.back(), "CUSTOM");
}

// Installed memory, the roll's paper and the user code the job-credential plug-in gives a new
// handle.
TEST_F(HostApiExcFull, PrinterValues) {
  struct Case {
    const char* name;
    const char* before;
    const char* after;
  };
  const Case kCases[] = {
      {"MEMORYSIZE", "32MB", "96MB"},
      {"ROLLPAPER1", "NONE", "A4"},
      {"USERCODE", "", "\"1234\""},
  };
  for (bool stored : {false, true}) {
    if (stored) {
      Save("--set RPD_IDC_OPTION_CHOICE_TOTALRAM=IDS_OPTION_RAM96 --raw rdmTray17Paper=525");
      ASSERT_EQ(Run("fake install --root " + root + " --printer Full jc").exit, 0);
      ASSERT_EQ(Run("machine set " + root + " fake.jc.value.1=1234").exit, 0);
    }
    for (const Case& c : kCases) {
      HostResult r = Check("", std::string("--printer-value ") + c.name);
      ASSERT_EQ(r.exit, 0) << r.err;
      const std::string text = stored ? c.after : c.before;
      EXPECT_EQ(r.json["printerValue"]["text"].text, text) << c.name << r.out;
      EXPECT_EQ(r.json["printerValue"]["needed"].number,
                text.empty() ? 0 : static_cast<int>(text.size()) + 1);
    }
  }
}

// The media command takes every medium the sheets offer, thick paper, transparencies and
// letterhead too, and reads it back by the model's own word; a word whose medium the model lacks
// is answered as an unknown word is: the medium before it stays, and the change list names it
// (result 1). Both samples offer the same five media.
TEST_F(HostApiExcFull, MediaTheModelOffers) {
  struct Case {
    const char* word;
    const char* stored;  // the base's MEDIATYPE after the update
  };
  const Case kCases[] = {
      {"THICK", "THICK"},
      {"FILM", "THICK"},
      {"TRANSPARENCY", "TRANSPARENCY"},
      {"PLAINORRECYCLED", "TRANSPARENCY"},
      {"LETTERHEAD", "LETTERHEAD"},
      {"AUTO", "LETTERHEAD"},
      {"TRANSLUCENT", "LETTERHEAD"},
      {"RECYCLED", "RECYCLED"},
      {"PLAIN", "PLAIN"},
  };
  HostResult small =
      Run("install --root " + root + " --printer Small --model " + SourcePath("samples/KOLTFEND.RPD"));
  ASSERT_EQ(small.exit, 0) << small.err;
  std::string updates = "--values MEDIATYPE";
  for (const Case& c : kCases) updates += std::string(" --update '@PJL SET MEDIATYPE = ") + c.word + "'";
  for (const char* printer : {"Full", "Small"}) {
    SCOPED_TRACE(printer);
    HostResult r = Check("@PJL SET MEDIATYPE = PLAIN\n", updates, printer);
    ASSERT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(LinesOf(r.json["base"]["commandBase"]).back(), "MEDIATYPE=PLAIN") << r.out;
    const JsonValue& done = r.json["updates"];
    ASSERT_EQ(done.items.size(), std::size(kCases)) << r.out;
    for (size_t n = 0; n < std::size(kCases); ++n) {
      const std::string stored = std::string("MEDIATYPE=") + kCases[n].stored;
      bool taken = std::string(kCases[n].word) == kCases[n].stored;
      EXPECT_EQ(LinesOf(done[n]["commandBase"]).back(), stored) << kCases[n].word;
      EXPECT_EQ(done[n]["result"].number, taken ? 0 : 1) << kCases[n].word;
      EXPECT_EQ(LinesOf(done[n]["changes"]), taken ? Words{} : Words{stored}) << kCases[n].word;
    }
    EXPECT_EQ(WordsOf(r.json["values"]["words"]),
              (Words{"PLAIN", "RECYCLED", "THICK", "TRANSPARENCY", "LETTERHEAD"}));
  }
}

// A printer whose model file is gone from the driver directory gets no context and so no
// handle: one line of JSON and exit 1.
TEST_F(HostApiExcFull, NoHandleExitsOne) {
  const std::string model = root + "/drives/c/Windows/System32/spool/drivers/x64/3/KOLTFULL.RPD";
  ASSERT_EQ(std::rename(model.c_str(), (dir + "/moved.rpd").c_str()), 0);
  HostResult r = Check("");
  EXPECT_EQ(r.exit, 1) << r.out << r.err;
  EXPECT_EQ(r.json["printer"].text, "Full");
  EXPECT_EQ(r.json["handle"].type, JsonValue::kBool);
  EXPECT_FALSE(r.json["handle"].boolean);
  EXPECT_EQ(r.json["base"].type, JsonValue::kInvalid);  // no base was set
}

}  // namespace
