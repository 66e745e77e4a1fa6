/*
 * Runs the preset maintenance dialog: moving, deleting, renaming, importing and refreshing
 * presets, and deciding which of its buttons rest. Control messages enter through
 * PresetMaintenanceHook, which tells dialog-level messages from those of one control.
 * PresetEventHook separately answers the queries for a control's disabled state. An action changes
 * the stored presets first, then refreshes the preset controls, and only then sets the selection
 * and the list's value. Refresh also leaves a block of remembered device values in the feature
 * state, which stays there until it is written back or forgotten.
 */
#include "ui64/features/preset_maintenance.h"

#include "bus/module_bus.h"
#include "device/bidi_state.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/library_variant.h"
#include "foundation/locks.h"
#include "foundation/paths.h"
#include "kolt/feature_modules.h"
#include "persistence/device_store.h"
#include "persistence/lists/default_presets.h"
#include "persistence/lists/list_sections.h"
#include "persistence/lists/section_group.h"
#include "persistence/lists/user_lists.h"
#include "persistence/preset_list.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "ui64/change/control_values.h"
#include "ui64/change/messages.h"
#include "ui64/change/option_change.h"
#include "ui64/controls/control_kinds.h"
#include "ui64/controls/list_refreshers.h"
#include "ui64/controls/page_bands.h"
#include "ui64/controls/page_refresh.h"
#include "ui64/dialogs/dialog_state.h"
#include "ui64/features/device_acquisition.h"
#include "ui64/features/feature_state.h"
#include "ui64/features/settings_summary.h"
#include "ui64/module_calls/preset_calls.h"
#include "ui64/module_calls/preset_list_rows.h"
#include "ui64/module_calls/settings_file_calls.h"
#include "ui64/session/page_lookups.h"
#include "ui64/session/tip_window.h"
#include "ui64/sheet/sheet_state.h"
#include "winsub/profile.h"
#include "winsub/wtext.h"

namespace {
// Controls of the maintenance dialog.
enum : WORD {
  kMaintenanceList = kControl_RPD_IDC_MAINTENANCE_ICONLIST,
  kDeleteButton = kControl_RPD_IDC_MAINTENANCE_BUTTON_PRESET_DELETE,
  kRefreshButton = kControl_RPD_IDC_MAINTENANCE_BUTTON_REFRESH,
  kImportButton = kControl_RPD_IDC_MAINTENANCE_BUTTON_PRESET_LOAD,
  kMoveBackButton = kControl_RPD_IDC_MAINTENANCE_BUTTON_MOVEBACK,
  kMoveNextButton = kControl_RPD_IDC_MAINTENANCE_BUTTON_MOVENEXT,
  kNameEdit = kControl_RPD_IDC_MAINTENANCE_EDIT_PRESETNAME,
  kCommentEdit = kControl_RPD_IDC_MAINTENANCE_EDIT_HELP,
  kStatusBox = kControl_RPD_IDC_MAINTENANCE_STATUS,
  kExportButton = kControl_RPD_IDC_MAINTENANCE_BUTTON_PRESET_SAVE,
};
// One length bounds the preset name, the comment and the file path put together during an import.
constexpr DWORD kValueChars = kPresetValueChars;
// A build whose bit 20 is set checks the name only when the user was in the name edit.
constexpr DWORD kFeatureLenientPresetName = 20;
// The device values the refresh remembers: the interface's device items, without the
// option-installed group, and the extra tray items of builds that have them.
constexpr WORD kFirstDeviceItem = 10001;
constexpr WORD kLastDeviceItem = 10434;
constexpr WORD kLastInstalledItem = 10011;
// These two ids lie inside the range 10001 to 10434 but outside 10001 to 10011, so they have to be
// named singly to count as installed options.
constexpr WORD kInstalledPair[] = {10354, 10355};
constexpr WORD kFirstExtraItem = 1537;
constexpr WORD kLastExtraItem = 1585;
// The next three constants are conditions that must all hold before ids 1537 to 1585 are
// remembered: a feature bit, a build switch and a model flag.
constexpr DWORD kFeatureExtraTrays = 12;
constexpr WORD kBuildSwitchExtraTrays = 5;
constexpr DWORD kModelFlagExtraTrays = 1;

// WM_COMMAND carries the notification code in the high word of wParam and the control id in the
// low word.
bool Notify(WPARAM wParam, WORD code) { return HIWORD(wParam) == code; }

// Searches the page's control records in order and gives the first match, or null for a page
// without controls. The const is cast away because callers change the record, for instance its
// state.
ControlRecord* PageControl(const PageRecord* page, WORD controlId) {
  if (!page || !page->controls) return nullptr;
  auto* controls = const_cast<ControlRecord*>(page->controls);
  for (int16_t i = 0; i < page->controlCount; ++i)
    if (controls[i].controlId == controlId) return &controls[i];
  return nullptr;
}

const DescItem* NodeOf(const ControlRecord* control) {
  return control ? static_cast<const DescItem*>(control->constraintNode) : nullptr;
}

// Before the list has a window, the number of stored presets stands in for the list box's row
// count.
int RowCount(PrinterContext* context, const ControlRecord* list) {
  if (list && list->window) return static_cast<int>(SendMessageW(list->window, LB_GETCOUNT, 0, 0));
  return GetPresetCount(context);
}

// A list box with no selection answers LB_ERR, which is -1, so callers must test the range before
// using the row. Without a window the row comes from the list's setting, less the base number.
int SelectedRow(PrinterContext* context, const ControlRecord* list) {
  if (list && list->window) return static_cast<int>(SendMessageW(list->window, LB_GETCURSEL, 0, 0));
  return static_cast<int>(GetControlValue(context, list)) - kPresetNumberFirst;
}

// LB_SETCURSEL sends the parent no selection-change notification, so the callers have to bring the
// setting and the texts in line themselves.
void SelectRow(const ControlRecord* list, int row) {
  if (list && list->window) SendMessageW(list->window, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
}

// Prefers the context's own copy of the page record and falls back to the record passed in when
// the context has none.
PageRecord* Writable(PrinterContext* context, const PageRecord* page) {
  PageRecord* own = ContextPage(context, page);
  return own ? own : const_cast<PageRecord*>(page);
}

HWND Item(const PageRecord* page, WORD controlId) {
  return page && page->window ? GetDlgItem(page->window, controlId) : nullptr;
}

// The row's preset applied and the list's setting made the row, with the option change.
void ApplyRow(PrinterContext* context, const PageRecord* page, ControlRecord* list, int row) {
  // Rows count from 0 while the list's setting counts from kPresetNumberFirst. Row 3 is therefore
  // loaded as index 3 but stored as kPresetNumberFirst + 3.
  LoadPresetByIndex(context, row);
  SetControlValue(context, list, kPresetNumberFirst + row);
  ApplyControlValue(context, Writable(context, page), list, kPresetNumberFirst + row, 0);
}

// The name and comment edits of the dialog show the selected row's preset.
void FillRowTexts(PrinterContext* context, const PageRecord* page, const ControlRecord* list, int row) {
  WCHAR text[kValueChars];
  for (WORD id : {kNameEdit, kCommentEdit}) {
    ControlRecord* edit = PageControl(page, id);
    // An edit that is missing from the page or bound to no setting is passed over. The text goes
    // into the setting, not the window; both callers run RefreshPage afterwards.
    if (!edit || !edit->optionItem) continue;
    GetPresetRowText(context, list, row, id == kNameEdit ? kPresetRowName : kPresetRowComment, text);
    SetItemText(context, static_cast<OptionItem*>(const_cast<void*>(edit->optionItem)), text);
  }
}

// ---- Moves and delete ------------------------------------------------------------------------

INT_PTR MoveRow(PrinterContext* context, const PageRecord* page, ControlRecord* list, int step) {
  // With 4 rows, moving row 1 back gives target 0 and moving row 3 on gives target 4; both are
  // refused. A missing selection, -1, is refused too.
  int selected = SelectedRow(context, list);
  int count = RowCount(context, list);
  int target = selected + step;
  // Preset 0 is the installed standard preset: it keeps its place and nothing takes it.
  if (selected < 1 || target < 1 || target >= count) return 1;
  // When the swap fails, nothing has been refreshed or selected yet, so the dialog keeps showing
  // the old order.
  if (!SwapPresetRows(context, list, selected, target)) return 1;
  RefreshPresetControls(context);
  // The selection is set after the refresh, so that a refill of the list cannot undo it. The moved
  // preset is still the chosen one under a new number, so it is not loaded again.
  SelectRow(list, target);
  SetControlValue(context, list, kPresetNumberFirst + target);
  FillRowTexts(context, page, list, target);
  RefreshPage(context, Writable(context, page), 0);
  return 1;
}

INT_PTR DeleteRow(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                  ControlRecord* list) {
  // Row 0 and a missing selection leave before the user is asked anything.
  int selected = SelectedRow(context, list);
  int count = RowCount(context, list);
  if (selected < 1 || selected >= count) return 1;
  // The button's node asks the user; only a confirmed delete goes on.
  if (CheckOptionChange(context, Writable(context, page), NodeOf(control)) != IDOK) return 1;
  if (!RemovePresetRowInOneWrite(context, list, selected, count)) return 1;
  RefreshPresetControls(context);
  // The row that followed moves up into the freed place, so the selection stays there. With 5
  // rows, deleting row 2 keeps 2, while deleting row 4, the last, selects 3. At least one row
  // remains because row 0 is never deleted.
  int row = selected == count - 1 ? count - 2 : selected;
  SelectRow(list, row);
  // Loads the newly selected preset, since the current settings would otherwise still be those of
  // the deleted one.
  ApplyRow(context, page, list, row);
  FillRowTexts(context, page, list, row);
  RefreshPage(context, Writable(context, page), 1);
  return 1;
}

// ---- Name and comment ------------------------------------------------------------------------

INT_PTR EditText(PrinterContext* context, const PageRecord* page, ControlRecord* control, ControlRecord* list,
                 WPARAM wParam, LPARAM lParam) {
  // Typing only runs the control's own handling; the preset is not saved until the edit loses the
  // focus.
  if (Notify(wParam, EN_CHANGE)) {
    RunKindCommand(context, page, control, wParam, lParam);
    return 1;
  }
  if (!Notify(wParam, EN_KILLFOCUS)) return 0;
  // This runs before the name check, because CheckPresetNameGiven reads the name from its setting
  // and not from the edit window.
  RunKindCommand(context, page, control, wParam, lParam);
  // Row 0 and a missing selection are neither checked nor saved. A row whose name is empty is not
  // saved either.
  int row = SelectedRow(context, list);
  if (row > 0 && !CheckPresetNameGiven(context, Writable(context, page), list, row))
    SavePresetByIndex(context, row);
  return 1;
}

// ---- Import ----------------------------------------------------------------------------------

bool HasBlank(const WCHAR* text) {
  // Used on the part of the dialog's text that starts at the file name, where a blank is taken as
  // the separator between several names.
  for (; *text; ++text)
    if (*text == u' ') return true;
  return false;
}

// The file name without its folder and last extension into name (kValueChars).
void NameFromFile(const WCHAR* path, WCHAR* name) {
  // The base moves past each separator, and only the last dot is cut: "C:\sets\draft.v2.ini"
  // becomes "draft.v2".
  const WCHAR* base = path;
  for (const WCHAR* at = path; *at; ++at)
    if (*at == u'\\' || *at == u'/' || *at == u':') base = at + 1;
  lstrcpynW(name, base, kValueChars);
  WCHAR* dot = nullptr;
  for (WCHAR* at = name; *at; ++at)
    if (*at == u'.') dot = at;
  if (dot) *dot = 0;
}

// 1 when the file was added as a preset, 0 when the list is full or a write failed.
int ImportOneFile(PrinterContext* context, const PageRecord* page, ControlRecord* list, const WCHAR* path,
                  PresetEntryTexts* scratch) {
  const WCHAR* section = PrinterNameWithServer(context);
  const WCHAR* nameKey = GetItemName(context, kSetting_wdmPresetName);
  // The scratch block is shared by the files of one import, so both texts are emptied first.
  // Otherwise a read that is skipped below would leave the previous file's name or comment in
  // place.
  scratch->name[0] = 0;
  scratch->comment[0] = 0;
  if (section && nameKey) IniGetString(section, nameKey, u"", scratch->name, kValueChars, path);
  if (section) IniGetString(section, u"wdmPresetComment", u"", scratch->comment, kValueChars, path);
  // A file that gives no name for this printer's section is named after itself.
  if (!scratch->name[0]) NameFromFile(path, scratch->name);
  if (!AppendPresetEntry(context, path, scratch->name, scratch->comment)) return 0;
  // The count already includes the appended preset, whose row is the last. If there were 3
  // presets, the count is now 4, the row is 3 and the code is kPresetNumberFirst + 3.
  int code = GetPresetCount(context) + kPresetNumberFirst - 1;
  LoadPresetByIndex(context, code - kPresetNumberFirst);
  SetControlValue(context, list, code);
  ApplyControlValue(context, Writable(context, page), list, code, 0);
  RefreshPresetControls(context);
  // Written again after the refresh, so that the list's value is the new preset whatever the
  // refresh made of it.
  SetControlValue(context, list, code);
  return 1;
}

INT_PTR ImportRow(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                  ControlRecord* list, WPARAM wParam, LPARAM lParam) {
  // A full list ends the import before the file dialog is opened.
  if (RowCount(context, list) >= kPresetCount) return 1;
  DialogState* dialogs = GetDialogState(context);
  if (!dialogs) return 1;
  // The file dialog records its choice; an empty path afterwards means it was cancelled.
  dialogs->lastDialogPath[0] = 0;
  RunKindCommand(context, page, control, wParam, lParam);
  if (dialogs->lastDialogPath[0])
    ImportPresetFiles(context, Writable(context, page), list, dialogs->lastDialogPath);
  return 1;
}

// ---- Refresh ---------------------------------------------------------------------------------

bool IsInstalledOptionItem(WORD id) {
  // Covers 10001 to 10011 and the separate pair. These items are kept out of the remembered
  // values, so writing those back leaves the installed options alone.
  if (id >= kFirstDeviceItem && id <= kLastInstalledItem) return true;
  return id == kInstalledPair[0] || id == kInstalledPair[1];
}

// A number or bit: what an option code can stand for (a text item has none).
bool HoldsOptionCode(const OptionItem& item) {
  // Two type ranges qualify, the integer types and the single-bit types; an item of another type
  // is not remembered.
  DWORD type = DescriptorType(item.descriptor);
  return (type >= kItemTypeI8 && type <= kItemTypeU32Alt) ||
         (type >= kItemTypeFirstBit && type <= kItemTypeLastBit);
}

// For example, 10200 is remembered, but 10005 and 10354 are not, being installed options. 1540
// counts only while all three extra-tray conditions hold.
bool IsRememberedItem(PrinterContext* context, WORD id) {
  if (id >= kFirstDeviceItem && id <= kLastDeviceItem) return !IsInstalledOptionItem(id);
  return id >= kFirstExtraItem && id <= kLastExtraItem && TestFeatureBit(kFeatureExtraTrays) &&
         IsBuildFeatureOn(context, kBuildSwitchExtraTrays, 0) && TestModelFlag(context, kModelFlagExtraTrays);
}

}  // namespace

// Takes a snapshot of the device items that WriteBackRememberedDeviceValues can restore later. An
// earlier snapshot is freed first, so at most one block is held; without an item table or memory
// there is none afterwards.
void RememberDeviceValues(PrinterContext* context) {
  ForgetRememberedDeviceValues(context);
  FeatureState* features = GetFeatureState(context);
  TableVector<OptionItem>* items = context->optionItems;
  if (!features || !items) return;
  // The one extra record is the end mark. The reader stops at a record whose index and code are
  // both 0, so the block has to come zeroed from AllocMem.
  DWORD bytes = (static_cast<DWORD>(items->count) + 1) * sizeof(RememberedDeviceValue);
  auto* values = static_cast<RememberedDeviceValue*>(AllocMem(bytes));
  if (!values) return;
  int used = 0;
  for (WORD i = 0; i < items->count; ++i) {
    WORD id = static_cast<WORD>(items->rows[i].id);
    if (!IsRememberedItem(context, id) || !HoldsOptionCode(items->rows[i])) continue;
    OptionItem* item = FindItemById(context, id);
    // The item's position in the table is kept rather than its id, so the snapshot is meaningful
    // only while the table keeps its order.
    values[used++] = {static_cast<int32_t>(i), static_cast<int32_t>(GetItemMappedValue(context, item))};
  }
  // The feature state owns the block from here on, and ForgetRememberedDeviceValues frees it.
  features->rememberedDeviceValues = values;
}

namespace {

INT_PTR RefreshRows(PrinterContext* context, const PageRecord* page, ControlRecord* list) {
  // A device that cannot be read is said, as the device options page says it; the list is
  // read again all the same.
  if (!AcquireBidiIntoDevmode(context, page->window)) ShowBidiWarning(context, page->window);
  RemoveVisibleTip(context, page->window);
  // Taken after the device was read and before the list is rebuilt and a preset applied, so the
  // snapshot holds the values as they stood before those steps.
  RememberDeviceValues(context);
  RebuildPresetList(context, 1);
  // A negative answer names no row, and the selection then falls back to row 0.
  int row = PostDuplicatePresetName(context, page->window, -1);
  if (row < 0) row = 0;
  RefreshPresetControls(context);
  SelectRow(list, row);
  HWND name = Item(page, kNameEdit);
  if (name) {
    // The focus goes to the name edit with its whole text selected, so typing replaces the name.
    SetFocus(name);
    SendMessageW(name, EM_SETSEL, 0, -1);
  }
  ApplyRow(context, page, list, row);
  RefreshPage(context, Writable(context, page), 1);
  return 1;
}

// ---- Dialog level ----------------------------------------------------------------------------

INT_PTR PointAtDuplicate(PrinterContext* context, const PageRecord* page, ControlRecord* list, int row) {
  // Shows the message first, then puts the focus in the name edit and selects and loads the row in
  // question, so the user can rename that preset at once.
  ShowMessageStyled(context, page->window, kMessage_PresetNameTaken, MB_ICONWARNING, MB_OK);
  HWND name = Item(page, kNameEdit);
  if (name) SetFocus(name);
  SelectRow(list, row);
  ApplyRow(context, page, list, row);
  RefreshPage(context, Writable(context, page), 1);
  return 1;
}

// Delete, Move up and Move down act on the list's chosen row: while no preset is installed the
// list gives its place to the note that Load adds presets, and they leave with it.
void ShowRowButtonsWithList(PrinterContext* context, const PageRecord* page) {
  // The hold is set or lifted according to the count, so this has to run again whenever an import
  // may have filled an empty list. Here the buttons are only hidden, never shown.
  bool empty = GetPresetCount(context) == 0;
  for (WORD id : {kDeleteButton, kMoveBackButton, kMoveNextButton}) {
    HWND button = Item(page, id);
    HoldHidden(button, empty);
    if (button && empty) ShowWindow(button, SW_HIDE);
  }
}

INT_PTR DialogMessage(PrinterContext* context, const PageRecord* page, UINT message, WPARAM wParam) {
  if (message == WM_INITDIALOG) {
    // Values remembered during an earlier opening of the dialog are dropped, so they cannot be
    // written back for this one.
    ForgetRememberedDeviceValues(context);
    ShowRowButtonsWithList(context, page);
    return 0;
  }
  ControlRecord* list = PageControl(page, kMaintenanceList);
  if (message != kDuplicateNameMessage || !list) return 0;
  int row = static_cast<int>(wParam);
  // The row comes from a message parameter, so its range is checked before use; a row outside it
  // is answered with 1 and nothing is done.
  if (row < 0 || row >= kPresetCount) return 1;
  return PointAtDuplicate(context, page, list, row);
}

INT_PTR MaintenanceControlMessage(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                                  UINT message, WPARAM wParam, LPARAM lParam) {
  // The status box shows the settings of the selected preset, rebuilt at each repaint.
  if (control->controlId == kStatusBox && message == WM_PAINT) {
    // The summary is rebuilt before the box is painted, and the answer 0 leaves the paint message
    // itself unclaimed.
    BuildSettingsSummary(context, page, control);
    return 0;
  }
  // Only a command sent by this very control goes on; one that names another control is left
  // unanswered.
  if (message != WM_COMMAND || LOWORD(wParam) != control->controlId) return 0;
  ControlRecord* list = PageControl(page, kMaintenanceList);
  if (!list) return 0;
  switch (control->controlId) {
    case kMoveBackButton:
      return MoveRow(context, page, list, -1);
    case kMoveNextButton:
      return MoveRow(context, page, list, 1);
    case kDeleteButton:
      return DeleteRow(context, page, control, list);
    case kImportButton:
      return ImportRow(context, page, control, list, wParam, lParam);
    case kRefreshButton:
      return RefreshRows(context, page, list);
    case kNameEdit:
    case kCommentEdit:
      return EditText(context, page, control, list, wParam, lParam);
    // The export button has no action here, although ButtonDisabled judges its state.
    default:
      return 0;
  }
}

// ---- Buttons' states -------------------------------------------------------------------------

// 1 when the button is disabled for the selected row and count; -1 for a control that is not
// a maintenance button.
int ButtonDisabled(WORD controlId, int row, int count, int rows) {
  // With 4 presets, Move back works for rows 2 and 3, Move next for rows 1 and 2, and Delete for
  // rows 1 to 3. Row 0 is thus kept in place. Import rests once the list holds kPresetCount rows,
  // and export only while no row is chosen.
  switch (controlId) {
    case kMoveBackButton:
      return !(1 < row && row < count);
    case kMoveNextButton:
      return !(0 < row && row < count - 1);
    case kDeleteButton:
      return !(0 < row && row < count);
    case kImportButton:
      return rows > kPresetCount - 1;
    case kExportButton:
      return row < 0;
    default:
      return -1;
  }
}
}  // namespace

INT_PTR PresetMaintenanceHook(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                              UINT message, WPARAM wParam, LPARAM lParam) {
  // The page id is tested before anything else, so messages of other pages are answered with 0.
  if (!context || !page || page->pageId != kPage_RPD_IDD_MAINTENANCE) return 0;
  if (!control) return DialogMessage(context, page, message, wParam);
  return MaintenanceControlMessage(context, page, control, message, wParam, lParam);
}

namespace {
// Why Change rests: no preset is installed to change.
constexpr WORD kStringNoPresetInstalled = 13702;
// The preset page's Change works on the selected preset: it rests while no preset is installed,
// its mark saying why (Maintenance stays, whose Load adds presets); with presets it is left to
// its judges.
int ChangeButtonState(PrinterContext* context, ControlStateEventParams* query) {
  ControlRecord* control = query->control;
  if (!control || control->controlId != kControl_RPD_IDC_PRESET_BUTTON_CHANGE) return 0;
  if (GetPresetCount(context) > 0) {
    // Only the text set by this function is cleared; an explanation that something else put on the
    // control stays.
    if (control->infoTextId == kStringNoPresetInstalled) control->infoTextId = 0;
    return 0;
  }
  // The disabled bits are cleared before the new value is set, which leaves the other bits of the
  // state as they were.
  control->state = static_cast<WORD>((control->state & ~kControlDisabledMask) | kControlDisabled);
  control->infoTextId = kStringNoPresetInstalled;
  query->handled = 1;
  return 1;
}
}  // namespace

int PresetEventHook(PrinterContext* context, DWORD event, void* params, void*) {
  if (event != kModuleEventControlDisabledState || !params) return 0;
  auto* query = static_cast<ControlStateEventParams*>(params);
  // The judges are asked in this order and the first to answer ends the query, so the later ones
  // and the maintenance rules below do not run.
  if (PresetSaveState(context, query) || ChangeButtonState(context, query) ||
      PresetNameEditState(context, query) || MaintenanceButtonState(context, query))
    return 1;
  ControlRecord* control = query->control;
  ControlRecord* list = PageControl(query->page, kMaintenanceList);
  if (!control || !list || !list->optionItem) return 0;
  // The row comes from the list's setting, not from the window's selection, so the setting must be
  // current before button states are asked for.
  int row = static_cast<int>(GetControlValue(context, list)) - kPresetNumberFirst;
  int disabled = ButtonDisabled(control->controlId, row, GetPresetCount(context), RowCount(context, list));
  // A negative result means the control is none of the five buttons, and the query is left
  // unhandled.
  if (disabled < 0) return 0;
  control->state =
      static_cast<WORD>((control->state & ~kControlDisabledMask) | (disabled ? kControlDisabled : 0));
  query->handled = 1;
  return 1;
}

// Accepts the file dialog's text in two forms, one full path or a folder followed by names
// separated by blanks, and imports until a file fails. The answer is 1 in either case, even when
// nothing was added.
int ImportPresetFiles(PrinterContext* context, PageRecord* page, ControlRecord* list,
                      const WCHAR* dialogText) {
  if (!context || !page || !list || !dialogText || !dialogText[0]) return 1;
  auto* scratch = static_cast<PresetEntryTexts*>(AllocMem(sizeof(PresetEntryTexts)));
  if (!scratch) return 1;
  int length = lstrlenW(dialogText);
  int offset = GetLastFileNameOffset();
  // In "C:\sets a.ini b.ini" the offset is 8, so names starts at "a.ini b.ini" and its blank marks
  // several files. In "C:\sets\a.ini" the offset is also 8, but no blank follows and the whole
  // text is one path.
  const WCHAR* names = offset > 0 && offset < length ? dialogText + offset : nullptr;
  bool several = names && HasBlank(names);
  // Also becomes true when a write fails, which is why the message below checks the preset count
  // before it says that the list is full.
  bool full = false;
  if (!several) {
    full = !ImportOneFile(context, page, list, dialogText, scratch);
  } else {
    // The folder is the text before the names, without the blank that ends it.
    int folderChars = offset - 1;
    // Each turn skips blanks and takes the characters up to the next one; trailing blanks yield an
    // empty name, which ends the loop.
    const WCHAR* at = names;
    while (*at && !full) {
      while (*at == u' ') ++at;
      const WCHAR* end = at;
      while (*end && *end != u' ') ++end;
      if (end == at) break;
      int nameChars = static_cast<int>(end - at);
      // A root folder such as "C:\" already ends with a backslash and must not get a second one.
      bool slash = folderChars > 0 && dialogText[folderChars - 1] == u'\\';
      // Folder, separator, name and final null must fit. A folder of 7 characters and a name of 5
      // need 13 and the null. A path that is too long is skipped and the next name is tried.
      if (folderChars + 1 + nameChars < static_cast<int>(kValueChars)) {
        // The length given to lstrcpynW includes the final null, hence the 1 added to folderChars
        // here and to nameChars below.
        lstrcpynW(scratch->file, dialogText, folderChars + 1);
        if (!slash) lstrcatW(scratch->file, u"\\");
        int used = lstrlenW(scratch->file);
        lstrcpynW(scratch->file + used, at, nameChars + 1);
        full = !ImportOneFile(context, page, list, scratch->file, scratch);
      }
      at = end;
    }
  }
  // One message however many files were left out.
  if (full && GetPresetCount(context) >= kPresetCount)
    ShowMessageStyled(context, page->window, kMessage_PresetListFull, MB_ICONWARNING, MB_OK);
  FreeMem(scratch);
  // The list may have been empty before the import, in which case its row buttons are still held
  // hidden.
  ShowRowButtonsWithList(context, page);
  RefreshPage(context, page, 1);
  return 1;
}

// Answers 0 when the preset has a name and 1 when it has none; EditText saves only on 0.
int CheckPresetNameGiven(PrinterContext* context, PageRecord* page, ControlRecord* list, int row) {
  WCHAR name[kValueChars] = {};
  GetItemTextById(context, kSetting_wdmPresetName, name, kValueChars);
  SheetState* sheet = FindSheetState(context);
  bool fromNameEdit = sheet && sheet->lastCommandId == kNameEdit;
  // With the feature bit set and the last command not from the name edit, a missing name still
  // answers 1, but without the message or any change of focus or selection.
  if (TestFeatureBit(kFeatureLenientPresetName) && !fromNameEdit) return name[0] ? 0 : 1;
  if (name[0]) return 0;
  ShowMessageStyled(context, page ? page->window : nullptr, kMessage_PresetSave, MB_ICONWARNING, MB_OK);
  HWND edit = Item(page, kNameEdit);
  if (edit) SetFocus(edit);
  // Puts the selection back on the row whose name is missing.
  SelectRow(list, row);
  return 1;
}

// Restores the snapshot once: the block is freed afterwards, so a second call finds nothing and
// answers 0. Without an item table the loop is skipped, but the snapshot is still dropped.
int WriteBackRememberedDeviceValues(PrinterContext* context) {
  FeatureState* features = FindFeatureState(context);
  if (!features || !features->rememberedDeviceValues) return 0;
  TableVector<OptionItem>* items = context->optionItems;
  for (const RememberedDeviceValue* at = features->rememberedDeviceValues;
       items && (at->itemIndex || at->optionCode); ++at) {
    // The stored position is checked against the table's present size before it is turned back
    // into an item id.
    if (at->itemIndex < 0 || at->itemIndex >= items->count) continue;
    OptionItem* item = FindItemById(context, static_cast<WORD>(items->rows[at->itemIndex].id));
    if (item) SetItemMappedValue(context, item, at->optionCode);
  }
  ForgetRememberedDeviceValues(context);
  // Runs after all values are back, so the device choices are refreshed from the restored
  // settings.
  RefreshDeviceChoices(context);
  return 1;
}

void ForgetRememberedDeviceValues(PrinterContext* context) {
  FeatureState* features = FindFeatureState(context);
  if (!features || !features->rememberedDeviceValues) return;
  FreeMem(features->rememberedDeviceValues);
  // Clearing the pointer lets this be called repeatedly and tells WriteBackRememberedDeviceValues
  // that nothing is held.
  features->rememberedDeviceValues = nullptr;
}
