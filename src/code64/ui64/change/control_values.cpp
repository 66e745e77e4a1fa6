#include "ui64/change/control_values.h"

#include "bus/module_bus.h"
#include "description/desc_image.h"
#include "foundation/context_records.h"
#include "foundation/paths.h"
#include "foundation/trace.h"
#include "kolt/feature_modules.h"
#include "settings/item_store.h"
#include "settings/locks/setting_locks.h"
#include "settings/rules/rule_eval.h"
#include "settings/services/decorated_strings.h"
#include "settings/values/option_change.h"
#include "tables/setting_ids.h"
#include "ui64/change/alert_state.h"
#include "ui64/change/messages.h"
#include "ui64/change/option_change.h"
#include "ui64/module_calls/preset_calls.h"
#include "ui64/module_calls/print_type_fields.h"
#include "ui64/printer/printer_access.h"
#include "ui64/session/interface_session.h"
#include "ui64/session/interface_variants.h"
#include "ui64/session/page_lookups.h"
#include "ui64/session/tip_window.h"
#include "winsub/prsht.h"

namespace {

// A change on the sheet: the control, and its value before the store to put back.
struct SheetChange {
  PrinterContext* context;
  PageRecord* page;
  ControlRecord* control;
  INT_PTR kept;
  bool stored;
};

// The alert's box; a numeric edit still has the focus, so its box is shown once the edit let
// it go, and the change counts as answered OK. A person answers a question once: the same
// alert asked again for the same value of the same control before anything else changed (a
// second click of one gesture, the check at OK) takes the answer given.
int AskAlert(void* data, const AlertRule* rule) {
  auto* change = static_cast<SheetChange*>(data);
  const auto* node = static_cast<const DescItem*>(change->control->constraintNode);
  INT_PTR value = GetControlValue(change->context, change->control);
  AlertState* state = GetAlertState(change->context);
  const AnsweredAlert* answered = state ? &state->answeredAlert : nullptr;
  if (answered && answered->rule == rule && answered->node == node && answered->value == value)
    return answered->answer;
  int answer = IDOK;
  if (change->control->kind == kControlNumericEdit) {
    PostMessageW(change->page->window, kMessageDeferredAlert, change->control->controlId,
                 reinterpret_cast<LPARAM>(rule));
  } else {
    answer = ShowAlertMessage(change->context, rule, change->page->window);
  }
  if (state) state->answeredAlert = {rule, node, value, answer};
  return answer;
}

void ForgetAnsweredAlert(PrinterContext* context) {
  if (AlertState* state = FindAlertState(context)) state->answeredAlert = {};
}

void RestoreControlValue(void* data) {
  auto* change = static_cast<SheetChange*>(data);
  if (change->stored) SetControlValue(change->context, change->control, change->kept);
}

// A choice whose follow-up dialog closed without what the choice needs (an overlay print
// without its file) is not kept with nothing to go on: the value before it comes back, and the
// person reads what was missing.
void RefuseChoiceLeftWanting(SheetChange* change) {
  const auto* item = static_cast<const OptionItem*>(change->control->optionItem);
  WORD missing = item ? PrintTypeChoiceLacks(change->context, static_cast<WORD>(item->id)) : 0;
  if (!missing || !change->stored) return;
  RestoreControlValue(change);
  ShowWarning(change->context, change->page->window, missing);
  if (change->page->window) SendMessageW(change->page->window, kMessageRefreshPage, 1, 0);
}

bool ControlSettingLocked(PrinterContext* context, const ControlRecord* control) {
  const auto* item = static_cast<const OptionItem*>(control->optionItem);
  return item && IsBuildFeatureOn(context, kBuildFeatureLocks, 0) &&
         IsSettingLocked(context, static_cast<WORD>(item->id));
}

// The answer row's control takes the focus when its page is open.
void FocusAnswerControl(PrinterContext* context, WORD pageId, WORD controlId) {
  const PageRecord* page = pageId ? FindPageRecord(context, pageId) : nullptr;
  if (!page || !page->window) return;
  if (HWND window = GetDlgItem(page->window, controlId)) SetFocus(window);
}

// The actions chose another preset: load it, select it in the page's icon list and show it.
void FollowPresetNumber(PrinterContext* context, PageRecord* page, INT_PTR before) {
  INT_PTR now = GetMappedValue(context, kSetting_rdmPresetNo);
  if (now == before) return;
  auto position = static_cast<WORD>(now - kPresetNumberFirst);
  LoadPresetByIndex(context, position);
  SetMappedValue(context, kSetting_rdmPresetNo, position + kPresetNumberFirst);
  const ControlRecord* list = FindControlById(context, page, kControl_RPD_IDC_PRESET_ICONLIST);
  if (!list) return;
  if (list->window) SendMessageW(list->window, LB_SETCURSEL, position, 0);
  if (page->window) SendMessageW(page->window, kMessageRefreshPage, 1, 0);
}

void TellHooksRefused(PrinterContext* context, PageRecord* page, ControlRecord* control, WORD messageId,
                      bool presetChanged) {
  if (!page->window) return;
  ControlRecord* named = control;
  if (presetChanged)
    named = ContextControl(context, FindControlById(context, page, kControl_RPD_IDC_PRESET_ICONLIST));
  SendMessageW(page->window, kMessageValueRefused, messageId, reinterpret_cast<LPARAM>(named));
}

bool ClosesDialog(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    WORD command = LOWORD(wParam);
    return command == IDOK || command == IDCANCEL || command == IDYES || command == IDNO ||
           command == IDCLOSE;
  }
  if (message != WM_NOTIFY || !lParam) return false;
  UINT code = reinterpret_cast<const NMHDR*>(lParam)->code;
  return code == PSN_APPLY || code == PSN_RESET;
}

constexpr INT_PTR kScaleZoom = 1;

// A zoom scales width and height alike. Writing the zoom carries it to the vertical scale only
// while the kind is already a zoom; a zoom typed on a fitted page turns the kind to zoom after,
// and choosing Zoom keeps a vertical scale set apart before: the sheet brings it to the zoom, so
// that what it shows greyed under the zoom is what prints.
void KeepVerticalScaleWithZoom(PrinterContext* context) {
  if (GetItemValue(context, kSetting_rdmScaleType) != kScaleZoom) return;
  INT_PTR zoom = GetItemValue(context, kSetting_rdmScaleH);
  if (GetItemValue(context, kSetting_rdmScaleV) != zoom) SetItemValue(context, kSetting_rdmScaleV, zoom);
}

}  // namespace

int ApplyControlValue(PrinterContext* context, PageRecord* page, ControlRecord* control, INT_PTR optionCode,
                      int store) {
  if (!context || !page || !control) return 0;
  RemoveVisibleTip(context, page->window);
  // A locked setting takes no choice: checked before the store and before any alert, so that
  // no answer carries the choice in. The page shows the locked value again.
  if (store && ControlSettingLocked(context, control)) {
    if (page->window) SendMessageW(page->window, kMessageRefreshPage, 1, 0);
    return 1;
  }
  SheetChange change{context, page, control, 0, store != 0};
  if (store) {
    change.kept = GetControlValue(context, control);
    SetControlValue(context, control, optionCode);
  }
  const auto* node = static_cast<const DescItem*>(control->constraintNode);
  if (!node) return 0;
  INT_PTR presetBefore = GetMappedValue(context, kSetting_rdmPresetNo);
  const InterfaceSession* session = FindInterfaceSession(context);
  OptionChangeHost host{AskAlert, RestoreControlValue, &change, AlertGuardHolds(context, node),
                        session && session->applyInProgress};
  OptionChangeSteps steps{};
  RunOptionChangeSteps(context, page, node, control->changeClass, &host, &steps);
  KeepVerticalScaleWithZoom(context);
  if (!steps.alert) {
    // A change went through: a question answered before may have another answer now.
    if (store) ForgetAnsweredAlert(context);
    if (steps.stopPage != 0 && !host.rulesHeld) {
      OpenFollowUpDialog(context, page, node, steps.stopPage);
      RefuseChoiceLeftWanting(&change);
    }
    FollowPresetNumber(context, page, presetBefore);
    return 0;
  }
  FocusAnswerControl(context, steps.focusPage, steps.focusControl);
  if (AlertOnlyInforms(context, steps.alert)) return 0;
  bool presetChanged = GetMappedValue(context, kSetting_rdmPresetNo) != presetBefore;
  FollowPresetNumber(context, page, presetBefore);
  if (!steps.refused) return 0;
  TellHooksRefused(context, page, control, ImgRead(steps.alert).messageId, presetChanged);
  return 1;
}

int StoreControlValue(PrinterContext* context, PageRecord* page, ControlRecord* control, INT_PTR optionCode) {
  return ApplyControlValue(context, page, control, optionCode, 1);
}

int ClearPendingAlert(PrinterContext* context, UINT message, WPARAM wParam, LPARAM lParam, int force) {
  if (!force && !ClosesDialog(message, wParam, lParam)) return 0;
  AlertState* state = FindAlertState(context);
  if (!state) return 0;
  state->alertGuard = {};
  state->answeredAlert = {};
  return 1;
}

int ControlIsLocked(PrinterContext* context, const ControlRecord* control) {
  if (!control || !control->lockTextId || !IsBuildFeatureOn(context, kBuildFeatureLocks, 0)) return 0;
  // The option's own lock judge first, then the row's; a node without either falls back on the
  // control's lock setting.
  const auto* node = static_cast<const DescItem*>(control->constraintNode);
  for (int code : {static_cast<int>(control->controlId), 0})
    if (HasNodeLockJudge(node, code)) return EvaluateNodeLockJudge(node, code, context);
  return control->lockSettingId && GetItemValue(context, control->lockSettingId) != 0 ? 1 : 0;
}
