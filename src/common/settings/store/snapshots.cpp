// The three undo snapshots of the current settings image, and the copy of the item table
// that lets a caller undo changes of item flags.
#include <cstring>

#include "bus/module_bus.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"

namespace {

void CopyImage(BYTE* to, const BYTE* from) {
  if (to && from) std::memcpy(to, from, SettingsImageSize());
}

// Undo image 1 into 0 and 2 into 1, with their words; image 2 keeps its content.
void ShiftSnapshotsDown(ContextWorkArea* area) {
  CopyImage(area->undoImages[0], area->undoImages[1]);
  CopyImage(area->undoImages[1], area->undoImages[2]);
  area->changeState[1] = area->changeState[2];
  area->changeState[2] = area->changeState[3];
}

void* FontTableOf(const BYTE* image) {
  return image ? *GetFontTableSlot(image, kSetting_rdmFontTable) : nullptr;
}
}  // namespace

void PushDevmodeSnapshot(PrinterContext* context) {
  if (!context || !context->workArea) return;
  ContextWorkArea* area = context->workArea;
  CopyImage(area->undoImages[2], area->undoImages[1]);
  CopyImage(area->undoImages[1], area->undoImages[0]);
  area->changeState[3] = area->changeState[2];
  area->changeState[2] = area->changeState[1];
  CopyImage(area->undoImages[0], context->settingsImage);
  area->changeState[1] = area->changeState[0];
  BroadcastModuleEvent(context, kModuleEventSnapshotPushed, nullptr);
}

void PopDevmodeSnapshot(PrinterContext* context, int restore) {
  if (!context || !context->workArea) return;
  ContextWorkArea* area = context->workArea;
  if (restore) {
    void* pending = area->pendingFontTable;
    void* restored = FontTableOf(area->undoImages[0]);
    if (pending && restored == pending) {
      // The current table goes only when the restored image does not point at it.
      void* current = FontTableOf(context->settingsImage);
      if (current != restored) FreeMem(current);
      area->pendingFontTable = nullptr;
    }
    CopyImage(context->settingsImage, area->undoImages[0]);
    area->changeState[0] = area->changeState[1];
    area->modifiedFlag = 0;
    if (context->optionItems && context->optionItems->rows) {
      auto* rows = const_cast<OptionItem*>(context->optionItems->rows);
      for (int i = 0; i < context->optionItems->count; ++i) rows[i].flags &= ~kItemChangeStateMask;
    }
    BroadcastModuleEvent(context, kModuleEventSnapshotRestored, nullptr);
    ShiftSnapshotsDown(area);
    return;
  }
  ShiftSnapshotsDown(area);
  // Accepted: the table of before goes, unless the snapshot now on top (an outer dialog's)
  // still points at it for its own Cancel.
  if (FontTableOf(area->undoImages[0]) == area->pendingFontTable) return;
  FreeMem(area->pendingFontTable);
  area->pendingFontTable = nullptr;
}

TableVector<OptionItem>* SaveItemTable(PrinterContext* context) {
  if (!context || !context->optionItems) return nullptr;
  auto* copy = static_cast<TableVector<OptionItem>*>(AllocMem(sizeof(TableVector<OptionItem>)));
  if (!copy) return nullptr;
  WORD count = context->optionItems->count;
  auto* rows =
      count ? static_cast<OptionItem*>(AllocMem(count * static_cast<DWORD>(sizeof(OptionItem)))) : nullptr;
  if (!rows) return copy;  // a header without rows: nothing to restore later
  std::memcpy(rows, context->optionItems->rows, count * sizeof(OptionItem));
  copy->count = count;
  copy->rows = rows;
  return copy;
}

void RestoreItemTable(PrinterContext* context, TableVector<OptionItem>* copy) {
  if (!copy) return;
  if (context && context->optionItems && context->optionItems->rows && copy->rows) {
    WORD count = copy->count < context->optionItems->count ? copy->count : context->optionItems->count;
    std::memcpy(const_cast<OptionItem*>(context->optionItems->rows), copy->rows, count * sizeof(OptionItem));
  }
  FreeMem(const_cast<OptionItem*>(copy->rows));
  FreeMem(copy);
}
