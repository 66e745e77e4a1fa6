// The job's settings at document start: the stored device settings reloaded under the job's
// DEVMODE, with the user information the job already had, and the page-layout adjustments
// that fit the output paper.
#pragma once
#include "settings/paper/output_paper.h"
#include "winsub/types.h"

struct PrinterContext;

constexpr DWORD kJobMergeFlags = 0x20008;
// rdmFrontFunc bit of the large-paper page-layout adjustment (kFrontFuncRegionFit is the other).
constexpr INT_PTR kFrontFuncLargePaper = 0x20;

// 1 always.
int RefreshJobSettings(PrinterContext* context, const BYTE* devmode, DWORD mergeFlags, HANDLE printer,
                       DWORD jobId);
// The collation item, the region-fit and large-paper adjustments, then module event 37.
void ApplyPageLayoutModes(PrinterContext* context);
// The adjustments alone: slot 0 region fit, slot 1 large paper.
void ApplyRegionFit(PrinterContext* context);
void ApplyLargePaper(PrinterContext* context);
// Writes a taken slot's three values back; nothing when the slot is not taken.
void RestorePageLayoutSlot(PrinterContext* context, int slot);
// 1 when the setting has an available description item whose first judge for the option code
// does not hold.
int IsSettingEnabled(PrinterContext* context, WORD settingId, DWORD optionCode);
