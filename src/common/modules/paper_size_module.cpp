// The paper-size module's data half: the inch custom size (rdmPaperINCHLength and
// rdmPaperINCHWidth, in hundredths of an inch) kept in step with the custom-size edits and the
// public paper size while a custom size is shown in inches, the edits' limits, and the
// custom-size dialog's accepted slots.
#include "modules/paper_size_module.h"

#include <climits>
#include <cstdint>

#include "bus/module_bus.h"
#include "description/desc_image.h"
#include "foundation/context_records.h"
#include "foundation/library_variant.h"
#include "kolt/description.h"
#include "persistence/lists/user_lists.h"
#include "settings/free_size_limits.h"
#include "settings/item_store.h"
#include "settings/length_units.h"
#include "settings/paper/free_size_codes.h"
#include "settings/paper/paper_sync.h"
#include "tables/setting_ids.h"

namespace {
// The custom-size input dialog's value edits and their spins.
constexpr WORD kLengthEdits[] = {kControl_RPD_IDC_FREE_EDIT_LENGTH1, kControl_RPD_IDC_FREE_EDIT_LENGTH2,
                                 kControl_RPD_IDC_FREE_EDIT_LENGTH3};
constexpr WORD kWidthEdits[] = {kControl_RPD_IDC_FREE_EDIT_WIDTH1, kControl_RPD_IDC_FREE_EDIT_WIDTH2,
                                kControl_RPD_IDC_FREE_EDIT_WIDTH3};
constexpr WORD kLengthSpins[] = {kControl_RPD_IDC_FREE_SPIN_LENGTH1, kControl_RPD_IDC_FREE_SPIN_LENGTH2,
                                 kControl_RPD_IDC_FREE_SPIN_LENGTH3};
constexpr WORD kWidthSpins[] = {kControl_RPD_IDC_FREE_SPIN_WIDTH1, kControl_RPD_IDC_FREE_SPIN_WIDTH2,
                                kControl_RPD_IDC_FREE_SPIN_WIDTH3};
// The list dialog's edits whose text is compared before it is rewritten (besides the above).
constexpr WORD kComparedListEdits[] = {
    kControl_RPD_IDC_FREESIZE_EDIT_LENGTH_MM,   kControl_RPD_IDC_FREESIZE_EDIT_WIDTH_MM,
    kControl_RPD_IDC_FREESIZE_EDIT_LENGTH_INCH, kControl_RPD_IDC_FREESIZE_EDIT_WIDTH_INCH,
    kControl_RPD_IDC_FREESIZE_EDIT_WIDTH_MISC,  kControl_RPD_IDC_FREESIZE_EDIT_LENGTH_MISC};

constexpr int kSyncPaperSizeSlot = 3;
constexpr int kSyncPrintSizeSlot = 4;

// Bits 0-1 of a control's state word: its hidden state.
// The DEVMODE's paper length and width are shorts in 0.1 mm.
constexpr DWORD kLargestDevmodeTenthMm = SHRT_MAX;

template <size_t N>
bool Lists(const WORD (&ids)[N], WORD id) {
  for (WORD listed : ids)
    if (listed == id) return true;
  return false;
}

WORD ControlIdOf(const ControlRecord* control) { return control ? control->controlId : 0; }

// The inch setting a control stands for; 0 for any other control.
WORD InchSettingOf(const ControlRecord* control, const WORD (&lengths)[3], const WORD (&widths)[3]) {
  WORD id = ControlIdOf(control);
  if (Lists(lengths, id)) return kSetting_rdmPaperINCHLength;
  if (Lists(widths, id)) return kSetting_rdmPaperINCHWidth;
  return 0;
}

// The custom size of dmPaperSize is shown in inches and the input dialog edits that size.
bool IsInchMode(PrinterContext* context) {
  return IsCustomPaperInInches(context) && GetItemValue(context, kSetting_wdmInputFreeSizeType) == 1;
}

DWORD NonNegative(LONG value) { return value < 0 ? 0 : static_cast<DWORD>(value); }

void SetIfDifferent(PrinterContext* context, WORD settingId, LONG value) {
  if (GetItemValue(context, settingId) != value) SetItemValue(context, settingId, value);
}

// The numeric range of a control's description node; false without a numeric node.
bool NodeRange(const ControlRecord* control, NumericRange* range) {
  if (!control->constraintNode) return false;
  // Image records are not aligned: fields are read from aligned copies.
  DescItem node = ImgRead(static_cast<const DescItem*>(control->constraintNode));
  if (!node.values || DescBaseType(node.type) != kUiNumeric) return false;
  *range = ImgRead(static_cast<const NumericRange*>(node.values));
  return true;
}

// A display value pulled into an edit's display range, on each side only while the stored
// value lies within the description's own limit on that side.
LONG ClampToEdit(PrinterContext* context, const ControlRecord* edit, LONG stored, LONG shown) {
  NumericRange node;
  if (!NodeRange(edit, &node)) return shown;
  LONG low = INT32_MIN;
  LONG high = INT32_MAX;
  GetControlDisplayRange(context, edit, &low, &high);
  if (stored <= node.maximum && shown > high) shown = high;
  if (stored >= node.minimum && shown < low) shown = low;
  return shown;
}

void InchModeEvent(PrinterContext* context, DWORD event, void* params) {
  switch (event) {
    case kModuleEventEditShowValue:
    case kModuleEventEditShowValueAgain: {
      auto* record = static_cast<ControlValueEventParams*>(params);
      WORD setting = InchSettingOf(record->control, kLengthEdits, kWidthEdits);
      if (setting) record->value = static_cast<uint64_t>(GetItemValue(context, setting));
      break;
    }
    case kModuleEventEditStoreValue: {
      auto* record = static_cast<ControlValueEventParams*>(params);
      WORD setting = InchSettingOf(record->control, kLengthEdits, kWidthEdits);
      if (setting) SetItemValue(context, setting, static_cast<LONG>(record->value));
      break;
    }
    case kModuleEventEditStoreInternalValue:
    case kModuleEventEditStoreInternalValueAgain: {
      auto* record = static_cast<ControlValueEventParams*>(params);
      WORD setting = InchSettingOf(record->control, kLengthEdits, kWidthEdits);
      if (setting)
        SetItemValue(context, setting, GetItemInDisplayUnits(context, 0, static_cast<LONG>(record->value)));
      break;
    }
    case kModuleEventClampInchSize:
      ClampInchFreeSize(context);
      break;
    case kModuleEventSpinStoreValue: {
      auto* record = static_cast<ControlValueEventParams*>(params);
      WORD setting = InchSettingOf(record->control, kLengthSpins, kWidthSpins);
      if (setting) SetItemValue(context, setting, static_cast<LONG>(record->value));
      break;
    }
    case kModuleEventDevmodeToInchSize: {
      DEVMODEW* devmode = static_cast<DevmodeSizeEventParams*>(params)->devmode;
      if (!devmode) break;
      SetItemValue(context, kSetting_rdmPaperINCHLength,
                   MetricToInchSize(NonNegative(devmode->dmPaperLength)));
      SetItemValue(context, kSetting_rdmPaperINCHWidth, MetricToInchSize(NonNegative(devmode->dmPaperWidth)));
      break;
    }
    case kModuleEventInchSizeToDevmode: {
      auto* record = static_cast<DevmodeSizeEventParams*>(params);
      if (!record->devmode) break;
      // A length the DEVMODE's short cannot hold stays at its largest value rather than wrap.
      auto toDevmode = [&](WORD setting) {
        DWORD metric = InchToMetricSize(NonNegative(static_cast<LONG>(GetItemValue(context, setting))));
        return static_cast<short>(metric > kLargestDevmodeTenthMm ? kLargestDevmodeTenthMm : metric);
      };
      record->devmode->dmPaperLength = toDevmode(kSetting_rdmPaperINCHLength);
      record->devmode->dmPaperWidth = toDevmode(kSetting_rdmPaperINCHWidth);
      record->handled = 1;
      break;
    }
    default:
      break;
  }
}

void EditLimitsEvent(PrinterContext* context, EditLimitsEventParams* record) {
  LONG maximum = 0;
  LONG minimum = 0;
  if (!GetFreeSizeEditLimits(context, record->control, &maximum, &minimum)) return;
  record->maximum = static_cast<uint64_t>(static_cast<int64_t>(maximum));
  record->minimum = static_cast<uint64_t>(static_cast<int64_t>(minimum));
  record->valid = 1;
}

// The accepted custom-size list goes into the slots' items, and the paper or print size
// whose choice the dialog was opened from takes its slot again.
void FreeSizeDialogApplied(PrinterContext* context, const FreeSizeDialogEventParams* record) {
  if (!record->page || record->page->pageId != kPage_RPD_IDD_DIALOG_FREESIZE) return;
  if (!context->workArea || !context->workArea->dialogAcceptedFlag) return;
  for (int slot = 0; slot < GetFreeSizeSlotCount(context); ++slot) ApplyFreeSizeSlotItems(context, slot);
  if (!record->descItem) return;
  int16_t key = ImgRead(static_cast<const DescItem*>(record->descItem)).rpdKey;
  if (key <= 0) return;
  const ControlRecord* control = FindControlByKey(context, nullptr, static_cast<WORD>(key));
  switch (ControlIdOf(control)) {
    case kControl_RPD_IDC_PRESET_CHOICE_PAPERSIZE:
      SyncPaperAndScale(context, kSyncPaperSizeSlot);
      break;
    case kControl_RPD_IDC_PRESET_CHOICE_PRINTSIZE:
    case kControl_RPD_IDC_BASIC_CHOICE_PRINTSIZE:
      SyncPaperAndScale(context, kSyncPrintSizeSlot);
      break;
    default:
      break;
  }
}

void EditComparesTextEvent(ControlAnswerEventParams* record) {
  WORD id = ControlIdOf(record->control);
  if (Lists(kComparedListEdits, id) || Lists(kLengthEdits, id) || Lists(kWidthEdits, id)) record->answer = 1;
}
}  // namespace

int IsControlUnusable(PrinterContext* context, const PageRecord* page, WORD controlId) {
  const ControlRecord* control = page ? FindControlById(context, page, controlId) : nullptr;
  return !control || (control->state & kControlHiddenMask) != 0 ? 1 : 0;
}

const ControlRecord* FindVisibleFreeSizeEdit(PrinterContext* context, const PageRecord* page,
                                             int lengthFlag) {
  if (!page) return nullptr;
  for (WORD id : lengthFlag ? kLengthEdits : kWidthEdits)
    if (!IsControlUnusable(context, page, id)) return FindControlById(context, page, id);
  return nullptr;
}

void ClampInchFreeSize(PrinterContext* context) {
  if (!context) return;
  LONG storedLength = static_cast<LONG>(GetItemValue(context, kSetting_rdmPaperFreeSizeLength));
  LONG storedWidth = static_cast<LONG>(GetItemValue(context, kSetting_rdmPaperFreeSizeWidth));
  LONG length = GetItemInDisplayUnits(context, 0, storedLength);
  LONG width = GetItemInDisplayUnits(context, 0, storedWidth);
  const PageRecord* page = FindPageRecord(context, kPage_RPD_IDD_DIALOG_FREESIZE_INPUT);
  const ControlRecord* lengthEdit = FindVisibleFreeSizeEdit(context, page, 1);
  const ControlRecord* widthEdit = FindVisibleFreeSizeEdit(context, page, 0);
  if (!lengthEdit || !widthEdit) return;
  length = ClampToEdit(context, lengthEdit, storedLength, length);
  width = ClampToEdit(context, widthEdit, storedWidth, width);
  SetIfDifferent(context, kSetting_rdmPaperINCHLength, length);
  SetIfDifferent(context, kSetting_rdmPaperINCHWidth, width);
}

int PaperSizeModuleEvent(PrinterContext* context, DWORD event, void* params, void*) {
  switch (event) {
    case kModuleEventEditShowValue:
    case kModuleEventEditStoreValue:
    case kModuleEventEditShowValueAgain:
    case kModuleEventEditStoreInternalValue:
    case kModuleEventClampInchSize:
    case kModuleEventSpinStoreValue:
    case kModuleEventDevmodeToInchSize:
    case kModuleEventInchSizeToDevmode:
    case kModuleEventEditStoreInternalValueAgain:
      if ((params || event == kModuleEventClampInchSize) && IsInchMode(context))
        InchModeEvent(context, event, params);
      return 1;
    case kModuleEventEditLimits:
      if (params) EditLimitsEvent(context, static_cast<EditLimitsEventParams*>(params));
      return 1;
    case kModuleEventFreeSizeDialogApplied:
      if (GetLibraryVariant()->settingsForm.ignoresFreeSizeDialog) return 0;
      if (params && context) FreeSizeDialogApplied(context, static_cast<FreeSizeDialogEventParams*>(params));
      return 1;
    case kModuleEventEditComparesText:
      if (params) EditComparesTextEvent(static_cast<ControlAnswerEventParams*>(params));
      return 1;
    default:
      return 0;
  }
}
