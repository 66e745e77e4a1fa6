/*
 * Compares a width and length with a minimum and a maximum pair whose layout depends on the API
 * level. The level picks the capabilities to query, the stride at which a pair is read and whether
 * the size is cut to 16 bits, so the same level must be passed to both public functions.
 */
#include "status/custom_size_range.h"

#include "tables/setting_ids.h"
#include "winsub/unaligned.h"

namespace {

// Index 0 is the width and 1 the length: the length sits at byte 2 below level 16 and at byte 4
// from it on.
LONG PairValue(int level, const BYTE* pair, int index) {
  if (level < kCustomSizeWideLevel) return winsub::LoadI16(pair + 2 * static_cast<ptrdiff_t>(index));
  return winsub::LoadI32(pair + 4 * static_cast<ptrdiff_t>(index));
}

// The narrow capabilities carry 16-bit sizes, so the size is cut as they would cut it.
LONG Comparable(int level, LONG value) {
  // Below level 16 a value of 67636 is compared as 2100, and 40000 as -25536, because the low 16
  // bits are read as signed.
  return level < kCustomSizeWideLevel ? static_cast<SHORT>(static_cast<uint16_t>(value & 0xFFFF)) : value;
}

}  // namespace

CustomSizeCapabilities CustomSizeCapabilitiesAt(int level) {
  if (level < kCustomSizeWideLevel) return {kCapability_NarrowMinimum, kCapability_NarrowMaximum, 4};
  return {kCapability_WideMinimum, kCapability_WideMaximum, 8};
}

int IsSizeWithinPairs(int level, LONG width, LONG length, const BYTE* minimum, const BYTE* maximum) {
  if (width == 0 || length == 0 || !minimum || !maximum) return 0;
  LONG w = Comparable(level, width);
  LONG l = Comparable(level, length);
  if (w < PairValue(level, minimum, 0) || w > PairValue(level, maximum, 0)) return 0;
  if (l < PairValue(level, minimum, 1) || l > PairValue(level, maximum, 1)) return 0;
  return 1;
}
