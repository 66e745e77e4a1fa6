// The write and read fault switches, the kill switch and the printer-data call log.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "machine_fixture.h"
#include "test_machine.h"
#include "winsub/errors.h"
#include "winsub/faults.h"
#include "winsub/host.h"
#include "winsub/profile.h"
#include "winsub/registry.h"
#include "winsub/spooler.h"

namespace {
using winsub::faults::kEveryCall;

// Sets up a machine with one driver, one printer and an open handle with full access for the tests
// below. The fault switches are set through free functions that take no handle, so TearDown has to
// clear what a test left on.
class WriteFaultsTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    ASSERT_TRUE(test_machine::InstallDriver(u"KOLT Driver", "x"));
    ASSERT_TRUE(test_machine::AddPrinter(u"KOLT Printer", u"KOLT Driver"));
    // Set before the open below, which asks for PRINTER_ALL_ACCESS.
    winsub::host::SetSetting("user.admin", "1");
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    WCHAR name[] = u"KOLT Printer";
    ASSERT_TRUE(OpenPrinterW(name, &printer_, &defaults));
    // Comes last so that nothing done during set-up stays in the log; the call log test expects
    // exactly its own four calls.
    winsub::spooler::ResetCallLog();
  }
  // A failed ASSERT can end a test with a switch still on, and 0 turns it off before the next test
  // begins. The kill switch needs no reset, as the tests arm it only inside a child process.
  void TearDown() override {
    winsub::faults::FailPrinterDataWrites(0);
    winsub::faults::FailPrinterDataReads(0);
    winsub::faults::FailProfileWrites(0);
    ClosePrinter(printer_);
    MachineTest::TearDown();
  }
  // Stores size bytes that all equal byte and hands back the status of the call itself, so no
  // GetLastError is needed. The name is copied because the API takes a non-const pointer.
  DWORD Set(const char16_t* name, BYTE byte, DWORD size = 1) {
    std::u16string copy(name);
    std::vector<BYTE> data(size, byte);
    return SetPrinterDataW(printer_, copy.data(), REG_BINARY, data.data(), size);
  }
  // Offers a buffer of one byte, so a longer value gives ERROR_MORE_DATA.
  DWORD Get(const char16_t* name, BYTE* byte) {
    std::u16string copy(name);
    DWORD type = 0, needed = 0;
    return GetPrinterDataW(printer_, copy.data(), &type, byte, 1, &needed);
  }
  // The default text is one that no test stores, so a missing key can be told from a written one.
  std::u16string IniValue(const char16_t* key) {
    WCHAR buffer[64];
    GetPrivateProfileStringW(u"S", key, u"<none>", buffer, 64, kIni);
    return buffer;
  }
  static constexpr const char16_t* kIni = u"C:\\faults.ini";
  HANDLE printer_ = nullptr;
};

TEST_F(WriteFaultsTest, ThePrinterDataWriteChosenFailsWith112AndChangesNothing) {
  ASSERT_EQ(Set(u"A", 'a'), 0u);
  // Counting starts when the switch is set: the write of A above does not count, B is call 1, A is
  // call 2 and fails, C is call 3 and passes.
  winsub::faults::FailPrinterDataWrites(2);
  EXPECT_EQ(Set(u"B", 'b'), 0u);
  EXPECT_EQ(Set(u"A", 'x'), static_cast<DWORD>(ERROR_DISK_FULL));
  EXPECT_EQ(Set(u"C", 'c'), 0u) << "only the n-th call fails";
  BYTE byte = 0;
  ASSERT_EQ(Get(u"A", &byte), 0u);
  EXPECT_EQ(byte, 'a');

  // A delete is refused here just as a set is, so both count as writes for this switch.
  winsub::faults::FailPrinterDataWrites(kEveryCall);
  std::u16string name = u"B";
  EXPECT_EQ(DeletePrinterDataW(printer_, name.data()), static_cast<DWORD>(ERROR_DISK_FULL));
  EXPECT_EQ(Set(u"D", 'd'), static_cast<DWORD>(ERROR_DISK_FULL));
  winsub::faults::FailPrinterDataWrites(0);
  EXPECT_EQ(Get(u"B", &byte), 0u) << "a failed delete keeps the value";
}

TEST_F(WriteFaultsTest, ReadsFailBySwitchWithoutTouchingTheBuffer) {
  ASSERT_EQ(Set(u"A", 'a'), 0u);
  winsub::faults::FailPrinterDataReads(kEveryCall);
  // Differs from the stored 'a', so a failing read that still filled the buffer would show.
  BYTE byte = 'z';
  EXPECT_EQ(Get(u"A", &byte), static_cast<DWORD>(ERROR_DISK_FULL));
  EXPECT_EQ(byte, 'z');
  winsub::faults::FailPrinterDataReads(0);
  EXPECT_EQ(Get(u"A", &byte), 0u);
  EXPECT_EQ(byte, 'a');
}

TEST_F(WriteFaultsTest, AProfileWriteFailsBySwitchAndLeavesTheFile) {
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"K", u"1", kIni));
  winsub::faults::FailProfileWrites(1);
  // Cleared so that the code checked below must come from the failing write.
  SetLastError(0);
  EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"K", u"2", kIni));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
  // The switch was set for call 1, so this second write to the same file goes through, and K must
  // still hold its old value afterwards.
  EXPECT_TRUE(WritePrivateProfileStringW(u"S", u"L", u"3", kIni));
  EXPECT_EQ(IniValue(u"K"), u"1");
  EXPECT_EQ(IniValue(u"L"), u"3");
}

TEST_F(WriteFaultsTest, TheCallLogRecordsEachPrinterDataCall) {
  ASSERT_EQ(Set(u"Four", 7, 4), 0u);
  BYTE byte = 0;
  EXPECT_EQ(Get(u"Four", &byte), static_cast<DWORD>(ERROR_MORE_DATA));
  EXPECT_EQ(Get(u"Missing", &byte), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  std::u16string name = u"Four";
  EXPECT_EQ(DeletePrinterDataW(printer_, name.data()), 0u);
  std::vector<winsub::spooler::PrinterDataCall> log = winsub::spooler::CallLog();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].function, "SetPrinterDataW");
  EXPECT_EQ(log[0].valueName, u"Four");
  EXPECT_EQ(log[0].type, REG_BINARY);
  EXPECT_EQ(log[0].size, 4u);
  EXPECT_EQ(log[0].result, 0u);
  EXPECT_EQ(log[1].function, "GetPrinterDataW");
  EXPECT_EQ(log[1].type, REG_BINARY);
  // For a read the log holds the size of the buffer offered, 1, and not the 4 bytes the value
  // needs.
  EXPECT_EQ(log[1].size, 1u);
  EXPECT_EQ(log[1].result, static_cast<DWORD>(ERROR_MORE_DATA));
  // Nothing was found, so the type stays at the 0 that Get put in.
  EXPECT_EQ(log[2].type, 0u);
  EXPECT_EQ(log[2].result, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(log[3].function, "DeletePrinterDataW");
  winsub::spooler::ResetCallLog();
  EXPECT_TRUE(winsub::spooler::CallLog().empty());
}

// The kill switch counts printer-data, registry and INI writes together; the child dies at
// the chosen one and the writes before it are kept.
TEST_F(WriteFaultsTest, KillBeforeTheChosenWrite) {
  // In the fast style the child is forked at the statement and goes on from the state set up here,
  // without running the test again from its start.
  GTEST_FLAG_SET(death_test_style, "fast");
  // Makes four counted writes in a fixed order: First, Second, Third, Fourth. Creating the
  // registry key is not counted, or the run with 5 below would be killed too.
  auto writes = [&] {
    Set(u"First", '1');
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Faults", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                    nullptr);
    DWORD one = 1;
    RegSetValueExW(key, u"Second", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4);
    WritePrivateProfileStringW(u"S", u"Third", u"3", kIni);
    Set(u"Fourth", '4');
  };
  // The switch is armed in the child, so the parent is not killed by its own later writes. With 3,
  // First and Second are written and the child dies before Third.
  EXPECT_EXIT(
      {
        winsub::faults::KillBeforeWrite(3);
        writes();
        _exit(0);
      },
      testing::KilledBySignal(SIGKILL), "");
  // The parent reads what the child left behind, so the stores must outlive the process that wrote
  // them.
  BYTE byte = 0;
  EXPECT_EQ(Get(u"First", &byte), 0u);
  EXPECT_EQ(IniValue(u"Third"), u"<none>");
  EXPECT_EQ(Get(u"Fourth", &byte), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // Only four writes are counted, so the fifth does not come and the child reaches _exit(0).
  EXPECT_EXIT(
      {
        winsub::faults::KillBeforeWrite(5);
        writes();
        _exit(0);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(WriteFaultsTest, KillBetweenAnIniWritersTemporaryFileAndItsRename) {
  GTEST_FLAG_SET(death_test_style, "fast");
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"K", u"old", kIni));
  // The count starts in the child, so 1 means the write of "new" and not the earlier "old". The
  // child dies once the new text is in the temporary file but has not yet taken the place of the
  // real one.
  EXPECT_EXIT(
      {
        winsub::faults::KillBeforeWrite(1, winsub::faults::KillPoint::kBeforeIniRename);
        WritePrivateProfileStringW(u"S", u"K", u"new", kIni);
        _exit(0);
      },
      testing::KilledBySignal(SIGKILL), "");
  EXPECT_EQ(IniValue(u"K"), u"old") << "the file is replaced whole or not at all";
}
}  // namespace
