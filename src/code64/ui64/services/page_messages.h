// Private messages of the pages' dialog procedure that the page hooks receive. The hooks sit
// below the option change that sends them, so the numbers live here, beneath both.
#pragma once
#include "winsub/windows.h"

enum : UINT {
  // Through the control hooks when an alert refused a value: wParam the alert's message id.
  kMessageValueRefused = 32775,
};
