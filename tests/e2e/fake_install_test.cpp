// kolthost fake install: the job-credential fake lands in the printer's driver directory under
// its Windows name and answers there as the driver will load it; bad input is refused.
#include <gtest/gtest.h>

#include <string>

#include "kolt/job_credential.h"
#include "sample_printer_host.h"
#include "winsub/host.h"
#include "winsub/machine.h"
#include "winsub/modules.h"
#include "winsub/wtext.h"

namespace {
// Checks both outcomes of the install command. One test installs the fake, attaches the machine,
// scripts a value, and calls the DLL through the interface table it hands out, then compares the
// log the fake left in the machine's settings. The other runs a table of bad arguments and needs
// no attached machine. TearDown detaches in either case, before the base class's own teardown.
struct FakeInstall : SamplePrinterHost {
  FakeInstall() : SamplePrinterHost("fake") {}
  void TearDown() override {
    winsub::machine::Detach();
    SamplePrinterHost::TearDown();
  }
  int Exec(const std::string& arguments, std::string* out, std::string* err = nullptr) {
    HostResult r = Run(arguments);
    *out = r.out;
    if (err) *err = r.err;
    return r.exit;
  }
};

TEST_F(FakeInstall, JobCredentialFakeAnswersFromTheDriverDirectory) {
  std::string out, err;
  ASSERT_EQ(Exec("fake install --root " + root + " --printer P jc", &out, &err), 0) << err;
  EXPECT_EQ(out, "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\QEVJC64.DLL\n");

  // The machine's settings script it; the driver loads it by its Windows name.
  ASSERT_TRUE(winsub::host::Attach(root));
  // The 2 in the setting's name is the id passed to queryValue below; the machine is already
  // attached, so no further kolthost run is needed.
  ASSERT_TRUE(winsub::host::SetSetting("fake.jc.value.2", "abc"));
  HMODULE module = LoadLibraryW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\QEVJC64.DLL");
  ASSERT_NE(module, nullptr);
  auto getInterface = winsub::ProcAs<JobCredentialGetInterface>(GetProcAddress(module, "JCGetInterface"));
  ASSERT_NE(getInterface, nullptr);
  JobCredentialInterface* table = nullptr;
  // These calls return 0 for success, hence the comparisons with 0u instead of ASSERT_TRUE.
  ASSERT_EQ(getInterface(517, &table), 0u);
  HANDLE store = nullptr;
  ASSERT_EQ(table->open(u"P", &store), 0u);
  DWORD flags = 0;
  EXPECT_EQ(table->queryValue(store, 2, &flags), 0u);
  EXPECT_EQ(flags, kJobCredentialHeld);
  table->close(store);
  FreeLibrary(module);
  // Comparing the whole log pins the order as well as the calls: a missing, extra or swapped line
  // fails.
  EXPECT_EQ(winsub::machine::GetSetting("fake.jc.log", ""), "interface 517 0\nopen P\nquery 2\nclose\n");
}

TEST_F(FakeInstall, RefusesWhatItCannotInstall) {
  std::string out, err;
  // Each row spoils one thing, in turn the fake's name, the printer, the root and the --from file,
  // and keeps the rest valid so that its own message is reached.
  struct Case {
    std::string arguments;
    std::string message;
  } cases[] = {
      {"--root " + root + " --printer P other", "kolthost: fake install: expected --root DIR --printer NAME"},
      {"--root " + root + " --printer Missing jc", "kolthost: fake install: no printer \"Missing\"\n"},
      {"--root " + dir + "/none --printer P jc", "kolthost: fake install: no machine at " + dir + "/none\n"},
      {"--root " + root + " --printer P --from " + dir + "/absent.so jc",
       "kolthost: fake install: no file " + dir + "/absent.so\n"},
  };
  for (const Case& c : cases) {
    // Names the row in a failure, as all rows share the same checks.
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(Exec("fake install " + c.arguments, &out, &err), 2);
    // rfind from position 0 can match just at the start, making this a prefix test; the first
    // row's message stops mid-line, so more text may follow it.
    EXPECT_EQ(err.rfind(c.message, 0), 0u) << err;
    // A successful install prints the installed path here, so a refusal must leave it empty.
    EXPECT_EQ(out, "");
  }
}
}  // namespace
