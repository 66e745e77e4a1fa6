#include "ui_check_nodes.h"

#include <set>

#include "in_process/model_names.h"
#include "kolt/page_records.h"
#include "ui_check_looks.h"
#include "ui_state.h"
#include "winsub/commctrl.h"
#include "winsub/wtext.h"

namespace {

bool IsDialogClass(HWND hwnd) { return IsClass(hwnd, u"#32770"); }

// The window's controls, and those of the dialogs inside it (a file dialog's template part).
void Children(HWND window, std::vector<HWND>* out) {
  for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (IsDialogClass(c)) {
      Children(c, out);
      continue;
    }
    out->push_back(c);
  }
}

// Something a person fills in or chooses: not a label, a picture, a frame or a push button.
bool IsInput(HWND hwnd) {
  if (IsClass(hwnd, u"BUTTON")) {
    LONG type = ButtonType(hwnd);
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE ||
           type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
  }
  return IsClass(hwnd, u"EDIT") || IsClass(hwnd, u"COMBOBOX") || IsClass(hwnd, u"LISTBOX") ||
         IsClass(hwnd, u"SysListView32") || IsClass(hwnd, u"msctls_trackbar32") ||
         IsClass(hwnd, u"SCROLLBAR") || IsClass(hwnd, u"SysTreeView32");
}

// Shown to a person: visible and not folded to a pixel (the margin dialog folds its marks so).
bool IsShownInput(HWND hwnd) {
  if (!IsWindowVisible(hwnd) || !IsInput(hwnd)) return false;
  RECT rc = RectOn(hwnd, GetParent(hwnd));
  return rc.right - rc.left > 1 && rc.bottom - rc.top > 1;
}

// A push button that opens a window ("Settings...") or brings back the defaults (in either case,
// as captions change from title to sentence case): greyed, a
// person cannot tell why from the button alone. Buttons that act on a chosen row (Delete, Move
// up) rest plainly until a row is chosen, and the window's own OK, Cancel and Help are not judged.
bool IsShownWindowButton(HWND hwnd) {
  if (!IsWindowVisible(hwnd) || !IsClass(hwnd, u"BUTTON")) return false;
  LONG type = ButtonType(hwnd);
  if (type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON && type != BS_OWNERDRAW) return false;
  std::u16string text = TextOf(hwnd);
  bool opensWindow = text.size() > 3 && text.compare(text.size() - 3, 3, u"...") == 0;
  return opensWindow || lstrcmpiW(text.c_str(), u"Restore defaults") == 0;
}

// Up to this id a button is the window's own (OK, Cancel, Yes, No, Close, Help): never greyed
// for a reason.
constexpr int kLastOwnButtonId = IDHELP;

// Any other push button shown greyed (not the window's own OK, Cancel, Close or Help). One that
// acts on a chosen row or a named file rests plainly until one is chosen, as its caption says
// (these windows' row actions, whole, in either case: "Delete", "Move up", "Load"); any other greyed button
// rests for a reason a person cannot see without its mark ("Save and restore" saves no chosen row).
bool IsShownOtherButton(HWND hwnd) {
  if (!IsWindowVisible(hwnd) || !IsClass(hwnd, u"BUTTON") || GetDlgCtrlID(hwnd) <= kLastOwnButtonId)
    return false;
  LONG type = ButtonType(hwnd);
  if (type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON && type != BS_OWNERDRAW) return false;
  std::u16string text = TextOf(hwnd);
  for (const char16_t* rowAction :
       {u"Delete", u"Delete stamp", u"Delete the profile", u"Remove", u"Move up", u"Move down", u"Up",
        u"Down", u"Change", u"Edit", u"Rename", u"Save", u"Load", u"Default"})
    if (lstrcmpiW(text.c_str(), rowAction) == 0) return false;
  return true;
}

// A list a person picks a row of (a list box, a report list, a tree, a drop-down list) shown with
// rows and none chosen: the buttons beside it that act on the chosen row (a stamp's Edit) rest
// plainly until one is, and a person sees why.
bool ShowsListWithoutChoice(const std::vector<HWND>& controls) {
  for (HWND hwnd : controls) {
    if (!IsWindowVisible(hwnd) || !IsWindowEnabled(hwnd)) continue;
    if (IsClass(hwnd, u"LISTBOX") && SendMessageW(hwnd, LB_GETCOUNT, 0, 0) > 0 &&
        SendMessageW(hwnd, LB_GETCURSEL, 0, 0) < 0 && SendMessageW(hwnd, LB_GETSELCOUNT, 0, 0) <= 0)
      return true;
    if (IsClass(hwnd, u"COMBOBOX") && SendMessageW(hwnd, CB_GETCOUNT, 0, 0) > 0 &&
        SendMessageW(hwnd, CB_GETCURSEL, 0, 0) < 0)
      return true;
    if (IsClass(hwnd, u"SysListView32") && SendMessageW(hwnd, LVM_GETITEMCOUNT, 0, 0) > 0 &&
        SendMessageW(hwnd, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED) < 0)
      return true;
    if (IsClass(hwnd, u"SysTreeView32") && SendMessageW(hwnd, TVM_GETCOUNT, 0, 0) > 0 &&
        SendMessageW(hwnd, TVM_GETNEXTITEM, TVGN_CARET, 0) == 0)
      return true;
  }
  return false;
}

bool IsTextLabel(HWND hwnd) {
  return hwnd && IsClass(hwnd, u"STATIC") && (StyleOf(hwnd) & SS_TYPEMASK) != SS_BITMAP &&
         GetDlgCtrlID(hwnd) != 0;
}

}  // namespace

std::vector<NodelessSwitch> FindNodelessInputs(const std::vector<HWND>& controls,
                                               const std::function<WORD(HWND)>& settingOf,
                                               const std::map<WORD, long long>& modelSettings) {
  std::vector<NodelessSwitch> found;
  if (modelSettings.empty()) return found;
  for (HWND hwnd : controls) {
    if (!IsShownInput(hwnd) || !IsWindowEnabled(hwnd)) continue;
    WORD setting = settingOf(hwnd);
    if (setting && IsPrivateDocumentSetting(setting) && !modelSettings.count(setting))
      found.push_back({GetDlgCtrlID(hwnd), winsub::Utf16ToUtf8(TextOf(hwnd))});
  }
  return found;
}

bool EveryInputGreyed(HWND window) {
  std::vector<HWND> controls;
  Children(window, &controls);
  int shown = 0;
  for (HWND hwnd : controls) {
    if (!IsShownInput(hwnd)) continue;
    if (IsWindowEnabled(hwnd)) return false;
    ++shown;
  }
  return shown > 0;
}

namespace {
// A shown padlock: a mark whose record says it shows the lock (an administrator's lock).
bool ShowsALock(HWND window) {
  for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (IsControlMark(c) && IsWindowVisible(c) && MarkShowsLock(c)) return true;
  return false;
}
}  // namespace

bool PageLeavesNothingToDo(HWND window, bool deviceSheet, bool userMayChangePrinter) {
  if (!EveryInputGreyed(window)) return false;
  // An administrator locked what the page offers, and each greyed field says why: the page is as
  // the lock leaves it.
  if (ShowsALock(window) && FindGreyedWithoutReason(window).empty()) return false;
  return !deviceSheet || userMayChangePrinter || !FindGreyedWithoutReason(window).empty();
}

bool HoldsOnlyUndescribedSettings(HWND window, const std::vector<WORD>& settings,
                                  const std::map<WORD, long long>& modelSettings) {
  if (modelSettings.empty()) return false;
  bool anySetting = false;
  for (WORD setting : settings) {
    if (!setting || IsSheetOwnSetting(setting)) continue;
    if (modelSettings.count(setting)) return false;
    anySetting = true;
  }
  if (!anySetting) return false;
  std::vector<HWND> controls;
  Children(window, &controls);
  for (HWND hwnd : controls)
    if (IsShownInput(hwnd) && IsWindowEnabled(hwnd)) return true;
  return false;
}

namespace {
// Below this a window's data is a number (a control id), never the address of a record.
constexpr LONG_PTR kLowestRecordAddress = 0x10000;

// A spin (a scroll bar whose record links it to a number field) steps that field: that field's mark says why
// both rest, and a second mark beside the arrows would say it again.
bool SpinOfMarkedField(HWND hwnd) {
  LONG_PTR data = GetWindowLongPtrW(hwnd, GWLP_USERDATA);
  if (data < kLowestRecordAddress) return false;
  const auto* record = reinterpret_cast<const ControlRecord*>(data);
  if (record->window != hwnd || !IsClass(hwnd, u"SCROLLBAR") || record->linkedControl <= 0) return false;
  HWND field = GetDlgItem(GetParent(hwnd), record->linkedControl);
  return field && !IsWindowEnabled(field) && MarkBeside(field);
}

// A button beside the field it acts on ("[field] Change..."): the field's mark says why both rest.
bool ButtonOfMarkedField(HWND hwnd, const std::vector<HWND>& controls) {
  LONG type = ButtonType(hwnd);
  if (!IsClass(hwnd, u"BUTTON") ||
      (type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON && type != BS_OWNERDRAW))
    return false;
  HWND parent = GetParent(hwnd);
  RECT own = RectOn(hwnd, parent);
  HWND nearest = nullptr;
  RECT nearestRect{};
  for (HWND other : controls) {
    if (other == hwnd || GetParent(other) != parent || GetDlgCtrlID(other) == 0 || !IsWindowVisible(other) ||
        IsFrame(other))
      continue;
    RECT rect = RectOn(other, parent);
    bool sameLine = rect.top < own.bottom && own.top < rect.bottom;
    if (sameLine && rect.right <= own.left && (!nearest || rect.right > nearestRect.right)) {
      nearest = other;
      nearestRect = rect;
    }
  }
  bool field = nearest && (IsClass(nearest, u"EDIT") || IsClass(nearest, u"COMBOBOX"));
  return field && !IsWindowEnabled(nearest) && MarkBeside(nearest);
}

// The next of a row of greyed controls of one kind (push buttons side by side, the buttons of one
// radio group): the control just before it, greyed, on its line and close to its left. One mark
// at the row's start says why the row rests; a mark between each would stand on its neighbours.
bool NextInGreyedRow(HWND hwnd, HWND before) {
  constexpr LONG kRowGap = 24;
  if (!before || IsWindowEnabled(before) || !IsWindowVisible(before) || !IsClass(hwnd, u"BUTTON") ||
      !IsClass(before, u"BUTTON"))
    return false;
  LONG type = ButtonType(hwnd), beforeType = ButtonType(before);
  bool radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
  bool beforeRadio = beforeType == BS_RADIOBUTTON || beforeType == BS_AUTORADIOBUTTON;
  bool push = type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW;
  bool beforePush =
      beforeType == BS_PUSHBUTTON || beforeType == BS_DEFPUSHBUTTON || beforeType == BS_OWNERDRAW;
  if (!(radio && beforeRadio && (StyleOf(hwnd) & WS_GROUP) == 0) && !(push && beforePush)) return false;
  RECT place = RectOn(hwnd, GetParent(hwnd)), left = RectOn(before, GetParent(before));
  return left.top < place.bottom && place.top < left.bottom && left.right <= place.left &&
         place.left - left.right <= kRowGap;
}
}  // namespace

std::vector<NodelessSwitch> FindGreyedWithoutReason(HWND window) {
  std::vector<NodelessSwitch> found;
  std::vector<HWND> controls;
  Children(window, &controls);
  const bool rowButtonsRest = ShowsListWithoutChoice(controls);
  std::set<HWND> explained;
  for (HWND hwnd : controls) {
    const bool judged =
        IsShownInput(hwnd) || IsShownWindowButton(hwnd) || (!rowButtonsRest && IsShownOtherButton(hwnd));
    if (!judged || IsWindowEnabled(hwnd)) continue;
    HWND before = GetWindow(hwnd, GW_HWNDPREV);
    if (MarkBeside(hwnd) || (IsTextLabel(before) && MarkBeside(before)) || SpinOfMarkedField(hwnd) ||
        ButtonOfMarkedField(hwnd, controls) || (explained.count(before) && NextInGreyedRow(hwnd, before))) {
      explained.insert(hwnd);
      continue;
    }
    found.push_back({GetDlgCtrlID(hwnd), winsub::Utf16ToUtf8(TextOf(hwnd))});
  }
  return found;
}

namespace {
// Shown and not folded to a pixel (the margin dialog folds its marks so).
bool IsShownPlace(HWND hwnd, RECT* place) {
  if (!IsWindowVisible(hwnd)) return false;
  *place = RectOn(hwnd, GetParent(hwnd));
  return place->right - place->left > 1 && place->bottom - place->top > 1;
}

// The control a mark explains, named by its id, else its text.
int ExplainedControl(HWND mark) {
  const auto* record = reinterpret_cast<const ControlRecord*>(GetWindowLongPtrW(mark, GWLP_USERDATA));
  return record && record->window ? GetDlgCtrlID(record->window) : 0;
}
}  // namespace

namespace {
// Where a left-aligned label's or a check box's words end, on the parent (a check box's words
// follow its box); a control of another kind has no empty end a mark may stand over.
LONG TextEndOn(HWND hwnd, const RECT& place) {
  const bool label = IsClass(hwnd, u"STATIC") && (StyleOf(hwnd) & SS_TYPEMASK) == SS_LEFT;
  const LONG type = IsClass(hwnd, u"BUTTON") ? ButtonType(hwnd) : -1;
  const bool box =
      type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
  if (!label && !box) return place.right;
  constexpr LONG kBoxAndGap = 13 + 4;
  return place.left + (box ? kBoxAndGap : 0) + TextWidth(hwnd, TextOf(hwnd));
}
}  // namespace

std::vector<NodelessSwitch> FindMarksOnControls(HWND window) {
  std::vector<NodelessSwitch> found;
  std::vector<HWND> controls;
  Children(window, &controls);
  for (size_t i = 0; i < controls.size(); ++i) {
    RECT mark{};
    if (!IsControlMark(controls[i]) || !IsShownPlace(controls[i], &mark)) continue;
    for (size_t k = 0; k < controls.size(); ++k) {
      RECT other{}, both{};
      HWND c = controls[k];
      if (k == i || GetParent(c) != GetParent(controls[i]) || IsFrame(c) || IsClass(c, u"SysTabControl32") ||
          !IsShownPlace(c, &other) || !IntersectRect(&both, &mark, &other))
        continue;
      // A lock mark with no room before its label or box stands over the control's empty end,
      // clear of its words: a person reads both.
      if (GetDlgCtrlID(c) == ExplainedControl(controls[i]) && both.left >= TextEndOn(c, other)) continue;
      found.push_back({ExplainedControl(controls[i]), winsub::Utf16ToUtf8(TextOf(c))});
      break;
    }
  }
  return found;
}

bool SwitchKeepsNoSetting(HWND control) {
  LONG_PTR data = GetWindowLongPtrW(control, GWLP_USERDATA);
  if (data < kLowestRecordAddress) return false;
  const auto* record = reinterpret_cast<const ControlRecord*>(data);
  return record->window == control && record->optionItem == nullptr;
}
