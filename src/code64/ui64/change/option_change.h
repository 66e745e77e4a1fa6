// One change of a control's value on a sheet, after the value was stored: the node's alert
// box and what its answer selects, the node's forcing rules with the follow-up dialog a stop
// action names, and the change class of the control. The follow-up dialog opens under the
// alert guard of the session, so that controls inside it bound to the same node store their
// values without running the node's rules again.
#pragma once
#include "kolt/description.h"
#include "kolt/page_records.h"
#include "winsub/windows.h"

struct PrinterContext;

// The box of the first alert of the node whose judge holds (list order), owned by the page
// window, and the alert actions its answer selects; a stop action there opens its dialog.
// The box's answer, 0 when no alert holds or the node is null.
int CheckOptionChange(PrinterContext* context, PageRecord* page, const DescItem* node);
// Event 47 with {page, node}, the node's forcing rules, then the change class; a dialog a stop
// action named opens owned by the page (none without a page) and a cancelled one refreshes
// the page forced. 1 when a dialog was opened; 0 otherwise, also for a null node and while
// the node's own follow-up dialog is open.
int ApplyRulesAndFollowUp(PrinterContext* context, PageRecord* page, const DescItem* node, SHORT changeClass);
// 1 while the node's own follow-up dialog is open: its rules are held.
int AlertGuardHolds(PrinterContext* context, const DescItem* node);
// The dialog a stop action names, opened owned by the page under the alert guard, so that
// controls inside it bound to the same node store their values without running the node's
// rules again.
void OpenFollowUpDialog(PrinterContext* context, PageRecord* page, const DescItem* node, WORD dialogId);
// The interface's change-class side effects (registered as the variant's applyChangeClass,
// so the common ApplyChangeClass and the forcing rules' 1047 reach it): 1, 3 and 4 re-derive
// paper and scale of that kind, 2 raises kChangeStateRulesChanged, any other value goes to the
// feature modules' command hooks as a command.
void DispatchChangeClass(PrinterContext* context, WORD changeClass);

// Bit of the change-state word that change class 2 (and the save-preset command) raises.
inline constexpr DWORD kChangeStateRulesChanged = 0x10000000;
// The sub-dialog kind the follow-up dialogs open as.
inline constexpr int kFollowUpDialogKind = 4;
