// The process-wide cache of released contexts: two tables of two slots, table 1 for
// capability contexts under critical section 1, table 2 for every other mode under
// critical section 2. No section is held while a context is destroyed.
#include "context/context_cache.h"

#include "context/printer_context.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/locks.h"
#include "foundation/os_env.h"
#include "foundation/paths.h"
#include "foundation/printer_facts.h"
#include "foundation/wide_text.h"
#include "settings/item_store.h"

namespace {
// rdmSheafer: bit 0 keeps a released context out of the cache.
constexpr WORD kSettingSheafer = 724;
constexpr DWORD kCacheLifetimeMs = 500;
constexpr int kSlotsPerTable = 2;

struct CacheSlot {
  PrinterContext* context;
  DWORD releaseTick;
};

// Constant-initialised: the deliverables have no global constructors.
constinit CacheSlot gTables[2][kSlotsPerTable] = {};

// Table 0 holds the capability contexts, table 1 every other mode; each has its own lock.
constexpr LibraryLock kTableLocks[2] = {kLockCapabilityContexts, kLockOtherContexts};

int TableForMode(DWORD mode) { return mode == kModeCapabilities ? 0 : 1; }

// The name a cached context must carry: the printer name with a connection name rewritten,
// in a block the caller frees; null when the printer has no name.
WCHAR* LookupName(HANDLE printer, const PRINTER_INFO_2W* info) {
  if (!IsVistaOrLater()) {
    if (info && info->pPrinterName) return AllocWideCopy(info->pPrinterName);
    return PrinterNameAlloc(printer);
  }
  PRINTER_INFO_2W* queried = nullptr;
  if (!info) info = queried = static_cast<PRINTER_INFO_2W*>(QueryPrinterAlloc(printer, 2));
  WCHAR* name = nullptr;
  if (info && info->pPrinterName) {
    name = static_cast<WCHAR*>(AllocMem(kPrinterNameChars * sizeof(WCHAR)));
    if (name && WideCopy(name, kPrinterNameChars, info->pPrinterName))
      RebuildConnectionName(printer, name, kPrinterNameChars);
    if (name && !name[0]) {
      FreeMem(name);
      name = nullptr;
    }
  }
  FreeMem(queried);
  return name;
}

bool Matches(const PrinterContext* context, HANDLE printer, WORD flags, DWORD mode, int variant,
             const WCHAR* name) {
  const ContextWorkArea* area = context->workArea;
  if (!(flags & kCreateAnyHandle) && context->printerHandle != printer) return false;
  if (flags != 0 && !(flags & kCreateReuseWithFlags)) return false;
  if (area->modeWord != mode) return false;
  // A request is only ever served a context of its own kind: a kind without images must
  // never reach a caller that reads settings.
  if (area->contextKind != (flags & kContextKindMask)) return false;
  if (!WideEqual(area->printerName, name)) return false;
  return !(mode == kModeDocPropsNoUi && variant == 2 && area->docPropsMode != 2);
}

// Takes the expired contexts of one table (all of them when all is set) into taken.
int TakeExpired(int table, int all, DWORD now, PrinterContext** taken) {
  int count = 0;
  LockGuard guard(kTableLocks[table]);
  for (CacheSlot& slot : gTables[table]) {
    // Elapsed time in unsigned arithmetic, so that a context parked just before the tick
    // counter wraps still expires after it.
    if (!slot.context || !(all || now - slot.releaseTick > kCacheLifetimeMs)) continue;
    taken[count++] = slot.context;
    slot = {};
  }
  return count;
}

// Takes the first slot of the table whose context matches, handing it the caller's handles
// when any handle may match.
PrinterContext* TakeMatch(int table, HANDLE printer, HANDLE secondPrinter, WORD flags, DWORD mode,
                          int variant, const WCHAR* name) {
  LockGuard guard(kTableLocks[table]);
  for (CacheSlot& slot : gTables[table]) {
    if (!slot.context || !Matches(slot.context, printer, flags, mode, variant, name)) continue;
    PrinterContext* found = slot.context;
    slot = {};
    if (flags & kCreateAnyHandle) {
      found->printerHandle = printer;
      found->secondPrinterHandle = secondPrinter;
    }
    return found;
  }
  return nullptr;
}
}  // namespace

int FlushContextCache(int all) {
  DWORD now = CurrentTickCount();
  PrinterContext* taken[2 * kSlotsPerTable] = {};
  int count = TakeExpired(0, all, now, taken);
  count += TakeExpired(1, all, now, taken + count);
  for (int i = 0; i < count; ++i) DestroyPrinterContext(taken[i], kDestroyNowReason);
  return count;
}

PrinterContext* FindCachedContext(HANDLE printer, HANDLE secondPrinter, void*, WORD flags, DWORD mode,
                                  int variant, const PRINTER_INFO_2W* printerInfo) {
  FlushContextCache(0);
  WCHAR* name = LookupName(printer, printerInfo);
  if (!name) return nullptr;
  int table = TableForMode(mode);
  PrinterContext* found = TakeMatch(table, printer, secondPrinter, flags, mode, variant, name);
  FreeMem(name);
  return found;
}

PrinterContext* CacheReleasedContext(PrinterContext* context, WORD reason) {
  if (!context || !context->workArea) return context;
  if (reason != kReleaseReason && reason != kReleaseCapabilityReason) return context;
  if (GetItemValue(context, kSettingSheafer) & 1) return context;
  int table = reason == kReleaseCapabilityReason ? 0 : 1;
  PrinterContext* replaced = nullptr;
  LockGuard guard(kTableLocks[table]);
  DWORD now = CurrentTickCount();
  CacheSlot* target = nullptr;
  for (CacheSlot& slot : gTables[table])
    if (!target && !slot.context) target = &slot;
  if (!target) {
    // The oldest slot gives way; on equal ages the first one.
    target = &gTables[table][0];
    for (CacheSlot& slot : gTables[table])
      if (now - slot.releaseTick > now - target->releaseTick) target = &slot;
    replaced = target->context;
  }
  *target = {context, now};
  return replaced;
}

void ResetContextCache() {
  for (auto& table : gTables)
    for (CacheSlot& slot : table) slot = {};
}

int CachedContextCount(int table) {
  if (table != 1 && table != 2) return 0;
  int count = 0;
  LockGuard guard(kTableLocks[table - 1]);
  for (const CacheSlot& slot : gTables[table - 1])
    if (slot.context) ++count;
  return count;
}
