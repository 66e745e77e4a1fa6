// What the sample printer makes of brushes and pens as a user's script draws them: a hatch's
// colours in the vector record, grey fills halftoned on a one-bit banded page, and cosmetic
// styles of a banded page stepped in the device's style units.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "job_dump.h"
#include "machine_fixture.h"
#include "sample_printer_host.h"
#include "winsub/host.h"

namespace {
class HostDrawingColours : public SamplePrinterHost {
 protected:
  HostDrawingColours() : SamplePrinterHost("colours") {}
  // Prints the script text with the options into dir/NAME.prn.
  std::string Print(const std::string& text, const std::string& options, const std::string& name) {
    const std::string script = dir + "/" + name + ".kps";
    std::ofstream(script) << text;
    const std::string job = dir + "/" + name + ".prn";
    HostResult r = Run("print --root " + root + " --printer P " + script + " " + options + " -o " + job);
    EXPECT_EQ(r.exit, 0) << r.err;
    return job;
  }
};

// The colour record that follows a hatch's pattern record carries the hatch colour as its
// foreground and the background colour (white when the background is transparent).
TEST_F(HostDrawingColours, AHatchPrintsInItsColourOverTheBackground) {
  struct Row {
    const char* background;
    const char* bg;
  };
  const Row kRows[] = {
      {"background #00FF00 opaque", "#00ff00"},
      {"background #00FF00 transparent", "#ffffff"},
  };
  for (const Row& row : kRows) {
    const std::string job = Print(
        std::string("page\nbrush hatch cross #FF0000\n") + row.background + "\nrect 100 100 1100 1100\n", "",
        "hatch");
    HostResult dump = DumpJobFile(job);
    ASSERT_EQ(dump.exit, 0) << dump.err;
    const std::vector<JsonValue>& records = dump.json["pages"][0]["records"].items;
    size_t hatch = records.size();
    for (size_t i = 0; i < records.size(); ++i)
      if (records[i]["name"].text == "pattern" && records[i]["cell"].number == 32) hatch = i;
    ASSERT_LT(hatch + 1, records.size()) << row.background;
    const JsonValue& colours = records[hatch + 1];
    EXPECT_EQ(colours["name"].text, "colors") << row.background;
    EXPECT_EQ(colours["fg"].text, "#ff0000") << row.background;
    EXPECT_EQ(colours["bg"].text, row.bg) << row.background;
  }
}

struct Page {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;
  bool Ink(uint32_t x, uint32_t y) const { return rgb[(size_t{y} * width + x) * 3] < 128; }
};

// A one-bit banded job (image print, monochrome colour process) rendered at its own 600 dpi.
constexpr char kMonochromeBands[] =
    "--raw rdmImagePrint=1 --raw rdmColorProcess=1 --set dmPaperSize=IDS_PAPERSIZE_A5";

// Four greys fill four squares: each is halftoned to a share of ink within 5 % of its
// darkness, darker greys with more ink.
TEST_F(HostDrawingColours, GreyFillsOfAOneBitBandedPageAreHalftoned) {
  const unsigned kGreys[] = {0x20, 0x60, 0x80, 0xC0};
  std::string script = "page\npen color=#FFFFFF\n";
  for (size_t i = 0; i < 4; ++i) {
    char line[80];
    std::snprintf(line, sizeof line, "brush solid #%02X%02X%02X\nrect %zu 0 %zu 400\n", kGreys[i], kGreys[i],
                  kGreys[i], i * 400, i * 400 + 400);
    script += line;
  }
  const std::string job = Print(script, kMonochromeBands, "greys");
  const std::string png = dir + "/greys.png";
  HostResult r = Run("job render " + job + " -o " + png + " --dpi 600");
  ASSERT_EQ(r.exit, 0) << r.err;
  Page page;
  ASSERT_TRUE(winsub::host::ReadPng(png, &page.width, &page.height, &page.rgb));
  double last = 1.0;
  for (size_t i = 0; i < 4; ++i) {
    size_t ink = 0, pixels = 0;
    for (uint32_t y = 40; y < 360; ++y)
      for (uint32_t x = static_cast<uint32_t>(i * 400 + 40); x < i * 400 + 360; ++x, ++pixels)
        ink += page.Ink(x, y) ? 1 : 0;
    const double share = double(ink) / double(pixels);
    EXPECT_NEAR(share, 1.0 - kGreys[i] / 255.0, 0.05) << "grey " << kGreys[i];
    EXPECT_LT(share, last) << "grey " << kGreys[i];
    last = share;
  }
}

// A cosmetic dash of a banded page is as long as the driver counts it for a vector page: six
// style units of resolution / 25 dots (144 dots at 600 dpi), a dot one unit (24 dots).
TEST_F(HostDrawingColours, CosmeticStylesOfABandedPageStepInStyleUnits) {
  const std::string job =
      Print("page\npen style=dash\nline 100,100 2000,100\npen style=dot\nline 100,300 2000,300\n",
            kMonochromeBands, "styles");
  const std::string png = dir + "/styles.png";
  HostResult r = Run("job render " + job + " -o " + png + " --dpi 600");
  ASSERT_EQ(r.exit, 0) << r.err;
  Page page;
  ASSERT_TRUE(winsub::host::ReadPng(png, &page.width, &page.height, &page.rgb));
  struct Row {
    uint32_t y;
    std::vector<uint32_t> runs;  // the first dash, gap, dash ...
  };
  const Row kRows[] = {{100, {144, 48, 144}}, {300, {24, 24, 24}}};
  for (const Row& row : kRows) {
    std::vector<uint32_t> runs;
    bool ink = true;
    uint32_t length = 0;
    for (uint32_t x = 100; x < 2000 && runs.size() < row.runs.size(); ++x) {
      if (page.Ink(x, row.y) == ink) {
        ++length;
        continue;
      }
      runs.push_back(length);
      ink = !ink;
      length = 1;
    }
    EXPECT_EQ(runs, row.runs) << "the line at y " << row.y;
  }
}
}  // namespace
