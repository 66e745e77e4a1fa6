// The print-type module (row 9 of the feature-module table): clamps of the signed position
// settings, dmCopies into the separation-sheet cycle, condition item 1446, and a mixed set of
// answers to the events of the interface, the device data mapping and the settings core.
#pragma once
#include "kolt/model_records.h"
#include "winsub/windows.h"

struct PrinterContext;

// Test seam: clamp ranges that replace the build's table (GetAdjustRangeTable, the end row
// only) for the whole process, ended by a row with setting id 0; null restores the build's.
void OverrideAdjustRangeTable(const AdjustRangeRow* rows);

// Row 9's hooks: commands 329, 330, 331 and 901; events 17, 21, 30, 32, 34, 35, 54, 66 and 67
// (the graphics DLL leaves 17 and 21 unanswered).
int PrintTypeModuleCommand(PrinterContext* context, WORD command, void* privateData);
int PrintTypeModuleEvent(PrinterContext* context, DWORD event, void* params, void* privateData);

// The setting clamped to every row of the range table naming it, in the units on display.
void ClampSettingToUnitRange(PrinterContext* context, WORD settingId);
// rdmSeparationSheetCycle := dmCopies when dmCopies is above 0.
void CopyCopiesToSeparationCycle(PrinterContext* context);
// Condition item 1446: IsCopiesBelowSeparationCycle; 0 for any other id.
int EvalPrintTypeCondition(PrinterContext* context, WORD conditionId);
// 1 when dmCopies is below rdmSeparationSheetCycle, both signed 16-bit.
int IsCopiesBelowSeparationCycle(PrinterContext* context);
