// The machine's TrueType faces in the font combo boxes of the stamp, margin and copy-protection
// dialogs and in the face list of the TrueType pages: one enumeration callback fills both, and
// the combos keep a face name and its row in a pair of settings.
#pragma once
#include <cstdint>

#include "kolt/page_records.h"
#include "winsub/gdi.h"
#include "winsub/windows.h"

struct PrinterContext;

// A face-list row: the face padded with spaces to kFaceColumnChars, " > ", then the substitute,
// which therefore always starts at kSubstituteColumn.
inline constexpr int kFaceColumnChars = 31;
inline constexpr int kSubstituteColumn = 34;
// A row cut here (then stripped of trailing spaces) gives its face; device names are shown to here.
inline constexpr int kFaceNameChars = 32;
inline constexpr int kFontEnumTextChars = 1025;

// What AddTrueTypeFace is handed: the context, the list or combo it fills, and room for a row.
struct FontEnumBlock {
  PrinterContext* context;
  const ControlRecord* control;
  WCHAR text[kFontEnumTextChars];
};

// Writes the face-list row of face and substitute into text (kFontEnumTextChars).
void BuildFaceRow(WCHAR* text, const WCHAR* face, const WCHAR* substitute);

// The font-family callback (block: a FontEnumBlock*). Skips a family that is not TrueType or
// whose face begins with '@' (set vertically). For the TrueType pages' face list it appends
// the face's row with its current substitute; for any other control (a combo box) it appends
// the face with its index as item data. Always 1, so the walk goes on.
int CALLBACK AddTrueTypeFace(const LOGFONTW* font, const TEXTMETRICW* metric, DWORD fontType, LPARAM block);

// Fills the control's combo with the TrueType faces of the screen and picks the row of the
// face held in textSetting; when it is not there, the row of the default interface face, else
// row 0, whose face is then written into textSetting. The control's setting gets the row. The
// row count when textSetting's own face was found, else 0.
int FillFontChoice(PrinterContext* context, const PageRecord* page, ControlRecord* control, WORD textSetting);
// The combo's selected row into the control's setting and its face into textSetting.
void SelectFontChoice(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                      WORD textSetting);
// Selects the default face in the combo comboId of the page: the locked header/footer or
// copy-protection face where the locks say so, else the default interface face; row 0 when the
// face is not listed. control is the default button the call comes from.
void ResetFontChoice(PrinterContext* context, const PageRecord* page, ControlRecord* control, uint64_t wParam,
                     uint64_t lParam, WORD textSetting, WORD comboId);
