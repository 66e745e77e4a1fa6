// kolthost installs the sample model with the sample presets in the driver directory, then
// installs the default configuration presets and rebuilds the list, as a user of the tool
// reads the answers: the presets, their installed copies, the mark and the exit codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "json_value.h"
#include "machine_fixture.h"
#include "sample_printer_host.h"

namespace {

// The sample installer list and files, installed as driver files with the sample model.
std::string SamplePresetFiles() {
  std::string options;
  // Each name gets its own --ini, and the leading space lets the result be appended straight to a
  // command line. KOLTPRST.ini is the list; the three .rsd files are its entries.
  for (const char* name : {"KOLTPRST.ini", "KOLTPR01.rsd", "KOLTPR02.rsd", "KOLTPR03.rsd"})
    options += " --ini " + SourcePath("samples/presets/") + name;
  return options;
}

struct HostPresets : SamplePrinterHost {
  HostPresets() : SamplePrinterHost("presets", SamplePresetFiles()) {}

  using Result = HostResult;
  // Maps a path on drive C, written with forward slashes, to the host file: "_kolt/KOLTPR01.rsr"
  // becomes root + "/drives/c/_kolt/KOLTPR01.rsr", which the JSON reports as
  // C:\_kolt\KOLTPR01.rsr.
  std::string DriveFile(const std::string& relative) { return root + "/drives/c/" + relative; }
  std::string DriverFile(const std::string& name) {
    return DriveFile("Windows/System32/spool/drivers/x64/3/" + name);
  }
  // A file that is missing or cannot be opened reads as an empty string, so a search for expected
  // text in it fails the test without a separate existence check.
  static std::string Read(const std::string& path) {
    std::stringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
  }
};

using T = JsonValue::Type;

// A failed ASSERT here leaves only this helper; the calling test goes on. The type and size are
// asserted first so that the loop indexes three existing entries.
void ExpectSamplePresets(const JsonValue& presets) {
  ASSERT_EQ(presets.type, T::kArray);
  ASSERT_EQ(presets.items.size(), 3u);
  const char* names[] = {"Reduce 71%", "Enlarge 141%", "Both sides"};
  const char* comments[] = {"A4 pages on A5, portrait", "A4 pages on A3", "Printed on both sides"};
  for (size_t i = 0; i < 3; ++i) {
    const JsonValue& p = presets[i];
    EXPECT_EQ(p["index"].number, static_cast<long long>(i));
    // The index counts from 0 but the file names from 1: entry 0 is KOLTPR01.rsr. The list names
    // .rsd sources, while the presets point at the .rsr copies.
    EXPECT_EQ(p["path"].text, "C:\\_kolt\\KOLTPR0" + std::to_string(i + 1) + ".rsr");
    EXPECT_EQ(p["name"].text, names[i]);
    EXPECT_EQ(p["comment"].text, comments[i]);
  }
}

TEST_F(HostPresets, TheSamplePresetsInstallWithTheirCopiesAndSurviveARebuild) {
  Result installed = Run("presets install --root " + root + " --printer P --json");
  ASSERT_EQ(installed.exit, 0) << installed.err;
  EXPECT_EQ(installed.json["result"].number, 1);
  // No --flags was given, so this is the value install reports by default; the next test passes
  // the same one explicitly.
  EXPECT_EQ(installed.json["flags"].number, 0x143);
  ExpectSamplePresets(installed.json["presets"]);
  for (const char* copy : {"_kolt/KOLTPR01.rsr", "_kolt/KOLTPR02.rsr", "_kolt/KOLTPR03.rsr"})
    EXPECT_NE(Read(DriveFile(copy)).find("RstVersion="), std::string::npos) << copy;
  EXPECT_NE(Read(DriverFile("KOLTPRST.ini")).find("DrvInstPresetDone=1"), std::string::npos);
  // The installation recorded its list, which the rebuild finds.
  EXPECT_NE(Read(DriveFile("_kolt/QV48L856.ini")).find("DefaultRst="), std::string::npos);
  Result rebuilt = Run("presets rebuild --root " + root + " --printer P --json");
  ASSERT_EQ(rebuilt.exit, 0) << rebuilt.err;
  EXPECT_EQ(rebuilt.json["result"].number, 1);
  // Only install works with flags: rebuild reports none, and refuses the option in the last test.
  EXPECT_FALSE(rebuilt.json.Has("flags"));
  ExpectSamplePresets(rebuilt.json["presets"]);
}

TEST_F(HostPresets, ARebuildOverAnIncompleteListExitsOneAndChangesNothing) {
  ASSERT_EQ(Run("presets install --root " + root + " --printer P --flags 0x143").exit, 0);
  // Replaces the whole list with one that announces three entries but lacks the second. The
  // temporary stream closes at the end of the statement, so the text is on disk before the rebuild
  // runs.
  std::ofstream(DriverFile("KOLTPRST.ini"), std::ios::binary)
      << "[us]\r\nNumDeficonfiles=3\r\nDeficonfiles1=KOLTPR01.rsd\r\nDeficonfiles3=KOLTPR03.rsd\r\n";
  Result rebuilt = Run("presets rebuild --root " + root + " --printer P --json");
  // Exit 1 means the command ran and its result was 0; refused input exits 2 instead.
  EXPECT_EQ(rebuilt.exit, 1);
  EXPECT_EQ(rebuilt.err, "kolthost: presets rebuild: result 0\n");
  EXPECT_EQ(rebuilt.json["result"].number, 0);
  // All three presets are still reported, the second included, though the list no longer names it.
  ExpectSamplePresets(rebuilt.json["presets"]);
}

TEST_F(HostPresets, BadInputIsRefusedWithOneLine) {
  struct Case {
    std::string arguments;
    std::string message;
  };
  const Case cases[] = {
      {"presets install --root " + root + " --printer P --flags 0xZZ", "--flags takes a hexadecimal number"},
      {"presets install --root " + root + " --printer P --flags", "unknown or incomplete option"},
      {"presets rebuild --root " + root + " --printer P --flags 1", "unknown or incomplete option"},
      {"presets install --root " + root + " --printer Q", "no printer \"Q\""},
      {"presets install --root " + dir + "/none --printer P", "no machine at"},
      {"presets install --printer P", "expected --root DIR --printer NAME"},
  };
  for (const Case& c : cases) {
    Result r = Run(c.arguments);
    EXPECT_EQ(r.exit, 2) << c.arguments;
    // Searching backwards from position 0 can match only at the start, so this checks the prefix.
    EXPECT_EQ(r.err.rfind("kolthost: presets ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  // A driver without an installer list, and a user without one recorded.
  std::filesystem::remove(DriverFile("KOLTPRST.ini"));
  // The table's cases are all refused, so no earlier install in this test has recorded a list that
  // could stand in for the removed one.
  Result bare = Run("presets install --root " + root + " --printer P");
  EXPECT_EQ(bare.exit, 2);
  EXPECT_NE(bare.err.find("no installer list"), std::string::npos) << bare.err;
}

}  // namespace
