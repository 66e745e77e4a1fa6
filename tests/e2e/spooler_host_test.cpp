// kolthost install and kolthost spooler as a person drives them: the driver default kept as
// the printer's DEVMODE with the initialize event logged, and the contracts of the spooler
// family's JSON reports.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "host_run.h"
#include "machine_fixture.h"
#include "prepared_folder.h"
#include "winsub/host.h"
#include "winsub/spooler.h"

namespace {

class SpoolerHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kolt-spooler-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    root_ = dir_ + "/machine";
    prepared_folder::FolderSetup setup(dir_, dir_ + "/stderr");
    HostResult r = setup.Run("install --root " + root_ + " --printer Sample --model " +
                             SourcePath("samples/KOLTFEND.RPD"));
    ASSERT_EQ(r.exit, 0) << r.err;
    setup.Finish();
  }
  HostResult Run(const std::string& arguments) { return RunKolthost(arguments, dir_ + "/stderr"); }
  std::string Printer() { return " --root " + root_ + " --printer Sample --json"; }
  std::string dir_, root_;
};

TEST_F(SpoolerHostTest, InstallKeepsTheDriverDefaultAndLogsTheInitializeEvent) {
  ASSERT_TRUE(winsub::host::Attach(root_));
  std::vector<std::string> log = winsub::spooler::DriverCallLog();
  std::vector<std::string> expected = {"DrvConvertDevMode Sample 4 -> 0, needed 1236",
                                       "DrvConvertDevMode Sample 4 -> 1, needed 1236",
                                       "DrvPrinterEvent Sample 1 -> 1"};
  EXPECT_EQ(log, expected);
  WCHAR name[] = u"Sample";
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(name, &printer, nullptr));
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> block(needed);
  ASSERT_TRUE(GetPrinterW(printer, 2, block.data(), needed, &needed));
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(block.data());
  ASSERT_NE(info->pDevMode, nullptr);
  EXPECT_EQ(info->pDevMode->dmSize, 220);
  EXPECT_EQ(info->pDevMode->dmDriverExtra, 1016);
  ClosePrinter(printer);
}

TEST_F(SpoolerHostTest, ReportsKeepTheirMembers) {
  HostResult r = Run("spooler caps" + Printer() + " DC_NUP 2");
  ASSERT_EQ(r.exit, 0) << r.err;
  ASSERT_EQ(r.json.items.size(), 2u) << r.out;
  EXPECT_EQ(r.json[0]["index"].number, 33);
  EXPECT_EQ(r.json[0]["name"].text, "DC_NUP");
  EXPECT_EQ(r.json[0]["answer"].number, 5);
  EXPECT_EQ(r.json[0]["values"].items.size(), 5u);
  EXPECT_EQ(r.json[1]["values"].items.size(), static_cast<size_t>(r.json[1]["answer"].number));

  r = Run("spooler docprops" + Printer());
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.json["answer"].number, 1236);
  EXPECT_EQ(r.json["devmode"].type, JsonValue::kNull);
  std::string file = dir_ + "/out.dm";
  r = Run("spooler docprops" + Printer() + " --mode out --out " + file);
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.json["answer"].number, 1);
  EXPECT_EQ(r.json["devmode"]["bytes"].number, 1236);

  r = Run("spooler convert" + Printer() + " --mode convert351 --size 1203");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.json["answer"].number, 0);
  EXPECT_EQ(r.json["lastError"].number, 122);
  EXPECT_EQ(r.json["needed"].number, 1204);

  r = Run("spooler event" + Printer() + " initialize");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.json["event"].text, "initialize");
  EXPECT_EQ(r.json["answer"].number, 1);

  r = Run("spooler query-print" + Printer() + " --in " + file);
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.json["answer"].number, 1);
  EXPECT_TRUE(r.json["devmode"].Has("public")) << r.out;
}

TEST_F(SpoolerHostTest, RefusedInput) {
  for (const std::string& arguments :
       {std::string("spooler caps --root ") + root_, "spooler caps" + Printer() + " DC_NOTHING",
        "spooler convert" + Printer() + " --mode sideways", "spooler event" + Printer() + " explode",
        "spooler docprops" + Printer() + " --mode sideways", "spooler query-print" + Printer()}) {
    HostResult r = Run(arguments);
    EXPECT_EQ(r.exit, 2) << arguments;
    EXPECT_EQ(r.err.find("kolthost: "), 0u) << arguments;
  }
}

}  // namespace
