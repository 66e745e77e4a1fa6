/*
 * Writes one value under HKEY_LOCAL_MACHINE by creating or opening its key, setting the value and
 * closing the key.
 */
#include "ui64/printer/registry_writes.h"

namespace {
constexpr WCHAR kDriverKey[] = u"SOFTWARE\\MELVO\\KoltDrv";
}  // namespace

int WriteHklmValue(const WCHAR* subKey, const WCHAR* valueName, const void* data, DWORD bytes, DWORD type) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                      &key, nullptr) != ERROR_SUCCESS)
    return 0;
  // The status is kept so that the key is closed on failure too.
  LONG written = RegSetValueExW(key, valueName, 0, type, static_cast<const BYTE*>(data), bytes);
  RegCloseKey(key);
  return written == ERROR_SUCCESS ? 1 : 0;
}

int WriteDriverRegistryValue(const WCHAR* valueName, const WCHAR* data, DWORD bytes) {
  // bytes is passed on unchanged, so for REG_SZ it must count the terminator.
  return WriteHklmValue(kDriverKey, valueName, data, bytes, REG_SZ);
}
