// kolthost caps over the sample model, as an outside acceptance test reads it: the members of
// the report and their types, the sample's lists under the rules, refused input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host_run.h"
#include "machine_fixture.h"

namespace {

// Checks the JSON report of kolthost caps in two steps: the Expect helpers test its structure,
// then the tests compare values with numbers fixed by the sample model. The fixture gives each
// test its own temporary directory with a machine root inside. Run passes the model until a call
// has exited 0, and later calls in that test reuse the installed printer, so their order matters.
struct HostCaps : ::testing::Test {
  std::string dir, root;
  void SetUp() override {
    // mkdtemp replaces the X's in place, so this has to be a writable array, not a pointer to a
    // literal.
    char pattern[] = "/tmp/kolt-caps-XXXXXX";
    // A fatal failure in SetUp skips the test body, so no test runs with an empty root.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    root = dir + "/machine";
  }
  void TearDown() override { std::system(("rm -rf " + dir).c_str()); }

  // Runs kolthost caps; the first run installs the sample as printer P.
  HostResult Run(const std::string& options) {
    std::string model = installed_ ? "" : " --model " + SourcePath("samples/KOLTFEND.RPD");
    HostResult r = RunKolthost("caps --root " + root + " --printer P" + model + " " + options + " --json",
                               dir + "/stderr");
    // A refused run leaves the flag unset, so the next one passes --model again.
    if (r.exit == 0) installed_ = true;
    return r;
  }
  bool installed_ = false;
};

using T = JsonValue::Type;

std::vector<long long> Numbers(const JsonValue& array) {
  std::vector<long long> out;
  for (const JsonValue& v : array.items) out.push_back(v.number);
  return out;
}

// [a, b] of two integers.
bool IsPair(const JsonValue& v) {
  // The size is tested before either element is indexed.
  return v.type == T::kArray && v.items.size() == 2 && v[0].type == T::kNumber && v[1].type == T::kNumber;
}

void ExpectRangeShape(const JsonValue& range, const char* first, const char* second) {
  // Null is a valid answer for a range the model doesn't have, as the sample's scale shows.
  if (range.type == T::kNull) return;
  ASSERT_EQ(range.type, T::kObject);
  EXPECT_TRUE(IsPair(range[first])) << first;
  EXPECT_TRUE(IsPair(range[second])) << second;
}

// A list member: count, then arrays of as many entries (none for a count of -1).
void ExpectList(const JsonValue& list, std::initializer_list<const char*> arrays) {
  ASSERT_EQ(list.type, T::kObject);
  ASSERT_EQ(list["count"].type, T::kNumber);
  // The sign is tested before the cast, because -1 as a size_t would be a huge number. The
  // sample's 9 papers need 9 values, 9 names and 9 sizes; -1 and 0 both need empty arrays.
  size_t entries = list["count"].number > 0 ? static_cast<size_t>(list["count"].number) : 0;
  for (const char* name : arrays) {
    ASSERT_EQ(list[name].type, T::kArray) << name;
    EXPECT_EQ(list[name].items.size(), entries) << name;
  }
}

// An ASSERT in here or in the helpers ends only that function; the calling test goes on to its own
// checks.
void ExpectReportShape(const JsonValue& r) {
  ASSERT_EQ(r.type, T::kObject);
  EXPECT_EQ(r["printer"].type, T::kString);
  EXPECT_EQ(r["as"].type, T::kString);
  EXPECT_EQ(r["sets"].type, T::kArray);
  ExpectList(r["bins"], {"values", "names"});
  for (const JsonValue& name : r["bins"]["names"].items) EXPECT_EQ(name.type, T::kString);
  ExpectList(r["papers"], {"values", "names", "sizes"});
  for (const JsonValue& size : r["papers"]["sizes"].items) EXPECT_TRUE(IsPair(size));
  ExpectList(r["resolutions"], {"pairs", "ids"});
  for (const JsonValue& pair : r["resolutions"]["pairs"].items) EXPECT_TRUE(IsPair(pair));
  for (const char* member : {"maxCopies", "landscapeAngle"}) EXPECT_EQ(r[member].type, T::kNumber) << member;
  EXPECT_EQ(r["duplexUnit"].type, T::kBool);
  ExpectRangeShape(r["scale"], "min", "max");
  for (const char* member : {"margins", "shiftMargins", "creepMargins"})
    ExpectRangeShape(r[member], "first", "second");
  // Unlike the ranges above, a null customSize fails.
  const JsonValue& custom = r["customSize"];
  ASSERT_EQ(custom.type, T::kObject);
  EXPECT_TRUE(IsPair(custom["min"]));
  EXPECT_TRUE(IsPair(custom["max"]));
  EXPECT_EQ(custom["extentMin"].type, T::kNumber);
  EXPECT_EQ(custom["extentMax"].type, T::kNumber);
}

TEST_F(HostCaps, TheSamplesCapabilities) {
  HostResult r = Run("");
  ASSERT_EQ(r.exit, 0) << r.err;
  ExpectReportShape(r.json);
  EXPECT_EQ(r.json["printer"].text, "P");
  EXPECT_EQ(r.json["as"].text, "exc");
  // The vectors compare by position, so the order of the list is checked too.
  EXPECT_EQ(Numbers(r.json["papers"]["values"]), (std::vector<long long>{8, 9, 11, 12, 13, 1, 5, 384, 385}));
  EXPECT_EQ(Numbers(r.json["bins"]["values"]), (std::vector<long long>{7, 1, 3, 2, 4}));
  const JsonValue& resolutions = r.json["resolutions"];
  EXPECT_EQ(resolutions["count"].number, 2);
  EXPECT_EQ(Numbers(resolutions["pairs"][0]), (std::vector<long long>{600, 600}));
  EXPECT_EQ(Numbers(resolutions["pairs"][1]), (std::vector<long long>{1200, 1200}));
  EXPECT_EQ(Numbers(resolutions["ids"]), (std::vector<long long>{3, 4}));
  // Sizes are in tenths of a millimetre: 297 x 420 mm gives 2970, 4200.
  EXPECT_EQ(Numbers(r.json["papers"]["sizes"][0]), (std::vector<long long>{2970, 4200}));  // A3
  EXPECT_EQ(r.json["maxCopies"].number, 999);
  EXPECT_EQ(r.json["landscapeAngle"].number, 90);
  EXPECT_EQ(r.json["scale"].type, T::kNull);  // the sample has no scale items
  const JsonValue& custom = r.json["customSize"];
  EXPECT_EQ(Numbers(custom["min"]), (std::vector<long long>{1820, 2100}));
  EXPECT_EQ(Numbers(custom["max"]), (std::vector<long long>{9144, 300000}));
  // An extent packs the length into the high 16 bits and the width into the low: 2100 * 65536 +
  // 1820 = 137627420.
  EXPECT_EQ(custom["extentMin"].number, (2100LL << 16) | 1820);
  // The maximum length of 300000 doesn't fit the 16-bit half, so the extent carries 32767, the
  // largest signed 16-bit value.
  EXPECT_EQ(custom["extentMax"].number, (32767LL << 16) | 9144);
}

TEST_F(HostCaps, DuplexLeavesTheManualFeedOut) {
  for (const char* form : {"exc", "ui", "gr"}) {
    HostResult r = Run(std::string("--as ") + form + " --set RPD_IDC_EDIT_CHOICE_DUPLEX=1");
    ASSERT_EQ(r.exit, 0) << r.err;
    ExpectReportShape(r.json);
    EXPECT_EQ(r.json["as"].text, form);
    ASSERT_EQ(r.json["sets"].items.size(), 1u);
    EXPECT_TRUE(r.json["sets"][0]["accepted"].boolean);
    EXPECT_EQ(r.json["bins"]["count"].number, 4) << form;
    // The full list is 7, 1, 3, 2, 4; only the last bin drops out and the others keep their order.
    EXPECT_EQ(Numbers(r.json["bins"]["values"]), (std::vector<long long>{7, 1, 3, 2})) << form;
  }
}

TEST_F(HostCaps, RawSettingsReachTheAnswers) {
  HostResult r = Run("--raw rdmSourceOptionTypeDuplex=1");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_TRUE(r.json["duplexUnit"].boolean);
  // Without --raw the answer is false again, so the option caused the true above and did not
  // outlast its run.
  EXPECT_FALSE(Run("").json["duplexUnit"].boolean);
}

TEST_F(HostCaps, InputIsRefusedBeforeTheSystemSeesIt) {
  // Installs the printer first, so the runs below differ from a good one only in their options.
  ASSERT_EQ(Run("").exit, 0);
  for (const std::string& options : {std::string("--set NoSuchSetting=1"), std::string("--as xx"),
                                     std::string("--show dmPaperSize"), std::string("--bogus")}) {
    HostResult r = Run(options);
    EXPECT_EQ(r.exit, 2) << options;
    EXPECT_TRUE(r.out.empty()) << options;
    // With a start position of 0, rfind can match only at the beginning, which makes this a prefix
    // test.
    EXPECT_EQ(r.err.rfind("kolthost: caps: ", 0), 0u) << r.err;
    // The first newline is also the last character: exactly one line.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  }
}

}  // namespace
