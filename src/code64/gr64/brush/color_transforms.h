// The colour transforms an instance made for GDI's image colour management, each with the
// destination profile it was built on. Both are released together when GDI deletes the
// transform, and whatever is left when the instance goes.
#pragma once
#include "winsub/types.h"

struct Pdev;

struct ColorTransformPair {
  HANDLE transform;
  HANDLE profile;
};
// GDI keeps few transforms alive at once; a create beyond this many answers NULL.
constexpr int kColorTransformSlots = 8;

// Deletes every transform and closes every profile still held.
void ReleaseColorTransforms(Pdev* pdev);
// Moves the pairs of a reset's old instance to the new one; the old one holds none after.
void HandOverColorTransforms(Pdev* from, Pdev* to);
