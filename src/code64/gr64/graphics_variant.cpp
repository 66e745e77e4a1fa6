#include "graphics_variant.h"

#include "context/library_variant.h"

namespace {
// Graphics contexts read the static page table, keep the resource DLLs they loaded, and
// leave the per-user bidi results where they are.
constexpr LibraryVariant kGraphicsVariant = {.sharesStaticPages = 1,
                                             .keepsResourceModules = 1,
                                             .keepsBidiResults = 1,
                                             .settingsForm = kSettingsFormGr};
}  // namespace

const LibraryVariant* GraphicsLibraryVariant() { return &kGraphicsVariant; }
