#include "ui64/features/quality_page.h"

#include <iterator>
#include <utility>

#include "bus/module_bus.h"
#include "description/desc_image.h"
#include "description/desc_queries.h"
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/library_variant.h"
#include "foundation/locks.h"
#include "kolt/feature_modules.h"
#include "modules/cmm_module.h"
#include "persistence/device_store.h"
#include "persistence/lists/list_sections.h"
#include "persistence/lists/user_lists.h"
#include "persistence/preset_list.h"
#include "settings/capabilities/capabilities.h"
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
#include "ui64/controls/page_bands.h"
#include "ui64/controls/page_refresh.h"
#include "ui64/dialogs/dialog_state.h"
#include "ui64/dialogs/profile_dialog.h"
#include "ui64/features/feature_state.h"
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
// Room before a set's name, after its picture or the row's edge, in pixels.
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

// The setting whose value prints for an object: its own where the model declares it an item
// (and so a job command), else the whole page's, which the printer takes for every object.
WORD PrintedSetting(PrinterContext* context, WORD objectSetting, WORD pageSetting) {
  if (objectSetting == pageSetting || DescFindItemNode(objectSetting, context) ||
      !DescFindItemNode(pageSetting, context))
    return objectSetting;
  return pageSetting;
}

// Why a control rests that shows the whole page's value while the dialogs adjust by object.
constexpr WORD kStringWholePageOnly = 13704;

// Adjusting by object, a control of the custom quality or colour balance whose object's own value
// would print nowhere shows the whole page's instead: what prints.
bool PrintsForTheWholePageOnly(PrinterContext* context, const BindingRow& row, Target target) {
  if (target == kPage || row.controlId == kSamplePicture) return false;
  if (row.pageId != kPage_RPD_IDD_DIALOG_USER_PQC && row.pageId != kPage_RPD_IDD_DIALOG_USER_BALANCE)
    return false;
  return PrintedSetting(context, row.settings[target], row.settings[kPage]) != row.settings[target];
}

Target ObjectTarget(LONG adjustObject) {
  return adjustObject == 0 ? kText : adjustObject == 1 ? kLine : kImage;
}

// The object the dialog adjusts while it adjusts by object; the whole page otherwise (and for
// an object number no object has).
Target AdjustedTarget(PrinterContext* context) {
  if (Stored(context, kSetting_rdmAdjustMode) != 1) return kPage;
  LONG object = Stored(context, kSetting_rdmAdjustObject);
  return object < 0 || object > 2 ? kPage : ObjectTarget(object);
}

// Every control of the binding table that its page holds, bound to the target's setting.
void BindTarget(PrinterContext* context, Target target) {
  for (const BindingRow& row : kBindingRows) {
    ControlRecord* control = DialogControl(context, row.pageId, row.controlId);
    if (!control) continue;
    if (row.controlId == kSamplePicture) {
      // The sample shows what prints for the target.
      WORD shown[kPictureAdjustments];
      for (int i = 0; i < kPictureAdjustments; ++i)
        shown[i] = PrintedSetting(context, kSampleSettings[target][i], kSampleSettings[kPage][i]);
      BindSampleToTarget(context, control, target, shown);
      for (WORD settingId : shown) MarkItemChanged(FindItemById(context, settingId));
      continue;
    }
    Bind(context, control, row.settings[PrintsForTheWholePageOnly(context, row, target) ? kPage : target]);
  }
}

const BindingRow* FindBindingRow(WORD pageId, WORD controlId) {
  for (const BindingRow& row : kBindingRows)
    if (row.pageId == pageId && row.controlId == controlId) return &row;
  return nullptr;
}

// The binding rows of the fields a button steps together (the colour balance's arrows); 0 when
// the button steps none, or one no row binds.
int SteppedRows(const PageRecord* page, const ControlRecord* control, const BindingRow** rows, int capacity) {
  const auto* block = reinterpret_cast<const StepGroupBlock*>(GetControlExtra(control, kStepGroupBlockTag));
  if (!block || !block->rows || block->rowCount == 0 || block->rowCount > capacity) return 0;
  for (WORD i = 0; i < block->rowCount; ++i) {
    rows[i] = FindBindingRow(page->pageId, block->rows[i].controlId);
    if (!rows[i]) return 0;
  }
  return block->rowCount;
}

// Whether the control shows the whole page's value while the dialog adjusts the target; a button
// that steps fields can change only what they show, so it rests when every one does.
bool ShowsTheWholePageOnly(PrinterContext* context, const BindingRow* row, const BindingRow* const* stepped,
                           int steppedCount, Target target) {
  if (row) return PrintsForTheWholePageOnly(context, *row, target);
  for (int i = 0; i < steppedCount; ++i)
    if (!PrintsForTheWholePageOnly(context, *stepped[i], target)) return false;
  return steppedCount > 0;
}

// A control that shows the whole page's value while the dialog adjusts an object rests, its mark
// saying why; otherwise a field's judges decide. 1 when the state was decided here.
int WholePageOnlyState(PrinterContext* context, ControlStateEventParams* query) {
  constexpr int kMostStepped = 8;
  ControlRecord* control = query->control;
  if (!control || !query->page) return 0;
  const BindingRow* row = FindBindingRow(query->page->pageId, control->controlId);
  const BindingRow* stepped[kMostStepped] = {};
  int steppedCount = row ? 0 : SteppedRows(query->page, control, stepped, kMostStepped);
  if (!row && steppedCount == 0) return 0;
  bool wholePage = ShowsTheWholePageOnly(context, row, stepped, steppedCount, AdjustedTarget(context));
  if (control->infoTextId == kStringWholePageOnly && !wholePage) control->infoTextId = 0;
  if (wholePage) control->infoTextId = kStringWholePageOnly;
  if (!wholePage && row) return 0;
  // No judge decides a stepping button's state: it is decided here either way.
  control->state =
      static_cast<WORD>((control->state & ~kControlDisabledMask) | (wholePage ? kControlDisabled : 0));
  query->handled = 1;
  return 1;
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
    settingId = PrintedSetting(
        context, kBindingRows[3].settings[ObjectTarget(Stored(context, kSetting_rdmAdjustObject))],
        kSetting_rdmICMIntent);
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

// ---- The profile list as the dialogs edit it ----
// No setting of a model need hold a profile's name and file: the dialogs read their edits and
// keep the entries in the per-user list themselves.

constexpr WCHAR kProfileNameKey[] = u"rdmColorMatchingMode";
constexpr WCHAR kProfilePathKey[] = u"wdmColorProfilePath";
constexpr DWORD kProfileSectionChars = 64;
enum : WORD { kMessageNameRefused = 10024, kMessageNotAProfile = 10077 };
// The "None" row of a numbered colour-matching choice.
constexpr UINT kStringNone = 13701;

void RefillIcmModeChoice(PrinterContext* context);

bool ProfileEntryPlace(PrinterContext* context, int n, WCHAR* section, WCHAR* ini) {
  return n >= 0 && CmmEntrySection(context, section, kProfileSectionChars, n) &&
         CopyUserIniPath(context, ini, false);
}

// Key of entry n into text (kTextChars); empty when the entry has none.
void ReadProfileText(PrinterContext* context, int n, const WCHAR* key, WCHAR* text) {
  text[0] = 0;
  WCHAR section[kProfileSectionChars];
  WCHAR ini[kUserIniPathChars];
  if (ProfileEntryPlace(context, n, section, ini)) IniGetString(section, key, u"", text, kTextChars, ini);
}

bool WriteProfileEntry(PrinterContext* context, int n, const WCHAR* name, const WCHAR* path) {
  WCHAR section[kProfileSectionChars];
  WCHAR ini[kUserIniPathChars];
  if (!ProfileEntryPlace(context, n, section, ini)) return false;
  return IniPutString(section, kProfileNameKey, name, ini) &&
         IniPutString(section, kProfilePathKey, path, ini);
}

// A model that gives the colour-matching setting a number range rather than a list of modes
// has the choice number its rows: the range's least value is "None", profile entry n the
// value after it plus n, as far as the range reaches. The job carries that number, so the
// model's rules keep reading the numbers they were written for.
struct NumberedRows {
  bool numbered;
  LONG none;
  LONG last;
};

NumberedRows NumberedRowsOf(PrinterContext* context, const ControlRecord* choice) {
  NumberedRows rows{false, 0, -1};
  const auto* node = choice ? static_cast<const DescItem*>(choice->constraintNode) : nullptr;
  if (!node || FirstOptionEntry(node)) return rows;
  LONG minimum = 0;
  LONG maximum = -1;
  if (!GetNumericRange(context, kSetting_rdmColorMatchingMode, &minimum, &maximum) || maximum <= minimum)
    return rows;
  return {true, minimum, maximum};
}

int NumberedEntryOf(PrinterContext* context, const NumberedRows& rows, INT_PTR value) {
  INT_PTR n = value - rows.none - 1;
  return n >= 0 && n < GetCmmCount(context) && value <= rows.last ? static_cast<int>(n) : -1;
}

ControlRecord* IcmModeChoice(PrinterContext* context) {
  return ContextControl(context, FindIcmModeControl(context));
}

// The entry the ICM mode dialog's choice selects, or -1.
int SelectedProfileEntry(PrinterContext* context) {
  ControlRecord* choice = IcmModeChoice(context);
  NumberedRows rows = NumberedRowsOf(context, choice);
  if (!rows.numbered) return GetSelectedCmmEntry(context);
  OptionItem* item = LinkedControlItem(context, choice);
  return item ? NumberedEntryOf(context, rows, ReadItemValue(context, item)) : -1;
}

bool HasQuote(const WCHAR* text) {
  for (; *text; ++text)
    if (*text == u'"') return true;
  return false;
}

// The list lives in an ANSI INI whose reader strips quotes and takes 259 characters: a name or
// path it would not give back as typed is refused, as is a file that is no profile of this
// printer (a missing one included). The message that says so; 0 when the entry is kept.
WORD ProfileInputFault(const WCHAR* name, const WCHAR* path) {
  if (!name[0] || HasQuote(name) || PresetNameFault(name) != kPresetNameKept) return kMessageNameRefused;
  if (!path[0] || HasQuote(path) || PresetNameFault(path) != kPresetNameKept || !CheckColorProfileFile(path))
    return kMessageNotAProfile;
  return 0;
}

// The add dialog's name and file as typed; false while the dialog is not open.
bool TypedProfile(PrinterContext* context, WCHAR* name, WCHAR* path) {
  ControlRecord* nameEdit = DialogControl(context, kPage_RPD_IDD_CMMADDPROFILE, kProfileNameEdit);
  ControlRecord* fileEdit = DialogControl(context, kPage_RPD_IDD_CMMADDPROFILE, kProfileFileEdit);
  if (!nameEdit || !fileEdit || !nameEdit->window || !fileEdit->window) return false;
  GetWindowTextW(nameEdit->window, name, kItemTextChars);
  GetWindowTextW(fileEdit->window, path, kItemTextChars);
  return true;
}

// The entry the add dialog is changing, or -1 while it adds one.
int ChangedProfileEntry(PrinterContext* context) {
  const FeatureState* state = FindFeatureState(context);
  return state ? state->changedProfileEntry - 1 : -1;
}

void AddProfile(PrinterContext* context) {
  WCHAR name[kItemTextChars] = {};
  WCHAR path[kItemTextChars] = {};
  bool typed = TypedProfile(context, name, path);
  if (typed) {
    if (WORD fault = ProfileInputFault(name, path)) {
      ShowMessageStyled(context, GetActiveWindow(), fault, MB_ICONWARNING, MB_OK);
      return;
    }
  }
  int changed = ChangedProfileEntry(context);
  if (typed && changed >= 0) {
    if (changed < GetCmmCount(context)) WriteProfileEntry(context, changed, name, path);
    RefillIcmModeChoice(context);
    return;
  }
  WaitGlobalMutex(context);
  int count = GetCmmCount(context);
  bool room = count < GetCmmMax(context);
  if (room && SetCmmCount(context, count + 1)) {
    if (typed)
      WriteProfileEntry(context, count, name, path);
    else
      SaveCmmEntry(context, count);
  }
  ReleaseGlobalMutex(context);
  if (!room) {
    ShowMessageStyled(context, GetActiveWindow(), kMessageProfileListFull, MB_ICONWARNING, MB_OK);
    return;
  }
  RefillIcmModeChoice(context);
}

// Removes entry n of a numbered list, the later entries moving down, and keeps every selecting
// setting on the profile it chose: the deleted one's become "None", the later ones follow.
void DeleteNumberedProfile(PrinterContext* context, const NumberedRows& rows, int n) {
  int selections[std::size(kCmmSelectingSettings)];
  for (size_t i = 0; i < std::size(kCmmSelectingSettings); ++i)
    selections[i] = NumberedEntryOf(context, rows, GetItemValue(context, kCmmSelectingSettings[i]));
  WaitGlobalMutex(context);
  int count = GetCmmCount(context);
  WCHAR name[kTextChars];
  WCHAR path[kTextChars];
  for (int k = n + 1; k < count; ++k) {
    ReadProfileText(context, k, kProfileNameKey, name);
    ReadProfileText(context, k, kProfilePathKey, path);
    WriteProfileEntry(context, k - 1, name, path);
  }
  bool removed = SetCmmCount(context, count - 1) != 0;
  ReleaseGlobalMutex(context);
  if (!removed) return;
  for (size_t i = 0; i < std::size(kCmmSelectingSettings); ++i) {
    if (selections[i] < n) continue;
    INT_PTR value = selections[i] == n ? rows.none : rows.none + selections[i];
    SetItemValue(context, kCmmSelectingSettings[i], value);
  }
}

void DeleteProfile(PrinterContext* context) {
  NumberedRows rows = NumberedRowsOf(context, IcmModeChoice(context));
  int selected = SelectedProfileEntry(context);
  if (rows.numbered) {
    if (selected < 0) return;
    DeleteNumberedProfile(context, rows, selected);
    RefillIcmModeChoice(context);
  } else {
    int count = DeleteCmmEntry(context, selected);
    if (selected >= count) SelectCmmEntryInChoice(context, -1);
  }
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
    case kAddAndSelect: {
      // A refused entry leaves the choice as the person had it.
      int before = GetCmmCount(context);
      int changed = ChangedProfileEntry(context);
      SendModuleCommand(context, kAddProfile);
      if (changed >= 0)
        SelectCmmEntryInChoice(context, changed);
      else if (GetCmmCount(context) > before)
        SelectCmmEntryInChoice(context, GetCmmCount(context) - 1);
      RefreshCurrentPage(context, 0);
      return 1;
    }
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
  ControlRecord* choice = IcmModeChoice(context);
  if (!choice) return 0;
  OptionItem* item = LinkedControlItem(context, choice);
  NumberedRows rows = NumberedRowsOf(context, choice);
  if (rows.numbered) {
    bool listed = n >= 0 && n < GetCmmCount(context) && rows.none + 1 + n <= rows.last;
    if (item) SetItemMappedValue(context, item, listed ? rows.none + 1 + n : rows.none);
    PageRecord* page = nullptr;
    DialogControl(context, kPage_RPD_IDD_DIALOG_USER_ICMMODE, kIcmModeChoice, &page);
    if (page && choice->window) RefreshControl(context, page, choice);
    return 1;
  }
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

bool DrawsRow(const DRAWITEMSTRUCT* item) {
  return item && (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) &&
         item->itemID != static_cast<UINT>(-1) && item->itemData;
}

bool RowDisabled(const ControlRecord* list, const DRAWITEMSTRUCT* item) {
  return (item->itemState & ODS_DISABLED) || (list->window && !IsWindowEnabled(list->window));
}

// A row of a list of the user's sets: its picture, then the name of the set its slot holds
// (stringId the row's own text for a set never saved, 0 for none).
int DrawSetRow(PrinterContext* context, const PageRecord* page, ControlRecord* list,
               const DRAWITEMSTRUCT* item, int pictureId, INT_PTR stringId) {
  bool disabled = RowDisabled(list, item);
  bool selected = (item->itemState & ODS_SELECTED) != 0;
  HDC dc = item->hDC;
  int face = disabled ? COLOR_BTNFACE : selected ? COLOR_HIGHLIGHT : COLOR_WINDOW;
  FillRect(dc, &item->rcItem, GetSysColorBrush(face));
  int row = static_cast<int>(item->itemID);
  // A model without the set's picture shows its name alone, not an empty square before it.
  HBITMAP bitmap = LoadPictureBitmap(context, pictureId);
  bool hasPicture = bitmap != nullptr;
  if (bitmap) DeleteObject(bitmap);
  LONG height = item->rcItem.bottom - item->rcItem.top;
  LONG pictureWidth = hasPicture ? height + 10 : kNameIndent;
  RECT picture = {item->rcItem.left, item->rcItem.top, item->rcItem.left + pictureWidth, item->rcItem.bottom};
  PictureState* pictures = GetPictureState(context);
  if (pictures && hasPicture) {
    // The picture stands on the row's own face, so a chosen row is highlighted from edge to edge.
    HDC kept = pictures->paintDc;
    COLORREF keptFace = pictures->buttonFaceColour;
    pictures->paintDc = dc;
    pictures->buttonFaceColour = GetSysColor(face);
    ComposePicture(context, page, list, nullptr, &picture, pictureId, 0, 1);
    pictures->buttonFaceColour = keptFace;
    pictures->paintDc = kept;
  }
  WCHAR name[kTextChars];
  ReadUserSetName(context, row, stringId, name);
  int ink = disabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
  COLORREF oldBack = SetBkColor(dc, GetSysColor(face));
  SetTextColor(dc, GetSysColor(ink));
  RECT text = item->rcItem;
  text.left = picture.right + (hasPicture ? kNameIndent : 0);
  DrawTextW(dc, name, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
  SetBkColor(dc, oldBack);
  if ((item->itemAction & ODA_FOCUS) || (item->itemState & ODS_FOCUS)) DrawFocusRect(dc, &item->rcItem);
  return 1;
}

int DrawUserSetRow(PrinterContext* context, const PageRecord* page, ControlRecord* list,
                   const DRAWITEMSTRUCT* item) {
  if (!DrawsRow(item)) return 0;
  int pictureId =
      (RowDisabled(list, item) ? kDisabledUserSetPicture : kUserSetPicture) + static_cast<int>(item->itemID);
  return DrawSetRow(context, page, list, item, pictureId, static_cast<INT_PTR>(item->itemData));
}

// The save dialog's slots are its own pictures; each is named by the set it holds, as the print
// quality page's list names it, so that a person sees which set a save replaces.
int DrawSaveSlotRow(PrinterContext* context, const PageRecord* page, ControlRecord* slots,
                    const DRAWITEMSTRUCT* item) {
  if (!DrawsRow(item)) return 0;
  ControlRecord* sets = DialogControl(context, kPage_RPD_IDD_PRINTQUALITY, kUserSetList);
  LRESULT rows = sets && sets->window
                     ? SendMessageW(sets->window, IsCombo(sets->window) ? CB_GETCOUNT : LB_GETCOUNT, 0, 0)
                     : 0;
  auto row = static_cast<LRESULT>(item->itemID);
  INT_PTR stringId = row < rows ? RowData(sets->window, row) : 0;
  return DrawSetRow(context, page, slots, item, static_cast<int>(item->itemData), stringId);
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
void AddChoiceRow(HWND window, const WCHAR* text, INT_PTR data) {
  if (!window) return;
  LRESULT row = SendMessageW(window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  if (row >= 0) SendMessageW(window, CB_SETITEMDATA, static_cast<WPARAM>(row), data);
}

// "None", then each named entry the range can number. An entry without a name (one added
// before names were kept) has nothing a person could choose it by.
void AddNumberedRows(PrinterContext* context, HWND window, const NumberedRows& rows) {
  WCHAR text[kTextChars];
  LoadResourceString(context, kStringNone, text, kTextChars, 1);
  AddChoiceRow(window, text, rows.none);
  int count = GetCmmCount(context);
  for (int n = 0; n < count && rows.none + 1 + n <= rows.last; ++n) {
    ReadProfileText(context, n, kProfileNameKey, text);
    if (text[0]) AddChoiceRow(window, text, rows.none + 1 + n);
  }
}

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
  NumberedRows rows = NumberedRowsOf(context, choice);
  if (rows.numbered) AddNumberedRows(context, window, rows);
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

void RefillIcmModeChoice(PrinterContext* context) {
  PageRecord* page = nullptr;
  ControlRecord* choice = DialogControl(context, kPage_RPD_IDD_DIALOG_USER_ICMMODE, kIcmModeChoice, &page);
  if (page && choice && choice->window) FillIcmModeChoice(context, page, choice);
}

// A field of the modes dialog that the model does not offer (no setting keeps it, so its rule
// greys it) has nothing to show: it leaves the dialog with its label rather than stand empty
// and greyed.
void HoldUnofferedFields(PrinterContext* context, const PageRecord* page, HWND dialog) {
  for (WORD controlId : {kControl_RPD_IDC_USER_QUALITY_CHOICE_ICMPROGRAM2, kControl_RPD_IDC_ICM_CHOICE_TYPE2,
                         kControl_RPD_IDC_ICM_CHOICE_INTENT2}) {
    ControlRecord* field = DialogControl(context, page->pageId, controlId);
    if (field && ControlIsDisabled(context, page, field)) HoldHidden(GetDlgItem(dialog, controlId), true);
  }
}

int OnIcmModeChoice(PrinterContext* context, const PageRecord* page, ControlRecord* choice, DWORD message,
                    uint64_t wParam, uint64_t lParam) {
  if (message == WM_INITDIALOG) {
    if (choice->window) HoldUnofferedFields(context, page, GetParent(choice->window));
    return FillIcmModeChoice(context, page, choice);
  }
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
  if (pageId == kPage_RPD_IDD_CMMADDPROFILE && message == WM_INITDIALOG && page->window) {
    // Changing a profile opens the add dialog with the entry as it stands.
    int changed = ChangedProfileEntry(context);
    WCHAR text[kTextChars];
    ReadProfileText(context, changed, kProfileNameKey, text);
    SetDlgItemTextW(page->window, kProfileNameEdit, text);
    ReadProfileText(context, changed, kProfilePathKey, text);
    SetDlgItemTextW(page->window, kProfileFileEdit, text);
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
  DialogState* dialogs = GetDialogState(context);
  if (dialogs) dialogs->lastDialogPath[0] = 0;
  RunKindCommand(context, page, button, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
  if (filePage) filePage->flags = kPlainFilePageFlags;
  // No setting need hold the file: the chosen one goes into the dialog's field, where OK reads it.
  if (dialogs && dialogs->lastDialogPath[0] && page->window)
    SetDlgItemTextW(page->window, kProfileFileEdit, dialogs->lastDialogPath);
  return 1;
}

// The model's change button saves into the entry whatever settings hold its name and file; a
// person expects to see the entry and change it, so the button opens the add dialog on it, whose
// OK then writes that entry in place.
int OnChangeProfileButton(PrinterContext* context, const PageRecord* page) {
  int entry = SelectedProfileEntry(context);
  FeatureState* state = GetFeatureState(context);
  ControlRecord* add = DialogControl(context, page->pageId, kControl_RPD_IDC_EDIT_BUTTON_ICMMODE_ADD);
  if (entry < 0 || !state || !add) return 1;
  state->changedProfileEntry = entry + 1;
  RunKindCommand(context, page, add, MAKEWPARAM(add->controlId, BN_CLICKED), 0);
  state->changedProfileEntry = 0;
  RefillIcmModeChoice(context);
  RefreshCurrentPage(context, 1);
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
  // The add dialog stays open over a name or file the list would not keep; its OK said why.
  if (!control && message == kMessageCheckAtOk && page->pageId == kPage_RPD_IDD_CMMADDPROFILE) {
    WCHAR name[kItemTextChars] = {};
    WCHAR path[kItemTextChars] = {};
    return TypedProfile(context, name, path) && ProfileInputFault(name, path) ? 1 : 0;
  }
  if (!control) return OnDialogMessage(context, page, message);
  if (message == WM_COMMAND && !OwnCommand(control, wParam)) return 0;
  switch (page->pageId) {
    case kPage_RPD_IDD_PRINTQUALITY:
      return PrintQualityUserListHook(context, page, control, message, wParam, lParam);
    case kPage_RPD_IDD_DIALOG_SAVE_USER:
      return control->controlId == kSaveDialogSlotList && message == WM_DRAWITEM
                 ? DrawSaveSlotRow(context, page, control, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam))
                 : 0;
    case kPage_RPD_IDD_DIALOG_USER_PQC:
      // The custom quality's colour matching offers the same rows as the modes dialog.
      return control->controlId == kIcmModeChoice && message == WM_INITDIALOG
                 ? FillIcmModeChoice(context, page, control)
                 : 0;
    case kPage_RPD_IDD_DIALOG_USER_ICMMODE:
      if (control->controlId == kControl_RPD_IDC_EDIT_BUTTON_ICMMODE_MOD && message == WM_COMMAND)
        return OnChangeProfileButton(context, page);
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
    if (WholePageOnlyState(context, record)) return 1;
    // Deleting or changing a profile entry needs one chosen; with none the buttons rest.
    // The add dialog's edits keep what is typed: the dialog stores it in the list itself.
    if (control && record->page && record->page->pageId == kPage_RPD_IDD_CMMADDPROFILE &&
        (control->controlId == kProfileNameEdit || control->controlId == kProfileFileEdit)) {
      control->state = static_cast<WORD>(control->state & ~kControlDisabledMask);
      record->handled = 1;
      return 1;
    }
    if (control &&
        (control->controlId == kDeleteProfileButton || control->controlId == kChangeProfileButton)) {
      bool disabled = SelectedProfileEntry(context) < 0;
      control->state =
          static_cast<WORD>((control->state & ~kControlDisabledMask) | (disabled ? kControlDisabled : 0));
      if (disabled) record->handled = 1;
      return 1;
    }
  }
  return CmmModuleEvent(context, event, params, privateData);
}
