// The installation worker as the spooler drives it through kolthost: which steps the printer
// events and the driver default run, and the driver facts published in printer data with their
// exact sizes, again after a driver upgrade.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <string>

#include "host_run.h"
#include "machine_fixture.h"
#include "sample_printer_host.h"

namespace {

struct PublishedValue {
  std::string type, value;
  long long bytes = -1;
};

class InstallWorkerHostTest : public SamplePrinterHost {
 protected:
  InstallWorkerHostTest() : SamplePrinterHost("worker") {}
  std::string Printer() { return " --root " + root + " --printer P"; }
  std::map<std::string, PublishedValue> Data() {
    std::map<std::string, PublishedValue> values;
    HostResult r = Run("printer-data" + Printer() + " --json");
    EXPECT_EQ(r.exit, 0) << r.err;
    for (const JsonValue& entry : r.json.items)
      values[entry["name"].text] = {entry["type"].text, entry["value"].text, entry["bytes"].number};
    return values;
  }
  // Marks values so that a step that writes them again shows.
  void Mark() {
    for (const char* name : {"KOLTPrinterName", "DriverName", "SPLUserModePrinterDriver", "LogFileName"})
      ASSERT_EQ(Run("printer-data set" + Printer() + " --value " + name + " --sz -").exit, 0) << name;
    for (const char* name : {"BidiFlag", "BidiExFlag"})
      ASSERT_EQ(Run("printer-data set" + Printer() + " --value " + name + " --dword 7").exit, 0) << name;
  }
};

TEST_F(InstallWorkerHostTest, EachSpoolerPathRunsItsInstallType) {
  struct Case {
    const char* command;
    const char* arguments;
    bool publishesNames;  // printer and driver names, driver files, log file
    bool resetsBidi;
  };
  const Case cases[] = {
      {"spooler event", "initialize", false, false},             // type 2
      {"spooler convert", "--mode driver-default", true, true},  // type 0
  };
  for (const Case& c : cases) {
    Mark();
    HostResult r = Run(std::string(c.command) + Printer() + " --json " + c.arguments);
    ASSERT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.json["answer"].number, 1) << c.command;
    auto data = Data();
    for (const char* name : {"KOLTPrinterName", "DriverName", "SPLUserModePrinterDriver", "LogFileName"})
      EXPECT_EQ(data[name].value != "-", c.publishesNames) << c.command << " " << name;
    for (const char* name : {"BidiFlag", "BidiExFlag"}) {
      EXPECT_EQ(data[name].type == "REG_BINARY" && data[name].value == "00000000", c.resetsBidi)
          << c.command << " " << name << " " << data[name].type << " " << data[name].value;
    }
  }
}

TEST_F(InstallWorkerHostTest, TheDriverFactsArePublishedWithTheirExactSizesAndAgainAtAnUpgrade) {
  for (int pass = 0; pass < 2; ++pass) {
    auto data = Data();
    // The model's two file names without a terminator; every other text with one.
    EXPECT_EQ(data["SPLUserModePrinterDriver"].value, "QV48N894.DLL") << pass;
    EXPECT_EQ(data["SPLUserModePrinterDriver"].bytes, 24) << pass;
    EXPECT_EQ(data["DriverIniFileName"].value, "QV48L856.ini") << pass;
    EXPECT_EQ(data["DriverIniFileName"].bytes, 24) << pass;
    EXPECT_EQ(data["DriverGRFileName"].value, "KOLTGR.DLL") << pass;
    EXPECT_EQ(data["DriverGRFileName"].bytes, 22) << pass;
    // The driver directory's INI has no DriverEDFileName: an empty text of 2 bytes.
    EXPECT_EQ(data["DriverEDFileName"].type, "REG_SZ") << pass;
    EXPECT_EQ(data["DriverEDFileName"].bytes, 2) << pass;
    EXPECT_EQ(data["KOLTPrinterName"].value, "P") << pass;
    EXPECT_EQ(data["KOLTPrinterName"].bytes, 4) << pass;  // "P" and its terminator
    EXPECT_EQ(data["LogFileName"].value, "KOLTGR.log") << pass;
    if (pass) break;
    for (const char* name : {"SPLUserModePrinterDriver", "DriverIniFileName", "DriverGRFileName"})
      ASSERT_EQ(Run("printer-data set" + Printer() + " --value " + name + " --sz -").exit, 0) << name;
    HostResult r = Run("spooler event" + Printer() + " --json upgrade");
    ASSERT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.json["answer"].number, 1) << r.out;
  }
}

}  // namespace
