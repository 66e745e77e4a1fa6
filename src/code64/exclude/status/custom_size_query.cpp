/*
 * Answers the range question for the current API level: it picks that level's two capabilities,
 * reads both pairs into zeroed buffers and leaves the comparison to IsSizeWithinPairs.
 */
#include "drv/api_frame.h"
#include "status/custom_size_range.h"
#include "status/item_fields.h"

int isCustomSizeInRange(PrinterContext* context, LONG width, LONG length) {
  int level = currentApiLevel();
  CustomSizeCapabilities caps = CustomSizeCapabilitiesAt(level);
  // Eight bytes hold the larger layout, two 32-bit values; the narrow one fills four.
  BYTE minimum[8] = {};
  BYTE maximum[8] = {};
  int32_t gotMinimum = CapabilityKeepingPrinter(context, caps.minimum, minimum);
  int32_t gotMaximum = CapabilityKeepingPrinter(context, caps.maximum, maximum);
  // A result of 0 or -1 from either query counts as no usable range, so the size is reported as
  // outside it.
  if (gotMinimum == 0 || gotMinimum == -1 || gotMaximum == 0 || gotMaximum == -1) return 0;
  return IsSizeWithinPairs(level, width, length, minimum, maximum);
}
