// The lists of registered plug-ins: outside DLLs that the maker's installers register for the
// driver by category, in the machine registry and in "KOLTPLUG.ini" of the driver directory.
// Every string, entry and array is its own heap block; FreePluginList and FreePluginIdList
// free a whole list.
#pragma once
#include <cstddef>

#include "winsub/types.h"

// Plug-in ids: ANSI strings of 1 to 250 characters.
struct PluginIdList {
  DWORD count;
  char** ids;
};

struct PluginEntry {
  char* id;
  char* name;         // the display name, or null
  char* installPath;  // the full path of the DLL, or null
  DWORD forceRaw;     // carried for the callers
  DWORD perPrinter;
};
static_assert(sizeof(PluginEntry) == 32);
static_assert(offsetof(PluginEntry, forceRaw) == 24 && offsetof(PluginEntry, perPrinter) == 28);

struct PluginList {
  DWORD count;
  PluginEntry** entries;  // dense: entries[0 .. count - 1]
};

// The categories the system asks for.
inline constexpr char kPluginCategoryUiControl[] = "UIControl";
inline constexpr char kPluginCategoryQuarnUi[] = "QuarnUI";
inline constexpr char kPluginCategoryFilter[] = "iKOLTFilter";
