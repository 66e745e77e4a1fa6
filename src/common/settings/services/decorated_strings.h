// User-visible texts by string id from the interface resource DLL, and the decoration of
// some of them with current setting values, paper sizes and units.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// {string id, setting id, decoration kind}; the table ends with string id 0.
struct StringDecorationRow {
  LONG stringId;
  LONG settingId;
  LONG kind;
};
static_assert(sizeof(StringDecorationRow) == 12);

enum : LONG {
  kDecorateSettingText = 1,  // append ":" and the setting's text
  kDecoratePaperSize = 2,    // custom paper dimensions with their unit
  kDecorateUnitName = 3,     // the string becomes the display unit's name
  kDecorateByModule = 4,     // feature-module event 16
  kDecorateSizeRange = 5,    // the custom-size range filled into a format
  kDecorateCustomMedia = 6,  // a custom media name; not in this build
};
constexpr int kStringDecorationRowCount = 79;

// 79 rows and the end row.
const StringDecorationRow* GetStringDecorationTable();
// The first row of the string id, or null.
const StringDecorationRow* FindStringDecoration(LONG stringId);

// Empties buffer, then loads the string (at most capacity - 1 characters); with decorate
// set, decorates it. Without a resource DLL the text stays empty and is not decorated.
void LoadResourceString(PrinterContext* context, UINT stringId, WCHAR* buffer, int capacity, int decorate);
// Decorates a loaded string in place by the decoration table, within capacity characters.
void DecorateString(PrinterContext* context, UINT stringId, WCHAR* buffer, int capacity);

// The pieces of the paper-dimension and size-range decorations, with the display facts given:
// appends "(w x l<unit>)" in display units (0.1 mm or 0.01 inch) within capacity; and fills
// the first two "%s" of format with the two texts (every other '%' stays as it stands).
void AppendPaperDimensions(WCHAR* buffer, int capacity, LONG width, LONG length, int metric,
                           const WCHAR* unitName, int commaDecimal);
void FillTwoTextFormat(WCHAR* buffer, int capacity, const WCHAR* format, const WCHAR* first,
                       const WCHAR* second);
