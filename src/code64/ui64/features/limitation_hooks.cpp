/*
 * Runs the dialog that locks job settings, together with the commands, the stored stamp sections
 * and the exported files that depend on those locks. Dialog messages enter through the control
 * hook, which splits them into page messages and clicks on single boxes. The lock bits and locked
 * values live in the context's settings, so the boxes, the shown texts and the export stripping
 * read the same state. A bit therefore has to be stored before the text that depends on it is
 * redrawn. The command and event hooks pass whatever they do not handle themselves to the lock
 * module.
 */
#include "ui64/features/limitation_hooks.h"

#include "context/printer_context.h"
#include "description/desc_image.h"
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/text_convert.h"
#include "foundation/wide_text.h"
#include "kolt/feature_modules.h"
#include "kolt/model_records.h"
#include "modules/lock_module.h"
#include "persistence/device_store.h"
#include "persistence/lists/list_sections.h"
#include "persistence/lists/user_lists.h"
#include "settings/defaults/devmode_defaults.h"
#include "settings/devmode/devmode_merge.h"
#include "settings/item_store.h"
#include "settings/locks/setting_locks.h"
#include "settings/rules/rule_eval.h"
#include "settings/services/decorated_strings.h"
#include "tables/setting_ids.h"
#include "ui64/change/messages.h"
#include "ui64/controls/control_kinds.h"
#include "ui64/controls/kind_support.h"
#include "ui64/controls/page_refresh.h"
#include "ui64/features/settings_summary.h"
#include "ui64/module_calls/scenario_export.h"
#include "ui64/session/interface_session.h"
#include "ui64/session/page_lookups.h"
#include "winsub/files.h"
#include "winsub/user.h"

namespace {
// The five restore commands must stay consecutive, since the command hook subtracts the first to
// get the stamp index: 320 restores stamp 2.
enum : WORD {
  kRestoreStampFirst = 318,
  kRestoreStampLast = 322,
  kReloadPrinterSettings = 323,
  kRememberPrintMethod = 326,
};

enum : WORD {
  kSourceTrayBox = kControl_RPD_IDC_LIMITATION_CHOICE_SOURCETRAY,
  kSourceTrayEdit = kControl_RPD_IDC_LIMITATION_EDIT_SOURCETRAY,
  kPrintTypeBox = kControl_RPD_IDC_LIMITATION_CHOICE_PRINT_TYPE,
  kPrintTypeEdit = kControl_RPD_IDC_LIMITATION_EDIT_PRINT_TYPE,
  kMediaTypeBox = kControl_RPD_IDC_LIMITATION_CHOICE_MEDIATYPE,
  kMediaTypeEdit = kControl_RPD_IDC_LIMITATION_EDIT_MEDIATYPE,
  kResolutionBox = kControl_RPD_IDC_LIMITATION_CHOICE_RESOLUTION,
  kNupBox = kControl_RPD_IDC_LIMITATION_CHOICE_NUP,
  kNupEdit = kControl_RPD_IDC_LIMITATION_EDIT_NUP,
  kNupAllBox = kControl_RPD_IDC_LIMITATION_CHOICE_NUP_ALL_EFFECTIVELY,
  kDuplexBox = kControl_RPD_IDC_LIMITATION_CHOICE_DUPLEX,
  kColorBox = kControl_RPD_IDC_LIMITATION_CHOICE_COLOR,
  kColorEdit = kControl_RPD_IDC_LIMITATION_EDIT_COLOR,
  kDefaultsBox = kControl_RPD_IDC_LIMITATION_CHOICE_DOCUMENT_DEFAULT,
  kDefaultButton = kControl_RPD_IDC_LIMITATION_BUTTON_DEFAULT,
  kStatusList = kControl_RPD_IDC_LIMITATION_STATUS_EDIT_LIST,
  kNupKindChoice = kControl_RPD_IDC_EDIT_CHOICE_NUP_KIND,  // RPD_IDC_EDIT_CHOICE_NUP_KIND of the edit page
  kDialogOk = 1,
};

// The merge after a reload: check and take the settings, as the context's creation does.
constexpr DWORD kReloadMergeFlags = 0x0408000C;

constexpr DWORD kSectionChars = 96;
constexpr DWORD kKeyChars = 96;
constexpr int kNupTextChars = 1025;
constexpr int kOptionTextChars = 256;
constexpr DWORD kPresetTextChars = 1025;
// Makes both the section name of a locked stamp and the key name of a setting's lock companion, so
// changing it would orphan what is already stored.
constexpr WCHAR kLockSuffix[] = u"Lock";
constexpr WCHAR kLineBreak[] = u"\r\n";

// An exported file's name ends with R, six code characters, the index character and ".ext".
constexpr int kTailChars = 1 + kNameCodeChars + 1 + 4;

// ---- Lock boxes ----------------------------------------------------------------------------

// The dialog's check boxes and the lock bit each one is. The model's name table binds none of
// them (its bindings are full), so the dialog gives each its bit when it opens, and the check
// box's own handlers then show and store it.
struct LockBox {
  WORD box;
  WORD lockBit;
};
// Both the binding at the dialog's opening and the clearing by the default button walk this table,
// so a box added here gets both.
constexpr LockBox kLockBoxes[] = {
    {kSourceTrayBox, kSetting_rdmLock000InfoBitTray},  {kPrintTypeBox, kSetting_rdmLock000InfoBitPrintType},
    {kMediaTypeBox, kSetting_rdmLock000InfoBitMedia},  {kResolutionBox, kSetting_rdmLock000InfoBitResolution},
    {kNupBox, kSetting_rdmLock000InfoBitNupKind},      {kNupAllBox, kSetting_rdmLock000InfoBitNupKindAll},
    {kDuplexBox, kSetting_rdmLock000InfoBitDuplex},    {kColorBox, kSetting_rdmLock001InfoBitColor},
    {kDefaultsBox, kSetting_rdmLock000InfoBitDefault},
};

// A box the model binds to a setting keeps it.
void BindLockBoxes(PrinterContext* context, const PageRecord* page) {
  for (const LockBox& row : kLockBoxes) {
    ControlRecord* control = ContextControl(context, FindControlById(context, page, row.box));
    // A box already bound is skipped, which also makes a second opening of the dialog harmless. If
    // the lock bit has no item, the box stays unbound.
    if (control && !control->optionItem) control->optionItem = FindItemById(context, row.lockBit);
  }
}

// ---- Locked values shown -----------------------------------------------------------------

// A locked value and the setting whose value list names it.
struct LockedValueText {
  // The edit control that receives the text.
  WORD edit;
  // The setting that holds the locked value, not the job's current one.
  WORD lockedValue;
  // The setting whose item maps that value to an option code; the locked value's own item is not
  // asked for a name.
  WORD namingSetting;
};
// The N-up edit is not listed because its text can name several kinds; NupText builds it instead.
constexpr LockedValueText kLockedValueTexts[] = {
    {kSourceTrayEdit, kSetting_wdmLock001Info, kSetting_dmDefaultSource},
    {kMediaTypeEdit, kSetting_wdmLock002Info, kSetting_rdmMediaType},
    {kPrintTypeEdit, kSetting_wdmLock006Info, kSetting_rdmPrnMethod},
    {kColorEdit, kSetting_wdmLock008Info, kSetting_dmColor},
};

// The string of the option code the stored value has in the setting's value list.
void LockedValueString(PrinterContext* context, WORD lockedValue, WORD namingSetting, WCHAR* text,
                       int capacity) {
  // Emptied first, so that a missing item or a value without an option code gives an empty edit
  // and not leftover characters.
  text[0] = 0;
  OptionItem* item = FindItemById(context, namingSetting);
  if (!item) return;
  INT_PTR code = MapValueOut(context, item, GetItemValue(context, lockedValue));
  if (code > 0) LoadResourceString(context, static_cast<UINT>(code), text, capacity, 0);
}

// Appends as much of addition as the text's room holds.
void AppendCut(WCHAR* text, int capacity, const WCHAR* addition) {
  // The room handed on is what is left of the capacity, terminator included. With a capacity of
  // 256 and 250 characters used, 6 are left; at 255 used nothing is appended.
  auto used = static_cast<int>(WideLength(text));
  if (used + 1 < capacity) WideCopyCut(text + used, static_cast<size_t>(capacity - used), addition);
}

// A null dialog or a control the dialog does not have is passed over silently, so callers need not
// check which edits exist.
void SetEditText(HWND dialog, WORD edit, const WCHAR* text) {
  if (HWND window = dialog ? GetDlgItem(dialog, edit) : nullptr) SetWindowTextW(window, text);
}

// Every option of the edit page's N-up kind list that the description enables, one a line.
void AppendEnabledNupKinds(PrinterContext* context, WCHAR* text, int capacity) {
  // The kinds come from the edit page's own choice control, found through its description key, so
  // this text follows the model's description and not a list kept here.
  const PageRecord* page = FindPageRecord(context, kPage_RPD_IDD_EDIT);
  const ControlRecord* choice = page ? FindControlById(context, page, kNupKindChoice) : nullptr;
  const DescItem* node = choice ? FindDescItemByKey(choice->key, context) : nullptr;
  bool first = true;
  for (const DescValue* entry = FirstOptionEntry(node); entry; entry = NextOptionEntry(node, entry)) {
    DWORD code = OptionEntryCode(entry);
    // Only a positive answer drops the option; zero or a negative answer keeps it in the text.
    if (IsOptionDisabled(node, code, context) > 0) continue;
    WCHAR option[kOptionTextChars];
    LoadResourceString(context, code, option, kOptionTextChars, 0);
    // The break goes before each kind except the first one shown, so skipped options leave no
    // blank lines and the text has no trailing break.
    if (!first) AppendCut(text, capacity, kLineBreak);
    AppendCut(text, capacity, option);
    first = false;
  }
}

void NupText(PrinterContext* context, WCHAR* text, int capacity) {
  text[0] = 0;
  // With the all-kinds bit set, the single locked kind is ignored and the enabled kinds are
  // listed; otherwise the edit names that one kind.
  if (GetItemValue(context, kSetting_rdmLock000InfoBitNupKindAll)) {
    AppendEnabledNupKinds(context, text, capacity);
    return;
  }
  LockedValueString(context, kSetting_wdmLock003Info, kSetting_rdmNUPPOSTKind, text, capacity);
}

// Reads the all-kinds bit from the settings and not from the check box, so a caller that changes
// the bit must store it before calling this.
void ShowNupText(PrinterContext* context, HWND dialog) {
  WCHAR text[kNupTextChars];
  NupText(context, text, kNupTextChars);
  SetEditText(dialog, kNupEdit, text);
}

void ShowLockedValues(PrinterContext* context, HWND dialog) {
  for (const LockedValueText& row : kLockedValueTexts) {
    WCHAR text[kOptionTextChars];
    LockedValueString(context, row.lockedValue, row.namingSetting, text, kOptionTextChars);
    SetEditText(dialog, row.edit, text);
  }
  ShowNupText(context, dialog);
}

// One ANSI field from the per-user list key of the preset, cut to the field less its
// terminator and never inside a double-byte character; empty when unread.
void LoadPresetField(PrinterContext* context, int preset, int kind, WORD settingId) {
  OptionItem* item = FindItemById(context, settingId);
  // A size of zero ends the method here; without that, the size less one further down would wrap
  // round to a huge value.
  DWORD size = item ? DescriptorSize(item->descriptor) : 0;
  auto* field = size ? reinterpret_cast<char*>(ItemValueAddress(context, item)) : nullptr;
  if (!field) return;
  WCHAR key[kKeyChars];
  // Room for the longest comment the list keeps, not a path's: the field cuts it to its own size.
  WCHAR text[kPresetTextChars] = {};
  // A preset out of range or a key name that cannot be built leaves the text empty, and the field
  // is then cleared, so it does not keep the text of the preset shown before.
  if (preset >= 0 && preset < kPresetCount && PresetKeyName(key, kKeyChars, preset, kind))
    ReadUserListText(context, key, text, kPresetTextChars);
  // The last byte is held back for the terminator written next: a field of 32 bytes takes at most
  // 31 bytes of text and gets its zero at offset 31.
  WideToAnsi(field, text, static_cast<int>(size - 1));
  field[size - 1] = 0;
}

void LoadSelectedPresetText(PrinterContext* context) {
  // Turns the preset number into an index from zero. A number below the first gives a negative
  // index, for which LoadPresetField empties the fields.
  auto preset = static_cast<int>(GetMappedValue(context, kSetting_rdmPresetNo) - kPresetNumberFirst);
  LoadPresetField(context, preset, kPresetKeyName, kSetting_wdmPresetName);
  LoadPresetField(context, preset, kPresetKeyComment, kSetting_wdmPresetComment);
}

// ---- The dialog -----------------------------------------------------------------------------

bool IsChecked(const ControlRecord* control) {
  // Asks the window for its present state, not the stored bit, and counts a box without a window
  // as unchecked.
  return control->window && SendMessageW(control->window, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void RefreshOwnPage(PrinterContext* context, const PageRecord* page) {
  if (PageRecord* own = ContextPage(context, page)) RefreshPage(context, own, 1);
}

// The control's parent window is preferred; the page's window serves when there is no control
// window. The result may be null, which SetEditText accepts.
HWND DialogOf(const PageRecord* page, const ControlRecord* control) {
  if (control && control->window) return GetParent(control->window);
  return page ? page->window : nullptr;
}

// OK asks first; Cancel keeps the dialog and what it shows.
int ConfirmOk(PrinterContext* context, const PageRecord* page) {
  int answer =
      ShowMessageStyled(context, page->window, kMessage_LimitationConfirm, MB_ICONWARNING, MB_OKCANCEL);
  // Answering 1 marks the OK as handled, so the dialog stays open; the 0 at the end lets it close.
  if (answer == IDCANCEL) return 1;
  // The locked resolution is taken from the job's resolution lock value at the moment of the
  // confirmed OK, so a cancelled question leaves the earlier one in place.
  SetItemValue(context, kSetting_wdmLock007Info, GetItemValue(context, kSetting_rdmLockDstResolutionBoth));
  // A sheet without leave to change the printer cannot store locks, so its OK changes none: the
  // apply then sends no lock event and rewrites no file for them.
  InterfaceSession* session = GetInterfaceSession(context);
  if (session && session->mayChangePrinter) session->limitationChanged = 1;
  return 0;
}

int DialogMessage(PrinterContext* context, const PageRecord* page, DWORD message, uint64_t wParam) {
  if (message == WM_INITDIALOG) {
    // The boxes are bound before anything else, because their own handlers need the lock bit's
    // item to show and store it. The 0 returned lets the usual opening of the dialog go on.
    BindLockBoxes(context, page);
    ShowLockedValues(context, page->window);
    LoadSelectedPresetText(context);
    return 0;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == kDialogOk) return ConfirmOk(context, page);
  return 0;
}

int StoreResolutionBox(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                       uint64_t wParam, uint64_t lParam) {
  RunKindCommand(context, page, control, wParam, static_cast<LPARAM>(lParam));
  // Written after the common handler has run, so the bit ends up matching what the box shows
  // whatever that handler stored.
  SetItemValue(context, kSetting_rdmLock000InfoBitResolution, IsChecked(control) ? 1 : 0);
  return 1;
}

int StoreNupAllBox(PrinterContext* context, const PageRecord* page, ControlRecord* control, uint64_t wParam,
                   uint64_t lParam) {
  bool checked = IsChecked(control);
  // The comparison has to come before the common handler, which may store the bit itself. A box
  // that is checked while the bit is already 1 changes nothing, and the message is left to others.
  if (checked == (GetItemValue(context, kSetting_rdmLock000InfoBitNupKindAll) != 0)) return 0;
  RunKindCommand(context, page, control, wParam, static_cast<LPARAM>(lParam));
  SetItemValue(context, kSetting_rdmLock000InfoBitNupKindAll, checked ? 1 : 0);
  // Follows the storing of the bit, since the text is built from it: checked lists the enabled
  // kinds, unchecked returns to the single locked kind.
  ShowNupText(context, DialogOf(page, control));
  RefreshOwnPage(context, page);
  return 1;
}

// The boxes' lock bits have no description item for the button's own defaults to restore: the
// defaults lock nothing, so each box is cleared here.
int RunDefaultButton(PrinterContext* context, const PageRecord* page, ControlRecord* control, uint64_t wParam,
                     uint64_t lParam) {
  RunKindCommand(context, page, control, wParam, static_cast<LPARAM>(lParam));
  // Comes after the button's common handler, so nothing that handler sets in these bits survives,
  // and before the redraw, which reads them.
  for (const LockBox& row : kLockBoxes) SetItemValue(context, row.lockBit, 0);
  ShowNupText(context, DialogOf(page, control));
  RefreshOwnPage(context, page);
  return 1;
}

// ---- Stamp lock sections --------------------------------------------------------------------

bool UserIni(PrinterContext* context, WCHAR* ini) { return CopyUserIniPath(context, ini, false); }

// ---- Export stripping -----------------------------------------------------------------------

// The exported file's path with its index character and extension: false when the path is
// not an export name, the index names no file, or the export made no such file.
bool ExportedFilePath(const WCHAR* exported, int index, const WCHAR* extension, WCHAR* path) {
  // A null mark means the index has no character and so no file. The path is edited in the
  // caller's copy; the exported path itself is not changed.
  WCHAR mark = ExportIndexChar(index);
  if (!mark || !WideCopy(path, MAX_PATH, exported)) return false;
  auto length = static_cast<int>(WideLength(path));
  if (length < kTailChars || path[length - 4] != u'.') return false;
  // Counted from the end, so the folder and the leading name do not matter. In R1234560.rsd, 12
  // characters long, the index is at 7, the dot at 8 and the extension from 9; mark A and
  // extension rsq give R123456A.rsq.
  path[length - 5] = mark;
  for (int i = 0; i < 3; ++i) path[length - 3 + i] = extension[i];
  // A key deleted from a file that is not there would make the file.
  DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The companion key is the setting's name followed by the lock suffix. When the name is missing or
// the key does not fit, it returns before the write, so a partial name never deletes another key.
void DeleteCompanionKey(PrinterContext* context, WORD settingId, const WCHAR* section, const WCHAR* file) {
  const WCHAR* name = GetItemName(context, settingId);
  WCHAR key[kKeyChars];
  if (!name || !name[0] || !WideCopy(key, kKeyChars, name) || !WideAppend(key, kKeyChars, kLockSuffix))
    return;
  IniPutString(section, key, nullptr, file);
}

bool LanguageSection(PrinterContext* context, WCHAR* section) {
  const WCHAR* language = GetLanguageSection(context);
  return language && language[0] && WideCopy(section, kSectionChars, language);
}
}  // namespace

// ---- Operations -------------------------------------------------------------------------------

WCHAR* StampLockSectionName(WCHAR* buffer, DWORD capacity, int index, PrinterContext* context) {
  // The name is the stamp's ordinary key name plus the lock suffix, which keeps the locked copy
  // beside the ordinary section. Null means it could not be built, and callers then skip that
  // stamp.
  if (!buffer || !StampKeyName(buffer, capacity, index, context)) return nullptr;
  return WideAppend(buffer, capacity, kLockSuffix) ? buffer : nullptr;
}

void SaveStampLockSections(PrinterContext* context) {
  if (!context || !context->workArea) return;
  int count = GetStampCount(context);
  // Selecting each stamp below changes the current settings, so they are set aside here and
  // restored by the pop after the loop. Nothing between the two may return early, or the job would
  // be left with the last stamp's settings.
  PushDevmodeSnapshot(context);
  for (int index = 0; index < count; ++index) {
    WCHAR section[kSectionChars];
    if (!StampLockSectionName(section, kSectionChars, index, context)) continue;
    SelectStamp(context, index);
    // Set after the selection, so that the section is saved with this stamp's own index.
    SetMappedValue(context, kSetting_rdmWmID, index);
    SaveStampSection(context, section);
  }
  PopDevmodeSnapshot(context, 1);
}

// Removes the sections that SaveStampLockSections writes. It goes by the present stamp count, so a
// section with a higher index is not touched.
void DeleteStampLockSections(PrinterContext* context) {
  WCHAR ini[kUserIniPathChars];
  if (!context || !UserIni(context, ini)) return;
  int count = GetStampCount(context);
  for (int index = 0; index < count; ++index) {
    WCHAR section[kSectionChars];
    if (StampLockSectionName(section, kSectionChars, index, context))
      IniPutString(section, nullptr, nullptr, ini);
  }
}

int RestoreStampFromLockSection(PrinterContext* context, int index) {
  // Answers 0 while the defaults are not locked, so the command counts as unhandled. Once they are
  // locked the answer is 1, even for an index that names no stamp, in which case nothing is
  // loaded.
  if (!context || !IsDefaultLocked(context)) return 0;
  WCHAR section[kSectionChars];
  if (index < 0 || index >= GetStampCount(context) ||
      !StampLockSectionName(section, kSectionChars, index, context))
    return 1;
  LoadStampSection(context, section);
  // Set after the load, so the selected stamp is the one asked for whatever index the section
  // brought.
  SetMappedValue(context, kSetting_rdmWmID, index);
  return 1;
}

void ReloadPrinterSettings(PrinterContext* context) {
  if (!context) return;
  // The two bidirectional values are read before the printer's devmode replaces the settings and
  // are put back straight after, ahead of the stored settings and the merge.
  INT_PTR biDirect = GetItemValue(context, kSetting_rdmBiDirect);
  INT_PTR bidiFunc = GetItemValue(context, kSetting_rdmBidiFunc);
  LoadPrinterDevmode(context);
  SetItemValue(context, kSetting_rdmBiDirect, biDirect);
  SetItemValue(context, kSetting_rdmBidiFunc, bidiFunc);
  LoadStoredSettings(context->printerHandle, kLoadWorkAndDocument, context);
  SetItemValue(context, kSetting_rdmPropertyType, 1);
  // Runs last, over the devmode, the stored settings and the property type together; merging
  // earlier would leave the later values unchecked.
  MergeDevmode(context, nullptr, kReloadMergeFlags);
}

void RememberPrintMethod(PrinterContext* context) {
  if (!context) return;
  INT_PTR method = GetItemValue(context, kSetting_rdmPrnMethod);
  // A method that cannot be locked leaves the remembered one as it was, so the last lockable
  // choice is kept.
  if (IsLockablePrintMethod(method)) SetItemValue(context, kSetting_rdmLockPrnMethod, method);
}

// Walks the presets' exported files and removes the lock companion keys of the groups locked now.
// The settings' own keys stay, so the file keeps the values and loses their locks.
void StripExportedPresetLocks(PrinterContext* context, const WCHAR* path) {
  WCHAR section[kSectionChars];
  if (!context || !path || !LanguageSection(context, section)) return;
  const LockGroupRow* groups = GetLockGroupTable();
  int count = GetPresetCount(context);
  for (int index = 0; index < count; ++index) {
    WCHAR file[MAX_PATH];
    if (!ExportedFilePath(path, index, u"rsd", file)) continue;
    // Every group but the last (resolution), which the quality files carry.
    for (int g = 0; g + 1 < kLockGroupCount; ++g) {
      // An unlocked group is skipped whole, and its keys in the file are left alone.
      if (!GetItemValue(context, groups[g].lockBit)) continue;
      // The list ends at the first zero id or when the row is full, so a row that uses all its
      // places needs no closing zero.
      for (int s = 0; s < kLockGroupSettings && groups[g].settings[s]; ++s)
        DeleteCompanionKey(context, groups[g].settings[s], section, file);
    }
  }
}

void StripExportedQualityLocks(PrinterContext* context, const WCHAR* path) {
  WCHAR section[kSectionChars];
  WCHAR advanced[MAX_PATH];
  if (!context || !path || !IsResolutionLocked(context) || !LanguageSection(context, section)) return;
  if (!WideCopy(advanced, MAX_PATH, path)) return;
  auto length = static_cast<int>(WideLength(advanced));
  // Checked before the pointer below is formed, since a shorter path would put it ahead of the
  // buffer. At the least length of 12, the code starts at 12 - 5 - 6 = 1, right after the R.
  if (length < kTailChars) return;
  // The quality copies carry the code after the presets' one.
  IncrementNameCode(advanced + length - 5 - kNameCodeChars);
  int count = GetQualityCount(context);
  for (int index = 0; index < count; ++index) {
    WCHAR file[MAX_PATH];
    if (!ExportedFilePath(advanced, index, u"rsq", file)) continue;
    // The resolution is stored as a combined value and as width and height, so the companions of
    // the three go together.
    for (WORD id : {kSetting_rdmDstResolutionBoth, kSetting_rdmDstResolutionW, kSetting_rdmDstResolutionH})
      DeleteCompanionKey(context, id, section, file);
  }
}

// ---- Hooks ------------------------------------------------------------------------------------

int LimitationCommandHook(PrinterContext* context, WORD command, void* privateData) {
  if (!context) return 0;
  if (command >= kRestoreStampFirst && command <= kRestoreStampLast)
    return RestoreStampFromLockSection(context, command - kRestoreStampFirst);
  if (command == kReloadPrinterSettings) {
    ReloadPrinterSettings(context);
    return 1;
  }
  if (command == kRememberPrintMethod) {
    RememberPrintMethod(context);
    return 1;
  }
  // The lock module gets any command outside the ones above, and its answer becomes this hook's.
  return LockModuleCommand(context, command, privateData);
}

int LimitationDialogHook(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                         DWORD message, uint64_t wParam, uint64_t lParam) {
  if (!context || !page) return 0;
  // No control means the message is for the page itself: its opening or its OK.
  if (!control) return DialogMessage(context, page, message, wParam);
  // The low word must name this control, so a command meant for another one is ignored. The
  // notification code is not looked at, which is why the all-kinds box compares states before it
  // acts.
  if (message != WM_COMMAND || LOWORD(wParam) != control->controlId) return 0;
  switch (control->controlId) {
    case kResolutionBox:
      return StoreResolutionBox(context, page, control, wParam, lParam);
    case kNupAllBox:
      return StoreNupAllBox(context, page, control, wParam, lParam);
    case kDefaultButton:
      return RunDefaultButton(context, page, control, wParam, lParam);
    default:
      return 0;
  }
}

int LimitationControlHook(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                          DWORD message, uint64_t wParam, uint64_t lParam, void*) {
  if (!page) return 0;
  if (page->pageId == kPage_RPD_IDD_DIALOG_LIMITATION)
    return LimitationDialogHook(context, page, control, message, wParam, lParam);
  // The summary is built when the list is asked to paint, and 0 is still returned so that the list
  // goes on to paint itself.
  if (page->pageId == kPage_RPD_IDD_DIALOG_LIMITATION_STATUS && control &&
      control->controlId == kStatusList && message == WM_PAINT)
    BuildSettingsSummary(context, page, control);
  return 0;
}

int LimitationEventHook(PrinterContext* context, DWORD event, void* params, void* privateData) {
  // The cast holds for the two export events alone; the other cases must not read through it, and
  // the lock module receives the untouched pointer.
  const auto* exported = static_cast<const SettingsExportEventParams*>(params);
  switch (event) {
    case kModuleEventLockedDefaultsStored:
      SaveStampLockSections(context);
      return 1;
    // The counterpart of the case above: when the locked defaults are not stored anew, the stamps'
    // lock sections are removed, so no stale copy remains to restore from.
    case kModuleEventLockedDefaultsKept:
      DeleteStampLockSections(context);
      return 1;
    case kModuleEventBeforeSettingsExport:
      if (exported) StripExportedPresetLocks(context, exported->path);
      return 1;
    case kModuleEventAfterSettingsExport:
      if (exported) StripExportedQualityLocks(context, exported->path);
      return 1;
    default:
      return LockModuleEvent(context, event, params, privateData);
  }
}
