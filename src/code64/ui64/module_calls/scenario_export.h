// The scenario export around a settings save, and the device section of a settings file.
// An export E (a settings file the user chose) gets a file list beside it ("lst" for its
// extension) and a backup folder below the data folder's "kolt" folder holding a deployment
// settings file and one settings file per preset and per quality set. The folder operations
// are install/scenario_backup.h's, which may create and delete folders.
#pragma once
#include "winsub/types.h"

struct PrinterContext;

// Characters of an export's name code, without terminator.
constexpr int kNameCodeChars = 6;
// Entries of a list an export can name: one index character each ('0'-'9', then 'A'-'Z').
constexpr int kExportIndexChars = 36;

// Writes the export's deployment data: the header keys into file, the deployment settings
// file at backupPath, the preset and quality copies beside it and the file list. backupPath
// (MAX_PATH characters) is changed in place. 1 on success, else the failing step's 0.
int ExportScenarioData(const WCHAR* file, WCHAR* backupPath, PrinterContext* context);
// Saves the device section of a settings save into "QV71N855.txt" in the data folder (file
// is not used); with no flag other than 0x8002 the driver name stands in for the printer
// name meanwhile. The item walk's answer, 0 when the data folder is unknown.
int SerializeDeviceSection(HANDLE printer, const WCHAR* file, DWORD flags, PrinterContext* context);

// ---- Name codes ------------------------------------------------------------------------------

// A base-36 counter over the six characters at text ('0'-'9' then 'A'-'Z', most significant
// first): 'Z' wraps to '0' with a carry to the left; ZZZZZZ becomes 000000. Decrement is the
// exact inverse.
void IncrementNameCode(WCHAR* text);
void DecrementNameCode(WCHAR* text);
// value modulo 36^6 as six base-36 digits and a terminator into out (7 characters).
void FormatBase36Code(DWORD value, WCHAR* out);
// The time in seconds of a calendar of 31-day months and 372-day years from 1970, in 32 bits.
DWORD PseudoSecondsSince1970(const SYSTEMTIME* time);
// The character naming entry index of a list in an export's file names; 0 from
// kExportIndexChars on, where no name can be formed.
WCHAR ExportIndexChar(int index);
