// What differs between the three deliverables in the common library's behaviour: one table
// that each deliverable registers in its DllMain attach, the only registration point. The
// common library is compiled once; a deliverable that registers nothing gets the common
// behaviour. Deliverables initialise it with designated initialisers naming only what
// differs, and a new difference is a new field (or sub-table), never a second setter.
#pragma once
#include "kolt/feature_modules.h"
#include "kolt/page_records.h"
#include "winsub/windows.h"

struct PrinterContext;

// Which deliverable's form of a settings operation runs; the common form is koltexc's.
enum : BYTE { kSettingsFormExc = 0, kSettingsFormUi = 1, kSettingsFormGr = 2 };

// Buttons of a message the deliverable shows, and its answers.
enum : UINT { kMessageOk = 0, kMessageOkCancel = 1 };
enum : int { kMessageAnswerOk = 1, kMessageAnswerCancel = 2 };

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
  // The limits in 1/1200 inch of a custom-size dialog's length or width edit, as the
  // deliverable's own dialogs know them; 0 when the control is not one of them. Null:
  // GetFreeSizeEditLimits.
  int (*freeSizeEditLimits)(PrinterContext* context, const ControlRecord* control, LONG* maximum,
                            LONG* minimum) = nullptr;
  // The interface DLL's steps of a DEVMODE merge: the compact settings block an incoming
  // DEVMODE carries (the answer holds the merge-state flags it adds), the provider's user code
  // after the companion tools, and the job-credential values of a mask. Null: no such step.
  DWORD (*mergeCompactBlock)(PrinterContext* context, const BYTE* incoming) = nullptr;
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
  // A context's resource modules stay loaded after it. 0: destruction frees them.
  BYTE keepsResourceModules = 0;
  // Stored-settings loads leave the per-user bidi results alone. 0: they write them back
  // and clear them.
  BYTE keepsBidiResults = 0;
  // The form of the settings operations that differ per deliverable. kSettingsFormExc: the
  // common form.
  BYTE settingsForm = kSettingsFormExc;
};

// Registers the deliverable's variant; null restores the common behaviour. The table must
// outlive the registration (deliverables pass a static constant).
void RegisterLibraryVariant(const LibraryVariant* variant);
const LibraryVariant* GetLibraryVariant();

// The settings form of the registered variant.
BYTE GetSettingsForm();

// The registered variant's message; kMessageAnswerOk without one.
int ShowVariantMessage(PrinterContext* context, DWORD messageId, const WCHAR* text, UINT buttons);

// The change-class side effects of the registered variant; nothing without one.
void ApplyChangeClass(PrinterContext* context, WORD changeClass);
