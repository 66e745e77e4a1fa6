// The fields a confidential print type or an overlay print cannot go without, checked when a
// document starts.
#pragma once
#include "winsub/types.h"

struct PrinterContext;

// 0 when the job's print method has what the printer keeps it under; else the stop code of
// kolt/job_stops.h for the first field missing (the user ID before the password; an overlay
// print's file).
DWORD MissingConfidentialField(PrinterContext* context);
// True when a credential the job hands on though no line carries it (a stored print's password,
// the user code) breaks its field's rule; the refusal names the field.
bool RefusesUnprintedCredential(PrinterContext* context);
