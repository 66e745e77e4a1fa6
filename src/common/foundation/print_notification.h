// The print-notification helper DLL in the system directory tells which job-end
// notifications the printer supports and which are selected.
#pragma once
#include "winsub/types.h"

struct PrinterContext;

constexpr WORD kSettingSupportJobComplete = 562;  // rdmSupportFunc2SelectJobComplete
constexpr WORD kSettingSupportJobError = 563;     // rdmSupportFunc2SelectJobErr
constexpr WORD kSettingJobComplete = 530;         // rdmFunc2SelectJobComplete
constexpr WORD kSettingJobError = 531;            // rdmFunc2SelectJobErr

struct PrintNotificationAnswer {
  int capabilityRead;  // the capability export answered 0
  DWORD capability;    // bits 0 and 1
  int valueRead;       // the value export was asked and answered 0
  DWORD value;         // bits 0 and 1
};

// Asks the helper; flags bit 0 skips the value query. Without the helper, nothing is read.
PrintNotificationAnswer ProbePrintNotification(PrinterContext* context, DWORD flags);
// Stores the probe's answer in settings 562 and 563 (0 when the probe failed) and, when
// the value was read, in 530 and 531.
void QueryPrintNotification(PrinterContext* context, DWORD flags);
