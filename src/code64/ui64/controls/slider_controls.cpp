#include "ui64/controls/slider_controls.h"

#include <cstdint>

#include "bus/module_bus.h"
#include "description/desc_image.h"
#include "foundation/context_records.h"
#include "settings/item_store.h"
#include "settings/length_units.h"
#include "tables/setting_ids.h"
#include "ui64/change/control_values.h"
#include "ui64/controls/button_controls.h"
#include "ui64/controls/control_hooks.h"
#include "ui64/controls/kind_support.h"
#include "ui64/pictures/picture_engine.h"
#include "ui64/pictures/picture_state.h"
#include "ui64/session/page_lookups.h"
#include "winsub/commctrl.h"
#include "winsub/modules.h"
#include "winsub/prsht.h"

namespace {
// Ranges of controls without a range record.
constexpr LONG kSpinMinimum = -100;
constexpr LONG kSpinMaximum = 100;
constexpr LONG kSliderMinimum = 0;
constexpr LONG kSliderMaximum = 200;
// Steps of a slider whose block names no track picture, and a spin's line step.
constexpr LONG kLineStep = 1;
constexpr LONG kSliderPageStep = 10;
constexpr LONG kEndStep = 1;  // SB_LEFT and SB_RIGHT move one step, not to the end

// The glyphs on the drawn slider's buttons: bars 2 pixels thick, inset from the button.
constexpr int kGlyphThickness = 2;
constexpr int kGlyphInsetLeft = 3;
constexpr int kGlyphInsetRight = 4;
constexpr int kGlyphInsetVertical = 4;
constexpr int kPressedGlyphInset = 4;
constexpr UINT kBevelFace = 2;   // the button face's style: a raised two-ring bevel
constexpr LONG kTickLength = 3;  // a track tick's height in pixels, from the track's foot
constexpr LONG kMinimumTickSpacing = 4;

OptionItem* ItemOf(const ControlRecord* control) {
  return const_cast<OptionItem*>(static_cast<const OptionItem*>(control->optionItem));
}
bool IsDisabled(const ControlRecord* control) { return (control->state & kControlDisabledMask) != 0; }
bool IsLength(const ControlRecord* control) { return (control->flags & kControlLengthFlag) != 0; }
bool Bound(const ControlRecord* control) { return control && control->optionItem && control->window; }

bool ReadRange(const ControlRecord* control, NumericRange* range) {
  if (!control->constraintNode) return false;
  // Image records are not aligned: fields are read from aligned copies.
  DescItem node = ImgRead(static_cast<const DescItem*>(control->constraintNode));
  if (!node.values || DescBaseType(node.type) != kUiNumeric) return false;
  *range = ImgRead(static_cast<const NumericRange*>(node.values));
  return true;
}

// The control's slider block when it names a track picture (only then do its steps count).
bool ReadPictureBlock(const ControlRecord* control, SliderBlock* block) {
  const ControlExtra* extra = GetControlExtra(control, kSliderBlockTag);
  if (!extra) return false;
  *block = *reinterpret_cast<const SliderBlock*>(extra);
  return block->trackPicture != 0;
}

LONG Clamp(LONG value, LONG low, LONG high) { return value < low ? low : value > high ? high : value; }

void BarRange(HWND window, LONG* low, LONG* high) {
  INT min = 0;
  INT max = 0;
  SendMessageW(window, SBM_GETRANGE, reinterpret_cast<WPARAM>(&min), reinterpret_cast<LPARAM>(&max));
  *low = min;
  *high = max;
}

void DisableWindowOfDisabled(const ControlRecord* control) {
  if (IsDisabled(control) && IsWindowEnabled(control->window)) EnableWindow(control->window, FALSE);
}

PageRecord* Writable(PrinterContext* context, const PageRecord* page) {
  PageRecord* own = ContextPage(context, page);
  return own ? own : const_cast<PageRecord*>(page);
}

// The thumb position that shows the value: mirrored sliders run against the thumb.
LONG SliderPosition(PrinterContext* context, const ControlRecord* control) {
  LONG value = static_cast<LONG>(GetItemMappedValue(context, ItemOf(control)));
  if (!IsSliderMirrored(context, control)) return value;
  LONG low = 0;
  LONG high = 0;
  BarRange(control->window, &low, &high);
  return Clamp(high - value, low, high);
}

// The scroll code applied to a position; other codes keep it.
LONG StepPosition(LONG position, WORD code, SHORT thumb, LONG line, LONG page) {
  switch (code) {
    case SB_LINELEFT:
      return position - line;
    case SB_LINERIGHT:
      return position + line;
    case SB_PAGELEFT:
      return position - page;
    case SB_PAGERIGHT:
      return position + page;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      return thumb;
    case SB_LEFT:
      return position - kEndStep;
    case SB_RIGHT:
      return position + kEndStep;
    default:
      return position;
  }
}

// ---- Drawing ----

// The track picture at its natural size from the track's top left, composed off-screen and
// copied to that rectangle of the bar.
// Halfway between the face and the highlight: how a plain channel reads.
COLORREF ChannelColour() {
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
  auto half = [](BYTE a, BYTE b) { return static_cast<COLORREF>((a + b) / 2); };
  return half(GetRValue(face), GetRValue(light)) | (half(GetGValue(face), GetGValue(light)) << 8) |
         (half(GetBValue(face), GetBValue(light)) << 16);
}

// A track whose picture the module lacks is painted as a plain channel, so that the arrows and
// the thumb read as one bar and not as loose buttons.
void FillPlainTrack(HDC dc, const RECT& track) {
  HBRUSH channel = CreateSolidBrush(ChannelColour());
  FillRect(dc, &track, channel);
  DeleteObject(channel);
}

// A slider's track carries a tick at every page step of its whole range, each under the
// thumb's middle where the thumb stands at that value: the track picture's own width fits no
// track, and drawn at its size it marked only part of the range. Every drawn slider is marked
// alike, its page step the picture block's or the plain one, so that the sliders of one dialog
// look the same; where page steps stand closer than a few pixels, which would read as a grey
// band, every so many page steps get a tick.
void DrawTrackTicks(HDC dc, const RECT& track, LONG thumbWidth, LONG low, LONG high, LONG step, HBRUSH ink) {
  FillPlainTrack(dc, track);
  LONG travel = track.right - track.left - thumbWidth;
  if (high <= low || step <= 0 || travel < kMinimumTickSpacing) return;
  // The fewest page steps that span the smallest spacing, rounded up.
  int64_t span = static_cast<int64_t>(kMinimumTickSpacing) * (high - low);
  int64_t perStep = static_cast<int64_t>(travel) * step;
  if (perStep < span) step = static_cast<LONG>(step * ((span + perStep - 1) / perStep));
  for (LONG value = low; value <= high; value += step) {
    LONG x = track.left + thumbWidth / 2 + travel * (value - low) / (high - low);
    RECT tick = {x, track.bottom - kTickLength - 1, x + 1, track.bottom - 1};
    FillRect(dc, &tick, ink);
  }
}

// A raised or pressed button face (the two-ring bevel) without caption.
void DrawSliderButtonFace(PrinterContext* context, const PageRecord* page, const ControlRecord* control,
                          HDC dc, RECT rect, bool pushed, bool focused) {
  DrawButtonFace(context, page, control, nullptr, dc, &rect, kBevelFace, pushed ? TRUE : FALSE,
                 focused ? TRUE : FALSE);
}

// A minus, or a plus, inside the button inset by left and right.
void DrawSign(HDC dc, const RECT& button, int insetLeft, int insetRight, int insetVertical, bool plus,
              HBRUSH brush) {
  int middle = (button.top + button.bottom) / 2;
  RECT bar = {button.left + insetLeft, middle - kGlyphThickness / 2, button.right - insetRight,
              middle - kGlyphThickness / 2 + kGlyphThickness};
  FillRect(dc, &bar, brush);
  if (!plus) return;
  int centre = (button.left + button.right) / 2;
  RECT upright = {centre - kGlyphThickness / 2, button.top + insetVertical,
                  centre - kGlyphThickness / 2 + kGlyphThickness, button.bottom - insetVertical};
  FillRect(dc, &upright, brush);
}
}  // namespace

int IsSliderMirrored(PrinterContext* context, const ControlRecord* control) {
  ControlAnswerEventParams ask = {control, 0};
  BroadcastModuleEvent(context, kModuleEventControlMessage, &ask);
  return ask.answer != 0 ? 1 : 0;
}

// ---- Spins ------------------------------------------------------------------------------------------

INT_PTR InitSpin(PrinterContext* context, const PageRecord* page, ControlRecord* control) {
  if (!context || !Bound(control)) return 0;
  LONG low = kSpinMinimum;
  LONG high = kSpinMaximum;
  NumericRange range;
  if (ReadRange(control, &range)) {
    low = range.minimum;
    high = range.maximum;
  }
  if (IsLength(control)) GetControlDisplayRange(context, control, &low, &high);
  EditLimitsEventParams limits = {control, 0, 0, 0};
  BroadcastModuleEvent(context, kModuleEventEditLimits, &limits);
  if (limits.valid == 1) {
    low = static_cast<LONG>(limits.minimum);
    high = static_cast<LONG>(limits.maximum);
  }
  SendMessageW(control->window, SBM_SETRANGE, static_cast<WPARAM>(low), static_cast<LPARAM>(high));
  // Shown at once, as the kind table's refresh would show it: the hooks hear WM_PAINT first.
  if (!RunControlHooks(context, page, control, WM_PAINT, 0, 0)) RefreshSpin(context, page, control);
  return 0;
}

INT_PTR RefreshSpin(PrinterContext* context, const PageRecord*, ControlRecord* control) {
  if (!context || !Bound(control)) return 0;
  LONG value = static_cast<LONG>(GetItemMappedValue(context, ItemOf(control)));
  if (IsLength(control)) {
    LONG barLow = 0;
    LONG barHigh = 0;
    BarRange(control->window, &barLow, &barHigh);
    LONG low = barLow;
    LONG high = barHigh;
    GetControlDisplayRange(context, control, &low, &high);
    if (low != barLow || high != barHigh)
      SendMessageW(control->window, SBM_SETRANGE, static_cast<WPARAM>(low), static_cast<LPARAM>(high));
    value = GetItemInDisplayUnits(context, 0, value);
  }
  SendMessageW(control->window, SBM_SETPOS, static_cast<WPARAM>(value), TRUE);
  DisableWindowOfDisabled(control);
  return 1;
}

INT_PTR OnSpinMessage(PrinterContext* context, const PageRecord* page, ControlRecord* control, UINT message,
                      WPARAM wParam, LPARAM lParam) {
  if (message != WM_VSCROLL || !context || !Bound(control) || IsDisabled(control)) return 0;
  if (reinterpret_cast<HWND>(lParam) != control->window) return 0;
  SliderBlock block;
  LONG pageStep = ReadPictureBlock(control, &block) ? block.pageStep : 0;
  LONG position = static_cast<LONG>(SendMessageW(control->window, SBM_GETPOS, 0, 0));
  // Up on a spin counts up.
  switch (LOWORD(wParam)) {
    case SB_LINEUP:
      position += kLineStep;
      break;
    case SB_LINEDOWN:
      position -= kLineStep;
      break;
    case SB_PAGEUP:
      position += pageStep;
      break;
    case SB_PAGEDOWN:
      position -= pageStep;
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      position = static_cast<SHORT>(HIWORD(wParam));
      break;
    default:
      break;
  }
  LONG low = 0;
  LONG high = 0;
  BarRange(control->window, &low, &high);
  position = Clamp(position, low, high);
  LONG value = position;
  if (IsLength(control)) {
    ControlValueEventParams told = {control, static_cast<uint64_t>(static_cast<int64_t>(position))};
    BroadcastModuleEvent(context, kModuleEventSpinStoreValue, &told);
    value = SetItemFromDisplayUnits(context, 0, position);
  }
  SetItemMappedValue(context, ItemOf(control), value);
  if (control->linkedControl && page) {
    const ControlRecord* edit = FindControlById(context, page, static_cast<WORD>(control->linkedControl));
    if (edit && edit->window) PostMessageW(edit->window, WM_PAINT, 0, 0);
  }
  if (page && page->window)
    SendMessageW(GetParent(page->window), PSM_CHANGED, reinterpret_cast<WPARAM>(page->window), 0);
  return 1;
}

// ---- Sliders ----------------------------------------------------------------------------------------

INT_PTR InitSlider(PrinterContext* context, const PageRecord*, ControlRecord* control) {
  if (!context || !Bound(control)) return 0;
  SCROLLINFO info = {};
  info.cbSize = sizeof(info);
  info.fMask = SIF_RANGE;
  info.nMin = kSliderMinimum;
  info.nMax = kSliderMaximum;
  NumericRange range;
  if (ReadRange(control, &range)) {
    info.nMin = range.minimum;
    info.nMax = range.maximum;
  }
  SendMessageW(control->window, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&info));
  SendMessageW(control->window, SBM_ENABLE_ARROWS, ESB_ENABLE_BOTH, 0);
  if (control->kind == kControlSlider) {
    // The drawn slider paints its own buttons: visual styles would draw over them.
    HMODULE theme = LoadLibraryW(u"UxTheme.DLL");
    if (theme) {
      using SetThemeCall = HRESULT(WINAPI*)(HWND, LPCWSTR, LPCWSTR);
      auto setTheme = winsub::ProcAs<SetThemeCall>(GetProcAddress(theme, "SetWindowTheme"));
      if (setTheme) setTheme(control->window, u" ", u" ");
      FreeLibrary(theme);
    }
  }
  return 1;
}

INT_PTR RefreshPlainSlider(PrinterContext* context, const PageRecord*, ControlRecord* control) {
  if (!context || !Bound(control)) return 0;
  // Mirrored as the store is, so that a stored value shows where the user put the thumb.
  SendMessageW(control->window, SBM_SETPOS, static_cast<WPARAM>(SliderPosition(context, control)), TRUE);
  DisableWindowOfDisabled(control);
  return 1;
}

INT_PTR RefreshDrawnSlider(PrinterContext* context, const PageRecord* page, ControlRecord* control) {
  if (!context || !Bound(control)) return 0;
  bool mirrored = IsSliderMirrored(context, control) != 0;
  SendMessageW(control->window, SBM_SETPOS, static_cast<WPARAM>(SliderPosition(context, control)), TRUE);
  DisableWindowOfDisabled(control);
  PaintSliderBar(context, page, control, mirrored ? 1 : 0);
  return 1;
}

INT_PTR OnSliderMessage(PrinterContext* context, const PageRecord* page, ControlRecord* control, UINT message,
                        WPARAM wParam, LPARAM lParam) {
  if (!context || !Bound(control)) return 0;
  SliderBlock block;
  bool pictured = ReadPictureBlock(control, &block);
  if (message == WM_CTLCOLORSCROLLBAR) {
    if (control->kind != kControlSlider || !pictured || !page || !page->window) return 0;
    // The bar must not paint over its track picture.
    SetWindowLongPtrW(page->window, DWLP_MSGRESULT, reinterpret_cast<LONG_PTR>(GetStockObject(NULL_BRUSH)));
    return 1;
  }
  if (message == WM_LBUTTONDOWN) {
    if (control->kind != kControlSlider || !page) return 0;
    const_cast<PageRecord*>(page)->window = ShowSliderArrowPress(context, control, lParam);
    return 0;
  }
  if (message != WM_HSCROLL || IsDisabled(control)) return 0;
  if (reinterpret_cast<HWND>(lParam) != control->window) return 0;
  LONG line = pictured ? block.lineStep : kLineStep;
  LONG pageStep = pictured ? block.pageStep : kSliderPageStep;
  LONG position = static_cast<LONG>(SendMessageW(control->window, SBM_GETPOS, 0, 0));
  position = StepPosition(position, LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam)), line, pageStep);
  LONG low = 0;
  LONG high = 0;
  BarRange(control->window, &low, &high);
  position = Clamp(position, low, high);
  LONG value = IsSliderMirrored(context, control) ? high - position : position;
  PageRecord* own = Writable(context, page);
  StoreControlValue(context, own, control, value);
  return kKindHandledRefreshPage;
}

HWND ShowSliderArrowPress(PrinterContext* context, ControlRecord* control, LPARAM lParam) {
  if (!context || !control || !control->window) return nullptr;
  RECT client = {};
  GetClientRect(control->window, &client);
  LONG x = static_cast<SHORT>(LOWORD(lParam));
  int arrow = GetSystemMetrics(SM_CXHSCROLL);
  bool left = x < client.left + arrow;
  bool right = x >= client.right - arrow;
  if (!left && !right) return nullptr;
  const PageRecord* current = FindPageRecord(context, static_cast<WORD>(context->currentPageId));
  if (!current || !current->window) return nullptr;
  RECT button = left ? RECT{client.left, client.top, client.left + arrow, client.bottom}
                     : RECT{client.right - arrow, client.top, client.right, client.bottom};
  POINT corners[2] = {{button.left, button.top}, {button.right, button.bottom}};
  MapWindowPoints(control->window, nullptr, corners, 2);
  HWND popup =
      CreateWindowExW(0, u"STATIC", u"", WS_POPUP, corners[0].x, corners[0].y, corners[1].x - corners[0].x,
                      corners[1].y - corners[0].y, current->window, nullptr, nullptr, nullptr);
  if (!popup) return nullptr;
  ShowWindow(popup, SW_SHOWNOACTIVATE);
  HDC dc = GetDC(popup);
  if (dc) {
    RECT face = {0, 0, corners[1].x - corners[0].x, corners[1].y - corners[0].y};
    DrawSliderButtonFace(context, current, control, dc, face, true, true);
    // The left button lowers the value unless the slider runs mirrored.
    bool plus = right != (IsSliderMirrored(context, control) != 0);
    DrawSign(dc, face, kPressedGlyphInset, kPressedGlyphInset, kPressedGlyphInset, plus,
             static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(popup, dc);
  }
  ValidateRect(popup, nullptr);
  return popup;
}

int IsDeadSliderArrow(PrinterContext* context, const ControlRecord* control, POINT screenPoint) {
  NumericRange range;
  if (!context || !Bound(control) || !ReadRange(control, &range)) return -1;
  RECT rect = {};
  GetWindowRect(control->window, &rect);
  if (screenPoint.x < rect.left || screenPoint.x > rect.right || screenPoint.y < rect.top ||
      screenPoint.y > rect.bottom)
    return -1;
  LONG shown = SliderPosition(context, control);
  int arrow = GetSystemMetrics(SM_CXHSCROLL);
  if (screenPoint.x <= rect.left + arrow && shown <= range.minimum) return 1;
  if (screenPoint.x >= rect.right - arrow && shown >= range.maximum) return 1;
  return 0;
}

void PaintSliderBar(PrinterContext* context, const PageRecord* page, ControlRecord* control, int mirrored) {
  if (!context || !control || !control->window) return;
  HDC dc = AcquirePaintDc(context, control->window);
  if (!dc) return;
  LONG low = 0;
  LONG high = 0;
  BarRange(control->window, &low, &high);
  if (high == low) {
    ReleasePaintDc(context, control->window, dc);
    return;
  }
  LONG position = Clamp(static_cast<LONG>(SendMessageW(control->window, SBM_GETPOS, 0, 0)), low, high);
  RECT client = {};
  GetClientRect(control->window, &client);
  int arrow = GetSystemMetrics(SM_CXHSCROLL);
  RECT track = {client.left + arrow, client.top, client.right - arrow, client.bottom};
  LONG thumbLeft = track.left + (track.right - track.left - arrow) * (position - low) / (high - low);

  // A slider resting with its field reads as resting: its ticks, signs and thumb turn grey.
  bool enabled = IsWindowEnabled(control->window) != FALSE;
  HBRUSH ink = GetSysColorBrush(enabled ? COLOR_BTNTEXT : COLOR_BTNSHADOW);
  SliderBlock block;
  // A palette display keeps a pictured bar's own track.
  if (!ReadPictureBlock(control, &block))
    DrawTrackTicks(dc, track, arrow, low, high, kSliderPageStep, ink);
  else if (!UpdatePicturePalette(nullptr, -1, 0))
    DrawTrackTicks(dc, track, arrow, low, high, block.pageStep, ink);

  HBRUSH glyph = GetSysColorBrush(enabled ? COLOR_MENUTEXT : COLOR_GRAYTEXT);
  RECT minusButton = {client.left, client.top, client.left + arrow, client.bottom};
  RECT plusButton = {client.right - arrow, client.top, client.right, client.bottom};
  DrawSliderButtonFace(context, page, control, dc, minusButton, false, false);
  DrawSliderButtonFace(context, page, control, dc, plusButton, false, false);
  DrawSign(dc, minusButton, kGlyphInsetLeft, kGlyphInsetRight, kGlyphInsetVertical, mirrored != 0, glyph);
  DrawSign(dc, plusButton, kGlyphInsetLeft, kGlyphInsetRight, kGlyphInsetVertical, mirrored == 0, glyph);

  bool focused = GetFocus() == control->window;
  RECT thumb = {thumbLeft, client.top, thumbLeft + arrow, client.bottom};
  if (enabled) {
    DrawSliderButtonFace(context, page, control, dc, thumb, focused, focused);
  } else {
    // Flat, outlined in grey: a raised thumb would still invite a drag.
    FillRect(dc, &thumb, GetSysColorBrush(COLOR_BTNFACE));
    FrameRect(dc, &thumb, ink);
  }
  ReleasePaintDc(context, control->window, dc);
}

void PaintSlider(PrinterContext* context, const PageRecord* page, ControlRecord* control) {
  PaintSliderBar(context, page, control, 0);
}

void PaintMirroredSlider(PrinterContext* context, const PageRecord* page, ControlRecord* control) {
  PaintSliderBar(context, page, control, 1);
}

// ---- Trackbar -----------------------------------------------------------------------------------------

INT_PTR InitTrackbar(PrinterContext* context, const PageRecord*, ControlRecord* control) {
  if (!context || !Bound(control)) return 0;
  LONG low = kSliderMinimum;
  LONG high = kSliderMaximum;
  NumericRange range;
  if (ReadRange(control, &range)) {
    low = range.minimum;
    high = range.maximum;
  }
  SendMessageW(control->window, TBM_SETRANGE, FALSE, MAKELPARAM(low & 0xFFFF, high & 0xFFFF));
  SendMessageW(control->window, TBM_SETPOS, TRUE,
               static_cast<LPARAM>(GetItemMappedValue(context, ItemOf(control))));
  return 1;
}

INT_PTR RefreshTrackbar(PrinterContext* context, const PageRecord*, ControlRecord* control) {
  if (!context || !Bound(control)) return 0;
  SendMessageW(control->window, TBM_SETPOS, TRUE,
               static_cast<LPARAM>(GetItemMappedValue(context, ItemOf(control))));
  return 1;
}

INT_PTR OnTrackbarMessage(PrinterContext* context, const PageRecord*, ControlRecord* control, UINT message,
                          WPARAM, LPARAM lParam) {
  if (message != WM_HSCROLL || !context || !Bound(control)) return 0;
  if (reinterpret_cast<HWND>(lParam) != control->window) return 0;
  SetItemMappedValue(context, ItemOf(control), SendMessageW(control->window, TBM_GETPOS, 0, 0));
  return 1;
}
