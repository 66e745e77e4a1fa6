// What the calling user may do to the printer and its settings: the write probe of the device
// sheet, the administrator-locked values, the authentication fields and the lock judges.
#pragma once
#include "winsub/spooler.h"
#include "winsub/windows.h"

struct PrinterContext;
struct DescItem;

// Writes value (size bytes) as the printer data "Permission"; 1 when the write succeeds.
int ProbePrinterWriteAccess(HANDLE printer, DWORD value, DWORD size);
// Publishes the values of every set administrator lock into the printer data, group by group
// in the order the loader reads them; 0 at the first failed write (earlier values stay), else 1.
int SaveLockedValues(HANDLE printer, PrinterContext* context);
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
// The lock judge of the node's constraint row (code 0: the row's own, else the option rule's
// of that code), evaluated; 0 when there is none.
int EvaluateNodeLockJudge(const DescItem* node, int optionCode, PrinterContext* context);
// 1 when the node's row (code 0) or the option rule of that code carries a lock judge.
int HasNodeLockJudge(const DescItem* node, int optionCode);
