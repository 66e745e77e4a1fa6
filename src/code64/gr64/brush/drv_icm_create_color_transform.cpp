/*
 * Builds a colour transform for GDI from the destination profile passed in memory and keeps the
 * transform and its profile handle together in a slot of the instance. A slot is written only once
 * both handles exist, so a failed call leaves the table as it was. Release and hand-over walk that
 * same table and clear the slots they have dealt with.
 */
#include "brush/color_transforms.h"
#include "pdev/hooks.h"
#include "pdev/pdev.h"
#include "winsub/icm.h"

namespace {
constexpr DWORD kShareRead = 1;     // FILE_SHARE_READ
constexpr DWORD kOpenExisting = 3;  // OPEN_EXISTING
constexpr DWORD kBestMode = 3;      // BEST_MODE

ColorTransformPair* FreeSlot(Pdev* pdev) {
  for (ColorTransformPair& pair : pdev->colorTransforms)
    if (!pair.transform && !pair.profile) return &pair;
  return nullptr;
}
}  // namespace

void ReleaseColorTransforms(Pdev* pdev) {
  for (ColorTransformPair& pair : pdev->colorTransforms) {
    if (pair.transform) DeleteColorTransform(static_cast<HTRANSFORM>(pair.transform));
    if (pair.profile) CloseColorProfile(static_cast<HPROFILE>(pair.profile));
    pair = {};
  }
}

void HandOverColorTransforms(Pdev* from, Pdev* to) {
  // Whatever the target already holds must go first: the copies below overwrite its handles, which
  // would then leak.
  ReleaseColorTransforms(to);
  for (int i = 0; i < kColorTransformSlots; ++i) {
    to->colorTransforms[i] = from->colorTransforms[i];
    from->colorTransforms[i] = {};
  }
}

// Only the destination profile counts: the transform goes from the application's colour
// space to the device.
HANDLE WINAPI DrvIcmCreateColorTransform(DHPDEV dhpdev, void* pLogColorSpace, PVOID, ULONG,
                                         PVOID pvDestProfile, ULONG cjDestProfile, PVOID, ULONG, DWORD) {
  Pdev* pdev = CheckedPdev(dhpdev);
  if (!pdev) return nullptr;
  ColorTransformPair* slot = FreeSlot(pdev);
  if (!slot) return nullptr;
  PROFILE profile = {PROFILE_MEMBUFFER, pvDestProfile, cjDestProfile};
  HPROFILE opened = OpenColorProfileW(&profile, PROFILE_READ, kShareRead, kOpenExisting);
  if (!opened) return nullptr;
  HTRANSFORM transform =
      CreateColorTransformW(static_cast<LPLOGCOLORSPACEW>(pLogColorSpace), opened, nullptr, kBestMode);
  if (!transform) {
    // No slot has the profile yet, so it has to be closed here.
    CloseColorProfile(opened);
    return nullptr;
  }
  *slot = {transform, opened};
  return transform;
}
