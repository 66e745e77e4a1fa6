#include "ui64/features/free_size_page.h"

#include "description/desc_image.h"
#include "foundation/context_records.h"
#include "modules/paper_size_module.h"
#include "persistence/lists/user_lists.h"
#include "settings/capabilities/capabilities.h"
#include "settings/free_size_limits.h"
#include "settings/item_store.h"
#include "settings/length_units.h"
#include "settings/paper/free_size_cache.h"
#include "settings/services/decorated_strings.h"
#include "tables/setting_ids.h"
#include "ui64/change/control_values.h"
#include "ui64/change/messages.h"
#include "ui64/controls/control_kinds.h"
#include "ui64/controls/control_state.h"
#include "ui64/controls/page_refresh.h"
#include "ui64/features/feature_state.h"
#include "ui64/module_calls/free_size_list_files.h"
#include "ui64/module_calls/free_sizes.h"
#include "ui64/session/interface_accessors.h"
#include "ui64/session/page_lookups.h"
#include "ui64/session/page_messages.h"
#include "winsub/commctrl.h"
#include "winsub/gdi.h"
#include "winsub/user.h"

namespace {
// The commands of the row.
enum : WORD {
  kBindPaperSize = 200,
  kBindPrintSize = 201,
  kOrderLengthAndWidth = 202,
  kPaperSizeSlotTray = 203,
  kOutputSizeSlotTray = 204,
  kStoreEditedSlot = 205,
};

// The list dialog's controls.
enum : WORD {
  kSlotList = kControl_RPD_IDC_FREESIZE_CHOICE_ENTRY,
  kSlotTrayChoice = kControl_RPD_IDC_FREESIZE_CHOICE_SOURCETRAY,
  kSlotDefaultButton = kControl_RPD_IDC_FREESIZE_BUTTON_DEFAULT,
};
// Its size and name edits, and their spins.
constexpr WORD kSlotEdits[] = {
    kControl_RPD_IDC_FREESIZE_EDIT_NAME,       kControl_RPD_IDC_FREESIZE_EDIT_LENGTH_MM,
    kControl_RPD_IDC_FREESIZE_EDIT_WIDTH_MM,   kControl_RPD_IDC_FREESIZE_EDIT_LENGTH_INCH,
    kControl_RPD_IDC_FREESIZE_EDIT_WIDTH_INCH, kControl_RPD_IDC_FREESIZE_EDIT_LENGTH_MISC,
    kControl_RPD_IDC_FREESIZE_EDIT_WIDTH_MISC};
constexpr WORD kSlotSpins[] = {
    kControl_RPD_IDC_FREESIZE_SPIN_LENGTH_MM,   kControl_RPD_IDC_FREESIZE_SPIN_WIDTH_MM,
    kControl_RPD_IDC_FREESIZE_SPIN_LENGTH_INCH, kControl_RPD_IDC_FREESIZE_SPIN_WIDTH_INCH,
    kControl_RPD_IDC_FREESIZE_SPIN_LENGTH_MISC, kControl_RPD_IDC_FREESIZE_SPIN_WIDTH_MISC};

// The input dialog's controls.
constexpr WORD kInputEdits[] = {kControl_RPD_IDC_FREE_EDIT_LENGTH1, kControl_RPD_IDC_FREE_EDIT_LENGTH2,
                                kControl_RPD_IDC_FREE_EDIT_LENGTH3, kControl_RPD_IDC_FREE_EDIT_WIDTH1,
                                kControl_RPD_IDC_FREE_EDIT_WIDTH2,  kControl_RPD_IDC_FREE_EDIT_WIDTH3};
constexpr WORD kInputSpins[] = {kControl_RPD_IDC_FREE_SPIN_LENGTH1, kControl_RPD_IDC_FREE_SPIN_LENGTH2,
                                kControl_RPD_IDC_FREE_SPIN_LENGTH3, kControl_RPD_IDC_FREE_SPIN_WIDTH1,
                                kControl_RPD_IDC_FREE_SPIN_WIDTH2,  kControl_RPD_IDC_FREE_SPIN_WIDTH3};
constexpr WORD kInputClampedControls[] = {
    kControl_RPD_IDC_FREE_CHOICE_SOURCETRAY, kControl_RPD_IDC_CVRMARK_BUTTON_BACKCOVER,
    kControl_RPD_IDC_CVRMARK_CHOICE_REVERSECOVER, kControl_RPD_IDC_FREE_BUTTON_DEFAULT};

// The width and length edits of both dialogs, in every unit.
constexpr WORD kSizeEdits[] = {
    kControl_RPD_IDC_FREESIZE_EDIT_LENGTH_MM,   kControl_RPD_IDC_FREESIZE_EDIT_WIDTH_MM,
    kControl_RPD_IDC_FREESIZE_EDIT_LENGTH_INCH, kControl_RPD_IDC_FREESIZE_EDIT_WIDTH_INCH,
    kControl_RPD_IDC_FREESIZE_EDIT_LENGTH_MISC, kControl_RPD_IDC_FREESIZE_EDIT_WIDTH_MISC,
    kControl_RPD_IDC_FREE_EDIT_LENGTH1,         kControl_RPD_IDC_FREE_EDIT_LENGTH2,
    kControl_RPD_IDC_FREE_EDIT_LENGTH3,         kControl_RPD_IDC_FREE_EDIT_WIDTH1,
    kControl_RPD_IDC_FREE_EDIT_WIDTH2,          kControl_RPD_IDC_FREE_EDIT_WIDTH3};
constexpr WORD kLengthControls[] = {
    kControl_RPD_IDC_FREESIZE_EDIT_LENGTH_MM,   kControl_RPD_IDC_FREESIZE_SPIN_LENGTH_MM,
    kControl_RPD_IDC_FREESIZE_EDIT_LENGTH_INCH, kControl_RPD_IDC_FREESIZE_SPIN_LENGTH_INCH,
    kControl_RPD_IDC_FREESIZE_EDIT_LENGTH_MISC, kControl_RPD_IDC_FREESIZE_SPIN_LENGTH_MISC,
    kControl_RPD_IDC_FREE_EDIT_LENGTH1,         kControl_RPD_IDC_FREE_EDIT_LENGTH2,
    kControl_RPD_IDC_FREE_EDIT_LENGTH3,         kControl_RPD_IDC_FREE_SPIN_LENGTH2,
    kControl_RPD_IDC_FREE_SPIN_LENGTH2,         kControl_RPD_IDC_FREE_SPIN_LENGTH3};
constexpr WORD kWidthControls[] = {
    kControl_RPD_IDC_FREESIZE_EDIT_WIDTH_MM,   kControl_RPD_IDC_FREESIZE_SPIN_WIDTH_MM,
    kControl_RPD_IDC_FREESIZE_EDIT_WIDTH_INCH, kControl_RPD_IDC_FREESIZE_SPIN_WIDTH_INCH,
    kControl_RPD_IDC_FREESIZE_EDIT_WIDTH_MISC, kControl_RPD_IDC_FREESIZE_SPIN_WIDTH_MISC,
    kControl_RPD_IDC_FREE_EDIT_WIDTH1,         kControl_RPD_IDC_FREE_EDIT_WIDTH2,
    kControl_RPD_IDC_FREE_EDIT_WIDTH3,         kControl_RPD_IDC_FREE_SPIN_WIDTH2,
    kControl_RPD_IDC_FREE_SPIN_WIDTH2,         kControl_RPD_IDC_FREE_SPIN_WIDTH3};

// The slot names are strings 109 to 118, whose id is also the row's item data.
constexpr UINT kFirstSlotString = kString_FreeSizeSlot0Name;
constexpr int kSlotTextChars = 260;

// The input dialog's controls and the settings they show for the paper and the print size.
struct InputBinding {
  WORD controlId;
  WORD paperSetting;
  WORD printSetting;
};
constexpr InputBinding kInputBindings[] = {
    {kControl_RPD_IDC_FREE_EDIT_LENGTH1, kSetting_rdmPaperFreeSizeLength, kSetting_rdmPrintFreeSizeLength},
    {kControl_RPD_IDC_FREE_EDIT_LENGTH2, kSetting_rdmPaperFreeSizeLength, kSetting_rdmPrintFreeSizeLength},
    {kControl_RPD_IDC_FREE_EDIT_LENGTH3, kSetting_rdmPaperFreeSizeLength, kSetting_rdmPrintFreeSizeLength},
    {kControl_RPD_IDC_FREE_SPIN_LENGTH1, kSetting_rdmPaperFreeSizeLength, kSetting_rdmPrintFreeSizeLength},
    {kControl_RPD_IDC_FREE_SPIN_LENGTH2, kSetting_rdmPaperFreeSizeLength, kSetting_rdmPrintFreeSizeLength},
    {kControl_RPD_IDC_FREE_SPIN_LENGTH3, kSetting_rdmPaperFreeSizeLength, kSetting_rdmPrintFreeSizeLength},
    {kControl_RPD_IDC_FREE_EDIT_WIDTH1, kSetting_rdmPaperFreeSizeWidth, kSetting_rdmPrintFreeSizeWidth},
    {kControl_RPD_IDC_FREE_EDIT_WIDTH2, kSetting_rdmPaperFreeSizeWidth, kSetting_rdmPrintFreeSizeWidth},
    {kControl_RPD_IDC_FREE_EDIT_WIDTH3, kSetting_rdmPaperFreeSizeWidth, kSetting_rdmPrintFreeSizeWidth},
    {kControl_RPD_IDC_FREE_SPIN_WIDTH1, kSetting_rdmPaperFreeSizeWidth, kSetting_rdmPrintFreeSizeWidth},
    {kControl_RPD_IDC_FREE_SPIN_WIDTH2, kSetting_rdmPaperFreeSizeWidth, kSetting_rdmPrintFreeSizeWidth},
    {kControl_RPD_IDC_FREE_SPIN_WIDTH3, kSetting_rdmPaperFreeSizeWidth, kSetting_rdmPrintFreeSizeWidth},
    {kControl_RPD_IDC_FREE_CHOICE_SOURCETRAY, kSetting_rdmPaperFreeSizeTray, kSetting_rdmPrintFreeSizeTray},
    {kControl_RPD_IDC_CVRMARK_BUTTON_BACKCOVER, kSetting_rdmPaperFreeSizeOrient,
     kSetting_rdmPrintFreeSizeOrient},
    {kControl_RPD_IDC_CVRMARK_CHOICE_REVERSECOVER, kSetting_rdmPaperFreeSizeOrient,
     kSetting_rdmPrintFreeSizeOrient},
    {kControl_RPD_IDC_PERFECTBIND_CHOICE_FINISHSIZE, kSetting_wdmPaperFreeSizeOrient2,
     kSetting_wdmPrintFreeSizeOrient2},
    {kControl_RPD_IDC_PERFECTBIND_STATIC_CUT_V, kSetting_wdmPaperFreeSizeOrient2,
     kSetting_wdmPrintFreeSizeOrient2},
    {0, 0, 0},
};

// The length-and-width pairs command 202 keeps in order; the first is the edited slot's.
struct SizePair {
  WORD length;
  WORD width;
};
constexpr SizePair kOrderedPairs[] = {
    {kSetting_wdmFreeSizeLength, kSetting_wdmFreeSizeWidth},
    {kSetting_rdmPaperFreeSizeLength, kSetting_rdmPaperFreeSizeWidth},
    {kSetting_rdmPrintFreeSizeLength, kSetting_rdmPrintFreeSizeWidth},
};

template <size_t N>
bool Lists(const WORD (&ids)[N], WORD id) {
  for (WORD listed : ids)
    if (listed == id) return true;
  return false;
}

bool OwnCommand(const ControlRecord* control, uint64_t wParam) {
  return control && LOWORD(wParam) == control->controlId;
}

LONG Stored(PrinterContext* context, WORD settingId) {
  return static_cast<LONG>(GetItemValue(context, settingId));
}

bool EditsPaperSize(PrinterContext* context) { return Stored(context, kSetting_wdmInputFreeSizeType) == 1; }

// ---- Slots of the list dialog ---------------------------------------------------------------

int CurrentSlot(PrinterContext* context) {
  const FeatureState* features = FindFeatureState(context);
  int slot = features ? features->freeSizeCurrentSlot : 0;
  return slot >= 0 && slot < kFreeSizeSlotCount ? slot : 0;
}

void SetCurrentSlot(PrinterContext* context, int slot) {
  FeatureState* features = GetFeatureState(context);
  if (features) features->freeSizeCurrentSlot = slot;
}

// The slot list is a list box in the dialogs of the resource DLL, a combo box where the model's
// page table makes it one: the same rows either way.
struct ListMessages {
  UINT count, reset, add, setData, getData, setSelection, getSelection;
  WORD setFocus, killFocus;
};
constexpr ListMessages kListBox = {LB_GETCOUNT,    LB_RESETCONTENT, LB_ADDSTRING,
                                   LB_SETITEMDATA, LB_GETITEMDATA,  LB_SETCURSEL,
                                   LB_GETCURSEL,   LBN_SETFOCUS,    LBN_KILLFOCUS};
constexpr ListMessages kComboBox = {CB_GETCOUNT,    CB_RESETCONTENT, CB_ADDSTRING,
                                    CB_SETITEMDATA, CB_GETITEMDATA,  CB_SETCURSEL,
                                    CB_GETCURSEL,   CBN_SETFOCUS,    CBN_KILLFOCUS};

const ListMessages& MessagesOf(HWND list) {
  WCHAR name[16] = {};
  GetClassNameW(list, name, 16);
  return lstrcmpiW(name, u"ComboBox") == 0 ? kComboBox : kListBox;
}

LRESULT ListCall(HWND list, UINT ListMessages::*message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return list ? SendMessageW(list, MessagesOf(list).*message, wParam, lParam) : -1;
}

ControlRecord* DialogControl(PrinterContext* context, const PageRecord* page, WORD controlId) {
  return page ? ContextControl(context, FindControlById(context, page, controlId)) : nullptr;
}

void RepaintList(const ControlRecord* list) {
  if (list && list->window) InvalidateRect(list->window, nullptr, TRUE);
}

void RefreshDialog(PrinterContext* context, const PageRecord* page) {
  if (PageRecord* own = ContextPage(context, page)) RefreshPage(context, own, 0);
}

INT_PTR KindCommand(PrinterContext* context, const PageRecord* page, ControlRecord* control, uint64_t wParam,
                    uint64_t lParam) {
  return RunKindCommand(context, page, control, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
}

INT_PTR KindMessage(PrinterContext* context, const PageRecord* page, ControlRecord* control, DWORD message,
                    uint64_t wParam, uint64_t lParam) {
  return RunKindMessage(context, page, control, message, static_cast<WPARAM>(wParam),
                        static_cast<LPARAM>(lParam));
}

int InitSlotList(PrinterContext* context, const PageRecord* page, ControlRecord* list) {
  HWND window = list->window;
  if (!window || ListCall(window, &ListMessages::count) == kFreeSizeSlotCount) return 1;
  ListCall(window, &ListMessages::reset);
  WCHAR text[kSlotTextChars];
  for (int slot = 0; slot < kFreeSizeSlotCount; ++slot) {
    UINT stringId = kFirstSlotString + static_cast<UINT>(slot);
    LoadResourceString(context, stringId, text, kSlotTextChars, 1);
    LRESULT row = ListCall(window, &ListMessages::add, 0, reinterpret_cast<LPARAM>(text));
    if (row >= 0) ListCall(window, &ListMessages::setData, static_cast<WPARAM>(row), stringId);
  }
  SetCurrentSlot(context, 0);
  ListCall(window, &ListMessages::setSelection, 0);
  ApplyFreeSize(context, 0);
  KindCommand(context, page, list, MAKEWPARAM(list->controlId, LBN_SELCHANGE),
              reinterpret_cast<uint64_t>(window));
  return 1;
}

// The current slot is what the dialog edits; the selected row may differ while the user moves
// through the list, so only the current slot is highlighted.
int DrawSlotRow(PrinterContext* context, const ControlRecord* list, const DRAWITEMSTRUCT* item) {
  if (!item || !(item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) || item->itemID == static_cast<UINT>(-1))
    return 0;
  if (!item->itemData) return 0;
  bool disabled = (item->itemState & ODS_DISABLED) || (list->window && !IsWindowEnabled(list->window));
  bool current = static_cast<int>(item->itemID) == CurrentSlot(context);
  HDC dc = item->hDC;
  int face = disabled ? COLOR_BTNFACE : current ? COLOR_HIGHLIGHT : COLOR_WINDOW;
  FillRect(dc, &item->rcItem, GetSysColorBrush(face));
  int ink = disabled ? COLOR_GRAYTEXT : current ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
  COLORREF oldText = SetTextColor(dc, GetSysColor(ink));
  COLORREF oldBack = SetBkColor(dc, GetSysColor(face));
  WCHAR text[kSlotTextChars];
  LoadResourceString(context, static_cast<UINT>(item->itemData), text, kSlotTextChars, 1);
  RECT rect = item->rcItem;
  DrawTextW(dc, text, -1, &rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBack);
  if ((item->itemAction & ODA_FOCUS) || (item->itemState & ODS_FOCUS)) DrawFocusRect(dc, &item->rcItem);
  return 1;
}

// The user picked another row: the old slot keeps its edits, the new one is edited.
int SelectSlot(PrinterContext* context, const PageRecord* page, ControlRecord* list, uint64_t wParam,
               uint64_t lParam) {
  KindCommand(context, page, list, wParam, lParam);
  StoreFreeSize(context, CurrentSlot(context));
  LRESULT row = ListCall(list->window, &ListMessages::getSelection);
  if (row >= 0 && row < kFreeSizeSlotCount) SetCurrentSlot(context, static_cast<int>(row));
  ApplyFreeSize(context, CurrentSlot(context));
  KindCommand(context, page, list, wParam, lParam);
  RepaintList(list);
  RefreshDialog(context, page);
  return 1;
}

// After an edit or a spin changed the edited settings, the current slot takes them.
int StoreAfterEdit(PrinterContext* context, const PageRecord* page) {
  ControlRecord* list = DialogControl(context, page, kSlotList);
  if (list && list->window)
    ListCall(list->window, &ListMessages::setSelection, static_cast<WPARAM>(CurrentSlot(context)));
  StoreFreeSize(context, CurrentSlot(context));
  RepaintList(list);
  return 1;
}

int ResetSlots(PrinterContext* context, const PageRecord* page, ControlRecord* button, uint64_t wParam,
               uint64_t lParam) {
  ResetFreeSizeCache(context);
  for (int slot = 0; slot < kFreeSizeSlotCount; ++slot) {
    ApplyFreeSize(context, slot);
    KindCommand(context, page, button, wParam, lParam);
    SetCurrentSlot(context, slot);
    StoreFreeSize(context, slot);
  }
  SetCurrentSlot(context, 0);
  ControlRecord* list = DialogControl(context, page, kSlotList);
  if (list && list->window) ListCall(list->window, &ListMessages::setSelection, 0);
  ApplyFreeSize(context, 0);
  RepaintList(list);
  RefreshDialog(context, page);
  return 1;
}

int OnSlotList(PrinterContext* context, const PageRecord* page, ControlRecord* list, DWORD message,
               uint64_t wParam, uint64_t lParam) {
  if (message == WM_INITDIALOG) return InitSlotList(context, page, list);
  if (message == WM_DRAWITEM)
    return DrawSlotRow(context, list, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
  if (message != WM_COMMAND || !list->window) return 0;
  const ListMessages& messages = MessagesOf(list->window);
  WORD code = HIWORD(wParam);
  if (code == LBN_SELCHANGE) return SelectSlot(context, page, list, wParam, lParam);
  if (code == messages.setFocus) {
    ListCall(list->window, &ListMessages::setSelection, static_cast<WPARAM>(CurrentSlot(context)));
    HWND dialog = page ? page->window : nullptr;
    if (dialog) {
      SendMessageW(dialog, WM_LBUTTONDOWN, 0, 0);
      SendMessageW(dialog, WM_LBUTTONUP, 0, 0);
    }
    return 1;
  }
  return code == messages.killFocus ? 1 : 0;
}

int IsEditChange(WORD code) { return code == EN_KILLFOCUS || code == EN_CHANGE; }

// Several edits show one length: the text written into one while another is typed in changes
// it too, and that change is no one's typing. Stored, it would put the shown value (pulled into
// the range) in place of the one being typed, which the typed edit then shows mid-word.
bool IsWrittenNotTyped(const ControlRecord* control, uint64_t wParam) {
  return HIWORD(wParam) == EN_CHANGE && control->window && GetFocus() != control->window;
}

// The slot's orientation buttons: radio buttons over the edited orientation (the two roll
// variants share its storage). Like the size edits, a press is the slot's own edit.
constexpr WORD kRadioKind = 41;
constexpr WORD kSlotOrientations[] = {kSetting_wdmFreeSizeOrient, kSetting_wdmFreeSizeOrient2,
                                      kSetting_wdmFreeSizeOrient3};

bool IsSlotOrientation(const ControlRecord* control) {
  const auto* item = static_cast<const OptionItem*>(control->optionItem);
  return control->kind == kRadioKind && item && Lists(kSlotOrientations, static_cast<WORD>(item->id));
}

}  // namespace

// At OK every shown length must lie within what the tray takes, a size the dialog opened with
// included: one outside is brought back to the nearer limit and said, and the dialog stays so
// that the person sees the size that will be kept.
int RefuseFreeSizeOutsideTray(PrinterContext* context, const PageRecord* page) {
  if (!context || !page) return 0;
  // The edit left for this OK was already brought back and said: the dialog stays open on it.
  ControlState* controls = FindControlState(context);
  bool leftForOk = controls && controls->freeSizeBroughtBackForOk;
  if (controls) controls->freeSizeBroughtBackForOk = 0;
  bool broughtBack = false;
  for (WORD id : kSizeEdits) {
    ControlRecord* edit = DialogControl(context, page, id);
    if (!edit || !edit->window || !IsWindowVisible(edit->window) || !edit->optionItem) continue;
    auto* item = static_cast<OptionItem*>(const_cast<void*>(edit->optionItem));
    LONG shown = GetItemInDisplayUnits(context, 0, static_cast<LONG>(GetItemMappedValue(context, item)));
    LONG low = shown;
    LONG high = shown;
    GetControlDisplayRange(context, edit, &low, &high);
    LONG limit = shown < low ? low : shown > high ? high : shown;
    if (limit == shown) continue;
    SetItemMappedValue(context, item, SetItemFromDisplayUnits(context, 0, limit));
    broughtBack = true;
  }
  if (!broughtBack) return leftForOk ? 1 : 0;
  if (page->pageId == kPage_RPD_IDD_DIALOG_FREESIZE) StoreAfterEdit(context, page);
  RefreshDialog(context, page);
  ShowMessageStyled(context, page->window, kMessage_FreeSizeIllegal, MB_ICONWARNING, MB_OK);
  return 1;
}

int FreeSizeDialogHook(PrinterContext* context, const PageRecord* page, ControlRecord* control, DWORD message,
                       uint64_t wParam, uint64_t lParam) {
  if (!context || !control) return 0;
  if (message == WM_COMMAND && !OwnCommand(control, wParam)) return 0;
  WORD id = control->controlId;
  if (id == kSlotList) return OnSlotList(context, page, control, message, wParam, lParam);
  if (Lists(kSlotEdits, id) && message == WM_COMMAND && IsEditChange(HIWORD(wParam))) {
    if (IsWrittenNotTyped(control, wParam)) return 1;
    KindCommand(context, page, control, wParam, lParam);
    return StoreAfterEdit(context, page);
  }
  if (Lists(kSlotSpins, id) && message == WM_VSCROLL && control->window &&
      reinterpret_cast<HWND>(lParam) == control->window) {
    KindMessage(context, page, control, message, wParam, lParam);
    return StoreAfterEdit(context, page);
  }
  if (message == WM_COMMAND && IsSlotOrientation(control)) {
    KindCommand(context, page, control, wParam, lParam);
    return StoreAfterEdit(context, page);
  }
  if (id == kSlotTrayChoice && message == WM_COMMAND) {
    // The kind's command writes the new tray after this; the slot takes it at its next store.
    ControlRecord* list = DialogControl(context, page, kSlotList);
    LRESULT row = list ? ListCall(list->window, &ListMessages::getSelection) : -1;
    if (row >= 0 && row < kFreeSizeSlotCount) StoreFreeSize(context, static_cast<int>(row));
    return 0;
  }
  if (id == kSlotDefaultButton && message == WM_COMMAND)
    return ResetSlots(context, page, control, wParam, lParam);
  return 0;
}

int FreeSizeInputHook(PrinterContext* context, const PageRecord* page, ControlRecord* control, DWORD message,
                      uint64_t wParam, uint64_t lParam) {
  if (!context || !control) return 0;
  WORD id = control->controlId;
  if (message == WM_COMMAND && !OwnCommand(control, wParam)) return 0;
  if (Lists(kInputEdits, id) && message == WM_COMMAND && IsEditChange(HIWORD(wParam))) {
    KindCommand(context, page, control, wParam, lParam);
    return 1;
  }
  if (Lists(kInputSpins, id) && message == WM_VSCROLL && control->window &&
      reinterpret_cast<HWND>(lParam) == control->window) {
    KindMessage(context, page, control, message, wParam, lParam);
    return 1;
  }
  if (Lists(kInputClampedControls, id) && message == WM_COMMAND && IsCustomPaperInInches(context) &&
      EditsPaperSize(context)) {
    KindCommand(context, page, control, wParam, lParam);
    ClampInchFreeSize(context);
    return 1;
  }
  return 0;
}

// ---- The unit dialog's conversion -------------------------------------------------------------

namespace {
// The display range of the input dialog's first usable length or width edit; false without one.
bool InputEditRange(PrinterContext* context, int isLength, LONG* minimum, LONG* maximum) {
  const PageRecord* input = FindPageRecord(context, kPage_RPD_IDD_DIALOG_FREESIZE_INPUT);
  const ControlRecord* edit = FindVisibleFreeSizeEdit(context, input, isLength);
  if (!edit) return false;
  *minimum = 0;
  *maximum = 0;
  GetControlDisplayRange(context, edit, minimum, maximum);
  return true;
}

// A length in 1/1200 inch as 0.01 inch: an edit's default is shown as it stands, any other
// value goes through 0.1 mm and is kept inside the edit's range.
LONG ToHundredthInch(PrinterContext* context, LONG value, int isLength) {
  if (IsFreeSizeEditDefault(context, value, isLength)) return GetItemInDisplayUnits(context, 0, value);
  DWORD tenthMm = ConvertToDisplayUnits(kDisplayTenthMm, static_cast<DWORD>(value), 1200);
  DWORD inch = MetricToInchSize(tenthMm);
  LONG minimum, maximum;
  if (!InputEditRange(context, isLength, &minimum, &maximum)) return static_cast<LONG>(inch);
  if (inch > static_cast<DWORD>(maximum))
    inch = static_cast<DWORD>(maximum);
  else if (inch < static_cast<DWORD>(minimum))
    inch = static_cast<DWORD>(minimum);
  return static_cast<LONG>(inch);
}

// 0.01 inch back to 1/1200 inch through 0.1 mm, inside the edit's range.
LONG FromHundredthInch(PrinterContext* context, LONG inch, int isLength) {
  LONG metric = static_cast<LONG>(InchToMetricSize(static_cast<DWORD>(inch)));
  LONG value = SetItemFromDisplayUnits(context, 0, metric);
  LONG minimum, maximum;
  if (!InputEditRange(context, isLength, &minimum, &maximum)) return value;
  LONG low = SetItemFromDisplayUnits(context, 0, minimum);
  LONG high = SetItemFromDisplayUnits(context, 0, maximum);
  if (value > high) value = high;
  if (value < low) value = low;
  return value;
}

struct InchPair {
  WORD internal;
  WORD inch;
  int isLength;
};
constexpr InchPair kInchPairs[] = {
    {kSetting_rdmPaperFreeSizeLength, kSetting_rdmPaperINCHLength, 1},
    {kSetting_rdmPaperFreeSizeWidth, kSetting_rdmPaperINCHWidth, 0},
};
}  // namespace

void ConvertFreeSizeUnits(PrinterContext* context) {
  if (!context) return;
  LONG unit = Stored(context, kSetting_rdmDspUnit) & 0xFF;
  if (unit == Stored(context, kSetting_wdmDspUnit)) return;
  SetItemValue(context, kSetting_wdmDspUnit, unit);
  if (!EditsPaperSize(context) || Stored(context, kSetting_dmPaperSize) != kValue_dmPaperSize_UserSize)
    return;
  if (IsCustomPaperInInches(context)) {
    for (const InchPair& pair : kInchPairs)
      SetItemValue(context, pair.inch,
                   ToHundredthInch(context, Stored(context, pair.internal), pair.isLength));
    return;
  }
  if (!IsCustomPaperInMillimetres(context)) return;
  for (const InchPair& pair : kInchPairs) {
    // An edit's default stays as it is.
    if (IsFreeSizeEditDefault(context, Stored(context, pair.internal), pair.isLength)) continue;
    SetItemValue(context, pair.internal,
                 FromHundredthInch(context, Stored(context, pair.inch), pair.isLength));
  }
}

// ---- Commands ---------------------------------------------------------------------------------

namespace {
void BindInputControls(PrinterContext* context, bool paper) {
  const PageRecord* input = FindPageRecord(context, kPage_RPD_IDD_DIALOG_FREESIZE_INPUT);
  if (!input) return;
  for (const InputBinding* row = kInputBindings; row->controlId; ++row) {
    ControlRecord* control = DialogControl(context, input, row->controlId);
    if (!control) continue;
    control->optionItem = FindItemById(context, paper ? row->paperSetting : row->printSetting);
  }
}

void Exchange(PrinterContext* context, WORD first, WORD second) {
  INT_PTR value = GetItemValue(context, first);
  SetItemValue(context, first, GetItemValue(context, second));
  SetItemValue(context, second, value);
}

// Each pair on its own: the longer side is the length.
void OrderLengthAndWidth(PrinterContext* context) {
  bool first = true;
  for (const SizePair& pair : kOrderedPairs) {
    bool swap = Stored(context, pair.length) < Stored(context, pair.width);
    if (swap) Exchange(context, pair.length, pair.width);
    if (swap && first) StoreFreeSize(context, CurrentSlot(context));
    first = false;
  }
  if (!IsCustomPaperInInches(context) || !EditsPaperSize(context)) return;
  if (Stored(context, kSetting_rdmPaperINCHLength) < Stored(context, kSetting_rdmPaperINCHWidth))
    Exchange(context, kSetting_rdmPaperINCHLength, kSetting_rdmPaperINCHWidth);
}
}  // namespace

int FreeSizeCommandHook(PrinterContext* context, WORD command, void*) {
  if (!context) return 0;
  switch (command) {
    case kBindPaperSize:
    case kBindPrintSize:
      BindInputControls(context, command == kBindPaperSize);
      return 1;
    case kOrderLengthAndWidth:
      OrderLengthAndWidth(context);
      return 1;
    case kPaperSizeSlotTray:
      FreeSizeSlotTray(context, Stored(context, kSetting_dmPaperSize), 1);
      return 1;
    case kOutputSizeSlotTray:
      FreeSizeSlotTray(context, Stored(context, kSetting_rdmOutPaperSize), 1);
      return 1;
    case kStoreEditedSlot:
      StoreFreeSize(context, CurrentSlot(context));
      return 1;
    default:
      return 0;
  }
}

namespace {
// The spare copies of each size edit: the edits all show the size in the unit chosen, so one
// pair is shown, where the template lays the copies on top of each other. The input dialog's
// second edits, which the model describes, are hidden by its own rule; their spins are here.
// (The roll paper orientation pairs stand beside the orientation; their pictures take no room in
// the template, since a group shows its pictures with its buttons.)
constexpr WORD kSpareCopies[] = {
    kControl_RPD_IDC_FREESIZE_EDIT_LENGTH_INCH, kControl_RPD_IDC_FREESIZE_SPIN_LENGTH_INCH,
    kControl_RPD_IDC_FREESIZE_EDIT_WIDTH_INCH,  kControl_RPD_IDC_FREESIZE_SPIN_WIDTH_INCH,
    kControl_RPD_IDC_FREESIZE_EDIT_LENGTH_MISC, kControl_RPD_IDC_FREESIZE_SPIN_LENGTH_MISC,
    kControl_RPD_IDC_FREESIZE_EDIT_WIDTH_MISC,  kControl_RPD_IDC_FREESIZE_SPIN_WIDTH_MISC,
    kControl_RPD_IDC_FREE_SPIN_LENGTH2,         kControl_RPD_IDC_FREE_EDIT_LENGTH3,
    kControl_RPD_IDC_FREE_SPIN_LENGTH3,         kControl_RPD_IDC_FREE_SPIN_WIDTH2,
    kControl_RPD_IDC_FREE_EDIT_WIDTH3,          kControl_RPD_IDC_FREE_SPIN_WIDTH3,
};

// The refresh shows a described control again as its judges say: a spare copy is hidden whenever it
// is painted.
void HideSpareCopy(ControlRecord* control, DWORD message) {
  if (message != WM_PAINT) return;
  if (!Lists(kSpareCopies, control->controlId)) return;
  control->state = static_cast<WORD>((control->state & ~kControlHiddenMask) | kControlHidden);
  if (control->window && IsWindowVisible(control->window)) ShowWindow(control->window, SW_HIDE);
}

// The texts beside the length and width edits of both dialogs: the unit the Unit dialog
// chose, so a typed number is read in the unit a person sees.
constexpr WORD kUnitTexts[] = {
    kControl_RPD_IDC_FREESIZE_STATIC_LENGTHRANGE,
    kControl_RPD_IDC_FREESIZE_STATIC_WIDTHRANGE,
    kControl_RPD_IDC_FREE_STATIC_LENGTHRANGE,
    kControl_RPD_IDC_FREE_STATIC_WIDTHRANGE,
};
constexpr int kUnitChars = 16;

void ShowUnitBeside(PrinterContext* context, ControlRecord* control, DWORD message) {
  if (!control->window || !Lists(kUnitTexts, control->controlId)) return;
  if (message != WM_INITDIALOG && message != WM_PAINT) return;
  WCHAR unit[kUnitChars] = {};
  bool metric = DisplayUnitFlags(context) == kDisplayTenthMm;
  LoadResourceString(context, metric ? kString_UnitMillimetre : kString_UnitInch, unit, kUnitChars, 0);
  WCHAR shown[kUnitChars] = {};
  GetWindowTextW(control->window, shown, kUnitChars);
  if (lstrcmpW(shown, unit) != 0) SetWindowTextW(control->window, unit);
}

// An unnamed slot is listed by its own name ("Custom size 1"), and its Name field says that
// name in the same black as any name: a grey hint read as a field that cannot be changed. The
// words are written, not typed, so they store nothing until the person edits them; while the
// field has the focus it is left alone, so that it can be emptied to type a new name.
void ShowSlotName(PrinterContext* context, const ControlRecord* control, DWORD message) {
  if (!control->window || control->controlId != kControl_RPD_IDC_FREESIZE_EDIT_NAME) return;
  if (message != WM_INITDIALOG && message != WM_PAINT) return;
  if (GetFocus() == control->window || GetWindowTextLengthW(control->window) > 0) return;
  WCHAR name[kSlotTextChars] = {};
  LoadResourceString(context, kFirstSlotString + static_cast<UINT>(CurrentSlot(context)), name,
                     kSlotTextChars, 0);
  if (name[0]) SetWindowTextW(control->window, name);
}
}  // namespace

int FreeSizeControlHook(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                        DWORD message, uint64_t wParam, uint64_t lParam, void*) {
  if (!context || !page) return 0;
  bool freeSizeDialog =
      page->pageId == kPage_RPD_IDD_DIALOG_FREESIZE || page->pageId == kPage_RPD_IDD_DIALOG_FREESIZE_INPUT;
  if (control && freeSizeDialog) {
    HideSpareCopy(control, message);
    ShowUnitBeside(context, control, message);
    if (page->pageId == kPage_RPD_IDD_DIALOG_FREESIZE) ShowSlotName(context, control, message);
  }
  switch (page->pageId) {
    case kPage_RPD_IDD_DIALOG_FREESIZE:
      if (!control && message == kMessageCheckAtOk) return RefuseFreeSizeOutsideTray(context, page);
      return FreeSizeDialogHook(context, page, control, message, wParam, lParam);
    case kPage_RPD_IDD_DIALOG_FREESIZE_INPUT:
      if (!control && message == kMessageCheckAtOk) return RefuseFreeSizeOutsideTray(context, page);
      return FreeSizeInputHook(context, page, control, message, wParam, lParam);
    case kPage_RPD_IDD_DIALOG_UNIT:
      // The dialog still closes: the conversion only rides along with its OK.
      if (control && message == WM_COMMAND && OwnCommand(control, wParam) && control->controlId == IDOK)
        ConvertFreeSizeUnits(context);
      return 0;
    default:
      return 0;
  }
}

int IsFreeSizeEditDefault(PrinterContext* context, LONG value, int isLength) {
  const PageRecord* input = context ? FindPageRecord(context, kPage_RPD_IDD_DIALOG_FREESIZE_INPUT) : nullptr;
  const ControlRecord* edit = FindVisibleFreeSizeEdit(context, input, isLength);
  if (!edit || !edit->constraintNode) return 0;
  DescItem node = ImgRead(static_cast<const DescItem*>(edit->constraintNode));
  if (!node.values || DescBaseType(node.type) != kUiNumeric) return 0;
  NumericRange range = ImgRead(static_cast<const NumericRange*>(node.values));
  return range.defaultValue == value ? 1 : 0;
}

namespace {
constexpr LONG kInchUnits = 1200;
constexpr LONG kTenthMmPerInch = 254;
LONG TenthMmToInchUnitsRoundedUp(LONG tenthMm) {
  return static_cast<LONG>((static_cast<int64_t>(tenthMm) * kInchUnits + kTenthMmPerInch - 1) /
                           kTenthMmPerInch);
}
LONG TenthMmToInchUnitsRoundedDown(LONG tenthMm) {
  return static_cast<LONG>(static_cast<int64_t>(tenthMm) * kInchUnits / kTenthMmPerInch);
}
}  // namespace

int GetFreeSizeEditLimitsOnPage(PrinterContext* context, const PageRecord* page, const ControlRecord* control,
                                LONG* maximum, LONG* minimum) {
  if (!context || !page || !control) return 0;
  WORD tray, orientation;
  if (page->pageId == kPage_RPD_IDD_DIALOG_FREESIZE) {
    tray = kSetting_wdmFreeSizeTray;
    orientation = kSetting_wdmFreeSizeOrient;
  } else if (page->pageId == kPage_RPD_IDD_DIALOG_FREESIZE_INPUT) {
    bool paper = EditsPaperSize(context);
    tray = paper ? kSetting_rdmPaperFreeSizeTray : kSetting_rdmPrintFreeSizeTray;
    orientation = paper ? kSetting_rdmPaperFreeSizeOrient : kSetting_rdmPrintFreeSizeOrient;
  } else {
    return 0;
  }
  int isLength;
  if (Lists(kLengthControls, control->controlId))
    isLength = 1;
  else if (Lists(kWidthControls, control->controlId))
    isLength = 0;
  else
    return 0;
  LONG tableMaximum = 0, tableMinimum = 0;
  bool tabled = GetFreeSizeLimits(context, Stored(context, tray), Stored(context, orientation), &tableMaximum,
                                  &tableMinimum, isLength) != 0;
  // Neither a tray's row nor the edit's own range reaches past the sizes the printer itself
  // takes, which its capabilities report: a size outside them would be accepted here and printed
  // as another. Without a row for the tray those sizes are the limits.
  PaperSizePair least = {}, most = {};
  GetCustomSizeLimits(context, &least, 0);
  GetCustomSizeLimits(context, &most, 1);
  // The capabilities' limits are in 0.1 mm: the least is rounded up, the most down.
  LONG low = TenthMmToInchUnitsRoundedUp(isLength ? least.length : least.width);
  LONG high = TenthMmToInchUnitsRoundedDown(isLength ? most.length : most.width);
  if (!tabled && (low <= 0 || high <= 0)) return 0;
  if (!tabled) {
    tableMinimum = low;
    tableMaximum = high;
  }
  if (low > 0 && tableMinimum < low) tableMinimum = low;
  if (high > 0 && tableMaximum > high) tableMaximum = high;
  if (tableMaximum < tableMinimum) tableMaximum = tableMinimum;
  if (maximum) *maximum = tableMaximum;
  if (minimum) *minimum = tableMinimum;
  return 1;
}

int FreeSizeEditLimitsOfControl(PrinterContext* context, const ControlRecord* control, LONG* maximum,
                                LONG* minimum) {
  if (!context || !control) return 0;
  // The dialog that holds the record decides, whichever page is current.
  for (WORD pageId : {kPage_RPD_IDD_DIALOG_FREESIZE, kPage_RPD_IDD_DIALOG_FREESIZE_INPUT}) {
    const PageRecord* page = FindPageRecord(context, pageId);
    if (page && FindControlById(context, page, control->controlId))
      return GetFreeSizeEditLimitsOnPage(context, page, control, maximum, minimum);
  }
  return GetFreeSizeEditLimits(context, control, maximum, minimum);
}
