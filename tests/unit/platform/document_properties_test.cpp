// DocumentPropertiesW through the printer's configuration DLL, and pages below an address.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "machine_fixture.h"
#include "test_machine.h"
#include "winsub/errors.h"
#include "winsub/faults.h"
#include "winsub/host.h"
#include "winsub/memory.h"
#include "winsub/modules.h"
#include "winsub/spooler.h"

namespace {

// A stored DEVMODE of 220 + 16 bytes whose extra bytes are a pattern.
std::string StoredDevmode() {
  std::string bytes(236, '\0');
  // In a DEVMODEW, offset 68 holds dmSize and offset 70 holds dmDriverExtra. Together they must
  // give the length of the block: 220 + 16 = 236.
  WORD size = 220, extra = 16;
  std::memcpy(&bytes[68], &size, 2);
  std::memcpy(&bytes[70], &extra, 2);
  for (int i = 0; i < 16; ++i) bytes[220 + static_cast<size_t>(i)] = static_cast<char>('a' + i);
  return bytes;
}

class DocumentPropertiesTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    // The driver comes first because the printer is added under its name.
    ASSERT_TRUE(test_machine::InstallDriver(u"Props Driver", "model"));
    ASSERT_TRUE(test_machine::AddPrinter(u"Props", u"Props Driver", StoredDevmode()));
    printer_ = test_machine::OpenPrinterHandle(u"Props");
    ASSERT_NE(printer_, nullptr);
  }
  void TearDown() override {
    // TearDown also runs when an assertion in SetUp failed, and then there may be no handle to
    // close.
    if (printer_) ClosePrinter(printer_);
    MachineTest::TearDown();
  }
  HANDLE printer_ = nullptr;
};

TEST_F(DocumentPropertiesTest, SizeThenDevmodeFromTheConfigurationDll) {
  ASSERT_TRUE(winsub::host::InstallFile(STUB_CONFIG_PATH, test_machine::kDriverDir + u"KOLTUI.DLL"));
  std::u16string name = u"Props";
  // With no buffers and mode 0 the call answers the bytes needed, public part and driver's extra
  // bytes together, which sizes the buffer for the second call.
  LONG size = DocumentPropertiesW(nullptr, printer_, name.data(), nullptr, nullptr, 0);
  ASSERT_EQ(size, 236);
  std::vector<BYTE> out(static_cast<size_t>(size));
  EXPECT_EQ(DocumentPropertiesW(nullptr, printer_, name.data(), reinterpret_cast<DEVMODEW*>(out.data()),
                                nullptr, DM_OUT_BUFFER),
            1);
  EXPECT_EQ(std::string(out.begin(), out.end()), StoredDevmode());
}

TEST_F(DocumentPropertiesTest, WithoutTheExportTheAnswerIsMinusOneAndError127) {
  // The stand-in interface file of the installed driver is no loadable module.
  std::u16string name = u"Props";
  SetLastError(0);
  EXPECT_EQ(DocumentPropertiesW(nullptr, printer_, name.data(), nullptr, nullptr, 0), -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  // The second round puts another file in place of the DLL and expects the same answer. The last
  // error is cleared again so that the first round's 127 cannot satisfy the check.
  ASSERT_TRUE(winsub::host::InstallFile(FIXTURE_MODULE_PATH, test_machine::kDriverDir + u"KOLTUI.DLL"));
  SetLastError(0);
  EXPECT_EQ(DocumentPropertiesW(nullptr, printer_, name.data(), nullptr, nullptr, 0), -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
}

TEST(VirtualPages, AllocatedBelowTheHighestEndingAddressAndReleased) {
  // The middle field is the highest address the block may end at, inclusive. The exclusive end,
  // start plus 1240, therefore has to stay below 0x80000000.
  MEM_ADDRESS_REQUIREMENTS need = {nullptr, reinterpret_cast<PVOID>(0x7FFFFFFFull), 0};
  MEM_EXTENDED_PARAMETER parameter = {};
  parameter.Type = MemExtendedParameterAddressRequirements;
  parameter.Pointer = &need;
  long long live = winsub::faults::LiveAllocations();
  void* pages =
      VirtualAlloc2(nullptr, nullptr, 1240, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE, &parameter, 1);
  ASSERT_NE(pages, nullptr);
  EXPECT_LT(reinterpret_cast<uintptr_t>(pages) + 1240, 0x80000000ull);
  // Newly committed pages read as zero, and the last requested byte shows that the whole length is
  // usable.
  EXPECT_EQ(static_cast<BYTE*>(pages)[1239], 0);
  EXPECT_EQ(winsub::faults::LiveAllocations(), live + 1);
  EXPECT_TRUE(VirtualFree(pages, 0, MEM_RELEASE));
  // A second release must fail and must not lower the count of live allocations again.
  EXPECT_FALSE(VirtualFree(pages, 0, MEM_RELEASE));
  EXPECT_EQ(winsub::faults::LiveAllocations(), live);
  winsub::faults::FailAllocationAt(1);
  EXPECT_EQ(VirtualAlloc2(nullptr, nullptr, 1240, MEM_COMMIT, PAGE_READWRITE, &parameter, 1), nullptr);
  // The failure switch outlives the call it was set for, so it is turned off before other code
  // allocates.
  winsub::faults::FailAllocationAt(0);
}

}  // namespace
