// Writes of the driver's machine-wide registry values (an administrator's right).
#pragma once
#include "winsub/windows.h"

// REG_SZ value valueName of the driver's key under HKEY_LOCAL_MACHINE, created when missing;
// 1 on success, 0 when the key cannot be created or the value written (a standard user).
int WriteDriverRegistryValue(const WCHAR* valueName, const WCHAR* data, DWORD bytes);
// The same for any key under HKEY_LOCAL_MACHINE and any value type.
int WriteHklmValue(const WCHAR* subKey, const WCHAR* valueName, const void* data, DWORD bytes, DWORD type);
