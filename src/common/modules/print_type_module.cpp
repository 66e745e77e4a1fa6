// The print-type module's data half.
#include "modules/print_type_module.h"

#include <atomic>

#include "description/desc_queries.h"
#include "device/bidi_state.h"
#include "foundation/library_variant.h"
#include "kolt/feature_modules.h"
#include "modules/cmm_module.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"

namespace {
enum : WORD {
  kClampVerticalCommand = 329,
  kClampHorizontalCommand = 330,
  kClampCutCommand = 331,
  kCopiesCommand = 901,
};
constexpr WORD kCopiesBelowCycleCondition = 1446;

// Null means the build's table is in use. Only the pointer is atomic: relaxed order publishes
// nothing about the rows behind it, so they must be complete before another thread can load it.
std::atomic<const AdjustRangeRow*> gAdjustRangeOverride{nullptr};

// The controls an interface-control plug-in takes over on the edit page, by the switch that
// says it does.
constexpr WORD kCopyGuardControls[] = {kControl_RPD_IDC_EDIT_CHOICE_ILLEGALCOPY_PROTECT,
                                       kControl_RPD_IDC_EDIT_BUTTON_ILLEGALCOPY_PROTECT,
                                       kControl_RPD_IDC_EDIT_BMP_ILLEGALCOPY_PROTECT};
constexpr WORD kStampControls[] = {
    kControl_RPD_IDC_EDIT_CHOICE_STAMP,      kControl_RPD_IDC_EDIT_CHOICE_STAMP_TYPE,
    kControl_RPD_IDC_EDIT_BUTTON_STAMP,      kControl_RPD_IDC_EDIT_BUTTON_CHARSTAMP,
    kControl_RPD_IDC_EDIT_BUTTON_IMAGESTAMP, kControl_RPD_IDC_EDIT_BUTTON_STAMP_DEL,
    kControl_RPD_IDC_EDIT_BUTTON_OVERLAY};
// Bits 0-1 of a control's state word: its hidden state; 01 is hidden.
// Bit 1 of a control's run-time flag word: the combo box shows another value than applied.
constexpr DWORD kControlShowsOtherValue = 0x2;
// Bit 0 of a description type: the item's values are option codes of its value list.
constexpr WORD kDescTypeMapsValues = 0x1;

// The array length is deduced from the argument, so a control added to a list above is searched
// without further change.
template <size_t N>
bool Lists(const WORD (&controls)[N], WORD controlId) {
  for (WORD id : controls)
    if (id == controlId) return true;
  return false;
}

// Works only on the edit page and only ever hides: when the switch is off the state stays as it
// came, so nothing here makes a control visible again.
void HidePluginControl(PrinterContext* context, PageControlEventParams* params) {
  if (!params || !params->page || !params->control || params->page->pageId != kPage_RPD_IDD_EDIT) return;
  WORD id = params->control->controlId;
  // The id is looked up first, so a switch is read only for a control on its own list.
  bool hidden =
      (Lists(kCopyGuardControls, id) && GetItemValue(context, kSetting_rdmFunc2SelectUICtrlCopyGuard)) ||
      (Lists(kStampControls, id) && GetItemValue(context, kSetting_rdmFunc2SelectUICtrlWaterMark));
  if (!hidden) return;
  // The record hands the page's own control row, which the refresh lets modules change.
  auto* control = const_cast<ControlRecord*>(params->control);
  // The two-bit field is cleared before it is set, because OR alone would turn 10 into 11. State
  // 0x0006 becomes 0x0005, with bit 2 and above kept.
  control->state = static_cast<WORD>((control->state & ~kControlHiddenMask) | kControlHidden);
}

void MarkComboShowsOtherValue(ControlEventParams* params) {
  if (!params || !params->control) return;
  auto* control = const_cast<ControlRecord*>(params->control);
  control->flags |= kControlShowsOtherValue;
}

// Replaces the candidate with the item's default from the description; the candidate that came in
// is not looked at.
void DefaultPrintQuality(PrinterContext* context, PrintQualityEventParams* params) {
  if (!params || !params->item) return;
  auto* item = const_cast<OptionItem*>(params->item);
  auto id = static_cast<WORD>(item->id);
  DWORD value = DescItemDefault(id, context);
  bool hasValueList = item->side && item->side->valueList;
  // Both conditions are needed before mapping: type 0x3 with a value list maps the default, while
  // type 0x2, or an item without a list, passes it on unchanged.
  if (hasValueList && (DescItemType(id, context) & kDescTypeMapsValues))
    value = static_cast<DWORD>(MapValueIn(context, item, static_cast<INT_PTR>(value)));
  params->candidate = value;
}

// The pointer is loaded once, so the null test and the returned table agree even if the override
// changes in between.
const AdjustRangeRow* AdjustRanges() {
  const AdjustRangeRow* own = gAdjustRangeOverride.load(std::memory_order_relaxed);
  return own ? own : GetAdjustRangeTable();
}

// The cast is unchecked: use this only for events whose record is an AnswerEventParams.
void SetAnswer(void* params, uint64_t answer) {
  if (params) static_cast<AnswerEventParams*>(params)->answer = answer;
}
}  // namespace

// Keeps the pointer, not a copy, so the rows must outlive their use as the override, including a
// clamp still walking them.
void OverrideAdjustRangeTable(const AdjustRangeRow* rows) {
  gAdjustRangeOverride.store(rows, std::memory_order_relaxed);
}

void ClampSettingToUnitRange(PrinterContext* context, WORD settingId) {
  // The walk goes on after a match and reads the value anew for each row, so rows naming the same
  // setting apply in turn: 80 against maxima of 50 and then 30 ends at 30.
  for (const AdjustRangeRow* row = AdjustRanges(); row->settingId; ++row) {
    if (static_cast<WORD>(row->settingId) != settingId) continue;
    // The low 16 bits are taken as signed, since positions may be negative: 0xFFF6 is -10, not
    // 65526.
    auto value = static_cast<int16_t>(GetItemValue(context, settingId));
    bool metric = IsMetricDisplay(context) != 0;
    int16_t minimum = metric ? row->metricMin : row->inchMin;
    int16_t maximum = metric ? row->metricMax : row->inchMax;
    // With a range of -50 to 50, -60 becomes -50, 70 becomes 50 and 20 stays.
    int16_t clamped = value < minimum ? minimum : value > maximum ? maximum : value;
    // A value already in range is not written back.
    if (clamped != value) SetItemValue(context, settingId, clamped);
  }
}

// The count is read as signed 16-bit, so 40000 appears as -25536 and, like 0, leaves the cycle
// alone. After a copy the two are equal, which makes condition 1446 answer 0.
void CopyCopiesToSeparationCycle(PrinterContext* context) {
  auto copies = static_cast<int16_t>(GetItemValue(context, kSetting_dmCopies));
  if (copies > 0) SetItemValue(context, kSetting_rdmSeparationSheetCycle, copies);
}

int IsCopiesBelowSeparationCycle(PrinterContext* context) {
  auto copies = static_cast<int16_t>(GetItemValue(context, kSetting_dmCopies));
  auto cycle = static_cast<int16_t>(GetItemValue(context, kSetting_rdmSeparationSheetCycle));
  return copies < cycle ? 1 : 0;
}

int EvalPrintTypeCondition(PrinterContext* context, WORD conditionId) {
  return conditionId == kCopiesBelowCycleCondition ? IsCopiesBelowSeparationCycle(context) : 0;
}

// The answer 1 means the command belongs to this module, whether or not a setting changed.
int PrintTypeModuleCommand(PrinterContext* context, WORD command, void*) {
  switch (command) {
    case kClampVerticalCommand:
      ClampSettingToUnitRange(context, kSetting_rdmAjstPosVer);
      return 1;
    case kClampHorizontalCommand:
      ClampSettingToUnitRange(context, kSetting_rdmAjstPosHor);
      return 1;
    case kClampCutCommand:
      ClampSettingToUnitRange(context, kSetting_rdmCutPosAdjst);
      return 1;
    case kCopiesCommand:
      CopyCopiesToSeparationCycle(context);
      return 1;
    default:
      return 0;
  }
}

// The event id alone decides which record type params is cast to, so the sender must pass the
// matching one. A result of 1 means answered, even when params was null and nothing was written.
int PrintTypeModuleEvent(PrinterContext* context, DWORD event, void* params, void*) {
  bool queriesNoDevice = GetLibraryVariant()->settingsForm.queriesNoDevice;
  switch (event) {
    case kModuleEventAcquireDeviceConfig: {
      if (queriesNoDevice) return 0;
      auto* record = static_cast<AcquireDeviceConfigEventParams*>(params);
      // The device is queried only when there is a record to take the result.
      if (record) record->result = static_cast<uint64_t>(AcquireBidiIntoDevmode(context, record->parent));
      return 1;
    }
    case kModuleEventBeforeTrayMapping:
      if (queriesNoDevice) return 0;
      SetAnswer(params, 1);
      return 1;
    case kModuleEventRegionSizeClass:
      // Class 1 is what GetRegionFitPaper takes as small, leading to Letter or A4 instead of
      // Tabloid or A3.
      if (params) static_cast<RegionSizeClassEventParams*>(params)->sizeClass = 1;
      return 1;
    case kModuleEventResolutions:
      SetAnswer(params, 0);
      return 1;
    case kModuleEventPrintQualityRejected:
      DefaultPrintQuality(context, static_cast<PrintQualityEventParams*>(params));
      return 1;
    case kModuleEventSubDialogCancelled:
      // Null params do not skip this call; the function then gets a null page.
      RestoreCmmSelectionOnClose(context,
                                 params ? static_cast<SubDialogEventParams*>(params)->page : nullptr);
      return 1;
    case kModuleEventSubDialogAccepted:
      ClearCmmSelectionOnCancel(context, params ? static_cast<SubDialogEventParams*>(params)->page : nullptr);
      return 1;
    case kModuleEventControlRefresh:
      HidePluginControl(context, static_cast<PageControlEventParams*>(params));
      return 1;
    case kModuleEventComboValueApplied:
      MarkComboShowsOtherValue(static_cast<ControlEventParams*>(params));
      return 1;
    default:
      return 0;
  }
}
