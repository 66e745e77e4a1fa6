// The environment bytes' fixed-value setters: each writes one byte of the context's current
// image through the environment accessors of the DEVMODE layout.
#pragma once
#include "settings/devmode/devmode_layout.h"

// Gives fixed-value names to the environment setters, so that a caller picks a state by name and
// passes no number. Each function hands the context and one constant straight to the matching
// setter of the DEVMODE layout, keeps no state and returns nothing.
inline void SetCallSrcOn(PrinterContext* context) { SetCallSrc(context, 1); }
// The four OS kinds go through the same setter, so a later call replaces an earlier one. The
// numbers do not follow the order of the Windows releases: 98 is 3, above NT5 with 2, so they must
// not be compared as older or newer.
inline void SetOsKind95(PrinterContext* context) { SetOsKind(context, 0); }
inline void SetOsKindNt4(PrinterContext* context) { SetOsKind(context, 1); }
inline void SetOsKindNt5(PrinterContext* context) { SetOsKind(context, 2); }
inline void SetOsKind98(PrinterContext* context) { SetOsKind(context, 3); }
inline void SetBatchInstOn(PrinterContext* context) { SetBatchInst(context, 1); }
// Just the off value has a name here; another value has to go through SetPrintLog itself.
inline void SetPrintLogOff(PrinterContext* context) { SetPrintLog(context, 0); }
inline void SetBiDirectOff(PrinterContext* context) { SetBiDirect(context, 0); }
inline void SetBiDirectOn(PrinterContext* context) { SetBiDirect(context, 1); }
inline void SetNoPermissionOff(PrinterContext* context) { SetNoPermission(context, 0); }
inline void SetPresentUIModeOff(PrinterContext* context) { SetPresentUIMode(context, 0); }
inline void SetPresentUIModeOn(PrinterContext* context) { SetPresentUIMode(context, 1); }
inline void SetBidiSupportOff(PrinterContext* context) { SetBidiSupport(context, 0); }
inline void SetBidiSupportOn(PrinterContext* context) { SetBidiSupport(context, 1); }
inline void SetServerClientModeOff(PrinterContext* context) { SetServerClientMode(context, 0); }
inline void SetServerClientModeOn(PrinterContext* context) { SetServerClientMode(context, 1); }
// Off is 0 and on is 1, as in the other on and off pairs here.
inline void SetUserCodeFixOff(PrinterContext* context) { SetUserCodeFix(context, 0); }
inline void SetUserCodeFixOn(PrinterContext* context) { SetUserCodeFix(context, 1); }
inline void SetUserCodeGetOff(PrinterContext* context) { SetUserCodeGet(context, 0); }
inline void SetSheaferInstalledOff(PrinterContext* context) { SetSheaferInstalled(context, 0); }
inline void SetSheaferInstalledOn(PrinterContext* context) { SetSheaferInstalled(context, 1); }
inline void SetPropertyTypeOff(PrinterContext* context) { SetPropertyType(context, 0); }
inline void SetUserCodeDllOff(PrinterContext* context) { SetUserCodeDll(context, 0); }
inline void SetPreviewToolInstalledOff(PrinterContext* context) { SetPreviewToolInstalled(context, 0); }
inline void SetPreviewToolInstalledOn(PrinterContext* context) { SetPreviewToolInstalled(context, 1); }
