/*
 * Sends controls' notifications to their parents, paints their backgrounds, edges and text, and
 * moves text to and from the clipboard. The fills and edges all end in FillWithBrush, and both
 * public text calls end in DrawTextIn unless the text is wrapped. No state is kept here: fonts,
 * flags and text come from the caller. Objects selected into a device context are put back before
 * returning, while the text colour and background mode stay as last set.
 */
#include "user/controls/control_common.h"

#include <string>

#include "winsub/memory.h"

namespace {
// Text is laid out on lines of the dialog font's height.
const int kLineHeight = 13;
const int kTextInset = 2;
}  // namespace

namespace winsub::controls {
// SendMessageW returns after the parent has handled the notice, so the parent may have changed the
// control by then. A control without a parent gets 0.
LRESULT NotifyParent(HWND control, int code) {
  HWND parent = GetParent(control);
  if (parent == nullptr) return 0;
  return SendMessageW(parent, WM_COMMAND, CommandParam(GetDlgCtrlID(control), code),
                      reinterpret_cast<LPARAM>(control));
}

LRESULT NotifyParentHeader(HWND control, NMHDR* header, UINT code) {
  HWND parent = GetParent(control);
  if (parent == nullptr) return 0;
  header->hwndFrom = control;
  header->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
  header->code = code;
  return SendMessageW(parent, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

LONG Style(HWND hwnd) { return GetWindowLongW(hwnd, GWL_STYLE); }

bool HasFocus(HWND hwnd) { return GetFocus() == hwnd; }

LRESULT FontMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, HFONT* font) {
  if (message == WM_GETFONT) return reinterpret_cast<LRESULT>(*font);
  *font = reinterpret_cast<HFONT>(wParam);
  // lParam is the sender's request to repaint; without it the new font shows at the next paint.
  if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
  return 0;
}

// The parent may set up the DC while answering. The brush it returns is used but not deleted here,
// so it stays the parent's.
void FillBackground(HWND control, HDC dc, const RECT& rect, UINT message, int fallbackColour) {
  HWND parent = GetParent(control);
  LRESULT brush = parent == nullptr ? 0
                                    : SendMessageW(parent, message, reinterpret_cast<WPARAM>(dc),
                                                   reinterpret_cast<LPARAM>(control));
  if (brush != 0)
    FillWithBrush(dc, rect, reinterpret_cast<HBRUSH>(brush));
  else
    FillColour(dc, rect, fallbackColour);
}

void FillWithBrush(HDC dc, const RECT& rect, HBRUSH brush) {
  // Empty rectangles have nothing to paint, and reversed ones would hand PatBlt negative sizes.
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  HGDIOBJ old = SelectObject(dc, brush);
  PatBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, PATCOPY);
  SelectObject(dc, old);
}

void FillColour(HDC dc, const RECT& rect, int sysColour) {
  // System colour brushes belong to the system and must not be deleted, so there is nothing to
  // release.
  FillWithBrush(dc, rect, GetSysColorBrush(sysColour));
}

void FrameColour(HDC dc, const RECT& rect, int sysColour) {
  FillColour(dc, {rect.left, rect.top, rect.right, rect.top + 1}, sysColour);
  // Right and bottom are exclusive, so the last row of pixels inside the rectangle is bottom - 1.
  FillColour(dc, {rect.left, rect.bottom - 1, rect.right, rect.bottom}, sysColour);
  FillColour(dc, {rect.left, rect.top, rect.left + 1, rect.bottom}, sysColour);
  FillColour(dc, {rect.right - 1, rect.top, rect.right, rect.bottom}, sysColour);
}

// Light on the top-left and dark on the bottom-right for a raised edge, the other way sunken.
void DrawEdge3d(HDC dc, const RECT& rect, bool sunken) {
  int light = sunken ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT;
  int dark = sunken ? COLOR_BTNHIGHLIGHT : COLOR_3DDKSHADOW;
  FillColour(dc, {rect.left, rect.top, rect.right, rect.top + 1}, light);
  FillColour(dc, {rect.left, rect.top, rect.left + 1, rect.bottom}, light);
  FillColour(dc, {rect.left, rect.bottom - 1, rect.right, rect.bottom}, dark);
  FillColour(dc, {rect.right - 1, rect.top, rect.right, rect.bottom}, dark);
}

std::u16string WindowText(HWND hwnd) {
  int length = GetWindowTextLengthW(hwnd);
  // One extra character for the terminator: a length of 5 makes a buffer of 6, and the resize
  // below cuts it to what was really copied.
  std::u16string text(static_cast<size_t>(length > 0 ? length : 0) + 1, u'\0');
  int got = GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()));
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return text;
}

// A mnemonic caption's "&x" draws x and "&&" draws one ampersand.
namespace {
std::u16string WithoutMnemonics(const std::u16string& text) {
  std::u16string shown;
  for (size_t i = 0; i < text.size(); ++i) {
    // Skips the marker and takes the next character as it is, so "&Save && E&xit" becomes "Save &
    // Exit". A lone ampersand at the very end has nothing to mark and is kept.
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return shown;
}

// One line, centred vertically.
void DrawTextIn(HDC dc, HFONT font, const std::u16string& shown, const RECT& rect, int sysColour,
                TextAlign align) {
  if (shown.empty()) return;
  // A null font leaves whatever the DC already holds, and then there is nothing to restore.
  HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(sysColour));
  int y = rect.top + ((rect.bottom - rect.top) - kLineHeight) / 2;
  int x = rect.left + kTextInset;
  if (align != TextAlign::kLeft) {
    SIZE size{};
    // Measured after the font is selected, since the width depends on it. In a rectangle 100 wide
    // the room is 96; text 40 wide leaves 56 spare, so it starts at 30 when centred and at 58 when
    // right-aligned.
    GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
    int room = static_cast<int>(rect.right - rect.left) - 2 * kTextInset;
    // Text wider than its room starts at the left edge, as left-aligned text does.
    int spare = room > size.cx ? room - static_cast<int>(size.cx) : 0;
    x += align == TextAlign::kCentre ? spare / 2 : spare;
  }
  RECT clip = rect;
  ExtTextOutW(dc, x, y, ETO_CLIPPED, &clip, shown.c_str(), static_cast<UINT>(shown.size()), nullptr);
  if (oldFont != nullptr) SelectObject(dc, oldFont);
}
}  // namespace

void DrawControlText(HDC dc, HFONT font, const std::u16string& text, const RECT& rect, bool enabled,
                     TextAlign align, Ampersands ampersands, Wrap wrap) {
  const std::u16string shown = ampersands == Ampersands::kMnemonics ? WithoutMnemonics(text) : text;
  int colour = enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT;
  // Wrapping is considered for left-aligned text in a rectangle of at least 26 pixels, two lines'
  // height.
  if (wrap == Wrap::kWords && align == TextAlign::kLeft && !shown.empty() &&
      rect.bottom - rect.top >= 2 * kLineHeight) {
    HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
    SIZE size{};
    GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
    // The width is that of the whole text on one line. Text that fits goes on to DrawTextIn and is
    // centred vertically instead of starting at the top.
    bool wraps = size.cx > rect.right - rect.left - 2 * kTextInset;
    if (wraps) {
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(colour));
      RECT room{rect.left + kTextInset, rect.top, rect.right - kTextInset, rect.bottom};
      // DT_NOPREFIX is needed because mnemonics were already removed; otherwise an ampersand left
      // from "&&" would be taken as a marker.
      DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &room,
                DT_WORDBREAK | DT_NOPREFIX | DT_LEFT);
    }
    if (oldFont != nullptr) SelectObject(dc, oldFont);
    if (wraps) return;
  }
  DrawTextIn(dc, font, shown, rect, colour, align);
}

void DrawItemText(HDC dc, HFONT font, const std::u16string& text, const RECT& rect, bool enabled,
                  bool selected) {
  // Disabled wins over selected.
  int colour = !enabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT;
  DrawTextIn(dc, font, text, rect, colour, TextAlign::kLeft);
}

void PutTextOnClipboard(HWND owner, const std::u16string& text) {
  // GPTR zero-fills the block, which supplies the terminator that text.copy does not write.
  HANDLE block = GlobalAlloc(GPTR, (text.size() + 1) * sizeof(WCHAR));
  if (block == nullptr) return;
  text.copy(static_cast<WCHAR*>(GlobalLock(block)), text.size());
  GlobalUnlock(block);
  if (!OpenClipboard(owner)) {
    GlobalFree(block);
    return;
  }
  EmptyClipboard();
  // Once SetClipboardData succeeds the system owns the block, so it is freed here just on failure.
  if (SetClipboardData(CF_UNICODETEXT, block) == nullptr) GlobalFree(block);
  CloseClipboard();
}

std::u16string ClipboardText(HWND owner) {
  std::u16string text;
  if (!OpenClipboard(owner)) return text;
  // The block remains the clipboard's: its text is copied out before the clipboard is closed, and
  // it is not freed.
  HANDLE block = GetClipboardData(CF_UNICODETEXT);
  if (block != nullptr) {
    const auto* chars = static_cast<const WCHAR*>(GlobalLock(block));
    size_t most = GlobalSize(block) / sizeof(WCHAR);
    // Bounded by the block's size as well as the terminator, since another program's data may lack
    // one.
    for (size_t i = 0; i < most && chars[i] != 0; ++i) text += chars[i];
    GlobalUnlock(block);
  }
  CloseClipboard();
  return text;
}
}  // namespace winsub::controls
