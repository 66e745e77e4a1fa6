// The value of an item in a saved settings image, read through the item's own numeric type.
#include "drv/api_support.h"
#include "kolt/model_records.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"

// The block offsets at DEVMODE bytes 361, 363 and 365 of the saved image place the field; the
// store's field lookup bounds them to the image.
const BYTE* savedItemAddress(const OptionItem* item, const BYTE* savedImage) {
  return ItemFieldAddress(savedImage, item);
}

INT_PTR ReadSavedSettingValue(const OptionItem* item, const BYTE* savedImage) {
  const BYTE* field = savedItemAddress(item, savedImage);
  if (!field) return 0;
  DWORD type = DescriptorType(item->descriptor);
  // Types 24 to 47 are types 16 to 23 and the plain types one, two or three bytes further on.
  if (type >= 24 && type <= 31) {
    type -= 8;
    field += 1;
  } else if (type >= 32 && type <= 39) {
    type -= 16;
    field += 2;
  } else if (type >= 40 && type <= 47) {
    type -= 24;
    field += 3;
  }
  // Four bytes at most are read; none of them may lie past the image.
  if (field + 4 > savedImage + kSettingsImageBytes) return 0;
  if (type >= 16 && type <= 23) return (field[0] >> (type - 16)) & 1;
  switch (type) {
    case 1:
      return static_cast<signed char>(field[0]);
    case 2: {
      int16_t value;
      __builtin_memcpy(&value, field, sizeof value);
      return value;
    }
    case 3:
    case 6: {
      int32_t value;
      __builtin_memcpy(&value, field, sizeof value);
      return value;
    }
    case 4:
      return field[0];
    case 5: {
      uint16_t value;
      __builtin_memcpy(&value, field, sizeof value);
      return value;
    }
    default:
      return 0;
  }
}
