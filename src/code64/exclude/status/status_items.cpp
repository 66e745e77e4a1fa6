// Stub until the status items land: set and get answer -1 with code 100.
#include "status/status_items.h"

#include "drv/api_frame.h"
#include "kolt/koltdrv.h"

int32_t SetStatusItem(DWORD handle, DWORD, void*, void*, int32_t) {
  setApiLastError(handle, KOLTDRV_ERROR_INTERNAL);
  return -1;
}

int32_t GetStatusItem(DWORD handle, DWORD, void*, DWORD) {
  setApiLastError(handle, KOLTDRV_ERROR_INTERNAL);
  return -1;
}
