#include "ui64/context_variant.h"

#include <atomic>

#include "foundation/context_records.h"
#include "foundation/library_variant.h"
#include "plugins/job_credentials.h"
#include "settings/defaults/devmode_defaults.h"

namespace {
// Process-wide, set and cleared by the interface DLL's workers around their calls while
// other threads create contexts.
constinit std::atomic<LONG> gUserPathsInDataFolder{0};

DWORD ExtraContextMode() { return gUserPathsInDataFolder.load() ? kModeUserPathsInDataFolder : 0; }

// The interface DLL talks to the user about what its settings operations reject, checks
// every value it offers, and keeps the job-credential exchange of its images.
constexpr LibraryVariant kInterfaceVariant = {.extraContextMode = ExtraContextMode,
                                              .settingsForm = {
                                                  .applyItemDefaults = ApplyItemDefaultsUi,
                                                  .fullLoadCredentialStep = RunFullLoadCredentialStep,
                                                  .showsSettingsMessages = 1,
                                                  .skipsDeviceQueryStatus = 1,
                                                  .leavesChapterKindToDialog = 1,
                                                  .readsExtraStoredMacro = 1,
                                                  .keepsAdjustModeOverLoad = 1,
                                                  .enabledValuesAsWords = 1,
                                                  .marksJobCredentialImages = 1,
                                                  .probesCompanionToolsAtStart = 1,
                                                  .checksAlwaysValidValues = 1,
                                                  .keepsCachedSidesInLandscape = 1,
                                                  .devmodeTakesExchangedSizes = 1,
                                              }};
}  // namespace

void SetUserPathsInDataFolder(BOOL on) { gUserPathsInDataFolder.store(on ? 1 : 0); }

const LibraryVariant* InterfaceLibraryVariant() { return &kInterfaceVariant; }
