// What the file dialogs of one printer context keep: the button that closed the last one and
// the full path of its choice.
#pragma once
#include "foundation/context_records.h"
#include "kolt/page_records.h"
#include "winsub/windows.h"

struct PrinterContext;

struct DialogState {
  DWORD fileButtonCode;  // the file dialog's button: 0, 5001 save, 5002 load, 5003 delete
  // The full path of the last file dialog's choice and its file-name offset, for the modules.
  WCHAR lastDialogPath[kScratchTextChars];
  WORD lastFileNameOffset;
  // The records the reason marks of the file dialogs' greyed buttons point to (Save while no
  // file is named, the spool folder's Default while the list shows the default folder).
  ControlRecord saveMark;
  ControlRecord defaultMark;
  // What makes and takes away those marks: the controls' own routine, which the launcher
  // hands down (the dialogs stand below the controls); null, the buttons rest unmarked.
  void (*showReasonMark)(PrinterContext* context, HWND window, ControlRecord* record, int disabled);
};

// This context's file dialogs' record, made zero-filled on first use; null without a session or memory.
DialogState* GetDialogState(PrinterContext* context);
// The record if one was made, else null (asks without making one).
DialogState* FindDialogState(const PrinterContext* context);
// Frees the record with what it holds (the context's release of interface objects).
void ReleaseDialogState(PrinterContext* context);
// The full path of the last file dialog's choice, kept for the modules; an empty text when
// none was chosen (null without a record).
const WCHAR* GetLastDialogPath(PrinterContext* context);
// The file-name offset of that path: one value for the process, as the file dialogs of every
// context record it.
void SetLastFileNameOffset(PrinterContext* context, WORD offset);
WORD GetLastFileNameOffset();
