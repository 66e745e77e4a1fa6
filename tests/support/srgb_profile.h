// The sRGB colour profile as the bytes of an ICC file, the profile the colour tests open.
#pragma once
#include <vector>

#include "winsub/windows.h"

std::vector<BYTE> SrgbProfileBytes();
