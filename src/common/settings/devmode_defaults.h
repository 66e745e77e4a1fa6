// The default settings image and the steps that finish it: item defaults, public-field
// defaults, the derived items and the DEVMODE fields kept in step with the settings.
// Images are byte images of the DEVMODE layout (settings/devmode_layout.h).
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// Public fields: every field's default written into the DEVMODE.
void ApplyPublicDefaults(BYTE* devmode, PrinterContext* context);
// Checks every public field of the current image in table order and writes the default of
// each that fails; the last validator's answer.
int ValidatePublicFields(int mode, PrinterContext* context);
// Kind 1 validates, kind 2 gives the description defaults and the printer's DEVMODE first,
// any other kind writes the public defaults.
void ApplyDefaultsByKind(BYTE* devmode, int kind, PrinterContext* context);

// The item default handlers in mode 1, the derived items (kind 1) and the model texts.
void FinishDefaults(BYTE* devmode, PrinterContext* context);
// The derived settings, environment bytes and module event that follow a change of image.
void SyncDerivedItems(BYTE* devmode, PrinterContext* context, int kind);
// SyncDerivedItems, then the public duplex and media-type fields from the settings.
void SyncDevmodeFromSettings(BYTE* devmode, PrinterContext* context, int kind);
