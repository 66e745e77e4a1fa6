// The toolbar plug-in's binding as the interface session holds it, apart from the code that
// loads the plug-in (toolbar_plugin.h), which reaches the session.
#pragma once
#include <cstdint>

#include "kolt/toolbar_plugin.h"
#include "winsub/windows.h"

// The plug-in bound to a device sheet, from the building of its pages to their destruction.
struct ToolbarPluginBinding {
  int32_t assigned;  // the printer has the plug-in assigned
  int32_t found;     // its install path is registered
  HMODULE module;
  ToolbarGetInterface getInterface;
  ToolbarDisposeInterface disposeInterface;
  ToolbarInterface* interfaceTable;
  void* object;
};
