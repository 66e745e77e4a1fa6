/*
 * Loads the interface resource DLL on demand, keeps its handle in the context and reads texts from
 * it. The handle stays valid until ReleaseResourceModules.
 */
#include "foundation/resource_strings.h"

#include "description/image_cache.h"
#include "foundation/context_records.h"
#include "foundation/paths.h"

HMODULE GetResourceModuleAt(PrinterContext* context, const WCHAR* path) {
  if (!context) return nullptr;
  // A module already held wins, even when path names another DLL.
  if (context->resourceModule) return context->resourceModule;
  // A failed load keeps the slot empty, so the next call tries again.
  if (!path || !path[0]) return nullptr;
  context->resourceModule = LoadLibraryW(path);
  return context->resourceModule;
}

HMODULE GetResourceModule(PrinterContext* context) {
  if (!context) return nullptr;
  if (context->resourceModule) return context->resourceModule;
  return GetResourceModuleAt(context, ResourceDllPath(context, GetImageUiResDllName(context)));
}

PrinterContext* ReleaseResourceModules(PrinterContext* context) {
  if (!context) return context;
  if (context->resourceModule) FreeLibrary(context->resourceModule);
  if (context->secondResourceModule) FreeLibrary(context->secondResourceModule);
  // Emptied slots let the next GetResourceModule load afresh and keep a second release from
  // freeing the same handle twice.
  context->resourceModule = nullptr;
  context->secondResourceModule = nullptr;
  return context;
}

int LoadResourceText(PrinterContext* context, UINT stringId, WCHAR* buffer, int capacity) {
  if (!buffer || capacity <= 0) return 0;
  buffer[0] = 0;
  HMODULE module = GetResourceModule(context);
  if (!module) return 0;
  // An unknown stringId leaves the text empty, yet the answer is still 1.
  LoadStringW(module, stringId, buffer, capacity);
  return 1;
}
