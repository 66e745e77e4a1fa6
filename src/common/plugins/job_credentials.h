// The interface DLL's credential step of a full settings-file load: open the printer's
// job-credential store, read the user code, write the credential values, close. Settings-file
// loading calls it from below, so this header includes nothing.
#pragma once

struct PrinterContext;

void RunFullLoadCredentialStep(PrinterContext* context);
