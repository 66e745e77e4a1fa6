// Image print on the sample printer: pages go out as band images that tile the page, and a
// banded and a vector run of the same page, drawn by two independent rasterisers (the
// engine into the bands, the renderer from the records), give pictures that agree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "job_dump.h"
#include "loop_counts.h"
#include "machine_fixture.h"
#include "sample_printer_host.h"
#include "winsub/host.h"

namespace {
struct Picture {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;
  const uint8_t* At(size_t pixel) const { return rgb.data() + pixel * 3; }
};

// Every channel within the tolerance.
bool Near(const uint8_t* a, const uint8_t* b, int tolerance = 24) {
  for (size_t c = 0; c < 3; ++c)
    if (std::abs(int{a[c]} - int{b[c]}) > tolerance) return false;
  return true;
}

class HostBanding : public SamplePrinterHost {
 protected:
  HostBanding() : SamplePrinterHost("banding") {}
  // Prints INPUT with the options into dir/NAME.prn and gives its decoded kolt-job/1 JSON.
  JsonValue PrintAndDump(const std::string& input, const std::string& options, const std::string& name) {
    const std::string job = dir + "/" + name + ".prn";
    HostResult r = Run("print --root " + root + " --printer P " + input + " " + options + " -o " + job);
    EXPECT_EQ(r.exit, 0) << r.err;
    HostResult dump = DumpJobFile(job);
    EXPECT_EQ(dump.exit, 0) << dump.err;
    EXPECT_TRUE(dump.json["errors"].items.empty());
    return dump.json;
  }
  // Renders dir/banded.prn and dir/vector.prn at the resolution into pictures[0] and [1].
  void RenderBoth(Picture pictures[2], int dpi = 100) {
    const char* names[2] = {"banded", "vector"};
    for (int i = 0; i < 2; ++i) {
      const std::string png = dir + "/" + names[i] + ".png";
      HostResult r =
          Run("job render " + dir + "/" + names[i] + ".prn -o " + png + " --dpi " + std::to_string(dpi));
      ASSERT_EQ(r.exit, 0) << r.err;
      ASSERT_TRUE(winsub::host::ReadPng(png, &pictures[i].width, &pictures[i].height, &pictures[i].rgb));
    }
    ASSERT_EQ(pictures[0].width, pictures[1].width);
    ASSERT_EQ(pictures[0].height, pictures[1].height);
  }
};

// What the engine draws into a band leaves no vector record: only the attributes banding
// itself sets may accompany the band images.
bool BandingRecord(const std::string& name) {
  return name == "page-begin" || name == "page-end" || name == "rop" || name == "clip-reset" ||
         name == "image";
}

struct BandedPage {
  const char* name;
  const char* input;
};
void PrintTo(const BandedPage& page, std::ostream* os) { *os << page.name; }

class HostBandedPage : public HostBanding, public ::testing::WithParamInterface<BandedPage> {};

const BandedPage kBandedPages[] = {
    {"images", "builtin:images"},
    {"shapes", "builtin:shapes"},
};

TEST_P(HostBandedPage, ImagePrintSendsThePageAsBandImagesThatTileIt) {
  const std::string input = GetParam().input;
  const JsonValue job = PrintAndDump(input, "--raw rdmImagePrint=1", GetParam().name);
  ASSERT_EQ(job["pages"].items.size(), 1u);
  const std::vector<JsonValue>& records = job["pages"][0]["records"].items;
  ASSERT_FALSE(records.empty());
  ASSERT_EQ(records[0]["name"].text, "page-begin");
  const long long width = records[0]["width"].number, length = records[0]["length"].number;
  long long top = 0, bottom = 0;
  for (const JsonValue& record : records) {
    EXPECT_TRUE(BandingRecord(record["name"].text)) << "a " << record["name"].text << " record";
    if (record["name"].text != "image") continue;
    const JsonValue& dest = record["dest"];
    EXPECT_TRUE(record["banded"].boolean);
    EXPECT_EQ(dest[0].number, 0);
    EXPECT_EQ(dest[1].number, bottom) << "bands follow one another down the page";
    EXPECT_EQ(dest[2].number, width);
    top = dest[1].number;
    bottom = dest[3].number;
  }
  // The last band is a whole band bitmap: it starts above the page's foot and reaches it.
  EXPECT_LT(top, length);
  EXPECT_GE(bottom, length);
}

INSTANTIATE_TEST_SUITE_P(Pages, HostBandedPage, ::testing::ValuesIn(kBandedPages),
                         [](const ::testing::TestParamInfo<BandedPage>& info) {
                           return std::string(info.param.name);
                         });

// The sample model describes a monochrome machine, on which every 24-bit band is sent as
// 8-bit gray; its DEVMODE is made a colour machine printing in colour so that the bands go out
// in 24-bit colour. A5 across keeps the job small and holds the whole drawing but the last
// half millimetre of its stretched image, which both runs cut alike.
constexpr char kColourA5[] =
    "--raw rdmMachineTypeColor=1 --set dmColor=IDS_COLOR --set dmPaperSize=IDS_PAPERSIZE_A5 "
    "--set dmOrientation=IDC_PRESET_RADIO_LANDSCAPE";

// The pixels of the two pictures that differ, and those the vector one draws (not white).
struct Difference {
  size_t pixels = 0, differ = 0, drawn = 0;
};
Difference Compare(const Picture& b, const Picture& v) {
  Difference d;
  d.pixels = size_t{v.width} * v.height;
  const uint8_t white[3] = {0xFF, 0xFF, 0xFF};
  for (size_t p = 0; p < d.pixels; ++p) {
    if (!Near(b.At(p), v.At(p))) ++d.differ;
    if (!Near(v.At(p), white)) ++d.drawn;
  }
  return d;
}

TEST_F(HostBanding, BandedAndVectorRunsOfTheSolidPageDifferInAtMostTwoPercentOfPixels) {
  if (!ComparesWholePageRuns()) GTEST_SKIP() << "compared in the normal build";
  const std::string script = SourcePath("samples/jobs/solid.kps");
  const JsonValue banded = PrintAndDump(script, std::string(kColourA5) + " --raw rdmImagePrint=1", "banded");
  const JsonValue vector = PrintAndDump(script, kColourA5, "vector");
  int bands = 0, paths = 0;
  for (const JsonValue& record : banded["pages"][0]["records"].items)
    if (record["name"].text == "image") {
      ++bands;
      EXPECT_EQ(record["bpp"].number, 24);
      EXPECT_FALSE(record["gray"].boolean);
    }
  for (const JsonValue& record : vector["pages"][0]["records"].items) {
    if (record["name"].text == "path") ++paths;
    if (record["name"].text == "image") {
      EXPECT_FALSE(record["banded"].boolean);
    }
  }
  EXPECT_GT(bands, 1);
  EXPECT_GT(paths, 0);

  Picture pictures[2];
  ASSERT_NO_FATAL_FAILURE(RenderBoth(pictures));
  const Picture& b = pictures[0];
  const Picture& v = pictures[1];
  const Difference d = Compare(b, v);
  EXPECT_GT(d.drawn, d.pixels / 10) << "the page's drawing covers a tenth of it";
  EXPECT_LE(d.differ, d.pixels / 50) << d.differ << " of " << d.pixels << " pixels differ";

  // The middle of the first rectangle, (35 mm, 25 mm), has its colour #4080FF in both.
  const uint8_t blue[3] = {0x40, 0x80, 0xFF};
  const size_t middle = size_t{98} * v.width + 138;
  EXPECT_TRUE(Near(b.At(middle), blue));
  EXPECT_TRUE(Near(v.At(middle), blue));
}

// The picture with each square of side by side pixels averaged into one; in gray, each
// pixel's luminance in all three channels.
Picture Averaged(const Picture& p, uint32_t side, bool gray) {
  Picture out;
  out.width = p.width / side;
  out.height = p.height / side;
  out.rgb.assign(size_t{out.width} * out.height * 3, 0);
  for (uint32_t y = 0; y < out.height; ++y)
    for (uint32_t x = 0; x < out.width; ++x) {
      uint32_t sum[3] = {0, 0, 0};
      for (uint32_t dy = 0; dy < side; ++dy)
        for (uint32_t dx = 0; dx < side; ++dx)
          for (size_t c = 0; c < 3; ++c) sum[c] += p.At(size_t{y * side + dy} * p.width + x * side + dx)[c];
      uint8_t* o = out.rgb.data() + (size_t{y} * out.width + x) * 3;
      for (size_t c = 0; c < 3; ++c) o[c] = static_cast<uint8_t>(sum[c] / (side * side));
      if (gray) o[0] = o[1] = o[2] = static_cast<uint8_t>((o[0] * 299u + o[1] * 587u + o[2] * 114u) / 1000u);
    }
  return out;
}

// Hatches, greys, black and white pens, dashed and dotted lines and turned opaque text, in
// colour (24-bit bands) and in black and white (1-bit bands, halftoned by the engine, compared
// by luminance). Both runs are drawn at the device's 600 dpi and averaged to 100 dpi, so that
// a halftone and a one-dot line count as the ink they put on paper whatever the renderer does
// with images drawn smaller than their pixels.
struct ComparedRun {
  const char* name;
  const char* options;
  bool gray;
};
void PrintTo(const ComparedRun& run, std::ostream* os) { *os << run.name; }

class HostComparedRun : public HostBanding, public ::testing::WithParamInterface<ComparedRun> {};

const ComparedRun kComparedRuns[] = {
    {"colour", kColourA5, false},
    {"monochrome",
     "--raw rdmColorProcess=1 --set dmPaperSize=IDS_PAPERSIZE_A5 --set "
     "dmOrientation=IDC_PRESET_RADIO_LANDSCAPE",
     true},
};

TEST_P(HostComparedRun, BandedAndVectorRunsOfTheComparePageDifferInAtMostTwoPercentOfPixels) {
  if (!ComparesWholePageRuns()) GTEST_SKIP() << "compared in the normal build";
  const std::string script = SourcePath("samples/jobs/compare.kps");
  PrintAndDump(script, std::string(GetParam().options) + " --raw rdmImagePrint=1", "banded");
  PrintAndDump(script, GetParam().options, "vector");
  Picture pictures[2];
  ASSERT_NO_FATAL_FAILURE(RenderBoth(pictures, 600));
  const Difference d =
      Compare(Averaged(pictures[0], 6, GetParam().gray), Averaged(pictures[1], 6, GetParam().gray));
  EXPECT_GT(d.drawn, d.pixels / 10) << "the page's drawing covers a tenth of it";
  EXPECT_LE(d.differ, d.pixels / 50) << d.differ << " of " << d.pixels << " pixels differ";
}

INSTANTIATE_TEST_SUITE_P(Runs, HostComparedRun, ::testing::ValuesIn(kComparedRuns),
                         [](const ::testing::TestParamInfo<ComparedRun>& info) {
                           return std::string(info.param.name);
                         });
}  // namespace
