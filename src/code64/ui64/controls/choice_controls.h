// The choice controls: combo boxes (kinds 43, 48), list boxes (42, 47), the check list (49),
// the preset icon list (50), radio buttons (41) and check boxes (22). Every list holds the
// option codes of its setting's value list that no hide judge removes, each code as the
// entry's item data and its string as the entry's text; a user's choice goes through
// StoreControlValue, which judges it.
#pragma once
#include "kolt/page_records.h"
#include "winsub/user.h"

struct PrinterContext;

// Kinds 43 and 48: combo entries, then the selection of the value.
INT_PTR InitChoiceCombo(PrinterContext* context, const PageRecord* page, ControlRecord* control);
// Kind 42: list entries (nothing selected until the refresh).
INT_PTR InitChoiceList(PrinterContext* context, const PageRecord* page, ControlRecord* control);
// Kinds 47 and 49: empty owner-drawn entries carrying the codes, then the selection.
INT_PTR InitOwnerDrawList(PrinterContext* context, const PageRecord* page, ControlRecord* control);
// Selects the value's entry (16-bit types compared on their low 16 bits); no match: none.
INT_PTR SelectComboByValue(PrinterContext* context, const PageRecord* page, ControlRecord* control);
// As SelectComboByValue, only while the item is marked changed, and a value without entry
// leaves the selection alone (kind 48).
INT_PTR RefreshChangedCombo(PrinterContext* context, const PageRecord* page, ControlRecord* control);
// Selects the value's entry comparing the full value; no match: none.
INT_PTR SelectListByValue(PrinterContext* context, const PageRecord* page, ControlRecord* control);
// A picture list moves its selection to the row of the setting's value when it has one: a value
// a rule set stands selected as one the person chose.
INT_PTR SelectPictureRowByValue(PrinterContext* context, const PageRecord* page, ControlRecord* control);
INT_PTR OnChoiceComboCommand(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                             WPARAM wParam, LPARAM lParam);
INT_PTR OnChoiceListCommand(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                            WPARAM wParam, LPARAM lParam);
INT_PTR DrawChoiceComboItem(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                            UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR DrawChoiceListItem(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                           UINT message, WPARAM wParam, LPARAM lParam);
// Kind 49: draws the rows and toggles a row's setting on space or a click (no judge).
INT_PTR OnCheckListMessage(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                           UINT message, WPARAM wParam, LPARAM lParam);
// Kind 50: one entry per preset key, up to the preset count.
INT_PTR InitPresetIconList(PrinterContext* context, const PageRecord* page, ControlRecord* control);
// Loads the chosen preset under an undo snapshot; a refused preset is rolled back with a beep
// and the first preset applied instead.
INT_PTR OnPresetIconListCommand(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                                WPARAM wParam, LPARAM lParam);
// Draws a preset's preview; the settings are rolled back afterwards, and the preview's
// option change never opens a dialog or shows a message.
INT_PTR DrawPresetIconItem(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                           UINT message, WPARAM wParam, LPARAM lParam);
// Kind 41: the button's control id is its option code.
int StepRadioButton(PrinterContext* context, const PageRecord* page, ControlRecord* control, UINT message,
                    WPARAM wParam, LPARAM lParam);
INT_PTR RefreshRadioButton(PrinterContext* context, const PageRecord* page, ControlRecord* control);
INT_PTR OnRadioButtonCommand(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                             WPARAM wParam, LPARAM lParam);
// Kind 22: the value is 0 or 1.
int StepCheckBox(PrinterContext* context, const PageRecord* page, ControlRecord* control, UINT message,
                 WPARAM wParam, LPARAM lParam);
INT_PTR RefreshCheckBox(PrinterContext* context, const PageRecord* page, ControlRecord* control);
INT_PTR OnCheckBoxCommand(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                          WPARAM wParam, LPARAM lParam);

// The picture of a (control, option code) pair, its disabled picture while the control is
// disabled when it has one; 0 when the pair has none.
WORD GetValuePicture(const ControlRecord* control, WORD optionCode);
