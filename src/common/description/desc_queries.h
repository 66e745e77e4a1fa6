// Questions about a printer context's description image that the image alone answers: the
// item of a setting, its type, default and values, and the font lists. A context without
// an image answers as if the setting had no item.
#pragma once
#include "kolt/description.h"
#include "winsub/types.h"

struct PrinterContext;

const DescItem* DescFindItemNode(WORD settingId, PrinterContext* context);
const ConstraintRow* DescItemRow(WORD settingId, PrinterContext* context);
WORD DescItemType(WORD settingId, PrinterContext* context);
WORD DescItemRawType(WORD settingId, PrinterContext* context);
DWORD DescItemDefault(WORD settingId, PrinterContext* context);
const void* DescItemValues(WORD settingId, PrinterContext* context, int16_t* defaultIndex);
int DescItemValueCount(WORD settingId, PrinterContext* context);

// 68-byte row of a font list and 128-byte row of the substitution table.
struct FontListRow {
  DWORD fontId;
  WCHAR name[32];
};
static_assert(sizeof(FontListRow) == 68);
struct FontSubstitutionRow {
  WCHAR face[32];
  WCHAR deviceFont[32];
};
static_assert(sizeof(FontSubstitutionRow) == 128);

// New zero-filled arrays the caller frees with FreeMem; null with no entries.
FontListRow* GetDeviceFontList(PrinterContext* context, int* count);
FontListRow* GetCartridgeFontList(PrinterContext* context, int* count);
FontSubstitutionRow* GetFontSubstitutionTable(PrinterContext* context, int* count);
