// What a full load or save of a settings file asks of the per-user lists, the DEVMODE merge
// and the job-credential binding, as the settings files call them.
#pragma once
#include "modules/feature_modules.h"
#include "persistence/user_lists.h"
#include "settings/devmode_merge.h"
#include "winsub/windows.h"

struct PrinterContext;

// The interface form's step of a full load after the locale defaults: the job-credential
// session writes the user code and credential values.
void RunFullLoadCredentialStep(PrinterContext* context);
