// What happens around a control's new value: it is stored, the node's judge decides between
// the forcing rules and an alert box, the answer keeps or restores the value, and a changed
// preset number loads that preset. Also the alert guard's end.
#pragma once
#include "kolt/description.h"
#include "kolt/page_records.h"
#include "ui64/session/page_messages.h"
#include "winsub/user.h"
#include "winsub/windows.h"

struct PrinterContext;

// Stores optionCode when store is 1, then judges the control's node: without an alert the
// forcing rules and change class run; with one the box (deferred for a numeric edit, whose
// answer counts as OK) decides. 1 when the alert rejected the change (the old value is back,
// event 42 broadcast, the hooks told with kMessageValueRefused), or when the store is refused
// because an administrator locked the setting (nothing stored, nothing asked); else 0. Nothing
// without a page.
int ApplyControlValue(PrinterContext* context, PageRecord* page, ControlRecord* control, INT_PTR optionCode,
                      int store);
// ApplyControlValue with store 1: what the kind handlers call.
int StoreControlValue(PrinterContext* context, PageRecord* page, ControlRecord* control, INT_PTR optionCode);
// Clears the alert guard when force is set or the message ends a dialog (PSN_APPLY, PSN_RESET,
// the commands IDOK, IDCANCEL, IDYES, IDNO, IDCLOSE). 1 when the guard was cleared.
int ClearPendingAlert(PrinterContext* context, UINT message, WPARAM wParam, LPARAM lParam, int force);

// 1 when an administrator limitation locks the control: build feature 2, a lock text id, and
// the node's lock judge (the option rule's for the control id first, then the row's own), or
// without one the control's lock setting's current value.
int ControlIsLocked(PrinterContext* context, const ControlRecord* control);
// Mark bits of a control record: its setting is administrator-locked; skip one
// constraint-driven re-initialisation; a reason mark was made for it (a control without one has
// none to find among the page's windows, which each refresh would otherwise search); a button's
// reason is told by the mark of the field it acts on; the mark shows the padlock (the control
// is locked now), kept where the mark is made so a screen reader tells the lock as it is drawn.
inline constexpr DWORD kMarkAdminLocked = 0x1;
inline constexpr DWORD kMarkSkipReinit = 0x2;
inline constexpr DWORD kMarkWindowMade = 0x4;
inline constexpr DWORD kMarkSharedWithField = 0x8;
inline constexpr DWORD kMarkShowsLock = 0x10;
