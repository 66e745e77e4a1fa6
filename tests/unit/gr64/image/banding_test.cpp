// Banding over a whole job through the stand-in spool DLL: each band goes out as one image
// and the page is sent after the band that reaches the page's bottom.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/gr_machine.h"
#include "job_decoder.h"
#include "pdev/hooks.h"
#include "pdev/pdev.h"
#include "tables/setting_ids.h"
#include "test_machine.h"
#include "winsub/errors.h"
#include "winsub/wtext.h"

namespace {
// Reads in binary mode so that no byte is altered. A file that cannot be opened gives an empty
// string, not an error.
std::string HostFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class BandingTest : public GrMachineTest {
 protected:
  // Puts the capture DLL into the driver directory before any pdev is enabled. A failed assertion
  // here keeps the test body from running.
  void SetUp() override {
    GrMachineTest::SetUp();
    ASSERT_TRUE(test_machine::WriteDriveFile(test_machine::kDriverDir + u"QV48N894.DLL",
                                             HostFile(SPOOL_CAPTURE_PATH)));
  }
};

TEST_F(BandingTest, TwoBandsOfAPageEndAfterTheSecondAndSendThePage) {
  // Both rounds must give the same job. They differ only in who opens the page: DrvStartPage in
  // the first, DrvStartBanding in the second.
  for (int emf = 0; emf < 2; ++emf) {
    SCOPED_TRACE(emf ? "EMF spooling: banding starts the page" : "the page started by GDI");
    Pdev* pdev = Enable({{kSetting_rdmImagePrint, 1}, {kSetting_rdmExtOutputEMFSpool, emf}});
    ASSERT_NE(pdev, nullptr);
    // A band is 3200 rows and the page 6400, so exactly two bands fill it.
    HSURF handle =
        reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{16, 3200}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr));
    SURFOBJ* band = EngLockSurface(handle);
    // The hooks find their pdev through the surface, so this has to be set before the first call.
    band->dhpdev = reinterpret_cast<DHPDEV>(pdev);
    pdev->surfaceHeight = 6400;
    // Each round has its own job number, and the output file is named after it: 30.prn, then
    // 31.prn.
    const DWORD job = 30 + static_cast<DWORD>(emf);
    std::u16string name = u"bands";
    ASSERT_TRUE(DrvStartDoc(band, name.data(), job));
    if (!emf) {
      ASSERT_TRUE(DrvStartPage(band));
    }
    // Starts away from zero, so that the two checks after DrvStartBanding show the hook wrote the
    // position itself.
    POINTL at = {7, 7};
    ASSERT_TRUE(DrvStartBanding(band, &at));
    EXPECT_EQ(at.x, 0);
    EXPECT_EQ(at.y, 0);
    EXPECT_EQ(static_cast<BYTE*>(band->pvBits)[band->cjBits - 1], 0xFF);  // white
    // Marks the first pixel. DrvNextBand has to send the band and then whiten it, or this mark
    // would turn up again in the second band.
    static_cast<BYTE*>(band->pvScan0)[0] = 0x12;
    ASSERT_TRUE(DrvNextBand(band, &at));
    EXPECT_EQ(at.y, 3200);
    EXPECT_EQ(static_cast<BYTE*>(band->pvScan0)[0], 0xFF);  // white again for the next band
    // The first band ends at 3200 of 6400 rows, so the page is still being collected.
    EXPECT_TRUE(pdev->flags & kPdevPageOpen);
    // 3200 + 3200 reaches the page height. The hook answers with -1, -1 in place of a next
    // position and closes the page.
    ASSERT_TRUE(DrvNextBand(band, &at));
    EXPECT_EQ(at.x, -1);
    EXPECT_EQ(at.y, -1);
    EXPECT_FALSE(pdev->flags & kPdevPageOpen);  // sent
    // The output file is read only after the document has ended.
    ASSERT_TRUE(DrvEndDoc(band, 0));
    EngDeleteSurface(handle);

    std::string prn = test_machine::ReadDriveFile(u"C:\\Windows\\System32\\spool\\PRINTERS\\" +
                                                  winsub::Utf8ToUtf16(std::to_string(job)) + u".prn");
    jobstream::Job decoded = jobstream::DecodeJob(reinterpret_cast<const uint8_t*>(prn.data()), prn.size());
    EXPECT_TRUE(decoded.errors.empty());
    ASSERT_EQ(decoded.pages.size(), 1u);
    std::vector<std::string> images;
    for (const jobstream::Record& r : decoded.pages[0].records)
      if (r.name == "image")
        for (const jobstream::Field& f : r.fields)
          if (f.name == "dest") images.push_back(jobstream::ValueJson(f.value));
    // Each dest is left, top, right, bottom on the page. The second image starts at row 3200,
    // though it was drawn from row 0 of the same bitmap.
    EXPECT_EQ(images, (std::vector<std::string>{"[0,0,16,3200]", "[0,3200,16,6400]"}));
  }
}

// The band that passes the page's foot is sent only down to it, with the rows it keeps as
// drawn; a page the bands fill exactly sends its last band whole.
TEST_F(BandingTest, TheLastBandStopsAtThePagesFoot) {
  // The page height decides how many rows of the last band are kept: 5000 - 3200 = 1800 in the
  // first case, a single row for 3201, and all 3200 for 6400.
  struct Case {
    const char* name;
    ULONG format;
    LONG pageHeight;
    std::vector<std::string> dests;
  };
  const Case kCases[] = {
      {"24-bit, page ends inside the second band", BMF_24BPP, 5000, {"[0,0,16,3200]", "[0,3200,16,5000]"}},
      {"1-bit, page ends inside the second band", BMF_1BPP, 5000, {"[0,0,16,3200]", "[0,3200,16,5000]"}},
      {"24-bit, page one row into the second band", BMF_24BPP, 3201, {"[0,0,16,3200]", "[0,3200,16,3201]"}},
      {"24-bit, bands fill the page", BMF_24BPP, 6400, {"[0,0,16,3200]", "[0,3200,16,6400]"}},
      {"1-bit, one band taller than the page", BMF_1BPP, 1000, {"[0,0,16,1000]"}},
  };
  // Raised before each use, so the five cases write 61.prn to 65.prn and none reads another's
  // output.
  DWORD job = 60;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Pdev* pdev = Enable({{kSetting_rdmImagePrint, 1}});
    ASSERT_NE(pdev, nullptr);
    HSURF handle =
        reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{16, 3200}, 0, c.format, BMF_TOPDOWN, nullptr));
    SURFOBJ* band = EngLockSurface(handle);
    band->dhpdev = reinterpret_cast<DHPDEV>(pdev);
    pdev->surfaceHeight = c.pageHeight;
    std::u16string name = u"bands";
    ASSERT_TRUE(DrvStartDoc(band, name.data(), ++job));
    ASSERT_TRUE(DrvStartPage(band));
    POINTL at = {0, 0};
    ASSERT_TRUE(DrvStartBanding(band, &at));
    // Each band blackens the first pixels of the last row of the page it holds, so that the
    // kept rows show them.
    do {
      // The last row in band coordinates. With a page of 5000 rows the first band gives min(5000,
      // 3200) - 1 - 0 = 3199, and the second min(5000, 6400) - 1 - 3200 = 1799.
      const LONG lastRow = std::min<LONG>(c.pageHeight, at.y + 3200) - 1 - at.y;
      // Three zero bytes are one black pixel at 24 bits, or 24 bits of a 1-bit row. They stay
      // inside the row in both formats, since 16 pixels at 1 bit are padded to 4 bytes.
      std::memset(static_cast<BYTE*>(band->pvScan0) + lastRow * band->lDelta, 0, 3);
      // Moves at to the next band, so lastRow has to be worked out anew on each pass. The loop
      // ends at -1, once the page has been sent.
      ASSERT_TRUE(DrvNextBand(band, &at));
    } while (at.y != -1);
    ASSERT_TRUE(DrvEndDoc(band, 0));
    EngDeleteSurface(handle);

    std::string prn = test_machine::ReadDriveFile(u"C:\\Windows\\System32\\spool\\PRINTERS\\" +
                                                  winsub::Utf8ToUtf16(std::to_string(job)) + u".prn");
    jobstream::DecodeOptions options;
    // Asks the decoder for the pixel data as well; the row checks below read it from the bits
    // field.
    options.bits = true;
    jobstream::Job decoded =
        jobstream::DecodeJob(reinterpret_cast<const uint8_t*>(prn.data()), prn.size(), options);
    EXPECT_TRUE(decoded.errors.empty());
    ASSERT_EQ(decoded.pages.size(), 1u);
    std::vector<std::string> dests;
    for (const jobstream::Record& r : decoded.pages[0].records) {
      if (r.name != "image") continue;
      std::string rowBytes, bits;
      for (const jobstream::Field& f : r.fields) {
        if (f.name == "dest") dests.push_back(jobstream::ValueJson(f.value));
        if (f.name == "rowBytes") rowBytes = jobstream::ValueJson(f.value);
        if (f.name == "bits") bits = jobstream::ValueJson(f.value);
      }
      // The bits are quoted hex: the last row begins black, any row before it white.
      const size_t row = 2 * std::stoul(rowBytes), lastRowAt = bits.size() - 1 - row;
      // A single row of 48 bytes gives 96 digits between two quotes, 98 characters in all, so the
      // last row starts at 98 - 1 - 96 = 1, just after the opening quote.
      EXPECT_EQ(bits.substr(lastRowAt, 2), "00") << dests.back();
      // True only when there is a row before the last one. An image of one row, as in the 3201
      // case, has nothing further to compare.
      if (lastRowAt > row) {
        EXPECT_EQ(bits.substr(lastRowAt - row, 2), "ff") << dests.back();
      }
    }
    EXPECT_EQ(dests, c.dests);
  }
}

// Banding over an output that failed refuses the page with ERROR_WRITE_FAULT, not with a code
// an earlier call left.
TEST_F(BandingTest, ARefusedBandNamesTheWriteFault) {
  Pdev* pdev = Enable({{kSetting_rdmImagePrint, 1}});
  ASSERT_NE(pdev, nullptr);
  HSURF handle = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{16, 3200}, 0, BMF_1BPP, BMF_TOPDOWN, nullptr));
  SURFOBJ* band = EngLockSurface(handle);
  band->dhpdev = reinterpret_cast<DHPDEV>(pdev);
  pdev->surfaceHeight = 6400;
  std::u16string name = u"bands";
  ASSERT_TRUE(DrvStartDoc(band, name.data(), 70));
  ASSERT_TRUE(DrvStartPage(band));
  POINTL at = {0, 0};
  ASSERT_TRUE(DrvStartBanding(band, &at));
  // Set after banding has started normally, so that the refusal comes from DrvNextBand itself.
  pdev->flags |= kPdevOutputFailed;
  // Plants a different code. If the hook returned FALSE without setting its own, this one would
  // still be there afterwards.
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  EXPECT_FALSE(DrvNextBand(band, &at));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_WRITE_FAULT));
  // Planted again, because the call before has just left ERROR_WRITE_FAULT and would hide a
  // missing code here.
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  EXPECT_FALSE(DrvStartBanding(band, &at));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_WRITE_FAULT));
  // Ending the document still succeeds after the output has failed.
  EXPECT_TRUE(DrvEndDoc(band, 0));
  EngDeleteSurface(handle);
}
}  // namespace
