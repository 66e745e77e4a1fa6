#include "ui64/features/quality_page.h"

#include <iterator>
#include <utility>

#include "bus/module_bus.h"
#include "description/desc_image.h"
#include "foundation/context_records.h"
#include "foundation/library_variant.h"
#include "kolt/feature_modules.h"
#include "modules/cmm_module.h"
#include "persistence/device_store.h"
#include "persistence/lists/user_lists.h"
#include "settings/item_store.h"
#include "settings/rules/rule_eval.h"
#include "settings/services/decorated_strings.h"
#include "settings/services/setting_services.h"
#include "tables/setting_ids.h"
#include "ui64/change/control_values.h"
#include "ui64/change/messages.h"
#include "ui64/change/option_change.h"
#include "ui64/controls/control_kinds.h"
#include "ui64/controls/kind_support.h"
#include "ui64/controls/page_refresh.h"
#include "ui64/module_calls/quality_list_files.h"
#include "ui64/pictures/picture_engine.h"
#include "ui64/pictures/picture_state.h"
#include "ui64/pictures/sample_picture_copies.h"
#include "ui64/session/page_lookups.h"
#include "ui64/session/page_messages.h"
#include "winsub/gdi.h"
#include "winsub/user.h"

namespace {
// The row's commands.
enum : WORD {
  kClearQualityMode = 100,
  kBindText = 101,
  kBindLine = 102,
  kBindImage = 103,
  kRebindText = 104,
  kRebindLine = 105,
  kRebindImage = 106,
  kBindPage = 107,
  kRebindPage = 108,
  kRebindByObject = 109,
  kBindIntent = 110,
  kAddProfile = 111,
  kDeleteProfile = 112,
  kSaveSelectedProfile = 113,
  kLoadProfileFirst = 114,  // 114 to 117
  kLoadProfileLast = 117,
  kSaveProfileFirst = 118,  // 118 to 121
  kSaveProfileLast = 121,
  kSaveSelectedAndRefresh = 122,
  kAddAndSelect = 123,
  kLoadTargetProfile = 124,
  kClearDensity = 308,
  kSelectUserSet = 310,
  kReadUserSetName = 311,
  kSaveUserSet = 325,
};

// Controls of the quality pages and dialogs.
enum : WORD {
  kUseUserSetBox = kControl_RPD_IDC_PRINTQUALITY_CHOICE_USER,
  kUserSetList = kControl_RPD_IDC_PRINTQUALITY_CHOICE_USER_TYPE,
  kUserSetButton = kControl_RPD_IDC_PRINTQUALITY_BUTTON_USER,
  kQualityModeChoice = kControl_RPD_IDC_USER_QUALITY_CHOICE_MODE,
  kQualityNameEdit = kControl_RPD_IDC_USER_QUALITY_EDIT_NAME,
  kDitheringChoice = kControl_RPD_IDC_USER_QUALITY_CHOICE_DITHERING,
  kIcmModeChoice = kControl_RPD_IDC_USER_QUALITY_CHOICE_ICMMODE,
  kGrayModeChoice = kControl_RPD_IDC_USER_QUALITY_CHOICE_GLAYMODE,
  kIntentChoice = kControl_RPD_IDC_ICM_CHOICE_INTENT,
  kColourRevisionChoice = kControl_RPD_IDC_USER_OTHERS_CHOICE_COLORREVISION,
  kBrightnessBar = kControl_RPD_IDC_USER_QUALITY_SCROLLBAR_BRIGHTNESS,
  kBrightnessEdit = kControl_RPD_IDC_USER_QUALITY_EDIT_BRIGHTNESS,
  kContrastBar = kControl_RPD_IDC_USER_QUALITY_SCROLLBAR_CONTRAST,
  kContrastEdit = kControl_RPD_IDC_USER_QUALITY_EDIT_CONTRAST,
  kSaturationBar = kControl_RPD_IDC_USER_QUALITY_SCROLLBAR_SATURATION,
  kSaturationEdit = kControl_RPD_IDC_USER_QUALITY_EDIT_SATURATION,
  kRedBar = kControl_RPD_IDC_USER_QUALITY_SCROLLBAR_COLORBALANCER,
  kRedEdit = kControl_RPD_IDC_USER_QUALITY_EDIT_COLORBALANCER,
  kGreenBar = kControl_RPD_IDC_USER_QUALITY_SCROLLBAR_COLORBALANCEG,
  kGreenEdit = kControl_RPD_IDC_USER_QUALITY_EDIT_COLORBALANCEG,
  kBlueBar = kControl_RPD_IDC_USER_QUALITY_SCROLLBAR_COLORBALANCEB,
  kBlueEdit = kControl_RPD_IDC_USER_QUALITY_EDIT_COLORBALANCEB,
  kSamplePicture = kControl_RPD_IDC_USER_QUALITY_SAMPLE,
  kDensityChoice = kControl_RPD_IDC_DENSITY_CHOICE_TYPE_DENSITY,
  kSaveDialogSlotList = kControl_RPD_IDC_SAVE_USER_CHOICE_USER_TYPE,
  kSaveDialogNameEdit = kControl_RPD_IDC_SAVE_USER_EDIT_NAME,
  kProfileNameEdit = kControl_RPD_IDC_CMM_EDIT_NAME,
  kProfileFileEdit = kControl_RPD_IDC_CMM_EDIT_FILE,
  kProfileFileButton = kControl_RPD_IDC_CMM_BUTTON_REFERENCE,
};

// Messages and strings.
enum : WORD { kMessageProfileListFull = 10079 };
// A user set's row shows picture 6137 + row, 6152 + row while disabled.
constexpr int kUserSetPicture = 6137;
// Room above and below a set's name on a row without its picture.
constexpr LONG kNameLineMargin = 4;
constexpr int kDisabledUserSetPicture = 6152;
// Room before a set's name when it has no picture, in pixels.
constexpr LONG kNameIndent = 3;
// Stored values of rdmUserPrintMacro that name user sets 0 to 7.
constexpr INT_PTR kFirstUserSetValue = 32;
constexpr INT_PTR kLastUserSetValue = 39;
// Profile entries are option codes 565 + i in the choice lists.
constexpr INT_PTR kFirstProfileCode = 565;
// The change state while a new profile entry is being added.
constexpr DWORD kAddingProfile = 0x10000000;
// The file page's kind flags while it chooses a colour profile, and its usual ones.
constexpr WORD kProfileFilePageFlags = 0x4400;
constexpr WORD kPlainFilePageFlags = 0x400;
constexpr int kTextChars = 260;
constexpr int kItemTextChars = 2049;

// The adjust targets, in the order of a binding row's per-target settings.
enum Target : int {
  kText = kQualityTargetText,
  kLine = kQualityTargetLine,
  kImage = kQualityTargetImage,
  kPage = kQualityTargetPage
};

// A control of a quality dialog bound to the setting of the adjust target.
struct BindingRow {
  WORD pageId;
  WORD controlId;
  WORD settings[4];  // text, line, image, whole page
};
constexpr BindingRow kBindingRows[] = {
    {kPage_RPD_IDD_DIALOG_USER_PQC,
     kDitheringChoice,
     {kSetting_wdmDitherTypeText, kSetting_wdmDitherTypeLine, kSetting_wdmDitherTypeImage,
      kSetting_rdmDitherType}},
    {kPage_RPD_IDD_DIALOG_USER_PQC,
     kIcmModeChoice,
     {kSetting_wdmColorMatchingText, kSetting_wdmColorMatchingLine, kSetting_wdmColorMatchingImage,
      kSetting_rdmColorMatchingMode}},
    {kPage_RPD_IDD_DIALOG_USER_PQC,
     kGrayModeChoice,
     {kSetting_wdmColorModeText, kSetting_wdmColorModeLine, kSetting_wdmColorModeImage,
      kSetting_rdmColorMode}},
    {kPage_RPD_IDD_DIALOG_USER_PQC,
     kIntentChoice,
     {kSetting_wdmICMIntentText, kSetting_wdmICMIntentLine, kSetting_wdmICMIntentImage,
      kSetting_rdmICMIntent}},
    {kPage_RPD_IDD_DIALOG_USER_PQC,
     kColourRevisionChoice,
     {kSetting_wdmQualityFuncTextColorRevision, kSetting_wdmQualityFuncLineColorRevision,
      kSetting_wdmQualityFuncImageColorRevision, kSetting_rdmQualityFuncColorRevision}},
    {kPage_RPD_IDD_DIALOG_USER_BALANCE,
     kBrightnessBar,
     {kSetting_wdmBrightnessText, kSetting_wdmBrightnessLine, kSetting_wdmBrightnessImage,
      kSetting_rdmBrightness}},
    {kPage_RPD_IDD_DIALOG_USER_BALANCE,
     kBrightnessEdit,
     {kSetting_wdmBrightnessText, kSetting_wdmBrightnessLine, kSetting_wdmBrightnessImage,
      kSetting_rdmBrightness}},
    {kPage_RPD_IDD_DIALOG_USER_BALANCE,
     kContrastBar,
     {kSetting_wdmContrastText, kSetting_wdmContrastLine, kSetting_wdmContrastImage, kSetting_rdmContrast}},
    {kPage_RPD_IDD_DIALOG_USER_BALANCE,
     kContrastEdit,
     {kSetting_wdmContrastText, kSetting_wdmContrastLine, kSetting_wdmContrastImage, kSetting_rdmContrast}},
    {kPage_RPD_IDD_DIALOG_USER_BALANCE,
     kSaturationBar,
     {kSetting_wdmSaturationText, kSetting_wdmSaturationLine, kSetting_wdmSaturationImage,
      kSetting_rdmSaturation}},
    {kPage_RPD_IDD_DIALOG_USER_BALANCE,
     kSaturationEdit,
     {kSetting_wdmSaturationText, kSetting_wdmSaturationLine, kSetting_wdmSaturationImage,
      kSetting_rdmSaturation}},
    {kPage_RPD_IDD_DIALOG_USER_BALANCE,
     kRedBar,
     {kSetting_wdmColorBalanceRText, kSetting_wdmColorBalanceRLine, kSetting_wdmColorBalanceRImage,
      kSetting_rdmColorBalanceR}},
    {kPage_RPD_IDD_DIALOG_USER_BALANCE,
     kRedEdit,
     {kSetting_wdmColorBalanceRText, kSetting_wdmColorBalanceRLine, kSetting_wdmColorBalanceRImage,
      kSetting_rdmColorBalanceR}},
    {kPage_RPD_IDD_DIALOG_USER_BALANCE,
     kGreenBar,
     {kSetting_wdmColorBalanceGText, kSetting_wdmColorBalanceGLine, kSetting_wdmColorBalanceGImage,
      kSetting_rdmColorBalanceG}},
    {kPage_RPD_IDD_DIALOG_USER_BALANCE,
     kGreenEdit,
     {kSetting_wdmColorBalanceGText, kSetting_wdmColorBalanceGLine, kSetting_wdmColorBalanceGImage,
      kSetting_rdmColorBalanceG}},
    {kPage_RPD_IDD_DIALOG_USER_BALANCE,
     kBlueBar,
     {kSetting_wdmColorBalanceBText, kSetting_wdmColorBalanceBLine, kSetting_wdmColorBalanceBImage,
      kSetting_rdmColorBalanceB}},
    {kPage_RPD_IDD_DIALOG_USER_BALANCE,
     kBlueEdit,
     {kSetting_wdmColorBalanceBText, kSetting_wdmColorBalanceBLine, kSetting_wdmColorBalanceBImage,
      kSetting_rdmColorBalanceB}},
    // The sample picture reads the six adjustments of the target (below), not one setting.
    {kPage_RPD_IDD_DIALOG_USER_BALANCE, kSamplePicture, {0, 0, 0, 0}},
    {kPage_RPD_IDD_DIALOG_USER_ICMMODE,
     kIcmModeChoice,
     {kSetting_wdmColorMatchingText, kSetting_wdmColorMatchingLine, kSetting_wdmColorMatchingImage,
      kSetting_rdmColorMatchingMode}},
    {kPage_RPD_IDD_DIALOG_USER_ICMMODE,
     kIntentChoice,
     {kSetting_wdmICMIntentText, kSetting_wdmICMIntentLine, kSetting_wdmICMIntentImage,
      kSetting_rdmICMIntent}},
};
static_assert(std::size(kBindingRows) == 20);

// The six adjustments the sample picture shows, per target.
constexpr WORD kSampleSettings[4][kPictureAdjustments] = {
    {kSetting_wdmBrightnessText, kSetting_wdmContrastText, kSetting_wdmSaturationText,
     kSetting_wdmColorBalanceRText, kSetting_wdmColorBalanceGText, kSetting_wdmColorBalanceBText},
    {kSetting_wdmBrightnessLine, kSetting_wdmContrastLine, kSetting_wdmSaturationLine,
     kSetting_wdmColorBalanceRLine, kSetting_wdmColorBalanceGLine, kSetting_wdmColorBalanceBLine},
    {kSetting_wdmBrightnessImage, kSetting_wdmContrastImage, kSetting_wdmSaturationImage,
     kSetting_wdmColorBalanceRImage, kSetting_wdmColorBalanceGImage, kSetting_wdmColorBalanceBImage},
    {kSetting_rdmBrightness, kSetting_rdmContrast, kSetting_rdmSaturation, kSetting_rdmColorBalanceR,
     kSetting_rdmColorBalanceG, kSetting_rdmColorBalanceB},
};

// The settings commands 114 to 121 take the profile entry from, in command order.
constexpr WORD kCmmSelectingSettings[] = {kSetting_rdmColorMatchingMode, kSetting_wdmColorMatchingText,
                                          kSetting_wdmColorMatchingLine, kSetting_wdmColorMatchingImage};

LONG Stored(PrinterContext* context, WORD settingId) {
  return static_cast<LONG>(GetItemValue(context, settingId));
}

bool OwnCommand(const ControlRecord* control, uint64_t wParam) {
  return control && LOWORD(wParam) == control->controlId;
}

ControlRecord* DialogControl(PrinterContext* context, WORD pageId, WORD controlId,
                             PageRecord** page = nullptr) {
  const PageRecord* row = FindPageRecord(context, pageId);
  if (page) *page = ContextPage(context, row);
  return row ? ContextControl(context, FindControlById(context, row, controlId)) : nullptr;
}

void MarkItemChanged(OptionItem* item) {
  if (item) item->flags = (item->flags & ~uint64_t{3}) | 1;
}

void Bind(PrinterContext* context, ControlRecord* control, WORD settingId) {
  OptionItem* item = FindItemById(context, settingId);
  control->optionItem = item;
  MarkItemChanged(item);
}

// Every control of the binding table that its page holds, bound to the target's setting.
void BindTarget(PrinterContext* context, Target target) {
  for (const BindingRow& row : kBindingRows) {
    ControlRecord* control = DialogControl(context, row.pageId, row.controlId);
    if (!control) continue;
    if (row.controlId == kSamplePicture) {
      BindSampleToTarget(context, control, target, kSampleSettings[target]);
      for (WORD settingId : kSampleSettings[target]) MarkItemChanged(FindItemById(context, settingId));
      continue;
    }
    Bind(context, control, row.settings[target]);
  }
}

Target ObjectTarget(LONG adjustObject) {
  return adjustObject == 0 ? kText : adjustObject == 1 ? kLine : kImage;
}

// The intent choice follows the colour-matching type: one intent for the page, or the object's.
void BindIntent(PrinterContext* context) {
  ApplyChangeClass(context, kClearQualityMode);
  if (Stored(context, kSetting_rdmAdjustMode) == 0) return;
  LONG type = Stored(context, kSetting_rdmICMType);
  WORD settingId;
  if (type == 0)
    settingId = kSetting_rdmICMIntent;
  else if (type == 1 || type == 2)
    settingId = kBindingRows[3].settings[ObjectTarget(Stored(context, kSetting_rdmAdjustObject))];
  else
    return;
  for (const BindingRow& row : kBindingRows) {
    if (row.controlId != kIntentChoice) continue;
    ControlRecord* control = DialogControl(context, row.pageId, row.controlId);
    if (control) Bind(context, control, settingId);
  }
}

void ClearChoice(PrinterContext* context, WORD pageId, WORD controlId) {
  ControlRecord* control = DialogControl(context, pageId, controlId);
  if (!control) return;
  SetControlValue(context, control, -1);
  if (control->window) SendMessageW(control->window, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

void RefreshCurrentPage(PrinterContext* context, int force) {
  PageRecord* page = ContextPage(context, FindPageRecord(context, static_cast<WORD>(context->currentPageId)));
  if (page) RefreshPage(context, page, force);
}

void AddProfile(PrinterContext* context) {
  int count = GetCmmCount(context);
  if (count < GetCmmMax(context)) {
    SetCmmCount(context, count + 1);
    SaveCmmEntry(context, count);
    return;
  }
  ShowMessageStyled(context, GetActiveWindow(), kMessageProfileListFull, MB_ICONWARNING, MB_OK);
}

void DeleteProfile(PrinterContext* context) {
  int selected = GetSelectedCmmEntry(context);
  int count = DeleteCmmEntry(context, selected);
  if (selected >= count) SelectCmmEntryInChoice(context, -1);
  RememberCmmSelection(context);
  BroadcastModuleEvent(context, kModuleEventListChanged, nullptr);
  RefreshCurrentPage(context, 1);
}

// The profile entry of the adjust target's colour-matching setting into the profile controls.
void LoadTargetProfile(PrinterContext* context) {
  OptionItem* modeItem = nullptr;
  INT_PTR mode = GetItemValue(context, kSetting_rdmAdjustMode, &modeItem);
  if (!modeItem || !IsValueInItemList(context, modeItem, mode)) return;
  WORD settingId = kSetting_rdmColorMatchingMode;
  if (mode != 0)
    settingId = kCmmSelectingSettings[1 + ObjectTarget(Stored(context, kSetting_rdmAdjustObject))];
  int entry = GetCmmEntryOfSetting(context, settingId);
  if (entry >= 0) LoadCmmEntry(context, entry);
}

bool IsUserSetValue(INT_PTR value) { return value >= kFirstUserSetValue && value <= kLastUserSetValue; }

// ---- The owner-drawn user-set list (a list box, or a combo box where the page table makes
// it one) ----

bool IsCombo(HWND window) {
  WCHAR name[16] = {};
  GetClassNameW(window, name, 16);
  return lstrcmpiW(name, u"ComboBox") == 0;
}

LRESULT SelectedRow(HWND list) {
  if (!list) return -1;
  return SendMessageW(list, IsCombo(list) ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
}

INT_PTR RowData(HWND list, LRESULT row) {
  return SendMessageW(list, IsCombo(list) ? CB_GETITEMDATA : LB_GETITEMDATA, static_cast<WPARAM>(row), 0);
}

void SelectRow(HWND list, LRESULT row) {
  if (list) SendMessageW(list, IsCombo(list) ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(row), 0);
}

void SelectUserSet(PrinterContext* context) {
  INT_PTR value = GetItemValue(context, kSetting_rdmUserPrintMacro);
  if (!IsUserSetValue(value)) return;
  PageRecord* page = nullptr;
  ControlRecord* list = DialogControl(context, kPage_RPD_IDD_PRINTQUALITY, kUserSetList, &page);
  if (list) SelectRow(list->window, value - kFirstUserSetValue);
  if (Stored(context, kSetting_rdmUseUserMacro) == 1)
    LoadQualityEntry(context, static_cast<int>(value - kFirstUserSetValue));
  if (page) RefreshPage(context, page, 1);
}

void SaveUserSetInUse(PrinterContext* context) {
  INT_PTR value = GetItemValue(context, kSetting_rdmUserPrintMacro);
  if (Stored(context, kSetting_rdmUseUserMacro) == 1 && IsUserSetValue(value))
    SaveQualityEntry(context, static_cast<int>(value - kFirstUserSetValue));
}
}  // namespace

// ---- Commands ---------------------------------------------------------------------------------

namespace {
// The colour-profile commands: a profile loaded or saved for a selecting setting, added,
// deleted, saved from the choice, loaded for the target. 1 when the command is one of them.
int ProfileCommand(PrinterContext* context, WORD command) {
  if (command >= kLoadProfileFirst && command <= kLoadProfileLast) {
    LoadCmmEntry(context, GetCmmEntryOfSetting(context, kCmmSelectingSettings[command - kLoadProfileFirst]));
    return 1;
  }
  if (command >= kSaveProfileFirst && command <= kSaveProfileLast) {
    SaveCmmEntry(context, GetCmmEntryOfSetting(context, kCmmSelectingSettings[command - kSaveProfileFirst]));
    return 1;
  }
  switch (command) {
    case kAddProfile:
      AddProfile(context);
      return 1;
    case kDeleteProfile:
      DeleteProfile(context);
      return 1;
    case kSaveSelectedProfile:
      SaveCmmEntry(context, GetSelectedCmmEntry(context));
      return 1;
    case kSaveSelectedAndRefresh:
      SendModuleCommand(context, kSaveSelectedProfile);
      RefreshCurrentPage(context, 0);
      return 1;
    case kAddAndSelect:
      SendModuleCommand(context, kAddProfile);
      SelectCmmEntryInChoice(context, GetCmmCount(context) - 1);
      RefreshCurrentPage(context, 0);
      return 1;
    case kLoadTargetProfile:
      LoadTargetProfile(context);
      return 1;
    default:
      return 0;
  }
}

// The adjustment targets' commands: a target's sample bound, bound again after the adjusted
// object changed, the intent bound, the quality mode cleared. 1 when the command is one of them.
int TargetCommand(PrinterContext* context, WORD command) {
  switch (command) {
    case kClearQualityMode:
      ClearChoice(context, kPage_RPD_IDD_DIALOG_USER_PQC, kQualityModeChoice);
      return 1;
    case kBindText:
    case kBindLine:
    case kBindImage:
      BindTarget(context, static_cast<Target>(command - kBindText));
      return 1;
    case kBindPage:
      BindTarget(context, kPage);
      return 1;
    case kRebindText:
    case kRebindLine:
    case kRebindImage:
    case kRebindPage:
      ApplyChangeClass(context, static_cast<WORD>(command == kRebindPage ? kBindPage : command - 3));
      ApplyChangeClass(context, kClearQualityMode);
      ApplyChangeClass(context, kBindIntent);
      return 1;
    case kRebindByObject: {
      LONG object = Stored(context, kSetting_rdmAdjustObject);
      if (object >= 0 && object <= 2) ApplyChangeClass(context, static_cast<WORD>(kRebindText + object));
      ApplyChangeClass(context, kBindIntent);
      return 1;
    }
    case kBindIntent:
      BindIntent(context);
      return 1;
    default:
      return 0;
  }
}

// The user quality sets' commands and the density dialog's clear. 1 when the command is one of
// them.
int UserSetCommand(PrinterContext* context, WORD command) {
  switch (command) {
    case kClearDensity:
      ClearChoice(context, kPage_RPD_IDD_DIALOG_DENSITY, kDensityChoice);
      return 1;
    case kSelectUserSet:
      SelectUserSet(context);
      return 1;
    case kReadUserSetName: {
      LONG index = GetUserMacroIndex(context);
      if (index != -1) ReadQualityCompanionNameByIndex(context, static_cast<int>(index));
      return 1;
    }
    case kSaveUserSet:
      SaveUserSetInUse(context);
      return 1;
    default:
      return 0;
  }
}
}  // namespace

int QualityCommandHook(PrinterContext* context, WORD command, void*) {
  if (!context) return 0;
  return ProfileCommand(context, command) || TargetCommand(context, command) ||
                 UserSetCommand(context, command)
             ? 1
             : 0;
}

int SelectCmmEntryInChoice(PrinterContext* context, int n) {
  ControlRecord* choice = ContextControl(context, FindIcmModeControl(context));
  if (!choice) return 0;
  OptionItem* item = LinkedControlItem(context, choice);
  if (n >= 0 && n < GetCmmCount(context)) {
    if (item) WriteItemValue(context, item, kCmmSelectionBase + n);
    return 1;
  }
  INT_PTR first = choice->window ? SendMessageW(choice->window, CB_GETITEMDATA, 0, 0) : CB_ERR;
  if (item && first != CB_ERR) SetItemMappedValue(context, item, first);
  return 1;
}

OptionItem* LinkedControlItem(PrinterContext*, const ControlRecord* control) {
  return control ? static_cast<OptionItem*>(const_cast<void*>(control->optionItem)) : nullptr;
}

// ---- The print-quality page's user sets -------------------------------------------------------

namespace {
// The print-mode radio button that stands for rdmPrintMacro's option, else the page's first
// button of that setting (standard).
ControlRecord* PrintModeButton(PrinterContext* context, const PageRecord* page) {
  OptionItem* macro = FindItemById(context, kSetting_rdmPrintMacro);
  INT_PTR code = GetItemMappedValue(context, macro);
  ControlRecord* first = nullptr;
  for (int16_t i = 0; macro && i < page->controlCount; ++i) {
    ControlRecord* control = ContextControl(context, &page->controls[i]);
    if (!control || control->kind != kControlRadioButton || control->optionItem != macro) continue;
    if (!first) first = control;
    if (control->controlId == code) return control;
  }
  return first;
}

int OnUseUserSetBox(PrinterContext* context, const PageRecord* page, ControlRecord* box, uint64_t wParam,
                    uint64_t lParam) {
  bool checked = box->window && SendMessageW(box->window, BM_GETCHECK, 0, 0) == BST_CHECKED;
  if (checked == (Stored(context, kSetting_rdmUseUserMacro) != 0)) return 0;
  if (checked) {
    ControlRecord* list = DialogControl(context, page->pageId, kUserSetList);
    LRESULT row = list ? SelectedRow(list->window) : -1;
    if (row >= 0) LoadQualityEntry(context, static_cast<int>(row));
  } else if (ControlRecord* button = PrintModeButton(context, page)) {
    ApplyRulesAndFollowUp(context, ContextPage(context, page),
                          static_cast<const DescItem*>(button->constraintNode), button->changeClass);
  }
  RunKindCommand(context, page, box, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
  BroadcastModuleEvent(context, kModuleEventListChanged, nullptr);
  return 1;
}

// A set's name is kept beside its entry of the user's quality list; the row reads it under a
// snapshot, so the settings keep the name of the set in use. A set saved without a name, or
// never saved, shows the row's own text (its resource string).
void ReadUserSetName(PrinterContext* context, int row, INT_PTR stringId, WCHAR* name) {
  name[0] = 0;
  WCHAR key[kUserListKeyChars] = {};
  if (QualityKeyName(key, kUserListKeyChars, row)) {
    PushDevmodeSnapshot(context);
    ReadQualityEntryName(context, key);
    GetItemTextById(context, kSetting_wdmUserSetName, name, kTextChars);
    PopDevmodeSnapshot(context, 1);
  }
  if (!name[0]) LoadResourceString(context, static_cast<UINT>(stringId), name, kTextChars, 0);
}

int DrawUserSetRow(PrinterContext* context, const PageRecord* page, ControlRecord* list,
                   const DRAWITEMSTRUCT* item) {
  if (!item || !(item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) || item->itemID == static_cast<UINT>(-1) ||
      !item->itemData)
    return 0;
  bool disabled = (item->itemState & ODS_DISABLED) || (list->window && !IsWindowEnabled(list->window));
  bool selected = (item->itemState & ODS_SELECTED) != 0;
  HDC dc = item->hDC;
  int face = disabled ? COLOR_BTNFACE : selected ? COLOR_HIGHLIGHT : COLOR_WINDOW;
  FillRect(dc, &item->rcItem, GetSysColorBrush(face));
  int row = static_cast<int>(item->itemID);
  int pictureId = (disabled ? kDisabledUserSetPicture : kUserSetPicture) + row;
  // A model without the set's picture shows its name alone, not an empty square before it.
  HBITMAP bitmap = LoadPictureBitmap(context, pictureId);
  bool hasPicture = bitmap != nullptr;
  if (bitmap) DeleteObject(bitmap);
  LONG height = item->rcItem.bottom - item->rcItem.top;
  LONG pictureWidth = hasPicture ? height + 10 : kNameIndent;
  RECT picture = {item->rcItem.left, item->rcItem.top, item->rcItem.left + pictureWidth, item->rcItem.bottom};
  PictureState* pictures = GetPictureState(context);
  if (pictures && hasPicture) {
    HDC kept = pictures->paintDc;
    pictures->paintDc = dc;
    ComposePicture(context, page, list, nullptr, &picture, pictureId, 0, 0);
    pictures->paintDc = kept;
  }
  WCHAR name[kTextChars];
  ReadUserSetName(context, row, static_cast<INT_PTR>(item->itemData), name);
  int ink = disabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
  COLORREF oldBack = SetBkColor(dc, GetSysColor(face));
  SetTextColor(dc, GetSysColor(ink));
  RECT text = item->rcItem;
  text.left = picture.right;
  DrawTextW(dc, name, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
  SetBkColor(dc, oldBack);
  if ((item->itemAction & ODA_FOCUS) || (item->itemState & ODS_FOCUS)) DrawFocusRect(dc, &item->rcItem);
  return 1;
}

// A model without the sets' pictures shows their names alone: the field and the rows take a line
// of text, not the height the pictures would need.
void FitUserSetListToNames(PrinterContext* context, const ControlRecord* list) {
  if (!list->window) return;
  if (HBITMAP bitmap = LoadPictureBitmap(context, kUserSetPicture)) {
    DeleteObject(bitmap);
    return;
  }
  HDC dc = GetDC(list->window);
  if (!dc) return;
  auto font = reinterpret_cast<HFONT>(SendMessageW(list->window, WM_GETFONT, 0, 0));
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  if (oldFont) SelectObject(dc, oldFont);
  ReleaseDC(list->window, dc);
  if (metrics.tmHeight <= 0) return;
  auto line = static_cast<LPARAM>(metrics.tmHeight + kNameLineMargin);
  SendMessageW(list->window, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), line);
  SendMessageW(list->window, CB_SETITEMHEIGHT, 0, line);
}

int OnUserSetChosen(PrinterContext* context, const PageRecord* page, ControlRecord* list) {
  LRESULT row = SelectedRow(list->window);
  if (row < 0) return 0;
  INT_PTR code = RowData(list->window, row);
  LoadQualityEntry(context, static_cast<int>(row));
  SetControlValue(context, list, code);
  PageRecord* own = ContextPage(context, page);
  if (own) {
    ApplyControlValue(context, own, list, code, 0);
    ApplyRulesAndFollowUp(context, own, static_cast<const DescItem*>(list->constraintNode),
                          list->changeClass);
  }
  BroadcastModuleEvent(context, kModuleEventListChanged, nullptr);
  return 0;
}

// The user-settings dialogs edit set s; their OK saves it into the slot the save dialog names.
// The button's kind answers that it ran, not how its dialogs ended: the accept flag the last of
// them leaves tells, and it starts cleared so that a button opening nothing saves nothing.
int OnUserSetButton(PrinterContext* context, const PageRecord* page, ControlRecord* button, uint64_t wParam,
                    uint64_t lParam) {
  ControlRecord* list = DialogControl(context, page->pageId, kUserSetList);
  LRESULT row = list ? SelectedRow(list->window) : -1;
  if (row < 0 || !context->workArea) return 0;
  LoadQualityEntry(context, static_cast<int>(row));
  context->workArea->dialogAcceptedFlag = 0;
  RunKindCommand(context, page, button, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
  if (context->workArea->dialogAcceptedFlag == 0) return 1;
  ApplyChangeClass(context, 1);
  // The slot is the list's stored value, the row's place, whatever codes the model gives the rows.
  ControlRecord* slots = DialogControl(context, kPage_RPD_IDD_DIALOG_SAVE_USER, kSaveDialogSlotList);
  OptionItem* slotItem = LinkedControlItem(context, slots);
  if (!slotItem) return 1;
  INT_PTR slot = ReadItemValue(context, slotItem);
  if (slot < 0 || slot > kLastUserSetValue - kFirstUserSetValue) return 1;
  SetItemValue(context, kSetting_rdmUserPrintMacro, kFirstUserSetValue + slot);
  SaveQualityIntoSlot(context, static_cast<int>(slot));
  if (list->window) InvalidateRect(list->window, nullptr, TRUE);
  return 1;
}
}  // namespace

int PrintQualityUserListHook(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                             DWORD message, uint64_t wParam, uint64_t lParam) {
  if (!context || !page || !control) return 0;
  if (message == WM_COMMAND && !OwnCommand(control, wParam)) return 0;
  switch (control->controlId) {
    case kUseUserSetBox:
      return message == WM_COMMAND ? OnUseUserSetBox(context, page, control, wParam, lParam) : 0;
    case kUserSetList:
      if (message == WM_DRAWITEM)
        return DrawUserSetRow(context, page, control, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      if (message == WM_COMMAND && HIWORD(wParam) == LBN_SELCHANGE)
        return OnUserSetChosen(context, page, control);
      if (message == WM_INITDIALOG) FitUserSetListToNames(context, control);
      return 0;
    case kUserSetButton:
      return message == WM_COMMAND ? OnUserSetButton(context, page, control, wParam, lParam) : 0;
    default:
      return 0;
  }
}

// ---- The ICM mode dialog's choice ---------------------------------------------------------------

namespace {
// The choice's rows: the modes its list allows and the profile entries the list holds.
int FillIcmModeChoice(PrinterContext* context, const PageRecord* page, ControlRecord* choice) {
  if (!choice->optionItem) return 0;
  HWND window = choice->window;
  if (window) SendMessageW(window, CB_RESETCONTENT, 0, 0);
  const auto* node = static_cast<const DescItem*>(choice->constraintNode);
  int maximum = GetCmmMax(context);
  int count = GetCmmCount(context);
  // A profile's name is read whole from its item, whose field may be longer than a string's.
  WCHAR text[kItemTextChars];
  for (const DescValue* entry = FirstOptionEntry(node); entry; entry = NextOptionEntry(node, entry)) {
    INT_PTR code = OptionEntryCode(entry);
    bool profile = code >= kFirstProfileCode && code < kFirstProfileCode + maximum;
    if (!profile && IsOptionDisabled(node, static_cast<DWORD>(code), context)) continue;
    text[0] = 0;
    if (profile) {
      if (code - kFirstProfileCode >= count) break;
      LoadCmmEntryIntoControls(context, static_cast<int>(code - kFirstProfileCode));
      OptionItem* name = LinkedControlItem(context, FindCmmNameControl(context));
      if (name) GetItemText(context, name, text);
      text[kItemTextChars - 1] = 0;
    } else {
      LoadResourceString(context, static_cast<UINT>(code), text, kTextChars, 1);
    }
    if (!window) continue;
    LRESULT row = SendMessageW(window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (row >= 0) SendMessageW(window, CB_SETITEMDATA, static_cast<WPARAM>(row), code);
  }
  BroadcastModuleEvent(context, kModuleEventListChanged, nullptr);
  MarkItemChanged(static_cast<OptionItem*>(const_cast<void*>(choice->optionItem)));
  RefreshControl(context, page, choice);
  return 1;
}

int OnIcmModeChoice(PrinterContext* context, const PageRecord* page, ControlRecord* choice, DWORD message,
                    uint64_t wParam, uint64_t lParam) {
  if (message == WM_INITDIALOG) return FillIcmModeChoice(context, page, choice);
  if (message != WM_COMMAND) return 0;
  RunKindCommand(context, page, choice, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
  LoadCmmEntryIntoControls(context, GetSelectedCmmEntry(context));
  return 1;
}

// A dialog-level message of a quality dialog (no control).
int OnDialogMessage(PrinterContext* context, const PageRecord* page, DWORD message) {
  WORD pageId = page->pageId;
  if (pageId == kPage_RPD_IDD_DIALOG_USER_PQC && message == WM_INITDIALOG) {
    LONG mode = Stored(context, kSetting_rdmAdjustMode);
    LONG object = Stored(context, kSetting_rdmAdjustObject);
    if (mode == 0) ApplyChangeClass(context, kRebindPage);
    if (mode == 1 && object >= 0 && object <= 2)
      ApplyChangeClass(context, static_cast<WORD>(kRebindText + object));
    return 0;
  }
  if (pageId == kPage_RPD_IDD_DIALOG_DENSITY && message == WM_INITDIALOG) {
    ApplyChangeClass(context, kClearDensity);
    return 0;
  }
  bool profileDialog = pageId == kPage_RPD_IDD_CMMADDPROFILE || pageId == kPage_RPD_IDD_CMMMODPROFILE;
  if (profileDialog && (GetChangeState(context) & kAddingProfile)) {
    // A new entry starts from empty edits.
    for (WORD controlId : {kProfileNameEdit, kProfileFileEdit}) {
      ControlRecord* edit = DialogControl(context, pageId, controlId);
      OptionItem* item = LinkedControlItem(context, edit);
      if (item) SetItemText(context, item, u"");
    }
    ClearChangeBits(context, kAddingProfile);
  }
  return 0;
}

// The file dialog of the colour-profile pages, with the profile kind's flags while it runs.
int OnProfileFileButton(PrinterContext* context, const PageRecord* page, ControlRecord* button,
                        uint64_t wParam, uint64_t lParam) {
  PageRecord* filePage = ContextPage(context, FindPageRecord(context, kPage_RPD_FILEREFER));
  if (filePage) filePage->flags = kProfileFilePageFlags;
  RunKindCommand(context, page, button, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
  if (filePage) filePage->flags = kPlainFilePageFlags;
  return 1;
}

// The undone change puts the focus back into the set's name edit.
void FocusNameEdit(PrinterContext* context) {
  for (auto [pageId, controlId] :
       {std::pair<WORD, WORD>{kPage_RPD_IDD_DIALOG_USER_PQC, kQualityNameEdit},
        std::pair<WORD, WORD>{kPage_RPD_IDD_DIALOG_SAVE_USER, kSaveDialogNameEdit}}) {
    ControlRecord* edit = DialogControl(context, pageId, controlId);
    if (edit && edit->window && IsWindowVisible(edit->window)) SetFocus(edit->window);
  }
}
}  // namespace

int QualityControlHook(PrinterContext* context, const PageRecord* page, ControlRecord* control, DWORD message,
                       uint64_t wParam, uint64_t lParam, void*) {
  if (!context) return 0;
  // The user-set list's rows are twice as high; the framework asks before any page exists.
  if (!page && message == WM_MEASUREITEM) {
    auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    WORD controlId = control ? control->controlId : measure ? static_cast<WORD>(measure->CtlID) : 0;
    if (!measure || controlId != kUserSetList) return 0;
    measure->itemHeight *= 2;
    return 1;
  }
  if (message == kMessageValueRefused) {
    FocusNameEdit(context);
    return 0;
  }
  if (!page) return 0;
  if (!control) return OnDialogMessage(context, page, message);
  if (message == WM_COMMAND && !OwnCommand(control, wParam)) return 0;
  switch (page->pageId) {
    case kPage_RPD_IDD_PRINTQUALITY:
      return PrintQualityUserListHook(context, page, control, message, wParam, lParam);
    case kPage_RPD_IDD_DIALOG_USER_ICMMODE:
      return control->controlId == kIcmModeChoice
                 ? OnIcmModeChoice(context, page, control, message, wParam, lParam)
                 : 0;
    case kPage_RPD_IDD_CMMADDPROFILE:
    case kPage_RPD_IDD_CMMMODPROFILE:
      return control->controlId == kProfileFileButton && message == WM_COMMAND
                 ? OnProfileFileButton(context, page, control, wParam, lParam)
                 : 0;
    default:
      return 0;
  }
}

int QualityEventHook(PrinterContext* context, DWORD event, void* params, void* privateData) {
  enum : WORD {
    kDeleteProfileButton = kControl_RPD_IDC_EDIT_BUTTON_ICMMODE_DELL,
    kChangeProfileButton = kControl_RPD_IDC_EDIT_BUTTON_ICMMODE_MOD
  };
  if (event == kModuleEventControlDisabledState && params) {
    auto* record = static_cast<ControlStateEventParams*>(params);
    ControlRecord* control = record->control;
    // Deleting or changing a profile entry needs one chosen; with none the buttons rest.
    if (control &&
        (control->controlId == kDeleteProfileButton || control->controlId == kChangeProfileButton)) {
      bool disabled = GetSelectedCmmEntry(context) < 0;
      control->state =
          static_cast<WORD>((control->state & ~kControlDisabledMask) | (disabled ? kControlDisabled : 0));
      if (disabled) record->handled = 1;
      return 1;
    }
  }
  return CmmModuleEvent(context, event, params, privateData);
}
