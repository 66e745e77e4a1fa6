// The job-credential exchange at document start: the job's user information from the
// job-credential DLL into the context's settings.
#pragma once
#include "winsub/types.h"

struct PrinterContext;

// 1 always: nothing that fails in the exchange fails the document.
int ExchangeJobUserInformation(PrinterContext* context, HANDLE printer, DWORD jobId);
