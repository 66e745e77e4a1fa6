/*
 * Reads single values below HKEY_LOCAL_MACHINE, opening and closing the key on each call, and
 * answers from them whether a companion tool is installed.
 */
#include "foundation/registry_values.h"

#include "winsub/windows.h"

int ReadHklmValue(const WCHAR* keyPath, const WCHAR* valueName, void* data, DWORD bytes) {
  if (!keyPath || !data) return 0;
  HKEY key = nullptr;
  // Query access only, so that a standard user reads the machine's keys too.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return 0;
  // On input size is the room in data; a value larger than that makes the query fail and the
  // answer 0. The type is not reported, so the caller must know it.
  DWORD size = bytes;
  LONG status = RegQueryValueExW(key, valueName, nullptr, nullptr, static_cast<LPBYTE>(data), &size);
  RegCloseKey(key);
  return status == ERROR_SUCCESS ? 1 : 0;
}

int ReadDriverRegistryValue(const WCHAR* valueName, void* data, DWORD bytes) {
  return ReadHklmValue(u"SOFTWARE\\MELVO\\KoltDrv", valueName, data, bytes);
}

int IsCompanionToolInstalled(int kind, PrinterContext*) {
  struct ToolRow {
    int kind;
    const WCHAR* key;
    const WCHAR* value;
  };
  static const ToolRow kTools[] = {
      {2, u"Software\\MELVO\\ToolBlend\\Sheafer", u"INSTALL_COUNT"},
      {8, u"Software\\MELVO\\ToolBlend\\Preview", u"VERSION"},
  };
  for (const ToolRow& row : kTools) {
    if (row.kind != kind) continue;
    // Starting from 0 keeps the upper bytes defined when the stored value is shorter than four
    // bytes.
    DWORD value = 0;
    return (ReadHklmValue(row.key, row.value, &value, sizeof(value)) && value != 0) ? 1 : 0;
  }
  return 0;
}
