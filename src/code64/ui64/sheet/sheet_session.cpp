// The sheet's start-up, its commit at PSN_APPLY and the save-preset command.
#include "ui64/sheet/sheet_session.h"

#include <cstring>

#include "bus/module_bus.h"
#include "description/desc_image.h"
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/paths.h"
#include "foundation/printer_facts.h"
#include "modules/chapter_module.h"
#include "persistence/device_store.h"
#include "persistence/lists/user_lists.h"
#include "persistence/preset_list.h"
#include "persistence/settings_file.h"
#include "settings/devmode/devmode_versions.h"
#include "settings/item_store.h"
#include "settings/locks/locked_values.h"
#include "settings/locks/setting_locks.h"
#include "settings/rules/rule_eval.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"
#include "ui64/change/control_values.h"
#include "ui64/change/messages.h"
#include "ui64/controls/control_hooks.h"
#include "ui64/controls/control_state.h"
#include "ui64/controls/list_refreshers.h"
#include "ui64/controls/page_refresh.h"
#include "ui64/module_calls/preset_calls.h"
#include "ui64/module_calls/preset_refresh.h"
#include "ui64/pictures/picture_engine.h"
#include "ui64/pictures/picture_state.h"
#include "ui64/printer/printer_access.h"
#include "ui64/printer/printer_services.h"
#include "ui64/session/interface_session.h"
#include "ui64/session/page_lookups.h"
#include "ui64/sheet/sheet_commit.h"
#include "ui64/sheet/sheet_pages.h"
#include "ui64/sheet/sheet_state.h"
#include "ui64/sheet/sub_dialog.h"

namespace {
// A bit of the change-state word the sheet uses.
constexpr DWORD kPresetSaved = 0x10000000;

constexpr int kUserQualityBase = 32;  // rdmUserPrintMacro of user quality set 0
constexpr DWORD kPresetTextChars = 1025;
constexpr DWORD kPresetItemsMask = 0x4;      // the settings-file mask of the preset items
constexpr WORD kDocumentApplyCommand = 326;  // the document sheet's apply, to the modules
constexpr WORD kPageDocument = 0x0001;
constexpr WORD kPageDevice = 0x0002;
constexpr WORD kPagePresetEdit = 0x0010;
constexpr UINT kHandCursor = 8000;
constexpr UINT kPressedHandCursor = 8001;
// The printer-data lock byte's bit that keeps the small-paper tray free.
constexpr BYTE kLockByteTrayFree = 0x02;

PageRecord* PageRows(PrinterContext* context) { return const_cast<PageRecord*>(context->pages->rows); }

ControlRecord* Controls(PageRecord* page) { return const_cast<ControlRecord*>(page->controls); }

bool IsPageBound(const PageRecord* page) {
  for (int16_t i = 0; i < page->controlCount; ++i)
    if (page->controls[i].constraintNode) return true;
  return false;
}

// Step 1 of the start-up: the sheet has started, without that counting as a change.
void MarkUiStarted(PrinterContext* context) {
  OptionItem* item = nullptr;
  if (GetItemValue(context, kSetting_wdmUIStart, &item) != 0 || !item) return;
  SetItemMappedValue(context, item, 1);
  item->flags &= ~kItemChangeStateMask;
}

void EnsureChapterArray(PrinterContext* context) {
  if (GetChapterCapacity(context) != 0) return;
  LoadWorkItemsOnce(context);
}

const DescItem* NodeOfControl(PrinterContext* context, PageRecord* page, const ControlRecord& control) {
  if (!context->descImage) return nullptr;
  if (control.kind == kControlSpin && control.linkedControl != 0) {
    for (int16_t i = 0; i < page->controlCount; ++i)
      if (page->controls[i].controlId == static_cast<WORD>(control.linkedControl))
        return FindDescItemByKey(page->controls[i].key, context);
  }
  return FindDescItemByKey(control.key, context);
}

// A control whose own name keeps no setting, declared identical to a name that keeps one, shows
// that name's setting.
OptionItem* IdentityItem(PrinterContext* context, const DescItem* node) {
  if (!node) return nullptr;
  DescItem copy = ImgRead(node);
  return (copy.type & kUiIdentity) && copy.subKey > 0 ? FindItemByKey(context, static_cast<WORD>(copy.subKey))
                                                      : nullptr;
}

// The node whose rules a control follows. A control declared identical to another name shows
// that name's setting, so it follows that name's rules too (its greying, alerts and follow-up
// dialogs), unless the model gives it rules of its own: the Basic page's paper list asks what
// the Presets page's asks.
const DescItem* RuledNode(PrinterContext* context, const DescItem* node) {
  if (!node) return nullptr;
  DescItem copy = ImgRead(node);
  if (!(copy.type & kUiIdentity) || copy.subKey <= 0 || copy.row) return node;
  const DescItem* shown = FindDescItemByKey(static_cast<WORD>(copy.subKey), context);
  return shown ? shown : node;
}

void BindControls(PrinterContext* context) {
  PageRecord* pages = PageRows(context);
  for (WORD p = 0; p < context->pages->count; ++p) {
    ControlRecord* controls = Controls(&pages[p]);
    for (int16_t i = 0; i < pages[p].controlCount; ++i) {
      ControlRecord& control = controls[i];
      control.optionItem = FindItemByKey(context, control.key);
      const DescItem* node = NodeOfControl(context, &pages[p], control);
      if (!control.optionItem) control.optionItem = IdentityItem(context, node);
      control.constraintNode = RuledNode(context, node);
      if (control.commandId == 0) control.commandId = control.controlId;
    }
  }
}

void PrepareGdi(PrinterContext* context) {
  ControlState* controls = GetControlState(context);
  PictureState* pictures = GetPictureState(context);
  if (!controls || !pictures) return;
  HMODULE module = context->resourceModule;
  if (module) {
    controls->handCursor = LoadCursorW(module, MAKEINTRESOURCEW(kHandCursor));
    controls->pressedHandCursor = LoadCursorW(module, MAKEINTRESOURCEW(kPressedHandCursor));
  }
  pictures->buttonFaceColour = GetSysColor(COLOR_BTNFACE);
  if (!pictures->buttonFaceBrush) pictures->buttonFaceBrush = CreateSolidBrush(pictures->buttonFaceColour);
  if (!pictures->whiteBrush) pictures->whiteBrush = CreateSolidBrush(kWhite);
  for (LONG& adjustment : pictures->pictureAdjustments) adjustment = kPictureAdjustmentStart;
}

// The preset number as the sheets read and write it, an option code (118 no preset, 119 + n
// preset n); the settings keep the byte the core and the settings API use (255 no preset, n).
int PresetIndex(PrinterContext* context) {
  return static_cast<int>(GetMappedValue(context, kSetting_rdmPresetNo)) - kPresetNumberFirst;
}

void SetPresetIndex(PrinterContext* context, int index) {
  SetMappedValue(context, kSetting_rdmPresetNo, index + kPresetNumberFirst);
}

void StorePresetText(PrinterContext* context, int index, int kind, WORD settingId) {
  WCHAR key[kUserListKeyChars] = {};
  if (!PresetKeyName(key, kUserListKeyChars, index, kind)) return;
  WCHAR text[kPresetTextChars] = {};
  IniGetString(GetUserIniSection(context), key, u"", text, kPresetTextChars, UserIniPath(context));
  SetItemText(context, FindItemById(context, settingId), text);
}

void LoadPresetTexts(PrinterContext* context) {
  int index = PresetIndex(context);
  if (index < 0 || index >= kPresetCount) return;
  StorePresetText(context, index, kPresetKeyName, kSetting_wdmPresetName);
  StorePresetText(context, index, kPresetKeyComment, kSetting_wdmPresetComment);
}

// A stamp is kept only while it is on, still listed and of a kind the list holds.
void CheckStamp(PrinterContext* context) {
  INT_PTR stamp = GetItemValue(context, kSetting_rdmWmID);
  bool listed = GetItemValue(context, kSetting_rdmFuncSelectWaterMark) != 0 && stamp < GetStampCount(context);
  if (!listed) {
    SetItemValue(context, kSetting_rdmFuncSelectWaterMark, 0);
    SetItemValue(context, kSetting_rdmWmID, 0);
    return;
  }
  INT_PTR kind = GetItemValue(context, kSetting_rdmWmKind);
  if (kind >= 1 && kind <= 3) SelectStamp(context, static_cast<int>(stamp));
}

void CheckUserQuality(PrinterContext* context) {
  if (GetItemValue(context, kSetting_rdmUseUserMacro) != 1) return;
  LoadQualityEntry(context,
                   static_cast<int>(GetItemValue(context, kSetting_rdmUserPrintMacro)) - kUserQualityBase);
}

HWND SheetOf(HWND page) { return GetParent(page); }

void Refresh(PrinterContext* context, PageRecord* page, int force) {
  if (page) RefreshPage(context, page, force);
}

// 22222's checks of the name in wdmPresetName; 1 when the save is refused.
int RefuseOverwrite(PrinterContext* context, HWND dialog) {
  WCHAR name[kPresetTextChars] = {};
  GetItemTextById(context, kSetting_wdmPresetName, name, kPresetTextChars);
  if (!name[0]) {
    ShowWarning(context, dialog, kMessage_PresetSave);
    return 1;
  }
  int current = PresetIndex(context);
  int found = FindPresetByName(context, name, current);
  if (found < 0) return 0;
  if (found == 0 || !IsPresetWritable(context, found)) {
    ShowWarning(context, dialog, kMessage_PresetNotWritable);
    return 1;
  }
  if (found == current) return 0;
  if (ShowWarningBox(context, dialog, kMessage_PresetOverwrite, MB_YESNO) != IDYES) return 1;
  SetPresetIndex(context, found);
  return 0;
}

// A new preset entry for the current settings, made the current preset. Its file is written
// before the list names it: a stop in between leaves a file no entry names, never an entry
// naming a missing file. False when no file name is free or the file was not written.
bool AppendNewPreset(PrinterContext* context) {
  WCHAR file[MAX_PATH] = {};
  if (!NextUserSettingsFile(context, file) || !file[0]) return false;
  SaveSettingsFile(context->printerHandle, file, kPresetItemsMask, context);
  if (GetFileAttributesW(file) == INVALID_FILE_ATTRIBUTES) return false;
  WCHAR name[kPresetTextChars] = {};
  WCHAR comment[kPresetTextChars] = {};
  GetItemTextById(context, kSetting_wdmPresetName, name, kPresetTextChars);
  GetItemTextById(context, kSetting_wdmPresetComment, comment, kPresetTextChars);
  if (!AppendPresetEntry(context, file, name, comment)) return false;
  SetPresetIndex(context, GetPresetCount(context) - 1);
  return true;
}

// A preset holds the document's settings but not its paper size, copies and orientation,
// which choosing the preset leaves as they are: the save tells the person so.
constexpr WORD kMessagePresetLeavesOut = 10053;

// An existing preset is saved only into a file of its own: when none can be made (the
// standard preset, no free name) nothing is written. The preset controls are rebuilt either
// way, so that they show the list as it now is.
void SavePreset(PrinterContext* context, HWND owner) {
  int index = PresetIndex(context);
  bool ready = index >= 0 ? EnsurePresetUserFile(context, index) != 0 : AppendNewPreset(context);
  index = PresetIndex(context);
  bool saved = ready && index >= 1 && index < kPresetCount;
  if (saved) SavePresetByIndex(context, index);
  RefreshPresetControls(context);
  if (index >= 0 && index < GetPresetCount(context)) SetPresetIndex(context, index);
  if (saved) ShowMessageStyled(context, owner, kMessagePresetLeavesOut, MB_ICONINFORMATION, MB_OK);
}

bool CommitsHere(PrinterContext* context, const PageRecord* page) {
  const SheetState* sheet = FindSheetState(context);
  if (!sheet || page->pageId != sheet->commitPageId) return false;
  if (page->flags & (kPageDocument | kPageDevice)) return true;
  return (page->flags & kPagePresetEdit) && GetItemValue(context, kSetting_rdmPresentUIMode) != 1;
}

bool HasLockInformation(PrinterContext* context) {
  return GetItemValue(context, kSetting_rdmLockInfoLockInfo) != 0;
}

// Whether the small-paper tray is locked follows the administrator's tray lock and the
// remapped tray that the locked source names.
void UpdateSmallPaperTrayLock(PrinterContext* context) {
  if (!GetItemValue(context, kSetting_rdmLock000InfoBitTray)) {
    SetItemValue(context, kSetting_rdmLockInfoLockSmallPaperTray, 0);
    return;
  }
  BYTE lockByte = 0;
  if (!ReadLockInfoBitByte(context->printerHandle, &lockByte, kSetting_rdmLock000InfoBitDefault)) return;
  if (lockByte & kLockByteTrayFree) return;
  INT_PTR locked = GetItemValue(context, kSetting_wdmLock001Info);
  for (const ValueRemapRow* row = GetValueRemapTable(); row && row->listedCode != 0; ++row) {
    if (row->listedCode == locked && GetItemValue(context, row->conditionSetting) != 0) {
      SetItemValue(context, kSetting_rdmLockInfoLockSmallPaperTray, 1);
      return;
    }
  }
}

// The values the dialog shows, as they were when the sheet opened, and the settings they lock.
// The device sheet moves some of those settings under the dialog (the options page's tray list
// keeps its cursor in the paper source; a rule may answer another change): the apply puts back
// what was shown before the locks are stored.
struct ShownLock {
  WORD lockBit;
  WORD lockedValue;
  WORD setting;
};
constexpr ShownLock kShownLocks[] = {
    {kSetting_rdmLock000InfoBitTray, kSetting_wdmLock001Info, kSetting_dmDefaultSource},
    {kSetting_rdmLock000InfoBitMedia, kSetting_wdmLock002Info, kSetting_rdmMediaType},
    {kSetting_rdmLock000InfoBitNupKind, kSetting_wdmLock003Info, kSetting_rdmNUPPOSTKind},
    {kSetting_rdmLock000InfoBitPrintType, kSetting_wdmLock006Info, kSetting_rdmPrnMethod},
    {kSetting_rdmLock001InfoBitColor, kSetting_wdmLock008Info, kSetting_dmColor},
};

// Before the device sheet's apply stores the locks: each locked setting takes back the value the
// limitation dialog showed for it, so that the lock keeps what the administrator saw.
void KeepShownLockedValues(PrinterContext* context) {
  for (const ShownLock& row : kShownLocks)
    if (GetItemValue(context, row.lockBit))
      SetItemValue(context, row.setting, GetItemValue(context, row.lockedValue));
  INT_PTR method = GetItemValue(context, kSetting_rdmPrnMethod);
  if (IsPrintTypeLocked(context) && IsLockablePrintMethod(method))
    SetItemValue(context, kSetting_rdmLockPrnMethod, method);
}

void AfterDeviceCommit(PrinterContext* context, InterfaceSession* session) {
  if (!IsBuildFeatureOn(context, kBuildFeatureLocks, 0) || HasLockInformation(context) ||
      !session->limitationChanged)
    return;
  KeepShownLockedValues(context);
  BroadcastModuleEvent(context, kModuleEventBeforeLocksChanged, nullptr);
  BroadcastModuleEvent(context, kModuleEventLocksChanged, nullptr);
  if (GetItemValue(context, kSetting_rdmLock000InfoBitDefault) && context->workArea->defaultImage) {
    std::memcpy(context->workArea->defaultImage, context->settingsImage, SettingsImageSize());
    SaveLockDefaultData(context->printerHandle, context);
    SaveDefaultSection(context);
    BroadcastModuleEvent(context, kModuleEventLockedDefaultsStored, nullptr);
  } else {
    BroadcastModuleEvent(context, kModuleEventLockedDefaultsKept, nullptr);
  }
  if (!IsConnectionQueue(context)) SaveLockedValues(context->printerHandle, context);
  session->limitationChanged = 0;
}

// 0 when the settings could not be stored; the sheet then says so and stays open.
int CommitSteps(PrinterContext* context, PageRecord* page, HWND dialog, InterfaceSession* session) {
  bool document = page->flags & kPageDocument;
  bool device = page->flags & kPageDevice;
  bool locksBuilt = IsBuildFeatureOn(context, kBuildFeatureLocks, 0);
  // The locked settings leave with the administrator's values, whatever a rule or an answer
  // made of them on the way.
  if (document && locksBuilt && IsAnySettingLocked(context))
    LoadLockedValues(context->printerHandle, context);
  if (document && locksBuilt) SendModuleCommand(context, kDocumentApplyCommand);
  if (device && locksBuilt && !HasLockInformation(context) && session->limitationChanged)
    UpdateSmallPaperTrayLock(context);
  // Every system a 64-bit driver runs on commits here; the start flag is down while it does.
  SendMessageW(SheetOf(dialog), PSM_UNCHANGED, reinterpret_cast<WPARAM>(dialog), 0);
  SetItemValue(context, kSetting_wdmUIStart, 0);
  int stored = CommitSheet(context);
  DWORD error = GetLastError();
  SetItemValue(context, kSetting_wdmUIStart, 1);
  // A user who may not change the printer saw its settings disabled: the refused writes are
  // expected, the sheet closes without a result rather than with an error.
  if (!stored && device && !session->mayChangePrinter) return 1;
  if (!stored) {
    // The changes stay marked, so that another OK tries the save again.
    SendMessageW(SheetOf(dialog), PSM_CHANGED, reinterpret_cast<WPARAM>(dialog), 0);
    ShowSaveFailure(context, error, SheetOf(dialog));
    return 0;
  }
  ClearItemChangeBits(context);
  Refresh(context, page, 1);
  if (document) BroadcastModuleEvent(context, kModuleEventPageApplied, nullptr);
  if (device) AfterDeviceCommit(context, session);
  return 1;
}

INT_PTR RefuseApply(HWND dialog, InterfaceSession* session) {
  SetWindowLongPtrW(dialog, DWLP_MSGRESULT, PSNRET_INVALID_NOCHANGEPAGE);
  session->applyInProgress = 0;
  return 1;
}
}  // namespace

int InitPageSession(PrinterContext* context, PageRecord* page) {
  if (!context || !context->workArea || !context->pages || !context->pages->rows) return 0;
  SheetState* sheet = GetSheetState(context);
  if (!sheet) return 0;
  MarkUiStarted(context);
  EnsureChapterArray(context);
  const PageRecord* tested = page ? page : &context->pages->rows[0];
  if (IsPageBound(tested)) return tested->controlCount;
  // A sub-dialog of a started sheet must not start it again: the start-up clears the change
  // state, which holds what the sub-dialog was opened for (a save as new among others), and
  // the first page need not be bound for the sheet to have started.
  if (!page && sheet->pagesStarted) return 1;
  SetUiAttributeFlags(context);
  BindControls(context);
  ClearChangeBits(context, 0xFFFFFFFF);
  LoadAllFreeSizes(context);
  PrepareGdi(context);
  sheet->refreshPresetsAtCommit = 1;
  // A preset shown as current must be what the settings are: one whose file holds other
  // settings (saved in a sheet that was then cancelled, among others) is not current.
  if (!SelectedPresetHolds(context)) {
    SetMappedValue(context, kSetting_rdmPresetNo, kPresetNumberNone);
    if (char* name = GetPresetNameBuffer(context)) name[0] = 0;
    if (char* comment = GetPresetCommentBuffer(context)) comment[0] = 0;
  }
  LoadPresetTexts(context);
  CheckStamp(context);
  CheckUserQuality(context);
  // What the start-up itself loaded is no change of the user's.
  context->workArea->modifiedFlag = 0;
  ClearChangeBits(context, 0xFFFFFFFF);
  ClearItemChangeBits(context);
  PushDevmodeSnapshot(context);
  sheet->pagesStarted = 1;
  return 1;
}

int RunPageJudge(PrinterContext* context, PageRecord* page) {
  if (!context || !context->workArea || !page || page->key == 0) return 0;
  const DescItem* node =
      context->descImage ? FindDescItemByKey(static_cast<WORD>(page->key), context) : nullptr;
  if (!node) return 0;
  ControlRecord judge{};
  judge.constraintNode = node;
  DWORD& accepted = context->workArea->dialogAcceptedFlag;
  DWORD before = accepted;
  accepted = 1;
  int refused = ApplyControlValue(context, page, &judge, 0, 0) == 1 || accepted == 0;
  accepted = before;
  return refused;
}

INT_PTR RunSavePresetCommand(PrinterContext* context, PageRecord* page, HWND dialog, WORD commandId,
                             int fromButton) {
  if (!context || !context->workArea) return 0;
  if (commandId == kCommandSaveNewPreset) MarkChanged(context, kPresetSaved);
  if (RunPageJudge(context, page)) {
    ClearChangeBits(context, kPresetSaved);
    Refresh(context, page, 0);
    return 0;
  }
  if (commandId == kCommandOverwritePreset) {
    if (RefuseOverwrite(context, dialog)) {
      RunControlHooks(context, page, nullptr, kMessageValueRefused, 0, 0);
      return 0;
    }
  } else if (OpenSubDialog(context, dialog, kPage_RPD_IDD_DIALOG_SAVE_PRESET, 0) == IDCANCEL) {
    return 0;
  }
  HCURSOR before = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  SavePreset(context, dialog);
  if (fromButton) {
    ClearChangeBits(context, kExtraButtonsInstalled);
    PostMessageW(dialog, WM_COMMAND, kCommandPressOk, 0);
  }
  SetCursor(before);
  Refresh(context, page, 0);
  return 0;
}

INT_PTR CommitPageApply(PrinterContext* context, PageRecord* page, HWND dialog) {
  InterfaceSession* session = GetInterfaceSession(context);
  if (!session || !page) return 0;
  session->applyInProgress = 1;
  if (GetChangeState(context) & kExtraButtonsInstalled) {
    WORD command = GetDlgItem(SheetOf(dialog), kCommandOverwritePreset) ? kCommandOverwritePreset
                                                                        : kCommandSaveNewPreset;
    PostMessageW(dialog, WM_COMMAND, command, 0);
    return RefuseApply(dialog, session);
  }
  // The accept flag stays 1 from here on unless a dialog the judge opens is cancelled.
  context->workArea->dialogAcceptedFlag = 1;
  if (RunPageJudge(context, page)) {
    HWND current = reinterpret_cast<HWND>(SendMessageW(SheetOf(dialog), PSM_GETCURRENTPAGEHWND, 0, 0));
    PageRecord* shown = ContextPage(context, FindPageByWindow(context, current));
    Refresh(context, shown, 1);
    return RefuseApply(dialog, session);
  }
  SetWindowLongPtrW(dialog, DWLP_MSGRESULT, PSNRET_NOERROR);
  context->workArea->dialogAcceptedFlag = 1;
  if (CommitsHere(context, page) && !CommitSteps(context, page, dialog, session)) {
    // Nothing was stored: the sheet must not close as if it had been, nor commit at its end.
    context->workArea->dialogAcceptedFlag = 0;
    return RefuseApply(dialog, session);
  }
  // The commit's own dialogs and messages may have left another result in the slot.
  SetWindowLongPtrW(dialog, DWLP_MSGRESULT, PSNRET_NOERROR);
  session->applyInProgress = 0;
  return 1;
}
