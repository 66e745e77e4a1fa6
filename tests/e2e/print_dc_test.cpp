// Jobs printed through printer DCs over the graphics DLL and the stand-in spool DLL: the
// blocks and spool calls of a job, a reset between pages, the driver strings a configuration
// DLL sends, and two DCs on two threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "machine_fixture.h"
#include "print_dc_printer.h"
#include "test_machine.h"
#include "winsub/gdi.h"
#include "winsub/host.h"
#include "winsub/host/gdi_host.h"
#include "winsub/modules.h"
#include "winsub/sysinfo.h"
#include "winsub/wtext.h"

namespace {
// The sample model's job-start and page-start blocks; the job start names the device fonts the
// printer's installation stored.
constexpr const char* kJobStartBlock = "F3 507";
constexpr const char* kPageStartBlock = "F4 55";

using Lines = std::vector<std::string>;

// The capture as one entry per block ("F3 442"); the walk stops at bytes that are no block.
Lines Blocks(const std::string& prn) {
  Lines out;
  size_t at = 0;
  while (at + 8 <= prn.size()) {
    uint32_t type, length;
    std::memcpy(&type, prn.data() + at, 4);
    std::memcpy(&length, prn.data() + at + 4, 4);
    if (type < 0xF0 || type > 0xF7 || at + 8 + length > prn.size()) break;
    std::ostringstream entry;
    entry << std::hex << std::uppercase << type << std::dec << " " << length;
    out.push_back(entry.str());
    at += 8 + length;
  }
  if (at < prn.size()) out.push_back("raw " + std::to_string(prn.size() - at));
  return out;
}

class PrintDcTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    ASSERT_TRUE(InstallPrintDcPrinter(KOLTUI_PATH));
  }
  // A job of `pages` blank pages; its id, or 0 when a call failed.
  // The job the spooler numbered lands in *started, whether or not the job went through.
  static DWORD Print(int pages, std::vector<winsub::gdi::EscapeRecord>* escapes = nullptr,
                     DWORD* started = nullptr) {
    HDC hdc = CreateDCW(nullptr, u"Sample", nullptr, nullptr);
    if (!hdc) return 0;
    DOCINFOW doc = {sizeof(DOCINFOW), u"Report", nullptr, nullptr, 0};
    INT job = StartDocW(hdc, &doc);
    if (started) *started = job > 0 ? static_cast<DWORD>(job) : 0;
    bool ok = job > 0;
    for (int i = 0; ok && i < pages; ++i) ok = StartPage(hdc) > 0 && EndPage(hdc) > 0;
    if (job > 0) ok = EndDoc(hdc) > 0 && ok;
    if (escapes) *escapes = winsub::gdi::EscapeLog(hdc);
    ok = DeleteDC(hdc) && ok;
    return ok ? static_cast<DWORD>(job) : 0;
  }
  static std::u16string JobFile(DWORD job, const char16_t* extension) {
    return SpoolCapturePath(job, extension);
  }
  static std::string Capture(DWORD job) { return test_machine::ReadDriveFile(JobFile(job, u".prn")); }
  static Lines CallsBesideWrites(DWORD job) {
    Lines out;
    std::istringstream in(test_machine::ReadDriveFile(JobFile(job, u".log")));
    for (std::string line; std::getline(in, line);)
      if (line.rfind("DrvSplWritePrinter", 0) != 0) out.push_back(line);
    return out;
  }
};

TEST_F(PrintDcTest, TwoPagesGiveTheBlocksAndSpoolCalls) {
  DWORD job = Print(2);
  ASSERT_NE(job, 0u);
  Lines blocks = Blocks(Capture(job));
  // The job-level blocks: job start, the job name, the job DEVMODE when the model asks for it.
  ASSERT_GE(blocks.size(), 10u);
  EXPECT_EQ(Lines(blocks.begin(), blocks.begin() + 2), (Lines{kJobStartBlock, "F3 29"}));
  size_t pageBlocks = blocks.size() - 8;
  EXPECT_TRUE(pageBlocks == 2 || (pageBlocks == 3 && blocks[2] == "F7 1236")) << blocks[2];
  EXPECT_EQ(Lines(blocks.begin() + static_cast<long>(pageBlocks), blocks.end()),
            (Lines{kPageStartBlock, "F0 0", "F5 20", "F1 0", kPageStartBlock, "F0 0", "F5 20", "F1 0"}));
  EXPECT_EQ(CallsBesideWrites(job),
            (Lines{"DrvSplStartDocEx " + std::to_string(job), "DrvSplStartPage", "DrvSplEndPage",
                   "DrvSplStartPage", "DrvSplEndPage", "DrvSplEndDoc", "DrvSplClose"}));
}

// ResetDCW between pages: the job goes on in the new instance, which restates the job-start
// block but not the job name, over the one open spool job.
TEST_F(PrintDcTest, AResetBetweenPagesKeepsTheJob) {
  HDC hdc = CreateDCW(nullptr, u"Sample", nullptr, nullptr);
  ASSERT_NE(hdc, nullptr);
  DOCINFOW doc = {sizeof(DOCINFOW), u"Report", nullptr, nullptr, 0};
  INT job = StartDocW(hdc, &doc);
  ASSERT_GT(job, 0);
  EXPECT_EQ(StartPage(hdc), 1);
  EXPECT_EQ(EndPage(hdc), 1);
  EXPECT_EQ(ResetDCW(hdc, nullptr), hdc);
  EXPECT_EQ(StartPage(hdc), 1);
  EXPECT_EQ(EndPage(hdc), 1);
  EXPECT_EQ(EndDoc(hdc), 1);
  EXPECT_TRUE(DeleteDC(hdc));
  Lines blocks = Blocks(Capture(static_cast<DWORD>(job)));
  Lines page = {kPageStartBlock, "F0 0", "F5 20", "F1 0"};
  Lines expected = {kJobStartBlock, "F3 29"};
  expected.insert(expected.end(), page.begin(), page.end());
  expected.push_back(kJobStartBlock);
  expected.insert(expected.end(), page.begin(), page.end());
  EXPECT_EQ(blocks, expected);
  EXPECT_EQ(CallsBesideWrites(static_cast<DWORD>(job)),
            (Lines{"DrvSplStartDocEx " + std::to_string(job), "DrvSplStartPage", "DrvSplEndPage",
                   "DrvSplStartPage", "DrvSplEndPage", "DrvSplEndDoc", "DrvSplClose"}));
}

// The configuration DLL's escape 122 at document start is answered, and changes no byte of
// the job.
TEST_F(PrintDcTest, DriverStringsFromTheConfigurationDllLeaveTheJobAsItIs) {
  DWORD plain = Print(1);
  ASSERT_NE(plain, 0u);
  ASSERT_TRUE(InstallPrintDcPrinter(FAKE_STRING_CONFIG_PATH));
  std::vector<winsub::gdi::EscapeRecord> escapes;
  DWORD withStrings = Print(1, &escapes);
  ASSERT_NE(withStrings, 0u);
  ASSERT_EQ(escapes.size(), 1u);
  EXPECT_EQ(escapes[0].escape, 122u);
  EXPECT_EQ(escapes[0].input.size(), 4u * 526u);
  EXPECT_EQ(escapes[0].answer, 1u);
  EXPECT_EQ(Capture(withStrings), Capture(plain));
}

TEST_F(PrintDcTest, TwoDcsOnTwoThreadsEachGiveTheSingleThreadStream) {
  DWORD single = Print(3);
  ASSERT_NE(single, 0u);
  const std::string expected = Capture(single);
  DWORD jobs[2] = {};
  std::thread a([&] { jobs[0] = Print(3); });
  std::thread b([&] { jobs[1] = Print(3); });
  a.join();
  b.join();
  for (DWORD job : jobs) {
    ASSERT_NE(job, 0u);
    EXPECT_EQ(Capture(job), expected) << "job " << job;
  }
  // The driver directory went onto PATH once.
  WCHAR path[8192];
  DWORD length = GetEnvironmentVariableW(u"PATH", path, 8192);
  ASSERT_GT(length, 0u);
  std::u16string entries = u";" + std::u16string(path, length) + u";";
  std::u16string directory = u";C:\\Windows\\System32\\spool\\drivers\\x64\\3;";
  size_t first = entries.find(directory);
  ASSERT_NE(first, std::u16string::npos);
  EXPECT_EQ(entries.find(directory, first + 1), std::u16string::npos);
}

}  // namespace
