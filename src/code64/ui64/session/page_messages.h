// koltui's private window messages and the sheet's private command, all in one range so that no
// two can be mistaken for each other. The option change and the hooks sit below the dialog
// procedure that answers most of them, so the numbers live here, beneath all of them. The option
// change sends to the page's window, synchronously, so its steps keep their order; a page
// without a window is asked nothing.
#pragma once
#include <iterator>

#include "winsub/windows.h"

enum : UINT {
  // To a page: show a numeric edit's alert after its own message; wParam the control id, lParam
  // the AlertRule to show.
  kMessageDeferredAlert = 32769,
  // Posted to a repeat button: wParam the message that started the repeat, 0 ends it.
  kMessageRepeat = 32770,
  // WM_COMMAND id: press the sheet's OK button.
  kCommandPressOk = 32771,
  // Posted to the preset maintenance dialog: point it at a preset whose name another one has;
  // wParam the row.
  kDuplicateNameMessage = 32772,
  // To a page: its deferred layout.
  kMessageFitPage = 32774,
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

// A window procedure that meets two of these with one number would answer the wrong one.
static_assert(
    [] {
      constexpr UINT kAll[] = {kMessageDeferredAlert, kMessageRepeat,      kCommandPressOk,
                               kDuplicateNameMessage, kMessageFitPage,     kMessageValueRefused,
                               kMessageCheckAtOk,     kMessageRefreshPage, kMessageOpenFollowUp};
      for (size_t i = 0; i < std::size(kAll); ++i) {
        for (size_t j = i + 1; j < std::size(kAll); ++j) {
          if (kAll[i] == kAll[j]) return false;
        }
      }
      return true;
    }(),
    "koltui's private messages must stay distinct");
