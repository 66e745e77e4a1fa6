/*
 * Walks the option values of a static control's description node, loads the resource string of
 * each value that is not disabled, fills in the item's mapped value and writes the result to the
 * control's window. The return value is 0 on every path.
 */
#include "ui64/controls/static_controls.h"

#include "description/desc_image.h"
#include "foundation/alloc.h"
#include "settings/item_store.h"
#include "settings/rules/rule_eval.h"
#include "settings/services/decorated_strings.h"
#include "ui64/change/messages.h"

namespace {
constexpr int kTextChars = 1025;
}  // namespace

INT_PTR RefreshFormattedText(PrinterContext* context, const PageRecord*, ControlRecord* control) {
  const auto* node = control ? static_cast<const DescItem*>(control->constraintNode) : nullptr;
  if (!node || !control->window) return 0;
  DescItem copy = ImgRead(node);
  if (!ImgIsListType(copy.type)) return 0;
  // One block holds both buffers: the filled text in the first 1025 characters, the format in the
  // next 1025. The single FreeMem therefore releases both.
  auto* text = static_cast<WCHAR*>(AllocMem(2 * sizeof(WCHAR) * kTextChars));
  if (!text) return 0;
  WCHAR* format = text + kTextChars;
  auto* item = const_cast<OptionItem*>(static_cast<const OptionItem*>(control->optionItem));
  // The one integer a format receives; the filler takes no other argument from it.
  LONG value = item ? static_cast<LONG>(GetItemMappedValue(context, item)) : 0;
  for (auto* entry = static_cast<const DescValue*>(copy.values); entry; entry = ImgRead(entry).next) {
    auto code = static_cast<WORD>(ImgRead(entry).optionCode);
    // Code 0 ends the walk, even if another entry is linked behind it.
    if (code == 0) break;
    if (IsOptionDisabled(node, code, context)) continue;
    LoadResourceString(context, code, format, kTextChars, 1);
    if (!format[0]) continue;
    FillMessageTemplate(text, kTextChars, format, nullptr, &value, 1);
    SetWindowTextW(control->window, text);
  }
  FreeMem(text);
  return 0;
}
