// Status items by id: the workers of KOLTDrvSetStatus and KOLTDrvGetStatus and their support.
#pragma once
#include <cstdint>

#include "winsub/types.h"

struct PrinterContext;

int32_t SetStatusItem(DWORD handle, DWORD id, void* item, void* changed, int32_t mode);
int32_t GetStatusItem(DWORD handle, DWORD id, void* item, DWORD version);
// 1 when the per-user INI keeps the API's scratch stamp (stamp slot 256).
int hasSavedStampSlot256(PrinterContext* context);
