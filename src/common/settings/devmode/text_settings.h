// The ANSI text settings a DEVMODE carries, cleaned of control characters after a merge.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// One text setting and the bytes of its field.
struct TextSettingSize {
  SHORT settingId;  // 0 ends the table
  SHORT zero;
  LONG bytes;
};
static_assert(sizeof(TextSettingSize) == 8);

// The fifteen cleaned text settings, ending with a row of id 0.
const TextSettingSize* TextSettingSizeTable();
// The field bytes of a listed text setting; 0 for any other.
LONG TextSettingCapacity(WORD settingId);

// Copies source into destination without control characters (tab kept), double-byte
// characters whole, in at most capacity - 1 bytes and a terminator; reads at most capacity - 1
// bytes of source. A double-byte character whose trail byte would be the field's last byte
// ends the text; a lead byte not followed by a trail byte of the code page is dropped and the
// next byte judged alone. 1, or 0 for a missing buffer or no capacity.
int CopyPrintableText(char* destination, const char* source, DWORD capacity);
// 1 when the setting is not listed or is a credential (never cleaned), its text is empty, or
// it was cleaned (stored when the cleaning changed it); 0 when its text or the buffer is
// missing (the text stays).
int CleanTextSetting(WORD settingId, PrinterContext* context);
// Cleans the listed settings among 35 to 742.
void CleanTextSettings(PrinterContext* context);
