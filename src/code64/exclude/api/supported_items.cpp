#include "api/supported_items.h"

#include "drv/api_frame.h"
#include "drv/caps_table.h"
#include "status/status_table.h"

// The maps hold every id of the requested level. The level is passed to the lookups rather
// than set as the current level, so that queries on other threads never see it change.
void BuildSupportedItemMaps() {
  int level = requestedApiLevel();
  BYTE caps[kSupportedItemMapBytes] = {};
  BYTE status[kSupportedItemMapBytes] = {};
  for (DWORD id = 1; id <= kCapsHighestId; ++id) {
    const CapsRow* row = findCapsEntryAt(level, id);
    if (row && row->enabled && TestMapBit(getSupportedIdMask(kIdKindCaps), id)) SetMapBit(caps, id);
  }
  for (DWORD id = 1; id <= kStatusHighestId; ++id) {
    const StatusItem* row = findStatusEntryAt(level, id);
    if (row && row->enabled && TestMapBit(getSupportedIdMask(kIdKindStatus), id)) SetMapBit(status, id);
  }
  StoreSupportedItemMaps(caps, status);
}
