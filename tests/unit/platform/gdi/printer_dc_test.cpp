// Printer DCs over a recording graphics DLL and configuration DLL: what each GDI call
// hands the driver, and the engine when the driver declines.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gdi_machine.h"
#include "srgb_profile.h"
#include "winsub/errors.h"
#include "winsub/gdi.h"
#include "winsub/host/gdi_host.h"
#include "winsub/machine.h"
#include "winsub/modules.h"

namespace printer_dc_test {

namespace {
// Draws on printer DCs through GDI calls and compares the text lines that a test driver records
// for the hooks it is given. The fixture installs that driver and a configuration DLL, keeps both
// loaded and clears their recordings, so that a test starts from an empty list. A test notes the
// length of the list, draws, and looks at what was added since. Settings choose the driver's
// surface or make it refuse work, and are made before the DC they concern. Two tests draw on
// memory bitmaps instead and read the pixels back.
const char16_t kDriverFile[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\TESTGR.DLL";
const char16_t kConfigFile[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\TESTUI.DLL";
using Lines = std::vector<std::string>;

class PrinterDcTest : public GdiMachineTest {
 protected:
  void SetUp() override {
    GdiMachineTest::SetUp();
    InstallPrinter(RECORDING_DRIVER_PATH, RECORDING_CONFIG_PATH);
    // Held for the test, so that the recordings outlive the DC's own loads.
    driver_ = LoadLibraryW(kDriverFile);
    config_ = LoadLibraryW(kConfigFile);
    ASSERT_NE(driver_, nullptr);
    ASSERT_NE(config_, nullptr);
    // The recordings are reached through functions that the DLLs export, so both DLLs must be
    // loaded first. Clearing them here lets a test count from zero, as
    // EnableSequenceAndCapabilities does with CallsFrom(5).
    winsub::ProcAs<void (*)()>(GetProcAddress(driver_, "ResetRecordedCalls"))();
    winsub::ProcAs<void (*)()>(GetProcAddress(config_, "ResetRecordedEvents"))();
  }
  void TearDown() override {
    FreeLibrary(config_);
    FreeLibrary(driver_);
    GdiMachineTest::TearDown();
  }
  // Returns a copy of the driver's list, so the lines a test holds stay as they were while later
  // calls are recorded.
  Lines Calls() { return *winsub::ProcAs<const Lines* (*)()>(GetProcAddress(driver_, "RecordedCalls"))(); }
  // The calls recorded from position `from` on.
  Lines CallsFrom(size_t from) {
    Lines all = Calls();
    // The position is held to the size of the list, since an iterator past the end would be
    // undefined. A position beyond the end gives an empty result.
    return Lines(all.begin() + static_cast<long>(std::min(from, all.size())), all.end());
  }
  std::vector<int> Events() {
    return *winsub::ProcAs<const std::vector<int>* (*)()>(GetProcAddress(config_, "RecordedEvents"))();
  }
  HDC Create() { return CreateDCW(nullptr, u"Test Printer", nullptr, nullptr); }
  // Leaves a document and a page open; the caller closes them with EndPage, EndDoc and DeleteDC,
  // in that order. The checks are EXPECT and not ASSERT because a fatal assertion can't be used in
  // a function that returns a value.
  HDC StartedPage() {
    HDC hdc = Create();
    DOCINFOW doc = {sizeof(DOCINFOW), u"Report", nullptr, nullptr, 0};
    EXPECT_GT(StartDocW(hdc, &doc), 0);
    EXPECT_EQ(StartPage(hdc), 1);
    return hdc;
  }
  HMODULE driver_ = nullptr;
  HMODULE config_ = nullptr;
};

// A DIB section of w x h at 24 bits in a memory DC.
struct MemoryBitmap {
  MemoryBitmap(LONG w, LONG h, WORD bits = 24) {
    // BITMAPINFO has room for one colour only, and a 1-bit bitmap needs two. The zeroed first
    // entry is black and the second is set to white below; at 24 bits the table isn't used.
    struct {
      BITMAPINFOHEADER header;
      RGBQUAD colors[2];
    } info = {};
    // The negative height makes the bitmap top-down, so row 0 comes first in memory and a test can
    // find a pixel at y * stride + x * 3.
    info.header = {sizeof(BITMAPINFOHEADER), w, -h, 1, bits, BI_RGB, 0, 0, 0, bits == 1 ? 2u : 0u, 0};
    info.colors[1] = RGBQUAD{255, 255, 255, 0};
    const BITMAPINFO& bmi = *reinterpret_cast<const BITMAPINFO*>(&info);
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits_, nullptr, 0);
    SelectObject(dc, bitmap);
  }
  ~MemoryBitmap() {
    // The DC goes first, because GDI doesn't delete a bitmap that is still selected into a DC.
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  HDC dc;
  HBITMAP bitmap;
  // Set by CreateDIBSection to the pixel memory, which belongs to the bitmap: it must not be freed
  // here or read after the bitmap is deleted.
  void* bits_ = nullptr;
};

TEST_F(PrinterDcTest, EnableSequenceAndCapabilities) {
  // 196608 is 0x30000, and the driver records the version in hexadecimal, hence the 30000 after
  // DrvEnableDriver below.
  ASSERT_TRUE(winsub::machine::SetSetting("gdi.engine_version", "196608"));
  HDC hdc = Create();
  ASSERT_NE(hdc, nullptr);
  EXPECT_EQ(Calls(), (Lines{"DrvQueryDriverInfo 1", "DrvEnableDriver 30000", "DrvEnablePDEV 1 printer",
                            "DrvCompletePDEV 1", "DrvEnableSurface 1"}));
  struct Case {
    INT index, value;
  };
  const Case kCaps[] = {{HORZRES, 100},  {VERTRES, 90}, {LOGPIXELSX, 600},     {BITSPIXEL, 24},
                        {TECHNOLOGY, 2}, {HORZSIZE, 4}, {DRIVERVERSION, 0x500}};
  for (const Case& c : kCaps) EXPECT_EQ(GetDeviceCaps(hdc, c.index), c.value) << c.index;
  winsub::gdi::DcFacts facts;
  ASSERT_TRUE(winsub::gdi::GetDcFacts(hdc, &facts));
  EXPECT_EQ(facts.surfaceType, STYPE_DEVICE);
  EXPECT_EQ(facts.format, BMF_24BPP);
  EXPECT_EQ(facts.hooks, 0x24EBu);
  EXPECT_FALSE(facts.banding);
  EXPECT_NE(facts.devinfo.hpalDefault, nullptr);
  EXPECT_TRUE(DeleteDC(hdc));
  // Creating the DC recorded five calls, so position 5 is the first one made by DeleteDC. The
  // surface goes before its PDEV, and the PDEV before the driver, the reverse of the order in
  // which they were enabled.
  EXPECT_EQ(CallsFrom(5), (Lines{"DrvDisableSurface 1", "DrvDisablePDEV 1", "DrvDisableDriver"}));
  EXPECT_EQ(winsub::gdi::LiveDcs(), 0);
  EXPECT_EQ(winsub::ddi::LiveSurfaces(), 0);
}

TEST_F(PrinterDcTest, DocumentEventsEscapesAndPages) {
  HDC hdc = Create();
  // The calls up to here belong to the creation of the DC; CallsFrom(mark) leaves them out.
  size_t mark = Calls().size();
  DOCINFOW doc = {sizeof(DOCINFOW), u"Report", nullptr, nullptr, 0};
  INT job = StartDocW(hdc, &doc);
  ASSERT_GT(job, 0);
  EXPECT_EQ(StartPage(hdc), 1);
  EXPECT_EQ(EndPage(hdc), 1);
  EXPECT_EQ(ExtEscape(hdc, 4100, 0, nullptr, 0, nullptr), 7);
  EXPECT_EQ(EndDoc(hdc), 1);
  // The escape with three bytes isn't sent by this test. It goes out inside StartDocW, between the
  // STARTDOC and STARTDOCPOST events, and its bytes are the "abc" found in the log. The escape
  // with no input is the ExtEscape call above.
  EXPECT_EQ(CallsFrom(mark), (Lines{"DrvEscape 4100 3", "DrvStartDoc Report " + std::to_string(job),
                                    "DrvStartPage", "DrvSendPage", "DrvEscape 4100 0", "DrvEndDoc 0"}));
  std::vector<winsub::gdi::EscapeRecord> log = winsub::gdi::EscapeLog(hdc);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].escape, 4100u);
  EXPECT_EQ(std::string(log[0].input.begin(), log[0].input.end()), "abc");
  EXPECT_EQ(log[0].answer, 7u);
  EXPECT_TRUE(DeleteDC(hdc));
  // Read after DeleteDC because deleting the DC sends the last event. The list can still be
  // reached then, since the fixture holds its own reference to the configuration DLL.
  EXPECT_EQ(Events(),
            (std::vector<int>{DOCUMENTEVENT_CREATEDCPRE, DOCUMENTEVENT_CREATEDCPOST, DOCUMENTEVENT_STARTDOC,
                              DOCUMENTEVENT_ESCAPE, DOCUMENTEVENT_STARTDOCPOST, DOCUMENTEVENT_STARTPAGE,
                              DOCUMENTEVENT_ENDPAGE, DOCUMENTEVENT_ESCAPE, DOCUMENTEVENT_ENDDOC,
                              DOCUMENTEVENT_ENDDOCPOST, DOCUMENTEVENT_DELETEDC}));
}

TEST_F(PrinterDcTest, EachDrawingCallReachesItsHookWithItsObjects) {
  HDC hdc = StartedPage();
  // A COLORREF keeps red in its low byte, so this brush is 0xFF to GDI. The surface keeps red in
  // the high byte, and the driver therefore records FF0000.
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HGDIOBJ oldBrush = SelectObject(hdc, red);
  MemoryBitmap source(4, 4), mask(4, 4, 1);
  BITMAPINFO dib = {};
  dib.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  // Two pixels of three bytes make six, padded to eight for each scan line, so the two lines of
  // the DIB take 16 bytes and a single line takes the eight of `oneLine`.
  BYTE dibBits[16] = {};
  std::vector<BYTE> oneLine(8);
  const POINT kLine[] = {{1, 1}, {5, 1}}, kBezier[] = {{0, 0}, {1, 2}, {3, 2}, {4, 0}};
  struct Case {
    const char* name;
    std::function<BOOL()> draw;
    std::string expected;
  };
  // Blits are recorded in pixels and paths in 28.4 fixed point, 16 units to the pixel. Rectangle
  // leaves out its right and bottom edge, so 1,2,10,8 is drawn to 9,7 and recorded as 144,112.
  // PatBlt takes a width and a height instead: 1,2 with 10 by 20 ends at 11,22.
  const Case kCases[] = {
      {"PatBlt", [&] { return PatBlt(hdc, 1, 2, 10, 20, PATCOPY); },
       "DrvBitBlt F0F0 src=0 mask=0 clip=trivial rect=1,2,11,22 brush=FF0000"},
      {"Rectangle", [&] { return Rectangle(hdc, 1, 2, 10, 8); },
       "DrvStrokeAndFillPath [16,32 144,32 144,112 16,112 z]clip=trivial pen=0 brush=FF0000 mode=1"},
      {"Polyline", [&] { return Polyline(hdc, kLine, 2); },
       "DrvStrokePath [16,16 80,16 ]clip=trivial pen=0 la=0 mix=D0D"},
      {"PolyBezier", [&] { return PolyBezier(hdc, kBezier, 4); },
       "DrvStrokePath [0,0 b16,32 48,32 64,0 ]clip=trivial pen=0 la=0 mix=D0D"},
      {"BitBlt", [&] { return BitBlt(hdc, 5, 5, 4, 4, source.dc, 0, 0, SRCCOPY); },
       "DrvBitBlt CCCC src=1 mask=0 clip=trivial rect=5,5,9,9 brush=none"},
      {"MaskBlt",
       [&] {
         // MAKEROP4 puts the second operation in the high byte, giving AACC: where the mask is set
         // the source is copied (CC), and elsewhere the destination is kept (AA). A plain
         // operation fills both bytes alike, as in CCCC or 8888.
         return MaskBlt(hdc, 5, 5, 4, 4, source.dc, 0, 0, mask.bitmap, 0, 0, MAKEROP4(SRCCOPY, 0x00AA0029u));
       },
       "DrvBitBlt AACC src=1 mask=1 clip=trivial rect=5,5,9,9 brush=none"},
      {"StretchBlt", [&] { return StretchBlt(hdc, 0, 0, 8, 8, source.dc, 0, 0, 4, 4, SRCCOPY); },
       "DrvStretchBlt 0,0,8,8 from 0,0,4,4 mode=3 clip=trivial"},
      {"StretchBlt ROP", [&] { return StretchBlt(hdc, 0, 0, 8, 8, source.dc, 0, 0, 4, 4, SRCAND); },
       "DrvStretchBltROP 0,0,8,8 rop4=8888"},
      {"StretchDIBits",
       [&] {
         return StretchDIBits(hdc, 0, 0, 4, 4, 0, 0, 2, 2, dibBits, &dib, DIB_RGB_COLORS, SRCCOPY) == 2;
       },
       "DrvStretchBlt 0,0,4,4 from 0,0,2,2 mode=3 clip=trivial"},
      {"SetDIBitsToDevice",
       [&] { return SetDIBitsToDevice(hdc, 3, 3, 2, 2, 0, 0, 0, 2, dibBits, &dib, DIB_RGB_COLORS) == 2; },
       "DrvCopyBits src=1 clip=trivial rect=3,3,5,5"},
      // One scan line of the two: only its eight bytes are read.
      {"SetDIBitsToDevice one line",
       [&] {
         return SetDIBitsToDevice(hdc, 3, 3, 2, 1, 0, 0, 0, 1, oneLine.data(), &dib, DIB_RGB_COLORS) == 1;
       },
       "DrvCopyBits src=1 clip=trivial rect=3,3,5,4"},
  };
  for (const Case& c : kCases) {
    size_t mark = Calls().size();
    EXPECT_TRUE(c.draw()) << c.name;
    // The whole list is compared, so a second hook call for the same drawing fails the case as
    // surely as a wrong one.
    EXPECT_EQ(CallsFrom(mark), Lines{c.expected}) << c.name;
  }
  SelectObject(hdc, oldBrush);
  DeleteObject(red);
  EndPage(hdc);
  EndDoc(hdc);
  DeleteDC(hdc);
}

TEST_F(PrinterDcTest, PathCallsReachThePathHooksAndTheClip) {
  HDC hdc = StartedPage();
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HGDIOBJ oldBrush = SelectObject(hdc, red);
  const POINT kLine[] = {{1, 1}, {5, 1}}, kCurve[] = {{1, 2}, {3, 2}, {4, 0}};
  // Records the figures between BeginPath and EndPath and leaves the finished path in the DC, for
  // the call that follows to use up.
  auto path = [&](const std::function<void()>& figures) {
    BeginPath(hdc);
    figures();
    return EndPath(hdc);
  };
  // Left open on purpose: no CloseFigure follows the second line. The z in the expected fills
  // shows that filling closed the figure.
  auto triangle = [&] {
    MoveToEx(hdc, 0, 0, nullptr);
    LineTo(hdc, 10, 0);
    LineTo(hdc, 0, 10);
  };
  struct Case {
    const char* name;
    std::function<BOOL()> draw;
    Lines expected;
  };
  const Case kCases[] = {
      {"closed figure stroked",
       [&] {
         path([&] {
           MoveToEx(hdc, 1, 1, nullptr);
           LineTo(hdc, 5, 1);
           LineTo(hdc, 5, 4);
           CloseFigure(hdc);
         });
         return StrokePath(hdc);
       },
       {"DrvStrokePath [16,16 80,16 80,64 z]clip=trivial pen=0 la=0 mix=D0D"}},
      {"open figure filled closes",
       [&] {
         path(triangle);
         return FillPath(hdc);
       },
       {"DrvFillPath [0,0 160,0 0,160 z]clip=trivial brush=FF0000 mix=D0D mode=1"}},
      {"stroke and fill, winding",
       [&] {
         SetPolyFillMode(hdc, WINDING);
         path(triangle);
         BOOL ok = StrokeAndFillPath(hdc);
         // Put back because the DC is shared by the cases. The driver records the modes as 1 for
         // ALTERNATE and 2 for WINDING.
         SetPolyFillMode(hdc, ALTERNATE);
         return ok;
       },
       {"DrvStrokeAndFillPath [0,0 160,0 0,160 z]clip=trivial pen=0 brush=FF0000 mode=2"}},
      {"lines then Béziers in one figure",
       [&] {
         path([&] {
           MoveToEx(hdc, 0, 0, nullptr);
           LineTo(hdc, 1, 0);
           // The curve starts at the current position, (1,0), so only three points are passed and
           // the figure goes on: 16,0 and then b16,32 48,32 64,0 in fixed point.
           PolyBezierTo(hdc, kCurve, 3);
         });
         return StrokePath(hdc);
       },
       {"DrvStrokePath [0,0 16,0 b16,32 48,32 64,0 ]clip=trivial pen=0 la=0 mix=D0D"}},
      {"figure calls join the bracket",
       [&] {
         path([&] {
           // Inside the bracket these calls draw nothing themselves. Their figures are added to
           // the path, and one StrokePath then sends both in a single hook call.
           Rectangle(hdc, 1, 2, 10, 8);
           Polyline(hdc, kLine, 2);
         });
         return StrokePath(hdc);
       },
       {"DrvStrokePath [16,32 144,32 144,112 16,112 z][16,16 80,16 ]clip=trivial pen=0 la=0 mix=D0D"}},
      {"LineTo outside a path strokes from the current position",
       [&] {
         MoveToEx(hdc, 2, 2, nullptr);
         POINT at = {};
         return LineTo(hdc, 6, 2) && GetCurrentPositionEx(hdc, &at) && at.x == 6 && at.y == 2;
       },
       {"DrvStrokePath [32,32 96,32 ]clip=trivial pen=0 la=0 mix=D0D"}},
      {"rectangle path clips as one rectangle",
       [&] {
         // Rectangle stops one short of 11,9, so the path runs from 0,0 to 10,8. A region made of
         // one rectangle reaches the driver as a rectangular clip and not as a complex one.
         path([&] { Rectangle(hdc, 0, 0, 11, 9); });
         BOOL ok = SelectClipPath(hdc, RGN_COPY) && PatBlt(hdc, 0, 0, 4, 4, PATCOPY);
         // Takes the clip off again; otherwise it would stay in the DC for the cases after this
         // one.
         SelectClipRgn(hdc, nullptr);
         return ok;
       },
       {"DrvBitBlt F0F0 src=0 mask=0 clip=rect(0,0,10,8) rect=0,0,4,4 brush=FF0000"}},
      {"triangle path clips as a complex region",
       [&] {
         path(triangle);
         BOOL ok = SelectClipPath(hdc, RGN_AND) && PatBlt(hdc, 0, 0, 4, 4, PATCOPY);
         SelectClipRgn(hdc, nullptr);
         return ok;
       },
       {"DrvBitBlt F0F0 src=0 mask=0 clip=complex(0,0,10,10) rect=0,0,4,4 brush=FF0000"}},
  };
  for (const Case& c : kCases) {
    size_t mark = Calls().size();
    EXPECT_TRUE(c.draw()) << c.name;
    EXPECT_EQ(CallsFrom(mark), c.expected) << c.name;
  }

  // Serves the foreign DC case too: its address is cast to an HDC, a value that GDI never handed
  // out.
  POINT at = {};
  struct Refusal {
    const char* name;
    std::function<BOOL()> call;
    DWORD error;
  };
  // A 28.4 number has 28 bits for whole pixels, which run from -0x8000000 to 0x7FFFFFF. The two
  // limit cases lie one step outside: 0x8000000 * 16 is 2 to the power 31, one more than a signed
  // 32-bit value holds.
  const Refusal kRefusals[] = {
      {"StrokePath without a path", [&] { return StrokePath(hdc); }, ERROR_CAN_NOT_COMPLETE},
      {"EndPath without BeginPath", [&] { return EndPath(hdc); }, ERROR_CAN_NOT_COMPLETE},
      {"FillPath inside the bracket",
       [&] {
         BeginPath(hdc);
         triangle();
         BOOL ok = FillPath(hdc);
         // The refused call leaves the bracket open, so it is dropped here; the next case would
         // otherwise start inside a path.
         AbortPath(hdc);
         return ok;
       },
       ERROR_CAN_NOT_COMPLETE},
      {"CloseFigure without a figure",
       [&] {
         BeginPath(hdc);
         BOOL ok = CloseFigure(hdc);
         AbortPath(hdc);
         return ok;
       },
       ERROR_CAN_NOT_COMPLETE},
      {"a path is used once",
       [&] {
         path(triangle);
         // This stroke succeeds and uses up the path. Only the result of the second one, which
         // finds no path, is returned.
         StrokePath(hdc);
         return StrokePath(hdc);
       },
       ERROR_CAN_NOT_COMPLETE},
      {"a foreign DC", [&] { return BeginPath(reinterpret_cast<HDC>(&at)); }, ERROR_INVALID_PARAMETER},
      {"Béziers by twos", [&] { return PolyBezierTo(hdc, kCurve, 2); }, ERROR_INVALID_PARAMETER},
      {"LineTo beyond 28.4", [&] { return LineTo(hdc, 0x8000000, 0); }, ERROR_INVALID_PARAMETER},
      {"MoveToEx beyond 28.4", [&] { return MoveToEx(hdc, 0, -0x8000001, nullptr); },
       ERROR_INVALID_PARAMETER},
      {"clip mode unknown",
       [&] {
         path(triangle);
         BOOL ok = SelectClipPath(hdc, 9);
         AbortPath(hdc);
         return ok;
       },
       ERROR_INVALID_PARAMETER},
  };
  for (const Refusal& r : kRefusals) {
    SetLastError(0);
    size_t mark = Calls().size();
    BOOL ok = r.call();
    EXPECT_FALSE(ok) << r.name;
    EXPECT_EQ(GetLastError(), r.error) << r.name;
    // Only the case that uses its path once draws (the first time).
    EXPECT_LE(CallsFrom(mark).size(), 1u) << r.name;
  }
  SelectObject(hdc, oldBrush);
  DeleteObject(red);
  EndPage(hdc);
  EndDoc(hdc);
  DeleteDC(hdc);
}

TEST_F(PrinterDcTest, ClipPathsCombineAndHoldOnAMemoryBitmap) {
  MemoryBitmap bitmap(12, 12);
  auto white = [&](LONG x, LONG y) {
    // Twelve pixels of three bytes make a row of 36 bytes, already a multiple of four, so there is
    // no padding to add. The formula holds for this width only.
    const BYTE* pixel = static_cast<const BYTE*>(bitmap.bits_) + y * 36 + x * 3;
    return pixel[0] == 0xFF && pixel[1] == 0xFF && pixel[2] == 0xFF;
  };
  BeginPath(bitmap.dc);
  MoveToEx(bitmap.dc, 0, 0, nullptr);
  LineTo(bitmap.dc, 10, 0);
  LineTo(bitmap.dc, 0, 10);
  EndPath(bitmap.dc);
  ASSERT_TRUE(SelectClipPath(bitmap.dc, RGN_COPY));
  BeginPath(bitmap.dc);
  Rectangle(bitmap.dc, 0, 0, 4, 4);  // the pixels 0 to 2 on both axes
  EndPath(bitmap.dc);
  // RGN_DIFF takes the small square out of the triangle that is already the clip, so the order of
  // the two SelectClipPath calls matters.
  ASSERT_TRUE(SelectClipPath(bitmap.dc, RGN_DIFF));
  ASSERT_TRUE(PatBlt(bitmap.dc, 0, 0, 12, 12, WHITENESS));
  struct Pixel {
    LONG x, y;
    bool white;
  };
  // (1,1) lies in the square that was cut out and (3,3) just past it. (9,0) is the last pixel of
  // the triangle's top row, while (6,6) is beyond the slanted side, where x + y reaches 10.
  const Pixel kPixels[] = {{1, 1, false}, {3, 3, true},  {5, 1, true},
                           {9, 0, true},  {6, 6, false}, {11, 11, false}};
  for (const Pixel& p : kPixels) EXPECT_EQ(white(p.x, p.y), p.white) << p.x << "," << p.y;
}

TEST(RegionTest, EachCombinationCoversItsPixelsOnce) {
  // A = (0,0)-(6,6) and B = (3,3)-(9,9) overlap; each mode's clip is drawn with an inverting
  // blit, so a pixel covered twice by overlapping rectangles would come back black.
  struct Case {
    INT mode, type;
    bool aOnly, both, bOnly;
  };
  // A covers the pixels 0 to 5 on both axes and B the pixels 3 to 8, so (1,1) is in A only, (4,4)
  // in both and (7,7) in B only. RGN_AND leaves the one rectangle (3,3)-(6,6), hence a simple
  // region; the union, the exclusive or and the difference need several.
  const Case kCases[] = {{RGN_AND, SIMPLEREGION, false, true, false},
                         {RGN_OR, COMPLEXREGION, true, true, true},
                         {RGN_XOR, COMPLEXREGION, true, false, true},
                         {RGN_DIFF, COMPLEXREGION, true, false, false},
                         {RGN_COPY, SIMPLEREGION, true, true, false}};
  for (const Case& c : kCases) {
    MemoryBitmap bitmap(12, 12);
    // CombineRgn writes its result into a region that must already exist, so `out` starts as an
    // empty one.
    HRGN a = CreateRectRgn(0, 0, 6, 6), b = CreateRectRgn(3, 3, 9, 9), out = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.type) << c.mode;
    SelectClipRgn(bitmap.dc, out);
    EXPECT_TRUE(PatBlt(bitmap.dc, 0, 0, 12, 12, DSTINVERT));
    auto white = [&](LONG x, LONG y) {
      // One byte of the pixel is enough: the bitmap starts black and inverting changes the three
      // bytes alike.
      return static_cast<const BYTE*>(bitmap.bits_)[y * 36 + x * 3] == 0xFF;
    };
    EXPECT_EQ(white(1, 1), c.aOnly) << c.mode;
    EXPECT_EQ(white(4, 4), c.both) << c.mode;
    EXPECT_EQ(white(7, 7), c.bOnly) << c.mode;
    EXPECT_FALSE(white(10, 10)) << c.mode;
    for (HRGN h : {a, b, out}) DeleteObject(h);
  }
}

TEST_F(PrinterDcTest, ClipKindsPatternRealisedOnceAndOneFontUniqueness) {
  HDC hdc = StartedPage();
  // A packed DIB is the header followed directly by the pixels, with no colour table at 24 bits. A
  // row of 8 * 3 = 24 bytes needs no padding.
  BYTE packed[sizeof(BITMAPINFOHEADER) + 8 * 8 * 3] = {};
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(packed);
  *header = {sizeof(BITMAPINFOHEADER), 8, 8, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  HBRUSH pattern = CreateDIBPatternBrushPt(packed, DIB_RGB_COLORS);
  SelectObject(hdc, pattern);
  // With a null pen there is no outline to draw, so Polygon arrives as DrvFillPath and not as
  // DrvStrokeAndFillPath.
  HPEN none = CreatePen(PS_NULL, 0, 0);
  SelectObject(hdc, none);
  const POINT kTriangle[] = {{0, 0}, {10, 0}, {0, 10}};
  size_t mark = Calls().size();
  EXPECT_TRUE(PatBlt(hdc, 0, 0, 4, 4, PATCOPY));
  EXPECT_EQ(IntersectClipRect(hdc, 0, 0, 50, 40), SIMPLEREGION);
  EXPECT_TRUE(Polygon(hdc, kTriangle, 3));
  HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(20, 20, 30, 30);
  // The first region is both source and result. The two squares don't touch, so the driver gets a
  // complex clip, recorded with its bounds 0,0,30,30.
  EXPECT_EQ(CombineRgn(a, a, b, RGN_OR), COMPLEXREGION);
  EXPECT_EQ(SelectClipRgn(hdc, a), COMPLEXREGION);
  EXPECT_TRUE(PatBlt(hdc, 0, 0, 4, 4, PATCOPY));
  // The brush is realised by the first PatBlt only; the polygon and the second PatBlt use the same
  // realisation, although the clip has changed in between.
  EXPECT_EQ(
      CallsFrom(mark),
      (Lines{"DrvRealizeBrush 6", "DrvBitBlt F0F0 src=0 mask=0 clip=trivial rect=0,0,4,4 brush=pattern8",
             "DrvFillPath [0,0 160,0 0,160 z]clip=rect(0,0,50,40) brush=pattern8 mix=D0D mode=1",
             "DrvBitBlt F0F0 src=0 mask=0 clip=complex(0,0,30,30) rect=0,0,4,4 brush=pattern8"}));

  LOGFONTW lf = {};
  lf.lfHeight = -40;
  // Six characters are the five letters and the terminating zero; the same goes for the eleven of
  // the face name below.
  std::char_traits<char16_t>::copy(lf.lfFaceName, u"Arial", 6);
  HFONT font = CreateFontIndirectW(&lf);
  SelectObject(hdc, font);
  SelectClipRgn(hdc, nullptr);
  // The first advance puts the second glyph at 10 + 30 = 40. The y of 38 is the baseline, because
  // by default GDI takes the y it is given as the top of the text.
  const INT dx[] = {30, 30};
  RECT box = {0, 0, 70, 50};
  mark = Calls().size();
  EXPECT_TRUE(ExtTextOutW(hdc, 10, 0, ETO_OPAQUE, &box, u"AB", 2, dx));
  EXPECT_TRUE(ExtTextOutW(hdc, 10, 0, ETO_OPAQUE, &box, u"AB", 2, dx));
  Lines text = CallsFrom(mark);
  ASSERT_EQ(text.size(), 2u);
  EXPECT_EQ(text[0], text[1]);  // the same realisation, the same iUniq
  EXPECT_NE(text[0].find(" at 10,38 40,38 opaque=0,0,70,50 fore=0 clip=trivial"), std::string::npos)
      << text[0];

  LOGFONTW missing = lf;
  std::char_traits<char16_t>::copy(missing.lfFaceName, u"NoSuchFace", 11);
  HFONT bad = CreateFontIndirectW(&missing);
  SelectObject(hdc, bad);
  SetLastError(0);
  EXPECT_FALSE(ExtTextOutW(hdc, 0, 0, 0, nullptr, u"A", 1, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  EXPECT_FALSE(Rectangle(hdc, 0, 0, 0x8000000, 10));  // beyond 28.4
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EndPage(hdc);
  EndDoc(hdc);
  DeleteDC(hdc);
  // Some of these are still selected when the DC is deleted, so they can be deleted only after it.
  // The counts below then show that nothing else was left alive.
  for (HGDIOBJ h : {pattern, none, a, b, font, bad}) EXPECT_TRUE(DeleteObject(h));
  EXPECT_EQ(winsub::gdi::LiveGdiObjects(), 0);
  EXPECT_EQ(winsub::ddi::LiveObjects(), 0);
}

TEST_F(PrinterDcTest, RefusedHookDrawsThroughTheEngineOrTheCallLog) {
  ASSERT_TRUE(winsub::machine::SetSetting("test.surface", "bitmap"));
  HDC hdc = StartedPage();
  EXPECT_TRUE(PatBlt(hdc, 2, 2, 3, 3, WHITENESS));
  SURFOBJ* so = EngLockSurface(winsub::ProcAs<HSURF (*)()>(GetProcAddress(driver_, "RecordedSurface"))());
  // The blit covers the pixels 2 to 4 on both axes, so (3,3) is white and (1,1) keeps its zero.
  EXPECT_EQ(winsub::ddi::GetPixel(so, 3, 3), 0xFFFFFFu);
  EXPECT_EQ(winsub::ddi::GetPixel(so, 1, 1), 0u);
  EndPage(hdc);
  EndDoc(hdc);
  DeleteDC(hdc);

  ASSERT_TRUE(winsub::machine::SetSetting("test.surface", "device-refuse"));
  hdc = StartedPage();
  EXPECT_TRUE(PatBlt(hdc, 2, 2, 3, 3, WHITENESS));
  // Here the engine's work is checked by its log and not by pixels. WHITENESS is operation FF, and
  // a plain operation fills both bytes, hence 0xFFFF.
  EXPECT_EQ(winsub::ddi::CallLog(winsub::gdi::DeviceOfDc(hdc)), Lines{"EngBitBlt rop4=0xFFFF"});
  EndPage(hdc);
  EndDoc(hdc);
  DeleteDC(hdc);
}

TEST_F(PrinterDcTest, ThreeBandPageReplaysEachCallPerBand) {
  ASSERT_TRUE(winsub::machine::SetSetting("test.surface", "bands"));
  HDC hdc = StartedPage();
  size_t mark = Calls().size();
  EXPECT_TRUE(PatBlt(hdc, 0, 0, 10, 80, BLACKNESS));
  EXPECT_EQ(Calls().size(), mark);  // kept until the page ends
  EXPECT_EQ(EndPage(hdc), 1);
  // The page is 90 rows high and goes out in three bands of 30. Each band has its own origin, so
  // the bottom of the rectangle at 80 becomes 50 in the second band and 20 in the third, while the
  // clip stays the size of a band.
  EXPECT_EQ(
      CallsFrom(mark),
      (Lines{"DrvStartBanding", "DrvBitBlt 0 src=0 mask=0 clip=rect(0,0,100,30) rect=0,0,10,80 brush=none",
             "DrvNextBand 30", "DrvBitBlt 0 src=0 mask=0 clip=rect(0,0,100,30) rect=0,-30,10,50 brush=none",
             "DrvNextBand 60", "DrvBitBlt 0 src=0 mask=0 clip=rect(0,0,100,30) rect=0,-60,10,20 brush=none",
             "DrvNextBand -1"}));
  EndDoc(hdc);
  DeleteDC(hdc);
}

TEST_F(PrinterDcTest, BandReplayDrawsWithEachCallsOwnAttributes) {
  ASSERT_TRUE(winsub::machine::SetSetting("test.surface", "bands"));
  HDC hdc = StartedPage();
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0)), blue = CreateSolidBrush(RGB(0, 0, 255));
  HGDIOBJ stock = SelectObject(hdc, red);
  IntersectClipRect(hdc, 0, 0, 50, 50);
  EXPECT_TRUE(PatBlt(hdc, 0, 0, 10, 10, PATCOPY));
  SelectObject(hdc, blue);
  EXPECT_TRUE(DeleteObject(red));  // gone before the page is replayed
  SelectClipRgn(hdc, nullptr);
  EXPECT_TRUE(PatBlt(hdc, 0, 0, 10, 10, PATCOPY));
  size_t mark = Calls().size();
  EXPECT_EQ(EndPage(hdc), 1);
  Lines calls = CallsFrom(mark);
  // Three bands of three lines and the closing one make ten. Index 3 is therefore the step to the
  // second band, and index 4 the first blit replayed in it.
  ASSERT_EQ(calls.size(), 10u);  // per band its start, both calls; then the end
  EXPECT_EQ(calls[1], "DrvBitBlt F0F0 src=0 mask=0 clip=rect(0,0,50,30) rect=0,0,10,10 brush=FF0000");
  EXPECT_EQ(calls[2], "DrvBitBlt F0F0 src=0 mask=0 clip=rect(0,0,100,30) rect=0,0,10,10 brush=FF");
  // The clip of 50 rows is cut to the band: 30 rows in the first and the remaining 20 here. The
  // rectangle is now wholly above the band, from -30 to -20, and is still handed to the driver.
  EXPECT_EQ(calls[4], "DrvBitBlt F0F0 src=0 mask=0 clip=rect(0,0,50,20) rect=0,-30,10,-20 brush=FF0000");
  SelectObject(hdc, stock);
  EXPECT_TRUE(DeleteObject(blue));
  EndDoc(hdc);
  DeleteDC(hdc);
  EXPECT_EQ(winsub::ddi::LiveObjects(), 0);
}

TEST_F(PrinterDcTest, ResetMakesANewInstanceAndDisablesTheOld) {
  HDC hdc = StartedPage();
  EndPage(hdc);
  Lines before = Calls();
  // Looks for the line by its beginning, since the rest holds the document's name and job number.
  // The whole line is compared after the reset, so the new instance must be given the same name
  // and the same job.
  auto startDoc = std::find_if(before.begin(), before.end(),
                               [](const std::string& c) { return c.rfind("DrvStartDoc", 0) == 0; });
  ASSERT_NE(startDoc, before.end());
  size_t mark = before.size();
  // The HDC stays the same while the driver instance behind it is replaced. The new one must exist
  // before DrvResetPDEV, which names both, and the old one is taken down only after that.
  EXPECT_EQ(ResetDCW(hdc, nullptr), hdc);
  // In the document, the new instance hears of it as the old one did.
  EXPECT_EQ(CallsFrom(mark),
            (Lines{"DrvEnablePDEV 2 printer", "DrvCompletePDEV 2", "DrvResetPDEV 1 2", "DrvDisableSurface 1",
                   "DrvDisablePDEV 1", "DrvEnableSurface 2", *startDoc}));
  EXPECT_EQ(StartPage(hdc), 1);
  EndPage(hdc);
  EndDoc(hdc);
  mark = Calls().size();
  DeleteDC(hdc);
  // Instance 1 went during the reset, so only instance 2 is left to disable; the driver itself was
  // enabled once and is disabled once.
  EXPECT_EQ(CallsFrom(mark), (Lines{"DrvDisableSurface 2", "DrvDisablePDEV 2", "DrvDisableDriver"}));
  std::vector<int> events = Events();
  EXPECT_NE(std::find(events.begin(), events.end(), DOCUMENTEVENT_RESETDCPRE), events.end());
  EXPECT_NE(std::find(events.begin(), events.end(), DOCUMENTEVENT_RESETDCPOST), events.end());
}

TEST_F(PrinterDcTest, HostCallHandsTheDriverAProfileBlob) {
  std::vector<BYTE> bytes = SrgbProfileBytes();
  PROFILE profile = {PROFILE_MEMBUFFER, bytes.data(), static_cast<DWORD>(bytes.size())};
  HPROFILE h = OpenColorProfileW(&profile, PROFILE_READ, 1, 3);
  HDC hdc = Create();
  size_t mark = Calls().size();
  HANDLE transform = winsub::gdi::IcmCreateColorTransform(hdc, h);
  EXPECT_NE(transform, nullptr);
  EXPECT_TRUE(winsub::gdi::IcmDeleteColorTransform(hdc, transform));
  // The driver records the size of the data it receives, so equal sizes show that it was given the
  // full length of the profile.
  EXPECT_EQ(CallsFrom(mark), (Lines{"DrvIcmCreateColorTransform " + std::to_string(bytes.size()) + " bytes",
                                    "DrvIcmDeleteColorTransform 1234"}));
  DeleteDC(hdc);
  CloseColorProfile(h);
}
}  // namespace

namespace {
// A pen of ExtCreatePen with a solid brush.
HPEN ExtPen(DWORD style, DWORD width, std::vector<DWORD> entries = {}) {
  LOGBRUSH brush = {BS_SOLID, RGB(0, 0, 255), 0};
  // ExtCreatePen wants a null array with a count of zero when the pen has no user style.
  return ExtCreatePen(style, width, &brush, static_cast<DWORD>(entries.size()),
                      entries.empty() ? nullptr : entries.data());
}

// A recorded stroke from its line attributes on.
std::string AttributesOf(const std::string& call) {
  // The search text starts with a space, which at + 1 drops from the result. A call without
  // attributes is returned whole, so that a failed comparison shows what was recorded instead.
  size_t at = call.find(" la=");
  return at == std::string::npos ? call : call.substr(at + 1);
}
}  // namespace

// Cosmetic styles go as pixels, geometric ones as device lengths with the pen's width; the
// stock styles of a wide pen scale with its width.
TEST_F(PrinterDcTest, StyledPensReachTheStrokeHookAsLineAttributes) {
  HDC hdc = StartedPage();
  const POINT kLine[] = {{0, 0}, {40, 0}};
  struct Case {
    const char* name;
    HPEN pen;
    const char* attributes;
  };
  // In the la value 1 marks a geometric line, 2 an alternate one and 8 a styled one, so a wide
  // dashed pen gives 9. Wide stock dashes are four widths drawn and two skipped, 16,8 at width 4;
  // dots are one and two, 3,6 at width 3. User styles arrive with the lengths they were given.
  const Case kCases[] = {
      {"dash", CreatePen(PS_DASH, 0, 0), "la=8 mix=D0D style=6,2 width=1"},
      {"dot", CreatePen(PS_DOT, 1, 0), "la=8 mix=D0D style=1,1 width=1"},
      {"dash-dot", CreatePen(PS_DASHDOT, 0, 0), "la=8 mix=D0D style=6,2,1,2 width=1"},
      {"dash-dot-dot", CreatePen(PS_DASHDOTDOT, 0, 0), "la=8 mix=D0D style=6,2,1,2,1,2 width=1"},
      {"cosmetic user style", ExtPen(PS_COSMETIC | PS_USERSTYLE, 1, {3, 1, 2}),
       "la=8 mix=D0D style=3,1,2 width=1"},
      {"alternate", ExtPen(PS_COSMETIC | PS_ALTERNATE, 1), "la=2 mix=D0D"},
      {"wide dash", CreatePen(PS_DASH, 4, 0), "la=9 mix=D0D style=16,8 width=4"},
      {"wide dot", CreatePen(PS_DOT, 3, 0), "la=9 mix=D0D style=3,6 width=3"},
      {"geometric user style", ExtPen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, 5, {10, 5}),
       "la=9 mix=D0D style=10,5 width=5"},
      {"wide solid", CreatePen(PS_SOLID, 3, 0), "la=1 mix=D0D"},
  };
  for (const Case& c : kCases) {
    ASSERT_NE(c.pen, nullptr) << c.name;
    HGDIOBJ old = SelectObject(hdc, c.pen);
    size_t mark = Calls().size();
    EXPECT_TRUE(Polyline(hdc, kLine, 2)) << c.name;
    Lines calls = CallsFrom(mark);
    ASSERT_EQ(calls.size(), 1u) << c.name;
    EXPECT_EQ(AttributesOf(calls[0]), c.attributes) << c.name;
    SelectObject(hdc, old);
    EXPECT_TRUE(DeleteObject(c.pen));
  }
  EndPage(hdc);
  EndDoc(hdc);
  DeleteDC(hdc);
}

// As a GDI does, a wide stroke the driver declines comes back to it as the filled area of its
// dashes (winding, in the pen's colour); a declined stroke and fill comes back as a fill and
// a stroke; a one-pixel stroke declined, and an area declined again, are the engine's.
TEST_F(PrinterDcTest, AWideStrokeTheDriverDeclinesComesBackAsTheFillOfItsArea) {
  ASSERT_TRUE(winsub::machine::SetSetting("test.stroke", "refuse"));
  HDC hdc = StartedPage();
  // The line lies at y = 10 and the pen is 4 wide, so its area runs from 8 to 12, or 128 to 192 in
  // fixed point. Dashes of 10 with gaps of 10 cover x from 0 to 10 and from 20 to 30, which gives
  // the two figures expected below.
  HPEN dashes = ExtPen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, 4, {10, 10});
  HGDIOBJ oldPen = SelectObject(hdc, dashes);
  const POINT kLine[] = {{0, 10}, {40, 10}};
  size_t mark = Calls().size();
  EXPECT_TRUE(Polyline(hdc, kLine, 2));
  Lines calls = CallsFrom(mark);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].substr(0, 30), "DrvStrokePath [0,160 640,160 ]");
  EXPECT_EQ(calls[1],
            "DrvFillPath [0,128 160,128 160,192 0,192 z][320,128 480,128 480,192 320,192 z]clip=trivial "
            "brush=FF mix=D0D mode=2");
  // An empty log shows that the fill was accepted by the driver and that the engine had no part in
  // the stroke.
  EXPECT_TRUE(winsub::ddi::CallLog(winsub::gdi::DeviceOfDc(hdc)).empty());

  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HGDIOBJ oldBrush = SelectObject(hdc, red);
  mark = Calls().size();
  EXPECT_TRUE(Rectangle(hdc, 0, 0, 21, 11));
  Lines names;
  for (const std::string& call : CallsFrom(mark)) names.push_back(call.substr(0, call.find(' ')));
  // The combined call is declined, so the interior comes as a fill in the brush's colour with the
  // DC's mode. The outline is then tried as a stroke, declined as well, and comes back as a
  // winding fill in the pen's blue.
  EXPECT_EQ(names, (Lines{"DrvStrokeAndFillPath", "DrvFillPath", "DrvStrokePath", "DrvFillPath"}));
  EXPECT_NE(CallsFrom(mark)[1].find("brush=FF0000 mix=D0D mode=1"), std::string::npos) << CallsFrom(mark)[1];
  EXPECT_NE(CallsFrom(mark)[3].find("brush=FF mix=D0D mode=2"), std::string::npos) << CallsFrom(mark)[3];
  SelectObject(hdc, oldBrush);

  HPEN thin = CreatePen(PS_DASH, 0, 0);
  SelectObject(hdc, thin);
  mark = Calls().size();
  EXPECT_TRUE(Polyline(hdc, kLine, 2));
  EXPECT_EQ(CallsFrom(mark).size(), 1u);
  // The log holds this one entry, so neither of the wide strokes before it went to the engine.
  EXPECT_EQ(winsub::ddi::CallLog(winsub::gdi::DeviceOfDc(hdc)), Lines{"EngStrokePath"});
  SelectObject(hdc, oldPen);
  EndPage(hdc);
  EndDoc(hdc);
  DeleteDC(hdc);

  ASSERT_TRUE(winsub::machine::SetSetting("test.surface", "device-refuse"));
  hdc = StartedPage();
  SelectObject(hdc, dashes);
  mark = Calls().size();
  EXPECT_TRUE(Polyline(hdc, kLine, 2));
  EXPECT_EQ(CallsFrom(mark).size(), 2u);  // the stroke, then its area
  // When the area is declined too, the engine is given the original stroke and not the area.
  EXPECT_EQ(winsub::ddi::CallLog(winsub::gdi::DeviceOfDc(hdc)), Lines{"EngStrokePath"});
  SelectObject(hdc, oldPen);
  EndPage(hdc);
  EndDoc(hdc);
  DeleteDC(hdc);
  // They are deleted last because `dashes` serves both DCs, and the old brush and pen were
  // selected back before this.
  for (HGDIOBJ h : {static_cast<HGDIOBJ>(dashes), static_cast<HGDIOBJ>(red), static_cast<HGDIOBJ>(thin)})
    EXPECT_TRUE(DeleteObject(h));
}

}  // namespace printer_dc_test
