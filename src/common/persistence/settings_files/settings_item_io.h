// One item of a settings file: its key read from an INI image or appended to a section being
// built. The walks of the settings files
// use these; each item is read or written under its value name.
#pragma once
#include "kolt/option_item.h"
#include "persistence/settings_files/ini_codec.h"
#include "winsub/windows.h"

struct PrinterContext;

// What reading one item's key gave.
enum ItemKeyRead : int {
  kItemKeyTaken = 0,    // the value was stored into the item
  kItemKeyKept = 1,     // the key is present but names nothing to store (an empty text)
  kItemKeyMissing = 2,  // no such key
  kItemKeyBad = 3,      // a value that does not parse or fit; the item is left as it was
};

// 1 for a path that begins with a drive letter and a colon.
int IsDriveLetterPath(const WCHAR* path);
// Decimal text of a 32-bit value: an optional sign and digits, nothing after them. False for
// anything else or a value outside -2^31 .. 2^32-1.
bool ParseItemNumber(const WCHAR* text, uint32_t* value);

// Reads the key of the item's value name from the section image at sectionPosition with the
// running position: numbers by type, bit items 0 or 1, text as text.
ItemKeyRead ReadItemKey(PrinterContext* context, OptionItem* item, const CHAR* sectionPosition,
                        DWORD* position);
// Appends "valueName=value" to the buffer; 1 on success, 1 without a line for an item without
// a value name or a field no text stands for.
int AppendItemKey(PrinterContext* context, OptionItem* item, IniOutputBuffer* buffer, DWORD* fillOffset);
