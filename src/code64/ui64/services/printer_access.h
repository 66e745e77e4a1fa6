// What the calling user may do to the printer and its settings: the write probe of the device
// sheet, the administrator-locked values, the authentication fields and the lock judges.
#pragma once
#include "winsub/spooler.h"
#include "winsub/windows.h"

struct PrinterContext;
struct DescItem;

// Writes value (size bytes) as the printer data "Permission"; 1 when the write succeeds.
int ProbePrinterWriteAccess(HANDLE printer, DWORD value, DWORD size);
// Saves the administrator-locked values into the printer data.
void SaveLockedValues(HANDLE printer, PrinterContext* context);
// Bits of the authentication fields whose text is set: 1 user name, 2 password, 4 network key.
enum : DWORD {
  kAuthUserName = 0x1,
  kAuthPassword = 0x2,
  kAuthNetworkKey = 0x4,
};
// The bits of mask whose field holds text.
DWORD AuthenticationFieldsPresent(PrinterContext* context, DWORD mask);
// 1 when the job-credential plug-in forbids writing authentication values.
int IsAuthWriteLocked(PrinterContext* context);
// The LOCK judge of the node's constraint row (code 0: the row's own, else the option's);
// 0 when there is none.
int EvaluateNodeLockJudge(const DescItem* node, int optionCode, PrinterContext* context);
