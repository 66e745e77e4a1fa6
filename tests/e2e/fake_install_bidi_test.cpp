// kolthost fake install bidi: the bidirectional fake lands in the printer's driver directory as
// "qv4zoh44.dll", takes the sample device's script through machine set --file, and answers
// there as the driver loads it.
#include <gtest/gtest.h>

#include <string>

#include "kolt/bidi_api.h"
#include "machine_fixture.h"
#include "sample_printer_host.h"
#include "winsub/host.h"
#include "winsub/machine.h"
#include "winsub/modules.h"

namespace {
// Installs the fake through kolthost runs, then loads the installed DLL into the test process and
// calls it through the table its initialize export fills. The runs and the loaded fake meet in the
// machine under root: settings and script go in by command, and the fake's counters are read back
// as settings. Attach must precede LoadLibraryW, and the machine stays attached until TearDown so
// the counters can still be read.
struct FakeInstallBidi : SamplePrinterHost {
  FakeInstallBidi() : SamplePrinterHost("bidi") {}
  void TearDown() override {
    winsub::machine::Detach();
    SamplePrinterHost::TearDown();
  }
  // Overwrites out on each call but err only when it is passed, so a call without err leaves the
  // previous run's text there.
  int Exec(const std::string& arguments, std::string* out, std::string* err = nullptr) {
    HostResult r = Run(arguments);
    *out = r.out;
    if (err) *err = r.err;
    return r.exit;
  }
};

TEST_F(FakeInstallBidi, TheSampleDeviceAnswersFromTheDriverDirectory) {
  std::string out, err;
  // Turning on the queue's bidirectional support is an administrator's change.
  ASSERT_EQ(Exec("fake install --root " + root + " --printer P bidi", &out, &err), 1);
  EXPECT_EQ(out, "");
  // The setting stays with the machine under root, so the same install command that just gave 1
  // now gives 0.
  ASSERT_EQ(Exec("machine set " + root + " user.admin=1", &out), 0);
  ASSERT_EQ(Exec("fake install --root " + root + " --printer P bidi", &out, &err), 0) << err;
  EXPECT_EQ(out, "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\qv4zoh44.dll\n");
  ASSERT_EQ(Exec("machine set " + root + " --file " + SourcePath("samples/bidi-device.txt"), &out, &err), 0)
      << err;

  ASSERT_TRUE(winsub::host::Attach(root));
  HMODULE module = LoadLibraryW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\qv4zoh44.dll");
  ASSERT_NE(module, nullptr);
  auto initialize = winsub::ProcAs<BidiInitializeFunction>(GetProcAddress(module, kBidiInitializeExport));
  ASSERT_NE(initialize, nullptr);
  BidiApiTable table{};
  ASSERT_TRUE(initialize(&table));
  HANDLE device = nullptr;
  // Success is reported twice, by the return value and through ok; starting at 0 shows that open
  // wrote it.
  INT ok = 0;
  ASSERT_TRUE(table.open(u"P", &device, &ok));
  EXPECT_NE(ok, 0);
  WCHAR model[kBidiModelNameChars] = {};
  ASSERT_TRUE(table.modelName(device, 0, model, kBidiModelNameChars));
  EXPECT_EQ(std::u16string(model), u"fendal LT K3300e");
  HANDLE query = nullptr;
  WORD word = 0;
  ASSERT_TRUE(table.beginQuery(device, &query, kBidiFullQueryFlags, &word));
  int32_t trays[4] = {};
  DWORD needed = 0;
  // The size is in bytes, 4 * 4 = 16, while modelName takes its array length in WCHARs.
  EXPECT_EQ(table.getData(query, kBidiTrays, trays, sizeof trays, &needed), 4);
  EXPECT_EQ(trays[0], 3);
  EXPECT_EQ(trays[3], 999);
  table.close(device);
  FreeLibrary(module);
  // Read after close and FreeLibrary, since the unload has to be counted before detached can equal
  // attached.
  EXPECT_EQ(winsub::machine::GetSettingInt("fake.bidi.opened", 0), 1);
  EXPECT_EQ(winsub::machine::GetSettingInt("fake.bidi.closed", 0), 1);
  EXPECT_EQ(winsub::machine::GetSettingInt("fake.bidi.attached", 0),
            winsub::machine::GetSettingInt("fake.bidi.detached", 0));
}
}  // namespace
