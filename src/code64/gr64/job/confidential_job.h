// The fields a confidential print type cannot go without, checked when a document starts.
#pragma once
#include "winsub/types.h"

struct PrinterContext;

// 0 when the job's print method has what the printer keeps it under; else the stop code of
// kolt/job_stops.h for the first field missing (the user ID before the password).
DWORD MissingConfidentialField(PrinterContext* context);
