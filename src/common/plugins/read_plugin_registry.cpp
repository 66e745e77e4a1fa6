// Stub until the plug-in registry: no plug-in is registered for any category, so the list is null.
#include "plugins/plugin_registry.h"

PluginList* ReadPluginRegistry(const char*, const char*) { return nullptr; }
