// Stub until the job-credential exchange: no value is fetched, the job keeps the user information it has.
#include "job/exchange_job_user_information.h"

int ExchangeJobUserInformation(PrinterContext*, HANDLE, DWORD) { return 1; }
