#include "settings_api_variant.h"

#include "context/library_variant.h"

namespace {
// The settings API uses the common behaviour of every context operation.
constexpr LibraryVariant kSettingsApiVariant = {.settingsForm = kSettingsFormExc};
}  // namespace

const LibraryVariant* SettingsApiLibraryVariant() { return &kSettingsApiVariant; }
