// The setting-lock module (row 8 of the feature-module table): carries the administrator's
// locks into the user's preset files (every group but resolution) and quality files
// (resolution only), keeping each earlier value under the setting's name followed by "Lock"
// until the lock is lifted; captures the values the locks fix, applies the locked
// header/footer font and resets single settings while the default lock is on.
#pragma once
#include "kolt/option_item.h"
#include "winsub/windows.h"

struct PrinterContext;

// One lock group: its lock bit and the settings that follow it, ended by 0.
constexpr int kLockGroupSettings = 14;
struct LockGroupRow {
  WORD lockBit;
  WORD settings[kLockGroupSettings];
};
// Eight rows in the order tray, media, N-up kind, duplex, print type, colour, header/footer,
// resolution (the quality files' group, last).
constexpr int kLockGroupCount = 8;
const LockGroupRow* GetLockGroupTable();

// One row of the values command 312 captures: target := source.
struct LockCaptureRow {
  WORD target;
  WORD source;
};
constexpr int kLockCaptureCount = 6;
const LockCaptureRow* GetLockCaptureTable();

// Row 8's hooks: commands 312, 328 and 10000 to 11993; events 59 and 60.
int LockModuleCommand(PrinterContext* context, WORD command, void* privateData);
int LockModuleEvent(PrinterContext* context, DWORD event, void* params, void* privateData);

// The six capture rows.
void CaptureLockedValues(PrinterContext* context);
// Every lock group but resolution over the preset files.
void ApplyLocksToPresetFiles(PrinterContext* context);
// The resolution lock over the quality files: by rdmDstResolutionBoth, else by the W/H pair.
void ApplyLocksToQualityFiles(PrinterContext* context);

// A numeric setting over the first count files of the preset list (ini: the per-user INI).
// Locked: a file holding the setting's key keeps its earlier value in the companion key
// (once) and takes the current value. Unlocked: a companion's value comes back when it
// differs from the current one, and the companion goes. 1.
int ApplyLockToPresetFiles(PrinterContext* context, OptionItem* item, WORD settingId, int locked, int count,
                           const WCHAR* ini);
// A text setting over the preset files. Locked: the companion keeps the earlier text (once) and
// the key takes the current text. Unlocked: the companion's text comes back unless keep is set,
// and the companion goes. 1.
int ApplyTextLockToPresetFiles(PrinterContext* context, OptionItem* item, WORD settingId, int locked,
                               int keep);
// As ApplyLockToPresetFiles over the quality files; for rdmDstResolutionBoth the files' W and H
// keys follow the resolution's row, and 0 when a file lacks rdmDstResolutionBoth (the files
// before it keep their changes; the pair must then be used).
int ApplyLockToQualityFiles(PrinterContext* context, OptionItem* item, WORD settingId, int locked, int count,
                            const WCHAR* ini);

// The setting of the command's reset row back to its default; 1 when the command has a row.
int ResetSettingByCommand(PrinterContext* context, WORD command);
// rdmHFFontName := printer data "LockHFChoiceFontDataName" while the header/footer lock is
// set; 1 when applied, 0 without the lock or when the read fails.
int ApplyLockedHeaderFooterFont(PrinterContext* context);
