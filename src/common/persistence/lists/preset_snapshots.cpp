// The preset snapshots: per preset index a copy of the preset and stamp items' bytes, taken
// when the preset is applied and put back on request. A snapshot remembers its size; when the
// set of those items changes (a stamp load makes more items stamp items) the next take
// allocates anew, and a snapshot of the old size is not restored.
#include <cstring>

#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/wide_text.h"
#include "persistence/lists/user_lists.h"
#include "settings/item_store.h"

namespace {
// Flag groups 0xc (preset) and 0xc0 (stamp).
constexpr uint64_t kSnapshotGroups = 0xCC;

// The field of an item the snapshots hold, with its size; null for any other item.
BYTE* SnapshotField(PrinterContext* context, const OptionItem& item, DWORD* size) {
  if (!(item.flags & kSnapshotGroups) || IsFontTableItem(static_cast<WORD>(item.id))) return nullptr;
  *size = DescriptorSize(item.descriptor);
  return *size ? ItemValueAddress(context, &item) : nullptr;
}

DWORD SnapshotBytes(PrinterContext* context) {
  DWORD total = 0;
  for (int i = 0; i < context->optionItems->count; ++i) {
    DWORD size = 0;
    if (SnapshotField(context, context->optionItems->rows[i], &size)) total += size;
  }
  return total;
}

int PresetIndexOf(const WCHAR* key) {
  if (!key) return -1;
  for (int index = 0; index < kPresetSnapshotSlots; ++index) {
    WCHAR name[kUserListKeyChars];
    if (PresetKeyName(name, kUserListKeyChars, index, kPresetKeyPath) && WideEqual(name, key)) return index;
  }
  return -1;
}

void Take(PrinterContext* context, BYTE* buffer) {
  for (int i = 0; i < context->optionItems->count; ++i) {
    DWORD size = 0;
    const BYTE* field = SnapshotField(context, context->optionItems->rows[i], &size);
    if (!field) continue;
    std::memcpy(buffer, field, size);
    buffer += size;
  }
}

void Restore(PrinterContext* context, const BYTE* buffer) {
  for (int i = 0; i < context->optionItems->count; ++i) {
    const OptionItem& item = context->optionItems->rows[i];
    DWORD size = 0;
    BYTE* field = SnapshotField(context, item, &size);
    if (!field) continue;
    DWORD type = DescriptorType(item.descriptor);
    if (IsBitItemType(type)) {
      // Only this item's bit of the shared container comes back.
      DWORD bit = type - kItemTypeFirstBit;
      DWORD at = bit / 8;
      auto mask = static_cast<BYTE>(1u << (bit % 8));
      if (at < size) field[at] = static_cast<BYTE>((field[at] & ~mask) | (buffer[at] & mask));
    } else {
      std::memcpy(field, buffer, size);
    }
    buffer += size;
  }
}

void ForgetAll(PresetSnapshotTable& table, bool free) {
  for (int i = 0; i < kPresetSnapshotSlots; ++i) {
    if (free) FreeMem(table.buffers[i]);
    table.buffers[i] = nullptr;
    table.bytes[i] = 0;
  }
}
}  // namespace

int PresetSnapshot(PrinterContext* context, const WCHAR* key, int mode) {
  if (!context || !context->workArea) return 0;
  PresetSnapshotTable& table = context->workArea->presetSnapshots;
  if (mode == kPresetSnapshotForget || mode == kPresetSnapshotFree) {
    ForgetAll(table, mode == kPresetSnapshotFree);
    return 0;
  }
  if ((mode != kPresetSnapshotTake && mode != kPresetSnapshotRestore) || !context->optionItems) return 0;
  int index = PresetIndexOf(key);
  if (index < 0) return 0;
  DWORD total = SnapshotBytes(context);
  if (mode == kPresetSnapshotRestore) {
    if (!table.buffers[index] || table.bytes[index] != total) return 0;
    Restore(context, table.buffers[index]);
    return 1;
  }
  if (table.buffers[index] && table.bytes[index] != total) {
    FreeMem(table.buffers[index]);
    table.buffers[index] = nullptr;
    table.bytes[index] = 0;
  }
  if (!table.buffers[index] && total) {
    table.buffers[index] = static_cast<BYTE*>(AllocMem(total));
    if (table.buffers[index]) table.bytes[index] = total;
  }
  if (table.buffers[index]) Take(context, table.buffers[index]);
  return 0;
}
