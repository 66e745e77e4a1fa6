// The pointer over a control: what it hovers (a picture's layer or tray, a list), the hand
// cursor, the tip, and what a click there chooses.
#include "bus/module_bus.h"
#include "description/desc_image.h"
#include "foundation/context_records.h"
#include "settings/item_store.h"
#include "settings/rules/rule_eval.h"
#include "tables/setting_ids.h"
#include "ui64/controls/button_controls.h"
#include "ui64/controls/control_kinds.h"
#include "ui64/controls/control_state.h"
#include "ui64/controls/control_tips.h"
#include "ui64/controls/kind_support.h"
#include "ui64/controls/kind_table.h"
#include "ui64/controls/slider_controls.h"
#include "ui64/controls/subclass_rows.h"
#include "ui64/session/page_lookups.h"
#include "ui64/ui_tables/picture_layout.h"
#include "ui64/ui_tables/tray_hotspots.h"
#include "winsub/prsht.h"

namespace {
constexpr WORD kControlIconPicture = 3;
constexpr int kTipBelowControl = 4;

POINT ScreenPoint(LPARAM lParam) {
  return POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
}

bool Holds(const RECT& rect, POINT point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}
bool HoldsWithEdges(const RECT& rect, POINT point) {
  return point.x >= rect.left && point.x <= rect.right && point.y >= rect.top && point.y <= rect.bottom;
}

bool Available(const ControlRecord* control) {
  return !ControlHiddenNow(control) && !ControlDisabledNow(control);
}

// A child of the page that is no framework control, or a later control of the page (not a
// tab), lies over the point: the pointer is not on this control.
bool Occluded(PrinterContext* context, const PageRecord* page, const ControlRecord* control, POINT point) {
  for (HWND child = GetWindow(page->window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT rect{};
    if (!IsWindowVisible(child) || FindControlByWindow(context, page, child) || !GetWindowRect(child, &rect))
      continue;
    if (Holds(rect, point)) return true;
  }
  bool after = false;
  for (int i = 0; i < page->controlCount; ++i) {
    const ControlRecord* other = &page->controls[i];
    if (other == control) {
      after = true;
      continue;
    }
    if (!after || other->kind == kControlTab || ControlHiddenNow(other) || !other->window) continue;
    RECT rect{};
    if (GetWindowRect(other->window, &rect) && HoldsWithEdges(rect, point)) return true;
  }
  return false;
}

// The printer pictures: their hot spots choose trays in the two tray combos.
bool IsPrinterPicture(const ControlRecord* control) {
  return control->kind == kControlLayeredPicture &&
         (control->controlId == kControl_RPD_IDC_BASIC_BMP_PRINTER ||
          control->controlId == kControl_RPD_IDC_BASIC_BMP_EXTENSIONS);
}

// The point relative to the control: from its left edge, or for the extensions picture from
// its right edge (negative x).
POINT RelativePoint(const ControlRecord* control, const RECT& rect, POINT point) {
  LONG edge = control->controlId == kControl_RPD_IDC_BASIC_BMP_EXTENSIONS ? rect.right : rect.left;
  return POINT{point.x - edge, point.y - rect.top};
}

// The tray combo is on the page and can be used.
const ControlRecord* UsableCombo(PrinterContext* context, const PageRecord* page, WORD controlId) {
  const ControlRecord* combo = FindControlById(context, page, controlId);
  return combo && !ControlDisabledNow(combo) ? combo : nullptr;
}

// The picture layout row the point lies in for one value; -1 when none.
int LayoutRowAt(DWORD value, POINT relative) {
  const PictureLayoutRow* rows = GetPictureLayoutTable();
  for (int i = 0; rows && rows[i].pictureId; ++i) {
    const PictureLayoutRow& row = rows[i];
    if (row.pictureId != value) continue;
    if (relative.x >= row.x && relative.x < row.x + row.hotspotWidth && relative.y >= row.y &&
        relative.y < row.y + row.hotspotHeight)
      return i;
  }
  return -1;
}

// The layer under the point among the values a person may choose; the last value hit decides,
// and the table's first row counts as none.
bool HoversLayer(PrinterContext* context, const ControlRecord* control, POINT relative) {
  const auto* node = static_cast<const DescItem*>(control->constraintNode);
  DescItem item = ImgRead(node);
  if (!ImgIsListType(item.type)) return false;
  int hit = 0;
  for (auto* entry = static_cast<const DescValue*>(item.values); entry; entry = ImgRead(entry).next) {
    const OptionRule* rules = nullptr;
    DWORD value = GetOptionEntryValue(node, entry, &rules);
    if (!value) continue;
    if (rules && (IsOptionDisabled(node, value, context) || IsOptionHidden(node, value, context))) continue;
    int row = LayoutRowAt(value, relative);
    if (row >= 0) hit = row;
  }
  return hit != 0;
}

// The control a picture stands for is unusable: its hidden or disabled value is exactly 1.
bool LinkedControlBlocks(PrinterContext* context, const ControlRecord* control) {
  auto linked = static_cast<WORD>(control->linkedControl);
  const ControlRecord* target = FindControlById(context, nullptr, linked);
  for (WORD p = 0; !target && context->pages && p < context->pages->count; ++p) {
    const PageRecord* page = &context->pages->rows[p];
    for (int i = 0; i < page->controlCount && !target; ++i)
      if (page->controls[i].key == linked && Available(&page->controls[i])) target = &page->controls[i];
  }
  if (!target) return false;
  return (target->state & kControlHiddenMask) == kControlHidden ||
         (target->state & kControlDisabledMask) == kControlDisabled;
}

struct Hover {
  bool on = false;
  bool anchored = false;
  POINT anchor{};  // screen
};

// A tray of the printer picture under the pointer: its name becomes the tip.
bool HoverTray(PrinterContext* context, ControlRecord* control, const RECT& rect, POINT relative,
               const TrayHotspotRow* rows, Hover* hover) {
  RECT hit{};
  const TrayHotspotRow* row = HitTestHotspots(context, &hit, relative, rows);
  if (!row) return false;
  control->tipTextId = row->trayValue;
  bool extensions = control->controlId == kControl_RPD_IDC_BASIC_BMP_EXTENSIONS;
  hover->anchor = POINT{extensions ? rect.right + hit.left : rect.left + hit.right, rect.top + hit.top};
  hover->anchored = true;
  hover->on = true;
  return true;
}

Hover FindHover(PrinterContext* context, const PageRecord* page, ControlRecord* control, const RECT& rect,
                POINT point) {
  Hover hover;
  WORD kind = control->kind;
  bool picture = kind == kControlLayeredPicture || kind == kControlIconPicture;
  // The option list's rows are no clickable pictures.
  bool list =
      (kind == kControlOwnerDrawnList && control->controlId != kControl_RPD_IDC_OPTION_CHOICE_OPTION) ||
      kind == kControlIconList;
  if (!Available(control) || (!picture && !list)) return hover;
  hover.on = list;
  POINT relative = RelativePoint(control, rect, point);
  if (IsPrinterPicture(control)) {
    control->tipTextId = 0;
    if (UsableCombo(context, page, kControl_RPD_IDC_PRESET_CHOICE_SOURCETRAY2) &&
        HoverTray(context, control, rect, relative, GetInputTrayHotspots(0), &hover))
      return hover;
    if (UsableCombo(context, page, kControl_RPD_IDC_BASIC_CHOICE_OUTPUT))
      HoverTray(context, control, rect, relative, GetOutputTrayHotspots(0), &hover);
    return hover;
  }
  // The preview picture repeated on many pages shows layers but stands for no control.
  if (control->constraintNode && control->linkedControl &&
      control->controlId != kControl_RPD_IDC_BASIC_STATIC_PREVIEW && control->controlId != 0)
    hover.on = HoversLayer(context, control, relative);
  if (kind == kControlLayeredPicture && hover.on && control->linkedControl &&
      LinkedControlBlocks(context, control))
    hover.on = false;
  return hover;
}

void ShowHandCursor(PrinterContext* context, bool hover) {
  ControlState* controls = GetControlState(context);
  if (!controls) return;
  if (hover) {
    if (IsHandCursor(context, GetCursor()) || !controls->handCursor) return;
    controls->savedCursor = SetCursor(controls->handCursor);
    // A cursor that was never set still has to come back as the arrow.
    if (!controls->savedCursor) controls->savedCursor = LoadCursorW(nullptr, IDC_ARROW);
    return;
  }
  if (!controls->savedCursor) return;
  SetCursor(controls->savedCursor);
  controls->savedCursor = nullptr;
}

// The tip's anchor: a preset icon's column centre on its first row, else below the control.
POINT TipAnchor(const ControlRecord* control, const RECT& rect, POINT point) {
  if (control->kind != kControlIconList) return POINT{rect.left, rect.bottom + kTipBelowControl};
  const OwnerDrawItemSize* cell = FindOwnerDrawItemSize(control->controlId);
  if (cell && cell->width && point.y < rect.top + cell->height)
    point.x = rect.left + ((point.x - rect.left) / cell->width) * cell->width + cell->width / 2;
  return point;
}

void UpdateTip(PrinterContext* context, const PageRecord* page, const ControlRecord* control, POINT anchor) {
  ScreenToClient(page->window, &anchor);
  UpdateControlTip(context, control, page->window, anchor.x, anchor.y);
}

// The administrator locked the source tray to another tray than this hot spot's.
bool TrayLockExcludes(PrinterContext* context, WORD trayValue) {
  if (!IsBuildFeatureOn(context, kBuildFeatureLocks, 0)) return false;
  if (!GetItemValue(context, kSetting_rdmLock000InfoBitTray)) return false;
  OptionItem* source = nullptr;
  GetItemValue(context, kSetting_dmDefaultSource, &source);
  if (!source) return false;
  INT_PTR locked = MapValueOut(context, source, GetItemValue(context, kSetting_wdmLock001Info));
  return locked != trayValue;
}

// The tray under the point chosen in its combo, the sheet told of the change.
bool ChooseTray(PrinterContext* context, const PageRecord* page, WORD comboId, const TrayHotspotRow* rows,
                POINT relative, bool locked) {
  if (!UsableCombo(context, page, comboId)) return false;
  RECT hit{};
  const TrayHotspotRow* row = HitTestHotspots(context, &hit, relative, rows);
  if (!row) return false;
  if (locked && TrayLockExcludes(context, row->trayValue)) return false;
  SelectComboByItemData(context, page, comboId, row->trayValue);
  PostMessageW(page->window, WM_PAINT, 0, 0);
  SendMessageW(GetParent(page->window), PSM_CHANGED, reinterpret_cast<WPARAM>(page->window), 0);
  return true;
}

// The next usable member of a group of controls sharing a key (radio buttons of one setting)
// after the chosen one, else the first usable one that is not the chosen one.
ControlRecord* NextGroupMember(PrinterContext* context, const PageRecord* page, WORD key) {
  auto* controls = const_cast<ControlRecord*>(page->controls);
  int chosen = -1;
  for (int i = 0; i < page->controlCount; ++i) {
    if (controls[i].key == key &&
        controls[i].controlId == static_cast<WORD>(GetControlValue(context, &controls[i]))) {
      chosen = i;
      break;
    }
  }
  for (int i = chosen + 1; chosen >= 0 && i < page->controlCount; ++i) {
    if (controls[i].key == key && Available(&controls[i])) return &controls[i];
  }
  for (int i = 0; i < page->controlCount; ++i) {
    if (i != chosen && controls[i].key == key && Available(&controls[i])) return &controls[i];
  }
  return nullptr;
}

// The control a click on a picture steps, with the page to step it on.
ControlRecord* ClickTarget(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                           const PageRecord** targetPage) {
  *targetPage = page;
  if (control->linkedControl == 0) return control;
  auto linked = static_cast<WORD>(control->linkedControl);
  if (const ControlRecord* byId = FindControlById(context, nullptr, linked))
    return ContextControl(context, byId);
  for (WORD i = 0; context->pages && i < context->pages->count; ++i) {
    const PageRecord* candidate = &context->pages->rows[i];
    if (ControlRecord* member = NextGroupMember(context, candidate, linked)) {
      *targetPage = candidate;
      return member;
    }
  }
  return nullptr;
}

bool StepTarget(PrinterContext* context, const PageRecord* page, ControlRecord* control, UINT message,
                WPARAM wParam, LPARAM lParam) {
  const PageRecord* targetPage = page;
  ControlRecord* target = ClickTarget(context, page, control, &targetPage);
  if (!target || !Available(target)) return false;
  const ControlKindEntry* kind = FindControlKind(target->kind);
  if (!kind || !kind->step) return false;
  if (!kind->step(context, targetPage, target, message, wParam, lParam)) return false;
  SetFocus(target->window);
  PostMessageW(page->window, WM_PAINT, 0, 0);
  return true;
}
}  // namespace

const TrayHotspotRow* HitTestHotspots(PrinterContext* context, RECT* hit, POINT point,
                                      const TrayHotspotRow* rows) {
  for (const TrayHotspotRow* row = rows; row && row->trayValue; ++row) {
    if (row->optionSetting && GetMappedValue(context, row->optionSetting) != 1) continue;
    if (row->conditionSetting && GetMappedValue(context, row->conditionSetting) != row->conditionValue)
      continue;
    RECT rect = row->rect;
    for (const TrayHotspotShift* shift = row->shifts; shift && shift->optionSetting; ++shift) {
      if (GetMappedValue(context, static_cast<WORD>(shift->optionSetting)) != 1) continue;
      rect.left += shift->dx;
      rect.right += shift->dx;
      rect.top += shift->dy;
      rect.bottom += shift->dy;
    }
    bool inY = point.y >= rect.top && point.y < rect.bottom;
    bool inX = point.x >= 0 ? point.x >= rect.left && point.x < rect.right
                            : point.x >= rect.right && point.x < rect.left;
    if (!inY || !inX) continue;
    if (hit) *hit = rect;
    return row;
  }
  return nullptr;
}

int OnControlHitTest(PrinterContext* context, const PageRecord* page, ControlRecord* control, HWND window,
                     LPARAM lParam, LRESULT* answer) {
  POINT point = ScreenPoint(lParam);
  if (!page->window || Occluded(context, page, control, point)) return 0;
  RECT rect{};
  GetWindowRect(window, &rect);
  // A point off the control (a message made up by someone else) is not the pointer over it.
  if (!Holds(rect, point)) return 0;
  Hover hover = FindHover(context, page, control, rect, point);
  ShowHandCursor(context, hover.on);
  UpdateTip(context, page, control, hover.anchored ? hover.anchor : TipAnchor(control, rect, point));
  WORD kind = control->kind;
  if (kind == kControlStaticText || kind == kControlLayeredPicture || kind == kControlIconPicture ||
      kind == kControlGroupFrame) {
    *answer = HTCLIENT;
    return 1;
  }
  if (kind == kControlSlider && IsDeadSliderArrow(context, control, point) == 1) {
    *answer = HTERROR;
    return 1;
  }
  return 0;
}

int OnControlClick(PrinterContext* context, const PageRecord* page, ControlRecord* control, HWND window,
                   UINT message, WPARAM wParam, LPARAM lParam) {
  bool picture = control->kind == kControlLayeredPicture || control->kind == kControlIconPicture;
  const ControlState* controls = FindControlState(context);
  if (!picture && !(controls && controls->savedCursor)) return 0;
  if (!ClientPointInWindow(window, lParam)) return 0;
  if (!IsPrinterPicture(control)) return StepTarget(context, page, control, message, wParam, lParam) ? 1 : 0;
  RECT rect{};
  GetWindowRect(window, &rect);
  POINT point{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
  ClientToScreen(window, &point);
  POINT relative = RelativePoint(control, rect, point);
  RECT hit{};
  if (UsableCombo(context, page, kControl_RPD_IDC_PRESET_CHOICE_SOURCETRAY2) &&
      HitTestHotspots(context, &hit, relative, GetInputTrayHotspots(0))) {
    // A source tray the administrator fixed elsewhere cannot be chosen here.
    if (!ChooseTray(context, page, kControl_RPD_IDC_PRESET_CHOICE_SOURCETRAY2, GetInputTrayHotspots(0),
                    relative, true))
      return 0;
  }
  ChooseTray(context, page, kControl_RPD_IDC_BASIC_CHOICE_OUTPUT, GetOutputTrayHotspots(0), relative, false);
  return 1;
}

INT_PTR SelectComboByItemData(PrinterContext* context, const PageRecord* page, WORD controlId,
                              INT_PTR value) {
  ControlRecord* combo = ContextControl(context, FindControlById(context, page, controlId));
  if (!combo || !combo->window) return 0;
  auto count = static_cast<int>(SendMessageW(combo->window, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    if (SendMessageW(combo->window, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) != value) continue;
    SendMessageW(combo->window, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
    return RunKindCommand(context, page, combo, MAKEWPARAM(0, CBN_SELCHANGE), 0);
  }
  return count;
}
