// Window DCs as views of the screen: coordinates from the window's origin, drawing kept inside
// the area the window manager names (the client area, or the update rectangle of a paint),
// rectangles of siblings kept out with ExcludeClipRect; GetDC and GetWindowDC of a window ask
// the window manager, and unknown windows have no DC.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <vector>

#include "machine_fixture.h"
#include "window_dc.h"
#include "winsub/errors.h"
#include "winsub/gdi.h"

namespace display_gdi_window_test {

namespace {
// Draws through DCs opened on chosen screen rectangles and reads the result back through a
// separate screen DC, so position and clipping are judged by the pixels that really changed. The
// fixture holds that screen DC for the length of a test. The drawing tests blacken the screen area
// first, draw white through the window DC, and then look at where white did and did not arrive.
// The final test installs its own window query, so it does its work in a child process and reports
// through the exit code.
constexpr COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255);

class DisplayGdiWindow : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    screen_ = GetDC(nullptr);
    ASSERT_NE(screen_, nullptr);
  }
  void TearDown() override {
    EXPECT_EQ(ReleaseDC(nullptr, screen_), 1);
    MachineTest::TearDown();
  }
  void PaintScreen(const RECT& r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(screen_, &r, brush);
    // FillRect takes the brush as an argument and leaves nothing selected in the DC, so the brush
    // can be deleted straight after the fill.
    DeleteObject(brush);
  }
  // Screen pixels of the rectangle that are not the colour.
  std::vector<POINT> NotOfColour(const RECT& r, COLORREF color) {
    std::vector<POINT> out;
    // Rows are read from the top and each row from the left, so the first point returned is the
    // topmost stray pixel. The right and bottom edges are left out, just as FillRect leaves them
    // out.
    for (LONG y = r.top; y < r.bottom; ++y)
      for (LONG x = r.left; x < r.right; ++x)
        if (GetPixel(screen_, x, y) != color) out.push_back(POINT{x, y});
    return out;
  }
  HDC screen_ = nullptr;
};

// Uses the same half-open rule as a filled rectangle: with {330, 230, 360, 250} the point (359,
// 249) is inside and (360, 249) is not.
bool Inside(const RECT& r, LONG x, LONG y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Drawing calls that reach far past any window, in white.
using Draw = std::function<void(HDC)>;
// The fills flag decides whether the test also demands white at the corners of the visible area. A
// drawing that may leave gaps is checked just for pixels outside the area.
struct Drawing {
  const char* name;
  Draw draw;
  bool fills;  // covers the whole window
};

std::vector<Drawing> WideDrawings() {
  // Being static, the brush can be used by the lambdas without a capture. It is a stock object, so
  // nobody has to delete it.
  static HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  return {
      {"FillRect",
       [](HDC dc) {
         // Measured from the window's origin: for a window at (300, 200) this covers (-200, -300)
         // to (2300, 2200) on the screen, well past the margin the test examines.
         RECT r = {-500, -500, 2000, 2000};
         FillRect(dc, &r, white);
       },
       true},
      {"PatBlt", [](HDC dc) { SelectObject(dc, white), PatBlt(dc, -500, -500, 2500, 2500, PATCOPY); }, true},
      {"BitBlt from a white bitmap",
       [](HDC dc) {
         HDC memory = CreateCompatibleDC(dc);
         HBITMAP bitmap = CreateCompatibleBitmap(dc, 1500, 1500);
         HGDIOBJ old = SelectObject(memory, bitmap);
         PatBlt(memory, 0, 0, 1500, 1500, WHITENESS);
         BitBlt(dc, -300, -300, 1500, 1500, memory, 0, 0, SRCCOPY);
         // The bitmap must leave the memory DC before it is deleted, because GDI does not delete a
         // bitmap that is still selected.
         SelectObject(memory, old);
         DeleteObject(bitmap);
         DeleteDC(memory);
       },
       true},
      {"Rectangle",
       [](HDC dc) {
         SelectObject(dc, white);
         // The pen is white as well, so an outline pixel that escaped the clip would show up
         // against the black surroundings.
         SelectObject(dc, GetStockObject(WHITE_PEN));
         Rectangle(dc, -400, -400, 1400, 1400);
       },
       true},
      {"a line across",
       [](HDC dc) {
         SelectObject(dc, GetStockObject(WHITE_PEN));
         // The slope takes the line through the window: it enters a 120 by 80 client at about (0,
         // 6) and leaves at about (107, 80), so both the inside and the outside are crossed.
         MoveToEx(dc, -300, -200, nullptr);
         LineTo(dc, 1300, 900);
       },
       false},
      {"large text",
       [](HDC dc) {
         LOGFONTW lf = {};
         lf.lfHeight = -120;
         // Thirteen units are the twelve characters of the name and its terminating null.
         std::char_traits<char16_t>::copy(lf.lfFaceName, u"MS Shell Dlg", 13);
         HFONT font = CreateFontIndirectW(&lf);
         HGDIOBJ old = SelectObject(dc, font);
         SetTextColor(dc, kWhite);
         // Text is drawn on an opaque background by default, so a white background fills the
         // character cells between the strokes. That is why this drawing can count as one that
         // fills the window.
         SetBkColor(dc, kWhite);
         ExtTextOutW(dc, -60, -40, 0, nullptr, u"WWWWWW", 6, nullptr);
         SelectObject(dc, old);
         DeleteObject(font);
       },
       true},
      {"DrawTextW without clipping",
       [](HDC dc) {
         SetTextColor(dc, kWhite);
         SetBkColor(dc, kWhite);
         // DT_NOCLIP lifts the clipping to this rectangle, which leaves the DC's own area as the
         // one thing that holds the text back.
         RECT r = {-100, -100, 600, 400};
         DrawTextW(dc, u"MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM",
                   -1, &r, DT_NOCLIP | DT_WORDBREAK);
       },
       false},
  };
}

// Both rectangles are in screen coordinates. They are separate because a paint may show less than
// the client: in the second case (0, 0) still means (300, 200), while drawing appears from (330,
// 230).
struct Area {
  const char* name;
  RECT origin;  // the window's client rectangle on the screen
  RECT clip;    // the client rectangle, or the update rectangle of a paint
};

TEST_F(DisplayGdiWindow, AWindowDcNeverDrawsOutsideItsArea) {
  const Area areas[] = {
      {"client area", {300, 200, 420, 280}, {300, 200, 420, 280}},
      {"update rectangle of a paint", {300, 200, 420, 280}, {330, 230, 360, 250}},
      {"update rectangle reaching past the client", {300, 200, 420, 280}, {280, 250, 500, 300}},
      {"window half off the screen", {960, 720, 1100, 800}, {960, 720, 1100, 800}},
  };
  // No window is created for this handle. OpenWindowDc is given the area directly, and the same
  // handle has to be passed to ReleaseDC later.
  const HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x4242));
  for (const Area& a : areas) {
    // What lies around the window on the screen.
    const RECT around = {std::max<LONG>(a.origin.left - 40, 0), std::max<LONG>(a.origin.top - 40, 0),
                         std::min<LONG>(a.origin.right + 40, 1024),
                         std::min<LONG>(a.origin.bottom + 40, 768)};
    // Drawing may appear where the clip and the client overlap. The clip {280, 250, 500, 300} on
    // the client {300, 200, 420, 280} leaves {300, 250, 420, 280}.
    const RECT shown = {std::max(a.clip.left, a.origin.left), std::max(a.clip.top, a.origin.top),
                        std::min(a.clip.right, a.origin.right), std::min(a.clip.bottom, a.origin.bottom)};
    for (const Drawing& d : WideDrawings()) {
      SCOPED_TRACE(std::string(a.name) + ": " + d.name);
      // Repainted for each drawing, so white left by the one before is not blamed on this one.
      PaintScreen(around, kBlack);
      // Each drawing gets a DC of its own, since several of them leave a brush, a pen or colours
      // set behind them.
      HDC dc = winsub::gdi::OpenWindowDc(window, winsub::gdi::WindowArea{a.origin, a.clip});
      ASSERT_NE(dc, nullptr);
      d.draw(dc);
      EXPECT_EQ(ReleaseDC(window, dc), 1);
      std::vector<POINT> outside;
      for (const POINT& p : NotOfColour(around, kBlack))
        if (!Inside(shown, p.x, p.y)) outside.push_back(p);
      // The message is built just when the check fails, so outside[0] exists whenever it is read.
      EXPECT_TRUE(outside.empty()) << outside.size() << " pixels, first at " << outside[0].x << ", "
                                   << outside[0].y;
      if (!d.fills) continue;
      // The half-visible window shows {960, 720, 1024, 768}, so its last readable pixel is (1023,
      // 767) and not (1099, 799).
      const RECT onScreen = {shown.left, shown.top, std::min<LONG>(shown.right, 1024),
                             std::min<LONG>(shown.bottom, 768)};
      for (POINT corner :
           {POINT{onScreen.left, onScreen.top}, POINT{onScreen.right - 1, onScreen.bottom - 1}})
        EXPECT_EQ(GetPixel(screen_, corner.x, corner.y), kWhite) << corner.x << ", " << corner.y;
    }
  }
}

TEST_F(DisplayGdiWindow, CoordinatesStartAtTheWindowsOrigin) {
  const RECT client = {500, 400, 540, 430};
  // The black margin of ten pixels makes the pixel just above and left of the client a known
  // colour.
  PaintScreen(RECT{490, 390, 550, 440}, kBlack);
  HDC dc = winsub::gdi::OpenWindowDc(nullptr, winsub::gdi::WindowArea{client, client});
  ASSERT_NE(dc, nullptr);
  RECT corner = {0, 0, 1, 1};
  FillRect(dc, &corner, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(GetPixel(screen_, 500, 400), kWhite);
  EXPECT_EQ(GetPixel(screen_, 499, 399), kBlack);
  // The client is 40 by 30, so (39, 29) is its last pixel. One step further on any side must give
  // CLR_INVALID, although the screen has a pixel there.
  struct Probe {
    INT x, y;
    COLORREF seen;
  } probes[] = {
      {0, 0, kWhite},       {1, 1, kBlack},       {39, 29, kBlack},
      {-1, 0, CLR_INVALID}, {40, 0, CLR_INVALID}, {0, 30, CLR_INVALID},
  };
  for (const Probe& p : probes) EXPECT_EQ(GetPixel(dc, p.x, p.y), p.seen) << p.x << ", " << p.y;
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
  // The capabilities describe the whole screen, not the 40 by 30 client.
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 1024);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
  HBITMAP bitmap = CreateBitmap(1, 1, 1, 32, nullptr);
  EXPECT_EQ(SelectObject(dc, bitmap), nullptr);  // a window DC holds no bitmap
  DeleteObject(bitmap);
  EXPECT_EQ(ReleaseDC(nullptr, dc), 1);
}

TEST_F(DisplayGdiWindow, ExcludeClipRectKeepsASiblingsRectangle) {
  const RECT client = {100, 500, 300, 600};
  // The answer follows from what is left of the 200 by 100 client. Taking {0, 0, 200, 30} off the
  // top leaves the single rectangle {0, 30, 200, 100}, which is simple; a hole or a cut corner
  // needs several rectangles, which is complex; covering everything leaves the null region.
  struct Case {
    const char* name;
    std::vector<RECT> siblings;  // client coordinates
    INT region;                  // what the last ExcludeClipRect answers
  } cases[] = {
      {"one sibling inside", {{20, 20, 60, 50}}, COMPLEXREGION},
      {"a sibling across the edge", {{180, -10, 260, 40}}, COMPLEXREGION},
      {"two siblings", {{10, 10, 40, 40}, {100, 50, 150, 90}}, COMPLEXREGION},
      {"a sibling over the whole client", {{-5, -5, 205, 105}}, NULLREGION},
      {"a sibling along the top", {{0, 0, 200, 30}}, SIMPLEREGION},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PaintScreen(client, kBlack);
    HDC dc = winsub::gdi::OpenWindowDc(nullptr, winsub::gdi::WindowArea{client, client});
    ASSERT_NE(dc, nullptr);
    INT region = ERROR_REGION;
    // Exclusions add up on the same DC, so the answer of the last call describes the client
    // without any of the siblings.
    for (const RECT& s : c.siblings) region = ExcludeClipRect(dc, s.left, s.top, s.right, s.bottom);
    EXPECT_EQ(region, c.region);
    RECT all = {-1000, -1000, 1000, 1000};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(nullptr, dc);
    for (LONG y = 0; y < 100; ++y)
      for (LONG x = 0; x < 200; ++x) {
        bool kept = false;
        for (const RECT& s : c.siblings) kept = kept || Inside(s, x, y);
        // Siblings are in client coordinates, so the client's corner is added to reach the screen
        // pixel. ASSERT stops at the first wrong pixel instead of reporting up to 20000 of them.
        ASSERT_EQ(GetPixel(screen_, client.left + x, client.top + y), kept ? kBlack : kWhite)
            << x << ", " << y;
      }
  }
}

TEST_F(DisplayGdiWindow, UnknownWindowsHaveNoDc) {
  const HWND unknown = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7FFF0BAD));
  for (HDC (*get)(HWND) : {GetDC, GetWindowDC}) {
    // A value neither function should leave behind, so the check below cannot pass on an old
    // error.
    SetLastError(0xDEADBEEF);
    EXPECT_EQ(get(unknown), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  }
  HDC memory = CreateCompatibleDC(nullptr);
  // The refused release leaves the memory DC alive, so it still has to be deleted.
  EXPECT_EQ(ReleaseDC(nullptr, memory), 0);  // not a DC GetDC gave
  DeleteDC(memory);
}

// The window manager's answers, as the query a test installs gives them.
struct KnownWindow {
  uintptr_t handle;
  RECT client, window;
};
// The client is inset by 10 on the left, right and bottom and by 30 at the top, so GetDC and
// GetWindowDC must differ in both corners.
const KnownWindow kWindows[] = {
    {0x5001, {110, 130, 210, 180}, {100, 100, 220, 190}},
};

// Origin and clip are the same rectangle because no paint is under way. For an unknown handle the
// area is left untouched and the answer is false.
bool FakeWindowArea(HWND hwnd, bool wholeWindow, winsub::gdi::WindowArea* area) {
  for (const KnownWindow& w : kWindows)
    if (reinterpret_cast<uintptr_t>(hwnd) == w.handle) {
      const RECT& r = wholeWindow ? w.window : w.client;
      *area = winsub::gdi::WindowArea{r, r};
      return true;
    }
  return false;
}

// Where a DC's (0, 0) and its far corner land on the screen: painted white over black.
bool DrawsAt(HDC dc, HDC screen, POINT origin, POINT farCorner) {
  HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  RECT all = {-2000, -2000, 2000, 2000};
  RECT blackout = {0, 0, 1024, 768};
  FillRect(screen, &blackout, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  FillRect(dc, &all, white);
  RECT dot = {0, 0, 1, 1};
  // The order matters: the white fill shows how far the area reaches, and the grey dot on top
  // marks where (0, 0) lies. White alone could not tell the origin from the clip's corner.
  FillRect(dc, &dot, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  // The far corner is exclusive, so for {210, 180} the pixel (209, 179) must be white and (210,
  // 180) must not be.
  return GetPixel(screen, origin.x, origin.y) == RGB(0x80, 0x80, 0x80) &&
         GetPixel(screen, farCorner.x - 1, farCorner.y - 1) == kWhite &&
         GetPixel(screen, farCorner.x, farCorner.y) != kWhite;
}

// What GetDC gives for each kind of window, checked in a child process: the query stays the
// window manager's in this one.
int GetDcChecks() {
  winsub::gdi::SetWindowAreaQuery(FakeWindowArea);
  // The screen is read through a DC from CreateDCW, so the reading does not rest on GetDC, which
  // is being checked here.
  HDC screen = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
  const HWND known = reinterpret_cast<HWND>(kWindows[0].handle);
  struct Case {
    const char* name;
    HDC (*get)(HWND);
    HWND window;
    POINT origin, farCorner;
  } cases[] = {
      {"GetDC of a window: its client area", GetDC, known, {110, 130}, {210, 180}},
      {"GetWindowDC of a window: the whole window", GetWindowDC, known, {100, 100}, {220, 190}},
      {"GetDC of null: the screen", GetDC, nullptr, {0, 0}, {1023, 767}},
      {"GetDC of the desktop: the screen", GetDC, GetDesktopWindow(), {0, 0}, {1023, 767}},
  };
  int failed = 0;
  for (const Case& c : cases) {
    HDC dc = c.get(c.window);
    // In the screen rows the far corner is the last pixel itself, not one past it, and x == 1023
    // marks those rows. They are checked by the edge of readable pixels, not by drawing.
    const bool screenCase = c.farCorner.x == 1023;
    const bool ok =
        dc &&
        (screenCase ? GetPixel(dc, 1023, 767) != CLR_INVALID && GetPixel(dc, 1024, 0) == CLR_INVALID
                    : DrawsAt(dc, screen, c.origin, c.farCorner)) &&
        ReleaseDC(c.window, dc) == 1 && ReleaseDC(c.window, dc) == 0;
    if (!ok) std::fprintf(stderr, "failed: %s\n", c.name), ++failed;
  }
  DeleteDC(screen);
  return failed;
}

TEST_F(DisplayGdiWindow, GetDcOfAWindowAsksTheWindowManager) {
  // The fast style forks and runs the statement directly, without starting the test program again.
  GTEST_FLAG_SET(death_test_style, "fast");
  // The number of failed cases becomes the exit code, so 0 means that all passed. _exit ends the
  // child without running the exit handlers it inherited.
  EXPECT_EXIT(_exit(GetDcChecks()), testing::ExitedWithCode(0), "");
}
}  // namespace

}  // namespace display_gdi_window_test
