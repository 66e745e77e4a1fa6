// What the spooler asks a printer's configuration file when printers and drivers are
// installed: the driver default and the initialize event of a new printer, the connection
// event, the upgrade of each printer of a reinstalled driver; with the call log.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "machine_fixture.h"
#include "test_machine.h"
#include "winsub/host.h"
#include "winsub/machine.h"
#include "winsub/spooler.h"

namespace {
using Log = std::vector<std::string>;

// A driver whose configuration file is the host module `configHostPath` (a stand-in when empty).
bool InstallEventDriver(const std::u16string& name, const std::string& root,
                        const std::string& configHostPath) {
  std::string standIn = root + "/stand-in.bin";
  if (!(std::ofstream(standIn) << "x")) return false;
  winsub::host::DriverSpec spec;
  spec.name = name;
  spec.driver = {standIn, u"KOLTGR.DLL"};
  spec.data = {standIn, u"KOLT.RPD"};
  spec.config = {configHostPath.empty() ? standIn : configHostPath, u"KOLTUI.DLL"};
  return test_machine::AsAdministrator([&] { return winsub::host::AddDriver(spec); });
}

// The DEVMODE the spooler keeps for the printer, empty without one.
std::string StoredDevmode(const std::u16string& name) {
  HANDLE printer = test_machine::OpenPrinterHandle(name);
  if (!printer) return "<no printer>";
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  std::string bytes;
  if (needed && GetPrinterW(printer, 2, buffer.data(), needed, &needed)) {
    const DEVMODEW* devmode = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data())->pDevMode;
    const auto* begin = reinterpret_cast<const char*>(devmode);
    if (devmode) bytes.assign(begin, begin + devmode->dmSize + devmode->dmDriverExtra);
  }
  ClosePrinter(printer);
  return bytes;
}

// The fake's driver default: 220 zero bytes but the two sizes, then 'a' to 'p'.
std::string FakeDriverDefault() {
  std::string bytes(220, '\0');
  bytes[68] = static_cast<char>(220);
  bytes[70] = 16;
  return bytes + "abcdefghijklmnop";
}

std::string Heard() { return winsub::machine::GetSetting("fake.events.heard", ""); }

class InstallationEventsTest : public MachineTest {};

TEST_F(InstallationEventsTest, ANewPrinterKeepsTheDriverDefaultOnlyWhenTheFileAnswersTrue) {
  struct Case {
    const char* answer;  // what the fake's DrvConvertDevMode answers with its default
    std::string given;   // the DEVMODE the installer gives, if any
    Log log;             // the spooler's calls and answers
    std::string stored;  // the printer's DEVMODE afterwards
    std::string heard;   // the fake's record: the initialize event sees the kept DEVMODE
  };
  std::string given(228, '\0');
  given[68] = static_cast<char>(220);
  given[70] = 8;
  const Case cases[] = {
      {"1",
       "",
       {"DrvConvertDevMode P 4 -> 0, needed 236", "DrvConvertDevMode P 4 -> 1, needed 236",
        "DrvPrinterEvent P 1 -> 1"},
       FakeDriverDefault(),
       "event 1 236"},
      {"0",
       "",
       {"DrvConvertDevMode P 4 -> 0, needed 236", "DrvConvertDevMode P 4 -> 0, needed 236",
        "DrvPrinterEvent P 1 -> 1"},
       "",
       "event 1 0"},
      {"1", given, {"DrvPrinterEvent P 1 -> 1"}, given, "event 1 228"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.answer) + (c.given.empty() ? " without" : " with") + " a DEVMODE");
    TearDown();
    SetUp();
    ASSERT_TRUE(InstallEventDriver(u"D", root_, FAKE_EVENT_CONFIG_PATH));
    winsub::machine::SetSetting("fake.events.default", c.answer);
    ASSERT_TRUE(test_machine::AddPrinter(u"P", u"D", c.given));
    EXPECT_EQ(winsub::spooler::DriverCallLog(), c.log);
    EXPECT_EQ(StoredDevmode(u"P"), c.stored);
    EXPECT_EQ(Heard(), c.heard);
    // The spooler's rights end with its calls.
    EXPECT_FALSE(test_machine::IsAdministrator());
  }
}

TEST_F(InstallationEventsTest, ConnectionsAndDeletionsSendTheirEvents) {
  ASSERT_TRUE(InstallEventDriver(u"D", root_, FAKE_EVENT_CONFIG_PATH));
  ASSERT_TRUE(test_machine::AddPrinter(u"P", u"D"));
  ASSERT_TRUE(test_machine::AddConnection(u"\\\\srv\\Q", u"\\\\srv", u"D"));
  winsub::spooler::ResetDriverCallLog();
  winsub::machine::SetSetting("fake.events.heard", "");

  HANDLE printer = test_machine::OpenPrinterHandle(u"P", true);
  ASSERT_NE(printer, nullptr);
  EXPECT_TRUE(DeletePrinter(printer));
  ClosePrinter(printer);
  std::u16string connection = u"\\\\srv\\Q";
  EXPECT_TRUE(DeletePrinterConnectionW(connection.data()));

  Log expected = {"DrvPrinterEvent P 2 -> 1", "DrvPrinterEvent \\\\srv\\Q 4 -> 1"};
  EXPECT_EQ(winsub::spooler::DriverCallLog(), expected);
  // Each deletion is heard while the printer is still there with its DEVMODE.
  EXPECT_EQ(Heard(), "event 2 236;event 4 0");
  EXPECT_EQ(winsub::host::ListPrinters(), std::vector<std::u16string>{});
}

TEST_F(InstallationEventsTest, AConnectionHearsItsEventAndAsksNoDriverDefault) {
  ASSERT_TRUE(InstallEventDriver(u"D", root_, FAKE_EVENT_CONFIG_PATH));
  ASSERT_TRUE(winsub::host::AddConnection(u"srv", u"Q", u"D"));
  EXPECT_EQ(winsub::spooler::DriverCallLog(), Log{"DrvPrinterEvent \\\\srv\\Q 3 -> 1"});
  EXPECT_EQ(Heard(), "event 3 0");
  EXPECT_EQ(StoredDevmode(u"\\\\srv\\Q"), "");
}

TEST_F(InstallationEventsTest, AReinstalledDriverUpgradesEachOfItsPrintersAtLevelOne) {
  ASSERT_TRUE(InstallEventDriver(u"D", root_, FAKE_EVENT_CONFIG_PATH));
  ASSERT_TRUE(InstallEventDriver(u"Other", root_, FAKE_EVENT_CONFIG_PATH));
  ASSERT_TRUE(test_machine::AddPrinter(u"A", u"D"));
  ASSERT_TRUE(test_machine::AddPrinter(u"B", u"D"));
  ASSERT_TRUE(test_machine::AddPrinter(u"C", u"Other"));
  winsub::spooler::ResetDriverCallLog();
  winsub::machine::SetSetting("fake.events.heard", "");
  winsub::machine::SetSetting("fake.events.answer", "0");

  ASSERT_TRUE(InstallEventDriver(u"D", root_, FAKE_EVENT_CONFIG_PATH));
  EXPECT_EQ(winsub::spooler::DriverCallLog(),
            (Log{"DrvUpgradePrinter A 1 -> 0", "DrvUpgradePrinter B 1 -> 0"}));
  EXPECT_EQ(Heard(), "upgrade 1 A;upgrade 1 B");
  EXPECT_FALSE(test_machine::IsAdministrator());
}

TEST_F(InstallationEventsTest, AConfigurationFileWithoutTheExportsIsSkipped) {
  struct Case {
    const char* what;
    std::string configHostPath;  // empty: a file that is no module at all
  };
  const Case cases[] = {{"a module without the exports", FIXTURE_MODULE_PATH}, {"no module", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    ASSERT_TRUE(InstallEventDriver(u"D", root_, c.configHostPath));
    ASSERT_TRUE(test_machine::AddPrinter(u"P", u"D"));
    ASSERT_TRUE(test_machine::AddConnection(u"\\\\srv\\Q", u"\\\\srv", u"D"));
    ASSERT_TRUE(InstallEventDriver(u"D", root_, c.configHostPath));
    // The upgrades go in the spooler's order of printer keys, where a connection's comes first.
    Log expected = {"DrvConvertDevMode P 4 -> no export", "DrvPrinterEvent P 1 -> no export",
                    "DrvPrinterEvent \\\\srv\\Q 3 -> no export",
                    "DrvUpgradePrinter \\\\srv\\Q 1 -> no export", "DrvUpgradePrinter P 1 -> no export"};
    EXPECT_EQ(winsub::spooler::DriverCallLog(), expected);
    EXPECT_EQ(StoredDevmode(u"P"), "");
  }
}
}  // namespace
