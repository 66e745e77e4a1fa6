// The plug-ins registered for the driver, by category ("iKOLTFilter" for the graphics
// DLL's filter plug-ins), and the frees of the lists made from them.
#pragma once
#include "kolt/plugin_list.h"

// The plug-ins of one category from the machine registry and the plug-in INI of the driver
// directory (ANSI); null when there is none.
PluginList* ReadPluginRegistry(const char* category, const char* directory);
// Frees a list and its texts; null is allowed.
void FreePluginList(PluginList* list);
void FreePluginIdList(PluginIdList* list);
