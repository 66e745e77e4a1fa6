/*
 * Sets up the library state, then the graphics state, when the process loads the DLL, and tears
 * them down in reverse order on detach.
 */
#include "context/library_state.h"
#include "graphics_variant.h"
#include "kolt/export.h"
#include "pdev/graphics_dll.h"
#include "winsub/modules.h"

KOLT_EXPORT BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    LibraryProcessAttach(module, GraphicsLibraryVariant());
    GraphicsProcessAttach(module);
  }
  if (reason == DLL_PROCESS_DETACH) {
    GraphicsProcessDetach();
    LibraryProcessDetach();
  }
  return TRUE;
}
