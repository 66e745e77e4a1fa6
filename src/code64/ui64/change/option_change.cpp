#include "ui64/change/option_change.h"

#include "bus/module_bus.h"
#include "description/desc_image.h"
#include "foundation/kolt_assert.h"
#include "foundation/trace.h"
#include "kolt/feature_modules.h"
#include "settings/item_store.h"
#include "settings/paper/paper_sync.h"
#include "settings/rules/rule_eval.h"
#include "settings/values/option_change.h"
#include "ui64/change/alert_state.h"
#include "ui64/change/messages.h"
#include "ui64/session/interface_variants.h"
#include "ui64/session/page_messages.h"
#include "winsub/prsht.h"
#include "winsub/user.h"

namespace {

// Change classes with their own effect; every other value is a feature-module command.
enum : SHORT {
  kClassPaperAndScale = 1,
  kClassRulesChanged = 2,
  kClassSourceFreeSize = 3,
  kClassOutputFreeSize = 4,
};

const AlertRule* AlertsOf(const DescItem* node) {
  const ConstraintRow* row = ImgRead(node).row;
  return row ? ImgLink<AlertRule>(ImgRead(row).alerts) : nullptr;
}

// Pages of the document, device and nested sheets; a page that is also a dialog has its own
// buttons and stands as a dialog too.
constexpr WORD kSheetPageFlags = 0x0001 | 0x0002 | 0x0010 | 0x0020;
constexpr WORD kDialogPageFlag = 0x0004;
constexpr WORD kNestedSheetFlag = 0x0020;

// A page of a sheet that is no dialog, named as the follow-up of a change: shown as a dialog it
// would stand alone, without a frame or buttons, and trap the person. It is shown as its tab
// when the sheet now open has it; a page of the nested sheets opens that sheet; any other is
// not opened, which the sheet's trace says (the model named a page the person cannot be shown).
// True when the follow-up is done with.
bool ShowsAsSheetTab(PrinterContext* context, const PageRecord* caller, WORD dialogId) {
  const PageRecord* target = FindPageRecord(context, dialogId);
  if (!target || !(target->flags & kSheetPageFlags) || (target->flags & kDialogPageFlag)) return false;
  bool callerIsTab = (caller->flags & kSheetPageFlags) && !caller->modalOpen && caller->window;
  HWND sheet = callerIsTab ? GetParent(caller->window) : nullptr;
  if (sheet && SendMessageW(sheet, PSM_SETCURSELID, 0, static_cast<LPARAM>(dialogId))) return true;
  if (target->flags & kNestedSheetFlag) return false;
  KOLT_TRACE("sheet", "follow-up page %u of page %u: %s, nothing opened", static_cast<unsigned>(dialogId),
             static_cast<unsigned>(caller->pageId),
             sheet ? "the open sheet has no such page" : "no sheet is open");
  return true;
}

}  // namespace

int AlertGuardHolds(PrinterContext* context, const DescItem* node) {
  const AlertState* alerts = FindAlertState(context);
  // A pending guard without its node would hold for every control without one.
  KOLT_ASSERT(!alerts || !alerts->alertGuard.pending || alerts->alertGuard.node);
  return alerts && alerts->alertGuard.pending && alerts->alertGuard.node == node ? 1 : 0;
}

// A cancelled dialog rolled the settings back: the page shows them again.
void OpenFollowUpDialog(PrinterContext* context, PageRecord* page, const DescItem* node, WORD dialogId) {
  AlertState* alerts = GetAlertState(context);
  if (!alerts || !page) return;
  if (ShowsAsSheetTab(context, page, dialogId)) return;
  KOLT_ASSERT(node);
  alerts->alertGuard = {1, node};
  // The page's dialog procedure opens the dialog; a page without a window opens none.
  if (!page->window) return;
  INT_PTR end =
      SendMessageW(page->window, kMessageOpenFollowUp, MAKEWPARAM(dialogId, kFollowUpDialogKind), 0);
  KOLT_TRACE("sheet", "follow-up dialog %u of page %u ended %d", static_cast<unsigned>(dialogId),
             static_cast<unsigned>(page->pageId), static_cast<int>(end));
  if (end == IDCANCEL && page->window) SendMessageW(page->window, kMessageRefreshPage, 1, 0);
}

int CheckOptionChange(PrinterContext* context, PageRecord* page, const DescItem* node) {
  if (!context || !page || !node || GetFirstTrueAlert(node, context) == 0) return 0;
  const AlertRule* rule = FirstTrueAlertInListUi(AlertsOf(node), context);
  if (!rule) return 0;
  int answer = ShowAlertMessage(context, rule, page->window);
  WORD dialogId = RunAlertAction(node, rule, answer, context);
  if (dialogId != 0) OpenFollowUpDialog(context, page, node, dialogId);
  return answer;
}

int ApplyRulesAndFollowUp(PrinterContext* context, PageRecord* page, const DescItem* node,
                          SHORT changeClass) {
  if (!context || !node || AlertGuardHolds(context, node)) return 0;
  WORD dialogId = ApplyChangeRules(context, page, node, changeClass);
  if (dialogId == 0 || !page) return 0;
  OpenFollowUpDialog(context, page, node, dialogId);
  return 1;
}

void DispatchChangeClass(PrinterContext* context, WORD changeClass) {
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
