// The interface DLL's small accessors: the environment bytes of the private DEVMODE that
// only the interface uses, fields of a DEVMODE image, the lock and custom-paper answers, the
// finisher code table and the interface build switches.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;
struct OptionItem;

// ---- Environment bytes of the current settings image ----------------------------------------

BYTE GetPrintLog(PrinterContext* context);
BYTE GetBidiFlag(PrinterContext* context);
BYTE GetNoPermission(PrinterContext* context);
BYTE GetUiModeChange(PrinterContext* context);
void SetCallSrcOff(PrinterContext* context);
void SetBatchInstOff(PrinterContext* context);
void SetPrintLogOn(PrinterContext* context);
void SetNoPermissionOn(PrinterContext* context);
void SetUserCodeGetOn(PrinterContext* context);
void SetPropertyTypeOn(PrinterContext* context);
void SetUserCodeDllOn(PrinterContext* context);

// ---- Fields of a DEVMODE image (null reads 0) ------------------------------------------------

// The private part, 220 bytes in.
BYTE* GetPrivateDevmodePart(BYTE* image);
// The rdmMachineType byte; bit 0 is a colour machine.
BYTE GetDmMachineTypeBits(const BYTE* image);
SHORT GetDmColor(const BYTE* image);

// ---- Settings answers -----------------------------------------------------------------------

// The option item of the RPD key into *item (when given) and its current option code.
INT_PTR GetItemValueByKeyMapped(PrinterContext* context, WORD key, OptionItem** item);
// rdmLockInfoLockInfo: administrator lock information is present.
INT_PTR IsLockInfoSet(PrinterContext* context);
// 1 for a user-defined paper size (256) shown in millimetres.
int IsCustomPaperInMillimetres(PrinterContext* context);
enum : int { kFreeSizeTrayRead = 0, kFreeSizeTrayStore = 1 };
// For a user paper code: caches its custom-size slot and answers its tray (mode 0), or stores
// the tray into dmDefaultSource and answers 1 (mode 1). 0 otherwise.
LONG FreeSizeSlotTray(PrinterContext* context, LONG paperCode, int mode);
// 1 when this process is explorer.exe of the Windows directory.
int IsHostExplorer();
// Nothing marks an alternate tray in this build: always 0.
int IsAlternateTrayMark();

// ---- Finisher codes -------------------------------------------------------------------------

// One finisher option setting and its two codes; kNoFinisherCode where it has none.
struct FinisherCodeRow {
  WORD settingId;
  WORD codeA;
  WORD codeB;
};
enum : WORD { kNoFinisherCode = 0xFFFF, kFinisherTableEnd = 0xFFFF };
// Selects column B; any other selector column A.
constexpr char kFinisherColumnB = ' ';
// The first row whose finisher option is installed (non-zero), else the end row (setting
// kFinisherTableEnd, codes 0).
const FinisherCodeRow* FindInstalledFinisherRow(PrinterContext* context);
// 1 when some row carries code in the selector's column ("none" is no code).
int IsFinisherCodeListed(WORD code, char selector);
// The rows in order, the end row last, and their count with it.
const FinisherCodeRow* FinisherCodeTable(int* rows);

// ---- Interface build switches ---------------------------------------------------------------

enum : int { kUiBuildSwitches = 8, kUiSwitchFirstUseRefresh = 1 };
// 1 when switch (1 to 8) is on; only switch 1 is on in this build.
int IsUiBuildSwitchOn(int number);
// Test seam: replaces the eight flags (null restores the build's). No deliverable calls it.
void OverrideUiBuildSwitches(const int* flags);
