#include "ui64/services/help_model.h"

#include "foundation/model_record.h"

namespace {
// The help-kind word is the upper half of this model-record slot; its bit 0 means HTML Help.
constexpr int kModelSlotHelpKind = 66;
constexpr int kHelpKindShift = 32;
}  // namespace

int IsHtmlHelpModel(PrinterContext* context) {
  return static_cast<int>((ModelRecordNumber(context, kModelSlotHelpKind) >> kHelpKindShift) & 1);
}
