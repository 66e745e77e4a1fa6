/*
 * Handles two module events and answers 0 to the rest. A disabled-state query is decided from the
 * stamp list box beside the button, by how many stamps it holds and which is selected, and the
 * answer is written into the control's state bits. A picture-layer event draws two previews into
 * the caller's target. The event number decides which record type params is cast to, so the two
 * must match.
 */
#include "ui64/pictures/stamp_event_hook.h"

#include "modules/module_table.h"
#include "tables/control_ids.h"
#include "ui64/module_calls/stamp_list_files.h"
#include "ui64/pictures/illustration_overlays.h"
#include "winsub/user.h"

namespace {
HWND StampListBeside(const ControlStateEventParams* record) {
  HWND dialog = record->page ? record->page->window : nullptr;
  if (!dialog && record->control->window) dialog = GetParent(record->control->window);
  return dialog ? GetDlgItem(dialog, kControl_RPD_IDC_EDIT_CHOICE_STAMP_TYPE) : nullptr;
}

int ButtonState(PrinterContext* context, ControlStateEventParams* record) {
  ControlRecord* control = record->control;
  WORD id = control->controlId;
  bool newButton = id == kControl_RPD_IDC_EDIT_BUTTON_CHARSTAMP ||
                   id == kControl_RPD_IDC_EDIT_BUTTON_IMAGESTAMP ||
                   id == kControl_RPD_IDC_EDIT_BUTTON_OVERLAY;
  if (!newButton && id != kControl_RPD_IDC_EDIT_BUTTON_STAMP_DEL && id != kControl_RPD_IDC_EDIT_BUTTON_STAMP)
    return 0;
  // With no list found, the new-stamp buttons stay enabled while edit and delete are disabled.
  // CB_GETCURSEL gives -1 without a selection, hence the tests below zero. Were
  // ProtectedStampCount 5, index 4 would disable delete and index 5 would allow it.
  HWND list = StampListBeside(record);
  // The edit button needs a chosen stamp to edit; the delete button one the user added.
  bool disabled = newButton ? list && SendMessageW(list, CB_GETCOUNT, 0, 0) >= kMostStamps
                  : id == kControl_RPD_IDC_EDIT_BUTTON_STAMP
                      ? !list || SendMessageW(list, CB_GETCURSEL, 0, 0) < 0
                      : !list || SendMessageW(list, CB_GETCURSEL, 0, 0) < 0 ||
                            SendMessageW(list, CB_GETCURSEL, 0, 0) < ProtectedStampCount(context);
  // Enabled: the constraint node decides; a button without one must not keep the disabled bits
  // an earlier answer left.
  control->state =
      static_cast<WORD>((control->state & ~kControlDisabledMask) | (disabled ? kControlDisabled : 0));
  // Both outcomes answer 1, but only a disabled button sets handled.
  if (!disabled) return 1;
  record->handled = 1;
  return 1;
}

int DrawOverlays(PrinterContext* context, const PageOverlayEventParams* overlay) {
  DrawWatermarkPreview(context, overlay->control, overlay->paperWidth, overlay->paperHeight, overlay->target,
                       overlay->rect);
  DrawCopyGuardPreview(context, overlay->control, overlay->paperWidth, overlay->paperHeight, overlay->target,
                       overlay->rect);
  return 1;
}
}  // namespace

int StampEventHook(PrinterContext* context, DWORD event, void* params, void*) {
  if (!params) return 0;
  if (event == kModuleEventControlDisabledState) {
    auto* record = static_cast<ControlStateEventParams*>(params);
    // ButtonState reads the control without a check, so a record lacking one is turned away here.
    return record->control ? ButtonState(context, record) : 0;
  }
  if (event == kModuleEventPictureLayer)
    return DrawOverlays(context, static_cast<const PageOverlayEventParams*>(params));
  return 0;
}
