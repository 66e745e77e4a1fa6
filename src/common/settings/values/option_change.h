// One change to a setting as a property sheet makes it. The steps after the value is stored are
// one sequence for the sheets and for a host without windows: the first alert that holds decides
// between the forcing rules and the alert's answer. What needs a window (the box, the focus, the
// follow-up dialog, the guard while it is open) is the caller's, through OptionChangeHost.
#pragma once
#include "kolt/model_records.h"
#include "winsub/windows.h"

struct PrinterContext;
struct AlertRule;
struct DescItem;
struct PageRecord;

// What a change needs from whoever shows it. Every member may be null: without askAlert the
// alert takes its box's default button, as a box nobody answers does.
struct OptionChangeHost {
  int (*askAlert)(void* data, const AlertRule* rule);  // the answer of the rule's box
  void (*restoreValue)(void* data);                    // the value back as it was before the store
  void* data;
  BOOL rulesHeld;     // the node's rules are held (its own follow-up dialog is open): no rules run
  BOOL keepItemBits;  // the judge leaves the items' change bits as they were (an apply runs)
};

// What the steps did.
struct OptionChangeSteps {
  const AlertRule* alert;  // the rule whose judge held (the whole row), null none
  int answer;              // its box's answer; 0 without an alert
  BOOL refused;            // the answer refused the value, which is back as it was
  WORD stopPage;           // the stop action the rules or the answer's actions reached, 0 none
  WORD focusPage;          // the answer row's page and control to take the focus, 0 none
  WORD focusControl;
};

// The first rule of the list whose judge holds, null when none does.
const AlertRule* FirstHoldingAlert(const AlertRule* list, PrinterContext* context);
// The answer a box of the style gives when nobody answers it: its default button.
int AlertDefaultAnswer(UINT buttonStyle);
// Whether the rule only informs about a stored job: the value stays whatever the answer.
BOOL AlertOnlyInforms(PrinterContext* context, const AlertRule* rule);
// Whether the answer keeps the changed value: OK of an OK/Cancel box, an information box's
// OK, and every answer to an alert that only informs about a stored job.
BOOL AlertAnswerKeepsValue(PrinterContext* context, const AlertRule* rule, int answer);
// Runs the forcing rows of the rule's answer row whose key is the answer; the stop page they
// reached. *focusPage, *focusControl (either may be null) receive the row's control to focus.
WORD RunAlertAnswer(PrinterContext* context, const AlertRule* rule, int answer, WORD* focusPage,
                    WORD* focusControl);
// The steps of an unalerted change: event 47 with {page, node} (page may be null), the node's
// forcing rules, then the change class. The stop page the rules reached, 0 none.
WORD ApplyChangeRules(PrinterContext* context, PageRecord* page, const DescItem* node, SHORT changeClass);
// The steps after a value was stored. Without an alert that holds: ApplyChangeRules (unless
// host->rulesHeld). With one: its box's answer; an answer that refuses the value restores it
// first; then the answer's actions run, and a refusal brings an inch custom size back into
// its edits (event 42). *steps is filled whole.
void RunOptionChangeSteps(PrinterContext* context, PageRecord* page, const DescItem* node, SHORT changeClass,
                          const OptionChangeHost* host, OptionChangeSteps* steps);
// The change class a host without a sheet applies for the setting: that of the first control
// bound to it in the page tables, 0 when none is.
SHORT ChangeClassOfSetting(PrinterContext* context, WORD settingId);

// How many changed settings one change lists. The model's rules force a few settings each; a
// longer run is still counted whole.
constexpr int kOptionChangeListedIds = 32;

// The answer of one change: a plain record, filled whole by ApplyOptionChange.
struct OptionChange {
  int check;                // the value check's answer (kCheckValid, kCheckHidden, kCheckDisabled, ...)
  BOOL accepted;            // valid or merely hidden, and not refused by an alert's answer: the value holds
  BOOL refused;             // an alert's answer refused the value: it is back as it was
  INT_PTR stored;           // the stored value the option code maps to (0 for a text)
  WORD alertMessage;        // message id of the first alert that holds after the store, 0 none
  const MessageRow* alert;  // its message row; null when none holds or the model lacks the row
  int answer;               // the alert's answer (0 without an alert)
  WORD stopPage;            // page id of the first stop action the rules reached, 0 none
  // Every setting whose value the forcing rules changed; the first kOptionChangeListedIds
  // of them, in item-table order, are listed. A count above the cap means the list is cut:
  // a caller that needs all of them compares the image the rules began with (before).
  int changedCount;
  WORD changed[kOptionChangeListedIds];
};

// Changes settingId to optionCode, or to text when text is not null (a text setting, which
// is checked as the value 0 and cut to its field when stored), then runs RunOptionChangeSteps
// with the setting's change class; an alert is answered with answer, or with its default
// button when answer is 0. A setting an administrator's lock fixes is refused first (check
// kCheckDisabled): nothing is stored and no alert is asked. A value typed into an edit, and a
// text, stays whatever the answer. When before is not null it
// receives the settings image as it stood when the rules began (kSettingsImageBytes, 8-byte
// aligned; written only for an accepted value), the old values of the changed settings; else the change takes
// that copy from the heap for its own comparison and frees it. 1 with *change filled, refused values
// included; 0 with *change zeroed and nothing checked or stored when the copy cannot be allocated or the
// context has no settings image.
int ApplyOptionChange(PrinterContext* context, WORD settingId, INT_PTR optionCode, const WCHAR* text,
                      BYTE* before, OptionChange* change, int answer = 0);
