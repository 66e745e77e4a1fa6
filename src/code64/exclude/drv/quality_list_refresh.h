// The user's quality list brought up to the installer's default quality files.
#pragma once

struct PrinterContext;

// Appends to the per-user quality list every default quality file of the installer list
// (DefaultRst) that resolves to an existing file and whose file name (case ignored) the list
// does not hold yet; entries already listed are never removed or reordered. The number of
// entries appended.
int RefreshQualityListFromDefaults(PrinterContext* context);
