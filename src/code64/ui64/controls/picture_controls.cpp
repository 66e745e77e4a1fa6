#include "ui64/controls/picture_controls.h"

#include "description/desc_image.h"
#include "settings/item_store.h"
#include "settings/rules/rule_eval.h"
#include "ui64/controls/kind_support.h"
#include "ui64/pictures/picture_engine.h"

namespace {
const DescItem* NodeOf(const ControlRecord* control) {
  return static_cast<const DescItem*>(control->constraintNode);
}
OptionItem* ItemOf(const ControlRecord* control) {
  return const_cast<OptionItem*>(static_cast<const OptionItem*>(control->optionItem));
}

const DescValue* FirstEntry(const DescItem& node) {
  return ImgIsListType(node.type) ? static_cast<const DescValue*>(node.values) : nullptr;
}

// A value a click may step to: not 0 and not removed by the first judge of its option rule.
bool IsAvailable(PrinterContext* context, const DescItem* node, DWORD value) {
  return value != 0 && !IsOptionDisabled(node, value, context);
}

// The first available value from entry to the list's end; 0 when none is.
DWORD FirstAvailableFrom(PrinterContext* context, const DescItem* node, const DescValue* entry) {
  for (; entry; entry = ImgRead(entry).next) {
    DWORD value = GetOptionEntryValue(node, entry, nullptr);
    if (IsAvailable(context, node, value)) return value;
  }
  return 0;
}
}  // namespace

int StepPictureValue(PrinterContext* context, const PageRecord*, ControlRecord* control, UINT, WPARAM,
                     LPARAM) {
  const DescItem* node = control ? NodeOf(control) : nullptr;
  if (!node || !control->optionItem) return 0;
  DescItem copy = ImgRead(node);
  const DescValue* first = FirstEntry(copy);
  INT_PTR current = GetItemMappedValue(context, ItemOf(control));
  const DescValue* entry = first;
  while (entry && GetOptionEntryValue(node, entry, nullptr) != static_cast<DWORD>(current))
    entry = ImgRead(entry).next;
  if (!entry) return 0;
  // Wrapping, the current value itself may be the one found.
  DWORD next = FirstAvailableFrom(context, node, ImgRead(entry).next);
  if (!next) next = FirstAvailableFrom(context, node, first);
  if (!next) return 0;
  SetItemMappedValue(context, ItemOf(control), static_cast<INT_PTR>(next));
  return 1;
}

INT_PTR RefreshPicture(PrinterContext*, const PageRecord*, ControlRecord* control) {
  if (control && control->window) InvalidateRect(control->window, nullptr, FALSE);
  return 0;
}

INT_PTR RefreshIconPicture(PrinterContext* context, const PageRecord*, ControlRecord* control) {
  const DescItem* node = control ? NodeOf(control) : nullptr;
  if (!node) return 0;
  DescItem copy = ImgRead(node);
  bool pickOne = DescBaseType(copy.type) == kUiPickOne;
  // A linked icon stands for another control's choices: it shows its first icon, not the value.
  INT_PTR value = pickOne && control->linkedControl == 0 && control->optionItem
                      ? GetItemMappedValue(context, ItemOf(control))
                      : 0;
  for (const DescValue* entry = FirstEntry(copy); entry; entry = ImgRead(entry).next) {
    auto code = static_cast<WORD>(ImgRead(entry).optionCode);
    if (code == 0) break;
    if (IsOptionDisabled(node, code, context)) continue;
    if (value != 0 && code != static_cast<WORD>(value)) continue;
    DrawResourceIconOnWindow(context, control->window, code);
    if (pickOne) break;
  }
  return 0;
}
