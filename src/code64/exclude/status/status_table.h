// The status items of the KOLTDrv API: one row per item id in two runs (ids 1 to 81 and 257
// to 269), each with its enabled word, the newest version of its caller structure, the setting
// whose locks and rules govern it, its handlers and the settings it reports as changed.
#pragma once
#include "winsub/types.h"

struct PrinterContext;

// A set handler answers 1 when it accepted and wrote the value; anything else refuses. A verify
// handler answers 1 when the settings hold what data asked for after the rules ran. Neither
// reads changed or mode: the version field of data decides which fields they read.
using StatusSetHandler = int (*)(PrinterContext* context, DWORD id, BYTE* data, BYTE* changed, int mode);
using StatusVerifyHandler = StatusSetHandler;
// A get handler answers the size of the structure of that version, or -1; with out null it
// answers the size only.
using StatusGetHandler = int (*)(PrinterContext* context, DWORD id, BYTE* out, DWORD version);

constexpr int kStatusAssociatedSlots = 8;

struct StatusItem {
  DWORD id;
  DWORD enabled;
  DWORD structVersion;
  DWORD mainSetting;  // 0: none
  BYTE reserved[8];
  StatusSetHandler set;
  StatusVerifyHandler verify;
  StatusGetHandler get;
  WORD associated[kStatusAssociatedSlots];  // ended by the first 0
};

constexpr DWORD kStatusBasicCount = 81;
constexpr DWORD kStatusExtendedFirst = 257;
constexpr DWORD kStatusExtendedCount = 13;
constexpr DWORD kStatusExtendedLast = kStatusExtendedFirst + kStatusExtendedCount - 1;

// The 94 rows: the basic run first (row id - 1), then the extended run (row 81 + id - 257).
extern const StatusItem StatusItemTable[kStatusBasicCount + kStatusExtendedCount];

// The row of an id by the table alone, whatever the API level allows; null for 0, the ids
// between the runs and ids above them. The level's limits are the row lookup's own concern.
const StatusItem* StatusItemRowOfId(DWORD id);
// The row of id as far as the current level's counts reach, or null.
const StatusItem* findStatusEntry(DWORD id);
// The same at a given level.
const StatusItem* findStatusEntryAt(int level, DWORD id);
