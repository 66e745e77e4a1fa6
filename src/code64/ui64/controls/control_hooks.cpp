/*
 * Lets the driver's own hook and then the feature modules react to page and control messages, and
 * prepares a context's option items and control records for the pages. Messages come in through
 * RunControlHooks: when a page opens some labels are reworded for the machine, and when a length
 * label paints it gets the display unit. SetUiAttributeFlags is the other entry: it writes flags,
 * keys, storage offsets and picture blocks into the context's own tables. Those tables are the
 * shared state, so the set-up has to be done before pages are bound from them. The lists of ids in
 * between are the data that set-up applies, matched by control id, page id or setting id.
 */
#include "ui64/controls/control_hooks.h"

#include <iterator>

#include "foundation/context_records.h"
#include "modules/module_table.h"
#include "settings/item_store.h"
#include "settings/rules/rule_eval.h"
#include "settings/services/decorated_strings.h"
#include "tables/page_tables.h"
#include "tables/setting_ids.h"
#include "ui64/controls/control_state.h"

// Asks the built-in hook first and then the modules in row order, and stops at the first answer
// that is not 0. A result of 0 means that nobody took the message over.
INT_PTR RunControlHooks(PrinterContext* context, const PageRecord* page, ControlRecord* control, UINT message,
                        WPARAM wParam, LPARAM lParam) {
  INT_PTR answer = BuiltinControlHook(context, page, control, message, wParam, lParam);
  // The built-in hook copes with a null context, but the module rows are looked up through the
  // context, so without one its answer is final.
  if (answer || !context) return answer;
  int32_t count = 0;
  FeatureModuleEntry* rows = GetModuleInstanceRows(context, &count);
  for (int32_t i = 0; rows && i < count; ++i) {
    // A module need not have a control hook, and such a row is passed over without ending the
    // search.
    if (!rows[i].controlHook) continue;
    // Each hook gets the private data of its own row, which is how a module finds its state for
    // this context.
    answer = rows[i].controlHook(context, page, control, message, wParam, static_cast<uint64_t>(lParam),
                                 rows[i].privateData);
    // A non-zero answer keeps the later modules from seeing the message, so the order of the rows
    // decides who wins.
    if (answer) break;
  }
  return answer;
}

// ---- Relabels when a page opens --------------------------------------------------------------

namespace {
// The two radio buttons of the feed direction (RPD_RADIOLIST_5), labelled by the machine's feed.

constexpr UINT kStringOverlayStamp = 563;
constexpr UINT kStringNupWithPoster = 13500;
constexpr UINT kStringFeedShortEdge = 13724;
constexpr UINT kStringFeedLongEdge = 13725;
constexpr UINT kStringPunchWithHoles = 13814;
constexpr UINT kStringStapleWherePrinterSet = 14120;
constexpr UINT kStringPunchAsPrinterSet = 14121;

constexpr DWORD kFeatureOverlayNup = 6;
constexpr DWORD kFeaturePunchHoles = 18;

// Changes the text of the window only and leaves the control record alone, so the wording has to
// be set again each time the dialog is created.
void Relabel(PrinterContext* context, const PageRecord* page, WORD controlId, UINT stringId) {
  WCHAR text[kScratchTextChars];
  LoadResourceString(context, stringId, text, kScratchTextChars, 0);
  SetWindowTextW(GetDlgItem(page->window, controlId), text);
}

// The callers below take a null result to mean that the page has no such control.
const ControlRecord* ControlOnPage(PrinterContext* context, const PageRecord* page, WORD controlId) {
  return FindControlById(context, page, controlId);
}

// The node's first judge hides the control (a control without a node is never hidden).
bool NodeHidesControl(PrinterContext* context, const ControlRecord* control) {
  const auto* node = static_cast<const DescItem*>(control->constraintNode);
  return node && IsOptionDisabled(node, 0, context) != 0;
}

// The two labels depend on different things: the stamp wording on the overlay button being present
// and not hidden, the N-up wording on a feature bit alone.
void RelabelEditPage(PrinterContext* context, const PageRecord* page) {
  const ControlRecord* overlay = ControlOnPage(context, page, kControl_RPD_IDC_EDIT_BUTTON_OVERLAY);
  if (overlay && !NodeHidesControl(context, overlay))
    Relabel(context, page, kControl_RPD_IDC_EDIT_CHOICE_STAMP, kStringOverlayStamp);
  if (TestFeatureBit(kFeatureOverlayNup))
    Relabel(context, page, kControl_RPD_IDC_EDIT_CHOICE_NUP, kStringNupWithPoster);
}

// The two buttons get opposite edges, swapped by the feed setting. With a non-zero feed, portrait
// reads string 13724 (short edge) and landscape 13725 (long edge); with 0 it is the other way
// round. Each button is looked up by itself, so a page with only one of them still gets the right
// text.
void RelabelOptionPage(PrinterContext* context, const PageRecord* page) {
  bool feed = GetItemValue(context, kSetting_rdmMachineTypeFeed) != 0;
  if (ControlOnPage(context, page, kControl_IDC_OPTION_RADIO_PORTRAIT))
    Relabel(context, page, kControl_IDC_OPTION_RADIO_PORTRAIT,
            feed ? kStringFeedShortEdge : kStringFeedLongEdge);
  if (ControlOnPage(context, page, kControl_IDC_OPTION_RADIO_LANDSCAPE))
    Relabel(context, page, kControl_IDC_OPTION_RADIO_LANDSCAPE,
            feed ? kStringFeedLongEdge : kStringFeedShortEdge);
}

// The model's description names the page's control (every control has a setting in the store,
// declared or not).
bool ModelOffers(PrinterContext* context, const PageRecord* page, WORD controlId) {
  // Finding the record is not enough: the constraint node is what shows that the model's
  // description names the control.
  const ControlRecord* control = ControlOnPage(context, page, controlId);
  return control && control->constraintNode;
}

// A stapler or punch the model switches on without a position list (upright or sideways)
// staples or punches where the printer is set to: the line beside its switch says so, or a
// person looks for a position the page never offers. Elsewhere the line stays empty.
void SayWhereThePrinterFinishes(PrinterContext* context, const PageRecord* page, WORD switchId, WORD listId,
                                WORD sidewaysListId, WORD lineId, UINT stringId) {
  // All three tests are needed. A staple switch with a node and neither list with one gets string
  // 14120 on its line; as soon as the upright or the sideways list has a node, the person can
  // choose a position and the line is left alone.
  if (ModelOffers(context, page, switchId) && !ModelOffers(context, page, listId) &&
      !ModelOffers(context, page, sidewaysListId))
    Relabel(context, page, lineId, stringId);
}

void RelabelFinishPage(PrinterContext* context, const PageRecord* page) {
  if (TestFeatureBit(kFeaturePunchHoles))
    Relabel(context, page, kControl_RPD_IDC_FINISH_CHOICE_PUNCH, kStringPunchWithHoles);
  SayWhereThePrinterFinishes(context, page, kControl_RPD_IDC_FINISH_CHOICE_STAPLE,
                             kControl_RPD_IDC_FINISH_CHOICE_STAPLE_TYPE,
                             kControl_RPD_IDC_FINISH_CHOICE_STAPLE_TYPE_LAND,
                             kControl_RPD_IDC_FINISH_STATIC_STAPLE_TERM, kStringStapleWherePrinterSet);
  SayWhereThePrinterFinishes(context, page, kControl_RPD_IDC_FINISH_CHOICE_PUNCH,
                             kControl_RPD_IDC_FINISH_CHOICE_PUNCH_TYPE,
                             kControl_RPD_IDC_FINISH_CHOICE_PUNCH_TYPE_LAND,
                             kControl_RPD_IDC_FINISH_STATIC_PUNCH_TERM, kStringPunchAsPrinterSet);
}
}  // namespace

namespace {
// The labels of the Edit page's margin and shift fields: the fields show bare numbers in the
// unit the Unit dialog chose, so each label names that unit ("Shift down (mm):").
constexpr WORD kEditLengthLabels[] = {
    kControl_RPD_IDC_EDIT_STATIC_MARGIN_POSITION,
    kControl_RPD_IDC_EDIT_STATIC_SHIFT_Y,
    kControl_RPD_IDC_EDIT_STATIC_MARGIN_FACE,
    kControl_RPD_IDC_EDIT_STATIC_MARGIN_BACK,
};
// Counts the closing zero, so a label holds at most 127 characters.
constexpr int kLabelChars = 128;

// Tests for a window as well as the ids, because ShowLengthUnit reads and writes the text through
// that handle.
bool IsEditLengthLabel(const PageRecord* page, const ControlRecord* control) {
  if (page->pageId != kPage_RPD_IDD_EDIT || !control->window) return false;
  for (WORD id : kEditLengthLabels)
    if (control->controlId == id) return true;
  return false;
}

// The label's words without its colon and without the unit in brackets a previous refresh
// added, so the unit is never added twice.
void TrimLabel(WCHAR* text) {
  // For "Shift down (mm):" the loop below first drops the colon, which leaves the closing bracket
  // as the last character for the next test to see.
  int length = lstrlenW(text);
  while (length > 0 && (text[length - 1] == u':' || text[length - 1] == u' ')) text[--length] = 0;
  // A label that does not end in a bracket carries no unit yet, as on the first paint, and only
  // loses its colon and trailing spaces.
  if (length == 0 || text[length - 1] != u')') return;
  // Searches from the end, so only the last bracket goes: "Shift (down) (mm)" becomes "Shift
  // (down)". The search stops before index 0, so a label that is nothing but a bracket, such as
  // "(mm)", is kept and not emptied.
  for (int i = length - 1; i > 0; --i) {
    if (text[i] != u'(') continue;
    while (i > 0 && text[i - 1] == u' ') --i;
    // By now i has moved back over the spaces before the bracket, so "Shift down (mm)" is cut to
    // "Shift down" with no space left at its end.
    text[i] = 0;
    return;
  }
}

// Expects a zero-terminated buffer of kLabelChars characters. Text that does not fit is cut at 127
// characters, and the closing zero is written in either case.
void Append(WCHAR* buffer, const WCHAR* text) {
  int length = lstrlenW(buffer);
  for (; *text && length < kLabelChars - 1; ++text) buffer[length++] = *text;
  buffer[length] = 0;
}

// Names the display unit after the label's words; the label's own refresh, which runs after,
// leaves a label of these fields as it stands (they show no value list).
void ShowLengthUnit(PrinterContext* context, const ControlRecord* control) {
  // Starts as zeros, so a window without text gives an empty string.
  WCHAR text[kLabelChars] = {};
  GetWindowTextW(control->window, text, kLabelChars);
  TrimLabel(text);
  // A label without words stays as it is; otherwise a blank label would turn into a bare unit and
  // a colon.
  if (!text[0]) return;
  WCHAR unit[kLabelChars] = {};
  // The unit is looked up at each paint, so a label follows a change of the display unit the next
  // time it is painted.
  LoadResourceString(context, IsMetricDisplay(context) ? kString_UnitMillimetre : kString_UnitInch, unit,
                     kLabelChars, 0);
  WCHAR shown[kLabelChars] = {};
  Append(shown, text);
  // When the unit string is empty the brackets are left out too, and the label reads "Shift down:"
  // and not "Shift down ():".
  if (unit[0]) {
    Append(shown, u" (");
    Append(shown, unit);
    Append(shown, u")");
  }
  Append(shown, u":");
  // Reads the text again, since the first copy has been trimmed. Writing only on a difference
  // matters because this runs on WM_PAINT and a new text makes the label paint again: the first
  // paint turns "Shift down:" into "Shift down (mm):", the second builds the same text and writes
  // nothing, and the repainting ends there.
  WCHAR current[kLabelChars] = {};
  GetWindowTextW(control->window, current, kLabelChars);
  if (lstrcmpW(current, shown) != 0) SetWindowTextW(control->window, shown);
}
}  // namespace

// Handles two cases: a length label that paints, and a page that opens. It returns 0 on each path,
// so the modules still get the message after it.
INT_PTR BuiltinControlHook(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                           UINT message, WPARAM, LPARAM) {
  if (control && message == WM_PAINT && context && page && IsEditLengthLabel(page, control)) {
    ShowLengthUnit(context, control);
    return 0;
  }
  // The opening of a page arrives without a control. With a control given, WM_INITDIALOG is
  // ignored here, so the labels are not rewritten once for each control of the page.
  if (control || message != WM_INITDIALOG || !context || !page || !page->window) return 0;
  switch (page->pageId) {
    case kPage_RPD_IDD_EDIT:
      RelabelEditPage(context, page);
      break;
    case kPage_RPD_IDD_DIALOG_OPTION:
      RelabelOptionPage(context, page);
      break;
    case kPage_RPD_IDD_FINISH:
      RelabelFinishPage(context, page);
      break;
    default:
      break;
  }
  return 0;
}

// ---- The per-context set-up of items and controls ------------------------------------------

namespace {
// Interface words of option items.
constexpr uint64_t kTrayAndPaperClasses = 0x01030000;  // re-initialise paper, tray and finishing lists
// The same bit as kReinitPrintType among the control flags; likewise the tray and paper classes,
// 0x01030000, are kReinitStaple, kReinitPunch and kReinitFold together. Changing a value on one
// side only would end that match.
constexpr uint64_t kRemoteClass = 0x00100000;          // re-initialise the print-type choices
constexpr uint64_t kDisplayLength = 0x80000000;        // a length shown in display units
// Contains the bit of kDisplayLength plus 0x40000000 for the sign, so a test for the plain length
// bit finds signed lengths too.
constexpr uint64_t kSignedDisplayLength = 0xC0000000;  // the same, signed

const WORD kTrayAndPaperSettings[] = {
    kSetting_dmOrientation,
    kSetting_dmPaperSize,
    kSetting_dmDefaultSource,
    kSetting_rdmOutPaperSize,
    kSetting_rdmMediaType,
    kSetting_rdmFuncSelectScale,
    kSetting_rdmFuncSelectNup,
    kSetting_rdmFuncSelectDuplex,
    kSetting_rdmFuncSelectFold,
    kSetting_rdmNUPPOSTKind,
    kSetting_rdmDuplexType,
    kSetting_rdmPrnMethod,
    kSetting_rdmFoldType,
    kSetting_rdmMemoryType,
    kSetting_rdmSourceOptionTypeDuplex,
    kSetting_rdmSourceOptionTypeLCT1,
    kSetting_rdmSourceOptionTypeBank,
    kSetting_rdmSourceOptionTypeManual,
    kSetting_rdmSourceOptionType1Step,
    kSetting_rdmOutputOptionTypeOutside,
    kSetting_rdmOutputOptionTypeMailbox1,
    kSetting_rdmOutputOptionTypeFin1000,
    kSetting_rdmOutputOptionTypeUpperBin,
    kSetting_rdmOutputOptionTypeMailbox2,
    kSetting_rdmOutputOptionTypeFin2000,
    kSetting_rdmOutputOptionTypeFinBF,
    kSetting_rdmOutputOptionTypeRemote,
    kSetting_rdmOutputOptionTypeTelLine4,
    kSetting_rdmOutputOptionTypeTelLine31,
    kSetting_rdmOutputOptionTypeTelLine32,
    kSetting_rdmOutputOptionTypeTelLine33,
    kSetting_rdmOutputOptionTypeHDD,
    kSetting_rdmOutputOption3TypeFoldingUnit,
};
const WORD kDisplayLengthSettings[] = {
    kSetting_rdmShiftMarginX, kSetting_rdmShiftMarginY,      kSetting_rdmMarginOdd,
    kSetting_rdmMarginEven,   kSetting_rdmCreepMarginInside, kSetting_rdmCreepMarginOutside,
    kSetting_rdmCutPosHead,   kSetting_rdmCutPosTail,        kSetting_rdmCutPosFore,
    kSetting_rdmCutPosWidth,
};
const WORD kSignedDisplayLengthSettings[] = {kSetting_rdmAjstPosVer, kSetting_rdmAjstPosHor,
                                             kSetting_rdmCutPosAdjst};
// Both settings also stand in kTrayAndPaperSettings, so their word ends up as 0x01030000 |
// 0x00100000 = 0x01130000.
const WORD kRemoteSettings[] = {kSetting_rdmOutputOptionTypeRemote, kSetting_rdmOutputOptionTypeHDD};

// Ors the bits in, so a setting may stand in several lists and collect the classes of each. A
// setting the context has no item for is skipped.
void AddItemWord(PrinterContext* context, WORD settingId, uint64_t bits) {
  if (OptionItem* item = FindItemById(context, settingId)) item->changeClassMask |= bits;
}

// Builds each item's class word from nothing, so running it again gives the same words. The caller
// has already checked that the item table exists.
void SetItemWords(PrinterContext* context) {
  TableVector<OptionItem>* items = context->optionItems;
  auto* rows = const_cast<OptionItem*>(items->rows);
  // Has to come before the lists are applied, since they only add bits and would otherwise build
  // on whatever the word held.
  for (WORD i = 0; i < items->count; ++i) rows[i].changeClassMask = 0;
  for (WORD id : kTrayAndPaperSettings) AddItemWord(context, id, kTrayAndPaperClasses);
  // Walks the ids as one unbroken range from the first tray orientation to the last tray paper
  // extension. It relies on the numbering of the setting ids: a setting numbered into this range
  // gets the tray and paper classes as well.
  for (WORD id = kSetting_rdmTrayOrient0; id <= kSetting_rdmTray32PaperExt3; ++id)
    AddItemWord(context, id, kTrayAndPaperClasses);
  for (WORD id : kDisplayLengthSettings) AddItemWord(context, id, kDisplayLength);
  for (WORD id : kSignedDisplayLengthSettings) AddItemWord(context, id, kSignedDisplayLength);
  for (WORD id : kRemoteSettings) AddItemWord(context, id, kRemoteClass);
}

// Control flags by control id: set replaces the flags, add ors them in; page 0 means any page.
enum class FlagChange { kSet, kAdd };
// One change to the flags of a control. Rows take effect in table order, so a kSet row placed
// after a kAdd row for the same control would wipe what the earlier one added.
struct ControlFlagRow {
  WORD controlId;
  WORD pageId;
  FlagChange change;
  DWORD flags;
};
constexpr DWORD kReinitPrintType = 0x00100000;
constexpr DWORD kReinitStaple = 0x00010000;
constexpr DWORD kReinitPunch = 0x00020000;
constexpr DWORD kReinitFold = 0x01000000;
constexpr DWORD kNoArrowSteps = 0x00200000;
constexpr DWORD kFileNameEdit = 0x00400000;
constexpr DWORD kTextEditBehaviour = 0x00800000;
constexpr DWORD kPictureList = 0x08000000;
constexpr DWORD kKeepsListOnJudgeChange = 0x04000000;
// Goes into a control's markBits and not into its flags, unlike the constants above it.
constexpr DWORD kLockMark = 0x1;

// Nearly all rows match their control id on any page; only the last one is tied to a page. No
// control has both a kSet and a kAdd row here.
const ControlFlagRow kControlFlagRows[] = {
    {kControl_RPD_IDC_PRESET_CHOICE_PRINTTYPE, 0, FlagChange::kSet, kReinitPrintType},
    {kControl_RPD_IDC_BASIC_CHOICE_PRINT_TYPE, 0, FlagChange::kSet, kReinitPrintType},
    {kControl_RPD_IDC_FINISH_CHOICE_STAPLE_TYPE, 0, FlagChange::kSet, kReinitStaple},
    {kControl_RPD_IDC_FINISH_CHOICE_PUNCH_TYPE, 0, FlagChange::kSet, kReinitPunch},
    {kControl_RPD_IDC_FINISH_CHOICE_Z_FOLD_TYPE, 0, FlagChange::kSet, kReinitFold},
    {kControl_RPD_IDC_BASIC_BUTTON_PRESETSAVE, 0, FlagChange::kAdd, kSavesPreset},
    {kControl_RPD_IDC_EDIT_BUTTON_PRESETSAVE, 0, FlagChange::kAdd, kSavesPreset},
    {kControl_RPD_IDC_FINISH_BUTTON_PRESETSAVE, 0, FlagChange::kAdd, kSavesPreset},
    {kControl_RPD_IDC_OTHERS_BUTTON_PRESETSAVE, 0, FlagChange::kAdd, kSavesPreset},
    {kControl_RPD_IDC_CVRMARK_BUTTON_PRESETSAVE, 0, FlagChange::kAdd, kSavesPreset},
    {kControl_RPD_IDC_MASTERPRINT_BUTTON_PRESETSAVE, 0, FlagChange::kAdd, kSavesPreset},
    {kControl_RPD_IDC_MASTERPRINT2_BUTTON_PRESETSAVE, 0, FlagChange::kAdd, kSavesPreset},
    {kControl_RPD_IDC_USER_QUALITY_EDIT_BRIGHTNESS, 0, FlagChange::kAdd, kNoArrowSteps},
    {kControl_RPD_IDC_USER_QUALITY_EDIT_CONTRAST, 0, FlagChange::kAdd, kNoArrowSteps},
    {kControl_RPD_IDC_USER_QUALITY_EDIT_SATURATION, 0, FlagChange::kAdd, kNoArrowSteps},
    {kControl_RPD_IDC_USER_QUALITY_EDIT_COLORBALANCER, 0, FlagChange::kAdd, kNoArrowSteps},
    {kControl_RPD_IDC_USER_QUALITY_EDIT_COLORBALANCEG, 0, FlagChange::kAdd, kNoArrowSteps},
    {kControl_RPD_IDC_USER_QUALITY_EDIT_COLORBALANCEB, 0, FlagChange::kAdd, kNoArrowSteps},
    {kControl_RPD_IDC_PRINTPOST_EDIT_TRAYNAME6, 0, FlagChange::kAdd, kNoArrowSteps},
    {kControl_RPD_IDC_PRINTPOST_STATIC_TRAY8, 0, FlagChange::kAdd, kNoArrowSteps},
    {kControl_RPD_IDC_PRINTPOST_EDIT_TRAYNAME9, 0, FlagChange::kAdd, kNoArrowSteps},
    {kControl_RPD_IDC_SORT_BMP_SHIFT, 0, FlagChange::kAdd, kNoArrowSteps},
    {kControl_RPD_IDC_PRINTTYPE_STATIC_PASSWORD, 0, FlagChange::kAdd, kNoArrowSteps},
    {kControl_RPD_IDC_PRINTTYPE_BUTTON_DEFAULT, 0, FlagChange::kAdd, kNoArrowSteps},
    {kControl_RPD_IDC_EDIT_EDIT_MARGIN, 0, FlagChange::kAdd, kNoArrowSteps},
    {kControl_RPD_IDC_MARGIN_STATIC_POINT, 0, FlagChange::kAdd, kNoArrowSteps},
    {kControl_RPD_IDC_FREE_STATIC_WIDTH, 0, FlagChange::kAdd, kNoArrowSteps},
    {kControl_RPD_IDC_ROTATION2_CHOICE_DIRECTION, 0, FlagChange::kAdd, kNoArrowSteps},
    {kControl_RPD_IDC_ROTATION3_GROUP_LAYOUT, 0, FlagChange::kAdd, kNoArrowSteps},
    {kControl_RPD_IDC_ROTATION3_CHOICE_LAYOUT, 0, FlagChange::kAdd, kNoArrowSteps},
    {kControl_RPD_IDC_MASTERPRINT2_CHOICE_PRNSIDE, 0, FlagChange::kAdd, kNoArrowSteps},
    {kControl_RPD_IDC_PERFECTBIND_STATIC_PRINTSIZE, 0, FlagChange::kAdd, kNoArrowSteps},
    {kControl_RPD_IDC_PERFECTBIND_STATIC_SOURCETRAY, 0, FlagChange::kAdd, kNoArrowSteps},
    {kControl_RPD_IDC_PERFECTBIND_STATIC_BINDPOSITION, 0, FlagChange::kAdd, kNoArrowSteps},
    {kControl_RPD_IDC_STAMP_IMAGE_EDIT_FILE, 0, FlagChange::kAdd, kFileNameEdit},
    {kControl_RPD_IDC_OVERLAY_EDIT_FILE, 0, FlagChange::kAdd, kFileNameEdit},
    {kControl_RPD_IDC_INIT_STATIC_OPTIONRAM_TYPE, 0, FlagChange::kAdd, kTextEditBehaviour},
    {kControl_RPD_IDC_PRINTTYPE_EDIT_PASSWORD_SAVE, 0, FlagChange::kAdd, kTextEditBehaviour},
    {2532, 0, FlagChange::kAdd, kTextEditBehaviour},
    {kControl_RPD_IDC_ADVANCED_EDIT_NETWORK_KEY, 0, FlagChange::kAdd, kTextEditBehaviour},
    {kControl_RPD_IDC_LIMITATION_EDIT_SOURCETRAY, 0, FlagChange::kAdd, kTextEditBehaviour},
    {kControl_RPD_IDC_LIMITATION_CHOICE_MEDIATYPE, 0, FlagChange::kAdd, kTextEditBehaviour},
    {kControl_RPD_IDC_LIMITATION_CHOICE_NUP, 0, FlagChange::kAdd, kTextEditBehaviour},
    {kControl_RPD_IDC_LIMITATION_CHOICE_DUPLEX, 0, FlagChange::kAdd, kTextEditBehaviour},
    {kControl_RPD_IDC_PERFECTBIND_CHOICE_NO_CUT, 0, FlagChange::kAdd, kTextEditBehaviour},
    {kControl_RPD_IDC_PERFECTBIND_STATIC_TAIL, 0, FlagChange::kAdd, kTextEditBehaviour},
    {kControl_RPD_IDC_STATUS_MESSAGE, 0, FlagChange::kAdd, kTextEditBehaviour},
    {kControl_RPD_IDC_INPUT_HF_EDIT_STRING, kPage_RPD_IDD_DIALOG_INPUT_HFSTRING, FlagChange::kAdd,
     kTextEditBehaviour},
};

// The driver-version static and the brand picture take the hidden-function gesture while the
// property type is 0.
struct PageControl {
  // The page is part of the name because one control id can stand on several pages, as the output
  // resolution does in the lock rows.
  WORD pageId;
  WORD controlId;
};
const PageControl kHiddenFunctionTargets[] = {
    {kPage_RPD_IDD_DIALOG_VERSION, kControl_RPD_IDC_VERSION_STATIC_DRIVER_VERSION},
    {kPage_RPD_IDD_DIALOG_VERSION2, kControl_RPD_IDC_VERSION2_BMP_BRAND}};
// The flag is given only where the control is also an owner-drawn list, so an id listed here has
// no effect on a control of another kind.
const WORD kPictureListIds[] = {
    kControl_RPD_IDC_EDIT_CHOICE_NUP_TYPE,      kControl_RPD_IDC_EDIT_CHOICE_DUPLEX_TYPE,
    kControl_RPD_IDC_FINISH_CHOICE_STAPLE_TYPE, kControl_RPD_IDC_FINISH_CHOICE_PUNCH_TYPE,
    kControl_RPD_IDC_FINISH_CHOICE_Z_FOLD_TYPE, kControl_RPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_PATTERN_TYPE,
    kControl_RPD_IDC_SAVE_USER_CHOICE_USER_TYPE};
const WORD kKeptListIds[] = {
    kControl_RPD_IDC_OPTION_CHOICE_OPTION,          kControl_RPD_IDC_BASIC_CHOICE_PRESETNAME,
    kControl_RPD_IDC_EDIT_CHOICE_PRESETNAME,        kControl_RPD_IDC_FINISH_CHOICE_PRESETNAME,
    kControl_RPD_IDC_MASTERPRINT_CHOICE_PRESETNAME, kControl_RPD_IDC_MASTERPRINT2_CHOICE_PRESETNAME,
    kControl_RPD_IDC_OTHERS_CHOICE_PRESETNAME,      kControl_RPD_IDC_CVRMARK_CHOICE_PRESETNAME,
    kControl_RPD_IDC_PRINTQUALITY_CHOICE_USER_TYPE, kControl_RPD_IDC_TTF_CHOICE_DEVICEFONT};

template <size_t N>
bool Contains(const WORD (&ids)[N], WORD id) {
  for (WORD candidate : ids)
    if (candidate == id) return true;
  return false;
}

// The controls that show an administrator's lock: each names the lock of its setting's group, so
// it shows the lock mark (and, clicked, the reason) while that lock is set. The design gives the
// lock text to labels beside the settings (any page); the controls after them are greyed by a
// lock with no such label to say why, so they carry the lock themselves, with the text every lock
// mark tells: the resolution's fields on the two quality tabs (the output resolution rests with
// the resolution), the edit page's switches of a locked group, the button to the margin window
// (whose every setting the header-and-footer lock holds) and the options page's tray table.
constexpr WORD kLockText = 10204;
struct LockRow {
  WORD pageId;  // 0: any page
  WORD controlId;
  WORD lockSetting;
};
// A control is named by its id alone where the page is 0, and by id and page otherwise. A row only
// fills in what the control record lacks, so a record's own lock text or lock setting stays.
constexpr LockRow kLockRows[] = {
    {0, kControl_RPD_IDC_PRESET_STATIC_MEDIATYPE, kSetting_rdmLock000InfoBitMedia},
    {0, kControl_RPD_IDC_PRESET_STATIC_SOURCETRAY, kSetting_rdmLock000InfoBitTray},
    {0, kControl_RPD_IDC_PRESET_STATIC_PRINTTYPE, kSetting_rdmLock000InfoBitPrintType},
    {0, kControl_RPD_IDC_PRESET_STATIC_COLOR, kSetting_rdmLock001InfoBitColor},
    {0, kControl_RPD_IDC_BASIC_STATIC_PRINT_TYPE, kSetting_rdmLock000InfoBitPrintType},
    {0, kControl_RPD_IDC_BASIC_STATIC_COLOR, kSetting_rdmLock001InfoBitColor},
    {0, kControl_RPD_IDC_BASIC_STATIC_MEDIATYPE, kSetting_rdmLock000InfoBitMedia},
    {0, kControl_RPD_IDC_BASIC_STATIC_SOURCETRAY, kSetting_rdmLock000InfoBitTray},
    {0, kControl_RPD_IDC_EDIT_STATIC_NUP, kSetting_rdmLock000InfoBitNupKind},
    {0, kControl_RPD_IDC_EDIT_STATIC_DUPLEX, kSetting_rdmLock000InfoBitDuplex},
    {0, kControl_RPD_IDC_USER_QUALITY_STATIC_GLAYMODE, kSetting_rdmLock001InfoBitColor},
    {0, kControl_RPD_IDC_USER_QUALITY_STATIC_RESOLUTION, kSetting_rdmLock000InfoBitResolution},
    {0, kControl_RPD_IDC_HF_STATIC_FONT, kSetting_rdmLock001InfoBitHeaderFooter},
    {0, kControl_RPD_IDC_HF_STATIC_SIZE, kSetting_rdmLock001InfoBitHeaderFooter},
    {0, kControl_RPD_IDC_HF_STATIC_DATE_POS, kSetting_rdmLock001InfoBitHeaderFooter},
    {0, kControl_RPD_IDC_HF_STATIC_PAGE_POS, kSetting_rdmLock001InfoBitHeaderFooter},
    {0, kControl_RPD_IDC_HF_STATIC_STR_POS, kSetting_rdmLock001InfoBitHeaderFooter},
    {kPage_RPD_IDD_PRINTQUALITY, kControl_RPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION,
     kSetting_rdmLock000InfoBitResolution},
    {kPage_RPD_IDD_DIALOG_USER_OTHERS, kControl_RPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION,
     kSetting_rdmLock000InfoBitResolution},
    {kPage_RPD_IDD_DIALOG_USER_OTHERS, kControl_RPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION_MODE,
     kSetting_rdmLock000InfoBitResolution},
    {kPage_RPD_IDD_EDIT, kControl_RPD_IDC_FINISH_CHOICE_MARGIN, kSetting_rdmLock001InfoBitHeaderFooter},
    {kPage_RPD_IDD_EDIT, kControl_RPD_IDC_EDIT_CHOICE_NUP, kSetting_rdmLock000InfoBitNupKind},
    {kPage_RPD_IDD_EDIT, kControl_RPD_IDC_EDIT_CHOICE_DUPLEX, kSetting_rdmLock000InfoBitDuplex},
    {kPage_RPD_IDD_EDIT, kControl_RPD_IDC_FINISH_BUTTON_MARGIN, kSetting_rdmLock001InfoBitHeaderFooter},
    {kPage_RPD_IDD_DIALOG_OPTION, kControl_RPD_IDC_OPTION_CHOICE_SOURCE, kSetting_rdmLock000InfoBitTray},
};

// Goes through the whole table without stopping at a match, so several rows can add to one
// control. A kSet row drops the flags the record came with; a kAdd row keeps them.
void ApplyFlagRows(const PageRecord* page, ControlRecord* control) {
  for (const ControlFlagRow& row : kControlFlagRows) {
    if (row.controlId != control->controlId || (row.pageId && row.pageId != page->pageId)) continue;
    control->flags = row.change == FlagChange::kSet ? row.flags : control->flags | row.flags;
  }
}

void SetControlFlags(const PageRecord* page, ControlRecord* control, bool propertyTypeZero, bool locksBuilt) {
  // Comes first because a kSet row replaces all the flags. The staple type list shows why: the row
  // sets 0x00010000, and if the control is an owner-drawn list the picture flag is added further
  // down, giving 0x08010000. In the reverse order the picture flag would be lost.
  ApplyFlagRows(page, control);
  for (const PageControl& target : kHiddenFunctionTargets) {
    if (propertyTypeZero && target.pageId == page->pageId && target.controlId == control->controlId)
      control->flags |= kHiddenFunctionTarget;
  }
  if (control->kind == kControlOwnerDrawnList && Contains(kPictureListIds, control->controlId))
    control->flags |= kPictureList;
  // Tests the kind as a range of numbers, so a list kind numbered outside these two ends would not
  // get the flag even if its id is listed.
  if (control->kind >= kControlListBox && control->kind <= kControlHiddenFunctionList &&
      Contains(kKeptListIds, control->controlId))
    control->flags |= kKeepsListOnJudgeChange;
  // Stands before the lock rows on purpose of order: they fill in lockTextId below, so here the
  // test sees the text the record already had.
  if (locksBuilt && page->pageId == kPage_RPD_IDD_DIALOG_LIMITATION && control->lockTextId)
    control->markBits |= kLockMark;
  for (const LockRow& row : kLockRows) {
    if (row.controlId != control->controlId || (row.pageId && row.pageId != page->pageId)) continue;
    // Text and setting are filled in separately, so a label that has its own text from the design
    // still gets the lock setting from the row. If two rows matched, the first would win.
    if (!control->lockTextId) control->lockTextId = kLockText;
    if (!control->lockSettingId) control->lockSettingId = row.lockSetting;
  }
}

// Calls visit for each control of each page in the context, and hands the record over writable. A
// page without a control array is skipped.
template <typename Visit>
void ForEachControl(PrinterContext* context, Visit visit) {
  if (!context->pages) return;
  for (WORD p = 0; p < context->pages->count; ++p) {
    const PageRecord* page = &context->pages->rows[p];
    auto* controls = const_cast<ControlRecord*>(page->controls);
    for (int c = 0; controls && c < page->controlCount; ++c) visit(page, &controls[c]);
  }
}

// Reads the two conditions once before the walk, since they are the same for each control. The
// property type comes from the item store, so the items must hold their values by then.
void SetAllControlFlags(PrinterContext* context) {
  bool propertyTypeZero = GetItemValue(context, kSetting_rdmPropertyType) == 0;
  bool locksBuilt = IsBuildFeatureOn(context, kBuildFeatureLocks, 0) != 0;
  ForEachControl(context, [&](const PageRecord* page, ControlRecord* control) {
    SetControlFlags(page, control, propertyTypeZero, locksBuilt);
  });
}

// The preset number's values: stored -1 is "no preset", stored n is preset n.
constinit const OptionValueEntry kPresetNumberValues[] = {
    {0xFFFFFFFF, kPresetNumberNone, 0}, {0, kPresetNumberFirst, 0},       {1, kPresetNumberFirst + 1, 0},
    {2, kPresetNumberFirst + 2, 0},     {3, kPresetNumberFirst + 3, 0},   {4, kPresetNumberFirst + 4, 0},
    {5, kPresetNumberFirst + 5, 0},     {6, kPresetNumberFirst + 6, 0},   {7, kPresetNumberFirst + 7, 0},
    {8, kPresetNumberFirst + 8, 0},     {9, kPresetNumberFirst + 9, 0},   {10, kPresetNumberFirst + 10, 0},
    {11, kPresetNumberFirst + 11, 0},   {12, kPresetNumberFirst + 12, 0}, {13, kPresetNumberFirst + 13, 0},
    {14, kPresetNumberFirst + 14, 0},   {15, kPresetNumberFirst + 15, 0}, {0, 0, 0},
};

// The check for the page matters: a null page would reach FindControlById as a search without a
// page, the form SettingOfControlId uses, and not as "no such control".
ControlRecord* PageControlById(PrinterContext* context, WORD pageId, WORD controlId) {
  const PageRecord* page = FindPageRecord(context, pageId);
  return page ? const_cast<ControlRecord*>(FindControlById(context, page, controlId)) : nullptr;
}

// Passes a null control on as a null item, so the callers can nest the lookups and test once at
// the end. The item is found by the control's key, so after BindKeys a bound control leads to the
// item of its source.
OptionItem* ItemOfControl(PrinterContext* context, const ControlRecord* control) {
  return control ? FindItemByKey(context, control->key) : nullptr;
}

// Gives the preset number and the maintenance page's icon list the same value list, so both turn a
// stored number into the same code: stored 3 becomes kPresetNumberFirst + 3. Only a pointer to the
// constant table is stored. An item without a side record has no place for the list and is
// skipped.
void SetPresetNumberValues(PrinterContext* context) {
  OptionItem* presetNumber = FindItemById(context, kSetting_rdmPresetNo);
  if (presetNumber && presetNumber->side) presetNumber->side->valueList = kPresetNumberValues;
  OptionItem* iconList = ItemOfControl(
      context, PageControlById(context, kPage_RPD_IDD_MAINTENANCE, kControl_RPD_IDC_MAINTENANCE_ICONLIST));
  if (iconList && iconList->side) iconList->side->valueList = kPresetNumberValues;
}

// Controls bound to another control's item: the targets take the source's key, so the page
// binding gives them the same item and node.
struct KeyBinding {
  PageControl source;
  // The first binding uses all six places and so has no zero entry; there the loop ends with the
  // array. A seventh target needs a larger array.
  PageControl targets[6];  // a zero control id ends the list
};
const KeyBinding kKeyBindings[] = {
    {{kPage_RPD_IDD_BASIC, kControl_RPD_IDC_BASIC_CHOICE_PRESETNAME},
     {{kPage_RPD_IDD_EDIT, kControl_RPD_IDC_EDIT_CHOICE_PRESETNAME},
      {kPage_RPD_IDD_FINISH, kControl_RPD_IDC_FINISH_CHOICE_PRESETNAME},
      {kPage_RPD_IDD_MASTERPRINT, kControl_RPD_IDC_MASTERPRINT_CHOICE_PRESETNAME},
      {kPage_RPD_IDD_MASTERPRINT2, kControl_RPD_IDC_MASTERPRINT2_CHOICE_PRESETNAME},
      {kPage_RPD_IDD_OTHERS, kControl_RPD_IDC_OTHERS_CHOICE_PRESETNAME},
      {kPage_RPD_IDD_CVRMARK, kControl_RPD_IDC_CVRMARK_CHOICE_PRESETNAME}}},
    {{kPage_RPD_IDD_MAINTENANCE, kControl_RPD_IDC_MAINTENANCE_EDIT_PRESETNAME},
     {{kPage_RPD_IDD_PRESET, kControl_RPD_IDC_PRESET_EDIT_PRESETNAME},
      {kPage_RPD_IDD_DIALOG_SAVE_PRESET, kControl_RPD_IDC_SAVE_PRESET_EDIT_PRESETNAME}}},
    {{kPage_RPD_IDD_MAINTENANCE, kControl_RPD_IDC_MAINTENANCE_EDIT_HELP},
     {{kPage_RPD_IDD_DIALOG_SAVE_PRESET, kControl_RPD_IDC_SAVE_PRESET_EDIT_HELP}}},
    {{kPage_RPD_IDD_DIALOG_USER_PQC, kControl_RPD_IDC_USER_QUALITY_EDIT_NAME},
     {{kPage_RPD_IDD_DIALOG_SAVE_USER, kControl_RPD_IDC_SAVE_USER_EDIT_NAME}}},
    {{kPage_RPD_IDD_DIALOG_USER_TTF, kControl_RPD_IDC_USER_TTF_STATIC_DEVICE},
     {{kPage_RPD_IDD_DIALOG_USER_TTF, kControl_RPD_IDC_TTF_CHOICE_TTF2}}},
    {{kPage_RPD_IDD_TTF, kControl_RPD_IDC_TTF_STATIC_LIST},
     {{kPage_RPD_IDD_TTF, kControl_RPD_IDC_TTF_CHOICE_TTF}}},
    {{kPage_RPD_IDD_DIALOG_USER_TTF, kControl_RPD_IDC_USER_TTF_STATIC_TTF},
     {{kPage_RPD_IDD_DIALOG_USER_TTF, kControl_RPD_IDC_TTF_CHOICE_DEVICEFONT2}}},
    {{kPage_RPD_IDD_TTF, kControl_RPD_IDC_TTF_STATIC_TTF},
     {{kPage_RPD_IDD_TTF, kControl_RPD_IDC_TTF_CHOICE_DEVICEFONT}}},
};

// Copies only the key, not an item or node pointer, so it must run before the page binding looks
// the keys up.
void BindKeys(PrinterContext* context) {
  for (const KeyBinding& binding : kKeyBindings) {
    const ControlRecord* source = PageControlById(context, binding.source.pageId, binding.source.controlId);
    // Without its source a binding is skipped whole, and its targets keep the keys they came with.
    if (!source) continue;
    for (const PageControl& target : binding.targets) {
      if (!target.controlId) break;
      if (ControlRecord* control = PageControlById(context, target.pageId, target.controlId))
        control->key = source->key;
    }
  }
}

// The preset name and comment of the maintenance page are preset items (class group 1), and
// every preset-name edit of the other pages shows and edits the same bytes.
constexpr uint64_t kPresetClassMask = 0xC;
// The class group is a field of two bits, 0xC, and group 1 is the lower of them.
constexpr uint64_t kPresetClassOne = 0x4;
const PageControl kPresetNameEdits[] = {{kPage_RPD_IDD_BASIC, kControl_RPD_IDC_BASIC_EDIT_NAME},
                                        {kPage_RPD_IDD_EDIT, kControl_RPD_IDC_EDIT_EDIT_NAME},
                                        {kPage_RPD_IDD_FINISH, kControl_RPD_IDC_FINISH_EDIT_NAME},
                                        {kPage_RPD_IDD_OTHERS, kControl_RPD_IDC_OTHERS_EDIT_NAME},
                                        {kPage_RPD_IDD_MASTERPRINT, kControl_RPD_IDC_MASTERPRINT_EDIT_NAME},
                                        {kPage_RPD_IDD_MASTERPRINT2, kControl_RPD_IDC_MASTERPRINT2_EDIT_NAME},
                                        {kPage_RPD_IDD_CVRMARK, kControl_RPD_IDC_CVRMARK_EDIT_NAME}};

// The name edits keep their own items, keys and flags; only the offset is made equal, so what is
// typed on one page is what the others read.
void SharePresetNameItems(PrinterContext* context) {
  OptionItem* name = ItemOfControl(context, PageControlById(context, kPage_RPD_IDD_MAINTENANCE,
                                                            kControl_RPD_IDC_MAINTENANCE_EDIT_PRESETNAME));
  OptionItem* comment = ItemOfControl(
      context, PageControlById(context, kPage_RPD_IDD_MAINTENANCE, kControl_RPD_IDC_MAINTENANCE_EDIT_HELP));
  for (OptionItem* item : {name, comment}) {
    // Clears the field before setting it, so an earlier group cannot mix with the new one: flags
    // 0x1B become 0x13 and then 0x17, with the other bits kept.
    if (item) item->flags = (item->flags & ~kPresetClassMask) | kPresetClassOne;
  }
  // Tested only after the loop, so the comment item gets its class even when the context has no
  // name item. Without a name there is no offset to share.
  if (!name) return;
  for (const PageControl& edit : kPresetNameEdits) {
    OptionItem* item = ItemOfControl(context, PageControlById(context, edit.pageId, edit.controlId));
    if (item) item->offset = name->offset;
  }
}

// Makes the target use the source's bytes. Descriptor and offset are copied together, so the bytes
// are also described the same way for both items. If either item is missing nothing changes, and
// the target keeps its own storage.
void ShareStorage(OptionItem* target, const OptionItem* source) {
  if (!target || !source) return;
  target->descriptor = source->descriptor;
  target->offset = source->offset;
}

// Holds setting ids in the first table below and control ids in the second, so the two tables must
// not be mixed.
struct SettingPair {
  WORD target;
  WORD source;
};
// No source in this table is also a target, so the order of the rows does not matter. In a chain,
// the row that changes a source would have to come before the rows that copy from it.
const SettingPair kSharedSettings[] = {
    {kSetting_wdmNUPType, kSetting_rdmNUPType},
    {kSetting_wdmDuplexType, kSetting_rdmDuplexType},
    {kSetting_wdmPunchType, kSetting_rdmPunchType},
    {kSetting_wdmStapleType, kSetting_rdmStapleType},
    {kSetting_wdmFoldType, kSetting_rdmFoldType},
    {kSetting_wdmCopyProtectTileMask, kSetting_rdmCopyProtectTileMask},
    {kSetting_wdmPaperFreeSizeOrient2, kSetting_rdmPaperFreeSizeOrient},
    {kSetting_wdmPaperFreeSizeOrient3, kSetting_rdmPaperFreeSizeOrient},
    {kSetting_wdmPrintFreeSizeOrient2, kSetting_rdmPrintFreeSizeOrient},
    {kSetting_wdmPrintFreeSizeOrient3, kSetting_rdmPrintFreeSizeOrient},
    {kSetting_wdmFreeSizeOrient2, kSetting_wdmFreeSizeOrient},
    {kSetting_wdmFreeSizeOrient3, kSetting_wdmFreeSizeOrient},
};
// The custom-size dialog's inch edits keep their values in the millimetre edits' items.
const SettingPair kSharedFreeSizeControls[] = {
    {kControl_RPD_IDC_FREESIZE_EDIT_LENGTH_INCH, kControl_RPD_IDC_FREESIZE_EDIT_LENGTH_MM},
    {kControl_RPD_IDC_FREESIZE_SPIN_LENGTH_INCH, kControl_RPD_IDC_FREESIZE_SPIN_LENGTH_MM},
    {kControl_RPD_IDC_FREESIZE_EDIT_WIDTH_INCH, kControl_RPD_IDC_FREESIZE_EDIT_WIDTH_MM},
    {kControl_RPD_IDC_FREESIZE_SPIN_WIDTH_INCH, kControl_RPD_IDC_FREESIZE_SPIN_WIDTH_MM}};

// The custom-size pairs are control ids and go through the page's controls to their items; the
// other pairs are setting ids and name the items directly.
void ShareItemStorage(PrinterContext* context) {
  for (const SettingPair& pair : kSharedFreeSizeControls) {
    ShareStorage(
        ItemOfControl(context, PageControlById(context, kPage_RPD_IDD_DIALOG_FREESIZE, pair.target)),
        ItemOfControl(context, PageControlById(context, kPage_RPD_IDD_DIALOG_FREESIZE, pair.source)));
  }
  for (const SettingPair& pair : kSharedSettings)
    ShareStorage(FindItemById(context, pair.target), FindItemById(context, pair.source));
}

// The two parameter blocks the picture code reads, with control ids and keys turned into
// setting ids. Each context keeps its own copy, so two sheets open at once never rewrite
// each other's blocks.
// The settings the quality sample's six words fall back to.
constexpr WORD kQualitySampleDefaultFirst = 138;
constexpr int kPreviewFontWord = 1;  // the second of the fourteen words: the watermark font

// Gives 0 for a missing item, which the blocks below then hold in place of a setting id.
WORD SettingOfItem(const OptionItem* item) { return item ? static_cast<WORD>(item->id) : 0; }

// Searches without naming a page, since the block gives only a control id. The result is 0 when
// the control or its item is not found.
WORD SettingOfControlId(PrinterContext* context, WORD controlId) {
  const ControlRecord* control = FindControlById(context, nullptr, controlId);
  return SettingOfItem(ItemOfControl(context, control));
}

// The control's block as the static table has it: a context's control may already point at
// its converted copy.
const ControlExtra* TableBlock(WORD pageId, WORD controlId, WORD tag) {
  // The lookup without a context reads the static table, so running the set-up again starts from
  // the original ids and does not convert setting ids a second time.
  const ControlRecord* row = FindControlById(FindPageRecord(pageId), controlId);
  // The tag shows which kind of block this is. The callers cast the result to a larger type, so a
  // block with another tag must not get through.
  return row && row->extraBlock && row->extraBlock->tag == tag ? row->extraBlock : nullptr;
}

// Copies the table's block into the control state, converts the copy and points the control at it.
// If the control or the block is missing, the control is left as it was.
void PrepareQualitySampleBlock(PrinterContext* context, ControlState* controls) {
  ControlRecord* sample =
      PageControlById(context, kPage_RPD_IDD_DIALOG_USER_BALANCE, kControl_RPD_IDC_USER_QUALITY_SAMPLE);
  const ControlExtra* block = TableBlock(kPage_RPD_IDD_DIALOG_USER_BALANCE,
                                         kControl_RPD_IDC_USER_QUALITY_SAMPLE, kPictureAdjustBlockTag);
  if (!sample || !block) return;
  PictureAdjustBlock& copy = controls->qualitySampleBlock;
  copy = *reinterpret_cast<const PictureAdjustBlock*>(block);
  for (int i = 0; i < static_cast<int>(std::size(copy.sources)); ++i) {
    // A zero word takes the default for its place, so an empty word at index 2 becomes setting 138
    // + 2 = 140. A control id that leads to no item becomes 0 and does not fall back to the
    // default.
    copy.sources[i] = copy.sources[i] ? SettingOfControlId(context, copy.sources[i])
                                      : static_cast<WORD>(kQualitySampleDefaultFirst + i);
  }
  // The record now points into the control state, so that state has to live as long as the
  // control's block is in use.
  sample->extraBlock = &copy.head;
}

// Unlike the quality sample, the words here are item keys and not control ids. One converted copy
// serves the preview and both icon lists, so they all read the same settings.
void PreparePreviewBlock(PrinterContext* context, ControlState* controls) {
  ControlRecord* preview =
      PageControlById(context, kPage_RPD_IDD_BASIC, kControl_RPD_IDC_BASIC_STATIC_PREVIEW);
  const ControlExtra* table =
      TableBlock(kPage_RPD_IDD_BASIC, kControl_RPD_IDC_BASIC_STATIC_PREVIEW, kWatermarkPreviewBlockTag);
  if (!preview || !table) return;
  WatermarkPreviewBlock& copy = controls->previewBlock;
  copy = *reinterpret_cast<const WatermarkPreviewBlock*>(table);
  for (WORD& ref : copy.refs) {
    // A zero word means no reference and stays zero; a key without an item becomes zero too.
    if (ref) ref = SettingOfItem(FindItemByKey(context, ref));
  }
  // Must follow the loop: written earlier, this setting id would be taken for a key and converted
  // again.
  copy.refs[kPreviewFontWord] = kSetting_wdmWmFontName;
  const ControlExtra* block = &copy.head;
  for (ControlRecord* list :
       {PageControlById(context, kPage_RPD_IDD_PRESET, kControl_RPD_IDC_PRESET_ICONLIST),
        PageControlById(context, kPage_RPD_IDD_MAINTENANCE, kControl_RPD_IDC_MAINTENANCE_ICONLIST)}) {
    if (list) list->extraBlock = block;
  }
  // Goes by the control id on all pages, so a preview that stands on other pages besides the basic
  // one also gets the converted block.
  ForEachControl(context, [&](const PageRecord*, ControlRecord* control) {
    if (control->controlId == kControl_RPD_IDC_BASIC_STATIC_PREVIEW) control->extraBlock = block;
  });
}
}  // namespace

// Prepares a context for its pages and does nothing for one without an item table. The items get
// their class words first, then the controls their flags; after that values, keys and storage are
// shared, and the picture blocks come last, because turning their references into setting ids goes
// through the controls' keys that BindKeys may have changed.
void SetUiAttributeFlags(PrinterContext* context) {
  if (!context || !context->optionItems) return;
  SetItemWords(context);
  SetAllControlFlags(context);
  SetPresetNumberValues(context);
  BindKeys(context);
  SharePresetNameItems(context);
  ShareItemStorage(context);
  // The converted blocks live in the control state. Without one this step is skipped and the
  // controls keep the blocks they already point at, while the set-up above still holds.
  if (ControlState* controls = GetControlState(context)) {
    PrepareQualitySampleBlock(context, controls);
    PreparePreviewBlock(context, controls);
  }
}
