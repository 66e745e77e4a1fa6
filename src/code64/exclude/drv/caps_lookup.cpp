/*
 * Answers a capability request by id: id 0 yields the status bitmap, and a supported id goes
 * through its row in the capability table to a callback. RunCapsUnderLock wraps an answer in the
 * handle call and the global mutex, while getSingleCaps leaves both to its caller. While a
 * callback runs, the printer is open and the handle's last error is preset to a failure.
 */
#include "drv/caps_lookup.h"

#include <cstring>

#include "drv/api_frame.h"
#include "drv/api_support.h"
#include "drv/caps_table.h"
#include "foundation/context_records.h"
#include "foundation/locks.h"
#include "kolt/koltdrv.h"
#include "winsub/spooler.h"

namespace {

// Ids whose aux setting must be on a sheet, and ids that terminal services rule out.
bool NeedsAuxOnSheet(DWORD id) {
  switch (id) {
    case 8:
    case 55:
    case 61:
    case 64:
    case 65:
    case 70:
    case 72:
    case 75:
    case 126:
    case 128:
    case 145:
      return true;
    default:
      return id >= 262 && id <= 269;
  }
}

bool BarredUnderTerminalServices(DWORD id) { return (id >= 49 && id <= 53) || (id >= 121 && id <= 123); }

}  // namespace

int32_t dispatchCapsCallback(DWORD handle, DWORD id, void* data) {
  const CapsRow* row = findCapsEntry(id);
  if (!row || !row->enabled || !row->callback) return 0;
  PrinterContext* context = ContextOfHandle(handle);
  HANDLE printer = nullptr;
  if (!openHandlePrinter(context, &printer)) {
    setApiLastError(handle, KOLTDRV_ERROR_INTERNAL);
    return -1;
  }
  int32_t result = 0;
  // An item that needs its auxiliary setting on the sheet, or one barred under terminal
  // services, answers 0 without its callback.
  const bool refused = (NeedsAuxOnSheet(id) && !isSettingOnSheet(context, row->auxSetting)) ||
                       (BarredUnderTerminalServices(id) && isUnderTerminalServices(context));
  if (!refused) {
    // The error is preset, so a callback that returns -1 without setting one still leaves
    // KOLTDRV_ERROR_INTERNAL behind. Any other result, 0 included, puts the earlier error back.
    int32_t remembered = getApiLastError(handle);
    setApiLastError(handle, KOLTDRV_ERROR_INTERNAL);
    result = row->callback(context, id, data);
    if (result != -1) setApiLastError(handle, remembered);
  }
  ClosePrinter(printer);
  // The handle is closed: neither slot keeps it.
  context->printerHandle = nullptr;
  context->secondPrinterHandle = nullptr;
  return result;
}

int32_t getCapsIdBitmap(void* data) {
  int level = currentApiLevel();
  int32_t size = level < kApiLevelWideMap ? kSupportedItemMapBytes / 2 : kSupportedItemMapBytes;
  if (!data) return size;
  auto* map = static_cast<BYTE*>(data);
  std::memset(map, 0, static_cast<size_t>(size));
  int basic = statusIdCountAt(level, 0);
  int extended = statusIdCountAt(level, 1);
  // Ids run from 1 to basic, then jump to kFirstExtendedId, so the gap between the two ranges is
  // not visited.
  for (int id = 1; id <= std::max(basic, extended);
       id = id == basic ? static_cast<int>(kFirstExtendedId) : id + 1) {
    auto bit = static_cast<DWORD>(id);
    // Ids count from 1, so the last one that fits is size * 8; the test keeps a higher id from
    // being set past the halved map of lower levels.
    if (bit <= static_cast<DWORD>(size) * 8u && isIdSupported(kIdKindStatus, bit)) SetMapBit(map, bit);
  }
  return size;
}

int32_t getSingleCaps(uint32_t handle, uint32_t id, void* data) {
  if (!ContextOfHandle(handle)) return -1;
  if (id == 0) return getCapsIdBitmap(data);
  if (isIdSupported(kIdKindCaps, id)) return dispatchCapsCallback(handle, id, data);
  return 0;
}

int32_t RunCapsUnderLock(uint32_t handle, uint32_t id, void* data, CapsAnswer answer) {
  // The handle is checked before the mutex is taken, so the early return has nothing to release.
  HandleCall call(handle);
  if (!call.context()) return -1;
  WaitGlobalMutex(nullptr);
  int32_t result = answer(handle, id, data);
  ReleaseGlobalMutex(nullptr);
  return result;
}
