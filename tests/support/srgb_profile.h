// Colour profiles as the bytes of ICC files, for the colour and profile-list tests.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "winsub/windows.h"

std::vector<BYTE> SrgbProfileBytes();
// The header of a profile of this printer family (printer class, RGB in and out, its module and
// maker tags), zero-filled to size bytes (at least 52).
std::string FamilyProfileHeader(size_t size);
