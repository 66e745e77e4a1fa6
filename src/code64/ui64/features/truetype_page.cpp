/*
 * Runs the page and the dialog on which each TrueType face is given a device font to print with.
 * TrueTypeControlHook lets only those two pages through, and TrueTypePageHook then passes each
 * message on by control id to the face list, the device list or a default button. The rows of the
 * face list are the working state: a row holds the face and, from kSubstituteColumn on, its
 * substitute. Choosing a device font rewrites the selected row, and StoreFontSubstitutions then
 * builds the whole table anew from all rows. Both list fills end by matching the device list to
 * the selected face, so either list may be set up first.
 */
#include "ui64/features/truetype_page.h"

#include "description/desc_queries.h"
#include "foundation/alloc.h"
#include "foundation/wide_text.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "ui64/controls/page_refresh.h"
#include "ui64/features/page_defaults.h"
#include "ui64/module_calls/font_choices.h"
#include "ui64/session/page_lookups.h"
#include "ui64/texts/font_substitution.h"
#include "winsub/gdi.h"
#include "winsub/prsht.h"
#include "winsub/user.h"

namespace {
// The page and the dialog share the two list ids but differ in the default button and the face
// edit, so code that writes the edit must look at the page id first.
enum : WORD {
  kFaceList = kControl_RPD_IDC_TTF_CHOICE_TTF,
  kDeviceList = kControl_RPD_IDC_TTF_CHOICE_DEVICEFONT,
  kDefaultButton = kControl_RPD_IDC_TTF_BUTTON_DEFAULT,
  kDialogDefaultButton = kControl_RPD_IDC_USER_TTF_BUTTON_DEFAULT,
  kPageFaceEdit = kControl_RPD_IDC_TTF_SELECT_TTF,
  kDialogFaceEdit = kControl_RPD_IDC_USER_TTF_SELECT_TTF,
};
// Windows lists the vertical-writing variant of a font under its name with this character in
// front; FillDeviceList leaves such names out.
constexpr WCHAR kVerticalMark = u'@';
constexpr UINT kSelectionChanged = LBN_SELCHANGE;

bool IsTrueTypePage(const PageRecord* page) {
  return page && (page->pageId == kPage_RPD_IDD_TTF || page->pageId == kPage_RPD_IDD_DIALOG_USER_TTF);
}

// The model's templates may put other controls under the lists' ids; only list boxes are filled.
bool IsListWindow(HWND window) {
  // Sixteen characters hold "ListBox" and its terminator; a longer class name arrives cut and
  // still does not match.
  WCHAR name[16] = {};
  return window && GetClassNameW(window, name, 16) > 0 && WideEqualNoCase(name, u"ListBox");
}

// The parent of the control's window is preferred; the page's window serves when the control has
// none. The result can be null.
HWND DialogOf(const PageRecord* page, const ControlRecord* control) {
  if (control && control->window) return GetParent(control->window);
  return page ? page->window : nullptr;
}

// Row text of the list into text (kFontEnumTextChars); false for a row that is not there.
bool ReadListRow(HWND list, LRESULT row, WCHAR* text) {
  // Emptied before any test, so a caller that ignores the result, as EnumerateFaces does, still
  // gets a valid string.
  text[0] = 0;
  if (row < 0) return false;
  // LB_GETTEXT copies without a limit, so the length is asked first. A length equal to the
  // capacity is refused too, as the terminator would not fit, and LB_ERR is caught by the test for
  // negatives.
  LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
  if (length < 0 || length >= kFontEnumTextChars) return false;
  return SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text)) != LB_ERR;
}

// The answer points into the caller's row, or to an empty text when the row ends before the
// column. It must be used before that buffer is overwritten.
const WCHAR* SubstituteOf(const WCHAR* row) {
  return lstrlenW(row) >= kSubstituteColumn ? row + kSubstituteColumn : u"";
}

// The row's face: cut at kFaceNameChars, trailing spaces removed.
void FaceOfRow(const WCHAR* row, WCHAR* face) {
  WideCopyCut(face, kFaceNameChars + 1, row);
  for (int end = lstrlenW(face); end > 0 && face[end - 1] == u' '; --end) face[end - 1] = 0;
}

// A pair's field holds 32 characters, without a terminator when it is full (the block is zeroed).
void CopyPairField(WCHAR (&field)[kFaceNameChars], const WCHAR* text) {
  for (int i = 0; i < kFaceNameChars && text[i]; ++i) field[i] = text[i];
}

// An empty row clears the edit, which is what happens when the face list has no rows.
void ShowFace(const PageRecord* page, HWND dialog, const WCHAR* row) {
  WCHAR face[kFaceNameChars + 1];
  FaceOfRow(row, face);
  WORD edit = page->pageId == kPage_RPD_IDD_DIALOG_USER_TTF ? kDialogFaceEdit : kPageFaceEdit;
  SetWindowTextW(GetDlgItem(dialog, edit), face);
}

void MarkSheetChanged(HWND dialog) {
  if (dialog) SendMessageW(GetParent(dialog), PSM_CHANGED, reinterpret_cast<WPARAM>(dialog), 0);
}

// The device list's first row whose text is exactly name; LB_ERR when none is.
LRESULT FindDeviceRow(HWND devices, const WCHAR* name) {
  // Names are compared here because LB_FINDSTRINGEXACT ignores case.
  auto count = SendMessageW(devices, LB_GETCOUNT, 0, 0);
  WCHAR text[kFontEnumTextChars];
  for (LRESULT row = 0; row < count; ++row)
    if (ReadListRow(devices, row, text) && WideEqual(text, name)) return row;
  return LB_ERR;
}

// The device list shows the selected face's substitute chosen, or none while no face is
// selected or the list lacks it; a filled list is never left without the choice it stands for.
void ChooseShownSubstitute(HWND dialog) {
  HWND faces = GetDlgItem(dialog, kFaceList);
  HWND devices = GetDlgItem(dialog, kDeviceList);
  if (!faces || !devices) return;
  WCHAR row[kFontEnumTextChars];
  LRESULT match = LB_ERR;
  if (ReadListRow(faces, SendMessageW(faces, LB_GETCURSEL, 0, 0), row))
    match = FindDeviceRow(devices, SubstituteOf(row));
  // LB_SETCURSEL with -1 removes the selection.
  SendMessageW(devices, LB_SETCURSEL, static_cast<WPARAM>(match == LB_ERR ? -1 : match), 0);
}

// A row's index is not its index in the font list, since vertical names are skipped; this is why
// rows are looked up by text elsewhere.
int FillDeviceList(PrinterContext* context, HWND list) {
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  int count = GetFontListCount(context);
  for (int i = 0; i < count; ++i) {
    const WCHAR* name = GetFontListName(context, i);
    if (name[0] != kVerticalMark) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  }
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  ChooseShownSubstitute(GetParent(list));
  // Nothing was painted while redraw was off, so the list must be invalidated to show its new
  // rows.
  InvalidateRect(list, nullptr, TRUE);
  return 1;
}

int EnumerateFaces(PrinterContext* context, const PageRecord* page, const ControlRecord* control) {
  HWND list = control->window;
  HWND dialog = DialogOf(page, control);
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  // AddTrueTypeFace gets this block through the enumeration's lParam; its text buffer is used
  // again below to read the first row.
  FontEnumBlock enumeration{context, control, {}};
  HWND desktop = GetDesktopWindow();
  if (HDC screen = GetDC(desktop)) {
    // With no family name given, the callback is called for one font of each family.
    EnumFontFamiliesW(screen, nullptr, AddTrueTypeFace, reinterpret_cast<LPARAM>(&enumeration));
    ReleaseDC(desktop, screen);
  }
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  // Setting a selection by message sends no LBN_SELCHANGE, so SelectFace does not run and the edit
  // and the device list are brought into line by the steps below.
  SendMessageW(list, LB_SETCURSEL, 0, 0);
  ReadListRow(list, 0, enumeration.text);
  ShowFace(page, dialog, enumeration.text);
  HWND devices = GetDlgItem(dialog, kDeviceList);
  // Scrolled to the top before the choice is made, because LB_SETCURSEL scrolls its row into view
  // and a later reset could hide it again.
  SendMessageW(devices, LB_SETTOPINDEX, 0, 0);
  ChooseShownSubstitute(dialog);
  InvalidateRect(devices, nullptr, TRUE);
  return 1;
}

int SelectFace(const PageRecord* page, const ControlRecord* control) {
  HWND list = control->window;
  HWND dialog = DialogOf(page, control);
  WCHAR row[kFontEnumTextChars];
  if (!ReadListRow(list, SendMessageW(list, LB_GETCURSEL, 0, 0), row)) return 1;
  ShowFace(page, dialog, row);
  HWND devices = GetDlgItem(dialog, kDeviceList);
  LRESULT match = FindDeviceRow(devices, SubstituteOf(row));
  if (match == LB_ERR) return 1;
  SendMessageW(devices, LB_SETCURSEL, static_cast<WPARAM>(match), 0);
  // A disabled list cannot be scrolled by the user, who must still see the substitute.
  if (!IsWindowEnabled(devices)) SendMessageW(devices, LB_SETTOPINDEX, static_cast<WPARAM>(match), 0);
  return 1;
}

// Gives the selected face the chosen device font. Nothing changes unless both lists have a
// readable selected row.
int ChooseSubstitute(PrinterContext* context, const PageRecord* page, const ControlRecord* control) {
  HWND devices = control->window;
  HWND dialog = DialogOf(page, control);
  HWND faces = GetDlgItem(dialog, kFaceList);
  LRESULT faceRow = SendMessageW(faces, LB_GETCURSEL, 0, 0);
  LRESULT deviceRow = SendMessageW(devices, LB_GETCURSEL, 0, 0);
  WCHAR row[kFontEnumTextChars];
  WCHAR device[kFontEnumTextChars];
  if (!ReadListRow(faces, faceRow, row) || !ReadListRow(devices, deviceRow, device)) return 1;
  WCHAR face[kFaceNameChars + 1];
  // The face must be copied out first, because BuildFaceRow writes the new row over the buffer it
  // came from.
  FaceOfRow(row, face);
  BuildFaceRow(row, face, device);
  // A list box cannot change a row's text, so the row is replaced. With face row 3, the new text
  // goes in at 3, the old row moves to 4 and is deleted there, and 3 is selected again.
  // LB_INSERTSTRING does not sort, so the face keeps its place.
  SendMessageW(faces, LB_INSERTSTRING, static_cast<WPARAM>(faceRow), reinterpret_cast<LPARAM>(row));
  SendMessageW(faces, LB_DELETESTRING, static_cast<WPARAM>(faceRow + 1), 0);
  SendMessageW(faces, LB_SETCURSEL, static_cast<WPARAM>(faceRow), 0);
  StoreFontSubstitutions(context, faces);
  MarkSheetChanged(dialog);
  return 1;
}

int RestoreDefaultTable(PrinterContext* context, const PageRecord* page, const ControlRecord* control) {
  // A null table asks for the defaults, unlike an empty one. This comes before the faces are
  // listed again, as their rows are built anew with this context.
  SetFontSubstitutionTable(context, 0, nullptr);
  const ControlRecord* faces = FindControlById(context, page, kFaceList);
  HWND dialog = DialogOf(page, control);
  if (faces && faces->window && IsListWindow(faces->window)) EnumerateFaces(context, page, faces);
  MarkSheetChanged(dialog);
  if (PageRecord* own = ContextPage(context, page)) RefreshPage(context, own, 1);
  return 1;
}

// ---- Drawing ----------------------------------------------------------------------------------

// A cell's text stands well off the list's edge and off the rule between the columns, as a
// list's text does, not against them.
constexpr LONG kCellTextIndent = 5;

// Centres the text by the font's height: a cell from 20 to 36 with a height of 14 starts the text
// at 21. ETO_OPAQUE fills the whole cell with the background colour, even for an empty text, and
// ETO_CLIPPED keeps a long name out of the next column.
void DrawCellText(HDC dc, const RECT& cell, const WCHAR* text, int length) {
  SIZE extent{};
  GetTextExtentPoint32W(dc, u"A", 1, &extent);
  int top = cell.top + (cell.bottom - cell.top - extent.cy) / 2;
  ExtTextOutW(dc, cell.left + kCellTextIndent, top, ETO_CLIPPED | ETO_OPAQUE, &cell, text,
              static_cast<UINT>(length), nullptr);
}

void DrawRow(const DRAWITEMSTRUCT* item, bool faceList) {
  WCHAR row[kFontEnumTextChars];
  HDC dc = item->hDC;
  COLORREF background = GetSysColor(COLOR_WINDOW);
  COLORREF text = GetSysColor(COLOR_MENUTEXT);
  if (!IsWindowEnabled(item->hwndItem)) {
    // A list the user may not change still shows which entry stands for the selected face
    // (it is scrolled into sight for that): that row in the shadow colour, the others greyed.
    bool chosen = (item->itemState & ODS_SELECTED) != 0;
    background = GetSysColor(chosen ? COLOR_BTNSHADOW : COLOR_BTNFACE);
    text = GetSysColor(chosen ? COLOR_HIGHLIGHTTEXT : COLOR_GRAYTEXT);
  } else if (item->itemState & ODS_SELECTED) {
    background = GetSysColor(COLOR_HIGHLIGHT);
    text = GetSysColor(COLOR_HIGHLIGHTTEXT);
  }
  COLORREF oldBackground = SetBkColor(dc, background);
  SetTextColor(dc, text);
  // For an empty list Windows sends itemID -1; the cast to int keeps it negative, ReadListRow
  // refuses it, and a blank row is drawn.
  if (!ReadListRow(item->hwndItem, static_cast<int>(item->itemID), row)) row[0] = 0;
  int faceLength = lstrlenW(row) < kFaceNameChars ? lstrlenW(row) : kFaceNameChars;
  RECT cell = item->rcItem;
  if (!faceList) {
    DrawCellText(dc, cell, row, faceLength);
  } else {
    LONG middle = (cell.left + cell.right) / 2;
    RECT left = {cell.left, cell.top, middle, cell.bottom};
    RECT right = {middle, cell.top, cell.right, cell.bottom};
    DrawCellText(dc, left, row, faceLength);
    const WCHAR* substitute = SubstituteOf(row);
    DrawCellText(dc, right, substitute, lstrlenW(substitute));
    // The rules come after both cells, whose opaque fill would paint over them. In a cell from 0
    // to 300 the middle is 150 and the column rule stands at 149, the last pixel of the left half.
    MoveToEx(dc, middle - 1, cell.top, nullptr);
    LineTo(dc, middle - 1, cell.bottom);
    MoveToEx(dc, cell.left, cell.bottom - 1, nullptr);
    LineTo(dc, cell.right, cell.bottom - 1);
  }
  SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
  SetBkColor(dc, oldBackground);
  // DrawFocusRect inverts pixels, so it has to follow the painting of the row; a second call on
  // the same pixels would erase it.
  if ((item->itemAction & ODA_FOCUS) || (item->itemState & ODS_FOCUS)) DrawFocusRect(dc, &item->rcItem);
}

// Answers 1 even when nothing is drawn, so the message counts as consumed.
int DrawListRow(uint64_t lParam, bool faceList) {
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  if (item && item->hDC && (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) DrawRow(item, faceList);
  return 1;
}

int FaceListMessage(PrinterContext* context, const PageRecord* page, const ControlRecord* control,
                    DWORD message, uint64_t wParam, uint64_t lParam) {
  if (!IsListWindow(control->window)) return 0;
  if (message == WM_DRAWITEM) return DrawListRow(lParam, true);
  if (message == WM_INITDIALOG) return EnumerateFaces(context, page, control);
  if (message == WM_COMMAND && HIWORD(wParam) == kSelectionChanged) return SelectFace(page, control);
  return 0;
}

int DeviceListMessage(PrinterContext* context, const PageRecord* page, const ControlRecord* control,
                      DWORD message, uint64_t wParam, uint64_t lParam) {
  if (!IsListWindow(control->window)) return 0;
  if (message == WM_DRAWITEM) return DrawListRow(lParam, false);
  if (message == WM_INITDIALOG) return FillDeviceList(context, control->window);
  if (message == WM_COMMAND && HIWORD(wParam) == kSelectionChanged)
    return ChooseSubstitute(context, page, control);
  return 0;
}
}  // namespace

// Works in two passes: the first counts the rows to store and gives up on an unreadable one before
// anything is allocated, the second fills the pairs. Of three rows where one has the default font,
// two pairs are stored.
int StoreFontSubstitutions(PrinterContext* context, HWND list) {
  if (!context || !list) return 0;
  auto rows = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
  const WCHAR* defaultFont = GetFontListName(context, 0);
  WCHAR row[kFontEnumTextChars];
  int count = 0;
  for (int i = 0; i < rows; ++i) {
    if (!ReadListRow(list, i, row)) return 0;
    if (!WideEqual(SubstituteOf(row), defaultFont)) ++count;
  }
  // At least one row, so that an empty table is a table and not the request for the defaults.
  auto* pairs = static_cast<FontSubstitutionRow*>(
      AllocMem(static_cast<DWORD>(sizeof(FontSubstitutionRow)) * static_cast<DWORD>(count > 0 ? count : 1)));
  if (!pairs) return 0;
  int stored = 0;
  // The test against count keeps the writes inside the block, which was sized by the first pass.
  for (int i = 0; i < rows && stored < count; ++i) {
    if (!ReadListRow(list, i, row) || WideEqual(SubstituteOf(row), defaultFont)) continue;
    WCHAR face[kFaceNameChars + 1];
    FaceOfRow(row, face);
    CopyPairField(pairs[stored].face, face);
    CopyPairField(pairs[stored].deviceFont, SubstituteOf(row));
    ++stored;
  }
  // The block is handed over with the call and must not be freed here.
  return SetFontSubstitutionTable(context, static_cast<WORD>(stored), pairs);
}

int TrueTypeControlHook(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                        DWORD message, uint64_t wParam, uint64_t lParam, void*) {
  if (!IsTrueTypePage(page)) return 0;
  return TrueTypePageHook(context, page, control, message, wParam, lParam);
}

int TrueTypePageHook(PrinterContext* context, const PageRecord* page, ControlRecord* control, DWORD message,
                     uint64_t wParam, uint64_t lParam) {
  if (!context || !page || !control) return 0;
  // The low word names the control that sent the command. Without this test, a command from
  // another control could reset the table through a default button's record.
  if (message == WM_COMMAND && LOWORD(wParam) != control->controlId) return 0;
  switch (control->controlId) {
    case kDeviceList:
      return DeviceListMessage(context, page, control, message, wParam, lParam);
    case kFaceList:
      return FaceListMessage(context, page, control, message, wParam, lParam);
    case kDefaultButton:
      return message == WM_COMMAND ? RestoreDefaultTable(context, page, control) : 0;
    case kDialogDefaultButton:
      // The document's dialog also brings back how TrueType text prints.
      if (message != WM_COMMAND) return 0;
      // Done before RestoreDefaultTable, which ends by refreshing the page, so that one refresh
      // follows both changes.
      RestoreDialogDefaults(context, page);
      return RestoreDefaultTable(context, page, control);
    default:
      return 0;
  }
}
