// The work of each KOLTDrv export; the exported names forward to these unchanged, so that the
// code can be linked into tests as well as into the library.
#pragma once
#include "kolt/koltdrv.h"

int32_t ApiCheckVersion(const char* printerName);
uint32_t ApiEnable(const char* printerName);
int32_t ApiDisable(uint32_t handle);
int32_t ApiInit(uint32_t handle, const DrvInitRecord* record);
int32_t ApiGetCaps(uint32_t handle, uint32_t id, void* data);
int32_t ApiSetStatus(uint32_t handle, uint32_t id, void* item, void* changed, int32_t mode);
int32_t ApiGetStatus(uint32_t handle, uint32_t id, void* item, uint32_t version);
int32_t ApiGetDevmode(uint32_t handle, uint32_t flags, void* out);
int32_t ApiGetDevmodeEx(uint32_t handle, uint32_t flags, void* out, const void* in);
int32_t ApiSaveQualityData(uint32_t handle);
int32_t ApiRestoreQualityData(uint32_t handle);
int32_t ApiGetLastError(uint32_t handle);

// Answers under the global mutex the exports take: capability id 0 (the status bitmap of the
// current level; its size, and with data the map), and any capability id.
int32_t getCapsIdBitmap(void* data);
int32_t getCapsById(uint32_t handle, uint32_t id, void* data);
