// The built-in "UxTheme.DLL": visual styles are a machine setting ("ui.themes", off unless
// set), and a themed background is one fixed colour, so that pictures of pages stay stable.
#include <mutex>
#include <set>

#include "builtin_exports.h"
#include "winsub/machine.h"

namespace {
// The colour every themed part is filled with (0x00BBGGRR).
const COLORREF kThemeFillColour = 0x00F3F3F3;
const HRESULT kOk = 0;
const HRESULT kInvalidArgument = static_cast<HRESULT>(0x80070057u);
const HRESULT kBadHandle = static_cast<HRESULT>(0x80070006u);

// One lock guards both the set of open handles and the call log, so whatever touches either takes
// it first.
struct ThemeState {
  std::mutex lock;
  std::set<HTHEME> open;
  std::vector<winsub::controls::ThemeCall> calls;
};
ThemeState& State() {
  static ThemeState state;
  return state;
}

// Takes the lock itself, and std::mutex is not recursive, so a caller must not already hold it.
bool IsOpenTheme(HTHEME theme) {
  ThemeState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  return state.open.count(theme) != 0;
}

// A null string is logged as "<null>", which keeps it distinct from an empty one.
std::u16string LoggedText(LPCWSTR text) {
  return text == nullptr ? std::u16string(u"<null>") : std::u16string(text);
}
}  // namespace

namespace winsub::internal {
BOOL WINAPI ThemeIsThemeActive() {
  return winsub::machine::GetSettingInt("ui.themes", 0) != 0 ? TRUE : FALSE;
}

// Without visual styles there is no theme to open, as on Windows with the classic look.
HTHEME WINAPI ThemeOpenThemeData(HWND, LPCWSTR classList) {
  if (!ThemeIsThemeActive() || classList == nullptr) return nullptr;
  ThemeState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  // The one-byte allocation only supplies a unique address to serve as the handle; its content is
  // never read.
  auto* theme = new char(0);
  state.open.insert(theme);
  return theme;
}

HRESULT WINAPI ThemeCloseThemeData(HTHEME theme) {
  ThemeState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  // Erasing first means a null, unknown or already closed handle fails here, and delete only sees
  // pointers that ThemeOpenThemeData made.
  if (state.open.erase(theme) == 0) return kBadHandle;
  delete static_cast<char*>(theme);
  return kOk;
}

HRESULT WINAPI ThemeDrawThemeBackground(HTHEME theme, HDC hdc, int, int, const RECT* rect, const RECT* clip) {
  if (!IsOpenTheme(theme)) return kBadHandle;
  if (hdc == nullptr || rect == nullptr) return kInvalidArgument;
  RECT area = *rect;
  // Intersects a copy of the rectangle with the clip: left 0, right 100 against a clip of 20 to 60
  // leaves 20 to 60.
  if (clip != nullptr) {
    area.left = area.left > clip->left ? area.left : clip->left;
    area.top = area.top > clip->top ? area.top : clip->top;
    area.right = area.right < clip->right ? area.right : clip->right;
    area.bottom = area.bottom < clip->bottom ? area.bottom : clip->bottom;
  }
  // No overlap counts as success with nothing drawn: 0 to 10 clipped to 20 to 30 gives left 20,
  // right 10.
  if (area.right <= area.left || area.bottom <= area.top) return kOk;
  HBRUSH brush = CreateSolidBrush(kThemeFillColour);
  HGDIOBJ old = SelectObject(hdc, brush);
  PatBlt(hdc, area.left, area.top, area.right - area.left, area.bottom - area.top, PATCOPY);
  // The old brush goes back first, since a GDI brush must not be deleted while selected into a DC.
  SelectObject(hdc, old);
  DeleteObject(brush);
  return kOk;
}

// Only records the request; neither the window nor the "ui.themes" setting is consulted.
HRESULT WINAPI ThemeSetWindowTheme(HWND hwnd, LPCWSTR subAppName, LPCWSTR subIdList) {
  ThemeState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  state.calls.push_back({hwnd, LoggedText(subAppName), LoggedText(subIdList)});
  return kOk;
}
}  // namespace winsub::internal

namespace winsub::controls {
// Returns a copy made under the lock, so later calls don't alter what the caller holds.
std::vector<ThemeCall> ThemeCallLog() {
  ThemeState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  return state.calls;
}
// Clears the log alone; open theme handles stay valid and counted.
void ResetThemeCallLog() {
  ThemeState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  state.calls.clear();
}
// Counts handles opened and not yet closed, so a caller that closes each one gets back to its
// starting count.
long long LiveThemes() {
  ThemeState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  return static_cast<long long>(state.open.size());
}
}  // namespace winsub::controls
