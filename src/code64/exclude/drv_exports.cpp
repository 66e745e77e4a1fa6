// The exported KOLTDrv names; the work is in drv/.
#include "api/api_exports.h"
#include "kolt/export.h"

// Works from the printer name alone, so a caller can ask before it has a handle.
KOLT_EXPORT int32_t KOLTDrvCheckAPIVer(const char* printerName) { return ApiCheckVersion(printerName); }
// The value returned is the handle that every export below takes as its first argument.
KOLT_EXPORT uint32_t KOLTDrvEnable(const char* printerName) { return ApiEnable(printerName); }
// Ends the use of the handle that KOLTDrvEnable gave out.
KOLT_EXPORT int32_t KOLTDrvDisable(uint32_t handle) { return ApiDisable(handle); }
KOLT_EXPORT int32_t KOLTDrvInit(uint32_t handle, const DrvInitRecord* record) {
  return ApiInit(handle, record);
}
KOLT_EXPORT int32_t KOLTDrvGetCaps(uint32_t handle, uint32_t id, void* data) {
  return ApiGetCaps(handle, id, data);
}
KOLT_EXPORT int32_t KOLTDrvSetStatus(uint32_t handle, uint32_t id, void* item, void* changed, int32_t mode) {
  return ApiSetStatus(handle, id, item, changed, mode);
}
KOLT_EXPORT int32_t KOLTDrvGetStatus(uint32_t handle, uint32_t id, void* item, uint32_t version) {
  return ApiGetStatus(handle, id, item, version);
}
KOLT_EXPORT int32_t KOLTDrvGetDevmode(uint32_t handle, uint32_t flags, void* out) {
  return ApiGetDevmode(handle, flags, out);
}
// Differs from KOLTDrvGetDevmode by the in argument, a const source that is separate from the out
// buffer.
KOLT_EXPORT int32_t KOLTDrvGetDevmodeEx(uint32_t handle, uint32_t flags, void* out, const void* in) {
  return ApiGetDevmodeEx(handle, flags, out, in);
}
KOLT_EXPORT int32_t KOLTDrvSaveQualityData(uint32_t handle) { return ApiSaveQualityData(handle); }
KOLT_EXPORT int32_t KOLTDrvRestoreQualityData(uint32_t handle) { return ApiRestoreQualityData(handle); }
// The error is asked for by handle, so it needs an enabled printer.
KOLT_EXPORT int32_t KOLTDrvGetLastError(uint32_t handle) { return ApiGetLastError(handle); }
