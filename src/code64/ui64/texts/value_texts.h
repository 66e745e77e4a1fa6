// The display text of a setting's current value, as the settings summary lists it.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// Room a caller gives for one value text.
enum : DWORD { kValueTextChars = 256 };
// Writes the text of the current value of the setting with that RPD key into buffer
// (capacity characters, always terminated): a list's string (remapped; a missing string gives
// "<n> is not string-ID"), on/off strings, a number in display units with the unit, a text
// value, or the stamp kind and name. Answers the buffer; null for a null buffer or capacity 0.
WCHAR* FormatSettingValueText(PrinterContext* context, WORD key, WCHAR* buffer, DWORD capacity);

// The same for a setting no RPD key reaches, by its id: a text setting's text, a bit's on/off
// string, the name the option-text table gives its stored value, else the number. An empty
// buffer when the context holds no such setting or the text is empty.
WCHAR* FormatSettingValueTextById(PrinterContext* context, WORD setting, WCHAR* buffer, DWORD capacity);

// The user code every job carries: the code in use (a deployment's, the provider's or the one
// typed at the prompt) before the settings' own field, which only the installing context holds.
// Both formatters above read the user-code setting so. Empty when no code is in use.
WCHAR* FormatJobUserCodeText(PrinterContext* context, WCHAR* buffer, DWORD capacity);
