// kolthost over the fuller sample model as a new user drives it: a paper rule that reads the
// resolution condition, a header text as long as its field, and the output paper that follows
// the source paper.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "host_run.h"
#include "machine_fixture.h"

namespace {

struct HostSettingsCore : ::testing::Test {
  std::string dir, root;
  void SetUp() override {
    char pattern[] = "/tmp/kolt-core-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    root = dir + "/machine";
  }
  void TearDown() override { std::system(("rm -rf " + dir).c_str()); }
  HostResult Run(const std::string& arguments) { return RunKolthost(arguments, dir + "/stderr"); }
  std::string On(const std::string& verb) { return verb + " --root " + root + " --printer P "; }
  // Installs printer P over the fuller sample, with A3 disabled while a drop to 600 dpi is due.
  void InstallJudgedModel() {
    std::ifstream in(SourcePath("samples/KOLTFULL.RPD"), std::ios::binary);
    std::stringstream read;
    read << in.rdbuf();
    std::string text = read.str();
    const std::string row = "RPD_IDC_PRESET_CHOICE_PAPERSIZE NULL NULL NULL SmallPaperAlert";
    size_t at = text.find(row);
    size_t exclusive = text.find("*Exclusive: {");
    ASSERT_NE(at, std::string::npos);
    ASSERT_NE(exclusive, std::string::npos);
    text.replace(at, row.size(), "RPD_IDC_PRESET_CHOICE_PAPERSIZE NULL NULL PaperOverRules SmallPaperAlert");
    text.insert(exclusive,
                "*Judge 90=OverRes: (RPD_ResolutionOverCheck == 0)\n"
                "*Item 90=PaperOverRules: { { IDS_PAPERSIZE_A3 OverRes NULL NULL } }\n");
    std::ofstream(dir + "/JUDGED.RPD", std::ios::binary) << text;
    HostResult r = Run(On("settings") + "--model " + dir + "/JUDGED.RPD --show dmPaperSize --json");
    ASSERT_EQ(r.exit, 0) << r.err;
  }
  void InstallFullModel() {
    HostResult r =
        Run(On("settings") + "--model " + SourcePath("samples/KOLTFULL.RPD") + " --show dmPaperSize --json");
    ASSERT_EQ(r.exit, 0) << r.err;
  }
};

TEST_F(HostSettingsCore, APaperRuleOnTheResolutionCheckAnswersCapabilitiesAndMerges) {
  InstallJudgedModel();
  HostResult caps = Run(On("caps") + "--raw dmPaperSize=8 --json");
  ASSERT_EQ(caps.exit, 0) << caps.err;
  EXPECT_EQ(caps.json.type, JsonValue::Type::kObject) << caps.out;
  HostResult exported = Run(On("devmode default") + "--raw dmPaperSize=8 --out " + dir + "/a3.dm --json");
  ASSERT_EQ(exported.exit, 0) << exported.err;
  HostResult merged = Run(On("devmode merge") + "--in " + dir + "/a3.dm --raw dmPaperSize=9 --json");
  ASSERT_EQ(merged.exit, 0) << merged.err;
  EXPECT_EQ(merged.json["merge"].number, 1) << merged.out;
  EXPECT_EQ(merged.json["devmode"]["public"]["dmPaperSize"].number, 8) << merged.out;
}

// A header text of 33 characters fills its field: the DEVMODE is still the driver's own and a
// merge takes its private settings.
TEST_F(HostSettingsCore, AFieldLengthHeaderTextKeepsTheDevmodeOwn) {
  InstallFullModel();
  for (int length : {32, 33}) {
    std::string text(static_cast<size_t>(length), 'H');
    HostResult exported = Run(On("devmode default") + "--set rdmHFString=" + text +
                              " --set RPD_IDC_FINISH_CHOICE_STAPLE=1 --out " + dir + "/hf.dm --json");
    ASSERT_EQ(exported.exit, 0) << exported.err;
    HostResult merged = Run(On("devmode merge") + "--in " + dir + "/hf.dm --json");
    ASSERT_EQ(merged.exit, 0) << merged.err;
    EXPECT_EQ(merged.json["class"].number, 0) << length << " " << merged.out;
    long long staple = -1;
    for (const JsonValue& setting : merged.json["devmode"]["settings"].items)
      if (setting["name"].text == "rdmFuncSelectStaple") staple = setting["value"].number;
    EXPECT_EQ(staple, 1) << length << " " << merged.out;
  }
}

// With the output paper the same as the source, the output dots follow a switch to A3.
TEST_F(HostSettingsCore, TheOutputPaperDotsFollowTheSourcePaper) {
  InstallFullModel();
  HostResult r =
      Run(On("settings") +
          "--raw rdmOutPaperSize=1024 --raw dmPaperSize=8 --resync --show rdmSrcPaperLengthDot "
          "--show rdmSrcPaperWidthDot --show rdmDstPaperLengthDot --show rdmDstPaperWidthDot --json");
  ASSERT_EQ(r.exit, 0) << r.err;
  ASSERT_EQ(r.json["settings"].items.size(), 4u) << r.out;
  EXPECT_EQ(r.json["settings"][2]["value"].number, r.json["settings"][0]["value"].number) << r.out;
  EXPECT_EQ(r.json["settings"][3]["value"].number, r.json["settings"][1]["value"].number) << r.out;
  EXPECT_EQ(r.json["settings"][2]["value"].number, 9921) << r.out;  // A3 at 600 dpi
}

}  // namespace
