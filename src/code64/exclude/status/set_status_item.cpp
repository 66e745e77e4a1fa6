/*
 * Applies one status item structure to a printer context and undoes the change when a later step
 * fails. SetStatusItem validates the call, opens the printer, settles the structure version, takes
 * the rollback copies, loads the stored settings and takes the snapshots. RunSet then makes the
 * pre-set checks, runs the item's handler, propagates the change and verifies it. Its failures go
 * through one lambda that restores the copies and gives -1, and the caller frees the copies either
 * way.
 */
#include "drv/api_frame.h"
#include "foundation/context_records.h"
#include "kolt/koltdrv.h"
#include "persistence/device_store.h"
#include "settings/item_store.h"
#include "settings/values/value_checks.h"
#include "status/changed_items.h"
#include "status/item_fields.h"
#include "status/pre_set_checks.h"
#include "status/set_rollback.h"
#include "status/status_dispatch.h"
#include "status/status_items.h"
#include "status/status_support.h"
#include "status/struct_versions.h"
#include "tables/setting_ids.h"
#include "winsub/spooler.h"

namespace {

constexpr int kLoadClasses3And1 = 1;

// The printer of the handle, opened for one call and closed on every path.
struct CallPrinter {
  HANDLE handle = nullptr;
  CallPrinter() = default;
  CallPrinter(const CallPrinter&) = delete;
  CallPrinter& operator=(const CallPrinter&) = delete;
  ~CallPrinter() {
    if (handle) ClosePrinter(handle);
  }
};

int LastErrorOf(PrinterContext* context) {
  const ApiStateBlock* block = ApiStateOf(context);
  return block ? static_cast<int>(block->lastDeviceQueryStatus) : 0;
}

// Steps 8 to 16: everything after the copies, which the caller frees.
int32_t RunSet(DWORD handle, PrinterContext* context, const StatusItem* row, BYTE* data, BYTE* changed,
               int mode, int versionCheck, HANDLE printer, const SetRollback* copies) {
  int level = currentApiLevel();
  // Code 0 leaves the last error alone, so a code the handler set itself reaches the caller.
  auto fail = [&](int code) {
    if (code) setApiLastError(handle, code);
    RollBackSet(context, copies, changed, level);
    return -1;
  };
  if (int code = PreSetCheck(context, row, data)) return fail(code);
  // A handler that refuses without a code of its own reports 7.
  int saved = LastErrorOf(context);
  setApiLastError(handle, KOLTDRV_ERROR_NOT_SETTABLE);
  if (row->set(context, row->id, data, changed, mode) != 1) return fail(0);
  // Success puts back the error read before the provisional one was set, so a set that goes
  // through leaves no refusal code behind.
  setApiLastError(handle, saved);
  // A value that could not be stored is not set: the caller hears so, and the context goes
  // back to what the store still holds.
  if (!PropagateItemChange(context, row, data, changed, printer)) return fail(KOLTDRV_ERROR_INTERNAL);
  // Without shift-margin ranges the shift margin is never reported.
  if (changed && CapabilityKeepingPrinter(context, kCapability_ShiftMarginRanges) == 0)
    ClearChangedItem(changed, level, kStatusItem_ShiftMargin);
  // Verification is optional and follows propagation, so it judges the values the rules left, not
  // just those the handler wrote.
  if (row->verify && row->verify(context, row->id, data, changed, mode) != 1)
    return fail(KOLTDRV_ERROR_NOT_SETTABLE);
  return versionCheck == 1 ? static_cast<int32_t>(row->structVersion) : 0;
}

}  // namespace

int32_t SetStatusItem(DWORD handle, DWORD id, void* item, void* changedBuffer, int32_t mode) {
  PrinterContext* context = ContextOfHandle(handle);
  if (!context) return -1;
  auto* data = static_cast<BYTE*>(item);
  auto* changed = static_cast<BYTE*>(changedBuffer);
  const StatusItem* row = findStatusEntry(id);
  // The order matters: row must be known to exist before its members are read. A disabled item
  // reports unsupported even when the data pointer is null as well.
  int code = !row            ? KOLTDRV_ERROR_INTERNAL
             : !row->enabled ? KOLTDRV_ERROR_UNSUPPORTED
             : !data         ? KOLTDRV_ERROR_NULL_POINTER
             : !row->set     ? KOLTDRV_ERROR_INTERNAL
                             : 0;
  if (code) {
    setApiLastError(handle, code);
    return -1;
  }
  CallPrinter printer;
  // Full access is tried first and the plain open is the fallback; only when both fail does the
  // call end.
  if (!openHandlePrinterWithAccess(context, &printer.handle, PRINTER_ALL_ACCESS) &&
      !openHandlePrinter(context, &printer.handle)) {
    setApiLastError(handle, KOLTDRV_ERROR_INTERNAL);
    return -1;
  }
  int versionCheck = CheckItemStructVersion(id, data, row->structVersion, mode);
  // Result 2 answers with the table's structure version before copies are taken or a handler runs.
  if (versionCheck == 2) return static_cast<int32_t>(row->structVersion);
  SetRollback copies;
  if (!TakeRollbackCopies(context, &copies)) return -1;
  // Read ahead of the set, because the handler or the rules may switch the margin off; the shift
  // is reset below only on a change from on to off.
  bool marginWasOn = IsMarginOnForLayoutItem(context, id, data) != 0;
  // The load sits between copies and snapshots: the snapshots see the stored settings, while the
  // copies hold the context from before the load.
  LoadStoredSettings(printer.handle, kLoadClasses3And1, context);
  TakeSetSnapshots(context);
  int32_t result = RunSet(handle, context, row, data, changed, mode, versionCheck, printer.handle, &copies);
  if (result != -1) {
    if (marginWasOn && GetItemValue(context, kSetting_rdmFuncSelectMargin) == 0)
      ResetShiftIfMarginOff(context);
    // Setting another item drops the preset number, as the settings may no longer match that
    // preset.
    if (id != kStatusItem_DriverInfo && id != kStatusItem_Preset)
      SetMappedValue(context, kSetting_rdmPresetNo, kNoPreset);
  }
  FreeRollbackCopies(&copies);
  return result;
}
