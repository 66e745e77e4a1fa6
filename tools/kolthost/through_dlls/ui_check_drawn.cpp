// kolthost ui check: how the controls came out of the paint, read from the window's pixels.
#include "ui_check_drawn.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "ui_check_looks.h"
#include "winsub/commctrl.h"
#include "winsub/host/gdi_host.h"
#include "winsub/window_picture.h"
#include "winsub/wtext.h"

namespace ui = winsub::host::ui;

namespace {
// A drop-down combo's field is its text's height and this much frame; its button stands at
// its right end, as tall as the field less the frame.
constexpr int kComboFrame = 6;
// Inside the button's or the box's edge.
constexpr int kEdgeInset = 4;
constexpr int kCheckBoxSize = 13;
constexpr int kBoxEdge = 2;
// Colours further apart than this (red, green and blue differences summed) are ink on a face.
constexpr int kInkDistance = 96;

struct Pixels {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;
  const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

bool ReadPixels(HWND hwnd, Pixels* out) {
  return ui::ReadWindowPixels(hwnd, false, &out->width, &out->height, &out->rgb) &&
         out->rgb.size() >= size_t{3} * out->width * out->height;
}

bool IsInk(const uint8_t* pixel, const uint8_t* face) {
  return std::abs(pixel[0] - face[0]) + std::abs(pixel[1] - face[1]) + std::abs(pixel[2] - face[2]) >
         kInkDistance;
}

struct Ink {
  int count = 0;
  int left = 0, top = 0, right = -1, bottom = -1;  // the box round the ink, inclusive
};

// The ink inside the rectangle against the colour of its top left pixel, its face.
Ink InkIn(const Pixels& p, int left, int top, int right, int bottom) {
  Ink ink;
  if (left < 0 || top < 0 || right > static_cast<int>(p.width) || bottom > static_cast<int>(p.height) ||
      left >= right || top >= bottom)
    return ink;
  const uint8_t* face = p.At(left, top);
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      if (!IsInk(p.At(x, y), face)) continue;
      if (ink.count++ == 0) {
        ink.left = ink.right = x;
        ink.top = ink.bottom = y;
      }
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
    }
  return ink;
}

bool IsDropDown(HWND hwnd) { return IsClass(hwnd, u"COMBOBOX") && (StyleOf(hwnd) & 3) != CBS_SIMPLE; }

bool IsCheckBox(HWND hwnd) {
  if (!IsClass(hwnd, u"BUTTON") || (StyleOf(hwnd) & BS_PUSHLIKE)) return false;
  LONG type = ButtonType(hwnd);
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}

// A drop-down combo's button: some ink on its face, the arrow.
bool ShowsArrow(HWND combo) {
  Pixels p;
  if (!ReadPixels(combo, &p)) return true;
  LRESULT item = SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
  int field = std::min(static_cast<int>(p.height), static_cast<int>(item) + kComboFrame);
  int side = field - 2 * kEdgeInset;
  int right = static_cast<int>(p.width) - kEdgeInset;
  return InkIn(p, right - side, kEdgeInset, right, field - kEdgeInset).count > 0;
}

// A ticked box: ink inside its edge that does not fill the box round it, as a square would.
bool ShowsTick(HWND box) {
  Pixels p;
  if (!ReadPixels(box, &p)) return true;
  int top = (static_cast<int>(p.height) - kCheckBoxSize) / 2;
  Ink ink = InkIn(p, kBoxEdge, top + kBoxEdge, kCheckBoxSize - kBoxEdge, top + kCheckBoxSize - kBoxEdge);
  int area = (ink.right - ink.left + 1) * (ink.bottom - ink.top + 1);
  return ink.count > 0 && ink.count < area;
}

// The range of a spin, scroll bar or slider; false for any other control.
bool RangeOf(HWND hwnd, int* low, int* high) {
  if (IsClass(hwnd, u"msctls_trackbar32")) {
    *low = static_cast<int>(SendMessageW(hwnd, TBM_GETRANGEMIN, 0, 0));
    *high = static_cast<int>(SendMessageW(hwnd, TBM_GETRANGEMAX, 0, 0));
    return true;
  }
  if (!IsClass(hwnd, u"SCROLLBAR")) return false;
  INT from = 0, to = 0;
  SendMessageW(hwnd, SBM_GETRANGE, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  *low = from;
  *high = to;
  return true;
}

// A number field showing 0 that reads as no value: the spin or slider beside it cannot reach 0,
// or nothing beside it (a unit right of it, a spin or slider on either side) says what the 0
// counts.
bool ShowsEmptyZero(HWND edit, HWND parent) {
  constexpr LONG kReach = 12;  // how far from the field its unit or slider may stand
  if (TextOf(edit) != u"0") return false;
  RECT e = RectOn(edit, parent);
  bool explained = false;
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (c == edit || !IsWindowVisible(c)) continue;
    RECT r = RectOn(c, parent);
    if (r.top >= e.bottom || r.bottom <= e.top) continue;
    bool right = r.left >= e.right && r.left - e.right <= kReach;
    bool left = r.right <= e.left && e.left - r.right <= kReach;
    int low = 0, high = 0;
    if ((right || left) && RangeOf(c, &low, &high)) {
      if (low < high && low > 0) return true;
      explained = true;
    } else if (right && IsClass(c, u"STATIC") && !TextOf(c).empty()) {
      explained = true;
    }
  }
  return !explained;
}

// The number a field shows, when it shows a whole number and nothing else.
bool ShownNumber(HWND edit, long* number) {
  std::string text = winsub::Utf16ToUtf8(TextOf(edit));
  if (text.empty() || text.size() > 9) return false;
  char* end = nullptr;
  *number = std::strtol(text.c_str(), &end, 10);
  return end && *end == 0;
}

// The number field on a slider's row, right beside it on either side.
HWND NumberBeside(HWND bar, HWND parent) {
  constexpr LONG kReach = 12;
  RECT b = RectOn(bar, parent);
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (c == bar || !IsWindowVisible(c) || !IsClass(c, u"EDIT")) continue;
    RECT r = RectOn(c, parent);
    if (r.top >= b.bottom || r.bottom <= b.top) continue;
    if ((r.left >= b.right && r.left - b.right <= kReach) ||
        (r.right <= b.left && b.left - r.right <= kReach))
      return c;
  }
  return nullptr;
}

// Where a horizontal slider's thumb stands, in pixels from the end of its left arrow: the thumb
// is a raised face of the arrow's width in the track; across the bar's middle row its inside is
// the face colour, which the channel is not. -1 when no thumb is seen.
int ThumbOffset(const Pixels& p, int arrow) {
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const uint8_t faceRgb[3] = {GetRValue(face), GetGValue(face), GetBValue(face)};
  int y = static_cast<int>(p.height) / 2;
  int runStart = -1, runLength = 0, bestStart = -1, bestLength = 0;
  for (int x = arrow; x < static_cast<int>(p.width) - arrow; ++x) {
    const uint8_t* pixel = p.At(x, y);
    bool isFace = pixel[0] == faceRgb[0] && pixel[1] == faceRgb[1] && pixel[2] == faceRgb[2];
    if (!isFace) {
      runStart = -1;
      continue;
    }
    if (runStart < 0) {
      runStart = x;
      runLength = 0;
    }
    if (++runLength > bestLength) {
      bestLength = runLength;
      bestStart = runStart;
    }
  }
  if (bestStart < 0 || bestLength > arrow) return -1;
  return bestStart - (arrow - bestLength) / 2 - arrow;
}

// A slider disagrees with the number beside it when its thumb stands more than a little off the
// place that number takes in the bar's range, or stands at an end of the bar while the number is
// not that end's value: a range too wide for the bar's pixels shows every small number as the
// smallest, and a person reads the two as saying different things.
bool ThumbDisagrees(HWND bar, HWND parent) {
  constexpr int kSlack = 2;
  if (StyleOf(bar) & SBS_VERT) return false;
  HWND edit = NumberBeside(bar, parent);
  long number = 0;
  int low = 0, high = 0;
  if (!edit || !ShownNumber(edit, &number) || !RangeOf(bar, &low, &high) || high <= low) return false;
  if (number < low || number > high) return false;  // the range column's finding
  Pixels p;
  const int arrow = GetSystemMetrics(SM_CXHSCROLL);
  if (!ui::ReadWindowPixels(bar, true, &p.width, &p.height, &p.rgb) || static_cast<int>(p.width) < 3 * arrow)
    return false;
  int shown = ThumbOffset(p, arrow);
  if (shown < 0) return false;
  const int travel = static_cast<int>(p.width) - 3 * arrow;
  const int expected = static_cast<int>(static_cast<long long>(travel) * (number - low) / (high - low));
  if (std::abs(shown - expected) > kSlack) return true;
  return (shown == 0 && number != low) || (shown == travel && number != high);
}

// Whether the control lies inside the window a person sees: a control the window's own bounds
// cut off shows nothing to read.
bool InsideWindow(HWND control, const RECT& window) {
  RECT r{};
  GetWindowRect(control, &r);
  return r.left >= window.left && r.top >= window.top && r.right <= window.right && r.bottom <= window.bottom;
}

bool IsNumberField(HWND hwnd) { return IsClass(hwnd, u"EDIT") && !(StyleOf(hwnd) & ES_MULTILINE); }

void Look(HWND parent, const RECT& window, std::vector<DrawnFault>* out) {
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (!IsWindowVisible(c)) continue;
    if (IsClass(c, u"#32770")) {
      Look(c, window, out);
      continue;
    }
    if (!InsideWindow(c, window)) continue;
    std::string text = winsub::Utf16ToUtf8(TextOf(c));
    if (IsDropDown(c) && !ShowsArrow(c)) out->push_back({kDrawnNoArrow, GetDlgCtrlID(c), text});
    if (IsCheckBox(c) && SendMessageW(c, BM_GETCHECK, 0, 0) == BST_CHECKED && !ShowsTick(c))
      out->push_back({kDrawnNoTick, GetDlgCtrlID(c), text});
    if (IsNumberField(c) && ShowsEmptyZero(c, parent))
      out->push_back({kDrawnZeroNumber, GetDlgCtrlID(c), text});
    if (IsClass(c, u"SCROLLBAR") && ThumbDisagrees(c, parent)) {
      HWND edit = NumberBeside(c, parent);
      out->push_back({kDrawnThumbOff, GetDlgCtrlID(c), winsub::Utf16ToUtf8(TextOf(edit))});
    }
  }
}

// The texts the paint drew with characters their font cannot draw, once per control: the
// window's own (control 0) and its visible controls'.
void LookAtGlyphs(HWND window, const std::vector<winsub::gdi::DrawRecord>& drawn,
                  std::vector<DrawnFault>* out) {
  std::vector<HWND> counted;
  for (const winsub::gdi::DrawRecord& d : drawn) {
    if (d.missing.empty() || !d.window || (d.window != window && !IsChild(window, d.window))) continue;
    if (!IsWindowVisible(d.window) || std::find(counted.begin(), counted.end(), d.window) != counted.end())
      continue;
    counted.push_back(d.window);
    out->push_back(
        {kDrawnNoGlyph, d.window == window ? 0 : GetDlgCtrlID(d.window), winsub::Utf16ToUtf8(d.text)});
  }
}

// A list's text reads as cramped when it starts right at the list's edge, or right after a
// rule (a table's grid line): the column just left of it is ink against the text's own
// background over the whole height of its cell, and a line, unlike the column before it over
// most of that height (a chosen row's fill, drawn under a text that keeps the background it was
// given, is no rule, nor is it where a focus rectangle's dots cross it).
constexpr LONG kTextMargin = 2;

bool RuleBeside(const Pixels& p, const winsub::gdi::DrawRecord& d) {
  LONG x = d.point.x - 1;
  if (x < 0 || x >= static_cast<LONG>(p.width)) return false;
  LONG top = d.rect.bottom > d.rect.top ? d.rect.top : d.point.y;
  LONG bottom = d.rect.bottom > d.rect.top ? d.rect.bottom : d.point.y + 1;
  top = std::max<LONG>(top, 0);
  bottom = std::min<LONG>(bottom, static_cast<LONG>(p.height));
  if (top >= bottom) return false;
  const uint8_t back[3] = {GetRValue(d.bkColor), GetGValue(d.bkColor), GetBValue(d.bkColor)};
  LONG apart = 0;  // the rows where the column stands out from the one before it
  for (LONG y = top; y < bottom; ++y) {
    const uint8_t* pixel = p.At(static_cast<int>(x), static_cast<int>(y));
    if (!IsInk(pixel, back)) return false;
    if (x > 0 && IsInk(pixel, p.At(static_cast<int>(x) - 1, static_cast<int>(y)))) ++apart;
  }
  return x == 0 || 2 * apart > bottom - top;
}

void LookAtListText(HWND window, const std::vector<winsub::gdi::DrawRecord>& drawn,
                    std::vector<DrawnFault>* out) {
  std::vector<HWND> counted;
  for (const winsub::gdi::DrawRecord& d : drawn) {
    if ((d.call != "ExtTextOutW" && d.call != "DrawTextW") || d.text.empty() || !d.window) continue;
    if (!IsClass(d.window, u"LISTBOX") || !IsChild(window, d.window) || !IsWindowVisible(d.window)) continue;
    if (std::find(counted.begin(), counted.end(), d.window) != counted.end()) continue;
    Pixels p;
    bool cramped = d.point.x < kTextMargin;
    if (!cramped && ui::ReadWindowPixels(d.window, true, &p.width, &p.height, &p.rgb) &&
        p.rgb.size() >= size_t{3} * p.width * p.height)
      cramped = RuleBeside(p, d);
    if (!cramped) continue;
    counted.push_back(d.window);
    out->push_back({kDrawnTextOnEdge, GetDlgCtrlID(d.window), winsub::Utf16ToUtf8(d.text)});
  }
}
}  // namespace

std::vector<DrawnFault> FindDrawnFaults(HWND window) {
  std::vector<DrawnFault> out;
  winsub::gdi::SetDrawingLog(true);
  const bool rendered = ui::RenderWindow(window);
  winsub::gdi::SetDrawingLog(false);
  if (!rendered) return out;
  RECT bounds{};
  GetWindowRect(window, &bounds);
  Look(window, bounds, &out);
  LookAtGlyphs(window, winsub::gdi::DrawingLog(), &out);
  LookAtListText(window, winsub::gdi::DrawingLog(), &out);
  return out;
}
