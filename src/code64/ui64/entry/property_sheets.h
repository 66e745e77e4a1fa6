// The document and device property sheets as the common property sheet UI runs them, and the
// printer's own dialog that opens the device sheet.
#pragma once
#include "winsub/prsht.h"
#include "winsub/spooler.h"
#include "winsub/windows.h"

struct PrinterContext;

// The icon and title flags of both sheets' header.
enum : WORD { kSheetHeaderFlags = PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE };
enum : ULONG_PTR { kSheetIconId = 64082 };
// The context-help menu's one entry: its text and command.
enum : UINT { kHelpMenuTextId = 13775, kHelpMenuCommand = 20004 };

// The document sheet's callback: without a sheet record the no-window merge of the header in
// lParam; with one, the reason's work (INIT 1 or -1, GET_INFO_HEADER, DESTROY, SET_RESULT 1,
// GET_ICON -1, any other 1).
LONG DocumentSheetsWorker(void* sheetInfo, LPARAM lParam);
// The device sheet's callback; -1 without a sheet record or its header.
LONG DeviceSheetsWorker(void* sheetInfo, LPARAM lParam);
// The device sheet through the common property sheet UI, with DPS_NOPERMISSION when printer
// data cannot be written. TRUE when the sheet left a non-zero result; FALSE when the common
// property sheet UI failed.
BOOL RunPrinterProperties(HWND window, HANDLE printer);
// 1 when the device configuration was acquired but its tray defaults were never committed to
// the document settings.
int IsAcquisitionPending(PrinterContext* context);
