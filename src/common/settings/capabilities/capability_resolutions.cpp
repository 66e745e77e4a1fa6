// The resolutions of the capability queries and the lookups of the resolution table.
#include <cstddef>

#include "bus/module_bus.h"
#include "description/desc_image.h"
#include "foundation/context_records.h"
#include "foundation/model_slots.h"
#include "settings/capabilities/capabilities.h"
#include "settings/item_store.h"
#include "settings/paper/resolution.h"
#include "settings/rules/rule_eval.h"
#include "settings/rules/rule_queries.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"

namespace {
constexpr LONG kFailed = -1;

// How one walk writes an entry: a pair, or the resolution id; never more than limit entries.
struct ResolutionOut {
  LONG* out;
  int mode;
  LONG limit;
};

void Write(const ResolutionOut& to, LONG index, LONG xDpi, LONG yDpi, LONG id) {
  if (!to.out || index >= to.limit) return;
  if (to.mode == kResolutionIds) {
    to.out[index] = id;
  } else {
    LONG* pair = to.out + 2 * static_cast<ptrdiff_t>(index);
    pair[0] = xDpi;
    pair[1] = yDpi;
  }
}

// A dpi that no 16-bit table column can hold has no id (cut to 16 bits it could name another).
WORD IdOfDpi(LONG xDpi, LONG yDpi) {
  if (xDpi <= 0 || xDpi > 0xFFFF || yDpi <= 0 || yDpi > 0xFFFF) return 0;
  return FindResolutionIdByDpi(static_cast<WORD>(xDpi), static_cast<WORD>(yDpi));
}

// The setting of an option item, as its item's node; null without either.
const DescItem* NodeOfItem(PrinterContext* context, WORD settingId) {
  OptionItem* item = FindItemById(context, settingId);
  return item ? DescItemNode(static_cast<WORD>(item->id), context) : nullptr;
}

// Usable: a pick-one list, or a numeric item while the resolution setting holds a value.
bool Usable(const DescItem& node, INT_PTR widthValue) {
  uint16_t base = DescBaseType(node.type);
  if (base == kUiPickOne) return node.values != nullptr;
  return base == kUiNumeric && widthValue != 0;
}

const ValueSymbol* ValueSymbolOf(const DescItem& node, uint64_t optionCode) {
  return FindCapabilityValueSymbol(node.settingId, static_cast<WORD>(optionCode));
}

bool Skipped(PrinterContext* context, const DescItem* at, uint64_t optionCode, bool listDisabled) {
  return !listDisabled && IsOptionDisabled(at, static_cast<DWORD>(optionCode), context) != 0;
}

// rdmDstResolutionW's list of dpi: the count, or kFailed.
LONG WalkDpiList(PrinterContext* context, const DescItem* at, bool listDisabled, const ResolutionOut& to) {
  DescItem node = ImgRead(at);
  LONG count = 0;
  DescValue value;
  for (const DescValue* v = static_cast<const DescValue*>(node.values); v; v = value.next) {
    value = ImgRead(v);
    const ValueSymbol* symbol = ValueSymbolOf(node, value.optionCode);
    if (!symbol) return kFailed;
    if (Skipped(context, at, value.optionCode, listDisabled)) continue;
    LONG dpi = static_cast<LONG>(symbol->storedValue);
    Write(to, count++, dpi, dpi, IdOfDpi(dpi, dpi));
  }
  return count;
}

// rdmDstResolutionBoth's list of resolution ids. Pairs list only rows of equal x and y dpi
// and drop one whose dpi equals the previous such row's, listed or not.
LONG WalkIdList(PrinterContext* context, const DescItem* at, bool listDisabled, const ResolutionOut& to) {
  DescItem node = ImgRead(at);
  LONG count = 0;
  WORD previousX = 0, previousY = 0;
  DescValue value;
  for (const DescValue* v = static_cast<const DescValue*>(node.values); v; v = value.next) {
    value = ImgRead(v);
    const ValueSymbol* symbol = ValueSymbolOf(node, value.optionCode);
    if (!symbol) return kFailed;
    if (Skipped(context, at, value.optionCode, listDisabled)) continue;
    auto id = static_cast<WORD>(symbol->storedValue);
    const ResolutionRow* row = FindResolutionRow(id);
    if (!row) return kFailed;
    if (to.mode == kResolutionIds) {
      Write(to, count++, 0, 0, id);
      continue;
    }
    if (row->xDpi != row->yDpi) continue;
    bool differs = row->xDpi != previousX && row->yDpi != previousY;
    previousX = row->xDpi;
    previousY = row->yDpi;
    if (differs) Write(to, count++, row->xDpi, row->yDpi, id);
  }
  return count;
}

// One walk of the usable list; the count, or kFailed when no list is usable or a walk fails.
// A numeric pair of settings answers their single resolution.
LONG WalkResolutions(PrinterContext* context, bool listDisabled, const ResolutionOut& to) {
  const DescItem* at = NodeOfItem(context, kSetting_rdmDstResolutionW);
  INT_PTR width = GetItemValue(context, kSetting_rdmDstResolutionW);
  if (!at || !Usable(ImgRead(at), width)) return kFailed;
  if (DescBaseType(ImgRead(at).type) == kUiPickOne) return WalkDpiList(context, at, listDisabled, to);
  at = NodeOfItem(context, kSetting_rdmDstResolutionBoth);
  if (!at || !Usable(ImgRead(at), width)) return kFailed;
  if (DescBaseType(ImgRead(at).type) == kUiPickOne) return WalkIdList(context, at, listDisabled, to);
  auto dpi = static_cast<LONG>(width);
  Write(to, 0, dpi, dpi, IdOfDpi(dpi, dpi));
  return 1;
}

LONG DefaultResolution(PrinterContext* context) {
  const ModelSlot* record = context && context->modelRecord ? context->modelRecord : GetModelRecord();
  return static_cast<LONG>(record[kModelSlotDefaultResolution].value);
}

WORD FirstRowAfter(const ResolutionRow* row, WORD xDpi) {
  for (++row; row->id; ++row)
    if (row->xDpi == xDpi) return row->id;
  return 0;
}

}  // namespace

LONG GetResolutions(PrinterContext* context, LONG* out, int mode) {
  AnswerEventParams params = {};
  BroadcastModuleEvent(context, kModuleEventResolutions, &params);
  bool listDisabled = params.answer != 0;
  // The list is counted first and written only when its walk succeeds, so that a walk
  // failing part way never writes more entries than the single default the count promised.
  LONG count = WalkResolutions(context, listDisabled, {nullptr, mode, 0});
  if (count > 0) {
    if (out) WalkResolutions(context, listDisabled, {out, mode, count});
    return count;
  }
  LONG dpi = DefaultResolution(context);
  Write({out, mode, 1}, 0, dpi, dpi, IdOfDpi(dpi, dpi));
  return 1;
}

LONG GetResolutionIds(PrinterContext* context, LONG* ids) {
  return GetResolutions(context, ids, kResolutionIds);
}

WORD FindResolutionIdByDpi(WORD xDpi, WORD yDpi) {
  if (xDpi == 0 || yDpi == 0) return 0;
  for (const ResolutionRow* row = GetResolutionTable(); row->id; ++row)
    if (row->xDpi == xDpi && row->yDpi == yDpi) return row->id;
  return 0;
}

WORD FindResolutionIdByXDpi(WORD xDpi) {
  if (xDpi == 0) return 0;
  for (const ResolutionRow* row = GetResolutionTable(); row->id; ++row)
    if (row->xDpi == xDpi) return row->id;
  return 0;
}

WORD FindNextResolutionIdByXDpi(WORD xDpi, WORD id) {
  if (xDpi == 0) return 0;
  const ResolutionRow* row = FindResolutionRow(id);
  return row ? FirstRowAfter(row, xDpi) : 0;
}
