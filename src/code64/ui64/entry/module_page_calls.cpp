/*
 * Gives other code one constant table of function pointers into the interface's controls,
 * messages, pictures and sub-dialogs. Most entries point straight at an existing function, and two
 * small local adapters fit the rest to the table's signatures.
 */
#include "ui64/modules/module_page_calls.h"

#include "ui64/change/control_values.h"
#include "ui64/change/messages.h"
#include "ui64/change/option_change.h"
#include "ui64/controls/control_kinds.h"
#include "ui64/controls/list_refreshers.h"
#include "ui64/controls/page_refresh.h"
#include "ui64/pictures/picture_engine.h"
#include "ui64/sheet/sub_dialog.h"

namespace {
void RefreshDeviceChoices(PrinterContext* context) {
  RefreshSourceTrayLists(context);
  RefreshOutputTrayLists(context);
  RefreshPaperSizeLists(context);
}

// Narrows the picture engine's longer argument list to what the table offers; the remaining layer
// arguments are fixed here.
void DrawPicture(PrinterContext* context, const PageRecord* page, const ControlRecord* control, HDC dc,
                 const RECT* rect, int pictureId) {
  DrawPictureLayer(context, page, control, dc, rect, 0, 0, static_cast<uint64_t>(pictureId), 1, 0);
}
}  // namespace

// constinit has the table filled before any dynamic initializer runs, so start-up code may use it.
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
    .drawPicture = DrawPicture,
};
