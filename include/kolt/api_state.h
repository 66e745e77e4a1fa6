// The state block of the KOLTDrv settings API, kept in a context's work area. The common
// library reads and writes only the two fields below; the rest belongs to the API.
#pragma once
#include "winsub/types.h"

struct ApiStateBlock {
  DWORD lastDeviceQueryStatus;  // status of the last failed device query
  DWORD chapterDeleteIndex;     // chapter entry the API asks to delete
};
