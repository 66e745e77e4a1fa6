/*
 * Checks how a registered LibraryVariant changes the contexts that are created, and which settings
 * flags each deliverable's form carries. The variant tests register first and acquire a context
 * afterwards, so that the hooks can act on its creation. The hooks leave their results in
 * file-level globals, which the tests read back. The last test needs no context and compares three
 * SettingsForm values with a table.
 */
#include "foundation/library_variant.h"

#include <gtest/gtest.h>

#include "context_machine.h"
#include "deliverable_forms.h"
#include "description/image_cache.h"
#include "foundation/context_records.h"
#include "plugins/job_credentials.h"
#include "settings/defaults/devmode_defaults.h"
#include "tables/page_tables.h"
#include "winsub/faults.h"

namespace {
// The hooks are plain functions without a state argument, so they report through these globals.
// The values outlive a test, so one that counts from zero must reset them first.
int gReleased = 0;
WORD gChangeClass = 0;
DWORD AddUserPathsMode() { return kModeUserPathsInDataFolder; }
const char* JapaneseHelp(PrinterContext*) { return "jp"; }
void CountRelease(PrinterContext*) { ++gReleased; }
void KeepClass(PrinterContext*, WORD changeClass) { gChangeClass = changeClass; }

struct Variants : ContextTest {
  void TearDown() override {
    // Unregistering comes first, so the base class empties its caches with no variant in place and
    // the next test starts without one.
    RegisterLibraryVariant(nullptr);
    ContextTest::TearDown();
  }
};
}  // namespace

TEST_F(Variants, GraphicsContextsReadTheStaticPages) {
  // Static storage keeps the variant alive after registration, which is given only its address.
  static constexpr LibraryVariant kGraphics = {.sharesStaticPages = 1, .keepsBidiResults = 1};
  RegisterLibraryVariant(&kGraphics);
  HANDLE printer = AddPrinter(u"P1");
  // The baseline is taken after the printer is added, so the printer's own allocations don't count
  // as a leak.
  long long live = winsub::faults::LiveAllocations();
  PrinterContext* context = Acquire(printer, 0, kModeGraphicsRequest);
  ASSERT_NE(context, nullptr);
  // Equal pointers show that the context uses the static page table itself and not a copy.
  EXPECT_EQ(context->pages, GetPageTable());
  DestroyPrinterContext(context, kDestroyNowReason);
  // The description image stays cached after its context is destroyed, so the cache must be
  // emptied before the count can return to the baseline.
  FreeImageCache();
  EXPECT_EQ(winsub::faults::LiveAllocations(), live);
}

TEST_F(Variants, InterfaceHooksShapeTheContext) {
  static constexpr LibraryVariant kInterface = {.extraContextMode = AddUserPathsMode,
                                                .helpLanguage = JapaneseHelp,
                                                .releaseInterfaceObjects = CountRelease,
                                                .applyChangeClass = KeepClass};
  RegisterLibraryVariant(&kInterface);
  HANDLE printer = AddPrinter(u"P1");
  gReleased = 0;
  PrinterContext* context = Acquire(printer, 4, kModeInterface);
  ASSERT_NE(context, nullptr);
  // The hook's bits are added to the requested mode with OR; neither replaces the other.
  EXPECT_EQ(context->workArea->modeWord, kModeInterface | kModeUserPathsInDataFolder);
  EXPECT_EQ(std::u16string(context->workArea->languageCode), u"jp");
  ApplyChangeClass(context, 7);
  EXPECT_EQ(gChangeClass, 7);
  DestroyPrinterContext(context, kDestroyNowReason);
  // The count must be exactly one: 0 would mean the hook was missed on destruction, 2 that it ran
  // twice.
  EXPECT_EQ(gReleased, 1);
}

TEST_F(Variants, WithoutAVariantChangeClassesDoNothing) {
  HANDLE printer = AddPrinter(u"P1");
  PrinterContext* context = Acquire(printer, 4);
  // An earlier test may have left 7 here. Starting from 0 makes a call to the hook with class 3
  // visible.
  gChangeClass = 0;
  ApplyChangeClass(context, 3);
  EXPECT_EQ(gChangeClass, 0);
  // The mode word is exactly kModeInterface, so no extra bits were added without a variant.
  EXPECT_EQ(context->workArea->modeWord, kModeInterface);
  DestroyPrinterContext(context, kDestroyNowReason);
}

// The common library once asked which deliverable ran; each deliverable's variant now names
// what its branches did. This pins who takes which form, so that a change is deliberate.
TEST(DeliverableForms, EachDeliverableKeepsTheFormItsBranchesGave) {
  struct Row {
    const char* field;
    // A pointer to member lets one loop read the same flag from all three forms.
    BYTE SettingsForm::*flag;
    BYTE settingsApi, interface, graphics;
  };
  // The numbers follow the order settings API, interface, graphics: 0, 1, 1 means that the flag is
  // set in the interface and graphics forms only. A flag without a row is not checked, so a new
  // one needs its row here.
  static const Row kRows[] = {
      {"showsSettingsMessages", &SettingsForm::showsSettingsMessages, 0, 1, 0},
      {"skipsDeviceQueryStatus", &SettingsForm::skipsDeviceQueryStatus, 0, 1, 0},
      {"queriesNoDevice", &SettingsForm::queriesNoDevice, 0, 0, 1},
      {"keepsDefaultChapterTrays", &SettingsForm::keepsDefaultChapterTrays, 0, 0, 1},
      {"leavesChapterKindToDialog", &SettingsForm::leavesChapterKindToDialog, 0, 1, 1},
      {"ignoresFreeSizeDialog", &SettingsForm::ignoresFreeSizeDialog, 0, 0, 1},
      {"freeSizeCaptionsAreNames", &SettingsForm::freeSizeCaptionsAreNames, 0, 0, 1},
      {"skipsQualityEntryName", &SettingsForm::skipsQualityEntryName, 0, 0, 1},
      {"readsExtraStoredMacro", &SettingsForm::readsExtraStoredMacro, 0, 1, 1},
      {"keepsAdjustModeOverLoad", &SettingsForm::keepsAdjustModeOverLoad, 0, 1, 1},
      {"enabledValuesAsWords", &SettingsForm::enabledValuesAsWords, 0, 1, 0},
      {"marksJobCredentialImages", &SettingsForm::marksJobCredentialImages, 0, 1, 0},
      {"probesCompanionToolsAtStart", &SettingsForm::probesCompanionToolsAtStart, 0, 1, 0},
      {"skipsCompanionToolsInMerge", &SettingsForm::skipsCompanionToolsInMerge, 0, 0, 1},
      {"checksAlwaysValidValues", &SettingsForm::checksAlwaysValidValues, 0, 1, 0},
      {"keepsCachedSidesInLandscape", &SettingsForm::keepsCachedSidesInLandscape, 0, 1, 0},
      {"customSizesFollowOrientation", &SettingsForm::customSizesFollowOrientation, 0, 0, 1},
      {"devmodeTakesExchangedSizes", &SettingsForm::devmodeTakesExchangedSizes, 0, 1, 1},
      {"preparesSourceSlotForOutput", &SettingsForm::preparesSourceSlotForOutput, 0, 0, 1},
      {"mergesPaperAsPrinted", &SettingsForm::mergesPaperAsPrinted, 0, 0, 1},
  };
  const SettingsForm api = SettingsApiForm();
  const SettingsForm interface = InterfaceForm();
  const SettingsForm graphics = GraphicsForm();
  for (const Row& row : kRows) {
    // The field name is added to the failure message, since the expressions below are the same for
    // every row.
    SCOPED_TRACE(row.field);
    EXPECT_EQ(api.*row.flag, row.settingsApi);
    EXPECT_EQ(interface.*row.flag, row.interface);
    EXPECT_EQ(graphics.*row.flag, row.graphics);
  }
  // The interface and graphics DLLs fill a new image without the administrator's kept
  // settings; only the interface DLL runs the job-credential step of a full load.
  EXPECT_EQ(api.applyItemDefaults, nullptr);
  // Function addresses are compared, so a wrapper with the same effect would fail.
  EXPECT_EQ(interface.applyItemDefaults, &ApplyItemDefaultsUnlocked);
  EXPECT_EQ(graphics.applyItemDefaults, &ApplyItemDefaultsUnlocked);
  EXPECT_EQ(api.fullLoadCredentialStep, nullptr);
  EXPECT_EQ(interface.fullLoadCredentialStep, &RunFullLoadCredentialStep);
  EXPECT_EQ(graphics.fullLoadCredentialStep, nullptr);
}
