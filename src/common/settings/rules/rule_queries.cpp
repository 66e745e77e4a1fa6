/*
 * Picks a setting's description item by running its judges through the rule evaluator. The plain
 * lookup comes first; only if that item fails the requested tests is the whole list searched for
 * another variant. For the two custom paper sizes the pick briefly changes a setting in the
 * context, because the judges read current settings. The value query goes straight to the
 * setting's row and uses the strict judge.
 */
#include "settings/rules/rule_queries.h"

#include "description/desc_image.h"
#include "description/desc_queries.h"
#include "foundation/context_records.h"
#include "settings/item_store.h"
#include "settings/rules/rule_eval.h"
#include "tables/setting_ids.h"

namespace {
// An item without a row passes, since a missing row answers 0 to both judges.
bool PassesTests(const DescItem* item, PrinterContext* context, DWORD flags) {
  const ConstraintRow* row = ImgRead(item).row;
  if ((flags & kPickNotDisabled) && EvaluateDisableJudge(row, 0, context) != 0) return false;
  if ((flags & kPickNotHidden) && EvaluateHideJudge(row, 0, context) != 0) return false;
  return true;
}
}  // namespace

const DescItem* PickUsableItemNode(WORD settingId, PrinterContext* context, DWORD flags) {
  const DescItem* item = DescFindItemNode(settingId, context);
  if (!item) return nullptr;
  if ((flags & (kPickNotDisabled | kPickNotHidden)) == 0) return item;
  if (PassesTests(item, context, flags)) return item;
  auto* image = static_cast<const DescImage*>(context->descImage);
  for (const DescItem* at = ImgFirstItem(image); at;) {
    DescItem candidate = ImgRead(at);
    if (candidate.settingId == settingId && candidate.subKey == 0 && PassesTests(at, context, flags))
      return at;
    at = candidate.next;
  }
  return nullptr;
}

const DescItem* DescItemNode(WORD settingId, PrinterContext* context) {
  if (settingId != kSetting_rdmPaperFreeSizeWidth && settingId != kSetting_rdmPaperFreeSizeLength)
    return DescFindItemNode(settingId, context);
  // The custom-size rules judge the variants as if the size were typed in.
  INT_PTR inputType = GetItemValue(context, kSetting_wdmInputFreeSizeType);
  SetItemValue(context, kSetting_wdmInputFreeSizeType, 1);
  const DescItem* item = PickUsableItemNode(settingId, context, kPickNotDisabled);
  // Must run whether or not an item was found: an early return between the two writes would leave
  // the input type at 1.
  SetItemValue(context, kSetting_wdmInputFreeSizeType, inputType);
  return item;
}

LONG IsValueDisabledOrUnlisted(WORD settingId, DWORD optionCode, PrinterContext* context) {
  const ConstraintRow* row = DescItemRow(settingId, context);
  return row ? EvaluateDisableJudgeStrict(row, optionCode, context) : -1;
}
