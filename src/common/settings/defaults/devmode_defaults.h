// The default settings image and the steps that finish it: item defaults, public-field
// defaults, the derived items and the DEVMODE fields kept in step with the settings.
// Images are byte images of the DEVMODE layout (settings/devmode/devmode_layout.h). Unless a step
// takes an image, it works on the context's current image; every step does nothing without
// one.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// ---- The default image -----------------------------------------------------------------------

// Every setting of the current image takes its default: item defaults (the deliverable's form),
// the driver version, the public fields, the item handlers and derived items, the environment
// bytes and the languages of the printer's help file.
void ApplyAllDefaults(PrinterContext* context);
// The header stamp and every item's description default, except the font lists and, while
// their lock is set, the eight settings an administrator lock keeps; then the languages of the
// printer's help file, the default interface font and the character-set items.
void ApplyItemDefaults(PrinterContext* context);
// The interface and graphics DLLs' form: no setting is kept by a lock, and the languages come
// from the help file the driver names.
void ApplyItemDefaultsUnlocked(PrinterContext* context);
// The registered variant's applyItemDefaults, or ApplyItemDefaults without one.
void ApplyItemDefaultsOfForm(PrinterContext* context);
// The description defaults of the block-3 items, then the driver version.
void ApplyBlock3Defaults(PrinterContext* context);
// wdmDriverVersion := the model's description version text.
void StoreDriverVersion(PrinterContext* context);
// The environment bytes of the session building the defaults.
void InitEnvironmentItems(PrinterContext* context);
// Copies the printer's stored DEVMODE over the current image when it is of this driver's sizes
// and version and of this model at its current version; 1 when it was taken. The stored
// block offsets are not trusted: they are written again.
int LoadPrinterDevmode(PrinterContext* context);
int LoadStoredPrinterDevmode(PrinterContext* context);
// Walks the item default table: each setting is set again with its check, and a setting the
// description does not describe goes to its row's handler (mode 1 after defaults, 2 after a
// merge). The image is the context's current one.
void RunItemDefaultHandlers(BYTE* devmode, PrinterContext* context, int mode);

// ---- Public fields ---------------------------------------------------------------------------

// Public fields: every field's default written into the DEVMODE.
void ApplyPublicDefaults(BYTE* devmode, PrinterContext* context);
// Checks every public field of the current image in table order and writes the default of
// each that fails; the last validator's answer (1 passed, 0 repaired; fields not tested pass).
int ValidatePublicFields(int mode, PrinterContext* context);
// Kind 1 validates, kind 2 gives the description defaults and the printer's DEVMODE first,
// any other kind writes the public defaults.
void ApplyDefaultsByKind(BYTE* devmode, int kind, PrinterContext* context);
// 1 when the model offers a sort (collate) choice now.
int CanSort(PrinterContext* context);

// ---- Finishing and syncs ---------------------------------------------------------------------

// The item default handlers in mode 1, the derived items (kind 1) and the model texts.
void FinishDefaults(BYTE* devmode, PrinterContext* context);
// The model's INI name and version strings into the private header; the job-credential mark
// of the interface DLL (empty in the others).
void StampPrivateVersionStrings(PrinterContext* context);
// The derived settings, environment bytes and module event that follow a change of image.
void SyncDerivedItems(BYTE* devmode, PrinterContext* context, int kind);
// SyncDerivedItems, then the public duplex and media-type fields from the settings.
void SyncDevmodeFromSettings(BYTE* devmode, PrinterContext* context, int kind);
// dmDuplex from rdmFuncSelectDuplex, rdmDuplexType and the orientation.
void SyncDevmodeDuplex(BYTE* devmode, PrinterContext* context);
// dmMediaType := rdmMediaType.
void SyncDevmodeMediaType(BYTE* devmode, PrinterContext* context);
