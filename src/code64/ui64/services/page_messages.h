// Private messages of the pages' dialog procedure that the page hooks receive. The hooks sit
// below the option change that sends them, so the numbers live here, beneath both.
#pragma once
#include "winsub/windows.h"

enum : UINT {
  // Through the control hooks when an alert refused a value: wParam the alert's message id.
  kMessageValueRefused = 32775,
  // Through the control hooks at a dialog's OK, without a control: 1 when a hook corrected what
  // the page shows and the dialog must stay open.
  kMessageCheckAtOk = 32776,
};
