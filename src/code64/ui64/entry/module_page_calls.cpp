#include "ui64/modules/module_page_calls.h"

#include "ui64/change/control_values.h"
#include "ui64/change/messages.h"
#include "ui64/change/option_change.h"
#include "ui64/controls/choice_controls.h"
#include "ui64/controls/control_kinds.h"
#include "ui64/controls/list_refreshers.h"
#include "ui64/controls/page_refresh.h"
#include "ui64/controls/tray_statics.h"
#include "ui64/sheet/sub_dialog.h"

namespace {
void RefreshDeviceChoices(PrinterContext* context) {
  RefreshSourceTrayLists(context);
  RefreshOutputTrayLists(context);
  RefreshPaperSizeLists(context);
}
}  // namespace

static_assert(static_cast<int>(kModuleTrayWithMedia) == static_cast<int>(kTrayInfoWithMedia) &&
              static_cast<int>(kModuleTrayWithPaper) == static_cast<int>(kTrayInfoWithPaper) &&
              static_cast<int>(kModuleTrayName) == static_cast<int>(kTrayInfoName));

constinit const ModulePageCalls kModulePageCalls = {
    .applyControlValue = ApplyControlValue,
    .checkOptionChange = CheckOptionChange,
    .runKindCommand = RunKindCommand,
    .refreshPresetControls = RefreshPresetControls,
    .refreshDeviceChoices = RefreshDeviceChoices,
    .refreshPage = RefreshPage,
    .openSubDialog = OpenSubDialog,
    .showMessageStyled = ShowMessageStyled,
    .applyOptionChange = ApplyOptionChange,
    .paintTrayInfo = PaintTrayInfo,
    .selectComboByValue = SelectComboByValue,
};
