// Printer data shared between processes: the store is atomic by itself, so another
// process sees the old value or the new one, also when the writer is killed mid-write.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "machine_fixture.h"
#include "test_machine.h"
#include "winsub/errors.h"
#include "winsub/host.h"
#include "winsub/registry.h"
#include "winsub/spooler.h"
#include "worker_client.h"

namespace {
const size_t kValueSize = 256 * 1024;  // large enough that a write takes many pages

class PrinterDataProcessTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    ASSERT_TRUE(test_machine::InstallDriver(u"KOLT Driver", "x"));
    ASSERT_TRUE(test_machine::AddPrinter(u"KOLT Printer", u"KOLT Driver"));
    winsub::host::SetSetting("user.admin", "1");
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    WCHAR name[] = u"KOLT Printer";
    ASSERT_TRUE(OpenPrinterW(name, &printer_, &defaults));
  }
  void TearDown() override {
    ClosePrinter(printer_);
    MachineTest::TearDown();
  }

  // "SIZE BYTE" of the value as this process reads it, or "torn" / "error N".
  std::string ReadHere(const char16_t* value) {
    std::u16string name(value);
    DWORD needed = 0, type = 0;
    DWORD rc = GetPrinterDataW(printer_, name.data(), &type, nullptr, 0, &needed);
    if (rc != ERROR_MORE_DATA) return "error " + std::to_string(rc);
    std::vector<BYTE> data(needed);
    rc = GetPrinterDataW(printer_, name.data(), &type, data.data(), needed, &needed);
    if (rc != 0) return "error " + std::to_string(rc);
    for (BYTE b : data)
      if (b != data[0]) return "torn";
    return std::to_string(needed) + " " + static_cast<char>(data[0]);
  }

  HANDLE printer_ = nullptr;
};

TEST_F(PrinterDataProcessTest, WrittenByOneProcessReadByAnother) {
  EXPECT_EQ(RunWorker("write-printer-data", root_, {"KOLT Printer", "RAM", "4", "Z"}), "ok");
  EXPECT_EQ(ReadHere(u"RAM"), "4 Z");

  std::vector<BYTE> data(6, 'Q');
  WCHAR name[] = u"Tray1";
  ASSERT_EQ(SetPrinterDataW(printer_, name, REG_BINARY, data.data(), 6), 0u);
  EXPECT_EQ(RunWorker("read-printer-data", root_, {"kolt printer", "tray1"}), "6 Q");
  EXPECT_EQ(RunWorker("read-printer-data", root_, {"KOLT Printer", "Missing"}), "error 2");
}

TEST_F(PrinterDataProcessTest, AKilledWriterLeavesTheOldValueOrTheNew) {
  std::vector<BYTE> start(kValueSize, 'A');
  WCHAR name[] = u"DeviceFont";
  ASSERT_EQ(SetPrinterDataW(printer_, name, REG_BINARY, start.data(), kValueSize), 0u);
  const std::string expectedA = std::to_string(kValueSize) + " A",
                    expectedB = std::to_string(kValueSize) + " B";
  for (int round = 0; round < 3; ++round) {
    WorkerProcess writer =
        StartWorker("churn-printer-data", root_, {"KOLT Printer", "DeviceFont", std::to_string(kValueSize)});
    ASSERT_GT(writer.pid, 0);
    ASSERT_EQ(ReadWorkerLine(writer), "churning");

    // Reads while it writes see whole values; wait until it has replaced the value a few times.
    std::string last = ReadHere(u"DeviceFont");
    for (int changes = 0; changes < 4 + round;) {
      int early = 0;
      ASSERT_EQ(waitpid(writer.pid, &early, WNOHANG), 0) << "the writer stopped by itself";
      std::string now = ReadHere(u"DeviceFont");
      ASSERT_TRUE(now == expectedA || now == expectedB) << now;
      if (now != last) ++changes;
      last = now;
    }
    ASSERT_EQ(kill(writer.pid, SIGKILL), 0);
    ASSERT_EQ(WaitWorker(writer), 128 + SIGKILL);
    std::string after = ReadHere(u"DeviceFont");
    EXPECT_TRUE(after == expectedA || after == expectedB) << after;
    // A fresh process agrees.
    EXPECT_EQ(RunWorker("read-printer-data", root_, {"KOLT Printer", "DeviceFont"}), after);
  }
}
}  // namespace
