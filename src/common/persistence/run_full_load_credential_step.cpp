// Stub until the job-credential binding: the interface form's credential step of a full load does nothing.
#include "persistence/settings_file_steps.h"

void RunFullLoadCredentialStep(PrinterContext*) {}
