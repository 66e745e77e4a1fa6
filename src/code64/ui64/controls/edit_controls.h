// The edits: text edits (kinds 61 and 62, the second with a password character) and the
// numeric edit (kind 63) with its range, decimals, unit text and length conversion. A numeric
// edit stores every accepted keystroke at once; its judge and alerts wait until the focus
// leaves it. Also the character, paste and focus-loss filters that the control window
// procedure runs for the edits and the check list before the edit's own procedure.
#pragma once
#include "kolt/page_records.h"
#include "winsub/user.h"

struct PrinterContext;

// ---- Text edits (kinds 61 and 62) ----------------------------------------------------------

// The text limit from the item's String record (260 for a long-path edit that allows more),
// else from the item's size; '*' as the password character when the record asks for it.
INT_PTR InitTextEdit(PrinterContext* context, const PageRecord* page, ControlRecord* control);
// Shows the item's text (a private item's; the public block's edits keep their own text), an
// escaped line break as CR LF in a multi-line edit. Controls whose list block fills them are
// left alone.
INT_PTR RefreshTextEdit(PrinterContext* context, const PageRecord* page, ControlRecord* control);
// Every change stores the text as the item can hold it in the ANSI code page; focus loss
// trims blanks (unless the control keeps them) and stores a text whose length changed.
INT_PTR OnTextEditCommand(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                          WPARAM wParam, LPARAM lParam);

// ---- Numeric edit (kind 63) ----------------------------------------------------------------

// The text limit: the range's maximum text length plus its unit text; 6 without a range.
INT_PTR InitNumericEdit(PrinterContext* context, const PageRecord* page, ControlRecord* control);
// Rewrites the text from the value when it is empty or stale and the user is not typing;
// a length edit shows display units.
INT_PTR RefreshNumericEdit(PrinterContext* context, const PageRecord* page, ControlRecord* control);
// EN_CHANGE stores the typed value (a value out of bounds is taken back with a posted
// backspace); EN_UPDATE lets the unit text fit.
INT_PTR OnNumericEditCommand(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                             WPARAM wParam, LPARAM lParam);
// WM_KILLFOCUS commits the text, judges the value and marks the item for reformatting.
INT_PTR OnNumericEditMessage(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                             UINT message, WPARAM wParam, LPARAM lParam);

// The integer a typed number means at scale (0 or 1 whole numbers, 10 one decimal, 100 two):
// non-digits before the number are skipped, a '-' anywhere before it makes it negative,
// decimals beyond the scale are dropped. No digit reads 0; a value past the 32-bit limits
// stays at the limit.
LONG ParseScaledNumber(const WCHAR* text, LONG scale, PrinterContext* context);
// Records the control's setting as the signed-edit mark when it is one of the signed position
// settings or its range goes below zero; any other control leaves the mark as it is.
void MarkSignedEdit(PrinterContext* context, const ControlRecord* control);
void ClearSignedEdit(PrinterContext* context);
// 1 when the character may be typed into a numeric edit: digits, backspace, the language's
// decimal separator, and '-' while a signed position is edited.
int IsNumericEditChar(PrinterContext* context, UINT character);

// ---- Filters run by the control window procedure ---------------------------------------------

// 1 when a character typed into the window of a text edit (kind 61 with item and String
// record) must be refused: the ASCII character set, and the room left in the item's bytes for
// the character's ANSI length. Any other control: 0.
int TextEditRefusesChar(PrinterContext* context, const ControlRecord* control, HWND window, WCHAR character);
// 1 when a paste into a full text edit (kind 61 with item and String record) without a
// selection must be refused.
int TextEditRefusesPaste(PrinterContext* context, const ControlRecord* control, HWND window);
// Whether a paste into the edit of a credential setting would leave a text the setting's rule
// refuses (the text outside the selection with the clipboard's): such a paste is refused whole,
// never cut to the edit's limit. False for a setting without a rule.
bool CredentialEditRefusesPaste(PrinterContext* context, WORD settingId, HWND window);
