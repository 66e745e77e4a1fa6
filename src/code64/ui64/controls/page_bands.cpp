#include "ui64/controls/page_bands.h"

#include <algorithm>
#include <climits>

#include "tables/control_ids.h"
#include "ui64/controls/kind_support.h"
#include "winsub/user.h"

namespace {

// Where the template put a window, kept on the window the first time the page is packed.
constexpr WCHAR kTemplateTopProp[] = u"KoltTemplateTop";
constexpr WCHAR kTemplateHeightProp[] = u"KoltTemplateHeight";
// Marks a window its page holds hidden.
constexpr WCHAR kHeldHiddenProp[] = u"KoltHeldHidden";
// A dialog's client height as its template made it.
constexpr WCHAR kTemplateClientProp[] = u"KoltTemplateClient";
// The layout's spacing between rows and the height of a group frame's title, in dialog units.
constexpr LONG kRowSpacingUnits = 4;
constexpr LONG kFrameTitleUnits = 8;
// The most room a dialog's foot row keeps above it, in dialog units.
constexpr LONG kFootRoomUnits = 10;
// The frame around a drop-down list's field, over the field's item height.
constexpr LONG kComboFrame = 6;
constexpr int kClassNameChars = 16;
constexpr int kMaxWindows = 256;
// The page flags of the sheets that show a page (document, device, preset-edit and nested).
constexpr WORD kSheetPageFlags = 0x0001 | 0x0002 | 0x0010 | 0x0020;

struct LaidWindow {
  HWND window;
  RECT now;  // where it stands, in the page's client
  LONG top;  // where the template put it
  LONG height;
  LONG extent;  // how deep it takes the page: a drop-down list only its field
  bool shown;
  bool frame;
};

struct Row {
  LONG top;
  LONG bottom;
};

struct Gap {
  LONG top;
  LONG bottom;
  LONG keep;
};

bool HasClass(HWND window, const WCHAR* name) {
  WCHAR actual[kClassNameChars] = {};
  return GetClassNameW(window, actual, kClassNameChars) && lstrcmpiW(actual, name) == 0;
}

bool IsGroupFrame(HWND window) {
  return HasClass(window, u"Button") && (GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

LONG DialogUnitsDown(HWND page, LONG units) {
  RECT rect{0, 0, 0, units};
  MapDialogRect(page, &rect);
  return rect.bottom;
}

RECT ClientRectOf(HWND page, HWND child) {
  RECT rect{};
  GetWindowRect(child, &rect);
  MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

LONG DepthOf(HWND window, LONG height) {
  if (!HasClass(window, u"ComboBox")) return height;
  LRESULT field = SendMessageW(window, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
  return field > 0 && field + kComboFrame < height ? static_cast<LONG>(field + kComboFrame) : height;
}

LaidWindow Lay(const PageRecord* page, HWND child) {
  LaidWindow laid{child, ClientRectOf(page->window, child), 0, 0, 0, false, false};
  if (!GetPropW(child, kTemplateTopProp)) {
    // Kept one over, so a window at the page's top still has a mark of its place.
    SetPropW(child, kTemplateTopProp, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(laid.now.top) + 1));
    SetPropW(child, kTemplateHeightProp,
             reinterpret_cast<HANDLE>(static_cast<INT_PTR>(laid.now.bottom - laid.now.top) + 1));
  }
  laid.top = static_cast<LONG>(reinterpret_cast<INT_PTR>(GetPropW(child, kTemplateTopProp)) - 1);
  laid.height = static_cast<LONG>(reinterpret_cast<INT_PTR>(GetPropW(child, kTemplateHeightProp)) - 1);
  laid.extent = DepthOf(child, laid.height);
  laid.shown = (GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE) != 0;
  laid.frame = IsGroupFrame(child);
  return laid;
}

bool PagePacks(const PageRecord* page) {
  if (!page || !page->window) return false;
  if (!page->modalOpen && !(page->flags & kSheetPageFlags)) return false;
  // A tab shows and hides its controls by itself: the page keeps the template's places.
  for (int i = 0; page->controls && i < page->controlCount; ++i)
    if (page->controls[i].kind == kControlTab) return false;
  return true;
}

// The rows a shown window takes: a group frame its title line and its lower edge only, since
// what stands inside it says how deep it must be.
int ShownRows(const LaidWindow& laid, LONG title, Row* rows) {
  if (!laid.shown) return 0;
  if (!laid.frame) {
    rows[0] = {laid.top, laid.top + laid.extent};
    return 1;
  }
  LONG bottom = laid.top + laid.height;
  rows[0] = {laid.top, std::min(bottom, laid.top + title)};
  rows[1] = {bottom - 1, bottom};
  return 2;
}

bool HiddenStandsIn(const LaidWindow* laid, int count, LONG top, LONG bottom) {
  for (int i = 0; i < count; ++i)
    if (!laid[i].shown && laid[i].top < bottom && laid[i].top + laid[i].extent > top) return true;
  return false;
}

// What a band keeps: the room above the first hidden row that begins in it, so that the row
// below takes the hidden row's place, and at most the layout's spacing.
LONG RoomKept(const LaidWindow* laid, int count, LONG top, LONG bottom, LONG spacing) {
  LONG keep = spacing;
  for (int i = 0; i < count; ++i)
    if (!laid[i].shown && laid[i].top >= top && laid[i].top < bottom)
      keep = std::min(keep, laid[i].top - top);
  return keep;
}

// The preview on a sheet's page, where nothing shown stands under it in its columns (at the
// page's right): the rows beside it may close up, since nothing can move up into it, so it holds
// no band open below its top, and a page short of rows does not keep their spacing for it. A
// dialog keeps every window's rows: it gets shorter by its bands.
bool IsPreviewStandingLast(const LaidWindow* laid, int count, int which) {
  const LaidWindow& one = laid[which];
  if (!one.shown || GetDlgCtrlID(one.window) != kControl_RPD_IDC_BASIC_STATIC_PREVIEW) return false;
  for (int i = 0; i < count; ++i)
    if (i != which && laid[i].shown && laid[i].top >= one.top && laid[i].now.left < one.now.right &&
        laid[i].now.right > one.now.left)
      return false;
  return true;
}

// The bands to close, top to bottom; least: the room a band below the first shown row keeps where
// its hidden row stood flush under the row above (beside a tall one on a dialog, the row that
// takes its place would touch that one).
int FindGaps(const LaidWindow* laid, int count, LONG spacing, LONG least, LONG title, bool sheetPage,
             Gap* gaps) {
  Row rows[2 * kMaxWindows];
  int rowCount = 0;
  LONG reach = INT_MAX;
  for (int i = 0; i < count; ++i) {
    if (sheetPage && IsPreviewStandingLast(laid, count, i))
      rows[rowCount++] = {laid[i].top, laid[i].top};
    else
      rowCount += ShownRows(laid[i], title, rows + rowCount);
    reach = std::min(reach, laid[i].top);
  }
  std::sort(rows, rows + rowCount, [](const Row& a, const Row& b) { return a.top < b.top; });
  int gapCount = 0;
  for (int i = 0; i < rowCount; ++i) {
    LONG keep = i == 0 ? 0 : RoomKept(laid, count, reach, rows[i].top, spacing);
    if (i > 0 && keep == 0) keep = least;
    if (rows[i].top - reach > keep && HiddenStandsIn(laid, count, reach, rows[i].top))
      gaps[gapCount++] = {reach, rows[i].top, keep};
    reach = std::max(reach, rows[i].bottom);
  }
  return gapCount;
}

// A dialog's own buttons, which stand in the row at its foot.
bool IsFootButton(const LaidWindow& laid) {
  int id = GetDlgCtrlID(laid.window);
  return laid.shown && (id == IDOK || id == IDCANCEL || id == IDCLOSE);
}

// A dialog's foot row keeps the room its template leaves between the content above it and the
// row, up to a most: the band above it, where hidden rows stood, closes to that room rather than
// to the row spacing. A window beside the buttons (a logo) is no content above them.
void KeepFootRoom(const LaidWindow* laid, int count, LONG most, Gap* gaps, int gapCount) {
  LONG foot = INT_MAX;
  for (int i = 0; i < count; ++i)
    if (IsFootButton(laid[i])) foot = std::min(foot, laid[i].top);
  LONG content = INT_MIN;
  for (int i = 0; i < count; ++i) {
    LONG bottom = laid[i].top + (laid[i].frame ? laid[i].height : laid[i].extent);
    if (bottom <= foot) content = std::max(content, bottom);
  }
  if (foot == INT_MAX || content == INT_MIN) return;
  LONG room = std::min(foot - content, most);
  for (int i = 0; i < gapCount; ++i)
    if (gaps[i].bottom == foot) gaps[i].keep = std::max(gaps[i].keep, std::min(room, foot - gaps[i].top));
}

LONG Packed(const Gap* gaps, int count, LONG y) {
  LONG lost = 0;
  for (int i = 0; i < count; ++i) {
    if (y <= gaps[i].top) break;
    if (y < gaps[i].bottom) return gaps[i].top - lost + std::min(y - gaps[i].top, gaps[i].keep);
    lost += gaps[i].bottom - gaps[i].top - gaps[i].keep;
  }
  return y - lost;
}

// A control's mark (an information or lock picture) is a window without an id whose data is
// the control's record.
const ControlRecord* MarkOwner(const PageRecord* page, HWND child) {
  if (GetDlgCtrlID(child) != 0) return nullptr;
  auto owner = static_cast<uintptr_t>(GetWindowLongPtrW(child, GWLP_USERDATA));
  auto first = reinterpret_cast<uintptr_t>(page->controls);
  auto end = reinterpret_cast<uintptr_t>(page->controls + page->controlCount);
  if (owner < first || owner >= end || (owner - first) % sizeof(ControlRecord)) return nullptr;
  return reinterpret_cast<const ControlRecord*>(owner);
}

LONG MovedBy(const LaidWindow* laid, int count, HWND window, const LONG* tops) {
  for (int i = 0; i < count; ++i)
    if (laid[i].window == window) return tops[i] - laid[i].now.top;
  return 0;
}

// The page's windows with their template places; -1 when there are more than the walk keeps.
int LayPage(const PageRecord* page, LaidWindow* laid) {
  int count = 0;
  for (HWND child = GetWindow(page->window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (GetDlgCtrlID(child) == 0) continue;
    if (count == kMaxWindows) return -1;
    laid[count++] = Lay(page, child);
  }
  return count;
}

// Moves each window to its template place less what the gaps above it lost, and the marks with
// their controls.
void Place(const PageRecord* page, const LaidWindow* laid, int count, const Gap* gaps, int gapCount) {
  LONG tops[kMaxWindows];
  bool moved = false;
  for (int i = 0; i < count; ++i) {
    const LaidWindow& one = laid[i];
    tops[i] = Packed(gaps, gapCount, one.top);
    LONG height = one.frame ? Packed(gaps, gapCount, one.top + one.height) - tops[i] : one.height;
    if (tops[i] == one.now.top && height == one.now.bottom - one.now.top) continue;
    MoveWindow(one.window, one.now.left, tops[i], one.now.right - one.now.left, height, FALSE);
    moved = true;
  }
  if (!moved) return;
  for (HWND child = GetWindow(page->window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const ControlRecord* owner = MarkOwner(page, child);
    LONG by = owner ? MovedBy(laid, count, owner->window, tops) : 0;
    if (!by) continue;
    RECT mark = ClientRectOf(page->window, child);
    MoveWindow(child, mark.left, mark.top + by, mark.right - mark.left, mark.bottom - mark.top, FALSE);
  }
  InvalidateRect(page->window, nullptr, TRUE);
}

// A dialog is as deep as its template less what its bands lost, so that its foot row stays at its
// foot with the template's margin below.
void FitDialogHeight(const PageRecord* page, const Gap* gaps, int gapCount) {
  if (!page->modalOpen) return;
  RECT client{};
  GetClientRect(page->window, &client);
  if (!GetPropW(page->window, kTemplateClientProp))
    SetPropW(page->window, kTemplateClientProp,
             reinterpret_cast<HANDLE>(static_cast<INT_PTR>(client.bottom) + 1));
  auto full = static_cast<LONG>(reinterpret_cast<INT_PTR>(GetPropW(page->window, kTemplateClientProp)) - 1);
  LONG wanted = Packed(gaps, gapCount, full);
  if (wanted == client.bottom) return;
  RECT frame{};
  GetWindowRect(page->window, &frame);
  SetWindowPos(page->window, nullptr, 0, 0, frame.right - frame.left,
               frame.bottom - frame.top + wanted - client.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

void CloseHiddenBands(const PageRecord* page) {
  if (!PagePacks(page)) return;
  LaidWindow laid[kMaxWindows];
  Gap gaps[kMaxWindows * 2];
  int count = LayPage(page, laid);
  if (count <= 0) return;
  LONG spacing = DialogUnitsDown(page->window, kRowSpacingUnits);
  LONG least = page->modalOpen ? spacing : 0;
  int gapCount = FindGaps(laid, count, spacing, least, DialogUnitsDown(page->window, kFrameTitleUnits),
                          !page->modalOpen, gaps);
  if (page->modalOpen)
    KeepFootRoom(laid, count, DialogUnitsDown(page->window, kFootRoomUnits), gaps, gapCount);
  Place(page, laid, count, gaps, gapCount);
  FitDialogHeight(page, gaps, gapCount);
}

RECT TemplatePlaceOf(HWND window) {
  RECT box{};
  GetWindowRect(window, &box);
  auto top = reinterpret_cast<INT_PTR>(GetPropW(window, kTemplateTopProp));
  auto height = reinterpret_cast<INT_PTR>(GetPropW(window, kTemplateHeightProp));
  if (!top || !height) return box;
  POINT at{box.left, box.top};
  ScreenToClient(GetParent(window), &at);
  box.top += static_cast<LONG>(top - 1) - at.y;
  box.bottom = box.top + static_cast<LONG>(height - 1);
  return box;
}

void HoldHidden(HWND window, bool held) {
  if (!window) return;
  if (held)
    SetPropW(window, kHeldHiddenProp, reinterpret_cast<HANDLE>(1));
  else
    RemovePropW(window, kHeldHiddenProp);
}

bool IsHeldHidden(HWND window) { return window && GetPropW(window, kHeldHiddenProp) != nullptr; }

void LayAway(HWND window, LONG left, LONG top) {
  if (!window) return;
  HoldHidden(window, true);
  ShowWindow(window, SW_HIDE);
  MoveWindow(window, left, top, 1, 1, TRUE);
}
