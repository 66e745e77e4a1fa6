// What every control procedure shares: its per-window state, notifying the parent, and the
// plain classic painting.
#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "user/controls/words.h"
#include "winsub/user.h"

namespace winsub::controls {
// The state of each window of one control class, made at WM_NCCREATE and dropped at
// WM_NCDESTROY.
template <class State>
class StateTable {
 public:
  State* Find(HWND hwnd) {
    std::lock_guard<std::mutex> guard(lock_);
    auto found = states_.find(hwnd);
    return found == states_.end() ? nullptr : found->second.get();
  }
  State* Make(HWND hwnd) {
    std::lock_guard<std::mutex> guard(lock_);
    auto& slot = states_[hwnd];
    slot = std::make_unique<State>();
    return slot.get();
  }
  void Drop(HWND hwnd) {
    std::lock_guard<std::mutex> guard(lock_);
    states_.erase(hwnd);
  }

 private:
  std::mutex lock_;
  std::unordered_map<HWND, std::unique_ptr<State>> states_;
};

// WM_COMMAND to the parent with the control's id and the notification code.
LRESULT NotifyParent(HWND control, int code);
// WM_NOTIFY to the parent with a header filled for the control; answers the parent's answer.
LRESULT NotifyParentHeader(HWND control, NMHDR* header, UINT code);
LONG Style(HWND hwnd);
// WM_SETFONT keeps the font (repainting the control when lParam asks), WM_GETFONT answers it.
LRESULT FontMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, HFONT* font);
bool HasFocus(HWND hwnd);
// Fills with the brush the parent answers to WM_CTLCOLOR* for this control's DC, or with the
// system colour when the parent answers none.
void FillBackground(HWND control, HDC dc, const RECT& rect, UINT message, int fallbackColour);

// ---- Plain classic painting ----
void FillColour(HDC dc, const RECT& rect, int sysColour);
void FillWithBrush(HDC dc, const RECT& rect, HBRUSH brush);
// A raised (push) or sunken (pressed, edit) classic edge of two lines.
void DrawEdge3d(HDC dc, const RECT& rect, bool sunken);
void FrameColour(HDC dc, const RECT& rect, int sysColour);
// Where a line of text stands across its rectangle.
enum class TextAlign { kLeft, kCentre, kRight };
// Whether "&x" marks a mnemonic (a caption) or is text as typed or set (an edit, SS_NOPREFIX).
enum class Ampersands { kMnemonics, kAsWritten };
// Whether text too wide for its line goes on at the start of the next (a left-aligned static),
// or is cut at the edge.
enum class Wrap { kOneLine, kWords };
// Text in the control's font, grey when disabled. With Wrap::kWords a text wider than its room,
// in a rectangle tall enough for two lines or more, breaks between words from the top down.
void DrawControlText(HDC dc, HFONT font, const std::u16string& text, const RECT& rect, bool enabled,
                     TextAlign align = TextAlign::kLeft, Ampersands ampersands = Ampersands::kMnemonics,
                     Wrap wrap = Wrap::kOneLine);
// A list item's text, every ampersand drawn: in the highlight's text colour when shown selected.
void DrawItemText(HDC dc, HFONT font, const std::u16string& text, const RECT& rect, bool enabled,
                  bool selected);
std::u16string WindowText(HWND hwnd);

// The clipboard's text (CF_UNICODETEXT), put by a control and read back.
void PutTextOnClipboard(HWND owner, const std::u16string& text);
std::u16string ClipboardText(HWND owner);
}  // namespace winsub::controls
