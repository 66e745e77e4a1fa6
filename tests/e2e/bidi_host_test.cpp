// kolthost bidi over the sample model with the bidirectional fake in its driver directory: an
// administrator's acquisition maps the sample device's trays and keeps the results in printer
// data; a standard user's goes to the device-result INI, and an administrator's next context
// carries it over into printer data.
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

using T = JsonValue::Type;

struct HostBidi : SamplePrinterHost {
  HostBidi() : SamplePrinterHost("bidi-host", " --ini " + SourcePath("samples/QV48L855.ini")) {}
  void Prepare() override {
    ASSERT_EQ(Admin(true).exit, 0);
    Result fake = Run("fake install --root " + root + " --printer P bidi");
    ASSERT_EQ(fake.exit, 0) << fake.err;
    Result script = Run("machine set " + root + " --file " + SourcePath("samples/bidi-device.txt"));
    ASSERT_EQ(script.exit, 0) << script.err;
  }

  using Result = HostResult;
  Result Printer(const std::string& command, const std::string& options = "") {
    return Run(command + " --root " + root + " --printer P " + options + " --json");
  }
  Result Admin(bool on) { return Run("machine set " + root + " user.admin=" + std::string(on ? "1" : "0")); }

  static const JsonValue* Tray(const JsonValue& bidi, long long code) {
    for (const JsonValue& tray : bidi["trays"].items)
      if (tray["code"].number == code) return &tray;
    return nullptr;
  }
  static const JsonValue* Value(const JsonValue& data, const std::string& name) {
    for (const JsonValue& value : data.items)
      if (value["name"].text == name) return &value;
    return nullptr;
  }
  // The text of the device-result INI on the machine's drive; empty when there is none.
  std::string ResultIni() {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
      if (entry.path().filename() == "QV71N857.ini") {
        std::stringstream text;
        text << std::ifstream(entry.path()).rdbuf();
        return text.str();
      }
    return std::string();
  }
};

TEST_F(HostBidi, AnAdministratorsAcquisitionMapsTheTraysIntoPrinterData) {
  Result bidi = Printer("bidi");
  ASSERT_EQ(bidi.exit, 0) << bidi.err;
  EXPECT_EQ(bidi.json["answer"].number, 1);
  EXPECT_EQ(bidi.json["biDirect"].number, 1);
  EXPECT_EQ(bidi.json["storedIn"].text, "printer-data");
  EXPECT_EQ(bidi.json["status"].type, T::kNull);
  // 256 MiB in KiB; the firmware blobs as the device gave them (code 8, value 2).
  EXPECT_EQ(bidi.json["memoryKiB"].number, 268435456 >> 10);
  EXPECT_EQ(bidi.json["systemVersion"].text.substr(0, 4), "0201");
  EXPECT_EQ(bidi.json["emulationVersion"].text.substr(0, 4), "0105");
  const JsonValue* tray3 = Tray(bidi.json, 3);
  const JsonValue* tray4 = Tray(bidi.json, 4);
  ASSERT_NE(tray3, nullptr) << bidi.out;
  ASSERT_NE(tray4, nullptr) << bidi.out;
  EXPECT_EQ((*tray3)["field"].number, 1);
  EXPECT_NE((*tray3)["paper"].number, 0);
  EXPECT_EQ((*tray3)["locked"].number, 0);
  EXPECT_EQ((*tray4)["locked"].number, 1);
  // Media code 0 reads as the plain media; a paper only the second map knows lies across.
  EXPECT_EQ((*tray4)["media"].number, 1);
  EXPECT_EQ((*tray4)["orientation"].number, 1);
  // The sample device's trays the maps know, each once; code 999 is no tray of any map.
  ASSERT_EQ(bidi.json["trays"].items.size(), 3u) << bidi.out;
  EXPECT_EQ(bidi.json["trays"][2]["code"].number, 51);
  EXPECT_EQ(bidi.json["trays"][2]["paper"].number, 0);

  Result data = Printer("printer-data");
  ASSERT_EQ(data.exit, 0) << data.err;
  ASSERT_NE(Value(data.json, "BidiFlag"), nullptr) << data.out;
  EXPECT_EQ((*Value(data.json, "BidiFlag"))["value"].text, "01000000");
  ASSERT_NE(Value(data.json, "BidiFunc"), nullptr);
  EXPECT_EQ((*Value(data.json, "BidiFunc"))["value"].text.size(), 2u);
}

TEST_F(HostBidi, AStandardUsersResultsWaitInTheDeviceResultIniForAnAdministrator) {
  ASSERT_EQ(Printer("bidi").exit, 0);
  // The device now reports 128 MiB; a standard user may not write printer data.
  ASSERT_EQ(Run("machine set " + root + " fake.bidi.data.11=134217728 user.admin=0").exit, 0);
  Result user = Printer("bidi");
  ASSERT_EQ(user.exit, 0) << user.err;
  EXPECT_EQ(user.json["storedIn"].text, "device-result-ini");
  EXPECT_EQ(user.json["memoryKiB"].number, 131072);
  std::string ini = ResultIni();
  EXPECT_NE(ini.find("BidiExFlag=1"), std::string::npos) << ini;

  ASSERT_EQ(Admin(true).exit, 0);
  Result context = Printer("context");
  ASSERT_EQ(context.exit, 0) << context.err;
  EXPECT_EQ(ResultIni().find("BidiFlag"), std::string::npos) << ResultIni();
  Result data = Printer("printer-data");
  ASSERT_EQ(data.exit, 0) << data.err;
  ASSERT_NE(Value(data.json, "BidiFlag"), nullptr) << data.out;
  EXPECT_EQ((*Value(data.json, "BidiFlag"))["value"].text, "01000000");
  // The 128 MiB the standard user's acquisition found, in KiB (0x20000).
  ASSERT_NE(Value(data.json, "RAM"), nullptr);
  EXPECT_EQ((*Value(data.json, "RAM"))["value"].text, "00000200");
}

TEST_F(HostBidi, AQueryOnlyPassReadsTheVersionsAndNoTrays) {
  Result bidi = Printer("bidi", "--query-only");
  ASSERT_EQ(bidi.exit, 0) << bidi.err;
  EXPECT_EQ(bidi.json["answer"].number, 1);
  EXPECT_EQ(bidi.json["systemVersion"].text.substr(0, 4), "0201");
  EXPECT_EQ(bidi.json["emulationVersion"].text.substr(0, 4), "0105");
  EXPECT_EQ(bidi.json["trays"].items.size(), 0u) << bidi.out;
}

TEST_F(HostBidi, AnUnreachableDeviceExitsOneWithTheBlobsCleared) {
  ASSERT_EQ(Run("machine set " + root + " fake.bidi.reachable=0").exit, 0);
  Result bidi = Printer("bidi");
  EXPECT_EQ(bidi.exit, 1);
  EXPECT_EQ(bidi.json["answer"].number, 0);
  EXPECT_EQ(bidi.json["biDirect"].number, 0);
  EXPECT_EQ(bidi.json["systemVersion"].text.find_first_not_of('0'), std::string::npos);
  EXPECT_EQ(std::count(bidi.err.begin(), bidi.err.end(), '\n'), 1) << bidi.err;
}

TEST_F(HostBidi, BadInputIsRefusedWithOneLine) {
  struct Case {
    std::string arguments;
    std::string message;
  };
  const Case cases[] = {
      {"bidi --root " + root + " --printer P --flags 8",
       "kolthost: bidi: unknown or incomplete option '--flags' (try --help)\n"},
      {"bidi --root " + root, "kolthost: bidi: expected --root DIR --printer NAME\n"},
      {"bidi --root " + root + " --printer Q", "kolthost: bidi: no printer \"Q\"\n"},
      {"bidi --root " + dir + "/none --printer P", "kolthost: bidi: no machine at " + dir + "/none\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    Result r = Run(c.arguments);
    EXPECT_EQ(r.exit, 2);
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
