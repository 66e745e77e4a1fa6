/*
 * Checks that path, ini, file-copy and notification operations survive failed memory allocations.
 * The test builds one printer, its folders and a context, and the lambdas share them. Each lambda
 * returns true just for the full result and goes to a helper that drives it through injected
 * failures.
 */
#include <gtest/gtest.h>

#include <functional>

#include "faults.h"
#include "foundation/files.h"
#include "foundation/ini_access.h"
#include "foundation/paths.h"
#include "foundation/print_notification.h"
#include "services_machine.h"
#include "test_context.h"
#include "winsub/faults.h"

namespace allocation_failures_test {

using namespace services_test;

namespace {
class AllocationFailuresTest : public MachineTest {
 protected:
  void TearDown() override {
    // Position 0 turns the injected failure off. It comes first so that closing the printers and
    // the base teardown don't run with a failure still armed.
    winsub::faults::FailAllocationAt(0);
    ClosePrinters();
    MachineTest::TearDown();
  }
};

void FailEachAllocationInTurn(const char* name, const std::function<bool()>& operation) {
  SCOPED_TRACE(name);
  EXPECT_TRUE(FailEachAllocation(operation).succeeded);
}
}  // namespace

TEST_F(AllocationFailuresTest, OperationsFailCleanly) {
  HANDLE printer = AddConnection(u"\\\\srv\\share", u"\\\\srv", u"KOLT Driver");
  MakeDirectory(WindowsDirectory() + u"\\Temp");
  MakeDirectory(u"C:\\_kolt");
  SetPrinterString(printer, u"_KOLTDirectoryClient", u"%SYSTEMROOT%\\Temp");
  auto test = MakeTestContext(printer);
  WCHAR buffer[MAX_PATH];

  // The folder resolves to 1 while memory is available, so the -1 below comes from the failed
  // allocation and not from the setup.
  EXPECT_EQ(ResolveDataFolder(printer, u"_KOLTDirectoryClient", buffer, MAX_PATH), 1);
  winsub::faults::FailAllocationAt(1);
  EXPECT_EQ(ResolveDataFolder(printer, u"_KOLTDirectoryClient", buffer, MAX_PATH), -1);  // no memory
  winsub::faults::FailAllocationAt(0);

  FailEachAllocationInTurn(
      "resolve", [&] { return ResolveDataFolder(printer, u"_KOLTDirectoryClient", buffer, MAX_PATH) == 1; });
  FailEachAllocationInTurn("data folder", [&] { return GetDataFolder(buffer, MAX_PATH, test->get()) > 0; });
  FailEachAllocationInTurn("ini", [&] { return IniPutString(u"[S]", u"K", u"V", u"C:\\_kolt\\a.ini") != 0; });

  // The source must exist before the copy runs. Mode 1 also answers 1 when the target is already
  // there, so an earlier successful run does no harm.
  WriteFile(kDriverDir + u"KOLTTOOL.DAT", "tool");
  FailEachAllocationInTurn(
      "copy", [&] { return CopyDriverFileToSystemDir(u"KOLTTOOL.DAT", nullptr, 1, test->get()) == 1; });
  InstallPrintNotificationHelper();
  FailEachAllocationInTurn("notification",
                           [&] { return ProbePrintNotification(test->get(), 0).capabilityRead == 1; });
}

}  // namespace allocation_failures_test
