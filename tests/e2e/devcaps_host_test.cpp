// kolthost devcaps over the sample model: a printer DC made through the installed graphics
// DLL, with what GetDeviceCaps answers, the DEVINFO and the surface.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "host_run.h"
#include "machine_fixture.h"

namespace {
// Each test gets a new fixture object, and with it its own temporary folder, an empty machine root
// and installed_ at false, so no test depends on a printer another one installed.
struct HostDevcaps : ::testing::Test {
  std::string dir, root;
  void SetUp() override {
    char pattern[] = "/tmp/kolt-devcaps-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    root = dir + "/machine";
  }
  void TearDown() override { std::system(("rm -rf " + dir).c_str()); }

  HostResult Kolthost(const std::string& command) { return RunKolthost(command, dir + "/stderr"); }
  // Runs kolthost devcaps; the first run installs the sample as printer P.
  HostResult Run(const std::string& options) {
    // The model is passed until a run succeeds. After a failed run the flag stays false, so the
    // next run passes it again.
    std::string model = installed_ ? "" : " --model " + SourcePath("samples/KOLTFEND.RPD");
    HostResult r = Kolthost("devcaps --root " + root + " --printer P" + model + " " + options + " --json");
    if (r.exit == 0) installed_ = true;
    return r;
  }
  bool installed_ = false;
};

// The band the driver computes: about 300 KB of 1-bit rows in multiples of 32, at most the page.
long long BandRows(long long width, long long length) {
  // For a width of 4960, a row takes (4991 / 32) * 4 = 620 bytes, padded to 32 bits; 307200 / 620
  // = 495 rows, cut to 480 and raised by 32 to 512. The width must be at least 1, or the division
  // is by zero.
  long long rows = (307200 / (((width + 31) / 32) * 4)) / 32 * 32 + 32;
  // A page shorter than the band gets one band of its own length, which needn't be a multiple of
  // 32.
  return rows < length ? rows : length;
}

TEST_F(HostDevcaps, TheSamplePrinterDrawsOnA24BitDeviceSurfaceAt600Dpi) {
  HostResult r = Run("");
  ASSERT_EQ(r.exit, 0) << r.err;
  const JsonValue& caps = r.json["caps"];
  EXPECT_EQ(caps["LOGPIXELSX"].number, 600);
  EXPECT_EQ(caps["LOGPIXELSY"].number, 600);
  EXPECT_EQ(caps["TECHNOLOGY"].number, 2);
  EXPECT_GT(caps["HORZRES"].number, 0);
  EXPECT_GE(caps["PHYSICALWIDTH"].number, caps["HORZRES"].number);
  const JsonValue& surface = r.json["surface"];
  EXPECT_EQ(surface["kind"].text, "device");
  EXPECT_EQ(surface["format"].text, "24bpp");
  EXPECT_EQ(surface["hooks"].text, "0x24EB");
  // The surface covers the printable area, not the whole sheet that PHYSICALWIDTH measures.
  EXPECT_EQ(surface["width"].number, caps["HORZRES"].number);
  EXPECT_EQ(surface["height"].number, caps["VERTRES"].number);
  // A device surface isn't banded, so its row count is null rather than zero.
  EXPECT_EQ(surface["bandRows"].type, JsonValue::kNull);
  const JsonValue& devinfo = r.json["devinfo"];
  EXPECT_EQ(devinfo["fonts"].number, 0);
  EXPECT_EQ(devinfo["ditherFormat"].text, "24bpp");
  EXPECT_EQ(devinfo["palette"]["kind"].text, "bgr");
  EXPECT_EQ(r.json["devmode"].text, "none");
}

// The smaller model offers image printing on no sheet: it is stored as it is.
TEST_F(HostDevcaps, ImagePrintGivesABandOfAbout300KB) {
  HostResult r = Run("--raw rdmImagePrint=1");
  ASSERT_EQ(r.exit, 0) << r.err;
  const JsonValue& caps = r.json["caps"];
  const JsonValue& surface = r.json["surface"];
  EXPECT_EQ(surface["kind"].text, "banded");
  EXPECT_EQ(surface["format"].text, "24bpp");
  EXPECT_EQ(surface["hooks"].text, "0xB");
  EXPECT_EQ(surface["width"].number, caps["HORZRES"].number);
  // The expected rows come from the 1-bit row size although this surface is 24bpp: the colour
  // depth doesn't make the band shorter.
  EXPECT_EQ(surface["bandRows"].number, BandRows(caps["HORZRES"].number, caps["VERTRES"].number));
  EXPECT_EQ(r.json["devinfo"]["graphicsCaps"].text.substr(0, 2), "0x");
  EXPECT_EQ(r.json["devmode"].text, "session");
  EXPECT_EQ(r.json["sets"][0]["accepted"].boolean, true);

  // The second setting changes the colour depth: the surface, the dither format and BITSPIXEL all
  // go to one bit, and the palette becomes an indexed one.
  r = Run("--raw rdmImagePrint=1 --raw rdmColorProcess=1");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.json["surface"]["format"].text, "1bpp");
  EXPECT_EQ(r.json["devinfo"]["ditherFormat"].text, "1bpp");
  EXPECT_EQ(r.json["devinfo"]["cxDither"].number, 8);
  EXPECT_EQ(r.json["devinfo"]["palette"]["kind"].text, "indexed");
  EXPECT_EQ(r.json["devinfo"]["palette"]["colors"][1].text, "0xFFFFFF");
  EXPECT_EQ(r.json["caps"]["BITSPIXEL"].number, 1);
}

TEST_F(HostDevcaps, ADevmodeFileReachesTheDriver) {
  // Installs printer P first, because the devmode command below names it without giving a model.
  ASSERT_EQ(Run("").exit, 0);
  std::string file = dir + "/banded.devmode";
  HostResult made =
      Kolthost("devmode default --root " + root + " --printer P --raw rdmImagePrint=1 --out " + file);
  ASSERT_EQ(made.exit, 0) << made.err;
  // No raw setting is given here, so the banded surface can only come from the file.
  HostResult r = Run("--devmode " + file);
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.json["devmode"].text, "file");
  EXPECT_EQ(r.json["surface"]["kind"].text, "banded");
}

TEST_F(HostDevcaps, RefusedInput) {
  // With P installed, the refusals below are due to the bad argument and not to a missing printer.
  ASSERT_EQ(Run("").exit, 0);
  // Calls Kolthost directly, since Run always names printer P.
  HostResult r = Kolthost("devcaps --root " + root + " --printer Nobody");
  EXPECT_EQ(r.exit, 2);
  EXPECT_NE(r.err.find("kolthost: devcaps:"), std::string::npos);
  r = Run("--devmode " + dir + "/missing");
  EXPECT_EQ(r.exit, 2);
  // Run puts --json right after this, so the option has no file name behind it.
  r = Run("--devmode");
  EXPECT_EQ(r.exit, 2);
}
}  // namespace
