#include "ui64/change/option_change.h"

#include "description/desc_image.h"
#include "kolt/feature_modules.h"
#include "modules/module_bus.h"
#include "settings/item_store.h"
#include "settings/paper/paper_sync.h"
#include "settings/rules/rule_eval.h"
#include "ui64/change/control_values.h"
#include "ui64/services/interface_session.h"
#include "ui64/services/interface_variants.h"

namespace {

// Change classes with their own effect; every other value is a feature-module command.
enum : SHORT {
  kClassPaperAndScale = 1,
  kClassRulesChanged = 2,
  kClassSourceFreeSize = 3,
  kClassOutputFreeSize = 4,
};

bool GuardHolds(const InterfaceSession* session, const DescItem* node) {
  return session && session->alertGuard.pending && session->alertGuard.node == node;
}

// The dialog a stop action names, opened under the alert guard so that the node's own rules
// do not run again from inside it. A cancelled dialog rolled the settings back: the page shows
// them again.
void OpenFollowUpDialog(PrinterContext* context, PageRecord* page, const DescItem* node, WORD dialogId) {
  InterfaceSession* session = GetInterfaceSession(context);
  if (!session) return;
  session->alertGuard = {1, node};
  const SheetCalls& calls = session->sheetCalls;
  if (!calls.openSubDialog) return;
  INT_PTR end = calls.openSubDialog(context, page->window, dialogId, kFollowUpDialogKind);
  if (end == IDCANCEL && calls.refreshPage) calls.refreshPage(context, page, 1);
}

const AlertRule* AlertsOf(const DescItem* node) {
  const ConstraintRow* row = ImgRead(node).row;
  return row ? ImgLink<AlertRule>(ImgRead(row).alerts) : nullptr;
}

}  // namespace

int CheckOptionChange(PrinterContext* context, PageRecord* page, const DescItem* node) {
  if (!context || !page || !node || GetFirstTrueAlert(node, context) == 0) return 0;
  const AlertRule* rule = FirstTrueAlertInListUi(AlertsOf(node), context);
  if (!rule) return 0;
  int answer = ShowAlertMessage(context, rule, page->window);
  WORD dialogId = RunAlertAction(node, rule, answer, context);
  if (dialogId != 0) OpenFollowUpDialog(context, page, node, dialogId);
  return answer;
}

int ApplyOptionChange(PrinterContext* context, PageRecord* page, const DescItem* node, SHORT changeClass) {
  if (!context || !node || GuardHolds(FindInterfaceSession(context), node)) return 0;
  FreeSizeDialogEventParams params{page, node};
  BroadcastModuleEvent(context, kModuleEventFreeSizeDialogApplied, &params);
  WORD dialogId = ApplyTransactRules(node, context);
  ApplyChangeClassUi(context, static_cast<WORD>(changeClass));
  if (dialogId == 0 || !page) return 0;
  OpenFollowUpDialog(context, page, node, dialogId);
  return 1;
}

void ApplyChangeClassUi(PrinterContext* context, WORD changeClass) {
  if (!context) return;
  auto value = static_cast<SHORT>(changeClass);
  switch (value) {
    case kClassPaperAndScale:
    case kClassSourceFreeSize:
    case kClassOutputFreeSize:
      SyncPaperAndScale(context, value);
      return;
    case kClassRulesChanged:
      MarkChanged(context, kChangeStateRulesChanged);
      return;
    default:
      SendModuleCommand(context, changeClass);
  }
}
