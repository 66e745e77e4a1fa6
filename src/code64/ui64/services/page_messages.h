// Private messages of the pages' dialog procedure: what the page hooks receive, and what the
// option change asks of the page it runs for. The option change and the hooks sit below the
// dialog procedure that answers them, so the numbers live here, beneath all three. The option
// change sends to the page's window, synchronously, so its steps keep their order; a page
// without a window is asked nothing.
#pragma once
#include "winsub/windows.h"

enum : UINT {
  // Through the control hooks when an alert refused a value: wParam the alert's message id.
  // Sent to the page, lParam names the ControlRecord whose hooks are told (null for none).
  kMessageValueRefused = 32775,
  // Through the control hooks at a dialog's OK, without a control: 1 when a hook corrected what
  // the page shows and the dialog must stay open.
  kMessageCheckAtOk = 32776,
  // To a page: show the settings again; wParam 1 forces every control.
  kMessageRefreshPage = 32777,
  // To a page: open the dialog of page row LOWORD(wParam), of kind HIWORD(wParam), owned by the
  // page; the answer is the dialog's end command (0 for a missing row, -1 without the UI
  // resource module).
  kMessageOpenFollowUp = 32778,
};
