/*
 * Answers a caller's question about one status item of an open handle. The id selects a table row,
 * whose get handler fills the structure while a printer opened for the call stays available.
 * Failure is reported as -1 plus an error code kept for the handle.
 */
#include "drv/api_frame.h"
#include "kolt/koltdrv.h"
#include "status/status_items.h"
#include "status/status_table.h"
#include "status/struct_versions.h"
#include "winsub/spooler.h"
#include "winsub/unaligned.h"

namespace {
constexpr DWORD kVersionZeroAnswer = 1;
}  // namespace

int32_t GetStatusItem(DWORD handle, DWORD id, void* item, DWORD version) {
  PrinterContext* context = ContextOfHandle(handle);
  if (!context) return -1;
  auto* out = static_cast<BYTE*>(item);
  const StatusItem* row = findStatusEntry(id);
  if (!row || !row->enabled) {
    setApiLastError(handle, !row ? KOLTDRV_ERROR_INTERNAL : KOLTDRV_ERROR_UNSUPPORTED);
    return -1;
  }
  if (!row->get) return -1;
  HANDLE printer = nullptr;
  if (!openHandlePrinter(context, &printer)) {
    setApiLastError(handle, KOLTDRV_ERROR_INTERNAL);
    return -1;
  }
  const ApiStateBlock* block = ApiStateOf(context);
  // Read before the code is preset to failure, so a successful get puts the earlier status back.
  int saved = block ? static_cast<int>(block->lastDeviceQueryStatus) : 0;
  // A handler that fails without a code of its own reports 100.
  setApiLastError(handle, KOLTDRV_ERROR_INTERNAL);
  int32_t result = -1;
  int compare = CompareItemStructVersion(id, row->structVersion, version);
  if (compare == 2) {
    setApiLastError(handle, KOLTDRV_ERROR_VERSION);
  } else {
    result = row->get(context, id, out, version);
    // Version 0 is answered with the fields of version 1, and the header says so.
    DWORD answered = version == 0 ? kVersionZeroAnswer : compare == 1 ? version : row->structVersion;
    // Written after the handler, so this value wins at byte 0. With structVersion 3, compare 1 and
    // version 2 it is 2.
    if (out) winsub::StoreU32(out, answered);
    if (result != -1) setApiLastError(handle, saved);
  }
  ClosePrinter(printer);
  return result;
}
