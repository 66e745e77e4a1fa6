#include "ui64/services/sheet_commit.h"

#include <cstddef>
#include <cstring>

#include "foundation/context_records.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "settings/values/command_values.h"
#include "tables/setting_ids.h"
#include "ui64/services/devmode_sizes.h"

namespace {
// The caller's collate choice stands when it asked for one while editing a document's own
// settings; otherwise the sort setting decides, and a model without a sort choice says none.
void ApplyCollateRule(PrinterContext* context, const DEVMODEW* input, BYTE* target) {
  DWORD fields = 0;
  std::memcpy(&fields, target + offsetof(DEVMODEW, dmFields), sizeof fields);
  SHORT collate = 0;
  if (HasSortChoice(context)) {
    bool callerChose = input && (input->dmFields & DM_COLLATE);
    if (callerChose && GetCallSrc(context) != 1) return;
    fields |= DM_COLLATE;
    collate = GetItemValue(context, kSetting_rdmFuncSelectSort) != 0 ? 1 : 0;
  } else {
    fields &= ~DM_COLLATE;
  }
  std::memcpy(target + offsetof(DEVMODEW, dmFields), &fields, sizeof fields);
  std::memcpy(target + offsetof(DEVMODEW, dmCollate), &collate, sizeof collate);
}
}  // namespace

int WriteDevmodeOut(PrinterContext* context, const DEVMODEW* input, DEVMODEW* output, DWORD mode, int noUi) {
  // Stub until S7-1: no compact settings block and no clearing of the job-credential values.
  if (!(mode & (DM_UPDATE | DM_COPY))) return 1;
  if (!context || !context->settingsImage) return 0;
  if ((mode & DM_COPY) || noUi) {
    int written = WriteCallerDevmode(context->settingsImage, input, output, context);
    if (output && written > 0) ApplyCollateRule(context, input, reinterpret_cast<BYTE*>(output));
    return written;
  }
  int written = output ? WriteCallerDevmode(context->settingsImage, input, output, context) : 1;
  ApplyCollateRule(context, input, context->settingsImage);
  return written;
}
