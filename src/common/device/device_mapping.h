// The device's configuration turned into device settings: installed trays and options, each
// tray's paper, media, orientation and lock, the default cover, slip-sheet, reverse-cover and
// chapter trays, memory, and the firmware version blobs. A failed mapping leaves settings
// block 2 as it was.
#pragma once
#include <cstdint>

#include "kolt/bidi_api.h"
#include "winsub/windows.h"

struct PrinterContext;

// The normal pass over an open query: trays, options, memory and the system version, then
// the job values and the save of the device items. 1 when the mapping succeeded; 0 with
// settings block 2 restored otherwise.
int StoreBidiResults(BidiApiTable* table, HANDLE device, HANDLE query, PrinterContext* context);
// The query-only pass: the system version, then the emulation version. 1 when the system
// version step succeeded.
int QueryOnlyPass(BidiApiTable* table, HANDLE device, HANDLE query, PrinterContext* context);

// The steps. Each answers 1, or 0 when a block could not be allocated; an absent block maps
// nothing and answers 1.
int MapTrayData(BidiApiTable* table, HANDLE query, PrinterContext* context);
int StoreInstalledOptions(BidiApiTable* table, HANDLE query, PrinterContext* context);
int StoreMemorySize(BidiApiTable* table, HANDLE query, PrinterContext* context);
int StoreSystemVersion(BidiApiTable* table, HANDLE query, PrinterContext* context);
// Begins the job category query in *query (replacing it) and reads the memory type, the
// emulation version and rdmOther; always 1.
int StoreJobValues(BidiApiTable* table, HANDLE device, HANDLE* query, PrinterContext* context);
// Begins the job category query in *query and reads the emulation version; always 1.
int StoreEmulationVersion(BidiApiTable* table, HANDLE device, HANDLE* query, PrinterContext* context);

// The preferred tray code of a list of device tray codes; 0 when none is in the priority list.
inline constexpr int kTrayPriorityCount = 24;
extern const WORD TrayPriorityList[kTrayPriorityCount + 1];
int32_t PickPreferredPaper(const int32_t* codes, DWORD count);

// rdmCoverDefTray, rdmMPDefTray and rdmReverseCoverDefTray := the input-source value of the
// preferred listed tray, or of device tray 3 when none is preferred; 1 when the list had a tray.
int SetCoverDefaultTray(const int32_t* codes, DWORD count, PrinterContext* context);
int SetMPDefaultTray(const int32_t* codes, DWORD count, PrinterContext* context);
int SetReverseCoverDefaultTray(const int32_t* codes, DWORD count, PrinterContext* context);

// Whether a tray with that flag word has chapter role 1 to 3 (0: any of them), as the chapter
// module answers; 0 without the module.
int AskTrayRole(DWORD trayFlags, DWORD role, PrinterContext* context);
// Asks the chapter module to record a tray of chapter roles as their default tray and to mark
// the roles found in *roleMask.
void RaiseSetDefaultChapterTray(DWORD trayFlags, LONG trayValue, BYTE* roleMask, PrinterContext* context);
// Asks the chapter module to reset the default chapter trays.
void RaiseResetDefaultChapterTrays(PrinterContext* context);

// The acquired default trays into the cover, back-cover, slip-sheet, reverse-cover and
// chapter tray settings, unless a batch-install configuration exists.
void CopyAcquiredTrayDefaults(PrinterContext* context);

// Records the system error of a failed device call as the settings API's status.
void RecordBidiFailure(PrinterContext* context);
// 1 when the per-user INI copy in the data folder holds a batch-install configuration.
int HasBatchInstRst(PrinterContext* context);
