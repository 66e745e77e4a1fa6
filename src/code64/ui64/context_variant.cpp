#include "ui64/context_variant.h"

#include <atomic>

#include "context/library_variant.h"
#include "foundation/context_records.h"

namespace {
// Process-wide, set and cleared by the interface DLL's workers around their calls while
// other threads create contexts.
constinit std::atomic<LONG> gUserPathsInDataFolder{0};

DWORD ExtraContextMode() { return gUserPathsInDataFolder.load() ? kModeUserPathsInDataFolder : 0; }

constexpr LibraryVariant kInterfaceVariant = {.extraContextMode = ExtraContextMode,
                                              .settingsForm = kSettingsFormUi};
}  // namespace

void SetUserPathsInDataFolder(BOOL on) { gUserPathsInDataFolder.store(on ? 1 : 0); }

const LibraryVariant* InterfaceLibraryVariant() { return &kInterfaceVariant; }
