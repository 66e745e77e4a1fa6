/*
 * Attaches the library before setting up the API's levels, maps and handle table, and undoes the
 * two in reverse order on detach.
 */
#include "context/library_state.h"
#include "drv/api_frame.h"
#include "kolt/export.h"
#include "settings_api_variant.h"
#include "winsub/modules.h"

KOLT_EXPORT BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    LibraryProcessAttach(module, SettingsApiLibraryVariant());
    InitApiState();
  }
  if (reason == DLL_PROCESS_DETACH) {
    TermApiState();
    LibraryProcessDetach();
  }
  return TRUE;
}
