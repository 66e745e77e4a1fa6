// The server relay's binding of its relay DLL, as the bidirectional configuration reads it,
// and the name record the relay passes to PresetRefresh.
#pragma once
#include <cstddef>

#include "winsub/types.h"

// Both functions answer 0 on success.
using RelaySizeFunction = DWORD (*)(HANDLE connection, BYTE connectionKind, const char* serverPrinter,
                                    const char* key, const char* valueName, DWORD* size);
using RelayReadFunction = DWORD (*)(HANDLE connection, BYTE connectionKind, const char* serverPrinter,
                                    const char* key, const char* valueName, DWORD size, BYTE* buffer);

struct RelayBlock {
  RelaySizeFunction querySize;
  RelayReadFunction readValue;
  BYTE connectionKind;
  char serverPrinterName[260];
  HANDLE connection;
  char key[260];        // filled by the caller before each call
  char valueName[260];  // filled by the caller before each call
};

// The second name field begins 65 UTF-16 units after the start of the record.
struct PresetRefreshNames {
  WCHAR firstName[65];
  WCHAR sectionName[65];  // section under which the relayed device results are kept
};
static_assert(offsetof(PresetRefreshNames, sectionName) == 65 * sizeof(WCHAR));
