// The installation worker as the spooler drives it through kolthost: which steps the printer
// events and the driver default run, and the driver facts published in printer data with their
// exact sizes, again after a driver upgrade.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "host_run.h"
#include "machine_fixture.h"
#include "sample_printer_host.h"

namespace {

struct PublishedValue {
  std::string type, value;
  long long bytes = -1;
};

std::string WorkerReadText(const std::string& path) {
  std::stringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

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

// Each spooler path runs its install type: the printer's initialisation type 2, the driver default
// type 0, a connection's first event type 1 (while no batch installation is recorded), and the
// driver default of a printer the deployment INI names type 5, which writes the same default
// DEVMODE as type 0.
TEST_F(InstallWorkerHostTest, EachSpoolerPathRunsItsInstallType) {
  struct Case {
    const char* type;
    const char* command;
    const char* arguments;
    bool publishesNames;  // printer and driver names, driver files, log file
    bool resetsBidi;
  };
  const Case cases[] = {
      {"2", "spooler event", "initialize", false, false},
      {"0", "spooler convert", "--mode driver-default", true, true},
      {"1", "spooler event", "add-connection", true, true},
      {"5", "spooler convert", "--mode driver-default", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("type ") + c.type);
    Mark();
    std::string arguments = c.arguments;
    if (std::string(c.command) == "spooler convert") arguments += " --out " + dir + "/type" + c.type + ".dm";
    if (std::string(c.type) == "1") {
      ASSERT_EQ(Run("printer-data set" + Printer() + " --value BatchInstallDone --dword 0").exit, 0);
    }
    if (std::string(c.type) == "5") {
      std::filesystem::create_directories(root + "/drives/c/spool");
      std::ofstream(root + "/drives/c/Windows/System32/KOLT.ini", std::ios::binary)
          << "[P]\r\nSpoolDirectory=%SYSTEMDRIVE%\\spool\r\n";
    }
    HostResult r = Run(std::string(c.command) + Printer() + " --json " + arguments);
    ASSERT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.json["answer"].number, 1) << r.out;
    auto data = Data();
    for (const char* name : {"KOLTPrinterName", "DriverName", "SPLUserModePrinterDriver", "LogFileName"})
      EXPECT_EQ(data[name].value != "-", c.publishesNames) << name;
    for (const char* name : {"BidiFlag", "BidiExFlag"}) {
      EXPECT_EQ(data[name].type == "REG_BINARY" && data[name].value == "00000000", c.resetsBidi)
          << name << " " << data[name].type << " " << data[name].value;
    }
  }
  // The deployment's key was applied and consumed, and its default DEVMODE is type 0's.
  std::string ini = WorkerReadText(root + "/drives/c/Windows/System32/KOLT.ini");
  EXPECT_EQ(ini.find("SpoolDirectory="), std::string::npos) << ini;
  std::string type0 = WorkerReadText(dir + "/type0.dm"), type5 = WorkerReadText(dir + "/type5.dm");
  EXPECT_FALSE(type0.empty());
  EXPECT_EQ(type0, type5);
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
