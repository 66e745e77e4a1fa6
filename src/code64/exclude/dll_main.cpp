#include "foundation/library_state.h"
#include "foundation/library_variant.h"
#include "kolt/export.h"
#include "winsub/modules.h"

namespace {
// The settings API uses the common behaviour of every context operation.
constexpr LibraryVariant kSettingsApiVariant = {
    .extraContextMode = nullptr,
    .helpLanguage = nullptr,
    .afterStoredSettings = nullptr,
    .releaseInterfaceObjects = nullptr,
    .applyChangeClass = nullptr,
    .sharesStaticPages = 0,
    .keepsResourceModules = 0,
    .keepsBidiResults = 0,
    .settingsForm = kSettingsFormExc,
};
}  // namespace

KOLT_EXPORT BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) LibraryProcessAttach(module, &kSettingsApiVariant);
  if (reason == DLL_PROCESS_DETACH) LibraryProcessDetach();
  return TRUE;
}
