#include "context_variant.h"

#include "context/library_variant.h"
#include "foundation/context_records.h"

namespace {
// Process-wide, set and cleared by the interface DLL's workers around their calls.
constinit volatile LONG gUserPathsInDataFolder = 0;

DWORD ExtraContextMode() { return gUserPathsInDataFolder ? kModeUserPathsInDataFolder : 0; }

constexpr LibraryVariant kInterfaceVariant = {.extraContextMode = ExtraContextMode,
                                              .settingsForm = kSettingsFormUi};
}  // namespace

void SetUserPathsInDataFolder(BOOL on) { gUserPathsInDataFolder = on ? 1 : 0; }

const LibraryVariant* InterfaceLibraryVariant() { return &kInterfaceVariant; }
