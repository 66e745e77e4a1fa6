// The built-in pages printed on the sample printer, each job kept as its reviewed kolt-job/1
// dump under the manual clock (KOLT_UPDATE_GOLDEN=1 rewrites them all in one run; review them
// before committing). Each row also names the records its page must and must not hold, which
// stays true when the page's drawing changes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "golden_text.h"
#include "job_dump.h"
#include "machine_fixture.h"
#include "sample_printer_host.h"

namespace {
struct DumpCase {
  const char* name;  // also the golden file's name
  const char* input;
  const char* options;
  std::set<long long> present;  // opcodes the page holds
  std::set<long long> absent;   // opcodes it never holds
};
void PrintTo(const DumpCase& c, std::ostream* os) { *os << c.name; }

// 0x10 rectangle, 0x11 and 0x12 paths, 0x20 image, 0x37 clip reset, 0x40 pattern, 0x50 font,
// 0x51 character, 0x52 character run, 0x53 glyph, 0x54 glyph download, 0x55 glyph run,
// 0x56 downloaded font, 0x57 uncached glyph.
const DumpCase kDumpCases[] = {
    {"shapes", "builtin:shapes", "", {0x10, 0x11, 0x12, 0x37, 0x40}, {0x20, 0x50, 0x54}},
    {"images", "builtin:images", "", {0x10, 0x20}, {0x50, 0x54}},
    // The character route: the device's font records, runs and outline characters.
    {"text", "builtin:text", "", {0x50, 0x51, 0x52}, {0x53, 0x54, 0x55, 0x56, 0x57}},
    // Bitmap text: the strings go the download route (a resident face name would still take
    // the character route, so its records are not ruled out).
    {"text_bitmap", "builtin:text", "--set rdmHiddenFunc26=1", {0x54, 0x55, 0x56}, {}},
};

class HostBuiltinDump : public SamplePrinterHost, public ::testing::WithParamInterface<DumpCase> {
 protected:
  HostBuiltinDump() : SamplePrinterHost("dumps") {}
  void Prepare() override { ASSERT_EQ(Run("machine set " + root + " clock.mode=manual").exit, 0); }
};

TEST_P(HostBuiltinDump, MatchesItsReviewedDump) {
  const DumpCase& c = GetParam();
  const std::string job = dir + "/job.prn";
  HostResult r =
      Run("print --root " + root + " --printer P " + c.input + " " + c.options + " -o " + job + " --json");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.json["pages"].number, 1);
  HostResult dump = DumpJobFile(job);
  ASSERT_EQ(dump.exit, 0) << dump.err;
  ASSERT_EQ(dump.json["pages"].items.size(), 1u);
  EXPECT_TRUE(dump.json["errors"].items.empty());

  std::set<long long> ops;
  for (const JsonValue& record : dump.json["pages"][0]["records"].items) ops.insert(record["op"].number);
  for (long long op : c.present) EXPECT_TRUE(ops.count(op)) << "no record 0x" << std::hex << op;
  for (long long op : c.absent) EXPECT_FALSE(ops.count(op)) << "a record 0x" << std::hex << op;

  EXPECT_EQ(GoldenDifference(dump.out, "tests/golden/jobs/" + std::string(c.name) + ".json"), "");
}

INSTANTIATE_TEST_SUITE_P(Pages, HostBuiltinDump, ::testing::ValuesIn(kDumpCases),
                         [](const ::testing::TestParamInfo<DumpCase>& info) {
                           return std::string(info.param.name);
                         });
}  // namespace
