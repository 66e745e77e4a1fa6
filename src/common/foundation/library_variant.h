// What differs between the three deliverables in the common library's behaviour: one table
// that each deliverable registers in its DllMain attach (LibraryProcessAttach of the context
// layer), the only registration point. The common library is compiled once; a deliverable
// that registers nothing gets the common behaviour. Deliverables initialise it with
// designated initialisers naming only what differs, and a new difference is a new field (or
// sub-table), never a second setter. The record lives low because every layer reads it.
#pragma once
#include "kolt/feature_modules.h"
#include "kolt/page_records.h"
#include "winsub/windows.h"

struct PrinterContext;

// Buttons of a message the deliverable shows, and its answers.
enum : UINT { kMessageOk = 0, kMessageOkCancel = 1 };
enum : int { kMessageAnswerOk = 1, kMessageAnswerCancel = 2 };

// How the deliverable's settings operations differ from the common form, the settings API's.
// Each field names one difference; zero and null give the common form.
struct SettingsForm {
  // Fills the item defaults of a context's settings image. Null: ApplyItemDefaults.
  void (*applyItemDefaults)(PrinterContext* context) = nullptr;
  // Runs before the merge of a full settings-file load (the interface DLL's job-credential
  // step). Null: nothing runs.
  void (*fullLoadCredentialStep)(PrinterContext* context) = nullptr;
  // A rejected chapter entry, a loaded settings file whose header or locked settings do not
  // match, and the preset rebuild's question about dropped presets go to showMessage. 0: these
  // operations show nothing.
  BYTE showsSettingsMessages = 0;
  // A failed device query leaves the settings API's last query status as it was. 0: the
  // mapped failure is recorded there.
  BYTE skipsDeviceQueryStatus = 0;
  // The print-type module answers neither the device acquisition nor the question before the
  // tray mapping, so the device is never queried. 0: it acquires and asks for tray details.
  BYTE queriesNoDevice = 0;
  // Resetting the chapter trays leaves the default trays as they are. 0: they fall back to
  // the fallback tray.
  BYTE keepsDefaultChapterTrays = 0;
  // Revalidating the chapter entries leaves each entry's kind and print to its dialog. 0: the
  // kind is run through the transact rules and stored back.
  BYTE leavesChapterKindToDialog = 0;
  // The paper-size module does not answer an applied custom-size dialog. 0: it takes the
  // dialog's sizes.
  BYTE ignoresFreeSizeDialog = 0;
  // A cached custom-size slot's captions hold its name. 0: the slot's resource string,
  // decorated with its name and size.
  BYTE freeSizeCaptionsAreNames = 0;
  // A loaded user quality set leaves the set's name as it is. 0: the name is read with it.
  BYTE skipsQualityEntryName = 0;
  // Stored macro value 160 names quality set 128. 0: only 32 to 39 name a set.
  BYTE readsExtraStoredMacro = 0;
  // A full load merges with the adjust mode the file brought. 0: rdmAdjustMode is cleared
  // around the merge and set again after it.
  BYTE keepsAdjustModeOverLoad = 0;
  // Enabled option values are collected for the item's own id as WORDs. 0: as DWORDs.
  BYTE enabledValuesAsWords = 0;
  // The private image carries the job-credential mark when the job credentials are on. 0: the
  // mark stays clear.
  BYTE marksJobCredentialImages = 0;
  // The environment items probe the companion tools. 0: they read as not installed.
  BYTE probesCompanionToolsAtStart = 0;
  // A DEVMODE merge leaves the companion-tool items alone. 0: it probes the tools.
  BYTE skipsCompanionToolsInMerge = 0;
  // The user-macro and colour-mode values that the common form always accepts are checked
  // like any other value. 0: they are always valid.
  BYTE checksAlwaysValidValues = 0;
  // A custom size too large for the DEVMODE keeps its cached sides in landscape. 0: they are
  // exchanged.
  BYTE keepsCachedSidesInLandscape = 0;
  // Custom sizes read from the cache or the custom-size items are exchanged when their slot
  // or the custom-size orientation is landscape, and a source sync exchanges them on a
  // landscape DEVMODE. 0: they are read as stored unless the caller asks for the exchange.
  BYTE customSizesFollowOrientation = 0;
  // A landscape source sync hands its exchanged sides on to the DEVMODE. 0: the DEVMODE takes
  // them as stored.
  BYTE devmodeTakesExchangedSizes = 0;
  // An output paper that follows the source paper first loads the source's custom-size slot.
  // 0: only the source's dots are copied.
  BYTE preparesSourceSlotForOutput = 0;
  // A DEVMODE's paper merges as the page prints: custom sides follow the orientation and a
  // user paper code stands for a custom size. 0: the sides are taken as they come.
  BYTE mergesPaperAsPrinted = 0;
};

struct LibraryVariant {
  // Mode bits added to every context created while they apply (the interface DLL's
  // conversion and installation work). Null: no bits are added.
  DWORD (*extraContextMode)() = nullptr;
  // The help-file language of a new context. Null: GetHelpLanguage.
  const char* (*helpLanguage)(PrinterContext* context) = nullptr;
  // Runs for a kind-0 context after its stored settings are loaded, before the snapshot.
  // Null: nothing runs.
  void (*afterStoredSettings)(PrinterContext* context) = nullptr;
  // Releases the interface DLL's GDI objects of a context being destroyed. Null: a context
  // has none.
  void (*releaseInterfaceObjects)(PrinterContext* context) = nullptr;
  // Side effects of an option change by its change class (the property-sheet framework).
  // Null: ApplyChangeClass does nothing.
  void (*applyChangeClass)(PrinterContext* context, WORD changeClass) = nullptr;
  // A forcing rule's action on the built-in function setting runs its value as a change class
  // (through applyChangeClass). 0: the value is stored in that setting like any other.
  BYTE runsBuiltInFunctions = 0;
  // The limits in 1/1200 inch of a custom-size dialog's length or width edit, as the
  // deliverable's own dialogs know them; 0 when the control is not one of them. Null:
  // GetFreeSizeEditLimits.
  int (*freeSizeEditLimits)(PrinterContext* context, const ControlRecord* control, LONG* maximum,
                            LONG* minimum) = nullptr;
  // The interface DLL's steps of a DEVMODE merge: the compact settings block of an incoming
  // DEVMODE, applied to the merge's full-size working copy (kDevmodeBytes) and marking the work
  // area's merge state with the flags the merge is to add; the provider's user code after the
  // companion tools; and the job-credential values of a mask. Null: no such step.
  int (*mergeCompactBlock)(PrinterContext* context, BYTE* image) = nullptr;
  void (*refreshProviderUserCode)(PrinterContext* context) = nullptr;
  void (*readJobCredentials)(PrinterContext* context, DWORD mask) = nullptr;
  // The deliverable's own feature-module table: kFeatureModuleCount rows in the common order,
  // copied into each context created while it is registered. Null: the common table.
  const FeatureModuleEntry* featureModules = nullptr;
  // The option item the interface links to a control of the context's pages while its dialog
  // shows it (the colour-profile edits and choice read and write through it). Null: no
  // control is linked, as in the DLLs without dialogs.
  OptionItem* (*linkedControlItem)(PrinterContext* context, const ControlRecord* control) = nullptr;
  // Runs after a current font substitution table and its counts were written to printer
  // data: newCount pairs stored, previousCount the "LastFontTableNum" before the write (the
  // interface DLL deletes the stale pairs above newCount). Null: stale pairs stay.
  void (*afterFontTableWrite)(HANDLE printer, WORD newCount, WORD previousCount) = nullptr;
  // Shows message messageId (its text formatted with text) with the buttons and answers
  // kMessageAnswerOk or kMessageAnswerCancel. Null: nothing is shown and the answer is OK.
  int (*showMessage)(PrinterContext* context, DWORD messageId, const WCHAR* text, UINT buttons) = nullptr;
  // The modeless progress window of an interactive device acquisition over parent (message
  // messageId), and its close once the device was read. Null: no window is shown.
  HWND (*showBidiProgress)(PrinterContext* context, HWND parent, DWORD messageId) = nullptr;
  void (*closeBidiProgress)(PrinterContext* context, HWND window) = nullptr;
  // Contexts use the static page table instead of a copy. 0: each context copies the pages.
  BYTE sharesStaticPages = 0;
  // Stored-settings loads leave the per-user bidi results alone. 0: they write them back
  // and clear them.
  BYTE keepsBidiResults = 0;
  // The deliverable's form of the settings operations. All zero: the common form.
  SettingsForm settingsForm = {};
};

// Registers the deliverable's variant; null restores the common behaviour. The table must
// outlive the registration (deliverables pass a static constant to LibraryProcessAttach;
// tests register their own).
void RegisterLibraryVariant(const LibraryVariant* variant);
const LibraryVariant* GetLibraryVariant();

// The registered variant's message; kMessageAnswerOk without one.
int ShowVariantMessage(PrinterContext* context, DWORD messageId, const WCHAR* text, UINT buttons);

// The change-class side effects of the registered variant; nothing without one.
void ApplyChangeClass(PrinterContext* context, WORD changeClass);
