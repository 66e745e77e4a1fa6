// winsub's scanline rasteriser: the spans of one band of a 600 dpi A4 page (4961 x 7016
// pixels, bands of 544 rows) under the outline of a wide stroke along a 5,000-segment curve
// that crosses the whole page, as a banded print scan-converts it once per band.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <vector>

#include "engine.h"
#include "window_dc.h"
#include "winsub/ddi.h"
#include "winsub/gdi.h"
#include "winsub/host/user_host.h"
#include "winsub/machine.h"
#include "winsub/modules.h"
#include "winsub/resource_builder.h"
#include "winsub/user.h"

namespace {
constexpr LONG kPageWidth = 4961;
constexpr LONG kPageHeight = 7016;
constexpr LONG kBandRows = 544;
constexpr int kSegments = 5000;

// A Lissajous figure over the page, 8 pixels wide with round joins and caps: quads and
// discs, about 100,000 edges, most of them outside any one band.
std::vector<std::vector<POINTFIX>> StrokeOutline() {
  std::vector<POINTFIX> points;
  for (int i = 0; i <= kSegments; ++i) {
    double t = 2 * M_PI * i / kSegments;
    double x = kPageWidth / 2.0 + kPageWidth * 0.45 * std::sin(3 * t);
    double y = kPageHeight / 2.0 + kPageHeight * 0.45 * std::sin(2 * t + 0.3);
    points.push_back(POINTFIX{static_cast<FIX>(std::lround(x * 16)), static_cast<FIX>(std::lround(y * 16))});
  }
  PATHOBJ* path = EngCreatePath();
  PATHOBJ_bMoveTo(path, points[0]);
  PATHOBJ_bPolyLineTo(path, points.data() + 1, static_cast<ULONG>(points.size() - 1));
  LINEATTRS la = {};
  la.fl = LA_GEOMETRIC;
  la.iJoin = JOIN_ROUND;
  la.iEndCap = ENDCAP_ROUND;
  la.elWidth.e = 8;
  std::vector<std::vector<POINTFIX>> polygons;
  winsub::gdi::WideStrokePolygons(path, nullptr, &la, &polygons);
  EngDeletePath(path);
  return polygons;
}

// Arg: the band's first row.
void BM_PolygonSpans(benchmark::State& state) {
  const auto polygons = StrokeOutline();
  const auto firstRow = static_cast<LONG>(state.range(0));
  long long pixels = 0;
  for (auto _ : state) {
    winsub::gdi::PolygonSpans(polygons, true, firstRow, firstRow + kBandRows - 1,
                              [&pixels](LONG, LONG x0, LONG x1) { pixels += x1 - x0; });
  }
  benchmark::DoNotOptimize(pixels);
  state.counters["polygons"] = static_cast<double>(polygons.size());
}
BENCHMARK(BM_PolygonSpans)->Arg(0)->Arg(kBandRows * 6)->Unit(benchmark::kMicrosecond);

// ---- DrawTextW ---------------------------------------------------------------------------------
// One 40-character line of a control's caption in the dialog face, as a page paints it: into a
// 32-bit bitmap (arg 0) or through a window DC onto the screen (arg 1), glyphs already cached.
void BM_DrawTextLine(benchmark::State& state) {
  static const char16_t kLine[] = u"Paper size: A4 (210 x 297 mm), from Tray";
  static_assert(sizeof(kLine) / sizeof(kLine[0]) - 1 == 40);
  const bool window = state.range(0) == 1;
  const RECT client = {100, 100, 420, 122};
  HDC dc = window ? winsub::gdi::OpenWindowDc(nullptr, winsub::gdi::WindowArea{client, client})
                  : CreateCompatibleDC(nullptr);
  HBITMAP bitmap = window ? nullptr : CreateBitmap(320, 22, 1, 32, nullptr);
  HGDIOBJ oldBitmap = bitmap ? SelectObject(dc, bitmap) : nullptr;
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  RECT rect = {0, 0, 320, 22};
  for (auto _ : state) {
    INT height = DrawTextW(dc, kLine, -1, &rect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    benchmark::DoNotOptimize(height);
  }
  SelectObject(dc, oldFont);
  if (bitmap) SelectObject(dc, oldBitmap), DeleteObject(bitmap);
  if (window)
    ReleaseDC(nullptr, dc);
  else
    DeleteDC(dc);
}
BENCHMARK(BM_DrawTextLine)->ArgName("window")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
}  // namespace

// ---- The window manager -----------------------------------------------------------------------
// A 45-control dialog made from its template and destroyed, and a message sent to a subclassed
// control (the subclass passes it on, as the interface's control hook does).
namespace {
constexpr int kBenchControls = 45;
constexpr WORD kBenchDialogId = 100;
const char16_t kBenchClass[] = u"BenchControl";

HMODULE BenchDialogModule() {
  static HMODULE module = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = kBenchClass;
    RegisterClassExW(&wc);
    winsub::user::DialogTemplate d;
    d.style = WS_POPUP | WS_CAPTION | DS_SETFONT;
    d.cx = 300;
    d.cy = 200;
    d.pointSize = 8;
    d.fontFace = u"MS Shell Dlg";
    for (int i = 0; i < kBenchControls; ++i) {
      winsub::user::DialogControl c;
      c.className = kBenchClass;
      c.text = u"Control";
      c.id = static_cast<DWORD>(1000 + i);
      c.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
      c.x = static_cast<int16_t>(7 + (i % 5) * 58);
      c.y = static_cast<int16_t>(7 + (i / 5) * 20);
      c.cx = 50;
      c.cy = 14;
      d.controls.push_back(c);
    }
    winsub::host::ResourceModuleBuilder builder;
    winsub::host::AddDialog(builder, winsub::host::ResourceId{kBenchDialogId, {}}, d);
    std::string host;
    winsub::machine::ToHostPath(u"C:\\Windows\\BENCHDLG.DLL", host);
    std::ofstream(host, std::ios::binary) << winsub::host::BuildResourceModule(builder);
    return LoadLibraryExW(u"C:\\Windows\\BENCHDLG.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  }();
  return module;
}

void BM_DialogCreateDestroy(benchmark::State& state) {
  HMODULE module = BenchDialogModule();
  for (auto _ : state) {
    HWND dialog = CreateDialogParamW(module, MAKEINTRESOURCEW(kBenchDialogId), nullptr, nullptr, 0);
    if (dialog == nullptr) {
      state.SkipWithError("no dialog");
      break;
    }
    DestroyWindow(dialog);
  }
  state.counters["controls"] = kBenchControls;
}
BENCHMARK(BM_DialogCreateDestroy)->Unit(benchmark::kMicrosecond);

WNDPROC gBenchInner = nullptr;
LRESULT CALLBACK BenchSubclass(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcW(gBenchInner, hwnd, msg, wParam, lParam);
}

void BM_SendMessageSubclassed(benchmark::State& state) {
  BenchDialogModule();
  HWND control =
      CreateWindowExW(0, kBenchClass, u"Control", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr, nullptr, nullptr);
  gBenchInner = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(BenchSubclass)));
  for (auto _ : state) benchmark::DoNotOptimize(SendMessageW(control, WM_GETTEXTLENGTH, 0, 0));
  DestroyWindow(control);
}
BENCHMARK(BM_SendMessageSubclassed);
}  // namespace
