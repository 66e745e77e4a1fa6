// Stub until the stamp module's interface half: event 7 lays both previews over the page
// picture and answers 1; every other event answers 0.
#include "ui64/pictures/stamp_event_hook.h"

#include "modules/module_table.h"
#include "ui64/pictures/illustration_overlays.h"

int StampEventHook(PrinterContext* context, DWORD event, void* params, void*) {
  if (event != kModuleEventPictureLayer || !params) return 0;
  const auto* overlay = static_cast<const PageOverlayEventParams*>(params);
  DrawWatermarkPreview(context, overlay->control, overlay->paperWidth, overlay->paperHeight, overlay->target,
                       overlay->rect);
  DrawCopyGuardPreview(context, overlay->control, overlay->paperWidth, overlay->paperHeight, overlay->target,
                       overlay->rect);
  return 1;
}
