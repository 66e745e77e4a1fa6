#include "ui64/controls/control_kinds.h"

#include "foundation/context_records.h"
#include "tables/setting_ids.h"
#include "ui64/controls/control_hooks.h"
#include "ui64/controls/kind_support.h"
#include "ui64/controls/page_refresh.h"
#include "ui64/session/page_lookups.h"

namespace {
bool HiddenValueIsOne(const ControlRecord* control) {
  return (control->state & kControlHiddenMask) == kControlHidden;
}

void PostPagePaint(const PageRecord* page) {
  if (page && page->window) PostMessageW(page->window, WM_PAINT, 0, 0);
}

// A handler's answer as the dispatch gives it on: the page refresh it asked for runs first and
// the answer becomes 1.
INT_PTR AfterHandler(PrinterContext* context, const PageRecord* page, INT_PTR answer) {
  if (answer != kKindHandledRefreshPage && answer != kKindHandledRefreshPageForced) return answer;
  PageRecord* own = ContextPage(context, page);
  RefreshPage(context, own ? own : const_cast<PageRecord*>(page),
              answer == kKindHandledRefreshPageForced ? 1 : 0);
  return 1;
}
}  // namespace

INT_PTR RunKindCommand(PrinterContext* context, const PageRecord* page, ControlRecord* control, WPARAM wParam,
                       LPARAM lParam) {
  if (!control) return 0;
  const ControlKindEntry* kind = FindControlKind(control->kind);
  return AfterHandler(context, page,
                      kind && kind->command ? kind->command(context, page, control, wParam, lParam) : 0);
}

INT_PTR ControlCommand(PrinterContext* context, const PageRecord* page, ControlRecord* control, WPARAM wParam,
                       LPARAM lParam) {
  if (!control) return 0;
  INT_PTR result = RunControlHooks(context, page, control, WM_COMMAND, wParam, lParam);
  if (!result && LOWORD(wParam) == control->controlId)
    result = RunKindCommand(context, page, control, wParam, lParam);
  if (result) PostPagePaint(page);
  return result;
}

INT_PTR RunKindMessage(PrinterContext* context, const PageRecord* page, ControlRecord* control, UINT message,
                       WPARAM wParam, LPARAM lParam) {
  if (!control) return 0;
  // The slider's press is delivered by the control procedure itself, around the scroll
  // bar's own tracking.
  if (control->kind == kControlSlider && message == WM_LBUTTONDOWN) return 0;
  const ControlKindEntry* kind = FindControlKind(control->kind);
  return AfterHandler(
      context, page,
      kind && kind->message ? kind->message(context, page, control, message, wParam, lParam) : 0);
}

INT_PTR ControlMessage(PrinterContext* context, const PageRecord* page, ControlRecord* control, UINT message,
                       WPARAM wParam, LPARAM lParam) {
  if (!control) return 0;
  // The preset icon list keeps its right button to itself (no message reaches its kind).
  if (message == WM_RBUTTONDOWN && control->controlId == kControl_RPD_IDC_PRESET_ICONLIST) return 0;
  if (HiddenValueIsOne(control)) return 0;
  INT_PTR result = RunControlHooks(context, page, control, message, wParam, lParam);
  if (!result) result = RunKindMessage(context, page, control, message, wParam, lParam);
  // Drawing and colour answers change nothing that a repaint would show.
  if (result && message != WM_DRAWITEM && message != WM_CTLCOLORLISTBOX && message != WM_CTLCOLORSCROLLBAR)
    PostPagePaint(page);
  return result;
}
