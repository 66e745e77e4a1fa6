// The fault loop over every kind and span: an operation of three calls of one kind, which goes
// on after a failed call, sees the n-th call fail alone or with every call after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "faults.h"
#include "machine_fixture.h"
#include "test_machine.h"
#include "winsub/faults.h"
#include "winsub/files.h"
#include "winsub/host.h"
#include "winsub/memory.h"
#include "winsub/profile.h"
#include "winsub/spooler.h"

namespace fault_matrix_test {

namespace {
constexpr int kCalls = 3;
constexpr const char16_t* kIni = u"C:\\matrix.ini";

class FaultMatrixTest : public MachineTest {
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
  // One call of the kind; false when it failed.
  bool Call(FaultKind kind, HANDLE file, int i) {
    std::u16string key = u"K";
    key += static_cast<char16_t>(u'1' + i);
    if (kind == FaultKind::kAllocation) {
      HGLOBAL block = GlobalAlloc(GMEM_FIXED, 8);
      if (block) GlobalFree(block);
      return block != nullptr;
    }
    if (kind == FaultKind::kFileWrite) {
      DWORD written = 0;
      return WriteFile(file, "abcd", 4, &written, nullptr);
    }
    if (kind == FaultKind::kPrinterDataWrite) {
      BYTE byte = 1;
      return SetPrinterDataW(printer_, key.data(), REG_BINARY, &byte, 1) == 0;
    }
    return WritePrivateProfileStringW(u"S", key.c_str(), u"v", kIni);
  }
  // Makes kCalls calls and notes how many failed; true when none did.
  bool Operation(FaultKind kind) {
    HANDLE file = CreateFileW(u"C:\\matrix.bin", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    int failed = 0;
    for (int i = 0; i < kCalls; ++i) failed += Call(kind, file, i) ? 0 : 1;
    CloseHandle(file);
    failedPerRun_.push_back(failed);
    return failed == 0;
  }
  std::u16string IniValue(const std::u16string& key) {
    WCHAR buffer[16];
    GetPrivateProfileStringW(u"S", key.c_str(), u"<none>", buffer, 16, kIni);
    return buffer;
  }
  HANDLE printer_ = nullptr;
  std::vector<int> failedPerRun_;
};

struct MatrixCase {
  FaultKind kind;
  FaultSpan span;
};

constexpr MatrixCase kInProcessCases[] = {
    {FaultKind::kAllocation, FaultSpan::kOnce},       {FaultKind::kAllocation, FaultSpan::kFromThenOn},
    {FaultKind::kFileWrite, FaultSpan::kOnce},        {FaultKind::kFileWrite, FaultSpan::kFromThenOn},
    {FaultKind::kPrinterDataWrite, FaultSpan::kOnce}, {FaultKind::kPrinterDataWrite, FaultSpan::kFromThenOn},
    {FaultKind::kProfileWrite, FaultSpan::kOnce},     {FaultKind::kProfileWrite, FaultSpan::kFromThenOn},
};

TEST_F(FaultMatrixTest, EachCallFailsAloneOrWithEveryLaterOne) {
  for (const MatrixCase& c : kInProcessCases) {
    SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << " span "
                                    << static_cast<int>(c.span));
    failedPerRun_.clear();
    FaultLoopResult result = FailEach({c.kind, c.span}, [&] { return Operation(c.kind); });
    EXPECT_TRUE(result.succeeded);
    EXPECT_EQ(result.runs, static_cast<unsigned long long>(kCalls + 1));
    EXPECT_EQ(result.failures, static_cast<unsigned long long>(kCalls));
    std::vector<int> expected = {1, 1, 1, 0};
    if (c.span == FaultSpan::kFromThenOn) expected = {3, 2, 1, 0};
    EXPECT_EQ(failedPerRun_, expected);
  }
}

// The kill runs in a child; the writes before the chosen one are kept, the chosen one is not.
TEST_F(FaultMatrixTest, AKillEndsTheRunAtTheChosenWrite) {
  for (FaultSpan span : {FaultSpan::kOnce, FaultSpan::kFromThenOn}) {
    SCOPED_TRACE(static_cast<int>(span));
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", nullptr, nullptr, kIni));
    int run = 0;
    auto check = [&] {
      ++run;
      for (int i = 0; i < kCalls; ++i) {
        std::u16string key = u"K";
        key += static_cast<char16_t>(u'1' + i);
        EXPECT_EQ(IniValue(key), i + 1 < run ? u"v" : u"<none>") << "run " << run << " key " << i + 1;
      }
    };
    FaultLoopResult result = FailEach(
        {FaultKind::kKillBeforeWrite, span}, [&] { return Operation(FaultKind::kProfileWrite); }, check);
    EXPECT_TRUE(result.succeeded);
    EXPECT_EQ(result.runs, static_cast<unsigned long long>(kCalls + 1));
    EXPECT_EQ(result.failures, static_cast<unsigned long long>(kCalls));
  }
}

// The onward switch on its own: the chosen allocation and every later one fail until the
// switch is off.
TEST(FailOnwardTest, FailsTheChosenCallAndEveryLaterOne) {
  winsub::faults::FailOnward(true);
  winsub::faults::FailAllocationAt(2);
  HGLOBAL first = GlobalAlloc(GMEM_FIXED, 8);
  HGLOBAL second = GlobalAlloc(GMEM_FIXED, 8);
  HGLOBAL third = GlobalAlloc(GMEM_FIXED, 8);
  winsub::faults::FailAllocationAt(0);
  winsub::faults::FailOnward(false);
  HGLOBAL after = GlobalAlloc(GMEM_FIXED, 8);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(third, nullptr);
  EXPECT_NE(after, nullptr);
  GlobalFree(first);
  GlobalFree(after);
}
}  // namespace

}  // namespace fault_matrix_test
