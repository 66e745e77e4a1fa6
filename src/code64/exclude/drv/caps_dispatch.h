// Capability queries by id: the dispatcher behind KOLTDrvGetCaps for the ids of the map, and
// the two-pass list fetchers and value enumerations the callbacks share.
#pragma once
#include <cstdint>

#include "winsub/types.h"

struct PrinterContext;

// Characters of the work string the capability callbacks format into.
constexpr int kWorkStringChars = 1025;

// The answer of capability id for handle into data (null: the count or size only).
int32_t dispatchCapsCallback(DWORD handle, DWORD id, void* data);
// Answers under the global mutex the exports take: capability id 0 (the status bitmap of the
// current level; its size, and with data the map), and any capability id.
int32_t getCapsIdBitmap(void* data);
int32_t getCapsById(uint32_t handle, uint32_t id, void* data);
// KOLTDrvGetCaps's whole answer: the call on the handle and the global mutex taken, then
// getCapsById; -1 for a handle that is not live.
int32_t getCapsUnderLock(uint32_t handle, uint32_t id, void* data);

// A two-pass enumeration: null output asks for the count; -1 when it cannot be answered.
using ValueCodeEnumeration = LONG (*)(PrinterContext* context, WORD* codes, WORD settingId);
using ValueNameEnumeration = LONG (*)(PrinterContext* context, WCHAR* names, int width, WORD settingId);

// The command values of a setting allowed now (rdmOutputTrayID with its leading 0); -1 when
// the command or its values are missing, 0 when none is allowed.
int32_t capsItemValueList(PrinterContext* context, WORD settingId, DWORD* output);
// The ANSI names (width bytes each) of the values capsItemValueList gives, in its order.
int32_t capsItemValueNames(PrinterContext* context, WORD settingId, char* output, int width,
                           ValueCodeEnumeration codes, ValueNameEnumeration names);
int32_t listCodesToInts(PrinterContext* context, DWORD* output, WORD settingId, ValueCodeEnumeration codes);
int32_t namesToAnsi(PrinterContext* context, char* output, int width, WORD settingId,
                    ValueNameEnumeration names);
// The stored values and option names of a pick-one description list; -1 for anything else.
LONG enumerateValueCodes(PrinterContext* context, WORD* output, WORD settingId);
LONG enumerateValueNames(PrinterContext* context, WCHAR* output, int width, WORD settingId);
