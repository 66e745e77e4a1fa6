/*
 * Answers questions about colour, resolutions and allowed values, and handles alerts on top of the
 * shared rule and settings code. For an alert, FirstTrueAlertInListUi finds the rule and
 * RunAlertActionByKey runs the row matching the answer given. Description records are copied out
 * with ImgRead before their fields are used.
 */
#include "ui64/services/interface_variants.h"

#include <cstddef>
#include <cstring>

#include "description/desc_image.h"
#include "settings/capabilities/capabilities.h"
#include "settings/item_store.h"
#include "settings/rules/rule_eval.h"
#include "settings/values/command_values.h"
#include "winsub/spooler.h"
#include "winsub/user.h"

namespace {
constexpr DWORD kMachineTypeAt = 810;
constexpr BYTE kMachineTypeColor = 0x1;
constexpr BYTE kColorLockBit = 0x1;
constexpr SHORT kDmColorMonochrome = 1;
}  // namespace

int IsColorDevice(BYTE lockBits, const BYTE* image) {
  if (!image || !(image[kMachineTypeAt] & kMachineTypeColor)) return 0;
  SHORT color = 0;
  std::memcpy(&color, image + offsetof(DEVMODEW, dmColor), sizeof color);
  // The lock matters only together with a monochrome request: lock bit 1 with dmColor 1 gives 0,
  // while lock bit 0 with dmColor 1 still gives 1.
  if ((lockBits & kColorLockBit) && color == kDmColorMonochrome) return 0;
  return 1;
}

LONG EnumResolutions(PrinterContext* context, LONG* out) {
  return GetResolutions(context, out, kResolutionPairs);
}

int HasAllowedValues(PrinterContext* context, WORD settingId) {
  int count = 0;
  CollectValidCommandValues(context, settingId, 0, nullptr, &count, 1);
  return count > 0 ? 1 : 0;
}

const AlertRule* FirstTrueAlertInListUi(const AlertRule* list, PrinterContext* context) {
  for (const AlertRule* at = list; at;) {
    AlertRule rule = ImgRead(at);
    // A rule without a judge never matches. The list's own row is returned, not the local copy,
    // which ends with the loop pass.
    if (rule.judge && EvaluateRuleCells(ImgLink<RuleCell>(rule.judge), context) != 0) return at;
    at = rule.next;
  }
  return nullptr;
}

WORD RunAlertActionByKey(const AlertRule* rule, int answer, PrinterContext* context) {
  if (!rule) return 0;
  const AlertActionRow* row = ImgLink<AlertActionRow>(ImgRead(rule).alertAction);
  while (row && ImgRead(row).answerKey != static_cast<uint16_t>(answer)) row = ImgRead(row).next;
  if (!row) return 0;
  AlertActionRow action = ImgRead(row);
  // The rows run before the focus moves, and their stop page is returned even when the action's
  // page is not open.
  WORD stopPage = RunTransactRows(ImgLink<TransactRule>(action.transact), context);
  const PageRecord* page = FindPageRecord(context, action.pageId);
  if (page && page->window) {
    if (HWND control = GetDlgItem(page->window, action.controlId)) SetFocus(control);
  }
  return stopPage;
}

WORD RunAlertAction(const void*, const AlertRule* rule, int answer, PrinterContext* context) {
  return RunAlertActionByKey(rule, answer, context);
}
