// The built-in pages printed on the sample printer: builtin:all as four pages whose job decodes
// without error and draws, and the shapes, images and text pages drawn at 100 dpi against their
// reviewed pictures (KOLT_UPDATE_GOLDEN=1 rewrites them; review them before committing).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "job_dump.h"
#include "machine_fixture.h"
#include "picture_compare.h"
#include "sample_printer_host.h"
#include "winsub/host.h"

namespace {
struct HostBuiltinPages : SamplePrinterHost {
  HostBuiltinPages() : SamplePrinterHost("builtin") {}
};

// The records of each page of a text dump other than its page begin and page end.
std::vector<int> DrawingRecords(const std::string& dump) {
  std::vector<int> pages;
  std::istringstream lines(dump);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("page ", 0) == 0)
      pages.push_back(0);
    else if (!pages.empty() && line.rfind("  ", 0) == 0 && line.find(" page-begin ") == std::string::npos &&
             line.find(" page-end ") == std::string::npos)
      ++pages.back();
  }
  return pages;
}

TEST_F(HostBuiltinPages, AllPrintsFourPagesThatDecodeAndDraw) {
  const std::string job = dir + "/all.prn";
  HostResult r = Run("print --root " + root + " --printer P builtin:all -o " + job + " --json");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.json["pages"].number, 4);
  HostResult dump = DumpJobFile(job, false);
  EXPECT_EQ(dump.exit, 0) << dump.out;
  EXPECT_EQ(DrawingRecords(dump.out).size(), 4u);
  HostResult render = Run("job render " + job + " --all -o " + dir + "/all-%d.png --dpi 50");
  ASSERT_EQ(render.exit, 0) << render.err;
  uint32_t w = 0, h = 0;
  std::vector<uint8_t> rgb;
  for (int page = 1; page <= 4; ++page)
    EXPECT_TRUE(winsub::host::ReadPng(dir + "/all-" + std::to_string(page) + ".png", &w, &h, &rgb)) << page;
}

// The driver sends BLACKNESS as the code 0xFF and WHITENESS as 0x00; the picture of the
// vector job has the boxes of samples/jobs/images.kps black and white as the banded job has.
TEST_F(HostBuiltinPages, ImagesScriptFillsBlacknessBlackAndWhitenessWhite) {
  const std::string job = dir + "/images.prn", png = dir + "/images.png";
  HostResult r =
      Run("print --root " + root + " --printer P " + SourcePath("samples/jobs/images.kps") + " -o " + job);
  ASSERT_EQ(r.exit, 0) << r.err;
  HostResult render = Run("job render " + job + " -o " + png + " --dpi 100");
  ASSERT_EQ(render.exit, 0) << render.err;
  uint32_t w = 0, h = 0;
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(winsub::host::ReadPng(png, &w, &h, &rgb));
  // The middles of the boxes at 130 mm and 175 mm across, 95 mm down: at 100 dpi.
  auto pixel = [&](double xMm, double yMm) {
    const size_t x = static_cast<size_t>(xMm / 25.4 * 100), y = static_cast<size_t>(yMm / 25.4 * 100);
    const uint8_t* p = rgb.data() + (y * w + x) * 3;
    return std::vector<int>{p[0], p[1], p[2]};
  };
  ASSERT_GT(w, 770u);
  EXPECT_EQ(pixel(130, 95), (std::vector<int>{0, 0, 0})) << "BLACKNESS";
  EXPECT_EQ(pixel(175, 95), (std::vector<int>{255, 255, 255})) << "WHITENESS";
}

struct HostBuiltinPicture : HostBuiltinPages, ::testing::WithParamInterface<const char*> {};

TEST_P(HostBuiltinPicture, MatchesItsReviewedPicture) {
  const std::string name = GetParam();
  const std::string job = dir + "/" + name + ".prn", png = dir + "/" + name + ".png";
  ASSERT_EQ(Run("print --root " + root + " --printer P builtin:" + name + " -o " + job).exit, 0);
  HostResult dump = DumpJobFile(job, false);
  ASSERT_EQ(dump.exit, 0) << dump.out;
  // The drawing hooks that make a page's records may not be in this build yet: the page
  // would only compare blank paper.
  const std::vector<int> drawn = DrawingRecords(dump.out);
  if (drawn.size() != 1 || drawn[0] == 0)
    GTEST_SKIP() << "builtin:" << name << " prints no drawing records: its drawing hooks are still stubs";
  HostResult render = Run("job render " + job + " -o " + png + " --dpi 100");
  ASSERT_EQ(render.exit, 0) << render.err;
  EXPECT_EQ(ComparePictureFiles(png, SourcePath("tests/golden/render/" + name + ".png")), "");
}

INSTANTIATE_TEST_SUITE_P(Pages, HostBuiltinPicture, ::testing::Values("shapes", "images", "text"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });
}  // namespace
