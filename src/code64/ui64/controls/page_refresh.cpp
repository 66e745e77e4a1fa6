#include "ui64/controls/page_refresh.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "bus/module_bus.h"
#include "description/desc_image.h"
#include "foundation/context_records.h"
#include "foundation/resource_strings.h"
#include "foundation/wide_text.h"
#include "kolt/feature_modules.h"
#include "persistence/device_store.h"
#include "persistence/store/store_items.h"
#include "settings/item_store.h"
#include "settings/locks/setting_locks.h"
#include "settings/rules/rule_eval.h"
#include "settings/rules/rule_queries.h"
#include "settings/services/decorated_strings.h"
#include "tables/model_tables.h"
#include "tables/page_tables.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"
#include "ui64/controls/control_state.h"
#include "ui64/controls/info_mark.h"
#include "ui64/controls/kind_support.h"
#include "ui64/controls/kind_table.h"
#include "ui64/controls/list_refreshers.h"
#include "ui64/controls/page_bands.h"
#include "ui64/controls/tab_tree_controls.h"
#include "ui64/module_calls/preset_calls.h"
#include "ui64/module_calls/print_type_fields.h"
#include "ui64/pictures/layered_picture.h"
#include "ui64/session/interface_session.h"
#include "ui64/session/page_lookups.h"
#include "ui64/texts/help_model.h"
#include "winsub/commctrl.h"
#include "winsub/user.h"

namespace {

constexpr DWORD kReinitClasses = 0x011F0000;
constexpr DWORD kFlagNoJudgeReinit = 0x04000000;
constexpr DWORD kFlagRefreshWhileHidden = 0x80000000;
constexpr int kClassNameChars = 16;
// The frame around a drop-down list's field, over the field's item height.
constexpr LONG kComboFrame = 6;
constexpr int kLabelChars = 128;
// The static id of a template's label that no control record names.
constexpr WORD kTemplateLabelId = 0xFFFF;
constexpr WORD kCancelButton = IDCANCEL;
// The buttons a dialog template closes itself with, and the page flags of the sheets that show
// a page (document, device, preset-edit and nested sheets).
constexpr WORD kTemplateButtons[] = {IDOK, IDCANCEL, IDCLOSE, IDHELP};
constexpr WORD kSheetPageFlags = 0x0001 | 0x0002 | 0x0010 | 0x0020;
// A cell of this kind ends a compiled judge, as the end operator does.
constexpr uint16_t kCellEnd = 10;
constexpr int kDmCopiesRow = 11;  // dmCopies alone leaves the icon lists as they are
constexpr WORD kBuildFeatureControlEvents = 4;
constexpr DWORD kFeatureBitControlEvents = 10;
constexpr int kMarkSize = 20;
// Room between a mark and the control it explains: beside it, never touching it.
constexpr int kMarkGap = 4;
// The reasons a mark gives where the control's record names none: a device setting greyed for a
// user who may not change the printer, and a Restore Defaults with nothing beside it to restore.
constexpr WORD kTextNeedsPrinterRights = 10261;
constexpr WORD kTextNothingToRestore = 10262;
// A button that opens a window the printer's description does not offer here, or not with the
// settings chosen now.
constexpr WORD kTextWindowNotOffered = 10263;
// Below this a button is the window's own (OK, Cancel, Help): it is never greyed for a reason.
constexpr WORD kFirstPageButtonId = 100;
constexpr int kButtonTextChars = 128;
constexpr DWORD kMarkStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | SS_BITMAP;
constexpr WORD kExtraSettingsTag = 1;
constexpr WORD kExtraStampTag = 8;
constexpr int kExtraSettingsCount = 6;
constexpr int kExtraStampCount = 14;
// The defaults buttons whose settings printer data keeps: the device options page, the font
// substitution dialog and the administrator's limitations.
constexpr WORD kPrinterDataDefaultsButtons[] = {kControl_RPD_IDC_OPTION_BUTTON_DEFAULT,
                                                kControl_RPD_IDC_TTF_BUTTON_DEFAULT,
                                                kControl_RPD_IDC_LIMITATION_BUTTON_DEFAULT};

// Items whose change is no hand change of the preset's settings.
constexpr WORD kPresetNeutralItems[] = {kSetting_wdmPresetComment, kSetting_wdmPresetName,
                                        kSetting_rdmUIModeChange, kSetting_rdmLogCode,
                                        kSetting_wdmChapterNum};
constexpr WORD kCopyProtectItems[] = {
    kSetting_rdmCopyProtectColor,
    kSetting_rdmCopyProtectDensity,
    kSetting_rdmCopyProtectFuncSelectSwitchPattern,
    kSetting_rdmCopyProtectFuncSelectCopyGuard,
    kSetting_rdmCopyProtectFuncSelectMaskPattern,
    kSetting_rdmCopyProtectFuncSelectOutline,
    kSetting_rdmCopyProtectFuncSelectWhiteBackground,
    kSetting_rdmCopyProtectFuncSelectRepeat,
    kSetting_rdmCopyProtectFuncSelectReverse,
    kSetting_rdmCopyProtectTileMask,
    kSetting_rdmCopyProtectPosi,
    kSetting_rdmCopyProtectChar,
    kSetting_rdmCopyProtectFontName,
    kSetting_rdmCopyProtectFontStyle,
    kSetting_rdmCopyProtectFontPoint,
    kSetting_rdmCopyProtectAngle,
    kSetting_rdmCopyProtectLinePitch,
};
constexpr WORD kFreeSizeItems[] = {
    kSetting_wdmFreeSizeTray,         kSetting_wdmFreeSizeOrient,       kSetting_rdmPaperFreeSizeTray,
    kSetting_rdmPaperFreeSizeOrient,  kSetting_rdmPrintFreeSizeTray,    kSetting_rdmPrintFreeSizeOrient,
    kSetting_wdmFreeSizeOrient2,      kSetting_wdmFreeSizeOrient3,      kSetting_wdmPaperFreeSizeOrient2,
    kSetting_wdmPaperFreeSizeOrient3, kSetting_wdmPrintFreeSizeOrient2, kSetting_wdmPrintFreeSizeOrient3,
};
// The roll paper orientations of a custom size: a printer without a roll holder has no roll to
// set them for.
constexpr WORD kRollOrientationItems[] = {kSetting_wdmFreeSizeOrient2,      kSetting_wdmFreeSizeOrient3,
                                          kSetting_wdmPaperFreeSizeOrient2, kSetting_wdmPaperFreeSizeOrient3,
                                          kSetting_wdmPrintFreeSizeOrient2, kSetting_wdmPrintFreeSizeOrient3};
constexpr WORD kTonerSaveItems[] = {kSetting_rdmTonerSaveDensityText, kSetting_rdmTonerSaveDensityLine,
                                    kSetting_rdmTonerSaveDensityImage};

OptionItem* MutableItems(PrinterContext* context, int* count) {
  *count = context && context->optionItems && context->optionItems->rows ? context->optionItems->count : 0;
  return *count ? const_cast<OptionItem*>(context->optionItems->rows) : nullptr;
}

uint64_t ChangeBits(const OptionItem* item) { return item ? item->flags & kItemChangeStateMask : 0; }

bool ItemChanged(PrinterContext* context, WORD settingId) {
  return ChangeBits(FindItemById(context, settingId)) == 1;
}

template <size_t N>
bool AnyChanged(PrinterContext* context, const WORD (&ids)[N]) {
  for (WORD id : ids)
    if (ItemChanged(context, id)) return true;
  return false;
}

void MarkEveryItemChanged(PrinterContext* context) {
  int count = 0;
  OptionItem* items = MutableItems(context, &count);
  for (int i = 0; i < count; ++i) items[i].flags = (items[i].flags & ~kItemChangeStateMask) | kItemChanged;
}

const ConstraintRow* RowOfNode(const DescItem* node) { return node ? ImgRead(node).row : nullptr; }

bool IsListNode(const DescItem* node) {
  auto low = static_cast<BYTE>(ImgRead(node).type & 0xFF);
  return low == kUiPickOne || low == kUiPickMany;
}

const DescItem* NodeOf(const ControlRecord* control) {
  return static_cast<const DescItem*>(control->constraintNode);
}

enum class Judge { kFirst, kSecond };

// The row's own judge or any option rule's judge of that kind reads a changed item.
bool JudgesReadChangedItem(PrinterContext* context, const ConstraintRow* row, Judge which) {
  ConstraintRow copy = ImgRead(row);
  uint64_t own = which == Judge::kFirst ? copy.disableJudge : copy.hideJudge;
  if (DependsOnChangedItem(context, ImgLink<RuleCell>(own))) return true;
  for (const OptionRule* rule = ImgLink<OptionRule>(copy.optionRules); rule;) {
    OptionRule option = ImgRead(rule);
    uint64_t judge = which == Judge::kFirst ? option.disableJudge : option.hideJudge;
    if (DependsOnChangedItem(context, ImgLink<RuleCell>(judge))) return true;
    rule = option.next;
  }
  return false;
}

// ---- Marks ---------------------------------------------------------------------------------

HWND FindMark(HWND page, const ControlRecord* control) {
  if (!(control->markBits & kMarkWindowMade)) return nullptr;
  for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (GetWindowLongPtrW(child, GWLP_USERDATA) != reinterpret_cast<LONG_PTR>(control)) continue;
    if (GetDlgCtrlID(child) != control->controlId) return child;
  }
  return nullptr;
}

bool HasClassName(HWND window, const WCHAR* wanted) {
  WCHAR name[kClassNameChars] = {};
  return GetClassNameW(window, name, kClassNameChars) && lstrcmpiW(name, wanted) == 0;
}

bool IsGroupFrame(HWND window) {
  return HasClassName(window, u"Button") && (GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

// A control shown on its page, whether or not the page itself is shown yet: a page's marks are
// placed while it is built, and a tab not chosen is hidden with everything on it.
bool ShownOnPage(HWND window) { return (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0; }

// Another control's mark: a picture without id holding a record of a control other than window.
bool IsOtherMark(HWND child, HWND window) {
  if (GetDlgCtrlID(child) != 0) return false;
  const auto* record = reinterpret_cast<const ControlRecord*>(GetWindowLongPtrW(child, GWLP_USERDATA));
  return record && record->window != window;
}

// Where a control stands on the page; a drop-down combo box by its field alone, which its
// list drops below when opened.
RECT PlaceOnPage(HWND page, HWND child) {
  RECT rect{};
  GetWindowRect(child, &rect);
  MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&rect), 2);
  WCHAR name[kClassNameChars] = {};
  bool dropDown = GetClassNameW(child, name, kClassNameChars) && lstrcmpiW(name, u"ComboBox") == 0 &&
                  (GetWindowLongW(child, GWL_STYLE) & 3) != CBS_SIMPLE;
  LRESULT field = dropDown ? SendMessageW(child, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0) : 0;
  if (field > 0 && rect.top + static_cast<LONG>(field) + kComboFrame < rect.bottom)
    rect.bottom = rect.top + static_cast<LONG>(field) + kComboFrame;
  return rect;
}

// What covers part of the square of the mark's size at the page's client point at: a control
// shown on the page other than window (group frames aside) or another control's mark. The one
// that does, nullptr when none does, the page itself when several do.
HWND MarkPlaceTaker(HWND page, HWND window, POINT at) {
  RECT square{at.x, at.y, at.x + kMarkSize, at.y + kMarkSize};
  HWND taker = nullptr;
  for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (child == window || !ShownOnPage(child) || IsGroupFrame(child)) continue;
    if (GetDlgCtrlID(child) == 0 && !IsOtherMark(child, window)) continue;
    RECT other = PlaceOnPage(page, child);
    RECT overlap{};
    if (!IntersectRect(&overlap, &square, &other)) continue;
    if (taker) return page;
    taker = child;
  }
  return taker;
}

bool MarkPlaceTaken(HWND page, HWND window, POINT at) { return MarkPlaceTaker(page, window, at) != nullptr; }

// How far from its left a label, check box or radio button left of a field paints: its text
// (after the box of a check box or radio button). 0 for any other control, or one whose text
// stands elsewhere than at its left (centred, right-aligned, several lines, the box at the right).
LONG LeftTextReach(HWND window) {
  constexpr LONG kBoxRoom = 20;
  WCHAR name[kClassNameChars] = {};
  if (!GetClassNameW(window, name, kClassNameChars)) return 0;
  LONG style = GetWindowLongW(window, GWL_STYLE);
  LONG before = 0;
  if (lstrcmpiW(name, u"Static") == 0) {
    LONG type = style & SS_TYPEMASK;
    if (type != SS_LEFT && type != SS_LEFTNOWORDWRAP) return 0;
  } else if (lstrcmpiW(name, u"Button") == 0) {
    LONG type = style & BS_TYPEMASK;
    bool box = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
               type == BS_AUTORADIOBUTTON;
    if (!box || (style & (BS_LEFTTEXT | BS_MULTILINE | BS_CENTER)) != 0) return 0;
    before = kBoxRoom;
  } else {
    return 0;
  }
  WCHAR text[kLabelChars] = {};
  int length = GetWindowTextW(window, text, kLabelChars);
  HDC dc = GetDC(window);
  if (!dc) return 0;
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0)));
  SIZE size{};
  BOOL measured = GetTextExtentPoint32W(dc, text, length, &size);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return measured ? before + size.cx + 2 : 0;
}

// A label or check box left of the field that reaches past its text up to the field (its
// rectangle wider than what it paints) gives the mark the blank end: it is narrowed to end where
// the mark starts. True when the mark's place at is then free.
bool NarrowNeighbourFor(HWND page, HWND window, POINT at) {
  HWND taker = MarkPlaceTaker(page, window, at);
  if (!taker || taker == page) return false;
  RECT place = PlaceOnPage(page, taker);
  LONG reach = LeftTextReach(taker);
  if (reach <= 0 || place.right > at.x + kMarkSize + kMarkGap || place.left + reach > at.x) return false;
  SetWindowPos(taker, nullptr, 0, 0, at.x - place.left, place.bottom - place.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return !MarkPlaceTaken(page, window, at);
}

bool IsTextLabel(HWND window) {
  return HasClassName(window, u"Static") && (GetWindowLongW(window, GWL_STYLE) & SS_TYPEMASK) != SS_BITMAP &&
         GetDlgCtrlID(window) != 0;
}

// The label that names the field on its line ("Separator every:"): the nearest text left of it,
// else null.
HWND LabelBefore(HWND page, HWND window) {
  RECT field{};
  GetWindowRect(window, &field);
  HWND nearest = nullptr;
  LONG nearestRight = 0;
  for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (child == window || !ShownOnPage(child) || !IsTextLabel(child)) continue;
    RECT label{};
    GetWindowRect(child, &label);
    bool sameLine = label.top < field.bottom && field.top < label.bottom;
    if (sameLine && label.right <= field.left + 1 && (!nearest || label.right > nearestRight)) {
      nearest = child;
      nearestRight = label.right;
    }
  }
  return nearest;
}

// Whether the mark's place at is free, or made free by narrowing the label or check box that
// reaches into it to its text.
bool PlaceFree(HWND page, HWND window, POINT at) {
  return !MarkPlaceTaken(page, window, at) || NarrowNeighbourFor(page, window, at);
}

// Where the control's mark stands in the page. The rule, for every window: just before the
// control with a small gap, so that it reads as the control's own and touches nothing; a label
// or check box reaching into that place is narrowed to its text. Where the layout leaves less
// room before the control, the mark goes flush before it; where none (the page's edge, another
// control up to it), just after it with the gap, but only clear of what follows, never midway
// between two controls; else before the label that names it (a field between its label and its
// spin); else before the control, where the window check reports the overlap. A label's or a
// check box's lock mark with no room before it goes over its right end, past its words.
POINT MarkPlace(HWND page, HWND window, const ControlRecord* control) {
  RECT rect{};
  GetWindowRect(window, &rect);
  POINT at{rect.left - kMarkGap - kMarkSize,
           rect.bottom - rect.top <= kMarkSize ? rect.bottom - kMarkSize : rect.top};
  ScreenToClient(page, &at);
  POINT flush{at.x + kMarkGap, at.y};
  bool noRoomLeft = flush.x < 0;
  if (at.x < 0) at.x = 0;
  if (at.y < 0) at.y = 0;
  flush.y = at.y;
  bool overLabel = (control->kind == kControlStaticText || control->kind == kControlCheckBox) &&
                   control->lockTextId && (noRoomLeft || MarkPlaceTaken(page, window, flush));
  if (overLabel) {
    POINT right{rect.right - kMarkSize, 0};
    ScreenToClient(page, &right);
    at.x = right.x < 0 ? 0 : right.x;
    return at;
  }
  // A spin's left is the field it steps, whose own mark goes there: the spin's goes after it.
  bool spin = control->kind == kControlSpin;
  bool roomForGap = at.x + kMarkGap == flush.x;
  if (!spin && !noRoomLeft && roomForGap && PlaceFree(page, window, at)) return at;
  if (!spin && !noRoomLeft && PlaceFree(page, window, flush)) return flush;
  POINT right{rect.right, 0};
  ScreenToClient(page, &right);
  RECT client{};
  GetClientRect(page, &client);
  POINT after{right.x + kMarkGap, at.y};
  // Clear of what follows by more than the gap to its own control: a mark midway between two
  // controls belongs to neither.
  POINT beyond{after.x + 2 * kMarkGap, at.y};
  if (beyond.x + kMarkSize <= client.right && !MarkPlaceTaken(page, window, after) &&
      !MarkPlaceTaken(page, window, beyond))
    return after;
  HWND label = spin ? nullptr : LabelBefore(page, window);
  if (label) {
    RECT named{};
    GetWindowRect(label, &named);
    POINT before{named.left - kMarkGap - kMarkSize, 0};
    ScreenToClient(page, &before);
    before.y = at.y;
    if (before.x >= 0 && !MarkPlaceTaken(page, window, before)) return before;
  }
  return noRoomLeft ? at : flush;
}

// A push button, whether the button draws its face or the page does.
bool IsPushButton(HWND window) {
  LONG type = GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK;
  return HasClassName(window, u"Button") &&
         (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW);
}

// The field a button acts on ("User code: [field] Change..."): the nearest control shown left of
// the button on its line, when that is an edit or a combo box no further off than a mark's room.
HWND FieldOfButton(HWND page, HWND button) {
  if (!IsPushButton(button)) return nullptr;
  RECT own = PlaceOnPage(page, button);
  HWND nearest = nullptr;
  RECT nearestRect{};
  for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (child == button || GetDlgCtrlID(child) == 0 || !ShownOnPage(child) || IsGroupFrame(child)) continue;
    RECT other = PlaceOnPage(page, child);
    bool sameLine = other.top < own.bottom && own.top < other.bottom;
    if (sameLine && other.right <= own.left && (!nearest || other.right > nearestRect.right)) {
      nearest = child;
      nearestRect = other;
    }
  }
  bool field = nearest && (HasClassName(nearest, u"Edit") || HasClassName(nearest, u"ComboBox"));
  return field && own.left - nearestRect.right <= 3 * kMarkSize ? nearest : nullptr;
}

// A field and its own button greyed for one reason share the field's mark: a second mark between
// them would stand squeezed between two controls, and say nothing the first does not.
bool SharesFieldMark(HWND page, HWND window, const ControlRecord* control) {
  if (!control->infoTextId || (control->markBits & kMarkAdminLocked) || IsWindowEnabled(window)) return false;
  HWND field = FieldOfButton(page, window);
  if (!field || IsWindowEnabled(field)) return false;
  for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (GetDlgCtrlID(child) != 0) continue;
    const auto* owner = reinterpret_cast<const ControlRecord*>(GetWindowLongPtrW(child, GWLP_USERDATA));
    if (owner && owner != control && owner->window == field)
      return owner->infoTextId == control->infoTextId && !(owner->markBits & kMarkAdminLocked);
  }
  return false;
}

void CreateMark(PrinterContext* context, HWND page, HWND window, ControlRecord* control) {
  if (ControlIsLocked(context, control))
    control->markBits |= kMarkShowsLock;
  else
    control->markBits &= ~kMarkShowsLock;
  if (FindMark(page, control)) return;
  if (SharesFieldMark(page, window, control)) {
    control->markBits |= kMarkSharedWithField;
    return;
  }
  control->markBits &= ~kMarkSharedWithField;
  POINT at = MarkPlace(page, window, control);
  HWND mark = CreateWindowExW(0, u"STATIC", u"", kMarkStyle, at.x, at.y, kMarkSize, kMarkSize, page, nullptr,
                              GetResourceModule(context), nullptr);
  if (!mark) return;
  // On top of every sibling: a neighbour reaching into the mark's place (a label wider than
  // its text, the previous row's box) would otherwise hide what says why the field is off.
  SetWindowPos(mark, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  auto previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(mark, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(InfoButtonProc)));
  if (previous != InfoButtonProc) SetMarkClassProc(previous);
  SetWindowLongPtrW(mark, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control));
  control->markBits |= kMarkWindowMade;
}

void RemoveMark(HWND page, const ControlRecord* control) {
  if (HWND mark = FindMark(page, control)) DestroyWindow(mark);
}

// The page's first refresh shows its controls one after another, so a mark placed then may
// stand on a control shown after it (the colour balance's slider beside a resting box): once
// all are shown, each mark whose place is taken is placed again.
void PlaceMarksClearOfControls(PageRecord* page) {
  for (int i = 0; i < page->controlCount; ++i) {
    const ControlRecord* control = &page->controls[i];
    HWND mark = control->window ? FindMark(page->window, control) : nullptr;
    if (!mark) continue;
    RECT rect{};
    GetWindowRect(mark, &rect);
    POINT now{rect.left, rect.top};
    ScreenToClient(page->window, &now);
    if (!MarkPlaceTaken(page->window, control->window, now)) continue;
    POINT at = MarkPlace(page->window, control->window, control);
    if (at.x != now.x || at.y != now.y)
      SetWindowPos(mark, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
}

// A button refreshed before its field made its own mark, which the field's now tells: it goes.
// A button whose field no longer tells its reason (the field came back) takes its own again.
void ShareMarksOfFieldsAndButtons(PrinterContext* context, PageRecord* page) {
  for (int i = 0; i < page->controlCount; ++i) {
    auto* control = const_cast<ControlRecord*>(&page->controls[i]);
    if (!control->window || !ShownOnPage(control->window) || !IsPushButton(control->window)) continue;
    HWND mark = FindMark(page->window, control);
    if (mark && SharesFieldMark(page->window, control->window, control)) {
      DestroyWindow(mark);
      control->markBits |= kMarkSharedWithField;
    } else if (!mark && (control->markBits & kMarkSharedWithField)) {
      control->markBits &= ~kMarkSharedWithField;
      if (!IsWindowEnabled(control->window)) CreateMark(context, page->window, control->window, control);
    }
  }
}

bool BeyondUsersReach(PrinterContext* context, const ControlRecord* control);

// A control greyed because the user may not change the printer says so, whatever reason its
// record gives for the other times it rests (the limitations' own texts speak of a limit set).
void TakeRightsReason(PrinterContext* context, ControlRecord* control, bool disabled) {
  if (disabled && BeyondUsersReach(context, control)) control->infoTextId = kTextNeedsPrinterRights;
}

// A button that rests under a switch names the switch in its reason; on a model whose page has
// no such switch it rests because the description offers nothing for it, and says that.
struct SwitchOfButton {
  WORD button;
  WORD switchControl;
  WORD reason;  // while the switch is on the page
};
constexpr WORD kTextNoSettingDeclared = 10250;
const SwitchOfButton kSwitchesOfButtons[] = {
    {kControl_RPD_IDC_FINISH_BUTTON_FOLDING, kControl_RPD_IDC_FINISH_CHOICE_FOLDING, 14200},
    {kControl_RPD_IDC_PRINTQUALITY_CHOICE_USER_TYPE, kControl_RPD_IDC_PRINTQUALITY_CHOICE_USER, 14300},
    {kControl_RPD_IDC_PRINTQUALITY_BUTTON_USER, kControl_RPD_IDC_PRINTQUALITY_CHOICE_USER, 14300},
    {kControl_RPD_IDC_PRINTQUALITY_BUTTON_STATUS, kControl_RPD_IDC_PRINTQUALITY_CHOICE_USER, 14301},
    {kControl_RPD_IDC_BASIC_BUTTON_MARKPAPER, kControl_RPD_IDC_BASIC_CHOICE_MARKPAPER, 14401},
};

// A field that rests under a switch of another page names the switch and the page it is on.
struct SwitchElsewhere {
  WORD control;
  WORD switchSetting;
  WORD reason;  // while the switch is off
};
const SwitchElsewhere kSwitchesElsewhere[] = {
    {kControl_RPD_IDC_USER_OTHERS_CHOICE_TONERSAVE, kSetting_rdmFuncSelectTonerSave, 14302},
    {kControl_RPD_IDC_PRESET_EDIT_SCALE, kSetting_rdmFuncSelectScale, 14400},
    {kControl_RPD_IDC_PRESET_EDIT_SCALE_V, kSetting_rdmFuncSelectScale, 14400},
};

// A field that acts only at one entry of another setting's list rests at every other entry, with
// its reason while the list's switch is on (while it is off, the field rests under the switch,
// which says so): the vertical scale is its own only where width and height are scaled apart,
// and follows the zoom elsewhere.
struct FieldUnderChoice {
  WORD control;
  WORD setting;
  INT_PTR value;  // the stored value at which the field acts
  WORD switchSetting;
  WORD reason;
};
constexpr INT_PTR kScaleApart = 2;
const FieldUnderChoice kFieldsUnderChoices[] = {
    {kControl_RPD_IDC_BASIC_EDIT_SCALE_V, kSetting_rdmScaleType, kScaleApart, kSetting_rdmFuncSelectScale,
     14402},
    {kControl_RPD_IDC_PRESET_EDIT_SCALE_V, kSetting_rdmScaleType, kScaleApart, kSetting_rdmFuncSelectScale,
     14402},
};

// The row of a table of fields that names the control, or null.
template <typename Row, size_t N>
const Row* RowOfControl(const Row (&rows)[N], const ControlRecord* control) {
  for (const Row& row : rows)
    if (control->controlId == row.control) return &row;
  return nullptr;
}

const FieldUnderChoice* ChoiceOfField(const ControlRecord* control) {
  return RowOfControl(kFieldsUnderChoices, control);
}

bool RestsUnderChoice(PrinterContext* context, const ControlRecord* control) {
  const FieldUnderChoice* row = ChoiceOfField(control);
  return row && DescItemNode(row->setting, context) && GetItemValue(context, row->setting) != row->value;
}

void TakeSwitchReason(PrinterContext* context, HWND page, ControlRecord* control, bool disabled) {
  if (!disabled) return;
  if (RestsUnderChoice(context, control)) {
    const FieldUnderChoice* row = ChoiceOfField(control);
    if (GetItemValue(context, row->switchSetting) != 0) control->infoTextId = row->reason;
  }
  for (const SwitchOfButton& row : kSwitchesOfButtons) {
    if (control->controlId != row.button) continue;
    HWND switchWindow = GetDlgItem(page, row.switchControl);
    control->infoTextId = switchWindow && IsWindowVisible(switchWindow) ? row.reason : kTextNoSettingDeclared;
  }
  for (const SwitchElsewhere& row : kSwitchesElsewhere)
    if (control->controlId == row.control && DescItemNode(row.switchSetting, context) &&
        GetItemValue(context, row.switchSetting) == 0)
      control->infoTextId = row.reason;
}

// A field that rests under a switch by the sheet alone, where a judge of the model would also
// refuse its setting to the settings API: the stamp list, whose setting the API's own stamp sets
// before stamps are turned on; the quality-set list and the buttons that edit a set and its
// colour profiles, whose item the API sets together with custom quality itself.
struct FieldUnderSwitch {
  WORD control;
  WORD switchSetting;
};
const FieldUnderSwitch kFieldsUnderSwitches[] = {
    {kControl_RPD_IDC_EDIT_CHOICE_STAMP_TYPE, kSetting_rdmFuncSelectWaterMark},
    {kControl_RPD_IDC_PRINTQUALITY_CHOICE_USER_TYPE, kSetting_rdmUseUserMacro},
    {kControl_RPD_IDC_PRINTQUALITY_BUTTON_USER, kSetting_rdmUseUserMacro},
    {kControl_RPD_IDC_PRINTQUALITY_BUTTON_STATUS, kSetting_rdmUseUserMacro},
    // The presets page's zoom and vertical scale rest as the basic page's do while the page is
    // not scaled: one setting looks and acts the same on both pages.
    {kControl_RPD_IDC_PRESET_EDIT_SCALE, kSetting_rdmFuncSelectScale},
    {kControl_RPD_IDC_PRESET_EDIT_SCALE_V, kSetting_rdmFuncSelectScale},
    // The slip sheets' paper, tray and print mode are used only while slip sheets are put in.
    {kControl_RPD_IDC_BASIC_BUTTON_MARKPAPER, kSetting_rdmFuncSelectMark},
};

const FieldUnderSwitch* SwitchOfField(const ControlRecord* control) {
  return RowOfControl(kFieldsUnderSwitches, control);
}

bool RestsUnderSwitch(PrinterContext* context, const ControlRecord* control) {
  const FieldUnderSwitch* row = SwitchOfField(control);
  return row && DescItemNode(row->switchSetting, context) && GetItemValue(context, row->switchSetting) == 0;
}

// A caller without the right to change the printer keeps the marks too: a greyed control says
// why to every user, and one who may not change it needs the reason most.
void UpdateMarkOnStateChange(PrinterContext* context, HWND page, ControlRecord* control, bool hidden,
                             bool disabled) {
  TakeSwitchReason(context, page, control, disabled);
  TakeRightsReason(context, control, disabled);
  if ((control->infoTextId || control->lockTextId) && !hidden) {
    if ((disabled && (control->infoTextId || (control->markBits & kMarkAdminLocked))) ||
        ControlIsLocked(context, control)) {
      CreateMark(context, page, control->window, control);
      return;
    }
  }
  RemoveMark(page, control);
}

// A control its page's code greyed before the refresh judged it (the tray lock of a tray that
// keeps none) gets its information mark here, as one the refresh greys does.
void UpdateMarkOnSteadyState(PrinterContext* context, HWND page, ControlRecord* control, bool hidden,
                             bool disabled) {
  TakeSwitchReason(context, page, control, disabled);
  TakeRightsReason(context, control, disabled);
  if (!hidden && (ControlIsLocked(context, control) || (disabled && control->infoTextId))) {
    CreateMark(context, page, control->window, control);
    return;
  }
  if (!disabled || (!control->infoTextId && !(control->markBits & kMarkAdminLocked)))
    RemoveMark(page, control);
}

// ---- Steps of one control ------------------------------------------------------------------

const WORD* ExtraWords(const ControlRecord* control, WORD tag) {
  const ControlExtra* extra = control->extraBlock;
  return extra && extra->tag == tag ? reinterpret_cast<const WORD*>(extra) + 1 : nullptr;
}

bool AnyIdChanged(PrinterContext* context, const WORD* ids, int count) {
  for (int i = 0; ids && i < count; ++i)
    if (ids[i] && ItemChanged(context, ids[i])) return true;
  return false;
}

// A changed item among what the control's picture shows.
bool PictureDependencyChanged(PrinterContext* context, const PageRecord* page, const ControlRecord* control) {
  if (AnyIdChanged(context, ExtraWords(control, kExtraSettingsTag), kExtraSettingsCount)) return true;
  if (const WORD* stamp = ExtraWords(control, kExtraStampTag)) {
    if (ItemChanged(context, kSetting_rdmFuncSelectWaterMark)) return true;
    if (GetItemValue(context, kSetting_rdmFuncSelectWaterMark) &&
        AnyIdChanged(context, stamp, kExtraStampCount))
      return true;
  }
  if (GetItemValue(context, kSetting_rdmFuncSelectCopyProtect) && AnyChanged(context, kCopyProtectItems))
    return true;
  if ((page->pageId == kPage_RPD_IDD_DIALOG_FREESIZE ||
       page->pageId == kPage_RPD_IDD_DIALOG_FREESIZE_INPUT) &&
      AnyChanged(context, kFreeSizeItems))
    return true;
  if (page->pageId == kPage_RPD_IDD_DIALOG_DENSITY && AnyChanged(context, kTonerSaveItems)) return true;
  return page->pageId == kPage_RPD_IDD_DIALOG_LIMITATION &&
         IsBuildFeatureOn(context, kBuildFeatureLocks, 0) &&
         ItemChanged(context, kSetting_rdmLock000InfoBitNupKindAll);
}

bool IsChoiceKind(WORD kind) { return kind >= kControlListBox && kind <= kControlHiddenFunctionList; }

// Rebuilds the control when its classes or judges call for it; false when nothing that the
// control shows can have changed (the rest of the refresh skips it).
bool ReinitialiseOrSkip(PrinterContext* context, const PageRecord* page, ControlRecord* control, HWND window,
                        int force) {
  DWORD classes = control->flags & kReinitClasses & GetChangeState(context);
  if (classes) {
    InitControl(context, page, control);
    ClearChangeBits(context, classes);
    return true;
  }
  if (DisabledStateMayChange(context, page, control) || HiddenStateMayChange(context, control)) {
    if (IsChoiceKind(control->kind) && !(control->flags & kFlagNoJudgeReinit) &&
        !(control->markBits & kMarkSkipReinit))
      InitControl(context, page, control);
    return true;
  }
  const auto* item = static_cast<const OptionItem*>(control->optionItem);
  if (force || (item && ChangeBits(item) != 0)) return true;
  // The stamp list enables its delete and edit buttons: they are refreshed whatever changed, and
  // so is every field under a switch of the sheet's own. A print-type dialog's field follows the
  // print type.
  if (PictureDependencyChanged(context, page, control) ||
      (IsPrintTypeControl(page->pageId, control->controlId) && ItemChanged(context, kSetting_rdmPrnMethod)) ||
      control->controlId == kControl_RPD_IDC_EDIT_BUTTON_STAMP_DEL ||
      control->controlId == kControl_RPD_IDC_EDIT_BUTTON_STAMP)
    return true;
  if (SwitchOfField(control) || ChoiceOfField(control)) return true;
  return GetUpdateRect(window, nullptr, FALSE) != FALSE;
}

void ApplyVisibleState(PrinterContext* context, PageRecord* page, ControlRecord* control, HWND window,
                       bool hidden, bool disabled) {
  bool enabled = IsWindowEnabled(window) != FALSE;
  if (enabled == disabled) {
    // The option list is never disabled by a refresh.
    if (!(control->controlId == kControl_RPD_IDC_OPTION_CHOICE_OPTION && disabled)) {
      EnableWindow(window, disabled ? FALSE : TRUE);
      if (control->kind == kControlSpin)
        EnableScrollBar(window, SB_CTL, disabled ? ESB_DISABLE_BOTH : ESB_ENABLE_BOTH);
      if (control->kind == kControlIconList || control->kind == kControlOwnerDrawnList)
        InvalidateRect(window, nullptr, TRUE);
    }
    UpdateMarkOnStateChange(context, page->window, control, hidden, disabled);
  } else {
    UpdateMarkOnSteadyState(context, page->window, control, hidden, disabled);
  }
  if ((IsWindowVisible(window) != FALSE) == hidden) ShowWindow(window, hidden ? SW_HIDE : SW_SHOW);
}

// ---- Labels and the fields they name --------------------------------------------------------

bool IsComboBox(HWND window) { return HasClassName(window, u"ComboBox"); }

HWND ControlWindow(const PageRecord* page, const ControlRecord* control) {
  return control->window ? control->window : GetDlgItem(page->window, control->controlId);
}

const ControlRecord* FindPageControl(const PageRecord* page, WORD controlId) {
  for (int i = 0; i < page->controlCount; ++i)
    if (page->controls[i].controlId == controlId) return &page->controls[i];
  return nullptr;
}

// A numeric edit the model gives no range shows a number nothing stands behind (a zoom of
// 0 %): neither it nor the spin or slider that steps it is on the page.
bool ShowsUndescribedNumber(const PageRecord* page, const ControlRecord* control) {
  const ControlRecord* edit = control;
  if (control->kind == kControlSpin || control->kind == kControlUnitSpin || control->kind == kControlSlider ||
      control->kind == kControlMirroredSlider)
    edit = FindPageControl(page, static_cast<WORD>(control->linkedControl));
  return edit && edit->kind == kControlNumericEdit && !NodeOf(edit);
}

// A radio button or check box bound to neither a description item nor a setting offers a choice
// that goes nowhere: nothing shows it as chosen and OK stores nothing of it. A box the model gives
// a meaning without a setting (the limitation box opening its dialog) has a node and stays.
bool ChoosesNothing(const ControlRecord* control) {
  return (control->kind == kControlRadioButton || control->kind == kControlCheckBox) && !NodeOf(control) &&
         !control->optionItem;
}

// Whether the printer's model declares an item for the setting, under any name; a context
// without a model is not judged.
bool ModelDescribesSetting(PrinterContext* context, uint64_t settingId) {
  const auto* image = static_cast<const DescImage*>(context->descImage);
  if (!image) return true;
  for (const DescItem* at = ImgFirstItem(image); at;) {
    DescItem item = ImgRead(at);
    if (item.settingId == settingId) return true;
    at = item.next;
  }
  return false;
}

bool SetsAbsentRoll(PrinterContext* context, const ControlRecord* control) {
  const auto* item = static_cast<const OptionItem*>(control->optionItem);
  if (!item || GetItemValue(context, kSetting_rdmSourceOptionTypeRoll) == 1) return false;
  for (WORD id : kRollOrientationItems)
    if (item->id == id) return true;
  return false;
}

bool IsField(WORD kind) {
  switch (kind) {
    case kControlListBox:
    case kControlComboBox:
    case kControlOwnerDrawnList:
    case kControlPictureCombo:
    case kControlHiddenFunctionList:
    case kControlIconList:
    case kControlTextEdit:
    case kControlNumericEdit:
    case kControlMirroredSlider:
    case kControlSlider:
    case kControlTree:
      return true;
    default:
      return false;
  }
}

// What a person uses to choose, type or slide a value: labels, pictures, frames and buttons store
// nothing of their own.
bool IsInputKind(WORD kind) {
  return kind == kControlCheckBox || kind == kControlRadioButton || kind == kControlSpin ||
         kind == kControlUnitSpin || IsField(kind);
}

// An input for a setting of the document's own DEVMODE part that the model declares nothing
// for: only the model's commands take such a setting into the job, so using it would change
// nothing that prints. The sheet's own fields (names, the device's options, the locks) are kept
// elsewhere and stay, and so do the credentials and the print type's fields, which reach the
// printer through the job-credential path and not through a command of the model.
bool ShowsUndescribedSetting(PrinterContext* context, const PageRecord* page, const ControlRecord* control) {
  if (!IsInputKind(control->kind) || IsPrintTypeControl(page->pageId, control->controlId)) return false;
  const auto* item = static_cast<const OptionItem*>(control->optionItem);
  if (!item || NodeOf(control) || item->id <= kSetting_dmPanningHeight ||
      StorageClassOf(item) != kStorageClassDocument || IsCredentialSetting(static_cast<WORD>(item->id)))
    return false;
  return !ModelDescribesSetting(context, item->id);
}

// The buttons that open a dialog of settings of its own, each with that dialog.
struct DialogButton {
  WORD button;
  WORD dialog;
};
constexpr DialogButton kDialogButtons[] = {
    {kControl_RPD_IDC_EDIT_BUTTON_CHARSTAMP, kPage_RPD_IDD_DIALOG_STAMP_CHAR},
    {kControl_RPD_IDC_EDIT_BUTTON_IMAGESTAMP, kPage_RPD_IDD_DIALOG_STAMP_IMAGE},
    {kControl_RPD_IDC_EDIT_BUTTON_OVERLAY, kPage_RPD_IDD_DIALOG_OVERLAY},
    {kControl_RPD_IDC_EDIT_BUTTON_ILLEGALCOPY_PROTECT, kPage_RPD_IDD_DIALOG_ILLEGALCOPY_PROTECT},
    {kControl_RPD_IDC_FINISH_BUTTON_MARGIN, kPage_RPD_IDD_DIALOG_MARGIN},
    {kControl_RPD_IDC_UTILITY_BUTTON_IMAGEOVERLAY, kPage_RPD_IDD_DIALOG_IMAGEOVERLAY},
};

// A button whose dialog holds settings and none the model declares (the stamps of a model that
// prints none, say): whatever a person does there reaches no job, so the button is not offered.
bool OpensOnlyUndescribedSettings(PrinterContext* context, const ControlRecord* control) {
  if (control->kind != kControlPictureButton) return false;
  const PageRecord* dialog = nullptr;
  for (const DialogButton& row : kDialogButtons)
    if (row.button == control->controlId) dialog = FindPageRecord(row.dialog);
  if (!dialog) return false;
  bool anySetting = false;
  for (int i = 0; i < dialog->controlCount; ++i) {
    const auto* item = static_cast<const OptionItem*>(dialog->controls[i].optionItem);
    if (!item || !IsInputKind(dialog->controls[i].kind)) continue;
    if (ModelDescribesSetting(context, item->id)) return false;
    anySetting = true;
  }
  return anySetting;
}

// The basic page's zoom spin: its vertical scale and the presets page's zoom and vertical scale
// have none, so the same setting would look different on the two pages with it.
bool IsSpinLeftOff(const ControlRecord* control) {
  return control->controlId == kControl_RPD_IDC_BASIC_SPIN_SCALE;
}

// The buttons that act on the stamp chosen in the stamp list (edit it, delete it): with no list
// shown (the model prints no stamps, or none is made yet and the empty list is hidden) they have
// nothing to act on and would rest greyed for a reason the page does not show, so they go with
// the list and come back with it.
bool IsStampRowButton(WORD controlId) {
  return controlId == kControl_RPD_IDC_EDIT_BUTTON_STAMP ||
         controlId == kControl_RPD_IDC_EDIT_BUTTON_STAMP_DEL;
}

// A button that opens the details of a finishing switch (Folding..., Perfect binding...) on a
// model whose page has no such switch offers a finisher the printer does not have: it goes with
// its switch. The switch comes first on the page, so its state is already this refresh's.
struct ButtonOfSwitch {
  WORD button;
  WORD switchControl;
};
constexpr ButtonOfSwitch kButtonsOfSwitches[] = {
    {kControl_RPD_IDC_FINISH_BUTTON_FOLDING, kControl_RPD_IDC_FINISH_CHOICE_FOLDING},
    {kControl_RPD_IDC_FINISH_BUTTON_PERFECTBIND, kControl_RPD_IDC_FINISH_CHOICE_PERFECTBIND},
};

bool OpensForAbsentSwitch(const PageRecord* page, const ControlRecord* control) {
  for (const ButtonOfSwitch& row : kButtonsOfSwitches) {
    if (control->controlId != row.button) continue;
    const ControlRecord* box = FindPageControl(page, row.switchControl);
    return !box || (box->state & kControlHiddenMask) != 0;
  }
  return false;
}

bool ActsOnAbsentStamp(const PageRecord* page, const ControlRecord* control) {
  if (!IsStampRowButton(control->controlId)) return false;
  const ControlRecord* list = FindPageControl(page, kControl_RPD_IDC_EDIT_CHOICE_STAMP_TYPE);
  HWND window = list ? ControlWindow(page, list) : nullptr;
  return !window || (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) == 0;
}

// A label is a static text without a value of its own.
bool IsLabel(const ControlRecord& control) {
  return control.kind == kControlStaticText && !control.optionItem;
}

bool SharesHelpWithAnotherLabel(const PageRecord* page, const ControlRecord* label) {
  for (int i = 0; i < page->controlCount; ++i) {
    const ControlRecord& other = page->controls[i];
    if (&other != label && IsLabel(other) && other.helpId == label->helpId) return true;
  }
  return false;
}

// The rectangle a control takes on the screen; a drop-down list's only its field, its list
// drops over the lines below while it is open.
RECT PlaceOf(HWND window) {
  RECT box = TemplatePlaceOf(window);
  if (!IsComboBox(window)) return box;
  LRESULT field = SendMessageW(window, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
  if (field > 0 && box.top + field + kComboFrame < box.bottom)
    box.bottom = static_cast<LONG>(box.top + field + kComboFrame);
  return box;
}

bool IsShown(HWND window) { return (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0; }

// The places of a page's controls for one pass over its labels, each found once: the pass looks
// at every control's place for each label, and a label shown or hidden moves nothing.
class PagePlaces {
 public:
  explicit PagePlaces(const PageRecord* page)
      : places_(static_cast<size_t>(page->controlCount)), known_(static_cast<size_t>(page->controlCount)) {}
  const RECT& Of(int index, HWND window) {
    auto at = static_cast<size_t>(index);
    if (!known_[at]) {
      places_[at] = PlaceOf(window);
      known_[at] = true;
    }
    return places_[at];
  }

 private:
  std::vector<RECT> places_;
  std::vector<bool> known_;
};

// The control standing nearest to the label's right on its line. Of fields stacked in one
// place (one per print type or unit, only one shown), the shown one is the label's.
const ControlRecord* ControlRightOf(const PageRecord* page, PagePlaces& places, HWND label, const RECT& at) {
  const ControlRecord* nearest = nullptr;
  LONG nearestLeft = 0;
  bool nearestShown = false;
  LONG middle = (at.top + at.bottom) / 2;
  for (int i = 0; i < page->controlCount; ++i) {
    const ControlRecord& other = page->controls[i];
    HWND window = ControlWindow(page, &other);
    if (!window || window == label || other.kind == kControlGroupFrame) continue;
    const RECT& box = places.Of(i, window);
    if (box.left < at.right || box.top > middle || box.bottom < middle) continue;
    bool shown = IsShown(window);
    if (nearest && (box.left > nearestLeft || (box.left == nearestLeft && (nearestShown || !shown))))
      continue;
    nearest = &other;
    nearestLeft = box.left;
    nearestShown = shown;
  }
  return nearest;
}

bool IsList(WORD kind) {
  return kind == kControlListBox || kind == kControlOwnerDrawnList || kind == kControlHiddenFunctionList;
}

// The control starting right under the label, where the label starts: a label over a
// column's list; or a list the label heads a column of, starting anywhere over its width.
const ControlRecord* ControlUnder(const PageRecord* page, PagePlaces& places, HWND label, const RECT& at) {
  const ControlRecord* nearest = nullptr;
  LONG nearestTop = 0;
  LONG line = at.bottom - at.top;
  for (int i = 0; i < page->controlCount; ++i) {
    const ControlRecord& other = page->controls[i];
    HWND window = ControlWindow(page, &other);
    if (!window || window == label || other.kind == kControlGroupFrame) continue;
    const RECT& box = places.Of(i, window);
    bool overColumn = IsList(other.kind) && at.left >= box.left - line / 2 && at.left < box.right;
    if (box.top < at.bottom || box.top - at.bottom > line / 2 ||
        (std::labs(box.left - at.left) > line / 2 && !overColumn))
      continue;
    if (nearest && box.top >= nearestTop) continue;
    nearest = &other;
    nearestTop = box.top;
  }
  return nearest;
}

// The field the template places the label with: beside it on its line, else right under it.
HWND FieldBesideLabel(const PageRecord* page, PagePlaces& places, HWND label) {
  RECT at = TemplatePlaceOf(label);
  const ControlRecord* field = ControlRightOf(page, places, label, at);
  if (!field || !IsField(field->kind)) field = ControlUnder(page, places, label, at);
  return field && IsField(field->kind) ? ControlWindow(page, field) : nullptr;
}

// 1 when a field the label names is shown, 0 when none is, -1 when it names none: the field
// beside it, else the fields of its help topic unless other labels share the topic (the
// page's own); 0 for a caption over a picture that draws nothing. Check boxes and radio buttons carry their
// own text and are named by none.
int LabelledFieldShown(const PageRecord* page, PagePlaces& places, const ControlRecord* label,
                       HWND labelWindow) {
  if (HWND beside = FieldBesideLabel(page, places, labelWindow)) return IsShown(beside) ? 1 : 0;
  int named = 0;
  bool ownTopic = label->helpId && !SharesHelpWithAnotherLabel(page, label);
  for (int i = 0; ownTopic && i < page->controlCount; ++i) {
    const ControlRecord& field = page->controls[i];
    HWND window = ControlWindow(page, &field);
    if (field.helpId != label->helpId || !IsField(field.kind) || !window) continue;
    if (IsShown(window)) return 1;
    ++named;
  }
  if (named) return 0;
  // A caption over a picture that draws nothing names an empty box.
  RECT at = TemplatePlaceOf(labelWindow);
  const ControlRecord* under = ControlUnder(page, places, labelWindow, at);
  if (under && under->kind == kControlLayeredPicture && LayeredPictureShowsNothing(under)) return 0;
  // A text ending in a colon promises a value beside it: with none on the page it stands alone.
  // A tray static's text is its tray's name, without a colon: the painter adds one before the paper.
  WCHAR text[kLabelChars] = {};
  int length = GetWindowTextW(labelWindow, text, kLabelChars);
  return length > 0 && text[length - 1] == u':' ? 0 : -1;
}

void SetShown(ControlRecord* control, HWND window, bool shown) {
  control->state = static_cast<WORD>((control->state & ~(kControlHiddenMask | kControlDisabledMask)) |
                                     (shown ? 0 : kControlHidden | kControlDisabled));
  if (IsShown(window) != shown) ShowWindow(window, shown ? SW_SHOW : SW_HIDE);
  // A mark says why its own control is greyed: beside a hidden one it would name its neighbour.
  HWND mark = FindMark(GetParent(window), control);
  if (mark && IsShown(mark) != shown) ShowWindow(mark, shown ? SW_SHOW : SW_HIDE);
}

bool IsEmptyPicture(const ControlRecord* control) {
  return control->kind == kControlLayeredPicture && LayeredPictureShowsNothing(control);
}

bool IsGroupMember(WORD kind) {
  return kind == kControlRadioButton || kind == kControlStaticText || kind == kControlLayeredPicture;
}

// A group frame titles the radio buttons after it (with the texts and pictures among them),
// up to the next frame or another kind of control. A group whose buttons are all hidden has
// nothing to offer: its title, texts and pictures go with them, and come back with them.
void ShowGroupsWithTheirButtons(PageRecord* page) {
  auto* controls = const_cast<ControlRecord*>(page->controls);
  for (int i = 0; i < page->controlCount; ++i) {
    if (controls[i].kind != kControlGroupFrame) continue;
    int end = i + 1;
    int buttons = 0;
    bool anyShown = false;
    for (; end < page->controlCount && IsGroupMember(controls[end].kind); ++end) {
      if (controls[end].kind != kControlRadioButton) continue;
      HWND window = ControlWindow(page, &controls[end]);
      ++buttons;
      anyShown = anyShown || (window && IsShown(window));
    }
    if (buttons == 0) continue;
    // Shown again with its buttons; a member the description hides stays as its judge says.
    for (int k = i; k < end; ++k) {
      HWND window = ControlWindow(page, &controls[k]);
      // A picture the model gives nothing to draw does not come back with its group.
      if (window && controls[k].kind != kControlRadioButton && (!anyShown || !NodeOf(&controls[k])))
        SetShown(&controls[k], window, anyShown && !IsEmptyPicture(&controls[k]));
    }
  }
}

// What a person sets in a group: a choice, a check box or a field.
bool OffersAChoice(WORD kind) {
  return kind == kControlRadioButton || kind == kControlCheckBox || IsField(kind);
}

bool IsTemplateButtonId(WORD controlId) {
  for (WORD id : kTemplateButtons)
    if (controlId == id) return true;
  return false;
}

// Whether a window's text is the title's, but for a colon after it ("Copies:" under "Copies").
bool SaysTheTitle(HWND window, const WCHAR* title) {
  WCHAR text[kLabelChars] = {};
  int length = GetWindowTextW(window, text, kLabelChars);
  if (length > 0 && text[length - 1] == u':') text[--length] = 0;
  return length > 0 && lstrcmpiW(text, title) == 0;
}

// A template's own label (for a field the page table gives none) shows exactly when the field
// to its right on its line does, as the table's labels do.
void ShowTemplateLabelsWithTheirFields(PageRecord* page) {
  PagePlaces places(page);
  for (HWND c = GetWindow(page->window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (LOWORD(GetDlgCtrlID(c)) != kTemplateLabelId) continue;
    const ControlRecord* field = ControlRightOf(page, places, c, TemplatePlaceOf(c));
    HWND window = field && IsField(field->kind) ? ControlWindow(page, field) : nullptr;
    if (window && IsShown(c) != IsShown(window)) ShowWindow(c, IsShown(window) ? SW_SHOW : SW_HIDE);
  }
}

// A picture list shows its choices as pictures alone: the text beside it names the chosen one,
// so a person reads what is chosen without telling the pictures apart.
struct PictureCaption {
  WORD pageId;
  WORD list;
  WORD caption;
};
constexpr PictureCaption kPictureCaptions[] = {
    {kPage_RPD_IDD_EDIT, kControl_RPD_IDC_EDIT_CHOICE_NUP_TYPE, kControl_RPD_IDC_EDIT_STATIC_NUP_TERM},
    {kPage_RPD_IDD_EDIT, kControl_RPD_IDC_EDIT_CHOICE_DUPLEX_TYPE, kControl_RPD_IDC_EDIT_STATIC_DUPLEX_TERM},
};

void NameChosenPictures(PrinterContext* context, PageRecord* page) {
  for (const PictureCaption& row : kPictureCaptions) {
    if (row.pageId != page->pageId) continue;
    auto* caption = const_cast<ControlRecord*>(FindPageControl(page, row.caption));
    const ControlRecord* list = FindPageControl(page, row.list);
    HWND captionWindow = caption ? ControlWindow(page, caption) : nullptr;
    HWND listWindow = list ? ControlWindow(page, list) : nullptr;
    if (!captionWindow || !listWindow) continue;
    WCHAR name[kLabelChars] = {};
    LRESULT chosen = SendMessageW(listWindow, LB_GETCURSEL, 0, 0);
    // A picture entry's option code names its string.
    auto code =
        chosen == LB_ERR ? 0 : SendMessageW(listWindow, LB_GETITEMDATA, static_cast<WPARAM>(chosen), 0);
    if (code > 0 && code != LB_ERR)
      LoadResourceString(context, static_cast<UINT>(code), name, kLabelChars, 1);
    WCHAR shown[kLabelChars] = {};
    GetWindowTextW(captionWindow, shown, kLabelChars);
    if (!WideEqual(shown, name)) SetWindowTextW(captionWindow, name);
    SetShown(caption, captionWindow, IsShown(listWindow) && name[0] != 0);
    EnableWindow(captionWindow, IsWindowEnabled(listWindow));
  }
}

// The name stands level with the chosen picture, so it reads as that picture's caption and not
// as the one it happens to face; a chosen entry scrolled out of sight leaves it at the list's
// nearer edge. Runs after the bands close, since it places from where the list stands.
void PlaceChosenPictureCaptions(const PageRecord* page) {
  for (const PictureCaption& row : kPictureCaptions) {
    if (row.pageId != page->pageId) continue;
    const ControlRecord* caption = FindPageControl(page, row.caption);
    const ControlRecord* list = FindPageControl(page, row.list);
    HWND captionWindow = caption ? ControlWindow(page, caption) : nullptr;
    HWND listWindow = list ? ControlWindow(page, list) : nullptr;
    if (!captionWindow || !listWindow || !IsShown(captionWindow)) continue;
    LRESULT chosen = SendMessageW(listWindow, LB_GETCURSEL, 0, 0);
    RECT item{};
    if (chosen == LB_ERR || SendMessageW(listWindow, LB_GETITEMRECT, static_cast<WPARAM>(chosen),
                                         reinterpret_cast<LPARAM>(&item)) == LB_ERR)
      continue;
    RECT box{}, place{};
    GetClientRect(listWindow, &box);
    MapWindowPoints(listWindow, page->window, reinterpret_cast<POINT*>(&box), 2);
    MapWindowPoints(listWindow, page->window, reinterpret_cast<POINT*>(&item), 2);
    GetWindowRect(captionWindow, &place);
    MapWindowPoints(nullptr, page->window, reinterpret_cast<POINT*>(&place), 2);
    const LONG height = place.bottom - place.top;
    LONG top = (item.top + item.bottom - height) / 2;
    if (top > box.bottom - height) top = box.bottom - height;
    if (top < box.top) top = box.top;
    if (top == place.top) continue;
    MoveWindow(captionWindow, place.left, top, place.right - place.left, height, FALSE);
    InvalidateRect(page->window, nullptr, TRUE);
  }
}

// A dialog's title over its controls that says the dialog's own title ("Sort" in the Sort dialog)
// tells a person nothing the title bar does not.
bool RepeatsTheDialogTitle(const PageRecord* page, const WCHAR* text) {
  if (!page->modalOpen) return false;
  WCHAR caption[kLabelChars] = {};
  return GetWindowTextW(page->window, caption, kLabelChars) > 0 && lstrcmpiW(caption, text) == 0;
}

// A title standing on a label that says the same words ("Copies" on "Copies:", where a page
// keeps one field under its title) tells a person nothing the label does not: the label stays.
// Nor does one that repeats its dialog's title.
void HideTitlesThatRepeatALabel(PageRecord* page) {
  auto* controls = const_cast<ControlRecord*>(page->controls);
  for (int i = 0; i < page->controlCount; ++i) {
    HWND title = ControlWindow(page, &controls[i]);
    WCHAR text[kLabelChars] = {};
    if (controls[i].kind != kControlGroupFrame || !title || !IsShown(title) ||
        GetWindowTextW(title, text, kLabelChars) <= 0)
      continue;
    if (RepeatsTheDialogTitle(page, text)) {
      SetShown(&controls[i], title, false);
      continue;
    }
    RECT at = TemplatePlaceOf(title);
    for (int k = 0; k < page->controlCount; ++k) {
      HWND label = ControlWindow(page, &controls[k]);
      if (!label || !IsLabel(controls[k]) || !IsShown(label) || !SaysTheTitle(label, text)) continue;
      RECT place = TemplatePlaceOf(label);
      if (place.left == at.left && place.top == at.top) {
        SetShown(&controls[i], title, false);
        break;
      }
    }
  }
}

// A group frame without radio buttons titles the controls after it up to the next frame. With
// none of its check boxes and fields shown it offers nothing: its title, texts and pictures go,
// and the buttons among them (a Unit button with no value to set the unit of); the buttons
// after its last offer are the dialog's own (Restore Defaults, OK) and stay. Spins go and come
// with their edits by their own rule.
void ShowGroupsWithTheirFields(PageRecord* page) {
  auto* controls = const_cast<ControlRecord*>(page->controls);
  for (int i = 0; i < page->controlCount; ++i) {
    if (controls[i].kind != kControlGroupFrame) continue;
    int end = i + 1, lastOffer = -1;
    bool radios = false, anyShown = false;
    for (; end < page->controlCount && controls[end].kind != kControlGroupFrame; ++end) {
      if (!OffersAChoice(controls[end].kind)) continue;
      radios = radios || controls[end].kind == kControlRadioButton;
      HWND window = ControlWindow(page, &controls[end]);
      lastOffer = end;
      anyShown = anyShown || (window && IsShown(window));
    }
    if (radios || lastOffer < 0) continue;
    for (int k = i; k < end; ++k) {
      HWND window = ControlWindow(page, &controls[k]);
      bool pushButton = controls[k].kind == kControlPictureButton;
      if (!window ||
          !(IsGroupMember(controls[k].kind) || controls[k].kind == kControlGroupFrame || pushButton) ||
          (pushButton && (k > lastOffer || IsTemplateButtonId(controls[k].controlId))))
        continue;
      if (!anyShown || !NodeOf(&controls[k]))
        SetShown(&controls[k], window, anyShown && !IsEmptyPicture(&controls[k]));
    }
  }
}

// A label shows exactly when a field it names does: beside a hidden or absent field it would
// stand alone. Of labels stacked in one place, one per print type, only the chosen type's.
void ShowLabelsWithTheirFields(PrinterContext* context, PageRecord* page) {
  auto* controls = const_cast<ControlRecord*>(page->controls);
  PagePlaces places(page);
  for (int i = 0; i < page->controlCount; ++i) {
    ControlRecord* label = &controls[i];
    HWND window = ControlWindow(page, label);
    if (!IsLabel(*label) || !window) continue;
    int shown = LabelledFieldShown(page, places, label, window);
    if (shown >= 0)
      SetShown(label, window,
               shown == 1 && !IsOffTheChosenPrintType(context, page->pageId, label->controlId));
  }
}

// A dialog that is also a page of a sheet closes with the sheet while it is shown there: its own
// OK, Cancel, Close and Help would stand above the sheet's and do what they do in a dialog. They
// show only while it runs as a dialog.
bool IsTemplateButton(const PageRecord* page, const ControlRecord* control) {
  if (!(page->flags & kSheetPageFlags)) return false;
  for (WORD id : kTemplateButtons)
    if (control->controlId == id) return true;
  return false;
}

bool IsEmptyDropDown(HWND window) {
  return IsComboBox(window) && SendMessageW(window, CB_GETCOUNT, 0, 0) == 0;
}

// A picture list of the model's values with none to show: an empty box.
bool IsEmptyPictureList(const ControlRecord* control, HWND window) {
  return control->kind == kControlOwnerDrawnList && SendMessageW(window, LB_GETCOUNT, 0, 0) == 0;
}

// The preset list with no preset installed: an empty box a person could not account for.
bool IsEmptyIconList(const ControlRecord* control, HWND window) {
  return control->kind == kControlIconList && SendMessageW(window, LB_GETCOUNT, 0, 0) == 0;
}

// The page's note standing in a list's place (a template label inside the list's rectangle,
// made hidden) shows while the list is empty, and says why; whether the page has such a note.
bool ShowNoteInPlaceOf(HWND page, HWND list, bool shown) {
  RECT box{};
  GetWindowRect(list, &box);
  bool found = false;
  for (HWND c = GetWindow(page, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    RECT r{};
    GetWindowRect(c, &r);
    bool inside = r.left >= box.left && r.top >= box.top && r.right <= box.right && r.bottom <= box.bottom;
    if (c == list || LOWORD(GetDlgCtrlID(c)) != kTemplateLabelId || !inside) continue;
    found = true;
    if (IsShown(c) != shown) ShowWindow(c, shown ? SW_SHOW : SW_HIDE);
  }
  return found;
}

// A print type's Settings button beside no list of print types (the model offers none) sets
// nothing a person can choose.
bool SettingsListAbsent(const PageRecord* page, const ControlRecord* button) {
  WORD listId = PrintTypeListOfButton(page->pageId, button->controlId);
  if (!listId) return false;
  const ControlRecord* list = FindPageControl(page, listId);
  HWND window = list ? ControlWindow(page, list) : nullptr;
  return !window || (list->state & kControlHiddenMask) != 0 || IsEmptyDropDown(window);
}

void RefreshOneControl(PrinterContext* context, PageRecord* page, ControlRecord* control, int force,
                       bool iconListsStale) {
  HWND window = control->window ? control->window : GetDlgItem(page->window, control->controlId);
  if (!window) return;
  if (iconListsStale && control->kind == kControlIconList && !(control->state & kControlHiddenMask))
    InvalidateRect(window, nullptr, FALSE);
  if (!ReinitialiseOrSkip(context, page, control, window, force)) return;
  control->markBits &= ~kMarkSkipReinit;
  // A print-type dialog's field shows as the type chosen now says, not as the last one did, and a
  // button that acts on the chosen stamp as the stamp list does now.
  bool kept = (control->state & kControlHiddenMask) != 0 &&
              !IsPrintTypeControl(page->pageId, control->controlId) && !IsStampRowButton(control->controlId);
  bool hidden = kept || ShowsUndescribedNumber(page, control) || ChoosesNothing(control) ||
                ShowsUndescribedSetting(context, page, control);
  if (const DescItem* node = NodeOf(control)) {
    hidden = ControlIsHidden(context, node, control->controlId) != 0;
    // A control of a tab that is not selected stays hidden.
    if (!hidden) hidden = IsHiddenByTab(page, control->controlId) != 0;
  }
  if (!hidden) hidden = SetsAbsentRoll(context, control);
  // A print-type dialog's field the chosen type does not ask for, with its label, is not on it.
  if (!hidden) hidden = IsOffTheChosenPrintType(context, page->pageId, control->controlId);
  if (!hidden) hidden = SettingsListAbsent(page, control);
  if (!hidden) hidden = OpensOnlyUndescribedSettings(context, control);
  if (!hidden) hidden = ActsOnAbsentStamp(page, control);
  if (!hidden) hidden = OpensForAbsentSwitch(page, control);
  if (!hidden) hidden = IsSpinLeftOff(control);
  if (!hidden) hidden = IsHeldHidden(window);
  if (TestFeatureBit(kFeatureBitControlEvents) && IsBuildFeatureOn(context, kBuildFeatureControlEvents, 0)) {
    PageControlEventParams params{page, control};
    BroadcastModuleEvent(context, kModuleEventControlRefresh, &params);
  }
  const InterfaceSession* session = FindInterfaceSession(context);
  if (session && session->firstUse && page->pageId == kPage_RPD_IDD_DIALOG_OPTION &&
      control->controlId == kCancelButton)
    hidden = true;
  if (IsTemplateButton(page, control)) {
    hidden = (NodeOf(control) && hidden) || !page->modalOpen;
    // Shown again as a dialog's button, it is no longer disabled for having been hidden.
    if (!hidden) control->state = static_cast<WORD>(control->state & ~kControlDisabledMask);
  }
  // With HTML Help a page without a help id has no topic to show: its Help button would do nothing.
  if (control->controlId == IDHELP && page->helpId == 0 && IsHtmlHelpModel(context)) hidden = true;
  bool disabled = hidden || ControlIsDisabled(context, page, control) != 0;
  control->state = static_cast<WORD>((control->state & ~(kControlHiddenMask | kControlDisabledMask)) |
                                     (hidden ? kControlHidden : 0) | (disabled ? kControlDisabled : 0));
  ApplyVisibleState(context, page, control, window, hidden, disabled);
  if (hidden && !(control->flags & kFlagRefreshWhileHidden)) return;
  if (control->kind == kControlSpin && disabled) return;
  RefreshControl(context, page, control);
  // A drop-down or picture list with no entry offers nothing to choose, and a picture the model
  // gives nothing to draw is an empty box: neither is shown.
  // An empty preset list gives its place to the note that says why, where its page has one.
  bool empty = IsEmptyIconList(control, window);
  bool noted = control->kind == kControlIconList && ShowNoteInPlaceOf(page->window, window, empty) && empty;
  // Its mark goes with it: beside nothing it would seem to explain a neighbour.
  if (IsEmptyDropDown(window) || IsEmptyPictureList(control, window) || noted || IsEmptyPicture(control)) {
    ShowWindow(window, SW_HIDE);
    RemoveMark(page->window, control);
  }
}

// ---- Steps of the page ---------------------------------------------------------------------

bool IsDefaultsButton(const ControlRecord& control) {
  constexpr char kSuffix[] = "_BUTTON_DEFAULT";
  constexpr size_t kSuffixChars = sizeof kSuffix - 1;
  const RpdNameRow* row = FindRpdNameByKey(control.key);
  size_t length = row && row->name ? strlen(row->name) : 0;
  return length > kSuffixChars && strcmp(row->name + length - kSuffixChars, kSuffix) == 0;
}

// A page's Restore Defaults beside no setting shown and open to change (the model declares none
// of them, or every one is greyed) brings back nothing a person sees: it is greyed until one
// shows again. The buttons that bring back what printer data keeps (the font substitution table
// among them) restore more than the settings shown beside them and stay as they are.
void GreyDefaultsWithNothingToRestore(PrinterContext* context, PageRecord* page) {
  for (int i = 0; i < page->controlCount; ++i)
    for (WORD id : kPrinterDataDefaultsButtons)
      if (page->controls[i].controlId == id) return;
  const ControlRecord* defaults = nullptr;
  bool anySetting = false;
  for (int i = 0; i < page->controlCount; ++i) {
    const ControlRecord& control = page->controls[i];
    HWND window = ControlWindow(page, &control);
    if (!window) continue;
    if (IsDefaultsButton(control))
      defaults = &control;
    else if (control.optionItem && control.kind != kControlStaticText && IsShown(window) &&
             IsWindowEnabled(window))
      anySetting = true;
  }
  HWND button = defaults ? ControlWindow(page, defaults) : nullptr;
  if (!button || !IsShown(button)) return;
  BOOL enabled = anySetting && !(defaults->state & kControlDisabledMask) ? TRUE : FALSE;
  if ((IsWindowEnabled(button) != FALSE) != (enabled != FALSE)) EnableWindow(button, enabled);
  // Greyed here rather than by its judge, the button says why beside it.
  auto* record = const_cast<ControlRecord*>(defaults);
  if (enabled || (defaults->state & kControlDisabledMask)) {
    if (record->infoTextId != kTextNothingToRestore) return;
    RemoveMark(page->window, defaults);
    record->infoTextId = 0;
    return;
  }
  if (!record->infoTextId) record->infoTextId = kTextNothingToRestore;
  CreateMark(context, page->window, button, record);
}

// Whether the button opens a window: its caption ends in an ellipsis.
bool OpensAWindow(HWND button) {
  WCHAR text[kButtonTextChars] = {};
  int length = GetWindowTextW(button, text, kButtonTextChars);
  return length > 3 && text[length - 1] == u'.' && text[length - 2] == u'.' && text[length - 3] == u'.';
}

// A greyed button gives no hint why, as a greyed field's neighbours may: one that opens a window
// or restores the defaults, greyed by its rule or by the page's code, says that what it opens (or
// restores) is not offered here now, unless its record names another reason. Buttons that act
// on a chosen row rest plainly until a row is chosen.
void MarkGreyedButtons(PrinterContext* context, PageRecord* page) {
  for (int i = 0; i < page->controlCount; ++i) {
    auto* control = const_cast<ControlRecord*>(&page->controls[i]);
    HWND button = control->window;
    if (control->kind != kControlPictureButton || control->controlId < kFirstPageButtonId || !button)
      continue;
    bool defaults = IsDefaultsButton(*control);
    if (!defaults && !OpensAWindow(button)) continue;
    WORD generic = defaults ? kTextNothingToRestore : kTextWindowNotOffered;
    bool greyed = IsWindowVisible(button) && !IsWindowEnabled(button);
    if (!greyed) {
      if (control->infoTextId == generic) RemoveMark(page->window, control);
      continue;
    }
    if (!control->infoTextId) control->infoTextId = generic;
    CreateMark(context, page->window, button, control);
  }
}

bool IsNeutralForPreset(PrinterContext* context, const OptionItem& item) {
  auto id = static_cast<WORD>(item.id);
  for (WORD neutral : kPresetNeutralItems)
    if (id == neutral) return true;
  // The comment edit of the maintenance page, whichever item it is bound to.
  const ControlRecord* comment = FindControlById(context, nullptr, kControl_RPD_IDC_MAINTENANCE_EDIT_HELP);
  return comment && comment->optionItem == &item;
}

bool OptionsDialogOutsideSheet(PrinterContext* context, const PageRecord* page) {
  if (page->pageId != kPage_RPD_IDD_DIALOG_OPTION) return false;
  HWND parent = GetParent(page->window);
  return !parent || !FindPageByWindow(context, parent);
}

// A setting the preset carries changed by hand while it is selected: the settings are no longer
// the preset's. A change of anything a preset does not carry (the paper size, the copies, the
// orientation) leaves it as chosen, since choosing it again would not bring that back.
void DeselectChangedPreset(PrinterContext* context, const PageRecord* page) {
  if (page->pageId == kPage_RPD_IDD_MAINTENANCE || page->pageId == kPage_RPD_IDD_DIALOG_SAVE_PRESET) return;
  INT_PTR preset = GetMappedValue(context, kSetting_rdmPresetNo) - kPresetNumberFirst;
  if (preset < 0 || preset >= kPresetCount || GetItemValue(context, kSetting_rdmPresentUIMode) != 0) return;
  if (ItemChanged(context, kSetting_rdmPresetNo) || OptionsDialogOutsideSheet(context, page)) return;
  // The preset-edit sheet changes the preset it shows: it stays chosen, by name, to be saved over.
  if (IsInPresetEditSheet(context, page->window)) return;
  int count = 0;
  OptionItem* items = MutableItems(context, &count);
  for (int i = 0; i < count; ++i) {
    if (ChangeBits(&items[i]) == 0 || !(items[i].flags & kPresetItemGroup) ||
        IsNeutralForPreset(context, items[i]))
      continue;
    SetMappedValue(context, kSetting_rdmPresetNo, kPresetNumberNone);
    RefreshPresetControls(context);
    if (char* name = GetPresetNameBuffer(context)) name[0] = 0;
    if (char* comment = GetPresetCommentBuffer(context)) comment[0] = 0;
    return;
  }
}

// The written flag counts only for a change of something else than the copy count.
bool TakeWrittenFlag(PrinterContext* context) {
  DWORD written = context->workArea ? context->workArea->modifiedFlag : 0;
  if (context->workArea) context->workArea->modifiedFlag = 0;
  if (!written) return false;
  int count = 0;
  OptionItem* items = MutableItems(context, &count);
  for (int i = 0; i < count; ++i)
    if (i != kDmCopiesRow && ChangeBits(&items[i]) == 1) return true;
  return false;
}

void InvalidatePageMarks(const PageRecord* page) {
  for (HWND child = GetWindow(page->window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    auto owner = static_cast<uintptr_t>(GetWindowLongPtrW(child, GWLP_USERDATA));
    auto first = reinterpret_cast<uintptr_t>(page->controls);
    auto end = reinterpret_cast<uintptr_t>(page->controls + page->controlCount);
    if (owner < first || owner >= end || (owner - first) % sizeof(ControlRecord)) continue;
    if (reinterpret_cast<const ControlRecord*>(owner)->window != child) InvalidateRect(child, nullptr, FALSE);
  }
}

// The focus leaves a window that became disabled for the next enabled sibling.
void MoveFocusOffDisabled(HWND focused) {
  if (!focused || IsWindowEnabled(focused)) return;
  HWND at = focused;
  int wraps = 0;
  while (wraps <= 2) {
    HWND next = GetWindow(at, GW_HWNDNEXT);
    if (!next) {
      ++wraps;
      next = GetWindow(focused, GW_HWNDFIRST);
    }
    if (!next || next == focused) return;
    if (IsWindowEnabled(next)) {
      SetFocus(next);
      return;
    }
    at = next;
  }
}

// A device sheet opened by a user who may not change the printer cannot store what printer data
// keeps: the controls that would change it are shown disabled rather than taking a change the
// commit would drop.
bool BeyondUsersReach(PrinterContext* context, const ControlRecord* control) {
  const InterfaceSession* session = FindInterfaceSession(context);
  if (!session || session->sheetKind != kSheetKindDevice || session->mayChangePrinter) return false;
  if (const auto* item = static_cast<const OptionItem*>(control->optionItem))
    return item->storageKind == 1 && StorageClassOf(item) == kStorageClassDevice;
  // The limits it opens bind every user of the printer: only one who may change it sets them.
  if (control->controlId == kControl_RPD_IDC_ADVANCED_CHOICE_LIMITATION_SETTING) return true;
  // The user code Change... confirms is the printer's, kept in its data like the field beside it.
  if (control->controlId == kControl_RPD_IDC_USERCODE_BUTTON_CHANGE) return true;
  // Choosing a device font rewrites the printer's font table; the face list beside it only
  // shows each face's substitute, so it stays for reading the table.
  if (control->controlId == kControl_RPD_IDC_TTF_CHOICE_DEVICEFONT) return true;
  for (WORD id : kPrinterDataDefaultsButtons)
    if (control->controlId == id) return true;
  return false;
}

// A setting an administrator locked prints with the locked value whatever is chosen: its
// control offers no choice, and its label's mark says why.
bool LockedByAdministrator(PrinterContext* context, const ControlRecord* control) {
  const auto* item = static_cast<const OptionItem*>(control->optionItem);
  return item && IsBuildFeatureOn(context, kBuildFeatureLocks, 0) &&
         IsSettingLocked(context, static_cast<WORD>(item->id));
}

}  // namespace

void RefreshPage(PrinterContext* context, PageRecord* page, int force) {
  InterfaceSession* session = GetInterfaceSession(context);
  if (!page || !session || session->pageInitialising) return;
  HWND focused = GetFocus();
  ControlState* state = GetControlState(context);
  if (!state || state->refreshGuard) return;
  state->refreshGuard = 1;
  DeselectChangedPreset(context, page);
  bool written = TakeWrittenFlag(context);
  if (ChangeBits(FindItemById(context, kSetting_dmOrientation)) != 0) RefreshLayoutTypeLists(context);
  if (force) MarkEveryItemChanged(context);
  auto* controls = const_cast<ControlRecord*>(page->controls);
  for (int i = 0; controls && page->window && i < page->controlCount; ++i)
    RefreshOneControl(context, page, &controls[i], force, force || written);
  if (page->window && controls) {
    ShowGroupsWithTheirButtons(page);
    ShowGroupsWithTheirFields(page);
    ShowLabelsWithTheirFields(context, page);
    ShowTemplateLabelsWithTheirFields(page);
    HideTitlesThatRepeatALabel(page);
    NameChosenPictures(context, page);
    CloseHiddenBands(page);
    PlaceChosenPictureCaptions(page);
    GreyDefaultsWithNothingToRestore(context, page);
    MarkGreyedButtons(context, page);
    ShareMarksOfFieldsAndButtons(context, page);
    PlaceMarksClearOfControls(page);
  }
  ClearItemChangeBits(context);
  if (page->window && page->controls) InvalidatePageMarks(page);
  MoveFocusOffDisabled(focused);
  state->refreshGuard = 0;
}

int ControlIsHidden(PrinterContext* context, const DescItem* node, WORD controlId) {
  if (!node) return 0;
  // The spool-format choice is never shown while the description has it.
  if (controlId == kControl_RPD_IDC_OTHERS_CHOICE_EMFSPOOL) return 1;
  // The first judge hides.
  if (IsOptionDisabled(node, 0, context)) return 1;
  return IsListNode(node) && IsOptionDisabled(node, controlId, context) ? 1 : 0;
}

int ControlIsDisabled(PrinterContext* context, const PageRecord* page, ControlRecord* control) {
  if (!control) return 0;
  if (BeyondUsersReach(context, control) || LockedByAdministrator(context, control)) return 1;
  // A button given a lock opens a window whose every setting that lock holds.
  if (control->kind == kControlPictureButton && ControlIsLocked(context, control)) return 1;
  WORD kept = control->state & kControlDisabledMask;
  ControlStateEventParams params{control, page, 0};
  BroadcastModuleEvent(context, kModuleEventControlDisabledState, &params);
  const DescItem* node = NodeOf(control);
  int answer = 0;
  if (params.handled || !node) {
    answer = (control->state & kControlDisabledMask) != 0;
  } else {
    // The second judge disables.
    answer = IsOptionHidden(node, 0, context) != 0;
    if (!answer && IsListNode(node)) answer = IsOptionHidden(node, control->controlId, context) != 0;
  }
  control->state = static_cast<WORD>((control->state & ~kControlDisabledMask) | kept);
  return answer || RestsUnderSwitch(context, control) || RestsUnderChoice(context, control) ? 1 : 0;
}

int HiddenStateMayChange(PrinterContext* context, const ControlRecord* control) {
  if (!control) return 0;
  bool hidden = (control->state & kControlHiddenMask) != 0;
  if (hidden != (ControlIsHidden(context, NodeOf(control), control->controlId) != 0)) return 1;
  const ConstraintRow* row = RowOfNode(NodeOf(control));
  return row && JudgesReadChangedItem(context, row, Judge::kFirst) ? 1 : 0;
}

int DisabledStateMayChange(PrinterContext* context, const PageRecord* page, ControlRecord* control) {
  if (!control) return 0;
  bool disabled = (control->state & kControlDisabledMask) != 0;
  if (disabled != (ControlIsDisabled(context, page, control) != 0)) return 1;
  const ConstraintRow* row = RowOfNode(NodeOf(control));
  return row && JudgesReadChangedItem(context, row, Judge::kSecond) ? 1 : 0;
}

int DependsOnChangedItem(PrinterContext* context, const RuleCell* cells) {
  for (const RuleCell* at = cells; at; ++at) {
    RuleCell cell = ImgRead(at);
    if (cell.kind == kCellEnd || (cell.kind == kRuleOperator && cell.value == kOpEnd)) return 0;
    if (cell.kind == kRuleSettingValue && ItemChanged(context, cell.value)) return 1;
  }
  return 0;
}

int AnyItemChanged(PrinterContext* context) {
  int count = 0;
  const OptionItem* items = MutableItems(context, &count);
  for (int i = 0; i < count; ++i)
    if (ChangeBits(&items[i])) return 1;
  return 0;
}

void ClearItemChangeBits(PrinterContext* context) {
  int count = 0;
  OptionItem* items = MutableItems(context, &count);
  for (int i = 0; i < count; ++i) items[i].flags &= ~kItemChangeStateMask;
}

void ShowReasonMark(PrinterContext* context, HWND window, ControlRecord* record, int disabled) {
  if (!window || !record) return;
  record->window = GetDlgItem(window, record->controlId);
  if (disabled && record->window && record->infoTextId && ShownOnPage(record->window))
    CreateMark(context, window, record->window, record);
  else
    RemoveMark(window, record);
}
