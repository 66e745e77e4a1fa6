// The paste filters of the print-type dialogs: tests of the clipboard's ANSI text, made before
// an edit pastes it. A clipboard without text, or one that cannot be opened, refuses nothing:
// the edit's own paste then has nothing to insert.
#pragma once

// The first bytes of the text hold a DBCS lead byte or a character that is not an ASCII digit
// or letter.
bool ClipboardRefusedUnlessAlphanumeric(int bytes);
// The first bytes hold a DBCS lead byte or a character outside the name class (printable ASCII
// but the double quote and the colon).
bool ClipboardRefusedOutsideNames(int bytes);
// The first bytes, double-byte pairs skipped, hold a double quote.
bool ClipboardHoldsQuote(int bytes);

// The same tests on a given ANSI text (the clipboard's, or a test's).
bool AnsiRefusedUnlessAlphanumeric(const char* text, int bytes);
bool AnsiRefusedOutsideNames(const char* text, int bytes);
bool AnsiHoldsQuote(const char* text, int bytes);
