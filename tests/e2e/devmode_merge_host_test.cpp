// kolthost devmode validate, merge and convert over the sample model, as an outside acceptance
// test drives them: a DEVMODE exported from one printer merged into another, a foreign private
// part kept out, an older version upgraded, and copies between the public sizes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host_run.h"
#include "json_value.h"
#include "machine_fixture.h"
#include "prepared_folder.h"
#include "run_command.h"

namespace devmode_merge_host_test {

namespace {

using T = JsonValue::Type;
using Bytes = std::vector<unsigned char>;

constexpr size_t kPublicBytes = 220;
constexpr size_t kDevmodeBytes = 1236;
// Both offsets count from the start of the whole DEVMODE, so they hold only behind a 220-byte
// public part: 469 is byte 249 of the private part and 357 is byte 137.
constexpr size_t kHFStringAt = 469;        // 33 bytes
constexpr size_t kPrivateVersionAt = 357;  // in a 220-byte DEVMODE

// P1 exports a DEVMODE and P2 receives it. Both are set up from the same model under one root, so
// what differs in a report comes from the bytes handed over. A test goes from Export, through an
// optional patch of the bytes and Write, to a devmode verb on P2, and then reads the JSON report.
struct HostDevmodeMerge : ::testing::Test {
  std::string dir, root;
  void SetUp() override {
    // mkdtemp overwrites the X's in place, so the pattern has to be a writable array; dir is taken
    // from it only afterwards.
    char pattern[] = "/tmp/kolt-devmerge-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    root = dir + "/machine";
    std::string model = SourcePath("samples/KOLTFEND.RPD");
    prepared_folder::FolderSetup setup(dir, dir + "/stderr");
    for (const char* printer : {"P1", "P2"})
      ASSERT_EQ(setup
                    .Run(std::string("settings --root ") + root + " --printer " + printer + " --model " +
                         model + " --show dmPaperSize --json")
                    .exit,
                0);
    setup.Finish();
  }
  // gtest calls this even when SetUp failed. If mkdtemp gave no folder, dir is still empty and rm
  // -rf without an operand removes nothing.
  void TearDown() override { std::system(("rm -rf " + dir).c_str()); }

  using Result = HostResult;
  Result Run(const std::string& arguments) { return RunKolthost(arguments, dir + "/stderr"); }
  std::string Path(const std::string& name) const { return dir + "/" + name; }
  // Each call writes the same a.dm, so a later export replaces the earlier one. The exit code is
  // checked with EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
  // value.
  Bytes Export(const std::string& options) {
    EXPECT_EQ(
        Run("devmode default --root " + root + " --printer P1 " + options + " --out " + Path("a.dm")).exit,
        0);
    std::ifstream in(Path("a.dm"), std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // The stream is a temporary, destroyed at the end of its statement, so the file is flushed and
  // closed before the path goes into a command line.
  std::string Write(const std::string& name, const Bytes& bytes) {
    std::ofstream(Path(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return Path(name);
  }
  // The trailing space lets callers append their options directly.
  std::string OnP2(const std::string& verb) {
    return "devmode " + verb + " --root " + root + " --printer P2 ";
  }
};

long long Public(const JsonValue& report, const char* field) {
  return report["devmode"]["public"][field].number;
}

// The result points into the report, which must outlive it, and is null when no setting has that
// name; callers assert on that before reading the value.
const JsonValue* Setting(const JsonValue& report, const std::string& name) {
  for (const JsonValue& s : report["devmode"]["settings"].items)
    if (s["name"].text == name) return &s;
  return nullptr;
}

TEST_F(HostDevmodeMerge, ADevmodeOfOnePrinterGivesAnotherItsSettings) {
  Export(
      "--set RPD_IDC_PRESET_CHOICE_PAPERSIZE=IDS_PAPERSIZE_A3 --raw dmOrientation=2 --set "
      "RPD_IDC_FINISH_CHOICE_STAPLE=1");
  // The bytes Export returned are not needed here: the merge reads the a.dm it left behind.
  Result merged = Run(OnP2("merge") + "--in " + Path("a.dm") + " --json");
  ASSERT_EQ(merged.exit, 0) << merged.err;
  EXPECT_EQ(merged.json["merge"].number, 1);
  EXPECT_EQ(merged.json["class"].number, 0);
  // This is 0x10000 with 0x8. The foreign private part in the next test gives 0x8000008, so the
  // high bit is what tells the two outcomes apart.
  EXPECT_EQ(merged.json["flags"].number, 0x10008);
  // 8 is Windows' DMPAPER_A3, the public counterpart of the IDS_PAPERSIZE_A3 chosen on P1.
  EXPECT_EQ(Public(merged.json, "dmPaperSize"), 8);
  EXPECT_EQ(Public(merged.json, "dmOrientation"), 2);
  EXPECT_EQ(Public(merged.json, "dmYResolution"), Public(merged.json, "dmPrintQuality"));
  bool paperListed = false;
  for (const JsonValue& c : merged.json["changed"].items)
    paperListed = paperListed || c["name"].text == "dmPaperSize";
  EXPECT_TRUE(paperListed);
  // Staple lives among the driver's own settings, so finding it on P2 shows that the private part
  // crossed over along with the public fields.
  const JsonValue* staple = Setting(merged.json, "rdmFuncSelectStaple");
  ASSERT_NE(staple, nullptr);
  EXPECT_EQ((*staple)["value"].number, 1);
}

TEST_F(HostDevmodeMerge, ALongHeaderTextMakesThePrivatePartForeign) {
  Bytes devmode = Export("--raw dmOrientation=2 --set RPD_IDC_FINISH_CHOICE_STAPLE=1");
  // The field covers bytes 469 to 501. The x's fill 469 to 502 and the zero lands on 503, so no
  // terminator lies within the field's 33 bytes.
  for (size_t i = 0; i < 34; ++i) devmode[kHFStringAt + i] = 'x';
  devmode[kHFStringAt + 34] = 0;
  Result r = Run(OnP2("validate") + "--in " + Write("long.dm", devmode) + " --json");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.json["class"].number, 2);
  EXPECT_EQ(r.json["flags"].number, 0x8000008);
  EXPECT_EQ(Public(r.json, "dmOrientation"), 2);  // the public part is merged
  const JsonValue* staple = Setting(r.json, "rdmFuncSelectStaple");
  ASSERT_NE(staple, nullptr);
  // P2 was never given a staple setting, so a 1 here could only have come from the rejected
  // private part.
  EXPECT_NE((*staple)["value"].number, 1);  // the private part is not
  EXPECT_TRUE(r.json["devmode"]["checks"]["headerCurrent"].boolean);
  EXPECT_TRUE(r.json["devmode"]["checks"]["privateValid"].boolean);
  EXPECT_FALSE(r.json["repaired"].items.empty());
}

TEST_F(HostDevmodeMerge, AnOlderPrivateVersionIsUpgraded) {
  Bytes devmode = Export("");
  // The version is stored low byte first: 329 is 0x149, so 0x49 goes to byte 357 and 0x01 to byte
  // 358. The result must report 330 again.
  devmode[kPrivateVersionAt] = 329 & 0xFF;
  devmode[kPrivateVersionAt + 1] = 329 >> 8;
  Result r = Run(OnP2("validate") + "--in " + Write("old.dm", devmode) + " --json");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.json["class"].number, 1);
  EXPECT_EQ(r.json["devmode"]["header"]["version"].number, 330);
}

TEST_F(HostDevmodeMerge, CopiesBetweenThePublicSizes) {
  Bytes devmode = Export("");
  std::string a = Write("a220.dm", devmode);
  struct Case {
    int size;
    long long copied;
    long long spec;
  };
  // The private part keeps its 1016 bytes at every size, so only the public share of the count
  // varies: 188 + 1016 = 1204, 212 + 1016 = 1228, and 220 + 1016 = 1236. Each size goes with its
  // own dmSpecVersion.
  const Case cases[] = {{188, 188 + 1016, 0x320}, {212, 212 + 1016, 0x400}, {220, 220 + 1016, 0x401}};
  for (const Case& c : cases) {
    std::string out = Path("c" + std::to_string(c.size) + ".dm");
    Result r =
        Run("devmode convert --in " + a + " --size " + std::to_string(c.size) + " --out " + out + " --json");
    ASSERT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.json["from"]["dmSize"].number, 220);
    EXPECT_EQ(r.json["to"]["dmSize"].number, c.size);
    EXPECT_EQ(r.json["to"]["dmDriverExtra"].number, 1016);
    EXPECT_EQ(r.json["to"]["dmSpecVersion"].number, c.spec);
    EXPECT_EQ(r.json["copied"].number, c.copied) << c.size;
    // The smaller DEVMODE merges back with its private part read where it lies.
    Result back = Run(OnP2("validate") + "--in " + out + " --json");
    EXPECT_EQ(back.exit, 0) << back.err;
    EXPECT_EQ(Public(back.json, "dmYResolution"), Public(back.json, "dmPrintQuality"));
  }
}

TEST_F(HostDevmodeMerge, RefusedInput) {
  struct Case {
    const char* args;
  };
  // In order: no input named, an input that does not exist, an empty input with a size outside the
  // three above, and flags that are not a number. The last two rows hold more than one possible
  // cause, so they prove a refusal but not which check made it.
  const Case cases[] = {
      {"devmode convert --size 188"},
      {"devmode convert --in /nonexistent --size 188"},
      {"devmode convert --in /dev/null --size 200"},
      {"devmode validate --root /nonexistent --printer P2 --in /dev/null --flags x"},
  };
  for (const Case& c : cases) {
    Result r = Run(c.args);
    EXPECT_EQ(r.exit, 2) << c.args;
    // rfind with position 0 can match only at the start, so this tests that the message begins
    // with the prefix.
    EXPECT_EQ(r.err.rfind("kolthost: devmode ", 0), 0u) << c.args << r.err;
  }
}

}  // namespace

}  // namespace devmode_merge_host_test
