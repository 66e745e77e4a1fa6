// kolthost api get, api set and api session on the fuller sample model: a set and get of the
// copies through KOLTEXC.DLL's status exports, a refused set, one session over one handle, and
// the exit codes of bad input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "full_model_host.h"
#include "host_run.h"
#include "json_value.h"
#include "machine_fixture.h"

namespace {

struct HostApiStatus : FullModelHost {
  HostApiStatus() : FullModelHost("api-status") {}
  HostResult Api(const std::string& command, const std::string& options) {
    return Run("api " + command + " --root " + root + " --printer Full --level 20 " + options + " --json");
  }
  std::string Script(const std::string& text) {
    std::string path = dir + "/script.txt";
    std::ofstream(path) << text;
    return path;
  }
  // The script's steps run on one handle, as an application's calls would.
  HostResult Session(const std::string& text) {
    return Run("api session --root " + root + " --printer Full --script " + Script(text) + " --json");
  }
};

TEST_F(HostApiStatus, CopiesSetThenGet) {
  HostResult set = Api("set", "9 --field 4=3");
  ASSERT_EQ(set.exit, 0) << set.err;
  const JsonValue& s = set.json;
  EXPECT_EQ(s["item"].number, 9);
  EXPECT_EQ(s["version"].number, 1);
  EXPECT_EQ(s["mode"].number, 0);
  EXPECT_EQ(s["result"].number, 0);
  EXPECT_EQ(s["lastError"].number, 0);
  ASSERT_FALSE(s["changed"].items.empty()) << set.out;
  EXPECT_EQ(s["changed"][0].number, 9);
  ASSERT_EQ(s["data"]["words"].items.size(), 8u);
  EXPECT_EQ(s["data"]["words"][1].number, 3);
  EXPECT_EQ(s["data"]["hex"].text.size(), 64u);
  EXPECT_EQ(s["after"]["words"][1].number, 3);

  // A new handle starts from the printer's settings: the set lived in the first one only.
  HostResult get = Api("get", "9");
  ASSERT_EQ(get.exit, 0) << get.err;
  EXPECT_EQ(get.json["result"].number, 32);
  EXPECT_EQ(get.json["size"].number, 32);
  EXPECT_EQ(get.json["words"][0].number, 1);
  EXPECT_EQ(get.json["words"][1].number, 1);
  EXPECT_EQ(get.json["hex"].text.substr(0, 16), "0100000001000000");
}

TEST_F(HostApiStatus, RefusedSetReportsItsCodeAndKeepsTheValue) {
  HostResult set = Api("set", "9 --field 4:i32=-5");
  ASSERT_EQ(set.exit, 0) << set.err;
  EXPECT_EQ(set.json["result"].number, -1);
  EXPECT_EQ(set.json["lastError"].number, 7);
  EXPECT_TRUE(set.json["changed"].items.empty());
  EXPECT_EQ(set.json["after"]["words"][1].number, 1);
  // A version above the item's with mode 2 answers the item's version; the read back asks the
  // same version, which a get refuses with code 6.
  HostResult newer = Api("set", "9 --version 5 --mode 2 --field 4=6");
  EXPECT_EQ(newer.json["result"].number, 1);
  EXPECT_EQ(newer.json["after"]["result"].number, -1);
  EXPECT_EQ(newer.json["after"]["lastError"].number, 6);
}

TEST_F(HostApiStatus, SessionRunsEveryStepOnOneHandle) {
  HostResult r = Session(
      "# copies, then a refused paper version\n"
      "level 20\n"
      "set 9 1 0 4=4\n"
      "get 9\n"
      "get 7 3\n"
      "lasterror\n"
      "save-quality\n"
      "restore-quality\n"
      "devmode 0 " +
      dir +
      "/dm.bin\n"
      "caps 0\n"
      "record\n");
  ASSERT_EQ(r.exit, 0) << r.err;
  const JsonValue& j = r.json;
  EXPECT_EQ(j["printer"].text, "Full");
  EXPECT_EQ(j["apiVersion"].number, 20);
  EXPECT_TRUE(j["handle"].boolean);
  const JsonValue& steps = j["steps"];
  ASSERT_EQ(steps.items.size(), 10u) << r.out;
  EXPECT_EQ(steps[0]["line"].number, 2);
  EXPECT_EQ(steps[0]["step"].text, "level");
  EXPECT_EQ(steps[0]["result"].number, 1);
  EXPECT_EQ(steps[1]["result"].number, 0);
  EXPECT_EQ(steps[1]["changed"][0].number, 9);
  EXPECT_EQ(steps[2]["words"][1].number, 4);
  EXPECT_EQ(steps[3]["result"].number, -1);
  EXPECT_EQ(steps[3]["lastError"].number, 6);
  EXPECT_EQ(steps[4]["result"].number, 6);
  EXPECT_EQ(steps[7]["step"].text, "devmode");
  EXPECT_EQ(steps[8]["step"].text, "caps");
  EXPECT_EQ(steps[8]["caps"].items.size(), 1u);
  EXPECT_EQ(steps[9]["step"].text, "record");
}

// The object a quality set adjusts rests on the sheet while the whole page is adjusted: asked
// then, the settings API refuses it as the greyed item it is, and takes it once adjustment by
// object is chosen. The driver's own quality set (160) lets the quality items be set at all.
TEST_F(HostApiStatus, TheAdjustedObjectIsSetAfterAdjustmentByObject) {
  HostResult r = Session(
      "level 20\n"
      "set 262 1 0 12=160 28=1\n"
      "set 257 1 0 4=2\n"
      "set 38 1 0 4=1\n"
      "set 257 1 0 4=2\n"
      "get 257\n");
  ASSERT_EQ(r.exit, 0) << r.err;
  const JsonValue& steps = r.json["steps"];
  ASSERT_EQ(steps.items.size(), 6u) << r.out;
  EXPECT_EQ(steps[1]["result"].number, 0);
  EXPECT_EQ(steps[2]["result"].number, -1);
  EXPECT_EQ(steps[2]["lastError"].number, 7);
  EXPECT_EQ(steps[3]["result"].number, 0);
  EXPECT_EQ(steps[4]["result"].number, 0);
  EXPECT_EQ(steps[5]["words"][1].number, 2);
}

// The Z-fold rests on the sheet while Fold is off: asked then, the settings API refuses it as the
// greyed item it is, and the Z-fold stays off.
TEST_F(HostApiStatus, TheZFoldIsRefusedWhileFoldIsOff) {
  HostResult r = Session(
      "level 20\n"
      "set 51 1 0 4=0 28=1\n"
      "get 51\n");
  ASSERT_EQ(r.exit, 0) << r.err;
  const JsonValue& steps = r.json["steps"];
  ASSERT_EQ(steps.items.size(), 3u) << r.out;
  EXPECT_EQ(steps[1]["result"].number, -1);
  EXPECT_EQ(steps[1]["lastError"].number, 7);
  EXPECT_EQ(steps[2]["words"][7].number, 0);
}

TEST_F(HostApiStatus, BadInputExitsTwoNamingTheProblem) {
  struct Case {
    std::string arguments;
    const char* message;
  };
  const std::string at = " --root " + root + " --printer Full ";
  const Case cases[] = {
      {"api get" + at, "ITEM"},
      {"api get" + at + "9 --version x", "--version"},
      {"api set" + at + "9 --size 32 --field 40=1", "beyond"},
      {"api set" + at + "9 --field 4:u8=300", "does not fit"},
      {"api set" + at + "9 --field 4:f64=1", "type"},
      {"api get --root " + dir + "/none --printer Full 9", "no machine"},
      {"api get --root " + root + " --printer Nobody 9", "no printer"},
      {"api session" + at + "--script " + dir + "/missing", "cannot read"},
      {"api session" + at + "--script " + Script("get 9\nfly away\n"), "line 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    HostResult r = Run(c.arguments);
    EXPECT_EQ(r.exit, 2);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

}  // namespace
