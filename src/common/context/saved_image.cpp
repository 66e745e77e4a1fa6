// The saved image: the settings image as it was loaded, with its own copies of the three
// heap font lists so that the current and the saved image never share a block.
#include <cstring>

#include "context/printer_context.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"

namespace {
// Ties a list's count setting to its pointer setting and record size: 3 device fonts take 3 * 68 =
// 204 bytes.
struct FontList {
  WORD countId;
  WORD listId;
  DWORD recordBytes;
};
constexpr FontList kFontLists[] = {
    {kSetting_rdmDeviceFontNum, kSetting_rdmDeviceFont, 68},
    {kSetting_rdmOptionFontNum, kSetting_rdmOptionFont, 68},
    {kSetting_rdmFontTableNum, kSetting_rdmFontTable, 128},
};

// On entry the saved slot still holds the current image's pointer. It is overwritten with the new
// copy, or with null when the list is empty or cannot be allocated; the count then becomes 0, so
// it never promises records that are not there.
void CopyList(PrinterContext* context, const FontList& list) {
  BYTE* saved = context->workArea->savedImage;
  auto count = static_cast<DWORD>(GetItemValue(context, list.countId));
  const void* source = *GetFontTableSlot(context->settingsImage, list.listId);
  void* copy = (count && source) ? AllocMem(count * list.recordBytes) : nullptr;
  if (copy) std::memcpy(copy, source, count * list.recordBytes);
  SetSavedValue(context, list.countId, copy ? count : 0);
  *GetFontTableSlot(saved, list.listId) = copy;
}
}  // namespace

// The whole-image copy must come first, since CopyList then replaces the three pointers it
// duplicated. Lists from an earlier snapshot are not freed here.
int TakeSavedImage(PrinterContext* context) {
  if (!context || !context->workArea || !context->workArea->savedImage || !context->settingsImage) return 0;
  std::memcpy(context->workArea->savedImage, context->settingsImage, SettingsImageSize());
  for (const FontList& list : kFontLists) CopyList(context, list);
  return 1;
}

int FreeSavedImageLists(PrinterContext* context) {
  if (!context || !context->workArea || !context->workArea->savedImage) return 0;
  BYTE* saved = context->workArea->savedImage;
  // Clearing each slot lets a second call pass without freeing a block twice; the saved counts
  // keep their values.
  for (const FontList& list : kFontLists) {
    FreeMem(*GetFontTableSlot(saved, list.listId));
    *GetFontTableSlot(saved, list.listId) = nullptr;
  }
  return 1;
}
