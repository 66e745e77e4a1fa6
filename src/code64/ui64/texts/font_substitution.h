// The combined font list (the device fonts, then the option fonts) and the TrueType
// substitution table held in the settings image.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;
struct FontSubstitutionRow;

// rdmDeviceFontNum + rdmOptionFontNum.
int GetFontListCount(PrinterContext* context);
// The name of entry index of the combined list; an empty text past its end (never null).
const WCHAR* GetFontListName(PrinterContext* context, int index);
// Replaces the substitution table with block (count rows, FreeMem-owned; the image owns it
// afterwards). The first call keeps the table of before any change for the sheet's Cancel and
// never frees it here; later calls free the table they replace. A null block reloads the
// default table from printer data and answers that load's result; else 1.
int SetFontSubstitutionTable(PrinterContext* context, WORD count, FontSubstitutionRow* block);
// The substitute of the TrueType face (exact, case-sensitive match); without a table or a
// match the first name of the combined list.
const WCHAR* FindFontSubstitute(PrinterContext* context, const WCHAR* face);
