#include "ui64/texts/font_substitution.h"

#include "description/desc_queries.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/wide_text.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "ui64/texts/font_tables.h"

namespace {
constexpr WCHAR kEmpty[] = u"";

// The block and count of one list of the current image; null (count 0) without an image.
template <typename Row>
Row* ListOf(PrinterContext* context, WORD countId, WORD listId, int* count) {
  *count = 0;
  if (!context || !context->settingsImage) return nullptr;
  auto* rows = static_cast<Row*>(*GetFontTableSlot(context->settingsImage, listId));
  if (rows) *count = static_cast<int>(GetItemValue(context, countId));
  return rows;
}

// A block some undo image or the pending table still points at is not the current table's
// alone: freeing it would leave Cancel a dangling table.
bool HeldElsewhere(const ContextWorkArea* area, const void* block) {
  if (!area || !block) return false;
  if (area->pendingFontTable == block) return true;
  for (BYTE* image : area->undoImages)
    if (image && *GetFontTableSlot(image, kSetting_rdmFontTable) == block) return true;
  return false;
}

// The first change keeps the table of before it in the work area (the snapshot's undo image
// still points at it, and Cancel restores it); a later change frees the table it replaces.
void ReleaseCurrentTable(PrinterContext* context) {
  ContextWorkArea* area = context->workArea;
  void** slot = GetFontTableSlot(context->settingsImage, kSetting_rdmFontTable);
  void* current = *slot;
  *slot = nullptr;
  if (!current) return;
  if (!HeldElsewhere(area, current)) {
    FreeMem(current);
    return;
  }
  if (area && !area->pendingFontTable) area->pendingFontTable = current;
}
}  // namespace

int GetFontListCount(PrinterContext* context) {
  if (!context) return 0;
  return static_cast<int>(GetItemValue(context, kSetting_rdmDeviceFontNum) +
                          GetItemValue(context, kSetting_rdmOptionFontNum));
}

const WCHAR* GetFontListName(PrinterContext* context, int index) {
  if (index < 0) return kEmpty;
  int devices = 0;
  const auto* deviceFonts =
      ListOf<FontListRow>(context, kSetting_rdmDeviceFontNum, kSetting_rdmDeviceFont, &devices);
  if (index < devices) return deviceFonts[index].name;
  index -= devices;
  int options = 0;
  const auto* optionFonts =
      ListOf<FontListRow>(context, kSetting_rdmOptionFontNum, kSetting_rdmOptionFont, &options);
  if (index < options) return optionFonts[index].name;
  return kEmpty;
}

int SetFontSubstitutionTable(PrinterContext* context, WORD count, FontSubstitutionRow* block) {
  if (!context || !context->settingsImage) return 0;
  ReleaseCurrentTable(context);
  SetItemValue(context, kSetting_rdmFontTableNum, 0);
  // No table of the caller's: the printer's default table takes its place.
  if (!block) return LoadDefaultFontTable(context->printerHandle, context);
  *GetFontTableSlot(context->settingsImage, kSetting_rdmFontTable) = block;
  SetItemValue(context, kSetting_rdmFontTableNum, count);
  return 1;
}

const WCHAR* FindFontSubstitute(PrinterContext* context, const WCHAR* face) {
  int count = 0;
  const auto* table =
      ListOf<FontSubstitutionRow>(context, kSetting_rdmFontTableNum, kSetting_rdmFontTable, &count);
  for (int i = 0; face && i < count; ++i)
    if (WideEqual(table[i].face, face)) return table[i].deviceFont;
  return GetFontListName(context, 0);
}
