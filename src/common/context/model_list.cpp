// The model list of the model record: the family's driver names with their flag words.
#include "context/printer_context.h"
#include "foundation/wide_text.h"

namespace {
// Null for a missing context or record as well as for an empty slot, so callers need one test. The
// list is not copied: entries found through it are not the caller's to free.
const TableVector<ModelEntry>* ModelList(const PrinterContext* context) {
  if (!context || !context->modelRecord) return nullptr;
  return static_cast<const TableVector<ModelEntry>*>(context->modelRecord[kModelSlotModelList].pointer);
}
}  // namespace

const ModelEntry* FindModelEntry(PrinterContext* context, const WCHAR* name) {
  const TableVector<ModelEntry>* list = ModelList(context);
  if (!list || !name) return nullptr;
  // The count is read as signed here and in the other two lookups: 0x8000 or more turns negative,
  // and no row is visited.
  for (int i = 0; i < static_cast<int16_t>(list->count); ++i)
    if (list->rows[i].name && WideEqual(list->rows[i].name, name)) return &list->rows[i];
  return nullptr;
}

const ModelEntry* GetModelEntry(PrinterContext* context, int index) {
  const TableVector<ModelEntry>* list = ModelList(context);
  if (!list || index < 0 || index >= static_cast<int16_t>(list->count)) return nullptr;
  return &list->rows[index];
}

int GetModelEntryCount(PrinterContext* context) {
  const TableVector<ModelEntry>* list = ModelList(context);
  return list ? static_cast<int16_t>(list->count) : 0;
}

// Takes null so that a FindModelEntry result can be passed straight in; an unknown name yields 0.
DWORD ModelEntryFlags(const ModelEntry* entry) { return entry ? entry->flags : 0; }
