// One change to a setting as a property sheet makes it: the option code is mapped to its stored
// value and checked; only a valid (or merely hidden) value is stored, then the first alert that
// holds is found and the setting's forcing rules run. Showing the alert and moving to the stop
// page are the caller's: the answer says what to show and where to go.
#pragma once
#include "kolt/model_records.h"
#include "winsub/windows.h"

struct PrinterContext;

// How many changed settings one change lists. The model's rules force a few settings each; a
// longer run is still counted whole.
constexpr int kOptionChangeListedIds = 32;

// The answer of one change: a plain record, filled whole by ApplyOptionChange.
struct OptionChange {
  int check;                // the value check's answer (kCheckValid, kCheckHidden, kCheckDisabled, ...)
  BOOL accepted;            // valid or merely hidden: the value was stored and the rules ran
  INT_PTR stored;           // the stored value the option code maps to (0 for a text)
  WORD alertMessage;        // message id of the first alert that holds after the store, 0 none
  const MessageRow* alert;  // its message row; null when none holds or the model lacks the row
  WORD stopPage;            // page id of the first stop action the rules reached, 0 none
  // Every setting whose value the forcing rules changed; the first kOptionChangeListedIds
  // of them, in item-table order, are listed. A count above the cap means the list is cut:
  // a caller that needs all of them compares the image the rules began with (before).
  int changedCount;
  WORD changed[kOptionChangeListedIds];
};

// Changes settingId to optionCode, or to text when text is not null (a text setting, which
// is checked as the value 0 and cut to its field when stored). When before is not null it
// receives the settings image as it stood when the rules began (kSettingsImageBytes, 8-byte
// aligned; written only for an accepted value), the old values of the changed settings; else the change takes
// that copy from the heap for its own comparison and frees it. 1 with *change filled, refused values
// included; 0 with *change zeroed and nothing checked or stored when the copy cannot be allocated or the
// context has no settings image.
int ApplyOptionChange(PrinterContext* context, WORD settingId, INT_PTR optionCode, const WCHAR* text,
                      BYTE* before, OptionChange* change);
