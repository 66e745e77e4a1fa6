/* The public status-item header compiled as C11: its static asserts hold in C too, and the
 * layout C sees is handed to the C++ test to compare. */
#include <stddef.h>

#include "kolt/koltdrv_items.h"

size_t KoltDrvItemsLayoutFromC(int which);

size_t KoltDrvItemsLayoutFromC(int which) {
  switch (which) {
    case 0:
      return sizeof(KoltDrvSimpleItem);
    case 1:
      return sizeof(KoltDrvSettingsFile);
    case 2:
      return sizeof(KoltDrvJobTypeV3);
    case 3:
      return offsetof(KoltDrvJobTypeV3, sharedPrinterData);
    case 4:
      return sizeof(KoltDrvStampV3);
    case 5:
      return offsetof(KoltDrvDriverInfo, u.fields.bufferBytes);
    case 6:
      return sizeof(KoltDrvCopyProtect);
    case 7:
      return offsetof(KoltDrvPreset, number);
    case 8:
      return sizeof(KoltDrvPerfectBinding);
    case 9:
      return offsetof(KoltDrvColorAdjust, imageVariant);
    default:
      return 0;
  }
}
