// Settings files: the mask that says what a load or save of a settings file covers, and the
// status a load leaves in the work area. Read by the settings API, the interface and kolthost.
#pragma once
#include "winsub/types.h"

// Bits of a settings-file mask.
enum : DWORD {
  kRstLoad = 0x1,
  kRstSave = 0x2,
  kRstPresetItems = 0x4,          // item flag group 0xc
  kRstLanguageItems = 0x8,        // not settings 1..5, 530, 531, 562, 563
  kRstQualityItems = 0x10,        // item flag group 0x30
  kRstStampItems = 0x20,          // item flag group 0xc0; 1051..1061 become stamp items
  kRstFreeSizeItems = 0x80,       // wdmFreeSizeName .. wdmFreeSizeOrient
  kRstExtendedDevice = 0x100,     // the whole table, extended device items only
  kRstSrcFreeSizeItems = 0x200,   // wdmSrcFreeSizeName .. wdmSrcFreeSizeOrient
  kRstDefaultSection = 0x800,     // section "KOLTRsdSection", preset items only
  kRstWorkItems = 0x1000,         // storage class 3 only
  kRstCopyBetweenFiles = 0x2000,  // language section on load, printer section on save, no check
  kRstFullMarker = 0x8000,        // part of a full load or save
  kRstLanguageSection = 0x10000,  // save into the language section
  kRstDriverSection = 0x20000,    // presets with 4 and 2; on load the driver-name section
};

// Settings-file status of the last load (GetSettingsFileStatus).
enum : DWORD {
  kRstStatusLoaded = 0,
  kRstStatusHeaderMismatch = 1,
  kRstStatusUnreadable = 2,
  kRstStatusLockedDiffers = 3,
};

// Flags of the device-item list and its item ranges.
enum : DWORD {
  kDeviceListRead = 0x1,
  kDeviceListWrite = 0x2,
  kDeviceListInDataFolder = 0x8,  // "QV71N855.txt"; the log-code items left out
};

// Header values a save writes and the version steps a load checks.
inline constexpr DWORD kRstVersionMissing = 0xFFFF;
