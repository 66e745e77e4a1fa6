// The user code of a printer from the installer INI "QV71N856.ini" in the data folder: whether
// a code is in use, the code, and the machine-wide most recently used code.
// LoadUserCodeIfEnabled, the DEVMODE merge's entry, is declared in persistence/device_store.h.
#pragma once
#include <cstddef>

struct PrinterContext;

// A user code has at most this many digits.
inline constexpr size_t kUserCodeDigits = 8;

// Loads the printer's entries into rdmLogCodeUse, rdmLogCode, rdmDllLogCode and the fixed-code
// flag, creating the entries when missing; 1, or 0 when its buffers cannot be allocated.
int LoadUserCodeDefaults(PrinterContext* context);
// 1 without loading on a client connection whose server gives the user code; else
// LoadUserCodeDefaults.
int LoadUserCodeUnlessServerCode(PrinterContext* context);
