// The interface DLL's credential step of a full settings-file load: open the printer's
// job-credential store, read the user code, write the credential values, close. The interface
// DLL's variant names it as its settings form's credential step.
#pragma once

struct PrinterContext;

void RunFullLoadCredentialStep(PrinterContext* context);
