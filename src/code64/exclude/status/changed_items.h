// The changed-item bitmap a set hands back: item n is bit 0x80 >> ((n - 1) mod 8) of byte
// (n - 1) / 8, most significant bit first, the layout of the supported-item bitmap. The caller's
// buffer is 32 bytes below API level 6 and 64 bytes from level 6 on, so every write is bounded
// by the size of the current level: an item whose bit lies beyond it is never written.
#pragma once
#include "winsub/types.h"

constexpr DWORD kChangedBitmapSmall = 32;
constexpr DWORD kChangedBitmapLarge = 64;

DWORD ChangedBitmapSize(int level);
// Zeroes the bitmap in the size of the level; null does nothing.
void ZeroChangedBitmap(BYTE* changed, int level);
// Sets, clears or tests the bit of an item; ids 0 and beyond the level's size are ignored (and
// test as 0), as is a null bitmap.
void SetChangedItem(BYTE* changed, int level, DWORD id);
void ClearChangedItem(BYTE* changed, int level, DWORD id);
int IsItemChanged(const BYTE* changed, int level, DWORD id);
