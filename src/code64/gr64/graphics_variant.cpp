#include "graphics_variant.h"

#include "foundation/library_variant.h"
#include "settings/defaults/devmode_defaults.h"

namespace {
// Graphics contexts read the static page table and leave the per-user bidi results where
// they are. The DLL shows no dialogs and never queries the device; its custom sizes are held
// in the orientation the page prints in.
constexpr LibraryVariant kGraphicsVariant = {.sharesStaticPages = 1,
                                             .keepsBidiResults = 1,
                                             .settingsForm = {
                                                 .applyItemDefaults = ApplyItemDefaultsUnlocked,
                                                 .queriesNoDevice = 1,
                                                 .keepsDefaultChapterTrays = 1,
                                                 .leavesChapterKindToDialog = 1,
                                                 .ignoresFreeSizeDialog = 1,
                                                 .freeSizeCaptionsAreNames = 1,
                                                 .skipsQualityEntryName = 1,
                                                 .readsExtraStoredMacro = 1,
                                                 .keepsAdjustModeOverLoad = 1,
                                                 .skipsCompanionToolsInMerge = 1,
                                                 .customSizesFollowOrientation = 1,
                                                 .devmodeTakesExchangedSizes = 1,
                                                 .preparesSourceSlotForOutput = 1,
                                                 .mergesPaperAsPrinted = 1,
                                             }};
}  // namespace

const LibraryVariant* GraphicsLibraryVariant() { return &kGraphicsVariant; }
