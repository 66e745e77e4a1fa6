#include "brush/color_transforms.h"
#include "pdev/hooks.h"
#include "pdev/pdev.h"
#include "winsub/icm.h"

namespace {
void ReleasePair(ColorTransformPair* pair) {
  if (pair->transform) DeleteColorTransform(static_cast<HTRANSFORM>(pair->transform));
  if (pair->profile) CloseColorProfile(static_cast<HPROFILE>(pair->profile));
  *pair = {};
}
}  // namespace

// Deletes the pair GDI names. For a handle the instance does not know, the one pair it holds
// goes; with several held none can be told apart, and the rest wait for the instance's end.
BOOL WINAPI DrvIcmDeleteColorTransform(DHPDEV dhpdev, HANDLE hcmXform) {
  Pdev* pdev = CheckedPdev(dhpdev);
  if (!pdev) return FALSE;
  ColorTransformPair* held = nullptr;
  int count = 0;
  for (ColorTransformPair& pair : pdev->colorTransforms) {
    if (hcmXform && pair.transform == hcmXform) {
      ReleasePair(&pair);
      return TRUE;
    }
    if (pair.transform || pair.profile) {
      held = &pair;
      ++count;
    }
  }
  if (count == 1) ReleasePair(held);
  return TRUE;
}
