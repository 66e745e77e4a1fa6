/*
 * Gives the item handlers their common checks on values, structure versions and capabilities.
 * Queries that go back through getCapsById can replace the printer handles in the context, so they
 * are wrapped in a save and a restore of both slots. Code that adds such a query must keep that
 * pairing.
 */
#include "status/item_fields.h"

#include "drv/api_frame.h"
#include "drv/caps_dispatch.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "kolt/koltdrv.h"
#include "settings/item_store.h"
#include "settings/rules/rule_eval.h"
#include "settings/values/offered_settings.h"
#include "settings/values/value_checks.h"
#include "status/status_support.h"
#include "status/struct_versions.h"
#include "tables/setting_ids.h"

bool IsValueAccepted(PrinterContext* context, WORD setting, DWORD value) {
  int check = IsValueAllowed(setting, value, context);
  if (check == 0 || check == 2 || check == 3) return false;
  // The value arrives stored; its name is judged by its option code, as the lists judge it.
  OptionItem* item = FindItemById(context, setting);
  return !item ||
         IsOptionValueOffered(context, setting, MapValueOut(context, item, static_cast<INT_PTR>(value)));
}

DWORD EffectiveVersion(DWORD id, DWORD version) {
  int count = 0;
  FindStructVersionRows(id, &count);
  if (version == 0) return 1;
  // The row count is one more than the newest version: 3 rows make 2 the newest, so version 5 is
  // handled as 2. With no row or one row the answer is 1.
  DWORD newest = count > 1 ? static_cast<DWORD>(count - 1) : 1;
  return version > newest ? newest : version;
}

const StructVersionRow* UsableVersionRow(DWORD id, DWORD version) {
  const StructVersionRow* row = StructVersionRowFor(id, version);
  return IsStructVersionUsable(row, currentApiLevel()) ? row : nullptr;
}

int CapabilityListHolds(PrinterContext* context, DWORD id, DWORD value) {
  DWORD handle = HandleOfContext(context);
  // Saved once but restored after both queries, as each can replace the handles.
  PrinterSlots slots = SavePrinterSlots(context);
  int32_t count = getCapsById(handle, id, nullptr);
  RestorePrinterSlots(context, slots);
  if (count <= 0) return 0;
  auto* list = static_cast<BYTE*>(AllocMem(static_cast<DWORD>(count) * 4));
  if (!list) {
    setApiLastError(handle, KOLTDRV_ERROR_INTERNAL);
    return 0;
  }
  int32_t filled = getCapsById(handle, id, list);
  RestorePrinterSlots(context, slots);
  int holds = 0;
  // Bounded by both counts: a second answer longer than the first stays inside the buffer, and a
  // negative one skips the loop.
  for (int32_t i = 0; i < filled && i < count && !holds; ++i)
    holds = ItemU32(list, static_cast<DWORD>(i) * 4) == value;
  FreeMem(list);
  return holds;
}

bool MarginRuleHolds(PrinterContext* context) {
  WORD key = findStatusKey(static_cast<int32_t>(kStatusItem_ShiftMargin), nullptr);
  const DescItem* node = key ? FindSettingNode(key, context) : nullptr;
  // A missing node means no here, whereas SetHeaderFooterItem lets a missing margin node pass.
  return node && IsOptionHidden(node, 0, context) <= 0;
}

PrinterSlots SavePrinterSlots(const PrinterContext* context) {
  return {context->printerHandle, context->secondPrinterHandle};
}

void RestorePrinterSlots(PrinterContext* context, PrinterSlots slots) {
  context->printerHandle = slots.first;
  context->secondPrinterHandle = slots.second;
}

int32_t CapabilityKeepingPrinter(PrinterContext* context, DWORD id, void* data) {
  PrinterSlots slots = SavePrinterSlots(context);
  int32_t answer = getCapsById(HandleOfContext(context), id, data);
  RestorePrinterSlots(context, slots);
  return answer;
}
