// The job's user information from the job-credential DLL, written into the instance's
// settings once per document: user code, names, document name, and the passwords, which pass
// the DLL's transform twice before they land.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// Runs the exchange with every value of the job; nothing in it fails the document: 1.
int ExchangeJobUserInformation(PrinterContext* context, HANDLE printer, DWORD jobId);
// 1 when the store was opened and the masked values processed, else 0 (no setting touched).
int RunCredentialExchange(PrinterContext* context, HANDLE printer, DWORD jobId, DWORD mask);
