// The interface DLL's forms of common questions: the colour-device answer, the resolutions
// and whether a setting's command allows any value now.
#pragma once
#include "winsub/spooler.h"
#include "winsub/windows.h"

struct PrinterContext;

// 0 for a monochrome machine (bit 0 of the image's machine-type byte clear), or when the
// colour lock (bit 0 of lockBits) holds and the image asks for monochrome; else 1.
int IsColorDevice(BYTE lockBits, const BYTE* image);
// The resolution pairs {x, y} the rules allow (GetResolutions in pair mode); out may be null.
LONG EnumResolutions(PrinterContext* context, LONG* out);
// 1 when at least one non-fallback value of the setting's command is allowed now; 0 for a
// setting without a command or values.
int HasAllowedValues(PrinterContext* context, WORD settingId);

struct AlertRule;

// The first rule of the list whose judge holds (the whole row, so that the alert box has its
// message and its answer rows); null when none does.
const AlertRule* FirstTrueAlertInListUi(const AlertRule* list, PrinterContext* context);
// Runs the forcing rows of the rule's answer row whose key is the answer (1047 goes to the
// change class) and gives the focus to the row's control in its page's window when that page
// is open. The page id of the stop action that ended the rows, else 0; 0 for a null rule or
// an answer without a row.
WORD RunAlertActionByKey(const AlertRule* rule, int answer, PrinterContext* context);
// RunAlertActionByKey; the node is not used.
WORD RunAlertAction(const void* node, const AlertRule* rule, int answer, PrinterContext* context);

struct DescItem;

// The hide judge of the node's constraint row for the option code (0 without a node or row).
LONG EvaluateNodeHideJudge(const DescItem* node, DWORD optionCode, PrinterContext* context);
// 1 when the printer has no server name, also when its information cannot be read; no
// context cache is asked (callers without a context).
int IsLocalQueueByHandle(HANDLE printer);
// 1 when info is null or has no server name.
int IsLocalQueueInfo(const PRINTER_INFO_2W* info);
// Windows 5.0 with a service pack below 4, respectively exactly 4; 0 when the version cannot
// be read. Asked anew each time.
int IsWindows2000BeforeSp4();
int IsWindows2000Sp4();
// Printer data "AdminChange" (4 bytes) into *out; 1 when read and not 0.
int IsAdminChangeSet(HANDLE printer, DWORD* out);
// Bit (bit & 31) of value's low byte: numbers above 7 find no bit.
int TestByteBit(DWORD value, DWORD bit);
