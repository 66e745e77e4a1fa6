// The interface's message boxes: texts from the UI resource module, one text or up to eight
// numbers filled into a template by a bounded filler, a preamble and a postscript around it,
// the printer name as caption; the system's text for an error code; a modeless status line;
// the alert box of a rule.
#pragma once
#include <cstddef>

#include "kolt/description.h"
#include "kolt/page_records.h"
#include "winsub/windows.h"

struct PrinterContext;

enum : SHORT { kMessageArgumentNone = 0, kMessageArgumentText = 1, kMessageArgumentNumbers = 2 };
inline constexpr int kMessageNumbersMax = 8;

struct MessageRequest {
  WORD messageId;  // string used as the text or the template
  WORD captionId;  // 0: the printer name
  WORD iconFlags;
  WORD buttonFlags;
  const WCHAR* preamble;  // or null
  SHORT argumentKind;
  WORD argumentCount;    // numbers of kind 2
  const void* argument;  // the text (kind 1) or the WORD numbers (kind 2), or null
  const WCHAR* postscript;
};

// The box's answer; 0 for a null or malformed request, when memory runs out, or while a
// preset preview loads (no box is shown then).
int ShowMessage(PrinterContext* context, const MessageRequest* request, HWND owner);
// The wrappers: a null owner means the active window, so the box stays modal to the sheet.
int ShowWarningBox(PrinterContext* context, HWND owner, WORD messageId, UINT buttonFlags);
int ShowWarning(PrinterContext* context, HWND owner, WORD messageId);
int AskWarningOkCancel(PrinterContext* context, HWND owner, WORD messageId);
int ShowWarningWithText(PrinterContext* context, HWND owner, WORD messageId, const WCHAR* text);
int ShowMessageStyled(PrinterContext* context, HWND owner, WORD messageId, UINT iconFlags, UINT buttonFlags);
// The system's text for the code in a warning box; 1 whether or not the system has a text.
int ShowSystemError(PrinterContext* context, DWORD errorCode, HWND owner);
// An error box saying the sheet's settings were not stored and why (the system's text for
// errorCode), and that Cancel leaves the stored settings as they were; 1.
int ShowSaveFailure(PrinterContext* context, DWORD errorCode, HWND owner);
// A modeless status dialog with the printer name as title and the string in its text item.
HWND ShowStatusDialog(PrinterContext* context, const PageRecord* page, WORD messageId);
BOOL CloseStatusDialog(PrinterContext* context, HWND dialog);

// The bounded filler: %d %i %u %ld %lu %s %ls with flags (- + space 0 #) and a width take
// their argument in order from text (the one text) or numbers (count of them); a conversion
// without an argument of its kind takes 0 or "". %% is a percent sign; %n and any other
// conversion are copied as they stand. Nothing of the template reaches a formatter that
// could read an argument it was not given. Always terminated; the characters written.
int FillMessageTemplate(WCHAR* out, size_t capacity, const WCHAR* format, const WCHAR* text,
                        const LONG* numbers, int count);

// The interface's message behind the common library (the variant's showMessage): OK/Cancel
// asks with AskWarningOkCancel, anything else shows ShowWarningWithText and answers OK.
int ShowLibraryMessage(PrinterContext* context, DWORD messageId, const WCHAR* text, UINT buttons);

// The box of the rule's message row owned by owner (WM_PAINT posted to it first): the button
// pressed, 0 when the model has no row for the rule's message or while a preset preview
// loads (no box then).
int ShowAlertMessage(PrinterContext* context, const AlertRule* rule, HWND owner);
