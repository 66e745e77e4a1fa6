// What a full load or save of a settings file asks of the per-user lists and the DEVMODE
// merge, as the settings files call them.
#pragma once
#include "persistence/lists/user_lists.h"
#include "settings/devmode/devmode_merge.h"
#include "winsub/windows.h"
