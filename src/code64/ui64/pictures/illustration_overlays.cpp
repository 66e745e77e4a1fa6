// The watermark and copy-guard overlays of the page illustrations.
#include "ui64/pictures/illustration_overlays.h"

#include "ui64/tables/page_pictures.h"

int OverlayAngleIndex(int degrees) {
  int index = (kRotationSteps - degrees % kRotationSteps) % kRotationSteps;
  return index;
}

POINT RotateOverlayPoint(POINT point, int angle) {
  int a = ((angle % kRotationSteps) + kRotationSteps) % kRotationSteps;
  const SHORT* sines = GetRotationSines();
  const SHORT* cosines = GetRotationCosines();
  return POINT{(cosines[a] * point.x - sines[a] * point.y) / 100,
               (sines[a] * point.x + cosines[a] * point.y) / 100};
}

void DrawWatermarkPreview(PrinterContext*, const ControlRecord*, int64_t, int64_t, HDC, const RECT*) {}
void DrawCopyGuardPreview(PrinterContext*, const ControlRecord*, int64_t, int64_t, HDC, const RECT*) {}
