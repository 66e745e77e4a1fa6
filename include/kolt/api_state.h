// The state block of the KOLTDrv settings API, kept in a context's work area and owned by the
// API. The common library reads and writes only lastDeviceQueryStatus (the API's last error)
// and chapterDeleteIndex (the chapter entry the API asks to delete).
#pragma once
#include <cstddef>

#include "winsub/types.h"

struct ApiStateBlock {
  BYTE* lockSnapshot;           // extended status count at the requested level x 64 bytes
  BYTE* qualitySnapshot;        // a copy of the settings image, for the quality save
  DWORD lastDeviceQueryStatus;  // the handle's last error (also a failed device query's status)
  DWORD chapterDeleteIndex;     // chapter entry the API asks to delete
  DWORD handle;                 // the settings handle of the context, 0 while unregistered
  DWORD lockSnapshotIds;        // status ids the lock snapshot has room for
  DWORD loadShareChoices;       // bit i: load-share choice i is offered by this printer
  DWORD reserved;
};
static_assert(sizeof(ApiStateBlock) == 40);
static_assert(offsetof(ApiStateBlock, lockSnapshot) == 0 && offsetof(ApiStateBlock, qualitySnapshot) == 8 &&
              offsetof(ApiStateBlock, lastDeviceQueryStatus) == 16 &&
              offsetof(ApiStateBlock, chapterDeleteIndex) == 20 && offsetof(ApiStateBlock, handle) == 24 &&
              offsetof(ApiStateBlock, lockSnapshotIds) == 28 &&
              offsetof(ApiStateBlock, loadShareChoices) == 32);
