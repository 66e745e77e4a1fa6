// Emptying the settings of one job-credential value type in a context, so that a value the
// job-credential DLL no longer holds does not travel on from an earlier job or DEVMODE.
#pragma once
#include "winsub/types.h"

struct PrinterContext;

// Types 1 to 11: their settings emptied (7, the telephone line, set to 0); the job and stored
// password types also empty their wide-field twins. 0, or kJobCredentialBufferTooSmall for a
// type without a setting (256 to 258), which changes nothing.
DWORD ClearJobCredentialItem(PrinterContext* context, DWORD type);
