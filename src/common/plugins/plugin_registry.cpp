// The plug-in lists of a category, read afresh from the registry and "KOLTPLUG.ini" on every
// call, and the tint-block interface plug-in of a printer.
#include "plugins/plugin_registry.h"

#include <cstring>

#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/paths.h"
#include "foundation/text_convert.h"
#include "winsub/format.h"
#include "winsub/profile.h"
#include "winsub/spooler.h"
#include "winsub/wtext.h"

namespace {
// A string value read whole: under 252 bytes with its terminator.
constexpr DWORD kStringValueBytes = 252;
constexpr DWORD kKeyPathBytes = 600;
constexpr DWORD kPluginIdBytes = 260;
constexpr DWORD kDirectoryBytes = 260;

char* CopyText(const char* text) {
  size_t length = std::strlen(text);
  auto* copy = static_cast<char*>(AllocMem(static_cast<DWORD>(length + 1)));
  if (copy) std::memcpy(copy, text, length + 1);
  return copy;
}

PluginIdList* NewIdList(DWORD capacity) {
  auto* list = static_cast<PluginIdList*>(AllocMem(sizeof(PluginIdList)));
  if (!list) return nullptr;
  list->ids = static_cast<char**>(AllocMem(static_cast<DWORD>(capacity * sizeof(char*))));
  if (!list->ids) {
    FreeMem(list);
    return nullptr;
  }
  return list;
}

// An empty list is none.
PluginIdList* KeepIfAny(PluginIdList* list) {
  if (list && list->count == 0) {
    FreePluginIdList(list);
    return nullptr;
  }
  return list;
}

// The list's array holds pointers to its entries.
constexpr size_t kEntrySlotBytes =
    sizeof(PluginEntry*);  // NOLINT(bugprone-sizeof-expression): a pointer slot

// Room for extra more entries at the end of the list's array.
bool GrowEntries(PluginList* list, DWORD extra) {
  auto* grown =
      static_cast<PluginEntry**>(AllocMem(static_cast<DWORD>((list->count + extra) * kEntrySlotBytes)));
  if (!grown) return false;
  if (list->entries) std::memcpy(grown, list->entries, list->count * kEntrySlotBytes);
  FreeMem(list->entries);
  list->entries = grown;
  return true;
}

void FreeEntry(PluginEntry* entry) {
  if (!entry) return;
  FreeMem(entry->id);
  FreeMem(entry->name);
  FreeMem(entry->installPath);
  FreeMem(entry);
}

// A 4-byte DWORD value; anything else counts as absent.
DWORD ReadRegistryDword(HKEY key, const char* name) {
  DWORD value = 0, type = 0, size = sizeof value;
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof value)
    return 0;
  return value;
}

// A string value as ReadRegistryString reads it; *failed when a block could not be allocated,
// so that a caller can tell a missing value from a failure.
char* ReadRegistryText(HKEY key, const char* valueName, bool* failed) {
  DWORD type = 0, size = 0;
  if (RegQueryValueExA(key, valueName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return nullptr;
  // A number is no text, and an empty text names nothing.
  if ((type != REG_SZ && type != REG_EXPAND_SZ) || size == 0 || size >= kStringValueBytes) return nullptr;
  // One byte more than asked for: a value stored without its terminator still ends.
  auto* text = static_cast<char*>(AllocMem(size + 1));
  if (!text) {
    *failed = true;
    return nullptr;
  }
  DWORD read = size;
  if (RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(text), &read) !=
          ERROR_SUCCESS ||
      !text[0]) {
    FreeMem(text);
    return nullptr;
  }
  return text;
}

// A key's text of at most 250 characters (absent: empty), or null when longer.
char* ReadIniText(const char* file, const char* section, const char* key, bool* failed) {
  char text[kStringValueBytes] = {};
  DWORD length = GetPrivateProfileStringA(section, key, "", text, sizeof text, file);
  if (length > kPluginTextChars) return nullptr;
  char* copy = CopyText(text);
  if (!copy) *failed = true;
  return copy;
}

char* ReadIniPath(const char* file, const char* section, const char* directory, bool* failed) {
  char value[kStringValueBytes] = {};
  DWORD length = GetPrivateProfileStringA(section, "InstallPath", "", value, sizeof value, file);
  // No path is no DLL: the directory alone would name a folder.
  if (length == 0 || length > kPluginTextChars) return nullptr;
  size_t directoryLength = std::strlen(directory);
  auto* path = static_cast<char*>(AllocMem(static_cast<DWORD>(directoryLength + 1 + length + 1)));
  if (!path) {
    *failed = true;
    return nullptr;
  }
  std::memcpy(path, directory, directoryLength);
  path[directoryLength] = '\\';
  std::memcpy(path + directoryLength + 1, value, length);
  path[directoryLength + 1 + length] = '\0';
  return path;
}

// The registry entry of one id, or null when its key does not open; *failed on an allocation
// failure.
PluginEntry* ReadRegistryEntry(const char* category, const char* id, bool* failed) {
  char path[kKeyPathBytes];
  int length = _snprintf(path, sizeof path, "%s\\%s\\%s", kPluginRegistryRoot, category, id);
  if (length < 0 || length >= static_cast<int>(sizeof path)) return nullptr;
  HKEY key = nullptr;
  // Opened for reading: a standard user sees the plug-ins an administrator sees.
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return nullptr;
  auto* entry = static_cast<PluginEntry*>(AllocMem(sizeof(PluginEntry)));
  if (entry) entry->id = CopyText(id);
  if (!entry || !entry->id) {
    FreeEntry(entry);
    RegCloseKey(key);
    *failed = true;
    return nullptr;
  }
  entry->name = ReadRegistryText(key, "Name", failed);
  entry->installPath = ReadRegistryText(key, "InstallPath", failed);
  if (*failed) {
    FreeEntry(entry);
    RegCloseKey(key);
    return nullptr;
  }
  entry->forceRaw = ReadRegistryDword(key, "ForceRAW");
  entry->perPrinter = ReadRegistryDword(key, "PerPrinter");
  RegCloseKey(key);
  return entry;
}

PluginEntry* ReadIniEntry(const char* file, const char* directory, const char* id) {
  auto* entry = static_cast<PluginEntry*>(AllocMem(sizeof(PluginEntry)));
  if (!entry) return nullptr;
  bool failed = false;
  entry->id = CopyText(id);
  entry->name = ReadIniText(file, id, "Name", &failed);
  entry->installPath = ReadIniPath(file, id, directory, &failed);
  if (!entry->id || failed) {
    FreeEntry(entry);
    return nullptr;
  }
  entry->forceRaw = GetPrivateProfileIntA(id, "ForceRAW", 0, file);
  entry->perPrinter = GetPrivateProfileIntA(id, "PerPrinter", 0, file);
  return entry;
}

// ANSI ids compared as the system compares names: through UTF-16, without regard to case.
bool AnsiEqualNoCase(const char* a, const char* b) {
  WCHAR wideA[kStringValueBytes];
  WCHAR wideB[kStringValueBytes];
  AnsiToWide(wideA, a, kStringValueBytes);
  AnsiToWide(wideB, b, kStringValueBytes);
  return lstrcmpiW(wideA, wideB) == 0;
}

bool HasPluginIdPrefix(const char* key) {
  for (const char* prefix = "PLUGINID"; *prefix; ++prefix, ++key)
    if (!*key || (*key & ~0x20) != *prefix) return false;
  return true;
}

// The highest n of the section's "PluginID<n>" keys, -1 for none; the count the file gives
// may be anything, the keys it holds are what can be read.
int LastPluginIdIndex(const char* file, const char* category) {
  constexpr DWORD kKeyListBytes = 16384;
  char keys[kKeyListBytes];
  DWORD length = GetPrivateProfileStringA(category, nullptr, "", keys, kKeyListBytes, file);
  if (length + 2 >= kKeyListBytes) return 0x7FFFFFFF;  // cut short: no bound
  int last = -1;
  for (const char* key = keys; *key; key += std::strlen(key) + 1) {
    if (!HasPluginIdPrefix(key)) continue;
    const char* digits = key + 8;
    if (!*digits || (digits[0] == '0' && digits[1])) continue;  // not what "%d" writes
    long long n = 0;
    const char* p = digits;
    for (; *p >= '0' && *p <= '9' && n <= 0x7FFFFFFF; ++p) n = n * 10 + (*p - '0');
    if (!*p && n <= 0x7FFFFFFF && n > last) last = static_cast<int>(n);
  }
  return last;
}

bool WideEqualsAnsi(const WCHAR* wide, const char* ansi, bool ignoreCase) {
  WCHAR converted[kPluginTextChars + 2];
  AnsiToWide(converted, ansi, kPluginTextChars + 2);
  return (ignoreCase ? lstrcmpiW(wide, converted) : lstrcmpW(wide, converted)) == 0;
}
}  // namespace

int FreeMemIfSet(void* block) {
  FreeMem(block);
  return 1;
}

void ClearPluginEntry(PluginEntry* entry) {
  if (entry) std::memset(entry, 0, sizeof *entry);
}

int FreePluginIdList(PluginIdList* list) {
  if (!list) return 1;
  if (list->ids)
    for (DWORD i = 0; i < list->count; ++i) FreeMem(list->ids[i]);
  FreeMem(list->ids);
  FreeMem(list);
  return 1;
}

int FreePluginList(PluginList* list) {
  if (!list) return 1;
  if (list->entries)
    for (DWORD i = 0; i < list->count; ++i) FreeEntry(list->entries[i]);
  FreeMem(list->entries);
  FreeMem(list);
  return 1;
}

int IsPluginIdListed(const char* id, const PluginIdList* list) {
  if (!id || !list) return 0;
  for (DWORD i = 0; i < list->count; ++i)
    if (list->ids[i] && AnsiEqualNoCase(list->ids[i], id)) return 1;
  return 0;
}

char* ReadRegistryString(HKEY key, const char* valueName) {
  bool failed = false;
  return ReadRegistryText(key, valueName, &failed);
}

char* ReadIniString(const char* file, const char* section, const char* key) {
  bool failed = false;
  return ReadIniText(file, section, key, &failed);
}

char* ReadIniPluginPath(const char* file, const char* section, const char* directory) {
  bool failed = false;
  return ReadIniPath(file, section, directory, &failed);
}

namespace {
// The id lists as their public forms give them; *failed when an allocation failed, so that the
// whole plug-in list can be dropped rather than come back short.
PluginIdList* ReadRegistryIds(HKEY root, const char* path, bool* failed) {
  HKEY key = nullptr;
  if (!path || RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return nullptr;
  DWORD subKeys = 0;
  PluginIdList* list = nullptr;
  if (RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr) == ERROR_SUCCESS &&
      subKeys > 0) {
    list = NewIdList(subKeys);
    if (!list) *failed = true;
  }
  for (DWORD i = 0; list && i < subKeys; ++i) {
    char name[kPluginTextChars + 1];
    DWORD size = sizeof name;
    LONG result = RegEnumKeyExA(key, i, name, &size, nullptr, nullptr, nullptr, nullptr);
    if (result == ERROR_MORE_DATA) continue;  // a name longer than an id may be
    if (result != ERROR_SUCCESS) break;       // the key changed under us
    char* id = CopyText(name);
    if (!id) {
      FreePluginIdList(list);
      list = nullptr;
      *failed = true;
      break;
    }
    list->ids[list->count++] = id;
  }
  RegCloseKey(key);
  return KeepIfAny(list);
}

PluginIdList* ReadIniIds(const char* file, const char* category, const PluginIdList* registryIds,
                         bool* failed) {
  if (!file || !category) return nullptr;
  // The count is the file's word: a negative or huge one reads no further than real keys go.
  auto count = static_cast<int>(GetPrivateProfileIntA(category, "Count", 0, file));
  if (count <= 0) return nullptr;
  PluginIdList* list = nullptr;
  DWORD capacity = 0;
  int last = LastPluginIdIndex(file, category);
  if (last < count - 1) count = last + 1;
  for (int i = 0; i < count; ++i) {
    char key[32];
    char id[kStringValueBytes] = {};
    _snprintf(key, sizeof key, "PluginID%d", i);
    DWORD length = GetPrivateProfileStringA(category, key, "", id, sizeof id, file);
    if (length == 0) continue;
    if (length > kPluginTextChars || IsPluginIdListed(id, registryIds)) continue;
    if (!list || list->count == capacity) {
      PluginIdList* grown = NewIdList(capacity ? capacity * 2 : 8);
      if (!grown) {
        FreePluginIdList(list);
        *failed = true;
        return nullptr;
      }
      if (list) {
        std::memcpy(grown->ids, list->ids, list->count * sizeof(char*));
        grown->count = list->count;
        FreeMem(list->ids);
        FreeMem(list);
      }
      list = grown;
      capacity = capacity ? capacity * 2 : 8;
    }
    char* copy = CopyText(id);
    if (!copy) {
      FreePluginIdList(list);
      *failed = true;
      return nullptr;
    }
    list->ids[list->count++] = copy;
  }
  return KeepIfAny(list);
}
}  // namespace

PluginIdList* ReadRegistryPluginIds(HKEY root, const char* path) {
  bool failed = false;
  return ReadRegistryIds(root, path, &failed);
}

PluginIdList* ReadIniPluginIds(const char* file, const char* category, const PluginIdList* registryIds) {
  bool failed = false;
  return ReadIniIds(file, category, registryIds, &failed);
}

int ReadRegistryPluginEntries(PluginList* list, const char* category, const PluginIdList* ids) {
  if (!list || !category || !ids || ids->count == 0) return 0;
  if (!GrowEntries(list, ids->count)) return 0;
  for (DWORD i = 0; i < ids->count; ++i) {
    bool failed = false;
    PluginEntry* entry = ReadRegistryEntry(category, ids->ids[i], &failed);
    if (failed) return 0;
    if (entry) list->entries[list->count++] = entry;
  }
  return 1;
}

int ReadIniPluginEntries(PluginList* list, const char* file, const char* directory, const PluginIdList* ids) {
  if (!list || !file || !directory || !ids || ids->count == 0) return 0;
  if (!GrowEntries(list, ids->count)) return 0;
  for (DWORD i = 0; i < ids->count; ++i) {
    PluginEntry* entry = ReadIniEntry(file, directory, ids->ids[i]);
    if (!entry) return 0;
    list->entries[list->count++] = entry;
  }
  return 1;
}

PluginList* ReadPluginRegistry(const char* category, const char* directory) {
  if (!category || !directory) return nullptr;
  char keyPath[kKeyPathBytes];
  char iniPath[kKeyPathBytes];
  int keyLength = _snprintf(keyPath, sizeof keyPath, "%s\\%s", kPluginRegistryRoot, category);
  int iniLength = _snprintf(iniPath, sizeof iniPath, "%s\\%s", directory, kPluginIniName);
  if (keyLength < 0 || keyLength >= static_cast<int>(sizeof keyPath) || iniLength < 0 ||
      iniLength >= static_cast<int>(sizeof iniPath))
    return nullptr;
  bool failed = false;
  PluginIdList* registryIds = ReadRegistryIds(HKEY_LOCAL_MACHINE, keyPath, &failed);
  PluginIdList* iniIds = failed ? nullptr : ReadIniIds(iniPath, category, registryIds, &failed);
  PluginList* list = nullptr;
  if (!failed && (registryIds || iniIds)) {
    list = static_cast<PluginList*>(AllocMem(sizeof(PluginList)));
    failed = !list;
  }
  if (!failed && registryIds) failed = !ReadRegistryPluginEntries(list, category, registryIds);
  if (!failed && iniIds) failed = !ReadIniPluginEntries(list, iniPath, directory, iniIds);
  FreePluginIdList(registryIds);
  FreePluginIdList(iniIds);
  if (failed) {
    FreePluginList(list);
    return nullptr;
  }
  return list;
}

int ReadPluginIdCount(HANDLE printer, DWORD* count, PrinterContext*) {
  if (!count) return 0;
  DWORD type = 0, needed = 0, value = 0;
  WCHAR name[] = u"PluginIDCount";
  if (GetPrinterDataW(printer, name, &type, reinterpret_cast<BYTE*>(&value), sizeof value, &needed) !=
          ERROR_SUCCESS ||
      needed != sizeof value)
    return 0;
  *count = value;
  return 1;
}

int ReadPluginId(HANDLE printer, WCHAR* buffer, PrinterContext*, DWORD index) {
  if (!buffer) return 0;
  WCHAR name[32];
  swprintf(name, 32, u"PluginID%d", static_cast<int>(index));
  DWORD type = 0, needed = 0;
  std::memset(buffer, 0, kPluginIdBytes);
  if (GetPrinterDataW(printer, name, &type, reinterpret_cast<BYTE*>(buffer), kPluginIdBytes, &needed) !=
      ERROR_SUCCESS)
    return 0;
  // A value stored without its terminator still ends inside the buffer.
  buffer[kPluginIdBytes / sizeof(WCHAR) - 1] = 0;
  return 1;
}

int IsQuarnPluginAssigned(PrinterContext* context) {
  if (!context) return 0;
  DWORD count = 0;
  if (!ReadPluginIdCount(context->printerHandle, &count, context)) return 0;
  WCHAR id[kPluginIdBytes / sizeof(WCHAR)];
  for (DWORD i = 0; i < count && ReadPluginId(context->printerHandle, id, context, i); ++i)
    if (WideEqualsAnsi(id, kQuarnPluginId, false)) return 1;
  return 0;
}

int FindQuarnPluginPath(PrinterContext* context, char* buffer) {
  const WCHAR* directory = DriverDirectory(context);
  if (!directory || !directory[0]) return 0;
  char ansi[kDirectoryBytes + 1] = {};
  WideToAnsi(ansi, directory, kDirectoryBytes);
  size_t length = strnlen(ansi, kDirectoryBytes);
  if (length == 0 || length >= kDirectoryBytes) return 0;  // cut short: not the directory
  ansi[length - 1] = 0;                                    // the final backslash
  PluginList* list = ReadPluginRegistry(kPluginCategoryQuarnUi, ansi);
  int found = 0;
  for (DWORD i = 0; list && i < list->count; ++i) {
    const PluginEntry* entry = list->entries[i];
    if (!AnsiEqualNoCase(entry->id, kQuarnPluginId)) continue;
    if (entry->installPath) {
      // The caller's buffer holds a path of Windows' length, never more.
      if (buffer) {
        size_t n = strnlen(entry->installPath, kPluginPathBytes - 1);
        std::memcpy(buffer, entry->installPath, n);
        buffer[n] = 0;
      }
      found = 1;
    }
    break;
  }
  FreePluginList(list);
  return found;
}
