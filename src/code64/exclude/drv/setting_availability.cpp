// Which description node governs a setting, and whether a setting, an option or a control can
// be used now.
#include "description/desc_image.h"
#include "description/desc_queries.h"
#include "drv/api_support.h"
#include "settings/capabilities/capabilities.h"
#include "settings/item_store.h"
#include "settings/rules/rule_eval.h"
#include "settings/rules/rule_queries.h"
#include "settings/services/setting_services.h"
#include "settings/values/value_checks.h"
#include "tables/model_tables.h"
#include "tables/setting_ids.h"

namespace {

// The tests are bits: 3 asks for both, and 0 for neither.
constexpr int kTestDisabled = 1;
constexpr int kTestHidden = 2;
// Page flags under which a linked control stands for its setting.
constexpr WORD kPageShowsLinkedControl = 0x1 | 0x20;

// Only a positive answer counts as disabled here, while isControlAvailable counts any nonzero
// answer against the control.
bool IsDisabled(const DescItem* node, DWORD optionCode, PrinterContext* context) {
  return IsOptionDisabled(node, optionCode, context) > 0;
}

// The node of the setting's own item when a control on the given page (any page for null)
// carries its key and it is not disabled.
int IsOnControls(PrinterContext* context, WORD settingId, const PageRecord* page) {
  const DescItem* node = DescItemNode(settingId, context);
  if (!node) return 0;
  auto key = static_cast<WORD>(ImgRead(node).rpdKey);
  if (!FindControlByKey(context, page, key)) return 0;
  return IsDisabled(node, 0, context) ? 0 : 1;
}

// Pick-one lists, also those of papers and trays.
bool IsPickOneList(WORD type) { return (DescBaseType(type) & 0xFF) == kUiPickOne; }

}  // namespace

// Prefers the node of the control linked to the setting and falls back to the setting's own node.
// The linked one counts only if the control has a node, the page flags include 0x1 or 0x20, and
// the page's key is not disabled. Null is therefore possible only without a context or when the
// fallback finds nothing.
const DescItem* FindSettingNode(WORD settingId, PrinterContext* context) {
  if (!context) return nullptr;
  const SettingControlLink* link = FindSettingControlLink(settingId);
  // A zero page or control id in the link row means that no control stands for the setting.
  if (link && link->pageId != 0 && link->controlId != 0) {
    const PageRecord* page = FindPageRecord(context, static_cast<WORD>(link->pageId));
    const ControlRecord* control =
        page ? FindControlById(context, page, static_cast<WORD>(link->controlId)) : nullptr;
    const DescItem* node = control ? FindControlNode(control->key, context) : nullptr;
    if (node && (page->flags & kPageShowsLinkedControl) &&
        !IsNodeDisabledByKey(context, static_cast<WORD>(page->key)))
      return node;
  }
  return DescItemNode(settingId, context);
}

// The setting must be available and have a node before the tests matter. With tests 0 those two
// conditions alone decide; the option code is used only by the disabled and hidden tests.
int IsSettingSelectable(PrinterContext* context, WORD settingId, DWORD optionCode, int tests) {
  if (!context || !IsSettingAvailable(context, 0, settingId)) return 0;
  const DescItem* node = FindSettingNode(settingId, context);
  if (!node) return 0;
  if ((tests & kTestDisabled) && IsDisabled(node, optionCode, context)) return 0;
  if ((tests & kTestHidden) && IsOptionHidden(node, optionCode, context) > 0) return 0;
  return 1;
}

int isSettingOnSheet(PrinterContext* context, WORD settingId) {
  return context ? IsOnControls(context, settingId, nullptr) : 0;
}

int isSettingOnPage(PrinterContext* context, WORD settingId, WORD pageId) {
  const PageRecord* page = context ? FindPageRecord(context, pageId) : nullptr;
  // An unknown page has to end here, because IsOnControls takes a null page as a search of all
  // pages.
  return page ? IsOnControls(context, settingId, page) : 0;
}

// The judges answer -1 for a key without a constraint row, which counts against the control.
int isControlAvailable(PrinterContext* context, WORD pageId, WORD controlId, int tests) {
  const PageRecord* page = context ? FindPageRecord(context, pageId) : nullptr;
  const ControlRecord* control = page ? FindControlById(context, page, controlId) : nullptr;
  // A control with key 0 has nothing the constraints could be asked about and counts as
  // unavailable.
  if (!control || !control->key) return 0;
  if ((tests & kTestDisabled) && IsOptionDisabledByKey(control->key, 0, context) != 0) return 0;
  if ((tests & kTestHidden) && IsOptionHiddenByKey(control->key, 0, context) != 0) return 0;
  return 1;
}

// Gives 0 for a list of resolutions, 1 for a free numeric range and -1 when neither can be used. A
// numeric item that also has listed values answers 0, and one whose current value is 0 answers -1.
int isResolutionRange(PrinterContext* context) {
  if (!FindSettingNode(kSetting_rdmDstResolutionW, context)) return -1;
  WORD type = DescBaseType(DescItemType(kSetting_rdmDstResolutionW, context));
  int count = DescItemValueCount(kSetting_rdmDstResolutionW, context);
  if (IsPickOneList(type))
    return count > 0 && DescItemValues(kSetting_rdmDstResolutionW, context, nullptr) ? 0 : -1;
  if (type == kUiNumeric && GetItemValue(context, kSetting_rdmDstResolutionW) != 0) return count > 0 ? 0 : 1;
  return -1;
}

// Translates a stored value back into the option code of a pick-one list. The result 0 means not
// found, so callers cannot tell it from an option whose code is 0.
DWORD findOptionCodeByValue(PrinterContext* context, WORD settingId, DWORD value) {
  if (!FindSettingNode(settingId, context)) return 0;
  if (!IsPickOneList(DescItemType(settingId, context))) return 0;
  int count = DescItemValueCount(settingId, context);
  const auto* entry = static_cast<const DescValue*>(DescItemValues(settingId, context, nullptr));
  // The options form a linked list, and the walk stops at the item's count or at the end of the
  // links, whichever comes first.
  for (int i = 0; entry && i < count; ++i) {
    DescValue read = ImgRead(entry);
    auto code = static_cast<WORD>(read.optionCode);
    const ValueSymbol* symbol = FindOptionValue(settingId, code);
    if (!symbol) return 0;
    // Only symbols with valueFlag 1 take part in the comparison; an option with another flag is
    // passed over even if its number is equal.
    if (symbol->valueFlag == 1 && static_cast<DWORD>(symbol->storedValue) == value) return code;
    entry = read.next;
  }
  return 0;
}
