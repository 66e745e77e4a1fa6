/*
 * Steps a picture control's setting through its option list and redraws the control to match. A
 * step finds the current value in the node's list, asks the judges for the next enabled option and
 * stores it through the item, but repaints nothing itself. The refresh functions show the result:
 * one only invalidates the window, the other walks the same list and draws icons directly.
 */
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

// The first option from entry to the list's end that no judge disables; null when none is.
const DescValue* FirstAvailableFrom(PrinterContext* context, const DescItem* node, const DescValue* entry) {
  for (; entry; entry = NextOptionEntry(node, entry)) {
    if (!IsOptionDisabled(node, GetOptionEntryValue(node, entry, nullptr), context)) return entry;
  }
  return nullptr;
}
}  // namespace

int StepPictureValue(PrinterContext* context, const PageRecord*, ControlRecord* control, UINT, WPARAM,
                     LPARAM) {
  const DescItem* node = control ? NodeOf(control) : nullptr;
  if (!node || !control->optionItem) return 0;
  const DescValue* first = FirstOptionEntry(node);
  INT_PTR current = GetItemMappedValue(context, ItemOf(control));
  const DescValue* entry = first;
  // Both sides are compared as 32 bits, so a stored -1 matches an entry of 0xFFFFFFFF.
  while (entry && GetOptionEntryValue(node, entry, nullptr) != static_cast<DWORD>(current))
    entry = NextOptionEntry(node, entry);
  if (!entry) return 0;
  // Wrapping, the current value itself may be the one found.
  const DescValue* next = FirstAvailableFrom(context, node, NextOptionEntry(node, entry));
  // With options 1, 2, 3 and 3 disabled, a step from 2 finds nothing behind it, restarts at the
  // head and stores 1.
  if (!next) next = FirstAvailableFrom(context, node, first);
  if (!next) return 0;
  SetItemMappedValue(context, ItemOf(control),
                     static_cast<INT_PTR>(GetOptionEntryValue(node, next, nullptr)));
  return 1;
}

INT_PTR RefreshPicture(PrinterContext*, const PageRecord*, ControlRecord* control) {
  // FALSE keeps the old background until WM_PAINT, avoiding an erase before the picture is drawn
  // again.
  if (control && control->window) InvalidateRect(control->window, nullptr, FALSE);
  return 0;
}

INT_PTR RefreshIconPicture(PrinterContext* context, const PageRecord*, ControlRecord* control) {
  const DescItem* node = control ? NodeOf(control) : nullptr;
  if (!node) return 0;
  bool pickOne = DescBaseType(ImgRead(node).type) == kUiPickOne;
  // A linked icon stands for another control's choices: it shows its first icon, not the value.
  INT_PTR value = pickOne && control->linkedControl == 0 && control->optionItem
                      ? GetItemMappedValue(context, ItemOf(control))
                      : 0;
  for (const DescValue* entry = FirstOptionEntry(node); entry; entry = NextOptionEntry(node, entry)) {
    WORD code = OptionEntryCode(entry);
    // Judged before the match: a current value that is disabled draws no icon at all.
    if (IsOptionDisabled(node, code, context)) continue;
    if (value != 0 && code != static_cast<WORD>(value)) continue;
    DrawResourceIconOnWindow(context, control->window, code);
    if (pickOne) break;
  }
  return 0;
}
