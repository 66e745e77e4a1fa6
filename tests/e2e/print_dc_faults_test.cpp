// A one-page job through a printer DC with each of its allocations failed in turn: every run
// fails cleanly or prints, nothing stays allocated once the DC is deleted, and whatever
// reached the spool DLL decodes.
#include <gtest/gtest.h>

#include <string>

#include "faults.h"
#include "job_decoder.h"
#include "loop_counts.h"
#include "machine_fixture.h"
#include "print_dc_printer.h"
#include "test_machine.h"
#include "winsub/faults.h"
#include "winsub/gdi.h"
#include "winsub/host.h"
#include "winsub/wtext.h"

namespace {

class PrintDcFaultsTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    ASSERT_TRUE(InstallPrintDcPrinter(KOLTUI_PATH));
  }
  // One blank page from CreateDCW to DeleteDC; the spooler's job id (0 before StartDocW
  // answered) lands in *started.
  static bool PrintOnePage(DWORD* started) {
    *started = 0;
    HDC hdc = CreateDCW(nullptr, u"Sample", nullptr, nullptr);
    if (!hdc) return false;
    DOCINFOW doc = {sizeof(DOCINFOW), u"Report", nullptr, nullptr, 0};
    INT job = StartDocW(hdc, &doc);
    bool ok = job > 0;
    if (ok) {
      *started = static_cast<DWORD>(job);
      ok = StartPage(hdc) > 0 && ok;
      ok = EndPage(hdc) > 0 && ok;
      ok = EndDoc(hdc) > 0 && ok;
    }
    return DeleteDC(hdc) && ok;
  }
  static std::string Capture(DWORD job) {
    return test_machine::ReadDriveFile(SpoolCapturePath(job, u".prn"));
  }
};

TEST_F(PrintDcFaultsTest, EachFailedAllocationOfAOnePageJob) {
  DWORD job = 0;
  // The job every run that goes through must give. DeleteDC unloads the graphics DLL, so
  // none of its caches outlive a run.
  ASSERT_TRUE(PrintOnePage(&job));
  const std::string whole = Capture(job);
  ASSERT_FALSE(whole.empty());
  FaultLoopResult result = FailEachAllocation(
      [&] { return PrintOnePage(&job); },
      [&] {
        if (!job) return;
        const std::string prn = Capture(job);
        jobstream::Job decoded =
            jobstream::DecodeJob(reinterpret_cast<const uint8_t*>(prn.data()), prn.size());
        EXPECT_TRUE(decoded.errors.empty()) << "job " << job << ": " << decoded.errors.front().message;
      },
      FaultLoopOptions{.stride = static_cast<unsigned long long>(LoopCount(1, 3)),
                       .throughEveryAllocation = true});
  EXPECT_TRUE(result.succeeded);
  EXPECT_GT(result.failures, 0u);
  EXPECT_EQ(Capture(job), whole);
}
}  // namespace
