// The job renderer on pages of hand-made records: raster-operation codes as the printer reads
// them, strokes and fills reaching far off the page, and images drawn smaller than their pixels.
#include "job_renderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "job_decoder.h"
#include "kolt/job_stream.h"

namespace {
using Bytes = std::vector<uint8_t>;

struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
}
constexpr Rgb kWhite{255, 255, 255}, kBlack{0, 0, 0}, kRed{255, 0, 0}, kGray{128, 128, 128};

// A page's records, written as the driver lays them out.
class PageBuilder {
 public:
  PageBuilder(uint32_t width, uint32_t length, uint16_t dpi) {
    const PageBeginRecord begin{kRecordPageBegin, {}, width, length, dpi, dpi};
    Add(&begin, sizeof begin);
  }
  void Colors(Rgb fg) { Add(Bytes{kRecordColors, 8, kColorAlways, 0, fg.r, fg.g, fg.b, 0}); }
  void Rop(uint8_t rop3) { Add(Bytes{kRecordRop, rop3, 0, 0}); }
  void Line(uint16_t width, uint32_t dash = 0xFFFFFFFF, uint8_t unit = 1) {
    const LineRecord line{kRecordLine, unit, width, dash};
    Add(&line, sizeof line);
  }
  void Fill(JobRect rect) {
    const RectangleRecord r{kRecordRectangle, 0, kOperationFill, 0, kRectangleRecordSize, rect, rect};
    Add(&r, sizeof r);
  }
  // A path of straight lines through points in dots (kind 0 strokes, 1 fills even-odd).
  void Path(uint8_t kind, const std::vector<std::pair<int32_t, int32_t>>& points) {
    Bytes body;
    auto u32 = [&body](uint32_t v) {
      for (int i = 0; i < 4; ++i) body.push_back(uint8_t(v >> (8 * i)));
    };
    u32(uint32_t(points.size() - 1));
    u32(uint32_t(points[0].first * 16));
    u32(uint32_t(points[0].second * 16));
    for (size_t i = 1; i < points.size(); ++i) {
      u32(kPathElementLine);
      u32(uint32_t(points[i].first * 16));
      u32(uint32_t(points[i].second * 16));
    }
    const PathRecordHeader h{kRecordLinePath, 0, kind, 0, uint32_t(sizeof h + body.size()), {0, 0, 0, 0}, 0};
    Add(&h, sizeof h);
    Add(body);
  }
  // An 8-bit gray image without palette; rows of `width` bytes, top first.
  void GrayImage(JobRect dest, uint32_t width, const Bytes& pixels, bool banded = true) {
    const uint32_t rowBytes = (width + 3) / 4 * 4, rows = uint32_t(pixels.size() / width);
    ImageRecordHeader h{};
    h.opcode = kRecordImage;
    h.format[1] = 2 | kImageGray | kImageNoPalette;
    h.format[2] = banded ? kImageBanded : 0;
    h.size = 56 + rowBytes * rows;
    h.dest = dest;
    h.pixelsPerRow = width;
    h.rows = rows;
    h.width = dest.right - dest.left;
    h.height = dest.bottom - dest.top;
    Add(&h, sizeof h);
    for (uint32_t y = 0; y < rows; ++y) {
      Bytes row(pixels.begin() + y * width, pixels.begin() + (y + 1) * width);
      row.resize(rowBytes, 0);
      Add(row);
    }
  }

  jobstream::Picture Render(int dpi, std::vector<std::string>* notes = nullptr) {
    Bytes page = data_;
    page.insert(page.end(), {kRecordPageEnd, 0, 0, 0});
    Bytes job = {uint8_t(kBlockPageStart), 0, 0, 0, 0, 0, 0, 0, uint8_t(kBlockData), 0, 0, 0};
    for (int i = 0; i < 4; ++i) job.push_back(uint8_t(page.size() >> (8 * i)));
    job.insert(job.end(), page.begin(), page.end());
    const jobstream::Job decoded = jobstream::DecodeJob(job.data(), job.size(), {.keepData = true});
    EXPECT_TRUE(decoded.errors.empty()) << decoded.errors[0].message;
    jobstream::Picture picture;
    std::string error;
    std::vector<std::string> ignored;
    jobstream::RenderOptions options;
    options.dpi = dpi;
    EXPECT_TRUE(
        jobstream::RenderPage(decoded.pages.at(0), options, &picture, &error, notes ? notes : &ignored))
        << error;
    return picture;
  }

 private:
  void Add(const void* p, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    data_.insert(data_.end(), b, b + n);
  }
  void Add(const Bytes& b) { data_.insert(data_.end(), b.begin(), b.end()); }
  Bytes data_;
};

Rgb At(const jobstream::Picture& p, uint32_t x, uint32_t y) {
  const uint8_t* c = p.rgb.data() + (size_t{y} * p.width + x) * 3;
  return {c[0], c[1], c[2]};
}

// The driver sends BLACKNESS and an R2_BLACK pen as 0xFF, WHITENESS and R2_WHITE as 0x00:
// the printer reads the two codes as all ink and no ink, whatever colour comes with them.
// The other codes keep their standard reading.
TEST(JobRendererRopTest, PrinterReadsAllInkAndNoInkCodes) {
  struct Row {
    uint8_t rop;
    Rgb color, expected;
  };
  const Row kRows[] = {
      {0xFF, kBlack, kBlack}, {0xFF, kRed, kBlack},          {0x00, kWhite, kWhite},    {0x00, kRed, kWhite},
      {0xCC, kRed, kRed},     {0x55, kRed, {127, 127, 127}}, {0x88, kRed, {128, 0, 0}},
  };
  for (const Row& row : kRows) {
    PageBuilder page(40, 40, 100);
    page.Colors(kGray);
    page.Fill({0, 0, 40, 40});
    page.Rop(row.rop);
    page.Colors(row.color);
    page.Fill({10, 10, 30, 30});
    const jobstream::Picture p = page.Render(100);
    EXPECT_EQ(At(p, 20, 20), row.expected) << "rop " << int(row.rop);
    EXPECT_EQ(At(p, 5, 5), kGray) << "rop " << int(row.rop);
  }
}

// A dashed line keeps its pattern's phase along the part of it that lies off the page: a line
// starting 64 million dots to the left (a whole number of pattern lengths) dashes the page
// as one starting at the page's edge does.
TEST(JobRendererBoundsTest, DashedLineFromFarOffThePageKeepsItsPhase) {
  const uint32_t kDash = 0xFF00F0F0;  // one pattern is 32 dots at unit 1
  PageBuilder page(200, 40, 100);
  page.Colors(kBlack);
  page.Line(1, kDash, 1);
  page.Path(0, {{-32 * 2'000'000, 10}, {199, 10}});
  page.Path(0, {{0, 30}, {199, 30}});
  std::vector<std::string> notes;
  const jobstream::Picture p = page.Render(100, &notes);
  EXPECT_TRUE(notes.empty()) << notes[0];
  int dark = 0;
  for (uint32_t x = 0; x < 199; ++x) {
    EXPECT_EQ(At(p, x, 10), At(p, x, 30)) << "x " << x;
    dark += At(p, x, 30) == kBlack;
  }
  EXPECT_GT(dark, 60);
  EXPECT_LT(dark, 140);
}

// On a small canvas the dashes a stroke may cut are bounded by the canvas, not by a floor a
// thousand times larger: a path crossing a 100 x 100 page 400 times in dashes of one dot (about
// 20,000 dashes, far more than the page can show apart) is drawn solid and says so.
TEST(JobRendererBoundsTest, DashesFarFinerThanASmallCanvasAreDrawnSolid) {
  PageBuilder page(100, 100, 100);
  page.Colors(kBlack);
  page.Line(1, 0xAAAAAAAA, 1);
  std::vector<std::pair<int32_t, int32_t>> zigzag;
  for (int i = 0; i <= 400; ++i) zigzag.push_back({i % 2 ? 99 : 0, i % 100});
  page.Path(0, zigzag);
  std::vector<std::string> notes;
  page.Render(100, &notes);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0], "a dashed path finer than the page's pixels is drawn solid");
}

// Fills and strokes that reach millions of dots off the page colour what lies on it.
TEST(JobRendererBoundsTest, GeometryFarOffThePageDrawsItsPartOnThePage) {
  PageBuilder page(100, 100, 100);
  page.Colors(kRed);
  // A triangle whose long sides meet 50 million dots to the right, a band y 20..40 on the page.
  page.Path(1, {{-10, 20}, {50'000'000, 30}, {-10, 40}});
  // A closed wide stroke around a square mostly off the page: only its left side shows.
  page.Colors(kBlack);
  page.Line(4);
  page.Path(0, {{80, 60}, {90'000'000, 60}, {90'000'000, 90'000'000}, {80, 90'000'000}, {80, 60}});
  const jobstream::Picture p = page.Render(100);
  EXPECT_EQ(At(p, 5, 30), kRed);
  EXPECT_EQ(At(p, 95, 25), kRed);
  EXPECT_EQ(At(p, 50, 10), kWhite);
  EXPECT_EQ(At(p, 50, 50), kWhite);
  EXPECT_EQ(At(p, 80, 80), kBlack);
  EXPECT_EQ(At(p, 95, 60), kBlack);
  EXPECT_EQ(At(p, 70, 80), kWhite);
}

// A band of a 600-dpi page drawn at 100 dpi: a line one dot high, in either of two bands
// that meet inside a canvas row, still darkens the pixels it crosses.
TEST(JobRendererImageTest, OneDotLineOfABandedPageShowsAt100Dpi) {
  const uint32_t kWidth = 120;
  for (uint32_t lineRow : {3u, 8u, 15u, 16u}) {
    PageBuilder page(kWidth, 32, 600);
    // Two bands of 16 rows (the second starts inside canvas row 2), white but for one row.
    for (uint32_t band = 0; band < 2; ++band) {
      Bytes pixels(kWidth * 16, 255);
      if (lineRow / 16 == band) std::fill_n(pixels.begin() + (lineRow % 16) * kWidth, kWidth, 0);
      page.GrayImage({0, int32_t(band * 16), int32_t(kWidth), int32_t(band * 16 + 16)}, kWidth, pixels);
    }
    const jobstream::Picture p = page.Render(100);
    ASSERT_EQ(p.width, 20u);
    const uint32_t row = lineRow / 6;
    for (uint32_t x = 0; x < p.width; ++x) {
      EXPECT_LE(At(p, x, row).r, 224) << "line " << lineRow << ", x " << x;
      EXPECT_EQ(At(p, x, row == 0 ? 4 : 0), kWhite) << "line " << lineRow;
    }
  }
}

// An image drawn larger than its pixels shows each pixel as it is, with no blending.
TEST(JobRendererImageTest, EnlargedImageKeepsItsPixels) {
  PageBuilder page(40, 40, 100);
  page.GrayImage({0, 0, 40, 40}, 2, {0, 255, 255, 0}, false);
  const jobstream::Picture p = page.Render(100);
  EXPECT_EQ(At(p, 19, 19), kBlack);
  EXPECT_EQ(At(p, 20, 19), kWhite);
  EXPECT_EQ(At(p, 19, 20), kWhite);
  EXPECT_EQ(At(p, 39, 39), kBlack);
}
}  // namespace
