#include "settings_api_variant.h"

#include "foundation/library_variant.h"

namespace {
// The settings API uses the common behaviour of every context and settings operation.
constexpr LibraryVariant kSettingsApiVariant = {};
}  // namespace

const LibraryVariant* SettingsApiLibraryVariant() { return &kSettingsApiVariant; }
