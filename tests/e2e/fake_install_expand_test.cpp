// kolthost fake install ... expand NAME: the expand-program fake lands in the printer's driver
// directory under the name given and runs there as a program of the machine, logging what it
// was started with; without a name nothing is installed.
#include <gtest/gtest.h>

#include <string>

#include "sample_printer_host.h"
#include "winsub/host.h"
#include "winsub/machine.h"
#include "winsub/process.h"
#include "winsub/process_log.h"

namespace {
struct FakeInstallExpand : SamplePrinterHost {
  FakeInstallExpand() : SamplePrinterHost("fake-expand") {}
  void TearDown() override {
    winsub::machine::Detach();
    SamplePrinterHost::TearDown();
  }
};

TEST_F(FakeInstallExpand, TheProgramRunsFromTheDriverDirectoryUnderItsName) {
  HostResult installed = Run("fake install --root " + root + " --printer P expand SETUP.EXE");
  ASSERT_EQ(installed.exit, 0) << installed.err;
  EXPECT_EQ(installed.out, "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\SETUP.EXE\n");

  ASSERT_TRUE(winsub::host::Attach(root));
  ASSERT_TRUE(winsub::host::SetSetting("fake.expand.exit", "4"));
  WCHAR commandLine[1] = {0};
  STARTUPINFOW start{};
  start.cb = sizeof(start);
  start.dwFlags = STARTF_USESHOWWINDOW;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\SETUP.EXE", commandLine,
                             nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &process));
  EXPECT_EQ(WaitForSingleObject(process.hProcess, INFINITE), WAIT_OBJECT_0);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  std::string log = winsub::machine::GetSetting("fake.expand.log", "");
  EXPECT_EQ(log.substr(0, log.find('\t')), "SETUP.EXE");
  EXPECT_EQ(log.substr(log.rfind('\t')), "\t0\n");
  ASSERT_EQ(winsub::machine::ProcessLog().size(), 1u);
  EXPECT_EQ(winsub::machine::ProcessLog()[0].exitCode, 4);
}

TEST_F(FakeInstallExpand, WithoutANameNothingIsInstalled) {
  HostResult refused = Run("fake install --root " + root + " --printer P expand");
  EXPECT_EQ(refused.exit, 2);
  EXPECT_EQ(refused.err.rfind("kolthost: fake install: expected --root DIR --printer NAME", 0), 0u)
      << refused.err;
}
}  // namespace
