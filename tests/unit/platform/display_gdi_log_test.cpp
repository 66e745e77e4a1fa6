// The drawing log: switched on by a test, it keeps each drawing call on a raster DC with its
// rectangle or point, text, font and colours, once per call, and nothing while off.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "machine_fixture.h"
#include "window_dc.h"
#include "winsub/gdi.h"
#include "winsub/host/gdi_host.h"

namespace {
// Draws a fixed sequence of calls on a window DC and a memory DC while the log is on, then
// compares the records one by one, in call order, with a table. A PatBlt before the log is
// switched on and another after it is switched off must leave no record, which the size check
// proves. The records are read only after logging has stopped, so switching off keeps them.
class DisplayGdiLog : public MachineTest {
 protected:
  // A failed ASSERT leaves the test body early, perhaps with logging still on, so it is switched
  // off here before the base fixture goes down.
  void TearDown() override {
    winsub::gdi::SetDrawingLog(false);
    MachineTest::TearDown();
  }
};

TEST_F(DisplayGdiLog, EachCallOnceWithWhereAndHowItDrew) {
  const HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x6001));
  // The origin is not zero on purpose: the records must hold 10, 20 as passed to the calls, not
  // 50, 60 moved by the window's position.
  const RECT client = {40, 40, 240, 140};
  HDC dc = winsub::gdi::OpenWindowDc(window, winsub::gdi::WindowArea{client, client});
  ASSERT_NE(dc, nullptr);
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 10, 10);
  HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
  LOGFONTW lf = {};
  lf.lfHeight = -11;
  lf.lfEscapement = 900;
  // Twelve characters and the terminator.
  std::char_traits<char16_t>::copy(lf.lfFaceName, u"MS Shell Dlg", 13);
  HFONT font = CreateFontIndirectW(&lf);
  HGDIOBJ oldFont = SelectObject(dc, font);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  SetTextColor(dc, RGB(0, 0, 128));
  SetBkColor(dc, RGB(192, 192, 192));

  SetBkMode(dc, TRANSPARENT);
  PatBlt(dc, 0, 0, 5, 5, WHITENESS);  // before the log is on
  winsub::gdi::SetDrawingLog(true);
  const RECT box = {10, 20, 110, 40};
  FillRect(dc, &box, red);
  FrameRect(dc, &box, red);
  DrawFocusRect(dc, &box);
  TextOutW(dc, 12, 22, u"Tray 1", 6);
  // DrawTextW takes a writable RECT, so it gets a copy and the box stays as the table's reference.
  RECT textBox = box;
  DrawTextW(dc, u"A4", -1, &textBox, DT_SINGLELINE | DT_RIGHT);
  BitBlt(dc, 3, 4, 10, 10, memory, 1, 2, SRCAND);
  PatBlt(memory, 0, 0, 10, 10, DSTINVERT);
  winsub::gdi::SetDrawingLog(false);
  PatBlt(dc, 0, 0, 5, 5, BLACKNESS);  // after it is off

  // DT_RIGHT puts the text at the right edge less its width, so the expected x is 110 - a4.cx; it
  // is measured while the font is still selected.
  SIZE a4 = {};
  GetTextExtentPoint32W(dc, u"A4", 2, &a4);
  // The point is the rectangle's corner for fills, the text position for text and the source
  // origin for BitBlt, whose rectangle 3, 4, 13, 14 is the destination. White is the brush of a DC
  // where none was selected.
  struct Expected {
    const char* call;
    HWND window;
    RECT rect;
    POINT point;
    std::u16string text;
    COLORREF brush;
    DWORD rop;
  } expected[] = {
      {"FillRect", window, box, {10, 20}, u"", RGB(255, 0, 0), 0},
      {"FrameRect", window, box, {10, 20}, u"", RGB(255, 0, 0), 0},
      {"DrawFocusRect", window, box, {10, 20}, u"", RGB(255, 255, 255), 0},
      {"TextOutW", window, {0, 0, 0, 0}, {12, 22}, u"Tray 1", RGB(255, 255, 255), 0},
      {"DrawTextW", window, box, {110 - a4.cx, 20}, u"A4", RGB(255, 255, 255), 0},
      {"BitBlt", window, {3, 4, 13, 14}, {1, 2}, u"", RGB(255, 255, 255), SRCAND},
      {"PatBlt", nullptr, {0, 0, 10, 10}, {0, 0}, u"", RGB(255, 255, 255), DSTINVERT},
  };
  const std::vector<winsub::gdi::DrawRecord> log = winsub::gdi::DrawingLog();
  // Has to stop the test on a mismatch, as the loop indexes the table by the log's size.
  ASSERT_EQ(log.size(), std::size(expected));
  for (size_t i = 0; i < log.size(); ++i) {
    const winsub::gdi::DrawRecord& r = log[i];
    const Expected& e = expected[i];
    SCOPED_TRACE(e.call);
    EXPECT_EQ(r.call, e.call);
    EXPECT_EQ(r.window, e.window);
    EXPECT_EQ(r.rect.left, e.rect.left);
    EXPECT_EQ(r.rect.top, e.rect.top);
    EXPECT_EQ(r.rect.right, e.rect.right);
    EXPECT_EQ(r.rect.bottom, e.rect.bottom);
    EXPECT_EQ(r.point.x, e.point.x);
    EXPECT_EQ(r.point.y, e.point.y);
    EXPECT_EQ(r.text, e.text);
    EXPECT_EQ(r.brushColor, e.brush);
    EXPECT_EQ(r.rop, e.rop);
    if (!e.window) continue;  // the memory DC keeps its own font and colours
    EXPECT_EQ(r.face, u"MS Shell Dlg");
    EXPECT_EQ(r.height, -11);
    EXPECT_EQ(r.escapement, 900);
    EXPECT_EQ(r.textColor, RGB(0, 0, 128));
    EXPECT_EQ(r.bkColor, RGB(192, 192, 192));
  }
  // Switching it on again starts an empty log.
  winsub::gdi::SetDrawingLog(true);
  EXPECT_TRUE(winsub::gdi::DrawingLog().empty());
  winsub::gdi::SetDrawingLog(false);

  // The font and the bitmap leave their DCs before they are deleted.
  SelectObject(dc, oldFont);
  SelectObject(memory, oldBitmap);
  for (HGDIOBJ h : {static_cast<HGDIOBJ>(font), static_cast<HGDIOBJ>(red), static_cast<HGDIOBJ>(bitmap)})
    DeleteObject(h);
  DeleteDC(memory);
  ReleaseDC(window, dc);
}
}  // namespace
