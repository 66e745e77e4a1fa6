// What differs between the three deliverables in the common library's behaviour: a small
// table of hooks that each deliverable registers in its DllMain attach. The common library
// is compiled once; a deliverable that registers nothing gets the common behaviour.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// The deliverable whose form of a settings operation applies (the common form is koltexc's).
enum : BYTE { kSettingsFormExc = 0, kSettingsFormUi = 1, kSettingsFormGr = 2 };

struct LibraryVariant {
  // Mode bits added to every context created while they apply (the interface DLL's
  // conversion and installation work); null adds none.
  DWORD (*extraContextMode)();
  // The help-file language of a new context; null uses GetHelpLanguage.
  const char* (*helpLanguage)(PrinterContext* context);
  // Runs for a kind-0 context after its stored settings are loaded, before the snapshot.
  void (*afterStoredSettings)(PrinterContext* context);
  // Releases the interface DLL's GDI objects of a context being destroyed.
  void (*releaseInterfaceObjects)(PrinterContext* context);
  // Side effects of an option change by its change class (the property-sheet framework).
  void (*applyChangeClass)(PrinterContext* context, WORD changeClass);
  BYTE sharesStaticPages;     // contexts use the static page table instead of a copy
  BYTE keepsResourceModules;  // a context's resource modules stay loaded after it
  BYTE keepsBidiResults;      // stored-settings loads leave the per-user bidi results alone
  BYTE settingsForm;          // kSettingsForm…: which form of the settings operations runs
};

// Registers the deliverable's variant; null restores the common behaviour. The table must
// outlive the registration (deliverables pass a static constant).
void RegisterLibraryVariant(const LibraryVariant* variant);
const LibraryVariant* GetLibraryVariant();

// The settings form of the registered variant.
BYTE GetSettingsForm();

// The change-class side effects of the registered variant; nothing without one.
void ApplyChangeClass(PrinterContext* context, WORD changeClass);
