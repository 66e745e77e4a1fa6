/*
 * Checks the answers about Windows version, terminal services, print notification and
 * administrator rights against a simulated machine. Tests set the version, the suite flag and
 * string settings such as "fake.tse.answer", then ask the question and compare. Several answers
 * are remembered for the whole process, so the fixture clears those caches around each test. Call
 * counters for the helper and the spooler show whether an answer was asked for again or came from
 * a cache.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "foundation/os_env.h"
#include "foundation/print_notification.h"
#include "services_machine.h"
#include "test_context.h"
#include "winsub/machine.h"

namespace environment_test {

using namespace services_test;

namespace {

class EnvironmentTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    // The caches belong to the process and not to the fixture, so an answer from an earlier test
    // would otherwise still be given here. The base setup runs first, so the caches start empty on
    // the fresh machine.
    ResetEnvironmentCaches();
  }
  void TearDown() override {
    // Printers are closed while the simulated machine still exists; the base teardown comes last.
    ClosePrinters();
    ResetEnvironmentCaches();
    MachineTest::TearDown();
  }
  // Reads the counter that the fake helper keeps in the machine settings. It gives 0 when the
  // helper has not been called yet.
  static long long HelperCalls() { return winsub::machine::GetSettingInt("fake.tse.calls", 0); }
};
}  // namespace

TEST_F(EnvironmentTest, VersionTests) {
  struct Case {
    DWORD major, minor;
    bool server;
    // The server flag matters just at 5.2: without it nt52Server is 0, with it 1. Version 6.1
    // gives 1 even for a non-server, because it is later than 5.2.
    int nt5, vista, nt52Server;
  } cases[] = {
      {5, 1, false, 1, 0, 0}, {5, 2, false, 1, 0, 0}, {5, 2, true, 1, 0, 1},
      {6, 1, false, 1, 1, 1}, {4, 0, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Without this reset the later rows would get the answers remembered for the first row's
    // version.
    ResetEnvironmentCaches();
    SetWindowsVersion(c.major, c.minor, c.server);
    SCOPED_TRACE(testing::Message() << c.major << "." << c.minor << (c.server ? " server" : ""));
    EXPECT_EQ(IsNt5OrLater(), c.nt5);
    EXPECT_EQ(IsVistaOrLater(), c.vista);
    EXPECT_EQ(IsNt52ServerOrLater(), c.nt52Server);
    EXPECT_EQ(IsWin9x(), 0);
    EXPECT_EQ(IsWin98OrMe(), 0);
  }
  OSVERSIONINFOW info;
  EXPECT_TRUE(GetOsVersion(&info));
  // 276 bytes is the size of the wide structure: five 4-byte numbers make 20, and 128 two-byte
  // characters make 256.
  EXPECT_EQ(info.dwOSVersionInfoSize, 276u);
}

TEST_F(EnvironmentTest, TerminalServicesFollowTheHelperDll) {
  SetWindowsVersion(6, 1);
  HANDLE printer = AddLocalPrinter(u"Local", u"KOLT Driver");
  EXPECT_EQ(IsTerminalServices(printer), 0);  // no helper: not terminal services
  InstallTerminalServicesHelper(kDriverDir);
  winsub::machine::SetSetting("fake.tse.answer", "1");
  EXPECT_EQ(IsTerminalServices(printer), 1);
  // The uncached question reaches the helper each time, so a changed answer shows at once. The
  // cached variants behave differently, as the tests below show.
  winsub::machine::SetSetting("fake.tse.answer", "0");
  EXPECT_EQ(IsTerminalServices(printer), 0);
}

TEST_F(EnvironmentTest, TerminalServicesExFindsTheHelperThroughTheDriverInformation) {
  SetWindowsVersion(6, 1);
  InstallTerminalServicesHelper(kDriverDir);
  winsub::machine::SetSetting("fake.tse.answer", "1");
  HANDLE printer = AddLocalPrinter(u"Local", u"KOLT Driver");
  std::u16string helperPath = kDriverDir + u"KOLTGR.DLL";
  DRIVER_INFO_3W withHelper = {};
  withHelper.pDriverPath = helperPath.data();
  EXPECT_EQ(IsTerminalServicesEx(printer, &withHelper), 1);
  // No helper is installed in this directory. The path is a writable array because the structure
  // member is a pointer to non-const characters.
  WCHAR otherPath[] = u"C:\\Drivers\\Other\\KOLTGR.DLL";
  DRIVER_INFO_3W other = {};
  other.pDriverPath = otherPath;
  EXPECT_EQ(IsTerminalServicesEx(printer, &other), 0);
  EXPECT_EQ(IsTerminalServicesEx(printer, nullptr), 1);  // the printer's own driver directory
}

TEST_F(EnvironmentTest, TerminalServicesAreCachedPerDriverDirectory) {
  SetWindowsVersion(6, 1);
  InstallTerminalServicesHelper(kDriverDir);
  winsub::machine::SetSetting("fake.tse.answer", "1");
  HANDLE printer = AddLocalPrinter(u"First", u"KOLT Driver");
  // The first question has to call the helper, which brings the counter to 1. The repeat below
  // must leave it there.
  EXPECT_EQ(IsTerminalServicesCached(printer), 1);
  EXPECT_EQ(HelperCalls(), 1);
  EXPECT_EQ(IsTerminalServicesCached(printer), 1);
  EXPECT_EQ(HelperCalls(), 1);  // answered from the cache
  // A driver in another directory, without the helper, gets its own answer.
  WCHAR otherPath[] = u"C:\\Drivers\\Other\\KOLTGR.DLL";
  DRIVER_INFO_3W other = {};
  other.pDriverPath = otherPath;
  // The 0 must not replace the answer held for the first directory: the next question still gives
  // 1. The counter stays at 1 because there is no helper to call in the other directory.
  EXPECT_EQ(IsTerminalServicesCachedEx(printer, &other), 0);
  EXPECT_EQ(IsTerminalServicesCached(printer), 1);
  EXPECT_EQ(HelperCalls(), 1);
}

TEST_F(EnvironmentTest, ARepeatedTerminalServicesQuestionAsksNoSpooler) {
  SetWindowsVersion(6, 1);
  InstallTerminalServicesHelper(kDriverDir);
  winsub::machine::SetSetting("fake.tse.answer", "1");
  HANDLE first = AddLocalPrinter(u"First", u"KOLT Driver");
  HANDLE second = AddLocalPrinter(u"Second", u"KOLT Driver");
  EXPECT_EQ(IsTerminalServicesCached(first), 1);
  // The count is taken after the first question, since that one may ask the spooler for the driver
  // directory. From here on the number must stand still, also for the Ex variant with null driver
  // information.
  long long calls = SpoolerCalls();
  EXPECT_EQ(IsTerminalServicesCached(first), 1);
  EXPECT_EQ(IsTerminalServicesCachedEx(first, nullptr), 1);
  EXPECT_EQ(SpoolerCalls(), calls);
  // Another printer's directory is asked for once, then remembered in its turn.
  EXPECT_EQ(IsTerminalServicesCached(second), 1);
  calls = SpoolerCalls();
  EXPECT_EQ(IsTerminalServicesCached(second), 1);
  EXPECT_EQ(SpoolerCalls(), calls);
  // Both printers use the same driver, so the second one needs its directory looked up but reuses
  // the helper's answer for that directory.
  EXPECT_EQ(HelperCalls(), 1);
}

// The once-per-process answers may be asked first by several threads at once; every one
// gets the same answer (the thread sanitizer build checks how).
TEST_F(EnvironmentTest, ConcurrentFirstQuestionsGetOneAnswer) {
  SetWindowsVersion(6, 1);
  // The suite flag makes the answer for a null printer 1, while the printer without a helper gets
  // 0. The two expected values differ, so a mix-up between the two cached answers would be
  // noticed.
  SetTerminalSuite(true);
  HANDLE printer = AddLocalPrinter(u"Local", u"KOLT Driver");
  // The threads just count wrong answers, atomically, and the single check after all joins reports
  // them.
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      if (IsNt5OrLater() != 1 || IsTerminalServicesCached(nullptr) != 1 ||
          IsTerminalServicesCached(printer) != 0)
        ++wrong;
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST_F(EnvironmentTest, WithoutAPrinterTheVersionSuiteAnswers) {
  SetWindowsVersion(6, 1);
  SetTerminalSuite(true);
  EXPECT_EQ(IsTerminalServices(nullptr), 1);
  SetTerminalSuite(false);
  EXPECT_EQ(IsTerminalServices(nullptr), 0);
  // This is the first cached question for a null printer, so the 0 is what gets remembered. With
  // the suite flag back on, the uncached call would give 1 again, but the cached one keeps 0.
  EXPECT_EQ(IsTerminalServicesCached(nullptr), 0);
  SetTerminalSuite(true);
  EXPECT_EQ(IsTerminalServicesCached(nullptr), 0);  // asked once per process
}

TEST_F(EnvironmentTest, PrintNotificationFollowsTheHelperDll) {
  SetWindowsVersion(6, 1);
  HANDLE printer = AddLocalPrinter(u"Local", u"KOLT Driver");
  auto test = MakeTestContext(printer);
  PrintNotificationAnswer missing = ProbePrintNotification(test->get(), 0);
  EXPECT_EQ(missing.capabilityRead, 0);  // no helper: 562 and 563 become 0
  EXPECT_EQ(missing.valueRead, 0);

  InstallPrintNotificationHelper();
  winsub::machine::SetSetting("fake.notify.capability", "3");
  winsub::machine::SetSetting("fake.notify.value", "2");
  // A second argument of 0 reads both the capability and the value; the call with 1 further down
  // stops after the capability.
  PrintNotificationAnswer full = ProbePrintNotification(test->get(), 0);
  EXPECT_EQ(full.capabilityRead, 1);
  EXPECT_EQ(full.capability, 3u);
  EXPECT_EQ(full.valueRead, 1);
  EXPECT_EQ(full.value, 2u);
  EXPECT_EQ(winsub::machine::GetSetting("fake.notify.printer", ""), "Local");

  PrintNotificationAnswer capabilityOnly = ProbePrintNotification(test->get(), 1);
  EXPECT_EQ(capabilityOnly.capabilityRead, 1);
  EXPECT_EQ(capabilityOnly.valueRead, 0);
  // The one value call comes from the full probe above. A count of 2 would mean that the
  // capability-only probe had asked for the value as well.
  EXPECT_EQ(winsub::machine::GetSettingInt("fake.notify.value_calls", 0), 1);

  // A non-zero status from the helper counts as a capability that was not read, even though the
  // setting still holds 3.
  winsub::machine::SetSetting("fake.notify.capability_status", "5");
  EXPECT_EQ(ProbePrintNotification(test->get(), 0).capabilityRead, 0);
  QueryPrintNotification(test->get(), 0);  // stores through the item store; must not fail
}

TEST_F(EnvironmentTest, AdministratorTest) {
  auto test = MakeTestContext();
  // With the flag at 0 the context is answered with 1 before this test has set any account state.
  test->area.adminCheckFlag = 0;
  EXPECT_EQ(IsAdministratorForContext(test->get()), 1);
  winsub::machine::SetSetting("user.admin", "1");
  EXPECT_EQ(IsCallerAdministrator(), 1);
  winsub::machine::SetSetting("user.admin", "0");
  EXPECT_EQ(IsCallerAdministrator(), 0);
  // With the flag at 1 the answer follows the caller: "user.admin" is still "0" here, so the
  // result is 0. A null context gives 0 too.
  test->area.adminCheckFlag = 1;
  EXPECT_EQ(IsAdministratorForContext(test->get()), 0);
  EXPECT_EQ(IsAdministratorForContext(nullptr), 0);
}

}  // namespace environment_test
