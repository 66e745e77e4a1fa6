// kolthost job render: pages of a job file drawn into PNG pictures, a page or all of them,
// against a reviewed golden picture; a canvas too large and bad arguments refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "host_run.h"
#include "picture_compare.h"
#include "winsub/host.h"

namespace {
// Without KOLT_SOURCE_DIR the corpus and golden paths are relative, so the tests must then run
// from the source root.
std::string SourceDir() {
  const char* dir = std::getenv("KOLT_SOURCE_DIR");
  return dir ? dir : ".";
}

class JobRenderHostTest : public ::testing::Test {
 protected:
  // mkdtemp fills in the X's in place, so the pattern must be a writable array. TearDown runs even
  // when the assertion here fails; dir_ is then still empty and rm gets no path to remove.
  void SetUp() override {
    char pattern[] = "/tmp/kolt-jobrender-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::system(("rm -rf " + dir_).c_str()); }
  HostResult Run(const std::string& arguments) {
    return RunKolthost("job render " + arguments, dir_ + "/err");
  }
  std::string dir_;
};

// One page with a record of every kind, 600 x 400 dots at 300 dpi.
std::string EveryRecordJob() { return SourceDir() + "/tests/corpus/job_render/one_page_every_record.prn"; }

TEST_F(JobRenderHostTest, EveryRecordKindMatchesItsReviewedPicture) {
  // At 100 dpi the 600 x 400 dots become 600 * 100 / 300 = 200 by 400 * 100 / 300 = 133.3,
  // reported as 133.
  const HostResult r = Run(EveryRecordJob() + " -o " + dir_ + "/page.png --dpi 100");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, dir_ + "/page.png: page 1, 200 x 133 pixels at 100 dpi\n");
  EXPECT_EQ(ComparePictureFiles(dir_ + "/page.png", SourceDir() + "/tests/golden/render/every_record.png"),
            "");
}

TEST_F(JobRenderHostTest, AllPagesNumberTheirFiles) {
  const std::string two = SourceDir() + "/tests/corpus/job_stream/two_pages_raw_between";
  HostResult r = Run(two + " --all -o " + dir_ + "/p%d.png --dpi 30");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, dir_ + "/p1.png: page 1, 240 x 340 pixels at 30 dpi\n" + dir_ +
                       "/p2.png: page 2, 240 x 340 pixels at 30 dpi\n");
  uint32_t w = 0, h = 0;
  std::vector<uint8_t> rgb;
  EXPECT_TRUE(winsub::host::ReadPng(dir_ + "/p2.png", &w, &h, &rgb));
  // A job of one page still gets its number in the name under --all, hence q1.png.
  r = Run(EveryRecordJob() + " --all -o " + dir_ + "/q%d.png --dpi 50");
  ASSERT_EQ(r.exit, 0) << r.err;
  // This must be an ASSERT, because the pixel check below indexes rgb and would run past an empty
  // buffer.
  ASSERT_TRUE(winsub::host::ReadPng(dir_ + "/q1.png", &w, &h, &rgb));
  EXPECT_EQ(w, 100u);
  // 400 * 50 / 300 is 66.7 and gives 67, while 133.3 above gives 133: sizes round to the nearest
  // pixel.
  EXPECT_EQ(h, 67u);
  // The red rectangle from (10, 10) to (200, 100) dots.
  EXPECT_EQ((std::vector<uint8_t>(rgb.begin() + (10 * 100 + 10) * 3, rgb.begin() + (10 * 100 + 10) * 3 + 3)),
            (std::vector<uint8_t>{255, 0, 0}));
}

TEST_F(JobRenderHostTest, RefusesLargeCanvasesAndBadArguments) {
  // A page of 40,000 x 40,000 dots at 300 dpi is 400 megapixels at 150 dpi.
  std::vector<uint8_t> job = {0xF4, 0, 0, 0, 0,    0,    0, 0, 0xF5, 0,    0, 0, 16,   0, 0,    0,
                              0x60, 0, 0, 0, 0x40, 0x9C, 0, 0, 0x40, 0x9C, 0, 0, 0x2C, 1, 0x2C, 1};
  // The temporary stream closes at the end of this statement, so the whole job is on disk before
  // the host reads it.
  std::ofstream(dir_ + "/big.prn", std::ios::binary)
      .write(reinterpret_cast<const char*>(job.data()), long(job.size()));
  // No --dpi is given, so this also pins the default of 150: 40,000 * 150 / 300 = 20,000 pixels a
  // side.
  HostResult r = Run(dir_ + "/big.prn -o " + dir_ + "/big.png");
  EXPECT_EQ(r.exit, 1);
  EXPECT_NE(r.err.find("20000 x 20000 pixels is above 100 megapixels"), std::string::npos) << r.err;
  // The limit applies to the picture, not the page: at 10 dpi the same job is about 1,333 pixels a
  // side and is drawn.
  EXPECT_EQ(Run(dir_ + "/big.prn -o " + dir_ + "/big.png --dpi 10").exit, 0);
  struct Row {
    std::string arguments, message;
  };
  const Row kRows[] = {
      {EveryRecordJob() + " --all -o " + dir_ + "/x.png", "OUT holds one %d"},
      {EveryRecordJob() + " -o " + dir_ + "/x.png --page 2", "has 1 pages, not 2"},
      {EveryRecordJob() + " -o " + dir_ + "/x.png --dpi 0", "--dpi takes"},
      {EveryRecordJob(), "give the job file and -o OUT.png"},
      {dir_ + "/missing.prn -o " + dir_ + "/x.png", "cannot read"},
  };
  for (const Row& row : kRows) {
    r = Run(row.arguments);
    // Bad arguments and an unreadable job file exit with 2, unlike the 1 of the oversized canvas.
    EXPECT_EQ(r.exit, 2) << row.arguments;
    EXPECT_NE(r.err.find(row.message), std::string::npos) << r.err;
  }
}
}  // namespace
