// kolthost print over the sample printer with the job-credential fake installed: at the start of
// the document the interface DLL probes the plug-in's lock flags and, only when they forbid
// writing the authentication values, runs the exchange (mode 3 set, a size query of the user
// name, mode 3 cleared). Printer data AuthenticationMode 0 or a plug-in without interface 517
// leaves the plug-in untouched.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "sample_printer_host.h"
#include "winsub/machine.h"

namespace {
using Lines = std::vector<std::string>;

struct HostJobCredentials : SamplePrinterHost {
  HostJobCredentials() : SamplePrinterHost("jc") {}
  void Prepare() override {
    HostResult fake = Run("fake install --root " + root + " --printer P jc");
    ASSERT_EQ(fake.exit, 0) << fake.err;
  }
  void TearDown() override {
    winsub::machine::Detach();
    SamplePrinterHost::TearDown();
  }
  // The fake's log of one printed page, without the interface's grant and return.
  Lines PrintAndLog() {
    HostResult r = Run("print --root " + root + " --printer P builtin:blank -o " + dir + "/job.prn");
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_TRUE(winsub::machine::Attach(root));
    std::istringstream in(winsub::machine::GetSetting("fake.jc.log", ""));
    winsub::machine::Detach();
    Lines lines;
    for (std::string line; std::getline(in, line);)
      if (line.rfind("interface", 0) != 0 && line.rfind("dispose", 0) != 0) lines.push_back(line);
    return lines;
  }
};

TEST_F(HostJobCredentials, TheStartDocumentExchangeRunsOnlyUnderTheAuthenticationLock) {
  const Lines probe = {"mode 2 0", "property 9", "mode 0 2"};
  const Lines exchange = {"mode 3 0", "get 9 1 0", "mode 0 3"};
  struct Case {
    const char* name;
    const char* authenticationMode;
    const char* settings;
    bool probed, exchanged;
  };
  const Case cases[] = {
      {"locked", "1", "fake.jc.lock_flags=256", true, true},
      {"unlocked", "1", "fake.jc.lock_flags=0", true, false},
      {"version 516", "1", "fake.jc.lock_flags=256 fake.jc.versions=516", false, false},
      {"authentication off", "0", "fake.jc.lock_flags=256", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Run("machine set " + root + " fake.jc.log= fake.jc.versions=517 " + c.settings).exit, 0);
    HostResult data = Run("printer-data set --root " + root +
                          " --printer P --value AuthenticationMode --dword " + c.authenticationMode);
    ASSERT_EQ(data.exit, 0) << data.err;
    Lines log = PrintAndLog();
    Lines expected;
    if (c.probed) {
      expected.push_back(log.empty() ? "open" : log.front());
      expected.insert(expected.end(), probe.begin(), probe.end());
      if (c.exchanged) expected.insert(expected.end(), exchange.begin(), exchange.end());
      expected.push_back("close");
      EXPECT_EQ(log.front().rfind("open ", 0), 0u);
    }
    EXPECT_EQ(log, expected);
  }
}

}  // namespace
