// The work of each KOLTDrv export; the exported names forward to these unchanged, so that the
// code can be linked into tests as well as into the library.
#pragma once
#include "kolt/koltdrv.h"
#include "winsub/types.h"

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

// KOLTAPIVer of the model INI in the printer's driver directory, or -1 when there is none (a
// negative value counts as missing); kApiVersionNoPrinter when the name does not convert or
// the printer does not open. The name is ANSI (active code page).
constexpr int kApiVersionNoPrinter = -2;
int ReadApiVersion(const char* printerName);
// Builds the API context of an ANSI printer name and registers it; its handle or 0.
DWORD enableApiContext(const char* printerName);
