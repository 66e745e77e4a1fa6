// The per-user preset list's keys and the preset snapshots of the work area, as the preset
// list writer and the module instances use them. The list's section is GetUserIniSection.
#pragma once
#include "persistence/device_store.h"
#include "winsub/windows.h"

struct PrinterContext;

// What kind of key PresetKeyName builds for a preset index.
enum : int { kPresetKeyPath = 0, kPresetKeyName = 1, kPresetKeyComment = 2 };

// "PresetList%d" for index into buffer (capacity characters), followed by "Name" for kind 1
// or "Comment" for kind 2; the buffer, or null when the key does not fit.
WCHAR* PresetKeyName(WCHAR* buffer, DWORD capacity, int index, int kind);

// PresetSnapshot modes.
enum : int {
  kPresetSnapshotForget = 0,   // forget the 16 slots without freeing (a new work area)
  kPresetSnapshotRestore = 1,  // put the key's snapshot back into the settings
  kPresetSnapshotTake = 2,     // take the key's snapshot
  kPresetSnapshotFree = 3,     // free every slot and forget it
};
// The snapshot slots of the work area's preset snapshots. Modes 1 and 2 name the preset by
// its key (PresetKeyName of index 0 to 15); modes 0 and 3 ignore the key. 0 when there is
// nothing to restore or take.
int PresetSnapshot(PrinterContext* context, const WCHAR* key, int mode);

// ---- Presets --------------------------------------------------------------------------------

// A preset names its stamp by index: the stamp stays selected while the stamp list holds it,
// else the stamp is switched off.
void KeepListedStamp(PrinterContext* context);

// "Count" of the user-list section (0 when missing).
int GetPresetCount(PrinterContext* context);
// Loads the preset file stored under key (preset 0's file when that path is empty) with the
// preset mask, switches off a stamp the list no longer holds, takes the preset's snapshot and
// refreshes the modules. The settings-file load's answer.
int ApplyPresetByName(PrinterContext* context, const WCHAR* key);
// ApplyPresetByName with preset index's key for 0 to 15; any other index does nothing (0).
int ApplyPresetByIndex(PrinterContext* context, int index);

// ---- Quality sets ---------------------------------------------------------------------------

// "QualityCount" of the user-list section (0 when missing).
int GetQualityCount(PrinterContext* context);
// The quality items from the file stored under key, then (not in koltgr) wdmUserSetName from
// the key's "Name". The settings-file load's answer.
int LoadQualityFileByKey(PrinterContext* context, const WCHAR* key);
// The quality items into the file stored under key (or quality set index); the save's answer.
int SaveQualityFileByKey(PrinterContext* context, const WCHAR* key);
int SaveQualityEntry(PrinterContext* context, int index);
// The quality items of the installed companion ("rsq" beside the per-user copy of the stored
// file), read from its language section, then wdmUserSetName from the key's "Name".
int LoadQualityRsqByKey(PrinterContext* context, const WCHAR* key);
int LoadQualityRsqEntry(PrinterContext* context, int index);

// ---- Stamps ---------------------------------------------------------------------------------

// A stamp's kind (rdmWmKind).
enum : INT_PTR { kStampText = 1, kStampImage = 2, kStampOverlay = 3 };
// The stamp that stands for the settings of the driver's own stamp functions; it is saved
// without being counted.
constexpr int kScratchStamp = 256;
// "StampCount" of the language section (0 when missing or negative).
int GetStampCount(PrinterContext* context);
// Writes "StampCount" as decimal text; 1 when written.
int SetStampCount(PrinterContext* context, int count);
// "Stamp%d%s" with index and the language code into buffer; the buffer, or null when the name
// does not fit.
WCHAR* StampKeyName(WCHAR* buffer, DWORD capacity, int index, PrinterContext* context);
// The stamp items from or into a stamp section of the per-user INI; the settings file's answer.
int LoadStampSection(PrinterContext* context, const WCHAR* section);
int SaveStampSection(PrinterContext* context, const WCHAR* section);
// Loads stamp index into the settings and sets rdmWmID to it; the load's answer.
int SelectStamp(PrinterContext* context, int index);
// Saves the stamp items as stamp index: rdmWmID := index, the section written, "StampCount"
// raised to index + 1 when the list is shorter (never for the scratch stamp), all under the
// global mutex; then the preset snapshots are dropped. The save's answer.
int SaveStamp(PrinterContext* context, int index);

// ---- Custom sizes ---------------------------------------------------------------------------

// The four settings of a custom-size slot.
struct FreeSizeSlotItems {
  WORD width, length, tray, orientation;
};
// Ten rows, slot 0 first, and a zero row.
const FreeSizeSlotItems* GetFreeSizeSlotTable();
// "FreeSize%d%s" with index and the language code into buffer; the buffer, or null when the
// name does not fit.
WCHAR* FreeSizeKeyName(WCHAR* buffer, DWORD capacity, int index, PrinterContext* context);
// wdmFreeSizeName .. Orient cleared and loaded from the section, then copied into the slot's
// items; the load's answer.
int LoadFreeSizeSection(PrinterContext* context, const WCHAR* section);
// A slot as installed: the width, length, tray and orientation of the driver-directory INI's
// section of the slot, A4 portrait from tray 4 (1/1200 inch) where it gives none.
struct InstalledFreeSize {
  LONG width, length;
  SHORT tray, orientation;
};
InstalledFreeSize ReadInstalledFreeSize(PrinterContext* context, int slot);
// 1 when the per-user lists hold the slot's size (its section has a width).
int UserListHoldsFreeSize(PrinterContext* context, int slot);
// The installed slot into wdmFreeSizeName .. Orient (no name) and the slot's items.
void ApplyInstalledFreeSize(PrinterContext* context, int slot);
// wdmSrcFreeSizeName .. Orient cleared and loaded from the section: from the source items'
// keys when the section has them, else from the output items' keys the saves write. The
// load's answer.
int LoadSrcFreeSizeSection(PrinterContext* context, const WCHAR* section);
int LoadSrcFreeSize(PrinterContext* context, int slot);
// wdmFreeSizeName .. Orient saved into the section, then copied into the slot's items; the
// save's answer.
int SaveFreeSizeSection(PrinterContext* context, const WCHAR* section);
int SaveFreeSize(PrinterContext* context, int slot);
// wdmFreeSizeWidth .. Orient into the four items of the slot whose section this is; nothing
// for a section of no slot.
void CopyFreeSizeToSlotItems(PrinterContext* context, const WCHAR* section);
// The custom-size settings (output or source) into cache slot 0-9, with its captions.
void StoreFreeSize(PrinterContext* context, int slot);
void StoreSrcFreeSize(PrinterContext* context, int slot);
// Cache slot 0-9 into the slot's four items.
void ApplyFreeSizeSlotItems(PrinterContext* context, int slot);
// 1 when dmPaperSize is the user size and lengths are shown in inches.
int IsCustomPaperInInches(PrinterContext* context);
// Hundredths of an inch to tenths of a millimetre, rounded up so that the way back never
// gives less; and the way back, truncated.
DWORD InchToMetricSize(DWORD hundredthInch);
DWORD MetricToInchSize(DWORD tenthMm);

// ---- Work items -----------------------------------------------------------------------------

// wdmChapterMax and wdmChapterTrayMax from the printer section of the per-user INI (0 when
// missing).
void LoadChapterLimits(PrinterContext* context);
// Asks the modules to load the INI-kept work items once per context (event 12); their answer.
DWORD EnsureWorkItemsLoaded(PrinterContext* context);
