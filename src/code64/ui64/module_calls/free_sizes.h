// The interface side of the custom paper-size cache: the ten slots written to the per-user
// INI, and the cache reset from the installed sizes.
#pragma once

struct PrinterContext;

// Under one settings snapshot, each of the ten cached slots copied into the custom-size
// items and saved as its slot's section; the settings are unchanged afterwards.
void StoreAllFreeSizes(PrinterContext* context);
// Each of the ten cache slots reset: its default name and captions, and the width, length,
// tray and orientation of the driver-directory INI's slot section (A4 portrait, tray 4, when
// missing).
void ResetFreeSizeCache(PrinterContext* context);
