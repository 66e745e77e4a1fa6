/*
 * Walks the description image's node list and applies the transact rules of each node whose
 * setting was asked for.
 */
#include "status/setting_rules.h"

#include "description/desc_image.h"
#include "foundation/context_records.h"
#include "settings/rules/rule_eval.h"

void RunSettingNodeRules(PrinterContext* context, const WORD* settings, size_t count) {
  const auto* image = context ? static_cast<const DescImage*>(context->descImage) : nullptr;
  if (!image) return;
  for (const DescItem* at = ImgFirstItem(image); at;) {
    DescItem node = ImgRead(at);
    for (size_t i = 0; i < count; ++i) {
      if (settings[i] && node.settingId == settings[i]) {
        ApplyTransactRules(at, context);
        // A setting listed twice still runs a node's rules once.
        break;
      }
    }
    at = node.next;
  }
}
