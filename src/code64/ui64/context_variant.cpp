#include "context_variant.h"

#include "foundation/library_variant.h"
#include "foundation/work_area.h"

namespace {
// Process-wide, set and cleared by the interface DLL's workers around their calls.
constinit volatile LONG gUserPathsInDataFolder = 0;

DWORD ExtraContextMode() { return gUserPathsInDataFolder ? kModeUserPathsInDataFolder : 0; }

constexpr LibraryVariant kInterfaceVariant = {
    .extraContextMode = ExtraContextMode,
    .helpLanguage = nullptr,
    .afterStoredSettings = nullptr,
    .releaseInterfaceObjects = nullptr,
    .applyChangeClass = nullptr,
    .sharesStaticPages = 0,
    .keepsResourceModules = 0,
    .keepsBidiResults = 0,
    .settingsForm = kSettingsFormUi,
};
}  // namespace

void SetUserPathsInDataFolder(BOOL on) { gUserPathsInDataFolder = on ? 1 : 0; }

const LibraryVariant* InterfaceLibraryVariant() { return &kInterfaceVariant; }
