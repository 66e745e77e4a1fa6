/*
 * Gives the common library the interface DLL's side of its context operations: a constant table of
 * callbacks and switches, plus a per-thread depth that tells whether installation work is running.
 * InstallWorkScope or SetUserPathsInDataFolder moves the depth, and the table's extraContextMode
 * callback turns it into a mode bit. The same table names the release callback, which frees what
 * the interface side attached to a context. Raising and lowering must pair up on one thread.
 */
#include "ui64/entry/context_variant.h"

#include "foundation/context_records.h"
#include "foundation/library_variant.h"
#include "plugins/job_credentials.h"
#include "settings/defaults/devmode_defaults.h"
#include "ui64/change/alert_state.h"
#include "ui64/change/messages.h"
#include "ui64/change/option_change.h"
#include "ui64/controls/control_state.h"
#include "ui64/dialogs/bidi_progress.h"
#include "ui64/dialogs/dialog_state.h"
#include "ui64/entry/interface_module_table.h"
#include "ui64/features/feature_state.h"
#include "ui64/features/free_size_page.h"
#include "ui64/features/quality_page.h"
#include "ui64/install/deployment.h"
#include "ui64/install/install_state.h"
#include "ui64/pictures/picture_state.h"
#include "ui64/pictures/stamp_event_hook.h"
#include "ui64/printer/job_credentials.h"
#include "ui64/session/compact_block.h"
#include "ui64/session/context_services.h"
#include "ui64/session/interface_session.h"
#include "ui64/session/tip_window.h"
#include "ui64/sheet/sheet_state.h"
#include "ui64/texts/font_tables.h"
#include "winsub/gdi.h"

namespace {
// Per thread: a spooler runs conversions and printer events on several threads at once.
thread_local LONG tInstallDepth = 0;

// Depth 1 and depth 2 give the same bit, so nested scopes act as one until the outermost ends. The
// value is that of the calling thread at the time of the call.
DWORD ExtraContextMode() { return tInstallDepth > 0 ? kModeUserPathsInDataFolder : 0; }

// The GDI objects of the work area and the sheets' session go with the context.
void ReleaseInterfaceObjects(PrinterContext* context) {
  // The context and its work area must still be there, since neither pointer is tested. Clearing
  // the slot after the delete keeps a second pass from deleting the same handle again.
  for (HANDLE& object : context->workArea->interfaceGdiObjects) {
    if (object) DeleteObject(static_cast<HGDIOBJ>(object));
    object = nullptr;
  }
  // These calls take the whole context, so they must run before the context itself is freed. The
  // interface session goes last, after the states of the single modules.
  ReleaseInstallState(context);
  ReleaseFeatureState(context);
  ReleaseSheetState(context);
  ReleaseControlState(context);
  ReleaseDialogState(context);
  ReleasePictureState(context);
  ReleaseAlertState(context);
  ReleaseTipState(context);
  ReleaseInterfaceSession(context);
}

// The interface DLL talks to the user about what its settings operations reject, checks
// every value it offers, and keeps the job-credential exchange of its images.
constexpr LibraryVariant kInterfaceVariant = {.extraContextMode = ExtraContextMode,
                                              .helpLanguage = HelpLanguageOfContext,
                                              .afterStoredSettings = HandOverDeployedCredentials,
                                              .releaseInterfaceObjects = ReleaseInterfaceObjects,
                                              .applyChangeClass = DispatchChangeClass,
                                              .runsBuiltInFunctions = 1,
                                              .freeSizeEditLimits = FreeSizeEditLimitsOfControl,
                                              .mergeCompactBlock = ApplyCompactBlock,
                                              .refreshProviderUserCode = RefreshProviderUserCode,
                                              .readJobCredentials = ReadJobCredentialCycle,
                                              .featureModules = kInterfaceFeatureModules,
                                              .linkedControlItem = LinkedControlItem,
                                              .afterFontTableWrite = DeleteStoredFontTables,
                                              .showMessage = ShowLibraryMessage,
                                              .showBidiProgress = ShowBidiProgressSlot,
                                              .closeBidiProgress = CloseBidiProgressSlot,
                                              .settingsForm = {
                                                  .applyItemDefaults = ApplyItemDefaultsUnlocked,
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

// active_ records that this object owes exactly one lowering.
InstallWorkScope::InstallWorkScope() : active_(true) { SetUserPathsInDataFolder(TRUE); }

InstallWorkScope::~InstallWorkScope() { End(); }

// The active_ test lets the lowering happen once. Without it, an early End inside a nested scope
// would take the depth from 2 to 1 and the destructor then from 1 to 0, switching the outer scope
// off while its work still runs. As the counter is per thread, this must run on the thread that
// built the scope.
void InstallWorkScope::End() {
  if (!active_) return;
  active_ = false;
  SetUserPathsInDataFolder(FALSE);
}

// Speaks for the calling thread alone: a thread started during installation work begins at depth 0
// and answers 0.
int InstallWorkActive() { return tInstallDepth > 0 ? 1 : 0; }

void SetUserPathsInDataFolder(BOOL on) {
  if (on) {
    ++tInstallDepth;
    return;
  }
  // Stopping at zero matters for an unmatched lowering: at -1 the next raise would only reach 0,
  // and the mode would stay off during real work.
  if (tInstallDepth > 0) --tInstallDepth;
}

// The table is a constant with static storage, so the caller must not free it.
const LibraryVariant* InterfaceLibraryVariant() { return &kInterfaceVariant; }
