// The plug-in registry: the list of one category's plug-ins from the registry (first, in
// subkey order) and "KOLTPLUG.ini" (then, in numbered order), and the tint-block interface
// plug-in a printer may have assigned in its printer data. Nothing here loads a plug-in.
#pragma once
#include "kolt/plugin_list.h"
#include "winsub/registry.h"

struct PrinterContext;

// The identifier of the tint-block interface plug-in.
inline constexpr char kQuarnPluginId[] = "com.melvo.kolt.quarnui";
// Where the registry keeps each category: one subkey per plug-in id.
inline constexpr char kPluginRegistryRoot[] = "Software\\MELVO\\KoltPlugins";
inline constexpr char kPluginIniName[] = "KOLTPLUG.ini";
// Ids, names and paths longer than this are not used.
constexpr int kPluginTextChars = 250;
// Capacity of FindQuarnPluginPath's buffer.
constexpr int kPluginPathBytes = 260;

// A new list of the category's plug-ins (directory: the driver directory without its final
// backslash); null when there is none or on any failure.
PluginList* ReadPluginRegistry(const char* category, const char* directory);
int FreePluginList(PluginList* list);
int FreePluginIdList(PluginIdList* list);
int FreeMemIfSet(void* block);

// The subkey names of root\path, or null.
PluginIdList* ReadRegistryPluginIds(HKEY root, const char* path);
// Appends an entry per id whose key opens; 1, or 0 for a missing argument, an empty id list or
// a failed allocation.
int ReadRegistryPluginEntries(PluginList* list, const char* category, const PluginIdList* ids);
// The INI's ids of the category that the registry list does not hold, or null.
PluginIdList* ReadIniPluginIds(const char* file, const char* category, const PluginIdList* registryIds);
int ReadIniPluginEntries(PluginList* list, const char* file, const char* directory, const PluginIdList* ids);
// A new terminated copy of a string value under 252 bytes, or null.
char* ReadRegistryString(HKEY key, const char* valueName);
char* ReadIniString(const char* file, const char* section, const char* key);
// directory + "\" + the section's "InstallPath"; null when that is empty or longer than 250
// characters.
char* ReadIniPluginPath(const char* file, const char* section, const char* directory);
// 1 when the list holds the id, without regard to case.
int IsPluginIdListed(const char* id, const PluginIdList* list);
void ClearPluginEntry(PluginEntry* entry);

// The printer's assigned plug-ins in its printer data.
int ReadPluginIdCount(HANDLE printer, DWORD* count, PrinterContext* context);
// "PluginID<index>" into buffer (260 bytes of UTF-16); 1 when read.
int ReadPluginId(HANDLE printer, WCHAR* buffer, PrinterContext* context, DWORD index);
int IsQuarnPluginAssigned(PrinterContext* context);
// 1 when the tint-block interface plug-in is registered with a path, copied into buffer
// (kPluginPathBytes, always terminated) when one is given.
int FindQuarnPluginPath(PrinterContext* context, char* buffer);
