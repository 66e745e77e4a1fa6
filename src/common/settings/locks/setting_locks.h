// Administrator lock tests: each answers 1 when its lock bit setting is not 0.
#pragma once
#include "tables/setting_ids.h"
#include "winsub/windows.h"

struct PrinterContext;

// The sixteen lock bits, default lock first.
constexpr WORD kFirstLockBit = kSetting_rdmLock000InfoBitDefault;
constexpr WORD kLockBitCount = 16;

int IsDefaultLocked(PrinterContext* context);
int IsTrayLocked(PrinterContext* context);
int IsMediaLocked(PrinterContext* context);
int IsNupKindLocked(PrinterContext* context);
int IsNupKindAllLocked(PrinterContext* context);
int IsDuplexLocked(PrinterContext* context);
int IsPrintTypeLocked(PrinterContext* context);
int IsResolutionLocked(PrinterContext* context);
int IsColorLocked(PrinterContext* context);
int IsHeaderFooterLocked(PrinterContext* context);
// 1 when the print method can be locked: proof (2), job merge (5) and overlay (7) print once for
// one document and are never what a lock fixes.
int IsLockablePrintMethod(INT_PTR method);
// The print method a print-type lock fixes: the current one when it can be locked, else the
// last one that could (rdmLockPrnMethod).
INT_PTR LockablePrintMethod(PrinterContext* context);
// 1 when any of the sixteen lock bits is set.
int IsAnySettingLocked(PrinterContext* context);
// 1 when a set lock fixes the setting: the tray, media, N-up kind, duplex, print type,
// resolution, colour and header/footer groups (the default lock fixes no single setting).
int IsSettingLocked(PrinterContext* context, WORD settingId);
