// The size of one value entry in an item's chain, by the item's base type: the one rule the
// compiler allocates by and the relocator checks an image by.
#pragma once
#include <cstdint>

#include "kolt/description.h"

inline uint32_t DescValueEntrySize(uint16_t base) {
  switch (base) {
    case kUiPickPage:
      return sizeof(PageDescValue);
    case kUiPickSlot:
      return sizeof(SlotDescValue);
    case kUiFontTbl:
      return sizeof(FontTableDescValue);
    default:
      return sizeof(DescValue);
  }
}
