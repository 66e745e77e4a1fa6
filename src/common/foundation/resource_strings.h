// The per-language interface resource DLL that holds the user-visible texts, kept in the
// context. Its strings, decorated with current setting values, are
// settings/services/decorated_strings.h.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// The interface resource DLL of the context's language, loaded on first use and kept in
// the context; null when it cannot be loaded, and the next call tries again.
HMODULE GetResourceModule(PrinterContext* context);
// GetResourceModule over a given DLL path.
HMODULE GetResourceModuleAt(PrinterContext* context, const WCHAR* path);
// Frees both resource modules the context holds and empties their slots.
PrinterContext* ReleaseResourceModules(PrinterContext* context);
// Empties buffer, then loads the string (at most capacity - 1 characters) as the DLL holds
// it; without a resource DLL the text stays empty and the answer is 0, else 1.
int LoadResourceText(PrinterContext* context, UINT stringId, WCHAR* buffer, int capacity);
