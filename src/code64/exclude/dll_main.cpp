#include "context/library_state.h"
#include "context/library_variant.h"
#include "drv/api_frame.h"
#include "kolt/export.h"
#include "winsub/modules.h"

namespace {
// The settings API uses the common behaviour of every context operation.
constexpr LibraryVariant kSettingsApiVariant = {.settingsForm = kSettingsFormExc};
}  // namespace

KOLT_EXPORT BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    LibraryProcessAttach(module, &kSettingsApiVariant);
    InitApiState();
  }
  if (reason == DLL_PROCESS_DETACH) {
    TermApiState();
    LibraryProcessDetach();
  }
  return TRUE;
}
