// The drawing script's runner over a recording graphics DLL: which driver calls each command
// becomes, a failed call that still ends the page and the document, and lengths past the
// device's coordinates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdi_machine.h"
#include "print_script.h"
#include "winsub/errors.h"
#include "winsub/gdi.h"
#include "winsub/host/gdi_host.h"
#include "winsub/machine.h"
#include "winsub/modules.h"

namespace {
// Where the driver file lies once InstallPrinter has put it in place, so it can be loaded only
// after that.
const char16_t kDriverFile[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\TESTGR.DLL";
using Lines = std::vector<std::string>;

// Runs scripts against an installed printer whose driver keeps a list of the calls made to it. The
// test holds that driver loaded throughout, and Run cuts out the calls that belong to one script.
class ScriptRunnerTest : public GdiMachineTest {
 protected:
  void SetUp() override {
    GdiMachineTest::SetUp();
    InstallPrinter(RECORDING_DRIVER_PATH, "");
    driver_ = LoadLibraryW(kDriverFile);  // held, so that the recording outlives the DC's loads
    ASSERT_NE(driver_, nullptr);
  }
  void TearDown() override {
    // Released before the base class takes the machine down, while the driver is still installed.
    FreeLibrary(driver_);
    GdiMachineTest::TearDown();
  }
  // Runs the script on a fresh DC; the driver calls from StartDoc on.
  printscript::RunReport Run(const std::string& text, Lines* calls) {
    // For scripts that do not care about reset: the DEVMODE is left unchanged and the reset goes
    // on.
    printscript::ResetDevmode reset = [](const std::vector<std::string>&, std::vector<uint8_t>*) {
      return true;
    };
    return Run(text, calls, reset);
  }
  printscript::RunReport Run(const std::string& text, Lines* calls, const printscript::ResetDevmode& reset) {
    printscript::Script script;
    int line = 0;
    std::string error;
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function must return
    // a report.
    EXPECT_TRUE(printscript::ParseScript(text, &script, &line, &error)) << line << ": " << error;
    HDC hdc = CreateDCW(nullptr, u"Test Printer", nullptr, nullptr);
    EXPECT_NE(hdc, nullptr);
    // Refers to the driver's own list, not a copy, so it grows as the driver is called.
    const Lines& all = *winsub::ProcAs<const Lines* (*)()>(GetProcAddress(driver_, "RecordedCalls"))();
    // The list also holds the calls from creating this DC and from earlier runs, and the mark
    // leaves them out.
    size_t mark = all.size();
    // 220 bytes is the size of a DEVMODEW.
    std::vector<uint8_t> devmode(220, 0);
    printscript::RunReport report = printscript::RunScript(script, &hdc, u"Doc", devmode, reset);
    // Copied before DeleteDC, so that the calls which take the device down are not part of the
    // result.
    calls->assign(all.begin() + static_cast<long>(mark), all.end());
    EXPECT_TRUE(DeleteDC(hdc));
    // With the DC gone the count must be back at zero, so a pen, brush, font or bitmap that the
    // run failed to delete shows up here.
    EXPECT_EQ(winsub::gdi::LiveGdiObjects(), 0);
    return report;
  }
  // Keeps the text before the first space. A call logged without arguments has no space, and
  // substr then keeps it whole.
  static Lines Names(const Lines& calls) {
    Lines names;
    for (const std::string& call : calls) names.push_back(call.substr(0, call.find(' ')));
    return names;
  }
  HMODULE driver_ = nullptr;
};

TEST_F(ScriptRunnerTest, EachCommandReachesTheDriverAsGdiSendsIt) {
  // In order, rect gives DrvStrokeAndFillPath, polygon and line a DrvStrokePath each, and patblt
  // DrvBitBlt. The three images give DrvBitBlt, DrvStretchBlt for the one with a size, and
  // DrvCopyBits. Then come the escape, the text and the masked image as another DrvBitBlt. Pen,
  // brush, font and clip make no call of their own.
  Lines calls;
  printscript::RunReport report =
      Run("document \"Named\"\n"
          "page\n"
          "pen width=3 color=#FF0000\n"
          "brush solid #0000FF\n"
          "rect 1 2 30 40\n"
          "brush none\n"
          "polygon 0,0 10,0 5,5\n"
          "line 0,0 10,10\n"
          "patblt 0 0 4 4 rop=0x5A0049\n"
          "path\nmove 0,0\nline 10,0\nclose\nend fill\n"
          "image 0 0 gradient:2x2:24\n"
          "image 0 0 gradient:2x2:8 4 4\n"
          "image 0 0 gradient:2x2:1 via=copybits\n"
          "escape 4100 out 8\n"
          "clip rect 0 0 50 50\n"
          "font \"Arial\" 40\n"
          "text 10 0 \"AB\" opaque 0 0 70 50 dx=30,30\n"
          "clip none\n"
          "image 0 0 gradient:2x2:24 mask=gradient:2x2:1\n"
          "page\n",
          &calls);
  EXPECT_FALSE(report.failed) << report.call;
  // The last page holds no drawing and is not ended by the script; the runner ends it and it still
  // counts.
  EXPECT_EQ(report.pages, 2);
  EXPECT_GT(report.job, 0u);
  // The fill without a brush draws nothing; the polygon without one is only outlined.
  ASSERT_EQ(Names(calls),
            (Lines{"DrvStartDoc", "DrvStartPage", "DrvStrokeAndFillPath", "DrvStrokePath", "DrvStrokePath",
                   "DrvBitBlt", "DrvBitBlt", "DrvStretchBlt", "DrvCopyBits", "DrvEscape", "DrvTextOut",
                   "DrvBitBlt", "DrvSendPage", "DrvStartPage", "DrvSendPage", "DrvEndDoc"}))
      << ::testing::PrintToString(calls);
  EXPECT_EQ(calls[0], "DrvStartDoc Named " + std::to_string(report.job));
  // Path coordinates are in sixteenths of a pixel: 1 and 2 become 16 and 32. A rectangle leaves
  // out its right and bottom edge, so 30 and 40 become 29 * 16 = 464 and 39 * 16 = 624.
  EXPECT_EQ(calls[2].substr(0, 60), "DrvStrokeAndFillPath [16,32 464,32 464,624 16,624 z]clip=tri");
  EXPECT_EQ(calls[3].substr(0, 37), "DrvStrokePath [0,0 160,0 80,80 z]clip");
  // The driver gets the raster operation as a ROP4, with 5A for both foreground and background. It
  // uses no source bitmap, hence src=0.
  EXPECT_EQ(calls[5].substr(0, 21), "DrvBitBlt 5A5A src=0 ");
  EXPECT_EQ(calls[6].substr(0, 21), "DrvBitBlt CCCC src=1 ");
  // An image whose target size differs from its own is stretched, here from 2 x 2 to 4 x 4.
  EXPECT_EQ(calls[7].substr(0, 36), "DrvStretchBlt 0,0,4,4 from 0,0,2,2 m");
  // The second glyph stands 30 to the right of the first, as dx asks. The y is that of the
  // baseline: the script gave 0 for the top of the text, which is how GDI aligns it by default.
  EXPECT_EQ(calls[10].substr(calls[10].find(" at ")),
            " at 10,38 40,38 opaque=0,0,70,50 fore=0 clip=rect(0,0,50,50)");
  // The low byte CC copies the source where the mask is set, and the high byte AA leaves the page
  // as it is elsewhere.
  EXPECT_EQ(calls[11].substr(0, 27), "DrvBitBlt AACC src=1 mask=1");
  ASSERT_EQ(report.escapes.size(), 1u);
  EXPECT_EQ(report.escapes[0].code, 4100);
  // Lines are counted through the whole script, including the five that make up the path.
  EXPECT_EQ(report.escapes[0].line, 18);
  EXPECT_EQ(report.escapes[0].output.size(), 8u);
}

// The new instance hears the running document's start again.
TEST_F(ScriptRunnerTest, ResetEndsThePageAndResetsTheDcWithTheChangedDevmode) {
  std::vector<std::vector<std::string>> asked;
  printscript::ResetDevmode reset = [&](const std::vector<std::string>& assignments,
                                        std::vector<uint8_t>* devmode) {
    // Kept so that the test can check that the assignments arrive in one call, in script order and
    // unparsed.
    asked.push_back(assignments);
    (*devmode)[0] = 'R';
    return true;
  };
  Lines calls;
  // The open page is sent before the new device is made. DrvResetPDEV then lets the driver carry
  // state from the old device to the new one, so the old one is disabled only after it.
  printscript::RunReport report = Run("page\nreset dmCopies=2 dmOrientation=2\npage\n", &calls, reset);
  EXPECT_FALSE(report.failed) << report.call;
  EXPECT_EQ(asked, (std::vector<std::vector<std::string>>{{"dmCopies=2", "dmOrientation=2"}}));
  EXPECT_EQ(Names(calls),
            (Lines{"DrvStartDoc", "DrvStartPage", "DrvSendPage", "DrvEnablePDEV", "DrvCompletePDEV",
                   "DrvResetPDEV", "DrvDisableSurface", "DrvDisablePDEV", "DrvEnableSurface", "DrvStartDoc",
                   "DrvStartPage", "DrvSendPage", "DrvEndDoc"}))
      << ::testing::PrintToString(calls);

  // A DEVMODE that cannot be made fails the reset before ResetDCW.
  printscript::ResetDevmode refused = [](const std::vector<std::string>&, std::vector<uint8_t>*) {
    return false;
  };
  // The callback refuses, so the second page and its rect are not reached, yet the document is
  // still ended. Run replaces the contents of calls, so the earlier list does not mix in.
  report = Run("page\nreset dmCopies=2\npage\nrect 0 0 1 1\n", &calls, refused);
  EXPECT_TRUE(report.failed);
  EXPECT_EQ(report.call, "the DEVMODE of reset");
  EXPECT_EQ(report.line, 2);
  EXPECT_EQ(Names(calls), (Lines{"DrvStartDoc", "DrvStartPage", "DrvSendPage", "DrvEndDoc"}));
}

TEST_F(ScriptRunnerTest, AFailedCallStopsTheDrawingButEndsThePageAndDocument) {
  Lines calls;
  printscript::RunReport report = Run("page\nfont \"NoSuchFace\" 20\ntext 0 0 \"A\"\nrect 0 0 5 5\n", &calls);
  EXPECT_TRUE(report.failed);
  EXPECT_EQ(report.call, "ExtTextOutW");
  EXPECT_EQ(report.lastError, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(report.line, 3);
  EXPECT_EQ(Names(calls), (Lines{"DrvStartDoc", "DrvStartPage", "DrvSendPage", "DrvEndDoc"}));
}

// A gradient as a pattern brush: the driver realises it from the DIB the script packs, once
// for both figures it fills.
TEST_F(ScriptRunnerTest, APatternBrushFromAGradientIsRealisedByTheDriver) {
  // Covers the depths with a colour table (1, 4, 8) and those without (16, 24, 32), since the
  // packed DIB is laid out differently for the two.
  for (const char* depth : {"1", "4", "8", "16", "24", "32"}) {
    Lines calls;
    printscript::RunReport report = Run(
        std::string("page\nbrush pattern gradient:6x3:") + depth + "\nrect 0 0 20 20\npolygon 0,0 9,0 0,9\n",
        &calls);
    EXPECT_FALSE(report.failed) << depth << ": " << report.call;
    // Two fills but one DrvRealizeBrush: the polygon uses the realisation made for the rect.
    ASSERT_EQ(Names(calls), (Lines{"DrvStartDoc", "DrvStartPage", "DrvRealizeBrush", "DrvStrokeAndFillPath",
                                   "DrvStrokeAndFillPath", "DrvSendPage", "DrvEndDoc"}))
        << depth;
    EXPECT_EQ(calls[2], "DrvRealizeBrush 6") << depth;
    EXPECT_NE(calls[3].find(" brush=pattern6 "), std::string::npos) << depth << ": " << calls[3];
  }
}

TEST_F(ScriptRunnerTest, HooksThatDeclineLeaveTheDrawingToGdi) {
  // Must be set before Run, which creates the DC and with it the device.
  ASSERT_TRUE(winsub::machine::SetSetting("test.surface", "device-refuse"));
  Lines calls;
  printscript::RunReport report =
      Run("page\npatblt 0 0 4 4\nreset dmCopies=2\npage\npatblt 1 1 4 4\n", &calls);
  EXPECT_FALSE(report.failed) << report.call;
  // One patblt on either side of the reset, so the count must carry on from the old device to the
  // new one.
  EXPECT_EQ(report.leftToGdi, 2);
}

// The script reader and GDI share one coordinate range: both of its ends are drawn, one past
// either end is refused by the reader and by GDI alike.
TEST_F(ScriptRunnerTest, TheReaderAndGdiTakeTheSameCoordinateRange) {
  struct Row {
    LONG x;
    bool inside;
  };
  // 134217727 is 2^27 - 1 and -134217728 is -2^27, the ends of the signed 28-bit whole part of a
  // 28.4 coordinate.
  const Row kRows[] = {
      {134217727, true},
      {-134217728, true},
      {134217728, false},
      {-134217729, false},
  };
  for (const Row& row : kRows) {
    const std::string text = "page\nline 0,0 " + std::to_string(row.x) + ",100\n";
    printscript::Script script;
    int line = 0;
    std::string error;
    EXPECT_EQ(printscript::ParseScript(text, &script, &line, &error), row.inside) << row.x << ": " << error;
    // Run expects its script to parse, so it is called just for the rows that the reader takes.
    if (row.inside) {
      Lines calls;
      printscript::RunReport report = Run(text, &calls);
      EXPECT_FALSE(report.failed) << row.x << ": " << report.call << " " << report.lastError;
      // The first two calls are DrvStartDoc and DrvStartPage, so the line is the third.
      EXPECT_EQ(Names(calls)[2], "DrvStrokePath") << row.x;
    }
    // Draws the same line through GDI directly, because the reader would stop the outside values
    // before they got there.
    HDC hdc = CreateDCW(nullptr, u"Test Printer", nullptr, nullptr);
    ASSERT_NE(hdc, nullptr);
    DOCINFOW doc = {sizeof(DOCINFOW), u"Range", nullptr, nullptr, 0};
    ASSERT_GT(StartDocW(hdc, &doc), 0);
    ASSERT_EQ(StartPage(hdc), 1);
    const POINT points[] = {{0, 0}, {row.x, 100}};
    // A value GDI would not set here, so a refusal that left the last error alone would be
    // noticed.
    SetLastError(0xDEADBEEF);
    EXPECT_EQ(Polyline(hdc, points, 2), row.inside ? TRUE : FALSE) << row.x;
    if (!row.inside) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << row.x;
    }
    // The page and the document are ended after a refused line too, so that the DC is deleted with
    // no job open.
    EndPage(hdc);
    EndDoc(hdc);
    EXPECT_TRUE(DeleteDC(hdc));
  }
}

TEST_F(ScriptRunnerTest, ALengthPastTheCoordinatesIsBadInput) {
  Lines calls;
  // The number 300000 is within the reader's range, and how many dots an inch has is not known
  // until there is a device. At 600 dpi it makes 180000000 dots, past 134217727, so the runner is
  // the one to refuse it.
  printscript::RunReport report = Run("page\nrect 0 0 300000in 1\n", &calls);
  EXPECT_TRUE(report.badInput);
  // No GDI call went wrong, so the report marks the input as bad and leaves failed unset.
  EXPECT_FALSE(report.failed);
  EXPECT_EQ(report.line, 2);
  EXPECT_EQ(report.message, "a length past the device's coordinate range at 600 dpi");
}
}  // namespace
