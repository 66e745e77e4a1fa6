/*
 * Handles the messages of the edit page's stamp group, of the three dialogs that make or edit a
 * stamp, and of the font combos and layout of the margin and copy-protection dialogs.
 * StampControlHook passes a message on by page id, the page hooks choose by control id, and a
 * result of 0 leaves the message to the control's normal handling. A list row and a stamp share
 * one number, kept in rdmWmID, so the list and the stored stamps must change together. A new or
 * edit button leaves a mark in the change state, which the dialog it opens reads and clears at its
 * start.
 */
#include "ui64/features/stamp_page.h"

#include "bus/module_bus.h"
#include "foundation/wide_text.h"
#include "persistence/lists/user_lists.h"
#include "settings/item_store.h"
#include "settings/services/decorated_strings.h"
#include "tables/setting_ids.h"
#include "ui64/change/messages.h"
#include "ui64/change/option_change.h"
#include "ui64/controls/control_kinds.h"
#include "ui64/controls/page_bands.h"
#include "ui64/controls/page_refresh.h"
#include "ui64/module_calls/font_choices.h"
#include "ui64/module_calls/stamp_list_files.h"
#include "ui64/session/page_lookups.h"
#include "ui64/sheet/sub_dialog.h"
#include "winsub/gdi.h"
#include "winsub/user.h"

namespace {
// The ids are WORD-sized like controlId and LOWORD(wParam), so they compare directly and fit the
// low word of a change-state mark.
enum : WORD {
  // The edit page's stamp group.
  kStampSwitch = kControl_RPD_IDC_EDIT_CHOICE_STAMP,
  kStampList = kControl_RPD_IDC_EDIT_CHOICE_STAMP_TYPE,
  kEditButton = kControl_RPD_IDC_EDIT_BUTTON_STAMP,
  kNewTextButton = kControl_RPD_IDC_EDIT_BUTTON_CHARSTAMP,
  kNewImageButton = kControl_RPD_IDC_EDIT_BUTTON_IMAGESTAMP,
  kNewOverlayButton = kControl_RPD_IDC_EDIT_BUTTON_OVERLAY,
  kDeleteButton = kControl_RPD_IDC_EDIT_BUTTON_STAMP_DEL,
  kEditDefaultButton = kControl_RPD_IDC_EDIT_BUTTON_DEFAULT,
  // The three stamp dialogs.
  kTextName = kControl_RPD_IDC_STAMP_CHAR_EDIT_NAME,
  kTextText = kControl_RPD_IDC_STAMP_CHAR_EDIT_CHAR,
  kTextFont = kControl_RPD_IDC_STAMP_CHAR_CHOICE_FONT,
  kTextDefault = kControl_RPD_IDC_STAMP_CHAR_BUTTON_DEFAULT,
  kImageName = kControl_RPD_IDC_STAMP_IMAGE_EDIT_NAME,
  kImageFile = kControl_RPD_IDC_STAMP_IMAGE_EDIT_FILE,
  kImageDefault = kControl_RPD_IDC_STAMP_IMAGE_BUTTON_DEFAULT,
  kOverlayName = kControl_RPD_IDC_OVERLAY_EDIT_NAME,
  kOverlayFile = kControl_RPD_IDC_OVERLAY_EDIT_FILE,
  kOverlayDefault = kControl_RPD_IDC_OVERLAY_BUTTON_DEFAULT,
  // The margin dialog.
  kHeaderFooterFont = kControl_RPD_IDC_HF_CHOICE_FONT,
  kMarginDefault = kControl_RPD_IDC_MARGIN_BUTTON_DEFAULT,
  kMarginFace = kControl_RPD_IDC_MARGIN_EDIT_FACE_MM,
  kMarginBack = kControl_RPD_IDC_MARGIN_EDIT_BACK_MM,
  kMarginSide = kControl_RPD_IDC_MARGIN_EDIT_MARGIN,
  kMarginTopBottom = kControl_RPD_IDC_MARGIN_EDIT_MARGIN_TB,
  // The copy-protection dialog.
  kCopyProtectFont = kControl_RPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_FONT,
  kCopyProtectDefault = kControl_RPD_IDC_ILLEGALCOPY_PROTECT_BUTTON_DEFAULT,
};

// Change-state marks the next stamp dialog reads at its start, with an id in the low word.
constexpr DWORD kStartFromDefaults = 0x20000000;  // the dialog's default button's id
constexpr DWORD kEditCaption = 0x2000000;         // a string id: the caption for editing
// Cuts the id out of a mark. An id of 0x0123 marked with kStartFromDefaults travels as 0x20000123,
// and masking gives 0x0123 back.
constexpr DWORD kMarkIdBits = 0x0000FFFF;

constexpr WORD kBuildSwitchStampDefaults = 2;
constexpr int kModalDialog = 4;
constexpr WCHAR kReadError[] = u"read error";
// Capacity in characters, terminator included. Helpers that take a bare WCHAR* name write up to
// this many, so a caller's buffer must be this large.
constexpr int kStampNameChars = 256;

// One stamp kind: its dialog, the default button that starts a new one, the caption for
// editing, the setting holding its name.
struct StampKindRow {
  // The value rdmWmKind holds while a stamp of this kind is loaded.
  INT_PTR kind;
  WORD newButton;
  WORD dialogId;
  WORD defaultButton;
  WORD editCaption;
  // Image and overlay stamps share one name setting, so the name's setting alone does not tell the
  // kind; rdmWmKind does.
  WORD nameSetting;
};
const StampKindRow kStampKinds[] = {
    {kStampText, kNewTextButton, kPage_RPD_IDD_DIALOG_STAMP_CHAR, kTextDefault, kString_StampTextEditCaption,
     kSetting_wdmWmCharName},
    {kStampImage, kNewImageButton, kPage_RPD_IDD_DIALOG_STAMP_IMAGE, kImageDefault,
     kString_StampImageEditCaption, kSetting_wdmWmImageName},
    {kStampOverlay, kNewOverlayButton, kPage_RPD_IDD_DIALOG_OVERLAY, kOverlayDefault,
     kString_OverlayEditCaption, kSetting_wdmWmImageName},
};

// Null means the loaded stamp has a kind outside the table. Callers must test for it: the list
// then shows "read error" and the edit button opens nothing.
const StampKindRow* KindRow(INT_PTR kind) {
  for (const StampKindRow& row : kStampKinds)
    if (row.kind == kind) return &row;
  return nullptr;
}
// Null is an expected answer here: it is how OnNewOrEdit tells the edit button from the three
// buttons that start a new stamp.
const StampKindRow* KindOfButton(WORD buttonId) {
  for (const StampKindRow& row : kStampKinds)
    if (row.newButton == buttonId) return &row;
  return nullptr;
}
// Null for the edit page, which has stamp controls but is no stamp dialog; StampPageHook relies on
// that to run InitStampDialog for the dialogs alone.
const StampKindRow* KindOfDialog(WORD pageId) {
  for (const StampKindRow& row : kStampKinds)
    if (row.dialogId == pageId) return &row;
  return nullptr;
}

// A font combo, its default button and the setting that holds its face.
struct FontComboRow {
  WORD comboId;
  // For the text stamp this is the same button as in kStampKinds, so a new text stamp starts from
  // the defaults this button stands for.
  WORD defaultButton;
  WORD faceSetting;
};
const FontComboRow kFontCombos[] = {
    {kTextFont, kTextDefault, kSetting_wdmWmFontName},
    {kHeaderFooterFont, kMarginDefault, kSetting_rdmHFFontName},
    {kCopyProtectFont, kCopyProtectDefault, kSetting_rdmCopyProtectFontName},
};

// Finds the row from either of its two controls; FontComboMessage then tells the combo and the
// button apart.
const FontComboRow* FontComboOf(WORD controlId) {
  for (const FontComboRow& row : kFontCombos)
    if (row.comboId == controlId || row.defaultButton == controlId) return &row;
  return nullptr;
}

// Prefers the page's window and falls back to the parent of the control's window. The result is
// null when neither exists.
HWND DialogOf(const PageRecord* page, const ControlRecord* control) {
  if (page && page->window) return page->window;
  return control && control->window ? GetParent(control->window) : nullptr;
}

HWND StampListOf(const PageRecord* page, const ControlRecord* control) {
  HWND dialog = DialogOf(page, control);
  return dialog ? GetDlgItem(dialog, kStampList) : nullptr;
}

// A missing list reads as CB_ERR, which is -1, the same as a list with no selection, so callers
// need just one test for a negative row.
int ListSelection(HWND list) {
  return list ? static_cast<int>(SendMessageW(list, CB_GETCURSEL, 0, 0)) : CB_ERR;
}
int ListCount(HWND list) { return list ? static_cast<int>(SendMessageW(list, CB_GETCOUNT, 0, 0)) : 0; }

// Writes each row's own number into its item data again. After row 2 of five is deleted, the
// former rows 3 and 4 stand at 2 and 3 but still carry 3 and 4; a freshly added row carries no
// number yet.
void NumberRows(HWND list) {
  int count = ListCount(list);
  for (int row = 0; row < count; ++row)
    SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(row), static_cast<LPARAM>(row));
}

// The loaded stamp's name, or "read error" for a stamp of no known kind.
void LoadedStampName(PrinterContext* context, WCHAR* name) {
  // The error text goes in first, so that the early return below leaves a finished string in the
  // buffer.
  WideCopy(name, kStampNameChars, kReadError);
  const StampKindRow* row = KindRow(GetItemValue(context, kSetting_rdmWmKind));
  if (!row) return;
  WCHAR text[kStampNameChars] = {};
  GetItemTextById(context, row->nameSetting, text, kStampNameChars);
  WideCopyCut(name, kStampNameChars, text);
}

INT_PTR RunKindCommand(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                       uint64_t wParam, uint64_t lParam) {
  // The cast to the signed LPARAM picks the shared RunKindCommand. With lParam left as uint64_t
  // the call would match this overload exactly and recurse without end.
  return RunKindCommand(context, page, control, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
}

// The option change of a control without a new value: its forcing rules and change class.
void RunOptionChange(PrinterContext* context, const PageRecord* page, const ControlRecord* control) {
  // The rules need the context's own writable page record, not the const one the hook received.
  // Without that record or a control nothing runs.
  PageRecord* own = ContextPage(context, page);
  if (!own || !control) return;
  ApplyRulesAndFollowUp(context, own, static_cast<const DescItem*>(control->constraintNode),
                        static_cast<SHORT>(control->changeClass));
}

void RepaintButtons(HWND dialog) {
  for (WORD id : {kNewTextButton, kNewImageButton, kNewOverlayButton, kDeleteButton})
    if (HWND button = GetDlgItem(dialog, id)) InvalidateRect(button, nullptr, TRUE);
}

// ---- The stamp list ---------------------------------------------------------------------------

// Filled once per page start: the names are read by loading every stamp under one snapshot.
int InitStampList(PrinterContext* context, ControlRecord* control) {
  HWND list = control->window;
  // A list that already has rows is left alone, so a second start message does not add every name
  // twice.
  if (!list || ListCount(list) > 0) return 1;
  int count = GetStampCount(context);
  WCHAR name[kStampNameChars];
  // The loop loads one stamp after another and overwrites rdmWmID, so it works between a push and
  // a pop of the settings. Nothing may return between the two calls.
  PushDevmodeSnapshot(context);
  for (int i = 0; i < count; ++i) {
    if (SelectStamp(context, i))
      LoadedStampName(context, name);
    else
      WideCopy(name, kStampNameChars, kReadError);
    SetItemValue(context, kSetting_rdmWmID, i);
    LRESULT row = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    // CB_ADDSTRING answers with a negative code when the row could not be added; there is then no
    // row to number.
    if (row >= 0) SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(row), i);
  }
  PopDevmodeSnapshot(context, 1);
  // Must stay after the pop: inside the loop rdmWmID holds the number of the stamp being read, not
  // the user's selection.
  SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(GetItemValue(context, kSetting_rdmWmID)), 0);
  return 1;
}

// The model binds the list to another setting than the stamp number, so the list shows
// rdmWmID itself and its kind's refresh never runs.
int ShowSelectedStamp(PrinterContext* context, ControlRecord* control) {
  // A number outside the list, or -1, makes CB_SETCURSEL clear the selection, so the list then
  // shows no stamp.
  if (control->window)
    SendMessageW(control->window, CB_SETCURSEL, static_cast<WPARAM>(GetItemValue(context, kSetting_rdmWmID)),
                 0);
  return 1;
}

// Loads the stamp and stores its number before the option change, so that the forcing rules work
// on the new stamp and not on the previous one.
int OnStampSelected(PrinterContext* context, const PageRecord* page, ControlRecord* control) {
  int selection = ListSelection(control->window);
  if (selection < 0) return 1;
  SelectStamp(context, selection);
  SetItemValue(context, kSetting_rdmWmID, selection);
  RunOptionChange(context, page, control);
  return 1;
}

int OnStampSwitch(PrinterContext* context, const PageRecord* page, ControlRecord* control, uint64_t wParam,
                  uint64_t lParam) {
  bool checked = control->window && SendMessageW(control->window, BM_GETCHECK, 0, 0) == BST_CHECKED;
  bool on = GetItemValue(context, kSetting_rdmFuncSelectWaterMark) != 0;
  // When the check box and the setting already agree there is nothing to switch. Returning 1 also
  // keeps the normal handling from running the command.
  if (checked == on) return 1;
  if (checked) {
    // On the way from off to on, the stamp the list shows is loaded first, so that the command
    // below runs with that stamp in the settings. Switching off loads nothing.
    int selection = ListSelection(StampListOf(page, control));
    if (selection >= 0) {
      SelectStamp(context, selection);
      SetItemValue(context, kSetting_rdmWmID, selection);
    }
  }
  RunKindCommand(context, page, control, wParam, lParam);
  return 1;
}

// ---- New, edit and delete ------------------------------------------------------------------------

bool OpenStampDialog(PrinterContext* context, HWND owner, WORD dialogId) {
  // Any result other than IDOK counts as cancelled.
  return OpenSubDialog(context, owner, dialogId, kModalDialog) == IDOK;
}

void ReadNameOfKind(PrinterContext* context, const StampKindRow* row, WCHAR* name) {
  // The caller's buffer is uninitialised; ending it here gives an empty name if the read below
  // writes nothing.
  name[0] = 0;
  GetItemTextById(context, row->nameSetting, name, kStampNameChars);
}

// Serves the three new buttons and the edit button. A new stamp is appended to the list, an edited
// one replaces its own row, and both end in the shared save step. A cancelled dialog skips that
// step, so neither the list nor the stored stamp changes.
int OnNewOrEdit(PrinterContext* context, const PageRecord* page, ControlRecord* control) {
  HWND dialog = DialogOf(page, control);
  HWND list = StampListOf(page, control);
  int selection = ListSelection(list);
  int count = ListCount(list);
  bool stampDefaults = IsBuildFeatureOn(context, kBuildSwitchStampDefaults, 0) != 0;
  bool accepted = false;
  WCHAR name[kStampNameChars];
  if (const StampKindRow* row = KindOfButton(control->controlId)) {
    if (row->kind == kStampText && stampDefaults)
      SetItemValue(context, kSetting_wdmWorkFuncValidDefaultStamp, 0);
    // Must be set before the dialog opens, because InitStampDialog reads the mark while the dialog
    // starts.
    MarkChanged(context, kStartFromDefaults | row->defaultButton);
    accepted = OpenStampDialog(context, dialog, row->dialogId);
    if (accepted) {
      SetItemValue(context, kSetting_rdmWmKind, row->kind);
      ReadNameOfKind(context, row, name);
      LRESULT added = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
      SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(added), 0);
      selection = static_cast<int>(added);
      // Counted again because the save step needs count > 0: the first stamp of an empty list
      // would otherwise see the old 0 and never be saved. With three stamps the new one gets row 3
      // and the count becomes 4.
      count = ListCount(list);
    }
  } else if (count > 0) {
    if (stampDefaults) SetItemValue(context, kSetting_wdmWorkFuncValidDefaultStamp, 1);
    // The dialog edits the stamp the list shows, whether or not stamp printing is on (while it
    // is off nothing has loaded that stamp yet).
    if (selection >= 0) SelectStamp(context, selection);
    // A stamp of no known kind opens nothing: it cannot be edited.
    if (const StampKindRow* kind = KindRow(GetItemValue(context, kSetting_rdmWmKind))) {
      MarkChanged(context, kEditCaption | kind->editCaption);
      accepted = OpenStampDialog(context, dialog, kind->dialogId) && selection >= 0;
      if (accepted) {
        ReadNameOfKind(context, kind, name);
        // A combo box has no message that changes a row's text, so the row is deleted and inserted
        // again at the same place. That drops the selection and the item data, which the save step
        // restores.
        SendMessageW(list, CB_DELETESTRING, static_cast<WPARAM>(selection), 0);
        SendMessageW(list, CB_INSERTSTRING, static_cast<WPARAM>(selection), reinterpret_cast<LPARAM>(name));
      }
    }
  }
  // The shared save step. A negative selection, as after a failed CB_ADDSTRING, is stopped here,
  // so that SaveStamp gets only a real row number.
  if (accepted && count > 0 && selection >= 0) {
    SetItemValue(context, kSetting_rdmWmID, selection);
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(selection), 0);
    SaveStamp(context, selection);
    NumberRows(list);
  }
  RepaintButtons(dialog);
  return 1;
}

// The button's own visibility: the page itself may not be shown yet.
bool OverlayButtonHidden(HWND dialog) {
  HWND button = GetDlgItem(dialog, kNewOverlayButton);
  // Reads the style bit instead of calling IsWindowVisible, which also answers no while a parent
  // window is hidden. A missing button counts as hidden.
  return !button || !(GetWindowLongW(button, GWL_STYLE) & WS_VISIBLE);
}

int OnDelete(PrinterContext* context, const PageRecord* page, ControlRecord* control) {
  HWND dialog = DialogOf(page, control);
  HWND list = StampListOf(page, control);
  int selection = ListSelection(list);
  // The first stamps of the list are protected. With a protected count of 4, rows 0 to 3 bring the
  // warning and row 4 is the first that can go.
  if (selection < 0 || selection < ProtectedStampCount(context)) {
    ShowMessageStyled(context, dialog, kMessage_StampNotDeletable, MB_ICONWARNING, MB_OK);
    return 1;
  }
  WORD question = OverlayButtonHidden(dialog) ? kMessage_StampDelNoOverlay : kMessage_StampDel;
  if (ShowMessageStyled(context, dialog, question, MB_ICONQUESTION, MB_OKCANCEL) != IDOK) return 1;
  // The row and the stored stamp go together under the same number. Removing just one would shift
  // every later row against its stamp.
  SendMessageW(list, CB_DELETESTRING, static_cast<WPARAM>(selection), 0);
  DeleteStamp(context, selection);
  NumberRows(list);
  INT_PTR next = GetItemValue(context, kSetting_rdmWmID);
  // Deleting row 5 of six while rdmWmID is still 5 leaves five rows, so 5 is out of range and the
  // first stamp is taken. A number still in range is kept, and then names the stamp that now
  // stands at that row.
  if (next < 0 || next >= ListCount(list)) next = 0;
  SelectStamp(context, static_cast<int>(next));
  SetItemValue(context, kSetting_rdmWmID, next);
  SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(next), 0);
  InvalidateRect(list, nullptr, TRUE);
  // A confirmed delete turns stamp printing off, whichever stamp was deleted; the stamp loaded
  // above is then just the one the list shows.
  SetItemValue(context, kSetting_rdmFuncSelectWaterMark, 0);
  RepaintButtons(dialog);
  return 1;
}

// The button's own command runs first and may change rdmWmID. The number is therefore read
// afterwards, and the stamp it names is loaded to match.
int OnEditPageDefault(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                      uint64_t wParam, uint64_t lParam) {
  RunKindCommand(context, page, control, wParam, lParam);
  SelectStamp(context, static_cast<int>(GetItemValue(context, kSetting_rdmWmID)));
  return 1;
}

// ---- The stamp dialogs' start ------------------------------------------------------------------

// The control a new-stamp button named runs its option change once its dialog is up.
void RunRequestedControl(PrinterContext* context, const PageRecord* page, WORD controlId) {
  // A control that is not found comes back as null, which RunOptionChange ignores.
  RunOptionChange(context, page, FindControlById(context, page, controlId));
}

// Gives a new stamp the typeface the dialog itself is drawn in.
void TakeDialogFace(PrinterContext* context, HWND dialog) {
  auto font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
  LOGFONTW logFont{};
  // WM_GETFONT answers null for a window that uses the system font; the font setting then stays as
  // it is.
  if (!font || GetObjectW(font, sizeof logFont, &logFont) <= 0) return;
  logFont.lfFaceName[LF_FACESIZE - 1] = 0;
  SetItemText(context, FindItemById(context, kSetting_wdmWmFontName), logFont.lfFaceName);
}

// Runs once per stamp dialog, on the start message that comes without a control. A new stamp gets
// defaults and empty fields, an edited one just another caption.
int InitStampDialog(PrinterContext* context, const PageRecord* page) {
  // Read once, before any bit is cleared. Both marks use the same low word, as a control id or a
  // string id, so a dialog start can carry only one of them; OnNewOrEdit sets one per dialog.
  DWORD state = GetChangeState(context);
  auto markId = static_cast<WORD>(state & kMarkIdBits);
  if (state & kStartFromDefaults) {
    ClearChangeBits(context, kStartFromDefaults);
    RunRequestedControl(context, page, markId);
    // Emptying the fields and taking the dialog's face come after the defaults' option change, so
    // that they win over what it writes. The loop names the fields of all three dialogs instead of
    // choosing by kind.
    for (WORD id : {kTextName, kImageName, kOverlayName, kTextText, kImageFile, kOverlayFile})
      SetControlText(context, id, u"");
    TakeDialogFace(context, page->window);
  }
  if (state & kEditCaption) {
    ClearChangeBits(context, kEditCaption);
    WCHAR caption[kStampNameChars] = {};
    LoadResourceString(context, markId, caption, kStampNameChars, 1);
    // Where the string could not be loaded the dialog keeps the title it has.
    if (caption[0] && page->window) SetWindowTextW(page->window, caption);
  }
  // Stored with or without a mark, so that the kind in the settings matches the dialog that is
  // open.
  if (const StampKindRow* row = KindOfDialog(page->pageId))
    SetItemValue(context, kSetting_rdmWmKind, row->kind);
  return 0;
}

// ---- Font combos --------------------------------------------------------------------------------

int FontComboMessage(PrinterContext* context, const PageRecord* page, ControlRecord* control, DWORD message,
                     uint64_t wParam, uint64_t lParam, const FontComboRow& row) {
  // The default button's command runs first, then the row's combo, not the button, is reset from
  // the face setting.
  if (control->controlId == row.defaultButton) {
    if (message != WM_COMMAND) return 0;
    RunKindCommand(context, page, control, wParam, lParam);
    ResetFontChoice(context, page, control, wParam, lParam, row.faceSetting, row.comboId);
    return 1;
  }
  if (message == WM_INITDIALOG) {
    // Emptied before filling, so that a repeated start does not list the fonts twice.
    if (control->window) SendMessageW(control->window, CB_RESETCONTENT, 0, 0);
    FillFontChoice(context, page, control, row.faceSetting);
    return 1;
  }
  // Every notification of the combo ends here, not just a changed selection, and none goes on to
  // the normal command.
  if (message == WM_COMMAND) {
    SelectFontChoice(context, page, control, row.faceSetting);
    return 1;
  }
  return 0;
}

int OnFontControl(PrinterContext* context, const PageRecord* page, ControlRecord* control, DWORD message,
                  uint64_t wParam, uint64_t lParam) {
  const FontComboRow* row = FontComboOf(control->controlId);
  return row ? FontComboMessage(context, page, control, message, wParam, lParam, *row) : 0;
}

bool IsStampPage(WORD pageId) {
  return pageId == kPage_RPD_IDD_EDIT || pageId == kPage_RPD_IDD_DIALOG_STAMP_CHAR ||
         pageId == kPage_RPD_IDD_DIALOG_STAMP_IMAGE || pageId == kPage_RPD_IDD_DIALOG_OVERLAY;
}

// The margin dialog's collapsed groups: from the edge-corner frame to the crops of the first
// page, and the whole creep group (its frame, picture, edits, spins and texts), 17 controls.
const WORD kCollapsedMarginControls[] = {kControl_RPD_IDC_MARGIN_GROUP_EDGECORNER,
                                         kControl_RPD_IDC_MARGIN_CHOICE_EDGE_CORNER,
                                         kControl_RPD_IDC_MARGIN_BMP_EDGECORNER,
                                         kControl_RPD_IDC_MARGIN_CHOICE_EDGECORNER,
                                         kControl_RPD_IDC_MARGIN_CHOICE_COMMBO_EDGECORNER,
                                         kControl_RPD_IDC_MARGIN_CHOICE_CROPS,
                                         kControl_RPD_IDC_MARGIN_CHOICE_CROPS_FIRST_PAGE,
                                         kControl_RPD_IDC_MARGIN_GROUP_CREEP,
                                         kControl_RPD_IDC_MARGIN_BMP_CREEP,
                                         kControl_RPD_IDC_MARGIN_STATIC_CREEP_INSIDE_PAGE,
                                         kControl_RPD_IDC_MARGIN_EDIT_CREEP_INSIDE_PAGE,
                                         kControl_RPD_IDC_MARGIN_SPIN_CREEP_INSIDE_PAGE,
                                         kControl_RPD_IDC_MARGIN_STATIC_RANGE_CREEP_INSIDE_PAGE,
                                         kControl_RPD_IDC_MARGIN_STATIC_CREEP_OUTSIDE_PAGE,
                                         kControl_RPD_IDC_MARGIN_EDIT_CREEP_OUTSIDE_PAGE,
                                         kControl_RPD_IDC_MARGIN_SPIN_CREEP_OUTSIDE_PAGE,
                                         kControl_RPD_IDC_MARGIN_STATIC_RANGE_CREEP_OUTSIDE_PAGE};
enum : WORD {
  kMarginAnchor = kControl_RPD_IDC_MARGIN_STATIC_POINT,
  kMarginUnitButton = kControl_RPD_IDC_MARGIN_BUTTON_UNIT,
  kStringFormStatic = kControl_RPD_IDC_HF_STATIC_STR_FORM,
};
constexpr DWORD kFeatureBitMarginGroup = 6;

// GetWindowRect answers in screen coordinates, while MoveWindow places a child in its parent's
// client area. The child must exist; callers test it first.
RECT ClientRectOf(HWND dialog, HWND child) {
  RECT rect{};
  GetWindowRect(child, &rect);
  ScreenRectToClient(dialog, &rect);
  return rect;
}

void MoveKeepingSize(HWND window, const RECT& client, LONG left, LONG top) {
  MoveWindow(window, left, top, client.right - client.left, client.bottom - client.top, TRUE);
}
}  // namespace

// Converts both corners and writes the rectangle back only when both succeed, so a failure leaves
// it unchanged. With the client area's origin at (100, 200), the rectangle 110, 220, 160, 240
// becomes 10, 20, 60, 40.
BOOL ScreenRectToClient(HWND window, RECT* rect) {
  if (!rect) return FALSE;
  POINT topLeft = {rect->left, rect->top};
  POINT bottomRight = {rect->right, rect->bottom};
  if (!ScreenToClient(window, &topLeft) || !ScreenToClient(window, &bottomRight)) return FALSE;
  *rect = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  return TRUE;
}

// Hides the collapsed groups, pulls the bottom buttons up to the anchor text and shortens the
// dialog. It does nothing without the anchor or the OK button, since all distances are measured
// from them.
void CollapseMarginLayout(HWND dialog) {
  HWND anchor = GetDlgItem(dialog, kMarginAnchor);
  HWND ok = GetDlgItem(dialog, IDOK);
  if (!dialog || !anchor || !ok) return;
  RECT anchorClient = ClientRectOf(dialog, anchor);
  // Laid away hidden, not only shrunk: a list or edit shrunk to a point still stands on the
  // dialog, under the controls around the anchor, with its arrow or value cut away.
  for (WORD id : kCollapsedMarginControls)
    LayAway(GetDlgItem(dialog, id), anchorClient.left, anchorClient.top);
  // Both rectangles are taken before the buttons move, because the height to cut off is the
  // original gap between the anchor and OK.
  RECT anchorScreen{};
  RECT okScreen{};
  GetWindowRect(anchor, &anchorScreen);
  GetWindowRect(ok, &okScreen);
  const WORD buttons[] = {IDOK, IDCANCEL, IDHELP, kMarginDefault};
  for (WORD id : buttons) {
    HWND button = GetDlgItem(dialog, id);
    if (!button) continue;
    RECT client = ClientRectOf(dialog, button);
    // Each button keeps its column and size and changes only its height on the dialog, so the row
    // stays in order.
    MoveKeepingSize(button, client, client.left, anchorClient.top);
  }
  HWND unit = GetDlgItem(dialog, kMarginUnitButton);
  HWND form = GetDlgItem(dialog, kStringFormStatic);
  if (unit && form) {
    RECT client = ClientRectOf(dialog, unit);
    MoveKeepingSize(unit, client, client.left, ClientRectOf(dialog, form).top);
  }
  RECT frame{};
  GetWindowRect(dialog, &frame);
  RECT parent{};
  // Without a parent or owner the rectangle stays zero, and the dialog is placed against the
  // screen's top left corner.
  if (HWND owner = GetParent(dialog)) GetWindowRect(owner, &parent);
  LONG okHeight = okScreen.bottom - okScreen.top;
  // With the anchor's bottom at 300 and OK's top at 420, the dialog loses 120: a frame 500 high
  // becomes 380. It is also moved to the owner's left edge, one OK button's height below the
  // owner's top.
  LONG shorter = okScreen.top - anchorScreen.bottom;
  MoveWindow(dialog, parent.left, parent.top + okHeight, frame.right - frame.left,
             frame.bottom - frame.top - shorter, TRUE);
}

int StampControlHook(PrinterContext* context, const PageRecord* page, ControlRecord* control, DWORD message,
                     uint64_t wParam, uint64_t lParam, void*) {
  if (!context || !page) return 0;
  if (IsStampPage(page->pageId)) return StampPageHook(context, page, control, message, wParam, lParam);
  if (page->pageId == kPage_RPD_IDD_DIALOG_MARGIN) {
    // A null control means the message is for the page itself. The layout is collapsed once, at
    // the dialog's start, when the feature bit is off, and 0 lets the normal start go on.
    if (!control) {
      if (message == WM_INITDIALOG && !TestFeatureBit(kFeatureBitMarginGroup))
        CollapseMarginLayout(page->window);
      return 0;
    }
    return MarginFontHook(context, page, control, message, wParam, lParam);
  }
  if (page->pageId == kPage_RPD_IDD_DIALOG_ILLEGALCOPY_PROTECT && control)
    return CopyProtectFontHook(context, page, control, message, wParam, lParam);
  return 0;
}

int StampPageHook(PrinterContext* context, const PageRecord* page, ControlRecord* control, DWORD message,
                  uint64_t wParam, uint64_t lParam) {
  if (!context || !page) return 0;
  if (!control)
    return message == WM_INITDIALOG && KindOfDialog(page->pageId) ? InitStampDialog(context, page) : 0;
  // A command that names another control is not this one's, and acting on it would run the wrong
  // button.
  if (message == WM_COMMAND && LOWORD(wParam) != control->controlId) return 0;
  switch (control->controlId) {
    case kStampList:
      if (message == WM_INITDIALOG) return InitStampList(context, control);
      if (message == WM_PAINT) return ShowSelectedStamp(context, control);
      if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE)
        return OnStampSelected(context, page, control);
      // Other notifications of the list, such as CBN_DROPDOWN, are answered with 1 without any
      // action, so that the list's normal command does not run for them.
      return message == WM_COMMAND ? 1 : 0;
    case kStampSwitch:
      return message == WM_COMMAND ? OnStampSwitch(context, page, control, wParam, lParam) : 0;
    case kNewTextButton:
    case kNewImageButton:
    case kNewOverlayButton:
    case kEditButton:
      return message == WM_COMMAND ? OnNewOrEdit(context, page, control) : 0;
    case kDeleteButton:
      return message == WM_COMMAND ? OnDelete(context, page, control) : 0;
    case kEditDefaultButton:
      if (page->pageId != kPage_RPD_IDD_EDIT || message != WM_COMMAND) return 0;
      return OnEditPageDefault(context, page, control, wParam, lParam);
    default:
      // The text stamp's font combo and its default button arrive here; a control outside the font
      // table gets 0.
      return OnFontControl(context, page, control, message, wParam, lParam);
  }
}

int MarginFontHook(PrinterContext* context, const PageRecord* page, ControlRecord* control, DWORD message,
                   uint64_t wParam, uint64_t lParam) {
  if (!context || !control) return 0;
  if (message == WM_COMMAND && LOWORD(wParam) != control->controlId) return 0;
  switch (control->controlId) {
    case kMarginFace:
    case kMarginBack:
    case kMarginSide:
    case kMarginTopBottom: {
      WORD code = HIWORD(wParam);
      // Reacts both to each change of the text and to leaving the field; other notifications keep
      // their normal handling.
      if (message != WM_COMMAND || (code != EN_KILLFOCUS && code != EN_CHANGE)) return 0;
      RunKindCommand(context, page, control, wParam, lParam);
      // The refresh follows the command, so that the page is redrawn from the settings as the
      // command left them.
      if (PageRecord* own = ContextPage(context, page)) RefreshPage(context, own, 1);
      return 1;
    }
    case kHeaderFooterFont:
    case kMarginDefault:
      return OnFontControl(context, page, control, message, wParam, lParam);
    default:
      return 0;
  }
}

int CopyProtectFontHook(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                        DWORD message, uint64_t wParam, uint64_t lParam) {
  if (!context || !control) return 0;
  if (message == WM_COMMAND && LOWORD(wParam) != control->controlId) return 0;
  // Restricts the hook to this dialog's own combo and default button, although the font table also
  // knows those of other dialogs.
  if (control->controlId != kCopyProtectFont && control->controlId != kCopyProtectDefault) return 0;
  return OnFontControl(context, page, control, message, wParam, lParam);
}
