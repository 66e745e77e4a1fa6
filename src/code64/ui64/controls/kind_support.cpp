/*
 * Answers the small questions the control kinds share about their records, their option lists and
 * the static tables. The table searches are linear, return the first match and stop at a row whose
 * key is 0. FirstOptionEntry and NextOptionEntry walk an option list together through one filter,
 * so both pass over the same entries.
 */
#include "ui64/controls/kind_support.h"

#include "description/desc_image.h"
#include "tables/model_tables.h"
#include "ui64/session/interface_session.h"

const ControlExtra* GetControlExtra(const ControlRecord* control, WORD tag) {
  if (!control || !control->extraBlock) return nullptr;
  return control->extraBlock->tag == tag ? control->extraBlock : nullptr;
}

const OwnerDrawItemSize* FindOwnerDrawItemSize(WORD controlId) {
  for (const OwnerDrawItemSize* row = GetOwnerDrawItemSizes(); row && row->controlId; ++row) {
    if (row->controlId == controlId) return row;
  }
  return nullptr;
}

BOOL MeasureText(HDC dc, const WCHAR* text, SIZE* size) {
  if (!size) return FALSE;
  // An empty text is not a null one: it is measured as 0 characters and does not take the font's
  // average size.
  if (text) {
    int length = 0;
    while (text[length]) ++length;
    return GetTextExtentPoint32W(dc, text, length, size);
  }
  TEXTMETRICW metrics{};
  if (!GetTextMetricsW(dc, &metrics)) return FALSE;
  size->cx = metrics.tmAveCharWidth;
  size->cy = metrics.tmHeight;
  return TRUE;
}

WORD GetNotifyCode(WPARAM wParam) { return HIWORD(wParam); }

int IsScrollFromControl(WPARAM, LPARAM lParam, HWND controlWindow) {
  return reinterpret_cast<HWND>(lParam) == controlWindow ? 1 : 0;
}

DWORD GetOptionEntryValue(const DescItem* node, const DescValue* entry, const OptionRule** ruleHead) {
  // Cleared before the checks, so an early return also leaves the caller with a null rule list.
  if (ruleHead) *ruleHead = nullptr;
  if (!node || !entry) return 0;
  DescItem item = ImgRead(node);
  auto low = static_cast<BYTE>(item.type & 0xFF);
  DWORD code = 0;
  if (low == kUiPickOne || low == kUiPickMany) {
    code = static_cast<WORD>(ImgRead(entry).optionCode);
  } else if (low == kUiString) {
    code = ImgLoad<WORD>(entry);
  }
  if (ruleHead && code && item.row) *ruleHead = ImgLink<OptionRule>(ImgRead(item.row).optionRules);
  return code;
}

namespace {
// A non-zero code is accepted at once. Code 0 counts only when the setting's value table has a
// symbol for 0 whose valueFlag is 1.
bool IsOptionEntry(const DescItem* node, const DescValue* entry) {
  if (OptionEntryCode(entry) != 0) return true;
  const ValueSymbol* zero = FindOptionValue(ImgRead(node).settingId, 0);
  return zero && zero->valueFlag == 1;
}

// Returns entry itself if it qualifies, else the next one that does. With codes 0, 5, 0, 7 and 0
// not a stored value, the walk yields 5, then 7, then null.
const DescValue* OptionFrom(const DescItem* node, const DescValue* entry) {
  while (entry && !IsOptionEntry(node, entry)) entry = ImgRead(entry).next;
  return entry;
}
}  // namespace

const DescValue* FirstOptionEntry(const DescItem* node) {
  if (!node) return nullptr;
  DescItem copy = ImgRead(node);
  return ImgIsListType(copy.type) ? OptionFrom(node, static_cast<const DescValue*>(copy.values)) : nullptr;
}

const DescValue* NextOptionEntry(const DescItem* node, const DescValue* entry) {
  return node && entry ? OptionFrom(node, ImgRead(entry).next) : nullptr;
}

WORD OptionEntryCode(const DescValue* entry) { return static_cast<WORD>(ImgRead(entry).optionCode); }

// Option code 0 ends the table, so asking for code 0 finds no row.
const ValuePictureRow* FindValuePicture(WORD controlId, WORD optionCode) {
  for (const ValuePictureRow* row = GetValuePictureTable(); row && row->optionCode; ++row) {
    if (row->controlId == controlId && row->optionCode == optionCode) return row;
  }
  return nullptr;
}

WORD GetValueTipText(WORD controlId, WORD optionCode) {
  const ValuePictureRow* row = FindValuePicture(controlId, optionCode);
  return row ? row->tipTextId : 0;
}
