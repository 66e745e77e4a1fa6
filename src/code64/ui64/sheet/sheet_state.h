// What the running sheet of one printer context keeps: its entry's DEVMODEs, the commit's
// page and flags, the help menu, the acquired defaults.
#pragma once
#include "winsub/spooler.h"
#include "winsub/user.h"

struct PrinterContext;

struct SheetState {
  WORD commitPageId;  // the first page that received WM_INITDIALOG
  WORD lastCommandId;
  DWORD comInitialised;
  HMENU helpMenu;
  HWND helpMenuTarget;
  DEVMODEW* callerInput;      // the document request's pdmIn
  DEVMODEW* callerOutput;     // the document request's pdmOut
  DWORD appliedFlag;          // an Apply committed the settings during this sheet
  BYTE* acquisitionSnapshot;  // the settings after the acquired tray defaults, or null
  // 1 once a sheet started: a device commit then runs the first-use preset refresh; where no
  // sheet runs the commit does without.
  DWORD refreshPresetsAtCommit;
  DWORD pagesStarted;  // the running sheet's start-up has bound its pages
};

// This context's sheet frame's record, made zero-filled on first use; null without a session or memory.
SheetState* GetSheetState(PrinterContext* context);
// The record if one was made, else null (asks without making one).
SheetState* FindSheetState(const PrinterContext* context);
// Frees the record with what it holds (the context's release of interface objects).
void ReleaseSheetState(PrinterContext* context);
