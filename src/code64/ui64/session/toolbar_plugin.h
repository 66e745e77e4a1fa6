// The toolbar (tint-block) plug-in page of the device sheets and the capability flag published
// for it. Both are built behind build-feature bit 8, which is off: nothing here runs in the
// deliverable while it stays off.
#pragma once
#include "ui64/session/toolbar_binding.h"
#include "winsub/spooler.h"
#include "winsub/windows.h"

struct PrinterContext;

constexpr DWORD kToolbarFeatureBit = 8;
constexpr WORD kToolbarBuildFeature = 3;

// 1 while bit 8 and build feature 3 are on.
int IsToolbarPluginBuilt(PrinterContext* context);
// After the device sheet's pages: loads the printer's plug-in, asks it for its page and adds
// the page to the sheet. 1 when the page was added; any failure unloads the plug-in and
// answers 0.
int LoadQuarnUiPlugin(PrinterContext* context);
// When the sheets close: destroys the plug-in's object, gives back its interface, frees it.
void UnloadQuarnUiPlugin(PrinterContext* context);
// Printer data "RCapability" (REG_DWORD); 1 when written.
int WriteRCapability(HANDLE printer, DWORD value);
// The installation's publication of the capability: 1 written while the plug-in is built in,
// nothing otherwise. 1 when written.
int WriteRCapabilityIfBuilt(HANDLE printer, PrinterContext* context);
