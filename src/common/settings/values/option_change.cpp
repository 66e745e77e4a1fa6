// One option change: map, check, store, the first alert, the forcing rules and what they changed.
#include "settings/values/option_change.h"

#include <cstring>

#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "settings/rules/rule_eval.h"
#include "settings/rules/rule_queries.h"
#include "settings/values/value_checks.h"

namespace {

bool IsNumberType(DWORD type) {
  return (type >= kItemTypeI8 && type <= kItemTypeU32Alt) ||
         (type >= kItemTypeFirstBit && type <= kItemTypeLastBit);
}

bool IsTextType(DWORD type) {
  return type == kItemTypeAnsiText || type == kItemTypeWideText || type == kItemTypeAnsiTextAlt ||
         type == kItemTypeWideTextAlt;
}

// Bytes of a text field before its terminator: what a reader of the text sees.
DWORD TextBytes(const BYTE* field, DWORD size, bool wide) {
  if (!field) return 0;
  DWORD unit = wide ? 2 : 1;
  DWORD at = 0;
  while (at + unit <= size && (field[at] || (wide && field[at + 1]))) at += unit;
  return at;
}

// Bytes of the item's field that carry its value in an image; 0 when the image has no field.
DWORD ValueBytes(const BYTE* field, const OptionItem* item) {
  DWORD type = DescriptorType(item->descriptor);
  DWORD size = DescriptorSize(item->descriptor);
  if (!IsTextType(type)) return field ? size : 0;
  return TextBytes(field, size, type == kItemTypeWideText || type == kItemTypeWideTextAlt);
}

// Whether a reader of the setting sees another value: numbers by their decoded value (a bit
// setting shares its bytes with others), texts up to their terminator, raw fields byte for
// byte, the four list slots by the pointer they hold.
bool ValueDiffers(const OptionItem* item, const BYTE* before, const BYTE* after) {
  WORD id = static_cast<WORD>(item->id);
  if (IsFontTableItem(id)) return *GetFontTableSlot(before, id) != *GetFontTableSlot(after, id);
  if (IsNumberType(DescriptorType(item->descriptor)))
    return DecodeItemValue(before, item) != DecodeItemValue(after, item);
  const BYTE* old = ItemFieldAddress(before, item);
  const BYTE* now = ItemFieldAddress(after, item);
  DWORD oldBytes = ValueBytes(old, item);
  return oldBytes != ValueBytes(now, item) || (oldBytes && std::memcmp(old, now, oldBytes) != 0);
}

void ListChangedSettings(PrinterContext* context, const BYTE* before, OptionChange* change) {
  const TableVector<OptionItem>* items = context->optionItems;
  if (!items || !items->rows) return;
  for (int i = 0; i < items->count; ++i) {
    WORD id = static_cast<WORD>(items->rows[i].id);
    const OptionItem* item = FindItemById(context, id);
    if (!item || !ValueDiffers(item, before, context->settingsImage)) continue;
    if (change->changedCount < kOptionChangeListedIds) change->changed[change->changedCount] = id;
    ++change->changedCount;
  }
}

// The check runs on the stored form; a text has none until it is written, so it is checked
// as 0.
void StoreCheckedValue(PrinterContext* context, WORD settingId, INT_PTR optionCode, const WCHAR* text,
                       OptionChange* change) {
  OptionItem* item = FindItemById(context, settingId);
  change->stored = text ? 0 : MapValueIn(context, item, optionCode);
  change->check = CheckOptionValueById(item, settingId, static_cast<DWORD>(change->stored), context);
  change->accepted = change->check == kCheckValid || change->check == kCheckHidden;
  if (!change->accepted) return;
  if (text) {
    SetItemText(context, item, text);
  } else {
    SetItemMappedValue(context, item, optionCode);
  }
}

void RunChangeRules(PrinterContext* context, WORD settingId, BYTE* before, OptionChange* change) {
  change->alertMessage = GetFirstTrueAlert(DescItemNode(settingId, context), context);
  change->alert = change->alertMessage ? FindMessage(context, change->alertMessage) : nullptr;
  std::memcpy(before, context->settingsImage, kSettingsImageBytes);
  change->stopPage = ApplyTransactRulesById(context, settingId);
  ListChangedSettings(context, before, change);
}

}  // namespace

int ApplyOptionChange(PrinterContext* context, WORD settingId, INT_PTR optionCode, const WCHAR* text,
                      BYTE* before, OptionChange* change) {
  if (!change) return 0;
  *change = {};
  if (!context || !context->settingsImage) return 0;
  // The copy comes first, so that a failure leaves the settings as they were.
  BYTE* baseline = before ? before : static_cast<BYTE*>(AllocMem(kSettingsImageBytes));
  if (!baseline) return 0;
  StoreCheckedValue(context, settingId, optionCode, text, change);
  if (change->accepted) RunChangeRules(context, settingId, baseline, change);
  if (baseline != before) FreeMem(baseline);
  return 1;
}
