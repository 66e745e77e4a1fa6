// The colour transforms an instance made for GDI's image colour management, each with the
// destination profile it was built on; the instance holds a fixed number of slots.
#pragma once
#include "winsub/types.h"

struct ColorTransformPair {
  HANDLE transform;
  HANDLE profile;
};
// GDI keeps few transforms alive at once; a create beyond this many answers NULL.
constexpr int kColorTransformSlots = 8;
