// What a full load or save of a settings file asks of the per-user lists, the DEVMODE merge
// and the job-credential binding, as the settings files call them.
#pragma once
#include "modules/feature_modules.h"
#include "persistence/lists/user_lists.h"
#include "plugins/job_credentials.h"
#include "settings/devmode/devmode_merge.h"
#include "winsub/windows.h"
