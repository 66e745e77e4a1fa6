#include "drv/caps_dispatch.h"

#include "drv/api_frame.h"
#include "drv/caps_lookup.h"
#include "drv/caps_record.h"
#include "kolt/koltdrv.h"

int32_t getCapsById(uint32_t handle, uint32_t id, void* data) {
  // The record ids ask for a live handle before anything else, as every other id does.
  if (id != KOLTDRV_CAPS_BUILD_RECORD && id != KOLTDRV_CAPS_FREE_RECORD)
    return getSingleCaps(handle, id, data);
  if (!ContextOfHandle(handle)) return -1;
  return id == KOLTDRV_CAPS_BUILD_RECORD ? getAllCaps(handle) : freeAllCaps(data);
}

int32_t getCapsUnderLock(uint32_t handle, uint32_t id, void* data) {
  return RunCapsUnderLock(handle, id, data, getCapsById);
}
