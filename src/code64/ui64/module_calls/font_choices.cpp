#include "ui64/module_calls/font_choices.h"

#include "bus/module_bus.h"
#include "foundation/default_ui_font.h"
#include "foundation/wide_text.h"
#include "settings/item_store.h"
#include "settings/locks/setting_locks.h"
#include "settings/values/credential_text.h"
#include "tables/setting_ids.h"
#include "ui64/session/page_lookups.h"
#include "ui64/texts/font_substitution.h"
#include "winsub/codepage.h"
#include "winsub/user.h"

namespace {
constexpr WORD kFaceList = kControl_RPD_IDC_TTF_CHOICE_TTF;
constexpr WCHAR kVerticalMark = u'@';
// The default face follows the locks only while this build switch is on.
constexpr WORD kBuildSwitchLockedFonts = 2;
// The face of a setting is read as at most this many characters.
constexpr int kSettingFaceChars = 32;
constexpr int kComboTextChars = 256;

// The combos' controls are bound to the face; the row goes to a work setting of its own.
struct FontRowSetting {
  WORD comboId;
  WORD rowSetting;
};
const FontRowSetting kFontRowSettings[] = {
    {kControl_RPD_IDC_STAMP_CHAR_CHOICE_FONT, kSetting_wdmWmFont},
    {kControl_RPD_IDC_HF_CHOICE_FONT, kSetting_wdmHFFont},
    {kControl_RPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_FONT, kSetting_wdmCopyProtectFont},
};

// The text setting that takes a combo's face.
WORD FaceSettingOf(const ControlRecord* control) {
  if (!control) return 0;
  switch (control->controlId) {
    case kControl_RPD_IDC_STAMP_CHAR_CHOICE_FONT:
      return kSetting_wdmWmFontName;
    case kControl_RPD_IDC_HF_CHOICE_FONT:
      return kSetting_rdmHFFontName;
    case kControl_RPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_FONT:
      return kSetting_rdmCopyProtectFontName;
    default:
      return 0;
  }
}

void SetRow(PrinterContext* context, const ControlRecord* control, int row) {
  for (const FontRowSetting& entry : kFontRowSettings)
    if (control && entry.comboId == control->controlId) SetItemValue(context, entry.rowSetting, row);
}

HWND WindowOf(const ControlRecord* control) { return control ? control->window : nullptr; }

// The row whose text is face, compared exactly; -1 when none is.
int FindComboRow(HWND combo, const WCHAR* face) {
  auto count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
  WCHAR text[kComboTextChars];
  for (int row = 0; row < count; ++row) {
    if (SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(row), 0) >= kComboTextChars) continue;
    text[0] = 0;
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text));
    if (WideEqual(text, face)) return row;
  }
  return -1;
}

// The row's text into face (kComboTextChars); empty for a row that is not there.
void ReadComboRow(HWND combo, int row, WCHAR* face) {
  face[0] = 0;
  if (row < 0 || SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(row), 0) >= kComboTextChars) return;
  SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(face));
}

// A face of another script's machine (a Japanese face on a Western code page) is not offered:
// its name reads as stray marks in the lists, and the printer's Western fonts cannot print it.
bool IsCharsetShown(BYTE charset) {
  constexpr UINT kJapaneseCodePage = 932;
  if (charset == ANSI_CHARSET || charset == DEFAULT_CHARSET) return true;
  return charset == SHIFTJIS_CHARSET && GetACP() == kJapaneseCodePage;
}

void NumberRows(HWND combo) {
  auto count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
  for (int row = 0; row < count; ++row)
    SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(row), static_cast<LPARAM>(row));
}

// The control's setting gets row, textSetting the row's face, and the combo shows the row.
void TakeRow(PrinterContext* context, ControlRecord* control, HWND combo, int row, WORD textSetting) {
  WCHAR face[kComboTextChars];
  ReadComboRow(combo, row, face);
  SetRow(context, control, row);
  SetItemText(context, FindItemById(context, textSetting), face);
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
}

// The face a text setting holds, cut to kSettingFaceChars.
void ReadSettingFace(PrinterContext* context, WORD settingId, WCHAR* face) {
  WCHAR text[kComboTextChars] = {};
  GetItemTextById(context, settingId, text, kComboTextChars);
  WideCopyCut(face, kSettingFaceChars + 1, text);
}

// The face the default button restores in the dialog of pageId.
void DefaultFace(PrinterContext* context, WORD pageId, WCHAR* face) {
  face[0] = 0;
  bool marginDialog = pageId == kPage_RPD_IDD_DIALOG_MARGIN;
  bool copyProtectDialog = pageId == kPage_RPD_IDD_DIALOG_ILLEGALCOPY_PROTECT;
  if (IsBuildFeatureOn(context, kBuildSwitchLockedFonts, 0)) {
    if (IsDefaultLocked(context)) {
      if (marginDialog) return ReadSettingFace(context, kSetting_rdmHFFontName, face);
      if (copyProtectDialog) return ReadSettingFace(context, kSetting_rdmCopyProtectFontName, face);
    } else if (marginDialog && IsHeaderFooterLocked(context)) {
      return ReadSettingFace(context, kSetting_rdmHFFontName, face);
    }
  }
  GetDefaultUiFontName(context, face, kSettingFaceChars + 1);
}
}  // namespace

void BuildFaceRow(WCHAR* text, const WCHAR* face, const WCHAR* substitute) {
  WideCopyCut(text, kFaceColumnChars + 1, face ? face : u"");
  int length = lstrlenW(text);
  for (; length < kFaceColumnChars; ++length) text[length] = u' ';
  text[length] = 0;
  WideAppend(text, kFontEnumTextChars, u" > ");
  // A face of 31 characters leaves the column full: the substitute still starts at 34.
  WCHAR* tail = text + kSubstituteColumn;
  WideCopyCut(tail, kFontEnumTextChars - kSubstituteColumn, substitute ? substitute : u"");
}

int CALLBACK AddTrueTypeFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD fontType, LPARAM block) {
  auto* enumeration = reinterpret_cast<FontEnumBlock*>(block);
  if (!font || !enumeration || !(fontType & TRUETYPE_FONTTYPE) || font->lfFaceName[0] == kVerticalMark ||
      !IsCharsetShown(font->lfCharSet))
    return 1;
  HWND window = WindowOf(enumeration->control);
  if (!window) return 1;
  WCHAR face[LF_FACESIZE];
  WideCopyCut(face, LF_FACESIZE, font->lfFaceName);
  if (enumeration->control->controlId == kFaceList) {
    // A stored substitute fills its 32 characters without a terminator when it is that long.
    WCHAR substitute[kFaceNameChars + 1] = {};
    const WCHAR* stored = FindFontSubstitute(enumeration->context, face);
    for (int i = 0; stored && i < kFaceNameChars && stored[i]; ++i) substitute[i] = stored[i];
    BuildFaceRow(enumeration->text, face, substitute);
    SendMessageW(window, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(enumeration->text));
    return 1;
  }
  // A face the printer cannot be sent by its name (the stamp's font goes by name, in ASCII) is
  // not offered: stored, it would reach the printer as another name.
  if (CheckCredentialText(enumeration->context, FaceSettingOf(enumeration->control), face) !=
      kCredentialValid)
    return 1;
  LRESULT row = SendMessageW(window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(face));
  if (row >= 0) SendMessageW(window, CB_SETITEMDATA, static_cast<WPARAM>(row), row);
  return 1;
}

int FillFontChoice(PrinterContext* context, const PageRecord*, ControlRecord* control, WORD textSetting) {
  HWND combo = WindowOf(control);
  if (!context || !combo) return 0;
  FontEnumBlock enumeration{context, control, {}};
  HWND desktop = GetDesktopWindow();
  HDC screen = GetDC(desktop);
  if (screen) {
    EnumFontFamiliesW(screen, nullptr, AddTrueTypeFace, reinterpret_cast<LPARAM>(&enumeration));
    ReleaseDC(desktop, screen);
  }
  NumberRows(combo);
  WCHAR face[kComboTextChars];
  ReadSettingFace(context, textSetting, face);
  int row = FindComboRow(combo, face);
  if (row >= 0) {
    SetRow(context, control, row);
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
    return static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
  }
  GetDefaultUiFontName(context, face, kSettingFaceChars + 1);
  row = FindComboRow(combo, face);
  TakeRow(context, control, combo, row < 0 ? 0 : row, textSetting);
  return 0;
}

void SelectFontChoice(PrinterContext* context, const PageRecord*, ControlRecord* control, WORD textSetting) {
  HWND combo = WindowOf(control);
  if (!context || !combo) return;
  auto row = static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
  if (row < 0) return;
  TakeRow(context, control, combo, row, textSetting);
}

void ResetFontChoice(PrinterContext* context, const PageRecord* page, ControlRecord*, uint64_t, uint64_t,
                     WORD textSetting, WORD comboId) {
  if (!context || !page || !page->window) return;
  HWND combo = GetDlgItem(page->window, comboId);
  ControlRecord* comboControl = ContextControl(context, FindControlById(context, page, comboId));
  if (!combo || !comboControl) return;
  WCHAR face[kComboTextChars];
  DefaultFace(context, page->pageId, face);
  int row = FindComboRow(combo, face);
  TakeRow(context, comboControl, combo, row < 0 ? 0 : row, textSetting);
}
