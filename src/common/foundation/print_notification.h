// The print-notification helper DLL in the system directory tells which job-end
// notifications the printer supports and which are selected.
#pragma once
#include "winsub/types.h"

struct PrinterContext;

struct PrintNotificationAnswer {
  int capabilityRead;  // the capability export answered 0
  DWORD capability;    // bits 0 and 1
  int valueRead;       // the value export was asked and answered 0
  DWORD value;         // bits 0 and 1
};

// Asks the helper; flags bit 0 skips the value query. Without the helper, nothing is read.
PrintNotificationAnswer ProbePrintNotification(PrinterContext* context, DWORD flags);
// Stores the probe's answer in the support bits rdmSupportFunc2SelectJobComplete and
// rdmSupportFunc2SelectJobErr (0 when the probe failed) and, when the value was read, in
// rdmFunc2SelectJobComplete and rdmFunc2SelectJobErr.
void QueryPrintNotification(PrinterContext* context, DWORD flags);
