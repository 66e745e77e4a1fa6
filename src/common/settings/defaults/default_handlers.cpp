// The validate-or-default handlers of the item default table, and the walk that runs them
// for the settings whose value the description cannot check.
#include "context/template_context.h"
#include "foundation/context_records.h"
#include "foundation/languages.h"
#include "foundation/model_record.h"
#include "settings/defaults/devmode_defaults.h"
#include "settings/defaults/item_default_table.h"
#include "settings/item_store.h"
#include "settings/length_units.h"
#include "settings/values/value_checks.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"

namespace {
// The margins may be at most 50.0 mm, in the 0.1-mm display unit.
constexpr DWORD kMarginLimitTenthsMm = 500;
constexpr DWORD kMetricDisplay = 1;

struct HandlerCall {
  WORD settingId;
  DWORD value;
  OptionItem* item;
  int32_t parameter;
  int mode;
  PrinterContext* context;
};

LONG Signed(DWORD value) { return static_cast<LONG>(value); }

DWORD ModelNumber(PrinterContext* context, int slot) {
  return static_cast<DWORD>(ModelRecordNumber(context, slot));
}

// Keeps the value when the mode allows and the test holds; else writes the default.
int KeepOrWrite(const HandlerCall& call, bool keep, INT_PTR written) {
  if (call.mode == kMergeMode && keep) return 1;
  WriteItemValue(call.context, call.item, written);
  return 0;
}

int InRange(const HandlerCall& call, LONG low, LONG high) {
  LONG v = Signed(call.value);
  return KeepOrWrite(call, v >= low && v <= high, call.parameter);
}

int InUnsignedRange(const HandlerCall& call, DWORD low, DWORD high) {
  return KeepOrWrite(call, call.value >= low && call.value <= high, call.parameter);
}

bool InModelList(const HandlerCall& call) { return IsModelValue(call.settingId, Signed(call.value)) != 0; }

int WriteDefault(const HandlerCall& call) {
  INT_PTR written = call.parameter;
  if (call.settingId == kSetting_rdmKOLTVer) written = ModelNumber(call.context, kModelSlotKoltVersion);
  return KeepOrWrite(call, false, written);
}

int ModelList(const HandlerCall& call) { return KeepOrWrite(call, InModelList(call), call.parameter); }

int MachineId(const HandlerCall& call) {
  return KeepOrWrite(call, IsModelCode(call.value) != 0, ModelNumber(call.context, kModelSlotMachineId));
}

int Resolution(const HandlerCall& call) {
  if (call.mode == kMergeMode && InModelList(call)) return 1;
  auto quality = static_cast<DWORD>(GetItemValue(call.context, kSetting_dmPrintQuality));
  if (IsValidDmPrintQuality(kSetting_dmPrintQuality, quality, call.context))
    return KeepOrWrite(call, false, Signed(quality));
  int slot = call.settingId == kSetting_rdmDstResolutionW ? kModelSlotDefaultResolutionW
                                                          : kModelSlotDefaultResolutionH;
  return KeepOrWrite(call, false, ModelNumber(call.context, slot));
}

int DisplayUnit(const HandlerCall& call) {
  int slot = call.settingId == kSetting_rdmDspUnit ? kModelSlotDefaultDspUnit : kModelSlotDefaultPrintArea;
  return KeepOrWrite(call, InModelList(call), ModelNumber(call.context, slot));
}

int Language(const HandlerCall& call) {
  int slot =
      call.settingId == kSetting_rdmLanguageID ? kModelSlotDefaultLanguage : kModelSlotDefaultDspLanguage;
  return KeepOrWrite(call, IsKnownLanguage(Signed(call.value)) != 0, ModelNumber(call.context, slot));
}

// Preset numbers 0 to 127; a low byte of 255 stands for no preset.
int PresetNo(const HandlerCall& call) {
  return KeepOrWrite(call, call.value <= 127 || (call.value & 0xFF) == 0xFF, call.parameter);
}

int OutPaperSize(const HandlerCall& call) {
  bool known =
      IsKnownPaperCode(Signed(call.value), call.context) || call.value == kValue_rdmOutPaperSize_SameAsPaper;
  return KeepOrWrite(call, known, call.parameter);
}

int Tray(const HandlerCall& call) {
  return KeepOrWrite(call, IsKnownTrayCode(Signed(call.value), call.context) != 0, call.parameter);
}

int Scale(const HandlerCall& call) { return InUnsignedRange(call, 20, 400); }

int Margin(const HandlerCall& call) {
  auto resolution = static_cast<DWORD>(GetItemValue(call.context, kSetting_rdmDstResolutionW));
  DWORD limit = ConvertFromDisplayUnits(kMetricDisplay, kMarginLimitTenthsMm, resolution);
  return InUnsignedRange(call, 0, limit);
}

int FontPoint(const HandlerCall& call) { return InUnsignedRange(call, 6, 100); }
int AdjustRange(const HandlerCall& call) { return InRange(call, -50, 50); }
int Gamma(const HandlerCall& call) { return InRange(call, 1, 9); }
int Cycle(const HandlerCall& call) { return InRange(call, 1, 99); }
int KeepValue(const HandlerCall&) { return 1; }
int NoHandler(const HandlerCall&) { return 0; }

using Handler = int (*)(const HandlerCall& call);
// By family, in the order of ItemDefaultFamily.
constexpr Handler kHandlers[kItemDefaultFamilyCount] = {
    NoHandler, WriteDefault, ModelList,    MachineId, Resolution, DisplayUnit,
    Language,  PresetNo,     OutPaperSize, Tray,      Scale,      Margin,
    FontPoint, AdjustRange,  Gamma,        Cycle,     KeepValue,
};
}  // namespace

int IsModelCode(DWORD value) {
  PrinterContext* templateContext = GetTemplateContext();
  return templateContext && value == ModelRecordNumber(templateContext, kModelSlotMachineId) ? 1 : 0;
}

int RunItemDefaultHandler(const ItemDefaultRow* row, DWORD value, OptionItem* item, int mode,
                          PrinterContext* context) {
  if (!row || row->family >= kItemDefaultFamilyCount) return 0;
  HandlerCall call{row->settingId, value, item, row->parameter, mode, context};
  return kHandlers[row->family](call);
}

void RunItemDefaultHandlers(BYTE*, PrinterContext* context, int mode) {
  if (!context || !context->settingsImage) return;
  const ItemDefaultRow* rows = GetItemDefaultTable();
  for (DWORD i = 0; i < kItemDefaultRowCount; ++i) {
    const ItemDefaultRow& row = rows[i];
    OptionItem* item = nullptr;
    auto value = static_cast<DWORD>(GetItemValue(context, row.settingId, &item));
    if (SetValidatedValue(row.settingId, value, context) == kSetNoItem && row.family != kNoHandler)
      RunItemDefaultHandler(&row, value, item, mode, context);
  }
}
