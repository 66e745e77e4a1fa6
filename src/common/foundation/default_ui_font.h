// The face name the driver's own texts (header and footer, copy protection) take by default:
// the interface's font for the language of its resource DLL.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// The Japanese interface font when the context's interface resource DLL is the Japanese one,
// else "Arial", copied into buffer (capacity characters, always terminated); the buffer, or
// null for a null buffer or capacity 0.
WCHAR* GetDefaultUiFontName(PrinterContext* context, WCHAR* buffer, DWORD capacity);
