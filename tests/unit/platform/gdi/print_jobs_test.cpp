// Jobs are rows of machine.db that every handle of the machine sees.
#include <gtest/gtest.h>

#include <vector>

#include "gdi_machine.h"
#include "winsub/errors.h"

namespace {
// Takes print jobs through start, query and end with two handles open on one printer, so that a
// job begun through one handle is read through the other. SetUp installs the printer for each
// test, and the tests then call the spooler functions directly, with no DC. The order of calls
// matters: a handle holds one open document at a time, which EndDocPrinter or ClosePrinter ends,
// and the job can still be read afterwards.
class PrintJobsTest : public GdiMachineTest {
 protected:
  void SetUp() override {
    GdiMachineTest::SetUp();
    InstallPrinter("", "");
  }
};

TEST_F(PrintJobsTest, StartDocRecordsTheJobAndGetJobAnswersBothLevels) {
  HANDLE printer = OpenTestPrinter();
  ASSERT_NE(printer, nullptr);
  char16_t document[] = u"Report";
  DOC_INFO_1W doc = {document, nullptr, nullptr};
  DWORD first = StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&doc));
  ASSERT_NE(first, 0u);
  EXPECT_EQ(StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&doc)), 0u);  // one document per handle

  HANDLE other = OpenTestPrinter();
  for (DWORD level : {1u, 2u}) {
    DWORD needed = 0;
    SetLastError(0xDEADBEEF);
    EXPECT_FALSE(GetJobW(other, first, level, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // The one byte more than needed is a guard. It holds 0xCC and must still do so after calls
    // that were told of `needed` bytes at most.
    std::vector<BYTE> buffer(needed + 1, 0xCC);
    EXPECT_FALSE(GetJobW(other, first, level, buffer.data(), needed - 1, &needed));
    ASSERT_TRUE(GetJobW(other, first, level, buffer.data(), needed, &needed));
    EXPECT_EQ(buffer[needed], 0xCC);  // nothing written past the size needed
    if (level == 1) {
      auto* info = reinterpret_cast<JOB_INFO_1W*>(buffer.data());
      EXPECT_EQ(info->JobId, first);
      EXPECT_EQ(std::u16string(info->pDocument), u"Report");
      EXPECT_EQ(std::u16string(info->pPrinterName), u"Test Printer");
      EXPECT_EQ(std::u16string(info->pUserName), u"User");
      EXPECT_EQ(info->Status, JOB_STATUS_SPOOLING);
    } else {
      auto* info = reinterpret_cast<JOB_INFO_2W*>(buffer.data());
      EXPECT_EQ(std::u16string(info->pDriverName), u"KOLT Test Driver");
      EXPECT_EQ(std::u16string(info->pDatatype), u"RAW");
    }
  }
  ASSERT_TRUE(EndDocPrinter(printer));
  // The first call took the document off the handle, so the second has nothing to end.
  EXPECT_FALSE(EndDocPrinter(printer));
  // The second handle never had a document of its own, so it can start one. The new id must be
  // above the first, so the two jobs can't be confused.
  DWORD second = StartDocPrinterW(other, 1, reinterpret_cast<LPBYTE>(&doc));
  EXPECT_GT(second, first);
  EXPECT_TRUE(EndDocPrinter(other));

  DWORD needed = 0;
  std::vector<BYTE> buffer(512);
  ASSERT_TRUE(GetJobW(printer, first, 1, buffer.data(), 512, &needed));
  EXPECT_EQ(reinterpret_cast<JOB_INFO_1W*>(buffer.data())->Status, JOB_STATUS_PRINTED);
  SetLastError(0xDEADBEEF);
  // The highest id handed out in this test is `second`, so one 100 above it names no job.
  EXPECT_FALSE(GetJobW(printer, second + 100, 1, buffer.data(), 512, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(GetJobW(printer, first, 3, buffer.data(), 512, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_LEVEL));
  ClosePrinter(other);
  ClosePrinter(printer);
}

TEST_F(PrintJobsTest, ClosingAHandleEndsItsOpenDocument) {
  HANDLE printer = OpenTestPrinter();
  char16_t document[] = u"Left open";
  DOC_INFO_1W doc = {document, nullptr, nullptr};
  ASSERT_NE(StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&doc)), 0u);
  ASSERT_TRUE(ClosePrinter(printer));
  // Cleared so that the error read below can only come from EndDocPrinter.
  SetLastError(0);
  EXPECT_FALSE(EndDocPrinter(printer));  // nothing left under the old handle's address
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  // A new handle, wherever it lands, starts without a document.
  HANDLE again = OpenTestPrinter();
  DWORD job = StartDocPrinterW(again, 1, reinterpret_cast<LPBYTE>(&doc));
  EXPECT_NE(job, 0u);
  EXPECT_TRUE(EndDocPrinter(again));
  ClosePrinter(again);
}
}  // namespace
