// The interface DLL's steps around the font lists kept in printer data: the default font
// substitution table reloaded to undo the user's substitutions, the device sheet's save of the
// device items with the three font lists, and the removal of stale numbered pairs.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// Replaces the settings' substitution table by the published default pairs. 1 with the
// default table, also an empty one when no default count is published; 0 when a declared
// pair cannot be read (the table is then left empty).
int LoadDefaultFontTable(HANDLE printer, PrinterContext* context);
// The device items (storage class 2), then the three font lists each unless unchanged since
// the saved image. 1 when the item save succeeded, whatever the lists did.
int SaveDeviceSettingsChangedFonts(HANDLE printer, PrinterContext* context);
// The second half of SaveDeviceSettingsChangedFonts alone: the three font lists, each unless
// unchanged; 1 when every list written succeeded.
int SaveFontListsChanged(HANDLE printer, PrinterContext* context);
// Deletes the user pairs newCount+1 .. previousCount. Runs after a new table and its counts are
// stored (the variant's afterFontTableWrite), so a kill at any point leaves whole pairs under
// every count that names them.
void DeleteStoredFontTables(HANDLE printer, WORD newCount, WORD previousCount);
