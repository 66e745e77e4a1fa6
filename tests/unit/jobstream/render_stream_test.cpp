// The job file reader draws what DecodeJob and RenderPage draw, and says what DecodeJob says
// about the blocks and records, while it holds only a piece of the file at a time.
#include "render_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "job_decoder.h"
#include "job_renderer.h"
#include "kolt/job_stream.h"
#include "machine_fixture.h"

namespace fs = std::filesystem;

namespace {
using Bytes = std::vector<uint8_t>;

void Append(Bytes* out, const void* p, size_t n) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  out->insert(out->end(), b, b + n);
}

void AppendBlock(Bytes* out, uint32_t type, const Bytes& payload) {
  // The size counts the payload alone, not this header, so an empty payload still gives a whole
  // block of size 0.
  const StreamBlockHeader h{type, static_cast<uint32_t>(payload.size())};
  Append(out, &h, sizeof h);
  out->insert(out->end(), payload.begin(), payload.end());
}

// A page whose gray image records are larger than the reader's piece of the file, one of
// them across two data blocks.
Bytes LargeImagePage() {
  Bytes page;
  const PageBeginRecord begin{kRecordPageBegin, {}, 1600, 1400, 600, 600};
  Append(&page, &begin, sizeof begin);
  for (int32_t band = 0; band < 2; ++band) {
    ImageRecordHeader h{};
    h.opcode = kRecordImage;
    h.format[1] = 2 | kImageGray | kImageNoPalette;
    h.format[2] = kImageBanded;
    h.pixelsPerRow = 1600;
    h.rows = 700;
    // Rows of 1600 bytes are already a multiple of four, so unlike PageBuilder::GrayImage no
    // padding is added: 56 + 1,120,000 = 1,120,056.
    h.size = 56 + 1600 * 700;
    h.dest = {0, band * 700, 1600, band * 700 + 700};
    Append(&page, &h, sizeof h);
    // The gray steps every 7 columns and 5 rows and wraps at 256 (x = 49 in the first row gives 7
    // * 37 = 259, stored as 3), so misplaced bytes can show in the picture.
    for (uint32_t y = 0; y < h.rows; ++y)
      for (uint32_t x = 0; x < h.pixelsPerRow; ++x)
        page.push_back(static_cast<uint8_t>((x / 7 + y / 5 + band) * 37));
  }
  page.insert(page.end(), {kRecordPageEnd, 0, 0, 0});
  Bytes job;
  AppendBlock(&job, kBlockPageStart, {'P'});
  // Half the page plus three bytes lands just before the end of the first image record, whose last
  // few bytes then open the second data block.
  const size_t half = page.size() / 2 + 3;
  AppendBlock(&job, kBlockData, Bytes(page.begin(), page.begin() + static_cast<std::ptrdiff_t>(half)));
  // These three bytes lie between blocks, under no block header; the reader has to treat them as
  // DecodeJob does.
  job.insert(job.end(), {'r', 'a', 'w'});
  AppendBlock(&job, kBlockData, Bytes(page.begin() + static_cast<std::ptrdiff_t>(half), page.end()));
  AppendBlock(&job, kBlockPageEnd, {});
  return job;
}

std::string Describe(const std::vector<jobstream::Error>& errors) {
  std::string out;
  for (const jobstream::Error& e : errors)
    out += std::to_string(e.offset) + " p" + std::to_string(e.page) + " " + e.message + "\n";
  return out;
}

// A failed ASSERT leaves only this function, so the caller goes on to its next seed or to removing
// its file.
void ExpectSameAsDecoder(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const jobstream::Job job = jobstream::DecodeJob(bytes.data(), bytes.size(), {.keepData = true});
  jobstream::JobFileReader reader;
  ASSERT_TRUE(reader.Open(path));
  ASSERT_EQ(reader.Pages(), job.pages.size());
  // Block errors are there once the file is open; record errors join the list as RenderPage goes
  // through each page, so every page must be drawn before the lists are compared.
  std::vector<jobstream::Error> errors = reader.BlockErrors();
  jobstream::RenderOptions options;
  options.dpi = 50;
  for (size_t i = 0; i < job.pages.size(); ++i) {
    jobstream::Picture expected, got;
    std::string expectedError, gotError;
    std::vector<std::string> expectedNotes, gotNotes;
    const bool expectedOk =
        jobstream::RenderPage(job.pages[i], options, &expected, &expectedError, &expectedNotes);
    // A page that fails to draw is compared too: result, error text, notes and picture must match
    // the decoder's failure.
    const bool ok = reader.RenderPage(i, options, &got, &gotError, &gotNotes, &errors);
    EXPECT_EQ(ok, expectedOk) << "page " << i + 1;
    EXPECT_EQ(gotError, expectedError) << "page " << i + 1;
    EXPECT_EQ(gotNotes, expectedNotes) << "page " << i + 1;
    EXPECT_EQ(got.width, expected.width);
    EXPECT_EQ(got.height, expected.height);
    EXPECT_TRUE(got.rgb == expected.rgb) << "page " << i + 1;
  }
  // Block errors were gathered first, so one at offset 400 stands ahead of a record error at 120
  // until sorted; errors at the same offset keep their order.
  std::stable_sort(errors.begin(), errors.end(),
                   [](const jobstream::Error& a, const jobstream::Error& b) { return a.offset < b.offset; });
  EXPECT_EQ(Describe(errors), Describe(job.errors));
}

TEST(JobFileReaderTest, DrawsAndReportsAsTheDecoderForEverySeed) {
  for (const char* folder : {"tests/corpus/job_stream", "tests/corpus/job_render"})
    for (const auto& item : fs::directory_iterator(SourcePath(folder))) {
      // Failures are reported at lines inside the shared check, so the trace tells which seed was
      // being read.
      SCOPED_TRACE(item.path().string());
      ExpectSameAsDecoder(item.path().string());
    }
}

TEST(JobFileReaderTest, RecordsLargerThanItsPieceAndAcrossBlocks) {
  const std::string path = ::testing::TempDir() + "/large_image_page.prn";
  const Bytes job = LargeImagePage();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fwrite(job.data(), 1, job.size(), f), job.size());
  // Closing flushes the buffered bytes; the check opens the file anew by its path and could
  // otherwise find it cut short.
  std::fclose(f);
  ExpectSameAsDecoder(path);
  std::remove(path.c_str());
}

TEST(JobFileReaderTest, FileThatCannotBeOpened) {
  jobstream::JobFileReader reader;
  EXPECT_FALSE(reader.Open(::testing::TempDir() + "/no such job.prn"));
}
}  // namespace
